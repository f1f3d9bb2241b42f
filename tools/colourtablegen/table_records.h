// The records of a colour-table file: every grid point of the sRGB cube turned into dye levels
// through the printer profile, one Little CMS transform per rendering intent.
#pragma once

#include <vector>

#include "dye_film_model.h"

// The inflated records (grid step, grid, and with film4Variant the fifth variant); empty when
// Little CMS fails.
std::vector<unsigned char> ColourTableRecords(cmsHPROFILE printer, bool film4Variant);
// The records as the file holds them: a zlib stream; empty when compression fails.
std::vector<unsigned char> CompressRecords(const std::vector<unsigned char>& records);
