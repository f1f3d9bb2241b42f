// The model of one card side's page (front and back each have one), and the side that the
// secondary dialogs of the card pages edit.
#pragma once

#include "src/controls/page_picture.h"

// Colour-format radio ids of a card side.
#define COLOUR_FORMAT_RADIO_YMC 10581
#define COLOUR_FORMAT_RADIO_YMCK 10590
#define COLOUR_FORMAT_RADIO_K 10600
// Orientation radio ids of a card side.
#define ORIENTATION_RADIO_PORTRAIT 10700
#define ORIENTATION_RADIO_LANDSCAPE 10710

struct CardSidePageModel {
    WORD ColourFormatButton; // 10581 YMC, 10590 YMCK, 10600 K only
    LONG Overcoat;
    LONG Watermark;          // the watermark overcoat on
    LONG Patch;              // the patch on
    WORD OrientationButton;  // 10700 portrait, 10710 landscape
    LONG Rotate180;
    PagePicture ColourFormatPicture;
    PagePicture RotationPicture;
    PagePicture SecurityPicture; // none on the classic pages
    HANDLE Page;                 // the sheet's handle of this page
};

// Process-wide, defined with the frame's page state:
// the side that the card pages' secondary dialogs edit: 0 front, 1 back;
extern SHORT CurrentCardSide;
// the colour-format button ids being edited on the Printer page of models 22 and 41 (front, back),
// which the colour-format buttons are drawn from.
extern WORD EditedFrontFormat;
extern WORD EditedBackFormat;
