// The model of the laminating page (model 0).
#pragma once

#include "src/controls/page_picture.h"

#define LAMINATE_DESCRIPTION_CHARS 256

struct LaminatingPageModel {
    LONG LaminateOnly;
    SHORT Sides;   // list index
    SHORT Profile; // list index 0 to 6 (6 custom)
    WCHAR Description[LAMINATE_DESCRIPTION_CHARS];
    SHORT Temperature; // degrees Celsius
    SHORT Speed;       // mm per second
    SHORT Delay;       // milliseconds
    SHORT Length;      // mm
    SHORT StartOffset; // 1/50 mm, signed
    SHORT EndOffset;   // mm
    SHORT Film;        // list index
    LONG Loaded;
    HANDLE Page;
};
