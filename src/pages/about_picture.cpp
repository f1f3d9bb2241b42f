// TRVABOUTBITMAP: the large picture of the printer model on the About page and dialog, a palette
// bitmap of the bitmap library whose palette the window keeps realised.
#include <new>

#include "src/controls/driver_windows.h"
#include "src/pages/page_procs.h"

namespace {

ModelPicture* PictureOf(HWND window) { return reinterpret_cast<ModelPicture*>(GetWindowLongPtrW(window, 0)); }

void ReleasePicture(ModelPicture* picture) {
    if (picture->Bitmap) DeleteObject(picture->Bitmap);
    if (picture->Palette && picture->Palette != GetStockObject(DEFAULT_PALETTE)) DeleteObject(picture->Palette);
    picture->Bitmap = nullptr;
    picture->Palette = nullptr;
}

// Realizes the picture's palette in the window (as background palette for a palette another window
// changed); the number of entries that changed, after which the window is redrawn.
UINT Realize(HWND window, HPALETTE palette, BOOL background) {
    if (!palette) return 0;
    HDC dc = GetDC(window);
    HPALETTE previous = SelectPalette(dc, palette, background);
    const UINT changed = RealizePalette(dc);
    SelectPalette(dc, previous, background);
    ReleaseDC(window, dc);
    if (changed) InvalidateRect(window, nullptr, TRUE);
    return changed;
}

} // namespace

LRESULT CALLBACK AboutBitmapWndProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    ModelPicture* picture = PictureOf(window);
    switch (message) {
    case WM_CREATE: {
        auto* made = new (std::nothrow) ModelPicture{};
        if (!made) {
            PostMessageW(window, WM_CLOSE, 0, 0);
            return 0;
        }
        SetWindowLongPtrW(window, 0, reinterpret_cast<LONG_PTR>(made));
        return 0;
    }
    case WM_DESTROY:
        if (picture) {
            ReleasePicture(picture);
            SetWindowLongPtrW(window, 0, 0);
            delete picture;
        }
        return 0;
    case WM_PAINT: {
        PAINTSTRUCT paint;
        HDC dc = BeginPaint(window, &paint);
        if (picture) DrawPaletteBitmap(dc, picture->Bitmap, picture->Palette);
        EndPaint(window, &paint);
        return 0;
    }
    case WM_PALETTECHANGED:
        if (!picture || reinterpret_cast<HWND>(wParam) == window) return 0;
        Realize(window, picture->Palette, TRUE);
        return 0;
    case WM_QUERYNEWPALETTE: return picture ? LRESULT(Realize(window, picture->Palette, FALSE)) : 0;
    case PM_SET_PICTURE:
        if (wParam) InvalidateRect(window, nullptr, TRUE);
        return 0;
    case PM_REDRAW:
        if (picture) {
            // The large picture of the model in lParam, with its palette.
            ReleasePicture(picture);
            picture->ModelNumber = static_cast<SHORT>(lParam);
            picture->ModelVariant = 0;
            HDC dc = GetDC(window);
            LoadModelBitmap(dc, picture, MODEL_PICTURE_LARGE, nullptr, FALSE, nullptr);
            ReleaseDC(window, dc);
            Realize(window, picture->Palette, FALSE);
        }
        if (wParam) InvalidateRect(window, nullptr, TRUE);
        return 0;
    default: return DefWindowProcW(window, message, wParam, lParam);
    }
}
