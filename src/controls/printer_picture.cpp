// The printer picture windows: TRVPRNBITMAP, the palette picture of the Printer pages (one
// picture shared by all windows of the class: each modern page has such a window in its header,
// and the pages show one model at a time), and the two classes no page creates, TRVPERRBMP (a
// fixed-size classic printer picture) and TRVBITMAP (bitmap 20001).
//
// The shared picture lives while any TRVPRNBITMAP window does. It is loaded when the first window
// is created and again at PM_SET_PICTURE, and every window takes its size then, so that each page
// paints the whole picture whenever it is shown, whichever page was created or shown first.
#include "src/controls/bitmap_library.h"
#include "src/controls/driver_windows.h"
#include "src/model_number.h"

#define FIXED_PICTURE_WIDTH 145
#define FIXED_PICTURE_HEIGHT 137
#define PLAIN_BITMAP_ID 20001

namespace {

#define MAX_PICTURE_WINDOWS 32

ModelPicture g_printerPicture = {};
// The windows that show the shared picture.
HWND g_pictureWindows[MAX_PICTURE_WINDOWS] = {};
int g_pictureWindowCount = 0;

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

BOOL IsModernWindow(HWND window) {
    const DriverUiContext* context = WindowContext(window);
    return context && context->Devmode.Private.ModernLook != 0;
}

// The picture of the model and variant that the context's Printer page shows.
void LoadPicture(HWND window, ModelPicture& picture) {
    DriverUiContext* context = WindowContext(window);
    if (context) {
        picture.ModelNumber = context->PrinterPage.ModelNumber;
        picture.ModelVariant = context->PrinterPage.ModelVariant;
    }
    HDC dc = GetDC(window);
    LoadModelBitmap(dc, &picture, MODEL_PICTURE_PRINTER, nullptr, IsModernWindow(window), context);
    ReleaseDC(window, dc);
}

// The window takes the size of the picture held (none held: it keeps its own).
void FitWindowToPicture(HWND window) {
    BITMAP info = {};
    GetBitmapInfo(&info, window, g_printerPicture.Bitmap);
    if (info.bmWidth > 0 && info.bmHeight > 0)
        PlacePrinterPictureWindow(window, SIZE{info.bmWidth, info.bmHeight}, IsModernWindow(window));
}

void AddPictureWindow(HWND window) {
    if (g_pictureWindowCount < MAX_PICTURE_WINDOWS) g_pictureWindows[g_pictureWindowCount++] = window;
}

void RemovePictureWindow(HWND window) {
    for (int i = 0; i < g_pictureWindowCount; ++i)
        if (g_pictureWindows[i] == window) {
            g_pictureWindows[i] = g_pictureWindows[--g_pictureWindowCount];
            return;
        }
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
        // The first window loads the picture; a later one (the header of another page) shows the
        // picture held and takes its size now, before it is ever painted.
        KeepCreationContext(window, lParam);
        if (g_pictureWindowCount == 0) ReleasePicture(g_printerPicture);
        AddPictureWindow(window);
        if (!g_printerPicture.Bitmap) LoadPicture(window, g_printerPicture);
        FitWindowToPicture(window);
        return 0;
    case WM_DESTROY:
        RemovePictureWindow(window);
        if (g_pictureWindowCount == 0) ReleasePicture(g_printerPicture);
        return 0;
    case WM_PAINT:
        Paint(window, g_printerPicture);
        return 0;
    case WM_PALETTECHANGED:
        if (reinterpret_cast<HWND>(wParam) == window) return 0;
        return LRESULT(RealizeForeground(window, g_printerPicture.Palette));
    case WM_QUERYNEWPALETTE: return LRESULT(RealizeForeground(window, g_printerPicture.Palette));
    case PM_SET_PICTURE: {
        // A new model or variant: every window of the picture takes the new one's size.
        ReleasePicture(g_printerPicture);
        LoadPicture(window, g_printerPicture);
        for (int i = 0; i < g_pictureWindowCount; ++i) FitWindowToPicture(g_pictureWindows[i]);
        RealizeForeground(window, g_printerPicture.Palette);
        if (wParam)
            for (int i = 0; i < g_pictureWindowCount; ++i) InvalidateRect(g_pictureWindows[i], nullptr, TRUE);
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
