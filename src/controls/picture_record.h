// The record behind a picture window (TRVSTATIC, TRVCOLADJUST, TRVSTATICXTDPRV) and the enlarged
// colour-adjustment popup: what it shows and how. It lives in movable global memory whose handle
// the window keeps in its first extra slot.
#pragma once

#include "plat/gdi.h"
#include "plat/kernel.h"
#include "plat/user.h"

#define PICTURE_MAX_OVERLAYS 15
// The strip offset counts in steps of this many pixels.
#define PICTURE_STRIP_STEP 60
// The area a picture without fit draws into.
#define PICTURE_DRAW_WIDTH 480
#define PICTURE_DRAW_HEIGHT 240
// The white margin around a picture stretched to fit.
#define PICTURE_FIT_MARGIN 5

struct PictureRecord {
    HBITMAP Base;      // given by PM_SET_PICTURE; stays the sender's
    HBITMAP Mask;      // made by the window: 1 where the base has the key colour
    WORD StripOffset;  // x 60 gives the x from which the base is drawn
    WORD OverlayCount;
    const WORD* OverlayIds; // the sender's static list
    HBITMAP Overlays[PICTURE_MAX_OVERLAYS]; // owned by the window; key-coloured pixels made black
    HBITMAP OverlayMasks[PICTURE_MAX_OVERLAYS]; // 1 where an overlay has the key colour
    WORD Adjusted;          // 1 while an adjusted image is held
    HBITMAP AdjustedImage;  // owned by the window
    LONG PopupShown;        // 1 while the popup exists and follows this window
    LONG ClearFirst;        // 1 during a forced repaint: whitened before drawing
    const COLORADJUSTMENT* ColourAdjustment; // the sender's record
    LONG Fit;               // non-zero: the base stretched into the window with a margin
};

// Allocates a zero-filled record for the window and keeps its handle in the first extra slot;
// FALSE when it cannot be allocated.
BOOL AttachPictureRecord(HWND window);
// Frees the window's record (not the bitmaps it names).
void DetachPictureRecord(HWND window);
// Runs action with the window's record locked; FALSE when the window has none.
template <class Action> BOOL WithPictureRecord(HWND window, Action action) {
    HGLOBAL memory = reinterpret_cast<HGLOBAL>(GetWindowLongPtrW(window, 0));
    auto* record = memory ? static_cast<PictureRecord*>(GlobalLock(memory)) : nullptr;
    if (!record) return FALSE;
    action(*record);
    GlobalUnlock(memory);
    return TRUE;
}
// Paints the record into the window's client area (shared by the picture windows and the popup).
void PaintPreview(HWND window, HDC dc, const PictureRecord& record);
// Invalidates and repaints the window at once with the record's ClearFirst set meanwhile.
void RefreshPictureNow(HWND window);
