/*
 * Models dye-film printing in both directions: dye levels to CIELAB, and CIELAB back to dye
 * levels. The constructor derives four matrices, from dye densities to band densities and from
 * band light to XYZ, each with its inverse. It also derives each dye's full-level density from the
 * black density. Print and Levels both go through these matrices and the dot-gain curve, in
 * opposite orders.
 */
#include "dye_film_model.h"

#include "profile_matrix.h"

#include <cmath>
#include <stdexcept>

namespace {

// The light of the band primaries as a linear RGB space with a D50 white.
cmsMAT3 BandMatrix(const BandPrimaries& primaries) {
    cmsCIExyY white;
    cmsXYZ2xyY(&white, cmsD50_XYZ());
    cmsCIExyYTRIPLE triple = {primaries.Red, primaries.Green, primaries.Blue};
    // Linear tone curves make the profile purely a matrix, so band light maps to XYZ with no
    // gamma.
    cmsToneCurve* linear = cmsBuildGamma(nullptr, 1.0);
    cmsToneCurve* curves[3] = {linear, linear, linear};
    cmsHPROFILE bands = cmsCreateRGBProfile(&white, &triple, curves);
    cmsFreeToneCurve(linear);
    if (!bands) throw std::runtime_error("no profile of the band primaries");
    cmsMAT3 m = RgbToXyzMatrix(bands);
    cmsCloseProfile(bands);
    return m;
}

const double kTolerance = 1e-6;

} // namespace

DyeFilmModel::DyeFilmModel(const PrinterFilm& film, const BandPrimaries& primaries) : film_(film) {
    bandsToXyz_ = BandMatrix(primaries);
    if (!_cmsMAT3inverse(&bandsToXyz_, &xyzToBands_)) throw std::runtime_error("band primaries are not independent");
    // Band density j = sum over dyes d of density(d) x BandDensity[d][j].
    for (int j = 0; j < 3; ++j)
        for (int d = 0; d < 3; ++d) dyesToBands_.v[j].n[d] = film.Film.BandDensity[d][j];
    if (!_cmsMAT3inverse(&dyesToBands_, &bandsToDyes_)) throw std::runtime_error("dye densities are not independent");
    // Full strengths that give the black density in every band.
    const double k = film.Film.BlackDensity;
    // Solves for the dye densities whose band densities are all k; these become each dye's
    // full-level density.
    cmsVEC3 full = Apply(bandsToDyes_, k, k, k);
    for (int d = 0; d < 3; ++d) fullDensity_[d] = full.n[d];
    const double black[3] = {1, 1, 1};
    // Print scales by fullDensity_, so that array must be filled before this call.
    BlackL_ = Print(black).L;
}

double DyeFilmModel::Amount(double level) const {
    // Ends stay fixed and mid-tones rise: with DotGain 0.1, level 0.5 gives 0.5 + 0.1 = 0.6.
    return level + 4 * film_.DotGain * level * (1 - level);
}

double DyeFilmModel::LevelOfAmount(double amount) const {
    const double g = film_.DotGain;
    if (g <= 0) return amount;
    // 4g t^2 - (1 + 4g) t + amount = 0, the root in 0..1.
    const double b = 1 + 4 * g;
    // Takes the smaller root: with g 0.1 and amount 0.6, b is 1.4 and the square root is 1, so the
    // result is 0.4 / 0.8 = 0.5.
    return (b - std::sqrt(b * b - 16 * g * amount)) / (8 * g);
}

cmsCIELab DyeFilmModel::Print(const double levels[3]) const {
    double density[3];
    for (int d = 0; d < 3; ++d) density[d] = fullDensity_[d] * Amount(levels[d]);
    cmsVEC3 band = Apply(dyesToBands_, density[0], density[1], density[2]);
    // Light left in a band is 10 to the minus its density, so all levels at 0 give light 1 in
    // every band.
    cmsVEC3 xyz = Apply(bandsToXyz_, std::pow(10.0, -band.n[0]), std::pow(10.0, -band.n[1]), std::pow(10.0, -band.n[2]));
    cmsCIEXYZ XYZ = {xyz.n[0], xyz.n[1], xyz.n[2]};
    cmsCIELab lab;
    cmsXYZ2Lab(cmsD50_XYZ(), &lab, &XYZ);
    return lab;
}

bool DyeFilmModel::Levels(const cmsCIELab& lab, double levels[3]) const {
    cmsCIEXYZ xyz;
    cmsLab2XYZ(cmsD50_XYZ(), &xyz, &lab);
    cmsVEC3 light = Apply(xyzToBands_, xyz.X, xyz.Y, xyz.Z);
    double band[3];
    for (int j = 0; j < 3; ++j) {
        // Light at or below zero has no density, so the colour counts as outside the gamut.
        if (light.n[j] <= 0) return false;
        band[j] = -std::log10(light.n[j]);
    }
    cmsVEC3 density = Apply(bandsToDyes_, band[0], band[1], band[2]);
    for (int d = 0; d < 3; ++d) {
        const double amount = density.n[d] / fullDensity_[d];
        if (amount < -kTolerance || amount > 1 + kTolerance) return false;
        // Amounts just past 0..1 within the tolerance are clamped before being inverted.
        levels[d] = LevelOfAmount(std::fmin(std::fmax(amount, 0.0), 1.0));
    }
    return true;
}

cmsCIEXYZ DyeFilmModel::MediaWhite() const {
    const cmsCIEXYZ* d50 = cmsD50_XYZ();
    const double w = film_.WhiteReflectance;
    return {d50->X * w, d50->Y * w, d50->Z * w};
}
