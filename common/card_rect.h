// An area of a card side in dots: overcoat areas, holes, resin areas, the erase area. Kept in the
// settings record, passed in the setting escapes and in the SDK library's records.
#pragma once

#include "plat/types.h"

struct Rect {
    LONG x;
    LONG width;
    LONG y;
    LONG height;
};
static_assert(sizeof(Rect) == 16);
