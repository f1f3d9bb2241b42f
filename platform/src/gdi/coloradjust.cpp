// The layer's colour adjustment. Every channel value v (0..255) becomes x = v / 255 and goes
// through these steps, each of which leaves x unchanged at its neutral value:
//  1. CA_NEGATIVE: x = 1 - x.
//  2. Reference black and white (caReferenceBlack 0..4000, caReferenceWhite 6000..10000, in
//     ten-thousandths): x = (x - black) / (white - black), limited to 0..1.
//  3. Illuminant (caIlluminantIndex 0..8; 0 device default and 6 D65 are neutral): each channel
//     is raised to the power 1 / k^(1/4), where k is the channel's von Kries gain that takes the
//     illuminant's white to D65's, scaled so the largest gain is 1. Black and white stay fixed
//     (a card's white must never take dye); mid-tones move toward the compensating balance.
//  4. Gamma (caRedGamma, caGreenGamma, caBlueGamma, 2500..65000, 10000 = 1.0):
//     x = x ^ (10000 / gamma); a larger gamma lightens the mid-tones.
//  5. Contrast (-100..100): x = (x - 0.5) * (1 + contrast / 100) + 0.5, limited to 0..1.
//  6. Brightness (-100..100): x = x + brightness / 200, limited to 0..1.
//  Steps 1 to 6 act on each channel alone and are kept as one table per channel.
//  7. Colourfulness (-100..100) and red-green tint (-100..100) act on the three channels together:
//     with the luma y = 0.299 r + 0.587 g + 0.114 b, each channel c becomes
//     y + (c - y) * (1 + colourfulness / 100) (-100 gives grey); then red is multiplied by
//     (1 + tint / 400) and green by (1 - tint / 400); results are limited to 0..1.
//  The result is round(x * 255). CA_LOG_FILTER is accepted and has no effect. Values outside
//  their ranges are limited to them.
#include "gdi/coloradjust.hpp"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <optional>
#include <utility>

namespace plat::gdi {
namespace {

// Channel gains k (red, green, blue) per illuminant index: 0 device default, 1 A, 2 B, 3 C,
// 4 D50, 5 D55, 6 D65, 7 D75, 8 F2.
constexpr double kIlluminantGain[9][3] = {
    {1.0, 1.0, 1.0},          {0.1264, 0.2824, 1.0}, {0.603, 0.7918, 1.0},
    {0.9267, 1.0, 0.8857},    {0.6138, 0.74, 1.0},   {0.7457, 0.8343, 1.0},
    {1.0, 1.0, 1.0},          {1.0, 0.9232, 0.8113}, {0.4199, 0.5968, 1.0},
};

double Clamp01(double v) { return v < 0 ? 0 : (v > 1 ? 1 : v); }
template <class T> T Limit(T v, T lo, T hi) { return std::min(hi, std::max(lo, v)); }
BYTE ToByte(double x) { return static_cast<BYTE>(std::floor(Clamp01(x) * 255.0 + 0.5)); }

} // namespace

COLORADJUSTMENT DefaultColorAdjustment() {
    COLORADJUSTMENT ca{};
    ca.caSize = sizeof(COLORADJUSTMENT);
    ca.caRedGamma = ca.caGreenGamma = ca.caBlueGamma = 10000;
    ca.caReferenceWhite = 10000;
    return ca;
}

ColorAdjuster::ColorAdjuster(const COLORADJUSTMENT* ca) {
    if (!ca) return;
    int illuminant = ca->caIlluminantIndex <= 8 ? ca->caIlluminantIndex : 0;
    double black = Limit<int>(ca->caReferenceBlack, 0, 4000) / 10000.0;
    double white = Limit<int>(ca->caReferenceWhite, 6000, 10000) / 10000.0;
    double gamma[3] = {Limit<int>(ca->caRedGamma, 2500, 65000) / 10000.0,
                       Limit<int>(ca->caGreenGamma, 2500, 65000) / 10000.0,
                       Limit<int>(ca->caBlueGamma, 2500, 65000) / 10000.0};
    double contrast = Limit<int>(ca->caContrast, -100, 100) / 100.0;
    double brightness = Limit<int>(ca->caBrightness, -100, 100) / 200.0;
    colorfulness_ = Limit<int>(ca->caColorfulness, -100, 100) / 100.0;
    tint_ = Limit<int>(ca->caRedGreenTint, -100, 100) / 400.0;
    bool negative = ca->caFlags & CA_NEGATIVE;

    bool channelNeutral = !negative && black == 0 && white == 1.0 && gamma[0] == 1.0 &&
                          gamma[1] == 1.0 && gamma[2] == 1.0 && contrast == 0 &&
                          brightness == 0 && (illuminant == 0 || illuminant == 6);
    crossChannel_ = colorfulness_ != 0 || tint_ != 0;
    identity_ = channelNeutral && !crossChannel_;
    for (int c = 0; c < 3; ++c) {
        double exponent = 1.0 / std::pow(kIlluminantGain[illuminant][c], 0.25) / gamma[c];
        for (int v = 0; v < 256; ++v) {
            if (channelNeutral) {
                lut_[c][v] = static_cast<BYTE>(v);
                continue;
            }
            double x = v / 255.0;
            if (negative) x = 1.0 - x;
            x = Clamp01((x - black) / (white - black));
            x = std::pow(x, exponent);
            x = Clamp01((x - 0.5) * (1.0 + contrast) + 0.5);
            x = Clamp01(x + brightness);
            lut_[c][v] = ToByte(x);
        }
    }
}

ColorAdjuster ColorAdjuster::Of(const COLORADJUSTMENT* ca) {
    if (!ca) return ColorAdjuster(nullptr);
    thread_local std::optional<std::pair<COLORADJUSTMENT, ColorAdjuster>> last;
    if (!last || std::memcmp(&last->first, ca, sizeof *ca) != 0) last.emplace(*ca, ColorAdjuster(ca));
    return last->second;
}

void ColorAdjuster::Apply(BYTE& r, BYTE& g, BYTE& b) const {
    if (identity_) return;
    r = lut_[0][r];
    g = lut_[1][g];
    b = lut_[2][b];
    if (!crossChannel_) return;
    double rf = r / 255.0, gf = g / 255.0, bf = b / 255.0;
    double y = 0.299 * rf + 0.587 * gf + 0.114 * bf;
    double k = 1.0 + colorfulness_;
    rf = (y + (rf - y) * k) * (1.0 + tint_);
    gf = (y + (gf - y) * k) * (1.0 - tint_);
    bf = y + (bf - y) * k;
    r = ToByte(rf);
    g = ToByte(gf);
    b = ToByte(bf);
}

} // namespace plat::gdi
