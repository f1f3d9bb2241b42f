// Drawing of the library's pictures with cairo: printers, cards, options, banners and icons.
#pragma once

#include <cairo.h>

#include "bitmap_table.hpp"
#include "dib_file.hpp"

namespace trvbmps {

// Draws the picture of spec into a cleared surface of its size and tells how its transparent
// pixels are to be stored.
Backdrop DrawPicture(cairo_t* cr, const BitmapSpec& spec);

// The cleaning dialog's icon at a size: a cleaning card going into the printer's rollers.
void DrawCleaningIcon(cairo_t* cr, double size);

} // namespace trvbmps
