// Building blocks of the pictures: a card, a printer, a film panel and a few symbols, each drawn
// into a given rectangle so that one shape serves every size of the library.
#pragma once

#include <cairo.h>

namespace trvbmps {

struct Colour {
    double r, g, b;
};

void SetColour(cairo_t* cr, Colour c, double alpha = 1.0);
void RoundedRect(cairo_t* cr, double x, double y, double w, double h, double radius);
// Text centred in a box, in the sans-serif face of the system, scaled to fit the box.
void CentredText(cairo_t* cr, const char* text, double x, double y, double w, double h,
                 Colour c, bool bold);

struct CardLook {
    bool colour = true;        // printed in colour or in black only
    bool portrait = false;
    bool rotated = false;      // turned by 180 degrees (the photo moves to the other side)
    bool stripe = false;       // magnetic stripe
    bool chip = false;
    bool overcoat = false;     // glossy overcoat sheen
    int watermark = -1;        // security motif, or -1
    int patchTiles = 0;        // patch tiles shown on the card (bit mask of a 6 x 4 grid)
};
void DrawCard(cairo_t* cr, double x, double y, double w, double h, const CardLook& look);

struct PrinterLook {
    Colour body{0.86, 0.88, 0.9};
    Colour accent{0.1, 0.45, 0.75};
    bool dualSided = false;
    bool laminator = false;
    bool hopperOnTop = false;
    bool cardOut = true;
};
void DrawPrinter(cairo_t* cr, double x, double y, double w, double h, const PrinterLook& look);
PrinterLook PrinterLookOfStyle(int style);

// One watermark motif (0 to 15) centred in the box, drawn in the current source.
void DrawMotif(cairo_t* cr, int motif, double cx, double cy, double size);

void DrawArrow(cairo_t* cr, double x0, double y0, double x1, double y1, double width);
void DrawGear(cairo_t* cr, double cx, double cy, double radius);

} // namespace trvbmps
