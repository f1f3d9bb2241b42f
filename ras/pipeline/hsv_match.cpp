#include "ras/pipeline/hsv_match.h"

#include <algorithm>
#include <cstdint>

#include "ras/render_api.h"

void RgbToHsv(double red, double green, double blue, double* hue, double* saturation,
              double* value) {
    const double max = std::max({red, green, blue});
    const double min = std::min({red, green, blue});
    *value = max;
    if (!(max > 0)) {
        *saturation = 0;
        *hue = 255;
        return;
    }
    const double d = max - min;
    *saturation = d * 255 / max;
    double h;
    if (red == max)
        h = d == 0 ? 0 : (green - blue) / d;
    else if (green == max)
        h = (blue - red) / d + 2;
    else
        h = (red - green) / d + 4;
    h *= 256;
    if (h < 0) h += 1536;
    *hue = h;
}

namespace {

// Grid step of a saturation or value: 0, 16, ..., 240, and 255 standing for 256.
int LevelGrid(int level) {
    int g = static_cast<int>(static_cast<float>(level) * 0.0625f + 0.5f) * 16;
    return g == 256 ? 255 : g;
}

int LevelStep(int level) { return level <= 240 ? level / 16 : 16; }

const HsvMatchRecord& Lookup(const HsvMatchRecord* table, int h, int s, int v) {
    // Hue 1536 wraps to the first hue step.
    int hueStep = (h / 32) % HSV_HUE_STEPS;
    return table[LevelStep(v) * HSV_VALUE_STRIDE + LevelStep(s) * HSV_HUE_STEPS + hueStep];
}

float Channel(const HsvMatchRecord& r, int channel) {
    return channel == 0 ? r.Cyan : channel == 1 ? r.Magenta : r.Yellow;
}

// Along one axis: the step from the grid point toward the neighbour, in proportion to how far the
// input lies from the grid point.
float AxisStep(float atGrid, float atNeighbour, int input, int grid, int neighbour) {
    if (input == grid) return 0;
    return (atNeighbour - atGrid) * static_cast<float>(input - grid) /
           static_cast<float>(neighbour - grid);
}

int Adjusted(float sum, SHORT percent) {
    int level = std::clamp(static_cast<int>(sum + 0.5f), 0, 255);
    float scaled = std::min(static_cast<float>(level) * percent / 100.0f, 255.0f);
    // A negative percentage from the registry prints no ink rather than wrapping around.
    return std::max(static_cast<int>(scaled), 0);
}

} // namespace

DWORD MatchColourHsv(int h, int s, int v, const HsvMatchRecord* table) {
    h = std::clamp(h, 0, 1535);
    s = std::clamp(s, 0, 255);
    v = std::clamp(v, 0, 255);
    const int hg = static_cast<int>(static_cast<float>(h) * 0.03125f + 0.5f) * 32;
    const int sg = LevelGrid(s);
    const int vg = LevelGrid(v);
    const int hn = h == hg ? hg : (hg < h ? hg + 32 : hg - 32);
    int sn = s == sg ? sg : (sg < s ? sg + 16 : sg - 16);
    if (sn == 256) sn = 255;
    int vn = v == vg ? vg : (vg < v ? vg + 16 : vg - 16);
    if (vn == 256) vn = 255;

    const HsvMatchRecord& base = Lookup(table, hg, sg, vg);
    const HsvMatchRecord& alongHue = Lookup(table, hn, sg, vg);
    const HsvMatchRecord& alongSaturation = Lookup(table, hg, sn, vg);
    const HsvMatchRecord& alongValue = Lookup(table, hg, sg, vn);
    const SHORT percent[3] = {CyanAdjustPercent, MagentaAdjustPercent, YellowAdjustPercent};
    DWORD result = 0;
    for (int c = 0; c < 3; ++c) {
        float at = Channel(base, c);
        float sum = at + AxisStep(at, Channel(alongHue, c), h, hg, hn) +
                    AxisStep(at, Channel(alongSaturation, c), s, sg, sn) +
                    AxisStep(at, Channel(alongValue, c), v, vg, vn);
        result |= static_cast<DWORD>(Adjusted(sum, percent[c])) << (24 - 8 * c);
    }
    return result;
}

namespace {

// floor(n / d) for 0 <= n < 65536 and 1 <= d <= 255 by a multiply: the rounded-up reciprocal adds
// less than 1 / 65536 to n / d, which lies at least 1 / 255 below the next whole number.
struct Reciprocals {
    uint64_t Of[256];
    constexpr Reciprocals() : Of() {
        for (uint64_t d = 1; d < 256; ++d) Of[d] = ((uint64_t(1) << 32) + d - 1) / d;
    }
};
constexpr Reciprocals kReciprocals;
inline int Quotient(int n, int d) { return static_cast<int>((static_cast<uint64_t>(n) * kReciprocals.Of[d]) >> 32); }
// floor(n / d) for |n| < 65536 - d.
inline int FloorQuotient(int n, int d) { return n >= 0 ? Quotient(n, d) : -Quotient(d - 1 - n, d); }

// One axis of the interpolation: the input's offset from its grid point and the factor that
// divides by the neighbour's distance. The distances are 16 or 32 (either sign), where the
// division is exactly a multiplication by the reciprocal, or 15 (grid 240 to 255), which keeps
// the division; no distance (the input on its grid point) gives offset 0 and factor 0.
struct Axis {
    float Offset, Factor;
    bool Divide15;
    Axis(int input, int grid, int neighbour) {
        const int distance = neighbour - grid;
        Offset = static_cast<float>(input - grid);
        Divide15 = distance == 15;
        Factor = distance == 16    ? 0.0625f
                 : distance == -16 ? -0.0625f
                 : distance == 32  ? 0.03125f
                 : distance == -32 ? -0.03125f
                                   : 0.0f;
    }
    float Step(float atGrid, float atNeighbour) const {
        const float product = (atNeighbour - atGrid) * Offset;
        return Divide15 ? product / 15.0f : product * Factor;
    }
};

} // namespace

void WholeRgbToHsv(int red, int green, int blue, int* hue, int* saturation, int* value) {
    const int max = std::max({red, green, blue}), min = std::min({red, green, blue});
    *value = max;
    if (max == 0) {
        *saturation = 0;
        *hue = 255;
        return;
    }
    const int d = max - min;
    *saturation = Quotient(255 * d, max);
    if (d == 0) {
        *hue = 0;
        return;
    }
    if (red == max) {
        const int h = FloorQuotient(256 * (green - blue), d);
        *hue = h < 0 ? h + 1536 : h;
    } else if (green == max) {
        *hue = 512 + FloorQuotient(256 * (blue - red), d);
    } else {
        *hue = 1024 + FloorQuotient(256 * (red - green), d);
    }
}

DWORD MatchRgbHsv(const BYTE* rgb, const HsvMatchRecord* table) {
    int h, s, v;
    WholeRgbToHsv(rgb[0], rgb[1], rgb[2], &h, &s, &v);
    // The grid points as MatchColourHsv finds them: its float rounding of a whole number to the
    // nearest multiple of 32 or 16 is exact, half up.
    const int hg = (h + 16) >> 5 << 5;
    const int sg = std::min((s + 8) >> 4 << 4, 255);
    const int vg = std::min((v + 8) >> 4 << 4, 255);
    const int hn = h == hg ? hg : (hg < h ? hg + 32 : hg - 32);
    const int sn = s == sg ? sg : (sg < s ? std::min(sg + 16, 255) : sg - 16);
    const int vn = v == vg ? vg : (vg < v ? std::min(vg + 16, 255) : vg - 16);
    const HsvMatchRecord& base = Lookup(table, hg, sg, vg);
    const HsvMatchRecord& alongHue = Lookup(table, hn, sg, vg);
    const HsvMatchRecord& alongSaturation = Lookup(table, hg, sn, vg);
    const HsvMatchRecord& alongValue = Lookup(table, hg, sg, vn);
    const Axis hueAxis(h, hg, hn), saturationAxis(s, sg, sn), valueAxis(v, vg, vn);
    const SHORT percent[3] = {CyanAdjustPercent, MagentaAdjustPercent, YellowAdjustPercent};
    DWORD result = 0;
    for (int c = 0; c < 3; ++c) {
        const float at = Channel(base, c);
        const float sum = at + hueAxis.Step(at, Channel(alongHue, c)) + saturationAxis.Step(at, Channel(alongSaturation, c)) +
                          valueAxis.Step(at, Channel(alongValue, c));
        const int level = std::clamp(static_cast<int>(sum + 0.5f), 0, 255);
        result |= static_cast<DWORD>(percent[c] == 100 ? level : Adjusted(sum, percent[c])) << (24 - 8 * c);
    }
    return result;
}
