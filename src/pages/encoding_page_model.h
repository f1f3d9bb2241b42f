// The model of the magnetic encoding page.
#pragma once

#include "src/controls/page_picture.h"

struct EncodingPageModel {
    LONG EncodeOnly;
    LONG Verify;
    LONG Concatenate;
    LONG Jis;
    WORD EncodingSettingsButton; // 10880 the driver inserts the settings, 10870 the application
    SHORT Coercivity;            // list index
    SHORT BitsPerChar[3];        // list indexes, tracks 1 to 3
    SHORT BitsPerInch[3];        // list indexes, tracks 1 to 3
    LONG StartPosition;          // family 4 only
    LONG Loaded;
    PagePicture Picture;
    HANDLE Page;
};
