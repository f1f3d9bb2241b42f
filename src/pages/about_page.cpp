// The About page of the classic document sheet and of the printer sheet (AboutPageProc), and the
// modern look's About dialog (AboutDialogProc): the driver's version and a large picture of the
// printer model.
#include <cstdio>

#include "common/language_loader.h"
#include "src/controls/bitmap_library.h"
#include "src/controls/driver_windows.h"
#include "src/dll_main.h"
#include "src/pages/card_page_pictures.h"
#include "src/pages/page_procs.h"
#include "src/pages/printer_page_pictures.h"
#include "src/sheets/modern_chrome.h"
#include "src/sheets/page_frame.h"

#define ABOUT_DRIVER_VERSION u"2.0.22.0"
#define ABOUT_VERSION_LINE 10110
#define ABOUT_TITLE 5130
#define ABOUT_FRAME 22085
#define ABOUT_PICTURE_ID 22088
#define ABOUT_PICTURE_WIDTH 344
#define ABOUT_PICTURE_HEIGHT 180
#define ABOUT_PICTURE_DOWN 45
#define ABOUT_BRUSH_PROPERTY u"TrvAboutBrush"

namespace {

// The picture centred on the frame, 45 pixels below its top. FALSE when the frame is missing or
// the window cannot be made.
BOOL CreateAboutPicture(HWND window, const DriverUiContext* context) {
    if (!GetDlgItem(window, ABOUT_FRAME)) return FALSE;
    const RECT frame = ControlRect(window, ABOUT_FRAME);
    const int x = (frame.left + frame.right - ABOUT_PICTURE_WIDTH) / 2;
    const ULONG_PTR cookie = EnterUiActivationContext();
    HWND picture = CreateWindowExW(0, TRV_CLASS_ABOUT_BITMAP, nullptr, WS_CHILD | WS_VISIBLE, x,
                                   frame.top + ABOUT_PICTURE_DOWN, ABOUT_PICTURE_WIDTH, ABOUT_PICTURE_HEIGHT,
                                   window, reinterpret_cast<HMENU>(static_cast<INT_PTR>(ABOUT_PICTURE_ID)),
                                   UiModule, nullptr);
    LeaveUiActivationContext(cookie);
    if (!picture) return FALSE;
    SendMessageW(picture, PM_SET_PICTURE, 1, 0);
    SendMessageW(picture, PM_REDRAW, 1, context->PrinterPage.ModelNumber);
    return TRUE;
}

void SetVersionLine(HWND window) {
    WCHAR line[LANGUAGE_CONTROL_TEXT_CHARS] = {};
    LPCWSTR word = LoadText(ABOUT_VERSION_LINE);
    lstrcpynW(line, word ? word : u"", LANGUAGE_CONTROL_TEXT_CHARS - 16);
    lstrcatW(line, u" ");
    lstrcatW(line, ABOUT_DRIVER_VERSION);
    SetDlgItemTextW(window, ABOUT_VERSION_LINE, line);
}

// The common creation steps after the context is stored; the result for the page or dialog to end
// with, or 0 to go on. Texts are given before the picture, so that a page whose bitmap library
// cannot be found still reads.
INT_PTR CreateAbout(HWND window, const DriverUiContext* context) {
    SetVersionLine(window);
    if (!LoadBitmapLibrary() && GetLastError() == ERROR_INVALID_NAME) return -1;
    if (!CreateAboutPicture(window, context)) return PAGE_PICTURE_FAILED;
    return 0;
}

INT_PTR AboutColours(HWND window, UINT message, WPARAM wParam) {
    return WhiteDialogColours(static_cast<HBRUSH>(GetPropW(window, ABOUT_BRUSH_PROPERTY)), message, wParam);
}

void DeleteAboutBrush(HWND window) {
    if (auto brush = static_cast<HBRUSH>(RemovePropW(window, ABOUT_BRUSH_PROPERTY))) DeleteObject(brush);
}

} // namespace

INT_PTR CALLBACK AboutPageProc(HWND page, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_INITDIALOG: {
        DriverUiContext* context = BeginPage(page, lParam, nullptr);
        if (!context) return TRUE;
        const INT_PTR failed = CreateAbout(page, context);
        if (failed == PAGE_PICTURE_FAILED) EndPage(page, failed);
        // The classic extended-card pages are white, like their Printer page.
        if (!failed && IsExtendedCardLine(context->PrinterPage.ModelNumber))
            SetPropW(page, ABOUT_BRUSH_PROPERTY, CreateSolidBrush(RGB(255, 255, 255)));
        return TRUE;
    }
    case WM_CTLCOLORDLG:
    case WM_CTLCOLORSTATIC: return AboutColours(page, message, wParam);
    case WM_NOTIFY:
        return FramePageNotify(page, PageContext(page), reinterpret_cast<const NMHDR*>(lParam));
    case WM_DESTROY: {
        DeleteAboutBrush(page);
        DriverUiContext* context = PageContext(page);
        if (context && context->Applied) ReportPageResult(page, context);
        return FALSE;
    }
    default: return FALSE;
    }
}

INT_PTR CALLBACK AboutDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_INITDIALOG: {
        auto* context = reinterpret_cast<DriverUiContext*>(lParam);
        if (!IsValidUiContext(context)) {
            EndDialog(dialog, -1);
            return TRUE;
        }
        SetWindowLongPtrW(dialog, DWLP_USER, lParam);
        LocalizeDialog(dialog, ABOUT_TITLE);
        const INT_PTR failed = CreateAbout(dialog, context);
        if (failed) {
            EndDialog(dialog, failed);
            return TRUE;
        }
        SetPropW(dialog, ABOUT_BRUSH_PROPERTY, CreateSolidBrush(RGB(255, 255, 255)));
        if (HWND sheet = GetWindow(dialog, GW_OWNER))
            SendDlgItemMessageW(sheet, IDOK, WM_SETFONT, reinterpret_cast<WPARAM>(ModernButtonFont), TRUE);
        return TRUE;
    }
    case WM_CTLCOLORDLG:
    case WM_CTLCOLORSTATIC: return AboutColours(dialog, message, wParam);
    case WM_COMMAND:
        if (LOWORD(wParam) != IDOK && LOWORD(wParam) != IDCANCEL) return FALSE;
        EndDialog(dialog, 1);
        return TRUE;
    case WM_DESTROY: DeleteAboutBrush(dialog); return FALSE;
    default: return FALSE;
    }
}
