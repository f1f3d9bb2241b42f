/*
 * Brings a source colour into the film's gamut by intent. The constructor fills a cusp for each
 * gamut at each half degree of hue: the lightness and chroma of its most chromatic colour, with
 * every edge found by halving along a line. Map uses these cusps twice. CuspShift moves lightness
 * toward the film's cusp, and the film's cusp lightness places the grey-axis anchor from which the
 * edges are searched along the line through the colour.
 */
#include "gamut_mapping.h"

#include <algorithm>
#include <cmath>

#include "profile_matrix.h"

namespace {

const double kPerceptualKnee = 0.7;
const double kPerceptualCeilingAcross = 0.9;
const double kSaturationBoost = 1.2;
const double kFarthest = 300; // beyond every colour of either gamut in CIELAB
const double kGreyChroma = 30; // below it the anchor slides toward lightness 50
const int kHueSteps = 720;     // half degrees
const int kSearchSteps = 32;

struct Vec {
    double L, a, b;
};
Vec Along(const Vec& from, const Vec& unit, double distance) {
    return {from.L + unit.L * distance, from.a + unit.a * distance, from.b + unit.b * distance};
}
cmsCIELab Lab(const Vec& v) { return {v.L, v.a, v.b}; }
cmsCIELab FromLCh(double L, double C, double h) {
    cmsCIELCh lch = {L, C, h};
    cmsCIELab lab;
    cmsLCh2Lab(&lab, &lch);
    return lab;
}

// Largest distance from the anchor along the unit direction that stays inside, by halving.
template <class Inside>
double EdgeDistance(const Vec& anchor, const Vec& unit, Inside inside) {
    // The result is the last tested distance found inside, never beyond the edge; when no tested
    // point is inside it stays 0.
    double in = 0, out = kFarthest;
    for (int i = 0; i < kSearchSteps; ++i) {
        const double middle = (in + out) / 2;
        (inside(Lab(Along(anchor, unit, middle))) ? in : out) = middle;
    }
    return in;
}

} // namespace

// film_ is a reference, so the model must outlive the mapper. The film's cusps are searched only
// from its black lightness up, the source's from 0.
GamutMapper::GamutMapper(const DyeFilmModel& film, const cmsMAT3& sourceRgbToXyz) : film_(film) {
    _cmsMAT3inverse(&sourceRgbToXyz, &xyzToSource_);
    filmCusps_ = Cusps([this](const cmsCIELab& c) { return InFilm(c); }, film.BlackLightness());
    sourceCusps_ = Cusps([this](const cmsCIELab& c) { return InSource(c); }, 0);
}

template <class Inside>
std::vector<GamutMapper::Cusp> GamutMapper::Cusps(Inside inside, double darkest) const {
    std::vector<Cusp> cusps(kHueSteps);
    for (int step = 0; step < kHueSteps; ++step) {
        const double hue = step * 360.0 / kHueSteps;
        const Vec across = {0, std::cos(hue * M_PI / 180), std::sin(hue * M_PI / 180)};
        Cusp best = {50, -1};
        // Lightness goes in steps of 0.5 from ceil(darkest) + 0.5, so darkest 3.2 gives 4.5, 5,
        // ... 99.5. The strict comparison keeps the darkest of equal chromas.
        for (double L = std::ceil(darkest) + 0.5; L < 100; L += 0.5) {
            const double chroma = EdgeDistance({L, 0, 0}, across, inside);
            if (chroma > best.C) best = {L, chroma};
        }
        cusps[static_cast<size_t>(step)] = best;
    }
    return cusps;
}

GamutMapper::Cusp GamutMapper::CuspAt(const std::vector<Cusp>& cusps, double hue) const {
    // E.g. hue 359.9 gives position 719.8, below 719, above 0 through the modulo, share 0.8; hue
    // 360 gives 720 % 720 = 0.
    const double position = hue / 360.0 * kHueSteps;
    const int below = static_cast<int>(std::floor(position)) % kHueSteps;
    const int above = (below + 1) % kHueSteps;
    const double share = position - std::floor(position);
    const Cusp& a = cusps[static_cast<size_t>(below)];
    const Cusp& b = cusps[static_cast<size_t>(above)];
    return {a.L * (1 - share) + b.L * share, a.C * (1 - share) + b.C * share};
}

bool GamutMapper::InSource(const cmsCIELab& lab) const {
    cmsCIEXYZ xyz;
    cmsLab2XYZ(cmsD50_XYZ(), &xyz, &lab);
    // The perceptual and saturation intents reach the film's tables with the source's black
    // lifted to the reference black of version 4 profiles (Little CMS's black point
    // compensation): that scaling undone gives the source's own colour.
    const cmsCIEXYZ* white = cmsD50_XYZ();
    const double black[3] = {cmsPERCEPTUAL_BLACK_X, cmsPERCEPTUAL_BLACK_Y, cmsPERCEPTUAL_BLACK_Z};
    const double lifted[3] = {xyz.X, xyz.Y, xyz.Z}, whites[3] = {white->X, white->Y, white->Z};
    double own[3];
    // Undoes the lift channel by channel: a lifted value equal to the white gives the white, and
    // one equal to the reference black gives 0.
    for (int i = 0; i < 3; ++i) own[i] = (lifted[i] - black[i]) / (1 - black[i] / whites[i]);
    const cmsVEC3 rgb = Apply(xyzToSource_, own[0], own[1], own[2]);
    const double tolerance = 1e-9;
    for (double c : rgb.n)
        if (!(c >= -tolerance && c <= 1 + tolerance)) return false;
    return true;
}

double GamutMapper::CuspShift(double hue, double chroma) const {
    const Cusp source = CuspAt(sourceCusps_, hue), film = CuspAt(filmCusps_, hue);
    // E.g. film cusp L 60, source cusp L 70 and C 80, chroma 40: the shift is (60 - 70) x 0.5 =
    // -5. Greys get no shift, and chromas at or past the source's cusp get the whole difference.
    return source.C > 0 ? (film.L - source.L) * std::min(1.0, chroma / source.C) : 0;
}

cmsCIELab GamutMapper::Map(const cmsCIELab& colour, GamutIntent intent) const {
    cmsCIELCh lch;
    cmsLab2LCh(&lch, &colour);
    const double hue = lch.h;
    cmsCIELab moved = colour;
    if (intent != GamutIntent::RelativeColorimetric) {
        const double chroma = intent == GamutIntent::Saturation ? lch.C * kSaturationBoost : lch.C;
        moved = FromLCh(lch.L + CuspShift(hue, lch.C), chroma, hue);
    }
    // E.g. film cusp L 90 and chroma 15: the anchor is 50 + 40 x 0.5 = 70; from chroma 30 on it is
    // the cusp's lightness.
    const double anchorL = 50 + (CuspAt(filmCusps_, hue).L - 50) * std::min(1.0, lch.C / kGreyChroma);
    const Vec anchor = {anchorL, 0, 0};
    const Vec offset = {moved.L - anchor.L, moved.a, moved.b};
    const double d = std::sqrt(offset.L * offset.L + offset.a * offset.a + offset.b * offset.b);
    if (d < 1e-9) return moved;
    const Vec unit = {offset.L / d, offset.a / d, offset.b / d};
    const double film = EdgeDistance(anchor, unit, [this](const cmsCIELab& c) { return InFilm(c); });
    double mapped = std::min(d, film);
    if (intent == GamutIntent::Perceptual) {
        // The source's edge along this line, in the source's own lightness (before the shift).
        const double source = EdgeDistance(anchor, unit, [&](const cmsCIELab& c) {
            cmsCIELCh at;
            cmsLab2LCh(&at, &c);
            return InSource(FromLCh(at.L - CuspShift(hue, at.C), at.C, hue));
        });
        const double knee = kPerceptualKnee * film;
        const double across = std::sqrt(unit.a * unit.a + unit.b * unit.b);
        const double ceiling = film * (1 - (1 - kPerceptualCeilingAcross) * across);
        mapped = d;
        // E.g. F 50, S 80, across 1: knee 35, ceiling 45, so d 60 maps to 35 + 25 x 10 / 45, about
        // 40.6. With S at or inside F, d is only cut at F.
        if (source > film && d > knee) mapped = knee + (std::min(d, source) - knee) * (ceiling - knee) / (source - knee);
        mapped = std::min(mapped, film);
    }
    return Lab(Along(anchor, unit, mapped));
}
