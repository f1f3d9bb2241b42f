// The image length of the models that print other than the standard card (model 1 and the
// extended-card models 22 and 41): its text in the image size edit, its limits by model and card
// type, and the tape lengths. Lengths are tenths of a millimetre (metric) or hundredths of an
// inch (imperial).
#pragma once

#include "plat/types.h"

// The image size edit of the Printer page and its up-down control.
#define IMAGE_SIZE_EDIT 22051
#define IMAGE_LENGTH_UPDOWN 22073

// The number a text holds, times 100: leading blanks, digits, then optionally a point and up to
// two decimal digits (a missing one counts as 0, further ones are ignored). A text that is no
// number gives 0; a number too large for the result gives the largest LONG.
LONG ParseDecimalText(LPCWSTR text);
// "%d.%02d" of value / 100 and value % 100 (imperial), or "%d.%d" of value / 10 and value % 10.
void FormatDecimalText(LONG value, BOOL imperial, WCHAR* text, int capacity);

struct LengthLimits {
    LONG Lower;
    LONG Upper;
};
// Limits of the image length: model 1 by image type (4 tape, 3 extended monochrome, others),
// models 22 and 41 by card type (0 to 2 and 3 to 6).
LengthLimits ImageLengthLimits(SHORT model, SHORT imageType, SHORT cardSize, BOOL imperial);
LONG LimitImageLength(LONG value, LengthLimits limits);

// Tape length choice 0 to 3 (4, 6, 8, 12 inch) in tenths of a millimetre.
LONG TapeLengthTenths(SHORT tapeIndex);

// The image size edit of a page window: its value times 100, and writing a value into it.
LONG ParseDecimalEdit(HWND page);
void FormatDecimalEdit(HWND page, LONG value, BOOL imperial);
