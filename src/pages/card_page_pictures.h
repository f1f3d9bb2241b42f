// The picture windows of the card pages and of their dialogs: TRVSTATIC children that show
// bitmaps of the bitmap library, placed against the controls of their page or dialog.
#pragma once

#include "src/controls/page_picture.h"
#include "plat/gdi.h"
#include "plat/user.h"

// Every picture window of the card pages bears this id.
#define CARD_PICTURE_ID 22092

// A visible TRVSTATIC child of the window at (x, y) with the size given, made inside the
// library's activation context; null when it cannot be made.
HWND CreateCardPicture(HWND parent, int id, int x, int y, int cx, int cy);
// Gives the picture a new bitmap of the library (a missing bitmap leaves it empty), deletes the
// bitmap it showed and redraws it.
void SetCardPicture(PagePicture* picture, WORD bitmapId);
// The same with a bitmap larger than box scaled down to fit it (keeping its proportions): the
// window takes the bitmap's size, its top left corner at at.
void SetFittedCardPicture(PagePicture* picture, WORD bitmapId, SIZE box, POINT at);
// Deletes the picture's bitmap; the window goes with its parent.
void ReleaseCardPicture(PagePicture* picture);
// Moves a picture window to the size given with its middle on the point.
void CentrePictureOn(HWND window, POINT middle, SIZE size);
// The size of a bitmap (zero for none).
SIZE CardBitmapSize(HBITMAP bitmap);
// A control's rectangle in its dialog's client coordinates (zero when the control is missing).
RECT ControlRect(HWND dialog, int id);
