// The eleven window classes of the property sheets, registered when a sheet is created.
#include "src/controls/driver_windows.h"
#include "src/dll_main.h"
#include "src/pages/page_procs.h"
#include "src/sheets/page_frame.h"

// Per-window extra bytes reserved by ten of the eleven classes; the plain bitmap class reserves
// none.
#define PICTURE_EXTRA_BYTES 8

namespace {

// One row of the class table, copied field by field into a WNDCLASSEXW; Cursor is a system cursor
// id loaded with no module handle, and a null Background leaves background painting to the window
// procedure.
struct DriverClass {
    LPCWSTR Name;
    UINT Style;
    int ExtraBytes;
    LPCWSTR Cursor;
    HBRUSH Background;
    WNDPROC Proc;
};

// Stock objects belong to the system, so the classes hold them without any later DeleteObject.
HBRUSH StockBrush(int which) { return static_cast<HBRUSH>(GetStockObject(which)); }

// System colours as class backgrounds are given as the colour's index plus one.
HBRUSH SystemColourBackground(int index) { return reinterpret_cast<HBRUSH>(INT_PTR(index + 1)); }

} // namespace

int RegisterDriverWindowClasses(void) {
    const UINT redraw = CS_HREDRAW | CS_VREDRAW;
    // All eleven classes redraw on any size change; the two colour-adjust classes also receive
    // double-click messages, and the popup drops the Close item and shows the four-way move
    // cursor.
    const DriverClass classes[] = {
        {TRV_CLASS_BITMAP, redraw, 0, IDC_ARROW, StockBrush(LTGRAY_BRUSH), PlainBitmapWndProc},
        {TRV_CLASS_ERROR_BITMAP, redraw, PICTURE_EXTRA_BYTES, IDC_ARROW, StockBrush(LTGRAY_BRUSH),
         FixedPrinterPictureWndProc},
        {TRV_CLASS_PRINTER_BITMAP, redraw, PICTURE_EXTRA_BYTES, IDC_ARROW, StockBrush(LTGRAY_BRUSH),
         PrinterPictureWndProc},
        {TRV_CLASS_ABOUT_BITMAP, redraw, PICTURE_EXTRA_BYTES, IDC_ARROW, StockBrush(LTGRAY_BRUSH),
         AboutBitmapWndProc},
        {TRV_CLASS_STATUS_BANNER, redraw, PICTURE_EXTRA_BYTES, IDC_ARROW, StockBrush(LTGRAY_BRUSH),
         StatusBannerWndProc},
        {TRV_CLASS_CARD_PREVIEW, redraw, PICTURE_EXTRA_BYTES, IDC_ARROW, StockBrush(WHITE_BRUSH),
         CardPreviewWndProc},
        {TRV_CLASS_COLOUR_PREVIEW, redraw, PICTURE_EXTRA_BYTES, IDC_ARROW,
         SystemColourBackground(COLOR_BTNFACE), ColorPreviewWndProc},
        {TRV_CLASS_STATIC, redraw, PICTURE_EXTRA_BYTES, IDC_ARROW,
         SystemColourBackground(COLOR_BTNFACE), StaticPreviewWndProc},
        {TRV_CLASS_COLOUR_ADJUST, redraw | CS_DBLCLKS, PICTURE_EXTRA_BYTES, IDC_ARROW, nullptr,
         StaticPreviewWndProc},
        {TRV_CLASS_COLOUR_ADJUST_POPUP, redraw | CS_DBLCLKS | CS_NOCLOSE, PICTURE_EXTRA_BYTES,
         IDC_SIZEALL, nullptr, ColorAdjustPopupWndProc},
        {TRV_CLASS_EXTENDED_PREVIEW, redraw, PICTURE_EXTRA_BYTES, IDC_HAND,
         SystemColourBackground(COLOR_BTNFACE), StaticPreviewWndProc},
    };
    // The classes are registered while the library's activation context is entered, and the cookie
    // returned here must be handed back to LeaveUiActivationContext after the loop, also when the
    // loop stops early.
    const ULONG_PTR cookie = EnterUiActivationContext();
    for (const DriverClass& c : classes) {
        WNDCLASSEXW wc = {};
        wc.cbSize = sizeof(wc);
        wc.style = c.Style;
        wc.lpfnWndProc = c.Proc;
        wc.cbWndExtra = c.ExtraBytes;
        wc.hInstance = UiModule;
        wc.hCursor = LoadCursorW(nullptr, c.Cursor);
        wc.hbrBackground = c.Background;
        wc.lpszClassName = c.Name;
        // A failed registration, for example a name already registered in this process, stops the
        // loop, so the later rows of the table are not registered; the function returns 0 either
        // way.
        if (!RegisterClassExW(&wc)) break;
    }
    LeaveUiActivationContext(cookie);
    return 0;
}
