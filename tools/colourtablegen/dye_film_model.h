// The colour model of a card printer's dye film (README.md of this folder tells the whole model).
// Three dye panels, cyan, magenta and yellow, are transferred onto a white card in continuous
// tone. Each dye is described by the density it adds in the red, green and blue bands of light
// (its own band and, less, the two others), the printhead by the extra dye it lays down at half
// level (its dot gain), the card by the share of light its white reflects. Light left in each
// band, relative to the card's white, is read as a linear red-green-blue colour of the band
// primaries, which Little CMS turns into CIE XYZ and CIELAB under D50.
#pragma once

#include <lcms2.h>
#include <lcms2_plugin.h>

// The film, printhead and card of one colour table.
struct DyeFilm {
    // Band density of each dye (rows cyan, magenta, yellow) in the red, green and blue bands
    // (columns) for one unit of the dye's own band density.
    double BandDensity[3][3];
    // Density in every band of full cyan, magenta and yellow together: the film's black. The
    // dyes' full strengths are balanced so that equal levels of the three print neutral grey.
    double BlackDensity;
};

struct PrinterFilm {
    DyeFilm Film;
    double DotGain;          // extra dye amount at half level, as a share of full
    double WhiteReflectance; // the card's white, a neutral share of the light (absolute intent)
};

// CIE chromaticities of the red, green and blue bands' light.
struct BandPrimaries {
    cmsCIExyY Red, Green, Blue;
};

class DyeFilmModel {
public:
    DyeFilmModel(const PrinterFilm& film, const BandPrimaries& primaries);

    // CIELAB (D50, relative to the card's white) of dye levels 0..1.
    cmsCIELab Print(const double levels[3]) const;
    // The dye levels that print the colour, when it lies inside the film's gamut (a tolerance of
    // 1e-6 in every dye amount); false outside it.
    bool Levels(const cmsCIELab& lab, double levels[3]) const;
    bool InGamut(const cmsCIELab& lab) const {
        double ignored[3];
        return Levels(lab, ignored);
    }
    // Lightness of the film's black (full cyan, magenta and yellow).
    double BlackLightness() const { return BlackL_; }
    // The card's white in absolute XYZ (D50 scaled by the white's reflectance).
    cmsCIEXYZ MediaWhite() const;

private:
    double Amount(double level) const;       // dye amount 0..1 of a level, with dot gain
    double LevelOfAmount(double amount) const;

    PrinterFilm film_;
    cmsMAT3 bandsToXyz_, xyzToBands_;
    cmsMAT3 dyesToBands_, bandsToDyes_; // band densities from dye densities, and back
    double fullDensity_[3];             // own-band density of each dye at full level
    double BlackL_;
};
