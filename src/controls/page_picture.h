// A picture that a page or dialog shows: the child window and the bitmap it was given. The
// private messages that pages send to the picture windows of the driver's own classes.
#pragma once

#include "plat/gdi.h"
#include "plat/user.h"

// The overlays of the extended card preview of models 22 and 41.
#define EXTENDED_PREVIEW_OVERLAYS 8

struct PagePicture {
    HWND Window;
    HBITMAP Bitmap; // owned by the page that loaded it, unless the message says otherwise
};

// Sent to pages that moved or showed controls: refresh the cached control rectangles.
#define PM_RECACHE_RECTS 0x1106
// Picture windows: wParam 1, lParam the base bitmap (stays the sender's). Printer picture: reload
// from the model (lParam ignored), redraw when wParam is not 0.
#define PM_SET_PICTURE 0x1126
// wParam non-zero: redraw. The About picture takes the model number in lParam.
#define PM_REDRAW 0x1127
// wParam the count, lParam a pointer to the u16 bitmap ids (kept by the window: static data).
#define PM_SET_OVERLAYS 0x1128
// lParam a bitmap whose ownership passes to the window.
#define PM_SET_ADJUSTED_IMAGE 0x1129
#define PM_REFRESH_NOW 0x112A
// lParam a pointer to the COLORADJUSTMENT to draw the adjusted image with (the sender's record).
#define PM_SET_COLOUR_ADJUSTMENT 0x112B
// lParam non-zero: stretch the base into the window with a white margin.
#define PM_SET_FIT 0x112C
