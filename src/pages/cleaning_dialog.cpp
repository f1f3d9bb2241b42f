// The cleaning dialog. "Clean" reads a value name that is not stored for the printer, so the
// spooler hands it to the language monitor, which queues its clean request for the printer.
#include "src/pages/cleaning_dialog.h"

#include <cstring>

#include "common/language_loader.h"
#include "plat/gdi.h"
#include "plat/spooler.h"
#include "src/sheets/modern_chrome.h"
#include "src/sheets/page_frame.h"

namespace {

// One dialog at a time.
PrivateSettings* g_settings = nullptr;
HBRUSH g_whiteBrush = nullptr;

void SendCleanRequest(const PrivateSettings* settings) {
    WCHAR name[293];
    std::memcpy(name, settings->PrinterName, sizeof name);
    name[292] = 0;
    HANDLE printer = nullptr;
    PRINTER_DEFAULTSW defaults = {nullptr, nullptr, PRINTER_ACCESS_ADMINISTER};
    if (!OpenPrinterW(name, &printer, &defaults)) return;
    DWORD type = 0, needed = 0;
    GetPrinterDataW(printer, const_cast<LPWSTR>(u"SendCleanCommand"), &type, nullptr, 0, &needed);
    ClosePrinter(printer);
}

} // namespace

INT_PTR CALLBACK CleaningDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_INITDIALOG:
        LocalizeDialog(dialog, CLEANING_TITLE_TEXT);
        g_settings = reinterpret_cast<PrivateSettings*>(lParam);
        if (g_settings && g_settings->ModernLook) {
            g_whiteBrush = CreateSolidBrush(RGB(255, 255, 255));
            GiveSheetButtonsModernFont(GetParent(dialog));
        }
        return TRUE;
    case WM_COMMAND:
        switch (LOWORD(wParam)) {
        case CLEANING_CLEAN_BUTTON:
            if (g_settings) SendCleanRequest(g_settings);
            return TRUE;
        case IDCANCEL:
            // Cancel, Esc and the title-bar close all end here.
            if (g_whiteBrush) DeleteObject(g_whiteBrush);
            g_whiteBrush = nullptr;
            EndDialog(dialog, IDOK);
            return TRUE;
        default: return FALSE;
        }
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
