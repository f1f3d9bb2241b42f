// The printer status dialogs: families 1 and 3 (StatusDialogProc, parameter the PrivateSettings
// of the working record) and family 4 (StatusDialogProc4, parameter the DriverUiContext). Both
// ask the printer for its status unless it is remote, show three tab pages and the banner, and
// ask again on "Refresh". OK notes in PrivateSettings.StatusDialogFlag that the user closed the
// dialog with OK.
#include "common/language_loader.h"
#include "common/spooler_info.h"
#include "plat/commctrl.h"
#include "src/controls/bitmap_library.h"
#include "src/help/driver_help.h"
#include "src/pages/page_procs.h"
#include "src/pages/status_dialog.h"
#include "src/sheets/modern_chrome.h"
#include "src/sheets/page_frame.h"

// Created only for the modern look and deleted when a status dialog is destroyed; null in the
// classic look.
HBRUSH StatusDialogBrush = nullptr;

namespace {

constexpr int kPages = 3;

// What differs between the two families' dialogs.
struct StatusFamily {
    BOOL Sarnet;
    // Indexed [modern][page], modern being 0 for classic and 1 for modern.
    WORD Templates[2][kPages]; // classic, modern
    DLGPROC Pages[kPages];
};

const StatusFamily kMainFamily = {
    FALSE,
    {{STATUS_DETAILS_CLASSIC, STATUS_STATISTICS_CLASSIC, STATUS_CLEANING_CLASSIC},
     {STATUS_DETAILS_MODERN, STATUS_STATISTICS_MODERN, STATUS_CLEANING_MODERN}},
    {StatusDetailsPageProc, StatusStatisticsPageProc, StatusCleaningPageProc},
};
const StatusFamily kSarnetFamily = {
    TRUE,
    {{STATUS_DETAILS4_CLASSIC, STATUS_STATISTICS4_CLASSIC, STATUS_CLEANING4_CLASSIC},
     {STATUS_DETAILS4_MODERN, STATUS_STATISTICS4_MODERN, STATUS_CLEANING4_MODERN}},
    {StatusDetailsPageProc4, StatusStatisticsPageProc4, StatusCleaningPageProc4},
};

const WORD kTabTexts[kPages] = {STATUS_TAB_DETAILS_TEXT, STATUS_TAB_STATISTICS_TEXT,
                                STATUS_TAB_CLEANING_TEXT};
const LPCWSTR kHelpTopics[kPages] = {u"details.htm", u"statistics.htm", u"cleaning.htm"};

// The open dialog (one at a time).
struct OpenStatusDialog {
    const StatusFamily* Family;
    LPARAM Param;
    PrivateSettings* Settings;
    BOOL Remote;
    HWND Tab;
    HWND Pages[kPages];
    WNDPROC TabProc; // the tab control's own procedure, when subclassed
};
// Shared by both dialog procedures, so only one status dialog can run at a time; it is reset on
// WM_INITDIALOG and WM_DESTROY.
OpenStatusDialog g_open = {};

// For the fourth family the parameter is a DriverUiContext whose devmode holds the settings;
// otherwise the parameter is the settings itself. A null parameter gives null either way.
PrivateSettings* SettingsOfParam(const StatusFamily* family, LPARAM param) {
    if (family->Sarnet) {
        auto* context = reinterpret_cast<DriverUiContext*>(param);
        return context ? &context->Devmode.Private : nullptr;
    }
    return reinterpret_cast<PrivateSettings*>(param);
}

void QueryStatus() {
    if (g_open.Family->Sarnet) QueryPrinterRecords(reinterpret_cast<DriverUiContext*>(g_open.Param));
    else QueryRastelStatus(g_open.Settings);
}

BannerLook CurrentBannerLook() {
    if (g_open.Family->Sarnet) {
        auto* context = reinterpret_cast<DriverUiContext*>(g_open.Param);
        const SarnetPrinterRecords* records = PrinterRecordsOf(context);
        const BOOL valid = context->PrinterRecordsValid && records;
        // Cleaning is only looked at with valid records, so records is never dereferenced when
        // null.
        return StatusBannerLook(g_open.Remote, valid, valid && records->Cleaning.CleaningOverdue != 0);
    }
    const RastelStatus status = ReadLastStatus(g_open.Settings);
    // With CardsBetweenCleans 0 the comparison is always true, but StatusBannerLook tests the
    // validity first.
    return StatusBannerLook(g_open.Remote, status.Valid != 0,
                            status.CardsSinceClean >= status.CardsBetweenCleans);
}

// Each page gets the family's parameter as its init parameter, so the page procedures see the same
// context or settings as the dialog.
void CreatePages() {
    const BOOL modern = g_open.Settings->ModernLook != 0;
    const INITCOMMONCONTROLSEX progress = {sizeof(INITCOMMONCONTROLSEX), ICC_PROGRESS_CLASS};
    InitCommonControlsEx(&progress);
    const ULONG_PTR cookie = EnterUiActivationContext();
    for (int i = 0; i < kPages; ++i)
        g_open.Pages[i] = CreateDialogParamW(CurrentLanguageLibrary,
                                             MAKEINTRESOURCEW(g_open.Family->Templates[modern][i]),
                                             g_open.Tab, g_open.Family->Pages[i], g_open.Param);
    LeaveUiActivationContext(cookie);
}

void DestroyPages() {
    for (HWND& page : g_open.Pages) {
        if (page) DestroyWindow(page);
        page = nullptr;
    }
}

// The pages' places inside the tab control by the screen's DPI class; class 0 keeps the place the
// pages take themselves.
void PlacePages() {
    const SHORT dpiClass = g_open.Settings->DpiClass;
    // Class 1 puts every page at (7, 30); class 2 at (8, 36) for the first page and (8, 40) for
    // the others.
    if (dpiClass != 1 && dpiClass != 2) return;
    for (int i = 0; i < kPages; ++i) {
        if (!g_open.Pages[i]) continue;
        const int x = dpiClass == 2 ? 8 : 7;
        const int y = dpiClass == 2 ? (i == 0 ? 36 : 40) : 30;
        SetWindowPos(g_open.Pages[i], nullptr, x, y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    }
}

int SelectedTab() {
    const int selected = int(SendMessageW(g_open.Tab, TCM_GETCURSEL, 0, 0));
    // Without a selection the control answers −1, which falls back to the first page so the index
    // is always valid.
    return selected >= 0 && selected < kPages ? selected : 0;
}

void ShowOnly(int shown) {
    for (int i = 0; i < kPages; ++i)
        if (g_open.Pages[i]) ShowWindow(g_open.Pages[i], i == shown ? SW_SHOW : SW_HIDE);
}

void InsertTabs() {
    for (int i = 0; i < kPages; ++i) {
        WCHAR text[LANGUAGE_CONTROL_TEXT_CHARS] = {};
        if (LPCWSTR loaded = LoadText(kTabTexts[i])) lstrcpynW(text, loaded, LANGUAGE_CONTROL_TEXT_CHARS);
        TCITEMW item = {};
        item.mask = TCIF_TEXT;
        item.pszText = text;
        item.iImage = -1;
        SendMessageW(g_open.Tab, TCM_INSERTITEMW, WPARAM(i), reinterpret_cast<LPARAM>(&item));
    }
}

void UpdateBanner(HWND dialog) {
    if (HWND banner = GetDlgItem(dialog, STATUS_BANNER_ID)) SetStatusBanner(banner, CurrentBannerLook());
}

INT_PTR OnInitDialog(HWND dialog, const StatusFamily* family, LPARAM param) {
    LocalizeDialog(dialog, STATUS_TITLE_TEXT);
    g_open = {};
    g_open.Family = family;
    g_open.Param = param;
    g_open.Settings = SettingsOfParam(family, param);
    g_open.Tab = GetDlgItem(dialog, STATUS_TAB_CONTROL);
    if (!g_open.Settings || !g_open.Tab) {
        EndDialog(dialog, -1);
        return TRUE;
    }
    // Cleared on each opening, so only an OK of this dialog sets it.
    g_open.Settings->StatusDialogFlag = 0;
    g_open.Remote = IsRemotePrinter(g_open.Settings->PrinterHandle);
    // A remote printer is never queried; its banner shows the remote text.
    if (!g_open.Remote) QueryStatus();

    if (!family->Sarnet) {
        // Without the bitmap library the dialog stays open with nothing but its buttons.
        if (!LoadBitmapLibrary()) return TRUE;
        // The previous procedure is kept so TabBackgroundWndProc can chain to it and WM_DESTROY
        // can put it back.
        g_open.TabProc = reinterpret_cast<WNDPROC>(
            SetWindowLongPtrW(g_open.Tab, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(TabBackgroundWndProc)));
    }
    const BOOL modern = g_open.Settings->ModernLook != 0;
    // The pages paint with the dialog's brush, so it exists before they do.
    if (modern) StatusDialogBrush = CreateSolidBrush(RGB(255, 255, 255));

    // Tabs come first and pages second, and the banner is made only after the pages exist.
    InsertTabs();
    CreatePages();
    ShowOnly(0);
    HWND banner = CreateStatusBanner(dialog);
    if (!banner) {
        // Without the banner the dialog ends at once instead of showing pages without a status
        // line.
        EndDialog(dialog, PAGE_PICTURE_FAILED);
        return TRUE;
    }
    SetStatusBanner(banner, CurrentBannerLook());
    // The sheet buttons belong to the dialog's parent window.
    if (modern) GiveSheetButtonsModernFont(GetParent(dialog));
    PlacePages();
    return TRUE;
}

void OnRefresh(HWND dialog) {
    SetCursor(LoadCursorW(nullptr, IDC_WAIT));
    QueryStatus();
    // The selection is read after the query and set again, so the same tab stays chosen across the
    // rebuild.
    const int selected = SelectedTab();
    SendMessageW(g_open.Tab, TCM_SETCURSEL, WPARAM(selected), 0);
    SetCursor(LoadCursorW(nullptr, IDC_ARROW));
    // Destroying and recreating the pages runs their WM_INITDIALOG again, after the new query;
    // they are then placed and only the selected one shown.
    DestroyPages();
    CreatePages();
    PlacePages();
    ShowOnly(selected);
    UpdateBanner(dialog);
    InvalidateRect(dialog, nullptr, TRUE);
}

INT_PTR OnNotify(const NMHDR* header) {
    if (!header || header->idFrom != STATUS_TAB_CONTROL) return FALSE;
    // TCN_SELCHANGING comes before the change, so the selected tab is still the old one, which is
    // hidden; TCN_SELCHANGE comes after, and the new one is shown.
    if (header->code == TCN_SELCHANGING) {
        if (HWND page = g_open.Pages[SelectedTab()]) ShowWindow(page, SW_HIDE);
    } else if (header->code == TCN_SELCHANGE) {
        if (HWND page = g_open.Pages[SelectedTab()]) ShowWindow(page, SW_SHOW);
    }
    // FALSE on TCN_SELCHANGING lets the tab change go ahead.
    return FALSE;
}

INT_PTR OnCommand(HWND dialog, WORD id) {
    switch (id) {
    case IDOK:
        g_open.Settings->StatusDialogFlag = 1;
        EndDialog(dialog, IDOK);
        return TRUE;
    case IDCANCEL: EndDialog(dialog, IDCANCEL); return TRUE;
    case PAGE_HELP_BUTTON_ID:
        // The help topic follows the tab in view, one topic per page.
        ShowDriverHelp(dialog, g_open.Settings, kHelpTopics[SelectedTab()]);
        return TRUE;
    case STATUS_REFRESH_BUTTON:
        // Without pages (no bitmap library) there is nothing to refresh.
        if (g_open.Pages[0]) OnRefresh(dialog);
        return TRUE;
    default: return FALSE;
    }
}

INT_PTR StatusDialogMessage(const StatusFamily* family, HWND dialog, UINT message, WPARAM wParam,
                            LPARAM lParam) {
    if (message == WM_INITDIALOG) return OnInitDialog(dialog, family, lParam);
    // Messages before WM_INITDIALOG, after WM_DESTROY, or meant for the other family's dialog find
    // no matching state and are left to the system.
    if (g_open.Family != family || !g_open.Settings) return FALSE;
    switch (message) {
    case WM_NOTIFY: return OnNotify(reinterpret_cast<const NMHDR*>(lParam));
    case WM_COMMAND: return OnCommand(dialog, LOWORD(wParam));
    case WM_CTLCOLORDLG:
    case WM_CTLCOLORSTATIC: return WhiteDialogColours(StatusDialogBrush, message, wParam);
    case WM_DESTROY:
        // The tab is unsubclassed before g_open is cleared, since the subclass procedure reads
        // TabProc from it.
        if (g_open.TabProc)
            SetWindowLongPtrW(g_open.Tab, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(g_open.TabProc));
        if (StatusDialogBrush) DeleteObject(StatusDialogBrush);
        StatusDialogBrush = nullptr;
        g_open = {};
        return FALSE;
    default: return FALSE;
    }
}

} // namespace

// After the tab control has painted, the strip right of its headers (the button face it leaves
// there) becomes white, as the page background below it.
LRESULT CALLBACK TabBackgroundWndProc(HWND tab, UINT message, WPARAM wParam, LPARAM lParam) {
    // The tab control paints itself first, so the flood fill below works on what it has drawn.
    const LRESULT result = g_open.TabProc ? CallWindowProcW(g_open.TabProc, tab, message, wParam, lParam)
                                          : DefWindowProcW(tab, message, wParam, lParam);
    if (message == WM_PAINT) {
        RECT client = {};
        GetClientRect(tab, &client);
        HDC dc = GetDC(tab);
        HGDIOBJ old = SelectObject(dc, GetStockObject(WHITE_BRUSH));
        // Starting 3 pixels in from the right of the top row, every connected pixel of the button
        // face colour becomes white; other colours bound the fill.
        ExtFloodFill(dc, client.right - 3, 0, GetSysColor(COLOR_BTNFACE), FLOODFILLSURFACE);
        SelectObject(dc, old);
        ReleaseDC(tab, dc);
    }
    return result;
}

INT_PTR CALLBACK StatusDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    return StatusDialogMessage(&kMainFamily, dialog, message, wParam, lParam);
}

INT_PTR CALLBACK StatusDialogProc4(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    return StatusDialogMessage(&kSarnetFamily, dialog, message, wParam, lParam);
}
