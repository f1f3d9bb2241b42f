/*
 * Makes the picture windows of the card pages and keeps each PagePicture's bitmap in step with its
 * window. The Set functions load the new bitmap, give it to the window with PM_SET_PICTURE and
 * redraw; only then do they delete the bitmap the picture held before. ReleaseCardPicture deletes
 * the last one.
 */
#include "src/pages/card_page_pictures.h"

#include "src/controls/bitmap_library.h"
#include "src/controls/driver_windows.h"
#include "src/dll_main.h"
#include "src/sheets/page_frame.h"

HWND CreateCardPicture(HWND parent, int id, int x, int y, int cx, int cy) {
    const ULONG_PTR cookie = EnterUiActivationContext();
    HWND window = CreateWindowExW(0, TRV_CLASS_STATIC, nullptr, WS_CHILD | WS_VISIBLE, x, y, cx, cy, parent,
                                  reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)), UiModule, nullptr);
    LeaveUiActivationContext(cookie);
    return window;
}

void SetCardPicture(PagePicture* picture, WORD bitmapId) {
    // Id 0 means no bitmap: the window gets null and the old bitmap is still deleted.
    HBITMAP next = bitmapId ? LoadLibraryBitmap(bitmapId) : nullptr;
    if (picture->Window) {
        SendMessageW(picture->Window, PM_SET_PICTURE, 1, reinterpret_cast<LPARAM>(next));
        SendMessageW(picture->Window, PM_REDRAW, 1, 0);
    }
    if (picture->Bitmap) DeleteObject(picture->Bitmap);
    picture->Bitmap = next;
}

void SetFittedCardPicture(PagePicture* picture, WORD bitmapId, SIZE box, POINT at) {
    HBITMAP next = bitmapId ? LoadLibraryBitmap(bitmapId) : nullptr;
    if (next) next = FitBitmap(next, box);
    if (picture->Window) {
        const SIZE size = CardBitmapSize(next);
        // With no bitmap the window keeps its place and size; only a loaded bitmap moves it.
        if (next) SetWindowPos(picture->Window, nullptr, at.x, at.y, size.cx, size.cy, SWP_NOZORDER | SWP_NOACTIVATE);
        SendMessageW(picture->Window, PM_SET_PICTURE, 1, reinterpret_cast<LPARAM>(next));
        SendMessageW(picture->Window, PM_REDRAW, 1, 0);
    }
    if (picture->Bitmap) DeleteObject(picture->Bitmap);
    picture->Bitmap = next;
}

void ReleaseCardPicture(PagePicture* picture) {
    if (picture->Bitmap) DeleteObject(picture->Bitmap);
    picture->Bitmap = nullptr;
}

// The halves round toward zero, so a picture 21 wide centred on x 100 starts at 90.
void CentrePictureOn(HWND window, POINT middle, SIZE size) {
    if (window)
        SetWindowPos(window, nullptr, middle.x - size.cx / 2, middle.y - size.cy / 2, size.cx, size.cy,
                     SWP_NOZORDER | SWP_NOACTIVATE);
}

SIZE CardBitmapSize(HBITMAP bitmap) {
    BITMAP info = {};
    if (bitmap) GetBitmapInfo(&info, nullptr, bitmap);
    return SIZE{info.bmWidth, info.bmHeight};
}

RECT ControlRect(HWND dialog, int id) {
    RECT rect = {};
    HWND control = GetDlgItem(dialog, id);
    if (!control) return rect;
    GetWindowRect(control, &rect);
    // The RECT is read as two POINTs, so both corners go from screen to dialog coordinates in one
    // call.
    MapWindowPoints(nullptr, dialog, reinterpret_cast<POINT*>(&rect), 2);
    return rect;
}
