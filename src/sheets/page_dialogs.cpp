// The dialogs that every page can open without changing settings: the printer status of the
// printer's family and the About dialog, each in the sheet's look; and the message about a printer
// setting or command that did not reach the printer.
#include "common/language_loader.h"
#include "src/dll_main.h"
#include "src/pages/page_procs.h"
#include "src/sheets/page_frame.h"

#define STATUS_DIALOG_CLASSIC 21210
#define STATUS_DIALOG_MODERN 21661
#define STATUS_DIALOG4_CLASSIC 21211
#define STATUS_DIALOG4_MODERN 21670
#define ABOUT_DIALOG_FIRST 21500 // 21500, 21501, 21502 by DpiClass

void ShowPrinterStatusDialog(HWND page, DriverUiContext* context) {
    if (!context) return;
    PrivateSettings* settings = &context->Devmode.Private;
    const BOOL modern = settings->ModernLook != 0;
    if (settings->PrinterFamily == PRINTER_FAMILY_SARNET)
        OpenPageDialog(page, modern ? STATUS_DIALOG4_MODERN : STATUS_DIALOG4_CLASSIC,
                       StatusDialogProc4, reinterpret_cast<LPARAM>(context));
    else
        OpenPageDialog(page, modern ? STATUS_DIALOG_MODERN : STATUS_DIALOG_CLASSIC,
                       StatusDialogProc, reinterpret_cast<LPARAM>(settings));
}

void ShowAboutDialog(HWND page, DriverUiContext* context) {
    if (!context) return;
    SHORT dpiClass = context->DpiClass;
    if (dpiClass < 0 || dpiClass > 2) dpiClass = 0;
    OpenPageDialog(page, WORD(ABOUT_DIALOG_FIRST + dpiClass), AboutDialogProc,
                   reinterpret_cast<LPARAM>(context));
}

void TellSettingNotStored(HWND owner, UINT captionTextId, DWORD error) {
    WCHAR text[LANGUAGE_TEXT_BUFFER_CHARS] = {};
    if (error == ERROR_ACCESS_DENIED) {
        LoadStringW(UiModule, SETTING_NOT_STORED_TEXT, text, LANGUAGE_TEXT_BUFFER_CHARS);
    } else {
        LoadStringW(UiModule, NOT_PASSED_TO_PRINTER_TEXT, text, LANGUAGE_TEXT_BUFFER_CHARS);
        const int used = lstrlenW(text);
        WCHAR* reason = text + used;
        const int room = LANGUAGE_TEXT_BUFFER_CHARS - used;
        // A request that no monitor answered reads as a file not found: said in the printer's
        // terms. Any other reason is the system's, and at least its number.
        if (room > 16 && (error != ERROR_FILE_NOT_FOUND ||
                          !LoadStringW(UiModule, NO_MONITOR_ANSWERED_TEXT, reason, room)) &&
            !FormatMessageW(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_MAX_WIDTH_MASK, nullptr, error, 0, reason,
                            DWORD(room), nullptr))
            wsprintfW(reason, u"Error %u.", unsigned(error));
    }
    WCHAR caption[LANGUAGE_CONTROL_TEXT_CHARS] = {};
    if (LPCWSTR title = LoadText(captionTextId)) lstrcpynW(caption, title, LANGUAGE_CONTROL_TEXT_CHARS);
    MessageBoxW(owner, text, caption, MB_OK | MB_ICONWARNING | (owner ? 0 : MB_TASKMODAL));
}
