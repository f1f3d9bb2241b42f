// The overlay layouts of the extended card preview (models 22 and 41): one row for every
// combination of card type group, orientation, the two sides' colour formats and rotations.
#pragma once

#include "src/controls/page_picture.h"
#include "src/pages/card_side_page_model.h"

#define EXTENDED_PREVIEW_ROWS 288

struct ExtendedPreviewOverlay {
    WORD BitmapId;
    WORD X;
    WORD Y;
    WORD Grey; // drawn without colour
};

struct ExtendedPreviewRow {
    DWORD Key;
    WORD Count;
    ExtendedPreviewOverlay Overlays[EXTENDED_PREVIEW_OVERLAYS];
};

// The table itself, made at compile time from the layout rule of each card type group.
struct ExtendedPreviewTable {
    ExtendedPreviewRow Rows[EXTENDED_PREVIEW_ROWS];
};
extern const ExtendedPreviewTable ExtendedPreviewLayout;

// The key of a preview: card type group (type 0: 0x1, 1: 0x2, 2: 0x4, 3 to 6: 0x8), orientation
// (landscape 0x10, portrait 0x20), front format (YMC 0x40, YMCK 0x80, K only 0x100), back format
// (0x200, 0x400, 0x800), front rotation (off 0x1000, on 0x2000), back rotation (off 0x4000, on
// 0x8000). A card type or format id outside these lists adds no bit, so no row matches.
DWORD ExtendedPreviewKey(SHORT cardSize, BOOL landscape, WORD frontFormatRadio,
                         WORD backFormatRadio, BOOL frontRotated, BOOL backRotated);
// The row of a key, or nullptr when the table has none.
const ExtendedPreviewRow* FindExtendedPreviewRow(DWORD key);
