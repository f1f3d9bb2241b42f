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
#define COMMAND_GROUP_TEXT 25200
#define COMMAND_RULE_TEXT 25270 // what a typed command may hold: at most 259 characters of the code page
#define TOOLS_PAGE_TITLE_TEXT 23070 // "Tools"
// Bytes of a typed command in the code page: two a character on a double-byte page.
#define TOOLS_COMMAND_BYTES (2 * TOOLS_TEXT_CHARS)

namespace {

HelpTextEntry g_toolsHelp[] = {
    {25200, 25270, {}}, {25210, 25280, {}}, {25220, 25290, {}}, {25230, 25300, {}},
    {25240, 25310, {}}, {25250, 25320, {}}, {25260, 25330, {}}, {0, 0, {}},
};

// A command or file that did not reach the printer is told, with the reason.
void Send(HWND page, const PrivateSettings* settings, int mode, LPCWSTR fileName, const BYTE* data,
          DWORD lengthOrIndex) {
    if (SendRawToPrinter(page, settings, mode, fileName, data, lengthOrIndex))
        if (const DWORD error = GetLastError()) TellSettingNotStored(page, TOOLS_PAGE_TITLE_TEXT, error);
}

void FillCommandList(HWND page) {
    SendDlgItemMessageW(page, TOOLS_COMMAND_LIST, CB_RESETCONTENT, 0, 0);
    for (const ToolsSarnetCommand& command : ToolsSarnetCommands) {
        LPCWSTR text = LoadText(command.TextId);
        SendDlgItemMessageW(page, TOOLS_COMMAND_LIST, CB_ADDSTRING, 0,
                            reinterpret_cast<LPARAM>(text ? text : u""));
    }
    SendDlgItemMessageW(page, TOOLS_COMMAND_LIST, CB_SETCURSEL, 0, 0);
}

// The rule of typed commands, in a message box over the page.
void ShowCommandRule(HWND page) {
    WCHAR text[LANGUAGE_TEXT_BUFFER_CHARS] = {};
    if (LPCWSTR rule = LoadText(COMMAND_RULE_TEXT)) lstrcpynW(text, rule, LANGUAGE_TEXT_BUFFER_CHARS);
    LPCWSTR title = LoadText(COMMAND_GROUP_TEXT);
    MessageBoxW(page, text, title ? title : u"", MB_OK | MB_ICONWARNING);
}

// The typed command goes out as the printer reads it, in the code page: a character that the
// code page lacks would arrive as another one, so such a command is refused and nothing is sent.
void SendCommand(HWND page, const PrivateSettings* settings) {
    if (settings->PrinterFamily == PRINTER_FAMILY_SARNET) {
        const LRESULT index = SendDlgItemMessageW(page, TOOLS_COMMAND_LIST, CB_GETCURSEL, 0, 0);
        Send(page, settings, RAW_SEND_SARNET_COMMAND, nullptr, nullptr, static_cast<DWORD>(index));
        return;
    }
    WCHAR typed[TOOLS_TEXT_CHARS + 1] = {};
    const int characters = GetDlgItemTextW(page, TOOLS_COMMAND_EDIT, typed, TOOLS_TEXT_CHARS + 1);
    if (characters <= 0) return;
    char text[TOOLS_COMMAND_BYTES + 1] = {};
    BOOL lost = FALSE;
    const BOOL everyCharacter = GetACP() == CP_UTF8; // a UTF-8 page has every character
    const int length = WideCharToMultiByte(CP_ACP, everyCharacter ? 0 : WC_NO_BEST_FIT_CHARS, typed, characters,
                                           text, TOOLS_COMMAND_BYTES, nullptr, everyCharacter ? nullptr : &lost);
    if (length <= 0 || lost) {
        ShowCommandRule(page);
        return;
    }
    Send(page, settings, RAW_SEND_COMMAND, nullptr, reinterpret_cast<const BYTE*>(text), static_cast<DWORD>(length));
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
    if (file[0]) Send(page, settings, RAW_SEND_FILE, file, nullptr, 0);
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
        // The command box holds what one command sends.
        SendDlgItemMessageW(page, TOOLS_COMMAND_EDIT, EM_LIMITTEXT, TOOLS_TEXT_CHARS, 0);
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
        // Typing or pasting past the limit: the hint line says what a command may hold.
        if (LOWORD(wParam) == TOOLS_COMMAND_EDIT && HIWORD(wParam) == EN_MAXTEXT) {
            LPCWSTR rule = LoadText(COMMAND_RULE_TEXT);
            SetDlgItemTextW(page, PAGE_HINT_LINE_ID, rule ? rule : u"");
            LastHintTextId = COMMAND_RULE_TEXT;
            return TRUE;
        }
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
