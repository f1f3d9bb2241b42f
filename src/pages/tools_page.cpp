// The Tools page of the printer sheet: typed or fixed commands, printer files sent unchanged, and
// the printer's query report with its save. The page has no model: what it sends goes to the
// printer at once and changes no setting.
#include "src/pages/tools_page.h"

#include "common/language_loader.h"
#include "src/pages/page_procs.h"
#include "src/pages/tools_raw_sender.h"
#include "src/sheets/page_frame.h"

#define TOOLS_TOOLTIPS 4
#define REPORT_NOT_SAVED_TEXT 25350
#define QUERY_GROUP_TEXT 25250

namespace {

HelpTextEntry g_toolsHelp[] = {
    {25200, 25270, {}}, {25210, 25280, {}}, {25220, 25290, {}}, {25230, 25300, {}},
    {25240, 25310, {}}, {25250, 25320, {}}, {25260, 25330, {}}, {0, 0, {}},
};

void FillCommandList(HWND page) {
    SendDlgItemMessageW(page, TOOLS_COMMAND_LIST, CB_RESETCONTENT, 0, 0);
    for (const ToolsSarnetCommand& command : ToolsSarnetCommands) {
        LPCWSTR text = LoadText(command.TextId);
        SendDlgItemMessageW(page, TOOLS_COMMAND_LIST, CB_ADDSTRING, 0,
                            reinterpret_cast<LPARAM>(text ? text : u""));
    }
    SendDlgItemMessageW(page, TOOLS_COMMAND_LIST, CB_SETCURSEL, 0, 0);
}

void SendCommand(HWND page, const PrivateSettings* settings) {
    if (settings->PrinterFamily == PRINTER_FAMILY_SARNET) {
        const LRESULT index = SendDlgItemMessageW(page, TOOLS_COMMAND_LIST, CB_GETCURSEL, 0, 0);
        SendRawToPrinter(page, settings, RAW_SEND_SARNET_COMMAND, nullptr, nullptr,
                         static_cast<DWORD>(index));
        return;
    }
    char text[TOOLS_TEXT_CHARS + 1] = {};
    GetWindowTextA(GetDlgItem(page, TOOLS_COMMAND_EDIT), text, sizeof text);
    const int length = lstrlenA(text);
    if (length > 0)
        SendRawToPrinter(page, settings, RAW_SEND_COMMAND, nullptr, reinterpret_cast<const BYTE*>(text),
                         static_cast<DWORD>(length));
}

void ChooseFile(HWND page) {
    LPWSTR path = BrowsePrnFile(page);
    if (!path) return;
    WCHAR shown[TOOLS_TEXT_CHARS + 1];
    lstrcpynW(shown, path, TOOLS_TEXT_CHARS + 1);
    SetDlgItemTextW(page, TOOLS_FILE_EDIT, shown);
    LocalFree(path);
}

void PrintFile(HWND page, const PrivateSettings* settings) {
    WCHAR file[TOOLS_TEXT_CHARS + 1] = {};
    GetDlgItemTextW(page, TOOLS_FILE_EDIT, file, TOOLS_TEXT_CHARS + 1);
    if (file[0]) SendRawToPrinter(page, settings, RAW_SEND_FILE, file, nullptr, 0);
}

// A report that could not be written is not left unsaid.
void SaveReport(HWND page) {
    if (SaveQueryReport(page)) return;
    WCHAR text[LANGUAGE_TEXT_BUFFER_CHARS] = {};
    if (LPCWSTR message = LoadText(REPORT_NOT_SAVED_TEXT)) lstrcpynW(text, message, LANGUAGE_TEXT_BUFFER_CHARS);
    LPCWSTR title = LoadText(QUERY_GROUP_TEXT);
    MessageBoxW(page, text, title ? title : u"", MB_OK | MB_ICONWARNING);
}

} // namespace

INT_PTR CALLBACK ToolsPageProc(HWND page, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_INITDIALOG: {
        DriverUiContext* context = BeginPage(page, lParam, g_toolsHelp);
        if (!context) return TRUE;
        if (!ApplyReadOnlyRule(page, context) &&
            context->Devmode.Private.PrinterFamily == PRINTER_FAMILY_SARNET)
            FillCommandList(page);
        AddHelpToolTips(page, g_toolsHelp, TOOLS_TOOLTIPS);
        return TRUE;
    }
    case WM_SETCURSOR: return OnPageSetCursor(page, g_toolsHelp, nullptr);
    case PM_RECACHE_RECTS: OnPageRecacheRects(page, g_toolsHelp, nullptr); return TRUE;
    case WM_COMMAND: {
        DriverUiContext* context = PageContext(page);
        if (!context || HIWORD(wParam) != BN_CLICKED) return FALSE;
        const PrivateSettings* settings = &context->Devmode.Private;
        switch (LOWORD(wParam)) {
        case TOOLS_SEND: SendCommand(page, settings); return TRUE;
        case TOOLS_BROWSE: ChooseFile(page); return TRUE;
        case TOOLS_PRINT: PrintFile(page, settings); return TRUE;
        case TOOLS_QUERY: QueryPrinterText(page, settings); return TRUE;
        case TOOLS_SAVE: SaveReport(page); return TRUE;
        default: return FALSE;
        }
    }
    case WM_NOTIFY:
        return FramePageNotify(page, PageContext(page), reinterpret_cast<const NMHDR*>(lParam));
    case WM_DESTROY: {
        DriverUiContext* context = PageContext(page);
        if (context && context->Applied) ReportPageResult(page, context);
        return FALSE;
    }
    default: return FALSE;
    }
}
