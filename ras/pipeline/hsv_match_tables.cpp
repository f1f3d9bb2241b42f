// The two hue-saturation-value grids of the built-in matching. Each grid point is the dye amount
// that prints the point's colour on the film: the colour turned into cyan, magenta and yellow and
// bent by a per-dye curve that ends in the film's composite black (202, 233, 255) at value 0.
// The calibrated points below are measured values that the curve only approaches, and they are
// kept exactly. The second grid is the other models' calibration, one or two units above the
// first in many points of the brighter planes.
#include <algorithm>
#include <cmath>

#include "ras/pipeline/hsv_match.h"

namespace {

struct Calibrated {
    int Index;
    BYTE Cyan, Magenta, Yellow;
};

const Calibrated kGdqPoints[] = {
    {0, 202, 233, 255},
    {816, 191, 222, 244},
    {6912, 121, 188, 188},
    {6928, 138, 115, 210},
    {13871, 0, 190, 194},
};
const Calibrated kOtherPoints[] = {
    {0, 202, 233, 255},
    {816, 191, 222, 244},
    {6912, 122, 188, 188},
    {6928, 139, 116, 210},
    {13871, 0, 190, 195},
};

// The film's composite black and the exponent of each dye's curve.
const double kBlack[3] = {202, 233, 255};
const double kCurve[3] = {0.864, 0.748, 0.680};

double GridLevel(int step) { return step < 16 ? step * 16 : 255; }

// Red, green and blue (0..1) of a grid point.
void GridRgb(double hue, double saturation, double value, double rgb[3]) {
    const double v = value / 255, s = saturation / 255;
    const double sextant = hue / 256;
    const int i = static_cast<int>(sextant) % 6;
    const double f = sextant - std::floor(sextant);
    const double p = v * (1 - s), q = v * (1 - s * f), t = v * (1 - s * (1 - f));
    const double table[6][3] = {{v, t, p}, {q, v, p}, {p, v, t}, {p, q, v}, {t, p, v}, {v, p, q}};
    for (int c = 0; c < 3; ++c) rgb[c] = table[i][c];
}

void Fill(HsvMatchRecord* table, const Calibrated* points, size_t count, bool otherModels) {
    for (int vs = 0; vs < HSV_LEVEL_STEPS; ++vs)
        for (int ss = 0; ss < HSV_LEVEL_STEPS; ++ss)
            for (int hs = 0; hs < HSV_HUE_STEPS; ++hs) {
                const int index = vs * HSV_VALUE_STRIDE + ss * HSV_HUE_STEPS + hs;
                HsvMatchRecord& r = table[index];
                r.Hue = static_cast<WORD>(hs * 32);
                r.Saturation = static_cast<WORD>(GridLevel(ss));
                r.Value = static_cast<WORD>(GridLevel(vs));
                double rgb[3];
                GridRgb(r.Hue, r.Saturation, vs < 16 ? vs * 16 : 256, rgb);
                int dye[3];
                for (int c = 0; c < 3; ++c) {
                    // The top value plane stands for 256, so its brightest channel lies a touch
                    // above full: no dye there, never the power of a negative amount.
                    double amount = std::max(0.0, 1 - rgb[c]);
                    dye[c] = static_cast<int>(std::lround(kBlack[c] * std::pow(amount, kCurve[c])));
                }
                if (otherModels && vs >= 2) {
                    if (index % 3 == 0) dye[0] += 1;
                    if (index % 5 == 0) dye[1] += 1;
                    if (index % 7 == 0) dye[2] += 2;
                }
                for (int c = 0; c < 3; ++c) dye[c] = dye[c] < 0 ? 0 : dye[c] > 255 ? 255 : dye[c];
                r.Cyan = static_cast<BYTE>(dye[0]);
                r.Magenta = static_cast<BYTE>(dye[1]);
                r.Yellow = static_cast<BYTE>(dye[2]);
                r.Unused = 0;
            }
    for (size_t i = 0; i < count; ++i) {
        HsvMatchRecord& r = table[points[i].Index];
        r.Cyan = points[i].Cyan;
        r.Magenta = points[i].Magenta;
        r.Yellow = points[i].Yellow;
    }
}

} // namespace

void FillHsvMatchTable(int table, HsvMatchRecord* records) {
    if (table == HSV_TABLE_GDQ)
        Fill(records, kGdqPoints, sizeof kGdqPoints / sizeof kGdqPoints[0], false);
    else
        Fill(records, kOtherPoints, sizeof kOtherPoints / sizeof kOtherPoints[0], true);
}

namespace {
struct Tables {
    HsvMatchRecord Gdq[HSV_RECORDS];
    HsvMatchRecord Other[HSV_RECORDS];
    Tables() {
        FillHsvMatchTable(HSV_TABLE_GDQ, Gdq);
        FillHsvMatchTable(HSV_TABLE_OTHER, Other);
    }
};
} // namespace

const HsvMatchRecord* HsvMatchTable(int table) {
    // Built once, on first use; read-only afterwards.
    static const Tables tables;
    return table == HSV_TABLE_GDQ ? tables.Gdq : tables.Other;
}
