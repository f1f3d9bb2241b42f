// The enlarged colour-adjustment sample: one popup at a time for the process, owned by the
// TRVCOLADJUST window that opened it.
#pragma once

#include "plat/user.h"

#define COLOUR_ADJUST_POPUP_SIZE 300
#define COLOUR_ADJUST_POPUP_RAISE 20
// The drag reference point that stands for "no reference".
#define COLOUR_ADJUST_NO_REFERENCE 0x7FFF

// The popup, or null; the screen point it was opened at; the pointer position of the last drag
// step (COLOUR_ADJUST_NO_REFERENCE in both coordinates when there is none).
extern HWND ColourAdjustPopup;
extern POINT ColourAdjustPopupPosition;
extern POINT ColourAdjustDragReference;
