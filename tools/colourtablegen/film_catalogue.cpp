// Measured-like values of the films of the range: the share of each band's density that a dye adds
// outside its own band (the dyes' impurities), the film's black density, the printheads' dot gain
// at half level and the cards' white. The standard ribbons of the main range and the second family
// have clean, dense dyes; the film type 4 ribbon is lighter, with more side absorption. The GC and
// GCX printheads lay down more dye at mid levels than the GDQ head; the second family's head least.
#include "film_catalogue.h"

namespace {

const DyeFilm kStandardFilm = {{{1.00, 0.16, 0.05}, {0.05, 1.00, 0.20}, {0.01, 0.07, 1.00}}, 2.0};
const DyeFilm kFilmTypeFour = {{{1.00, 0.21, 0.08}, {0.08, 1.00, 0.26}, {0.02, 0.10, 1.00}}, 1.7};
const DyeFilm kSecondFamilyFilm = {{{1.00, 0.14, 0.04}, {0.04, 1.00, 0.18}, {0.01, 0.06, 1.00}}, 2.2};

const double kGcHeadGain = 0.14, kGdqHeadGain = 0.10, kSecondFamilyHeadGain = 0.08;
const double kMainRangeCard = 0.88, kSecondFamilyCard = 0.90;

} // namespace

// Band lights close to those of the dyes' complementary colours.
const BandPrimaries FilmBandPrimaries = {{0.650, 0.330, 1.0}, {0.290, 0.610, 1.0}, {0.150, 0.070, 1.0}};

const ColourTableSpec ColourTableSpecs[COLOUR_TABLE_FILE_COUNT] = {
    {COLOUR_TABLE_FILE_GC, {kStandardFilm, kGcHeadGain, kMainRangeCard}, false},
    {COLOUR_TABLE_FILE_GC_FILM4, {kFilmTypeFour, kGcHeadGain, kMainRangeCard}, true},
    {COLOUR_TABLE_FILE_GDQ, {kStandardFilm, kGdqHeadGain, kMainRangeCard}, false},
    {COLOUR_TABLE_FILE_GDQ_FILM4, {kFilmTypeFour, kGdqHeadGain, kMainRangeCard}, true},
    {COLOUR_TABLE_FILE_SARNET, {kSecondFamilyFilm, kSecondFamilyHeadGain, kSecondFamilyCard}, false},
};
