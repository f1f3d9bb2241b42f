// The cleaning dialog. "Clean" reads a value name that is not stored for the printer, so the
// spooler hands it to the language monitor, which queues its clean request for the printer.
#include "src/pages/cleaning_dialog.h"

#include <cstring>

#include "common/language_loader.h"
#include "src/controls/bitmap_library.h"
#include "plat/gdi.h"
#include "plat/spooler.h"
#include "src/sheets/modern_chrome.h"
#include "src/sheets/page_frame.h"
#include "src/sheets/page_text_fit.h"

namespace {

#define CLEANING_ICON_ID 12600 // the icon control, and the bitmap library's icon of that number

// One dialog at a time.
PrivateSettings* g_settings = nullptr;
HBRUSH g_whiteBrush = nullptr;
HICON g_icon = nullptr;

// The bitmap library's cleaning icon, at the size of the icon control, into the control.
void ShowCleaningIcon(HWND dialog) {
    HWND control = GetDlgItem(dialog, CLEANING_ICON_ID);
    HMODULE library = LoadBitmapLibrary();
    if (!control || !library) return;
    const int size = GetSystemMetrics(SM_CXICON);
    g_icon = static_cast<HICON>(LoadImageW(library, MAKEINTRESOURCEW(CLEANING_ICON_ID), IMAGE_ICON, size, size, 0));
    if (g_icon) SendMessageW(control, STM_SETICON, reinterpret_cast<WPARAM>(g_icon), 0);
}

// ERROR_SUCCESS once the monitor took the request; else the reason: the printer could not be
// opened to administer it, or its monitor did not take the request.
DWORD SendCleanRequest(const PrivateSettings* settings) {
    WCHAR name[293];
    std::memcpy(name, settings->PrinterName, sizeof name);
    name[292] = 0;
    HANDLE printer = nullptr;
    PRINTER_DEFAULTSW defaults = {nullptr, nullptr, PRINTER_ACCESS_ADMINISTER};
    if (!OpenPrinterW(name, &printer, &defaults)) {
        const DWORD error = GetLastError();
        return error != ERROR_SUCCESS ? error : DWORD(ERROR_INVALID_PRINTER_NAME);
    }
    DWORD type = 0, needed = 0;
    const DWORD asked = GetPrinterDataW(printer, const_cast<LPWSTR>(u"SendCleanCommand"), &type, nullptr, 0, &needed);
    ClosePrinter(printer);
    return asked;
}

} // namespace

INT_PTR CALLBACK CleaningDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_INITDIALOG:
        LocalizeDialog(dialog, CLEANING_TITLE_TEXT);
        ShowCleaningIcon(dialog);
        FitPageTexts(dialog);
        g_settings = reinterpret_cast<PrivateSettings*>(lParam);
        // Cleaning is a command to the printer: offered to those who may administer it.
        if (g_settings) EnableWindow(GetDlgItem(dialog, CLEANING_CLEAN_BUTTON), MayAdministerPrinter(g_settings));
        if (g_settings && g_settings->ModernLook) {
            g_whiteBrush = CreateSolidBrush(RGB(255, 255, 255));
            GiveSheetButtonsModernFont(GetParent(dialog));
        }
        return TRUE;
    case WM_COMMAND:
        switch (LOWORD(wParam)) {
        case CLEANING_CLEAN_BUTTON:
            if (g_settings)
                if (const DWORD error = SendCleanRequest(g_settings))
                    TellSettingNotStored(dialog, CLEANING_TITLE_TEXT, error);
            return TRUE;
        case IDCANCEL:
            // Cancel, Esc and the title-bar close all end here.
            if (g_whiteBrush) DeleteObject(g_whiteBrush);
            g_whiteBrush = nullptr;
            EndDialog(dialog, IDOK);
            return TRUE;
        default: return FALSE;
        }
    case WM_DESTROY:
        if (g_icon) DestroyIcon(g_icon);
        g_icon = nullptr;
        return FALSE;
    case WM_CTLCOLORDLG:
    case WM_CTLCOLORSTATIC: return WhiteDialogColours(g_whiteBrush, message, wParam);
    default: return FALSE;
    }
}

INT_PTR ShowCleaningDialog(HWND page, PrivateSettings* settings) {
    if (!settings) return -1;
    return OpenPageDialog(page, settings->ModernLook ? CLEANING_DIALOG_MODERN : CLEANING_DIALOG_CLASSIC,
                          CleaningDlgProc, reinterpret_cast<LPARAM>(settings));
}
