// Colour separation of a card side: the resin decisions taken from the object map, and the per-pixel
// turn of red, green and blue into cyan, magenta, yellow and resin (K).
#pragma once

#include "ras/pipeline/page_mapping.h"

// ObjectKind bits of the object map.
#define OBJECT_COLOUR_PICTURE 1
#define OBJECT_GREY_PICTURE 2
#define OBJECT_COLOUR_TEXT 4
#define OBJECT_BLACK_TEXT 8
#define OBJECT_COLOUR_VECTOR 16
#define OBJECT_BLACK_VECTOR 32

// True when page point (x, y) lies in one of the side's K areas (left and top inclusive, right
// and bottom exclusive).
BOOL IsInResinArea(const RenderPdev* pdev, int x, int y);

// How the colours of a page are matched.
enum ColourMatchKind {
    MATCH_NONE,
    MATCH_HSV,               // families 1 and 3, built-in grids
    MATCH_EXTERNAL,          // families 1 and 3, outside table without rounding
    MATCH_EXTERNAL_ROUNDED,  // second family, outside table with rounding
};
struct ColourMatchChoice {
    ColourMatchKind Kind;
    int Variant;     // outside table: rendering intent 0..4
    int HsvTable;    // HSV_TABLE_GDQ or HSV_TABLE_OTHER
};
// The matching of the record's settings; film4 tells that a family-3 printer holds film type 4.
ColourMatchChoice ChooseColourMatch(const CardDevmode* settings, BOOL film4);

// The K image where nothing is drawn: lightness 255 for families 1 and 3, resin amount 0 for
// the second family.
inline BYTE NoResinLevel(int family) { return family == PRINTER_FAMILY_SARNET ? 0 : 255; }

// The 8-bit grey that a K-only side prints at a page pixel (lightness for families 1 and 3, resin
// amount for the second family).
#define KONLY_GREY_RED 74
#define KONLY_GREY_GREEN 155
#define KONLY_GREY_BLUE 27
inline BYTE KOnlyGrey(int family, const BYTE* rgb) {
    int g = (KONLY_GREY_RED * rgb[0] + KONLY_GREY_GREEN * rgb[1] + KONLY_GREY_BLUE * rgb[2]) >> 8;
    return static_cast<BYTE>(family == PRINTER_FAMILY_SARNET ? 255 - g : g);
}
