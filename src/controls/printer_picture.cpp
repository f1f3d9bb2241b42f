// The printer picture windows: TRVPRNBITMAP, the palette picture of the Printer pages (one
// picture shared by all windows of the class, as one is shown at a time; each modern page has such
// a window in its header), and the two classes no
// page creates, TRVPERRBMP (a fixed-size classic printer picture) and TRVBITMAP (bitmap 20001).
#include "src/controls/bitmap_library.h"
#include "src/controls/driver_windows.h"
#include "src/model_number.h"

#define FIXED_PICTURE_WIDTH 145
#define FIXED_PICTURE_HEIGHT 137
#define PLAIN_BITMAP_ID 20001

namespace {

ModelPicture g_printerPicture = {};

DriverUiContext* WindowContext(HWND window) {
    auto* context = reinterpret_cast<DriverUiContext*>(GetWindowLongPtrW(window, 0));
    return IsValidUiContext(context) ? context : nullptr;
}

void KeepCreationContext(HWND window, LPARAM lParam) {
    const auto* create = reinterpret_cast<const CREATESTRUCTW*>(lParam);
    SetWindowLongPtrW(window, 0, reinterpret_cast<LONG_PTR>(create ? create->lpCreateParams : nullptr));
}

void ReleasePicture(ModelPicture& picture) {
    if (picture.Bitmap) DeleteObject(picture.Bitmap);
    if (picture.Palette && picture.Palette != GetStockObject(DEFAULT_PALETTE))
        DeleteObject(picture.Palette);
    picture.Bitmap = nullptr;
    picture.Palette = nullptr;
}

void LoadPicture(HWND window, ModelPicture& picture, BOOL placeWindow) {
    DriverUiContext* context = WindowContext(window);
    const BOOL modern = context && context->Devmode.Private.ModernLook != 0;
    HDC dc = GetDC(window);
    LoadModelBitmap(dc, &picture, MODEL_PICTURE_PRINTER, placeWindow ? window : nullptr, modern, context);
    ReleaseDC(window, dc);
}

// Realizes the picture's palette as the foreground palette; the entries that changed.
UINT RealizeForeground(HWND window, HPALETTE palette) {
    if (!palette) return 0;
    HDC dc = GetDC(window);
    HPALETTE previous = SelectPalette(dc, palette, FALSE);
    const UINT changed = RealizePalette(dc);
    SelectPalette(dc, previous, FALSE);
    ReleaseDC(window, dc);
    if (changed) InvalidateRect(window, nullptr, TRUE);
    return changed;
}

void Paint(HWND window, const ModelPicture& picture) {
    PAINTSTRUCT paint;
    HDC dc = BeginPaint(window, &paint);
    DrawPaletteBitmap(dc, picture.Bitmap, picture.Palette);
    EndPaint(window, &paint);
}

} // namespace

LRESULT CALLBACK PrinterPictureWndProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_CREATE:
        // One picture for all windows of the class: a new window starts afresh. The picture an
        // earlier window still shows is deleted here (that window loads it again when it paints),
        // so that none is left behind when the windows go.
        ReleasePicture(g_printerPicture);
        KeepCreationContext(window, lParam);
        return 0;
    case WM_DESTROY: ReleasePicture(g_printerPicture); return 0;
    case WM_PAINT:
        if (!g_printerPicture.Bitmap) LoadPicture(window, g_printerPicture, TRUE);
        Paint(window, g_printerPicture);
        return 0;
    case WM_PALETTECHANGED:
        if (reinterpret_cast<HWND>(wParam) == window) return 0;
        return LRESULT(RealizeForeground(window, g_printerPicture.Palette));
    case WM_QUERYNEWPALETTE: return LRESULT(RealizeForeground(window, g_printerPicture.Palette));
    case PM_SET_PICTURE: {
        if (DriverUiContext* context = WindowContext(window)) {
            g_printerPicture.ModelNumber = context->PrinterPage.ModelNumber;
            g_printerPicture.ModelVariant = context->PrinterPage.ModelVariant;
        }
        ReleasePicture(g_printerPicture);
        LoadPicture(window, g_printerPicture, TRUE);
        RealizeForeground(window, g_printerPicture.Palette);
        if (wParam) InvalidateRect(window, nullptr, TRUE);
        return 0;
    }
    case PM_REDRAW:
        if (wParam) InvalidateRect(window, nullptr, TRUE);
        return 0;
    default: return DefWindowProcW(window, message, wParam, lParam);
    }
}

LRESULT CALLBACK FixedPrinterPictureWndProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    // One classic picture for the class, kept while its window lives.
    static ModelPicture picture = {};
    switch (message) {
    case WM_CREATE: KeepCreationContext(window, lParam); return 0;
    case WM_DESTROY: ReleasePicture(picture); return 0;
    case WM_PAINT: {
        if (!picture.Bitmap) {
            DriverUiContext* context = WindowContext(window);
            picture.ModelNumber =
                context ? GetModelNumber(context, context->Devmode.Public.dmDeviceName) : LastModelNumber;
            picture.ModelVariant = context ? context->Devmode.Private.Family1Variant : 0;
            HDC dc = GetDC(window);
            LoadModelBitmap(dc, &picture, MODEL_PICTURE_PRINTER, nullptr, FALSE, context);
            ReleaseDC(window, dc);
        }
        PAINTSTRUCT paint;
        HDC dc = BeginPaint(window, &paint);
        if (picture.Bitmap) {
            HDC source = CreateCompatibleDC(dc);
            HGDIOBJ old = SelectObject(source, picture.Bitmap);
            BitBlt(dc, 0, 0, FIXED_PICTURE_WIDTH, FIXED_PICTURE_HEIGHT, source, 0, 0, SRCCOPY);
            SelectObject(source, old);
            DeleteDC(source);
        }
        EndPaint(window, &paint);
        return 0;
    }
    default: return DefWindowProcW(window, message, wParam, lParam);
    }
}

LRESULT CALLBACK PlainBitmapWndProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message != WM_PAINT) return DefWindowProcW(window, message, wParam, lParam);
    PAINTSTRUCT paint;
    HDC dc = BeginPaint(window, &paint);
    if (HBITMAP bitmap = LoadLibraryBitmap(PLAIN_BITMAP_ID)) {
        BITMAP info = {};
        GetBitmapInfo(&info, window, bitmap);
        HDC source = CreateCompatibleDC(dc);
        HGDIOBJ old = SelectObject(source, bitmap);
        BitBlt(dc, 0, 0, info.bmWidth, info.bmHeight, source, 0, 0, SRCAND);
        SelectObject(source, old);
        DeleteDC(source);
        DeleteObject(bitmap);
    }
    EndPaint(window, &paint);
    return 0;
}
