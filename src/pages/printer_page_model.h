// The Printer page's model: its values in the form its controls use, its pictures and its page
// handle. The classic page and the modern Printer tab share it.
#pragma once

#include "src/controls/page_picture.h"

struct PrinterPageModel {
    SHORT ModelNumber;  // found afresh from the printer's driver name
    SHORT ModelVariant; // family 1: 1 to 3 (combo 22019 index + 1); 0 for the other families
    PagePicture CardPicture;
    PagePicture PrinterPicture; // the modern pages keep their header printer picture here
    PagePicture LargePicture;   // and their header large picture here
    PagePicture Logo;
    SHORT SidesPrinted; // combo 22017: 0 front only, 1 both sides, 2 back only
    SHORT CardSize;     // combo 22018 index
    SHORT Landscape;    // combo 22022: 0 portrait, 1 landscape
    SHORT Copies;       // 1 to 999
    LONG HandFeed;      // check box 10563 (model 0)
    LONG CardReject;    // check box 10565 (model 0)
    SHORT EjectSide;    // combo 22020 (model 0): 0 front upwards, 1 back upwards
    SHORT ImageType;    // model 1: 0, 2, 3, 4; models 22 and 41: the card size
    SHORT TapeLength;   // combo 22023: 0 to 3 for 4, 6, 8 and 12 inch
    HWND LengthUpDown;  // up-down 22073
    SHORT ImageLength;  // tenths of a millimetre, or hundredths of an inch while imperial
    LONG SingleSidedLine;
    HANDLE Page;        // the sheet's handle of this page
    LONG Loaded;        // 1 once the page has shown its model
    PagePicture FrontFormatButton; // 10615 on models 22 and 41
    PagePicture BackFormatButton;  // 10616
    LONG Iso7810;       // check box 10262 (family 4)
};

// The index last selected in the card size combo 22018; the extended card preview reads it.
// Defined with the frame's page state.
extern SHORT CardSizeChoice;
