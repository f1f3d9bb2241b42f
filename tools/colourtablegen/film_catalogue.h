// The films, printheads and cards behind each colour-table file.
#pragma once

#include "common/colour_table_format.h"
#include "dye_film_model.h"

struct ColourTableSpec {
    const char* File;
    PrinterFilm Film;
    bool FilmTypeFour; // the file carries the fifth variant for film type 4
};

extern const BandPrimaries FilmBandPrimaries;
extern const ColourTableSpec ColourTableSpecs[COLOUR_TABLE_FILE_COUNT];
