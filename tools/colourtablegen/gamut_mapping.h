// How each rendering intent brings a colour of the source (sRGB, as CIELAB relative to the white;
// for perceptual and saturation with its black at the reference black of version 4 profiles, as
// Little CMS delivers it) into the dye film's gamut. Hue is always kept; greys stay grey. Each gamut's cusp at a hue is
// its most chromatic colour there.
// - Relative colorimetric: colours inside the film's gamut are kept exactly; a colour outside
//   moves along the line to an anchor on the grey axis, at the lightness of the film's cusp (near
//   grey the anchor slides to lightness 50), until it meets the gamut's edge. A light yellow
//   beyond the film's reach so keeps its chroma and gives up a little lightness instead.
// - Perceptual: first the source's cusp is brought to the film's cusp lightness (every colour's
//   lightness moves in proportion to its chroma); then along the line to the anchor, with d the
//   colour's distance and F and S the film's and the source's edges, d is kept up to 0.7 F and
//   [0.7 F, S] is compressed onto [0.7 F, c F], where c is 1 along the grey axis and 0.9 across
//   it: the source's whole gamut keeps its gradations inside the film's, nothing lands on the
//   film's edge but the source's white and black on the film's.
// - Saturation: the lightness moves as for perceptual, the chroma is raised by a fifth, then the
//   colour is cut at the edge as for relative colorimetric: strong colours print as strong as the
//   film allows, the source's primaries on the film's.
// The absolute colorimetric intent is the relative one, Little CMS keeping the card's white.
#pragma once

#include <vector>

#include "dye_film_model.h"

enum class GamutIntent { Perceptual, RelativeColorimetric, Saturation };

class GamutMapper {
public:
    // sourceRgbToXyz: the source space's linear RGB to XYZ (D50).
    GamutMapper(const DyeFilmModel& film, const cmsMAT3& sourceRgbToXyz);
    cmsCIELab Map(const cmsCIELab& colour, GamutIntent intent) const;

private:
    struct Cusp {
        double L, C;
    };
    bool InFilm(const cmsCIELab& lab) const { return film_.InGamut(lab); }
    bool InSource(const cmsCIELab& lab) const;
    template <class Inside> std::vector<Cusp> Cusps(Inside inside, double darkest) const;
    Cusp CuspAt(const std::vector<Cusp>& cusps, double hue) const;
    // The lightness shift that brings the source's cusp to the film's, for a colour's chroma.
    double CuspShift(double hue, double chroma) const;

    const DyeFilmModel& film_;
    cmsMAT3 xyzToSource_;
    std::vector<Cusp> filmCusps_, sourceCusps_; // per half degree of hue
};
