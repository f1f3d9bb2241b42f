// The watermark map: one tab per printed side, each a page of 24 tiles that switch the watermark on
// and off in that part of the card.
#include <algorithm>
#include <new>

#include "common/language_loader.h"
#include "src/help/driver_help.h"
#include "src/pages/card_page_dialogs.h"
#include "src/pages/security_designs.h"
#include "src/pages/security_options.h"
#include "src/pages/security_tiles.h"
#include "src/sheets/page_frame.h"
#include "plat/commctrl.h"
#include "plat/resource.h"

#define MAP_TABS 12245
#define MAP_FRONT_TAB_TEXT 12250
#define MAP_BACK_TAB_TEXT 12260
#define MAP_KEY_TEXT 12290
// The dialog finds its MapRun through this window property, while its pages find it through
// DWLP_USER.
#define MAP_RUN_PROPERTY u"TrvWatermarkMap"

namespace {

// One run of the map dialog. Its pages keep a pointer to it.
struct MapRun {
    PrivateSettings* Settings;
    BOOL Modern;
    int Dpi;
    // Bit n-1 is tile n. The maps are copied from the settings at set-up and written back only at
    // OK, so Cancel leaves the settings unchanged.
    DWORD Maps[2];  // the front and back working maps
    // Tabs are added in order, so with only the back printed, tab 0 holds side 1.
    int TabSide[2]; // the side shown on tab 0 and tab 1
    HWND Pages[2];  // by tab index
    int Tabs;
    // Set only by ShowTab, so it stays null until the first tab is shown; the page handlers check
    // it before use.
    DWORD* Editing; // the map of the chosen tab
    int ChosenTab;
};

MapRun* RunOf(HWND dialog) { return static_cast<MapRun*>(GetPropW(dialog, MAP_RUN_PROPERTY)); }
MapRun* PageRunOf(HWND page) { return reinterpret_cast<MapRun*>(GetWindowLongPtrW(page, DWLP_USER)); }

void AddTab(HWND tabs, int index, UINT textId) {
    WCHAR text[LANGUAGE_CONTROL_TEXT_CHARS] = {};
    if (LPCWSTR t = LoadText(textId)) lstrcpynW(text, t, LANGUAGE_CONTROL_TEXT_CHARS);
    TCITEMW item = {};
    item.mask = TCIF_TEXT;
    item.pszText = text;
    SendMessageW(tabs, TCM_INSERTITEMW, index, reinterpret_cast<LPARAM>(&item));
}

// The tab index is taken from Tabs before the increment, so pages fill the arrays in order. The
// page receives the run as its WM_INITDIALOG lParam, and the tab control is its parent.
void AddSidePage(MapRun* run, HWND tabs, int side, UINT tabText, WORD templateId) {
    const int index = run->Tabs++;
    AddTab(tabs, index, tabText);
    run->TabSide[index] = side;
    const ULONG_PTR cookie = EnterUiActivationContext();
    run->Pages[index] = CreateDialogParamW(CurrentLanguageLibrary, MAKEINTRESOURCEW(templateId), tabs,
                                           WatermarkMapPageProc, reinterpret_cast<LPARAM>(run));
    LeaveUiActivationContext(cookie);
}

void ShowTab(MapRun* run, int index) {
    // Ignores an out-of-range index, such as -1 from TCM_GETCURSEL when no tab is selected.
    if (index < 0 || index >= run->Tabs) return;
    for (int i = 0; i < run->Tabs; ++i)
        if (run->Pages[i]) ShowWindow(run->Pages[i], i == index ? SW_SHOW : SW_HIDE);
    run->ChosenTab = index;
    // Rebinds the map so that tile clicks and drawing act on the side now shown.
    run->Editing = &run->Maps[run->TabSide[index]];
}

void CreateMap(HWND dialog, PrivateSettings* settings) {
    auto* run = new (std::nothrow) MapRun{};
    // On allocation failure no property is set, so later messages find no run and mostly do
    // nothing.
    if (!run) return;
    run->Settings = settings;
    run->Modern = settings->ModernLook != 0;
    // Clamped to 0 to 2 because WatermarkMapPageProc uses it to index kPlaces.
    run->Dpi = std::clamp<int>(settings->DpiClass, 0, 2);
    run->Maps[0] = settings->FrontLumasealMask;
    run->Maps[1] = settings->BackLumasealMask;
    SetPropW(dialog, MAP_RUN_PROPERTY, run);
    LocalizeDialog(dialog, SecurityBrandTextsOf(settings->ModelNumber).MapTitle);
    HWND tabs = GetDlgItem(dialog, MAP_TABS);
    if (SidesPrintedChoice != SIDES_BACK_ONLY) AddSidePage(run, tabs, 0, MAP_FRONT_TAB_TEXT, run->Modern ? 21650 : 21201);
    if (SidesPrintedChoice != SIDES_FRONT_ONLY) AddSidePage(run, tabs, 1, MAP_BACK_TAB_TEXT, run->Modern ? 21660 : 21202);
    BeginDialogLook(dialog, settings);
    ShowTab(run, 0);
}

// Uses the same SidesPrintedChoice tests as CreateMap, so only sides that had a tab are written.
void StoreMaps(const MapRun* run) {
    if (SidesPrintedChoice != SIDES_BACK_ONLY) run->Settings->FrontLumasealMask = run->Maps[0];
    if (SidesPrintedChoice != SIDES_FRONT_ONLY) run->Settings->BackLumasealMask = run->Maps[1];
}

// The run and the brush go with the dialog, however it ends.
void ReleaseMap(HWND dialog) {
    if (MapRun* run = RunOf(dialog)) {
        // The pages go with the dialog; they must not reach the run afterwards.
        for (HWND page : run->Pages)
            if (page) SetWindowLongPtrW(page, DWLP_USER, 0);
        // Removed before the delete so that RunOf returns null for any later message.
        RemovePropW(dialog, MAP_RUN_PROPERTY);
        delete run;
    }
    EndDialogLook(dialog);
}

} // namespace

INT_PTR CALLBACK WatermarkMapDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_INITDIALOG) {
        CreateMap(dialog, reinterpret_cast<PrivateSettings*>(lParam));
        return TRUE;
    }
    // Handled before RunOf, so the colours work even without a run.
    if (message == WM_CTLCOLORDLG || message == WM_CTLCOLORSTATIC) return DialogLookColours(dialog, message, wParam);
    MapRun* run = RunOf(dialog);
    switch (message) {
    // FALSE lets default processing go on after the run is released.
    case WM_DESTROY: ReleaseMap(dialog); return FALSE;
    case WM_NOTIFY: {
        const auto* header = reinterpret_cast<const NMHDR*>(lParam);
        // Reacts only to selection changes of the tab control, yet TRUE is returned for every
        // notification.
        if (run && header->idFrom == MAP_TABS && header->code == TCN_SELCHANGE)
            ShowTab(run, static_cast<int>(SendDlgItemMessageW(dialog, MAP_TABS, TCM_GETCURSEL, 0, 0)));
        return TRUE;
    }
    case WM_COMMAND:
        switch (LOWORD(wParam)) {
        case IDOK:
            if (run) StoreMaps(run);
            EndDialog(dialog, 1);
            return TRUE;
        // Ends with the same result as OK; the only difference is that StoreMaps is skipped.
        case IDCANCEL: EndDialog(dialog, 1); return TRUE;
        case PAGE_HELP_BUTTON_ID:
            // Chosen by tab index, not by side, so tab 1 opens the second help page.
            if (run) ShowDriverHelp(dialog, run->Settings, run->ChosenTab == 1 ? u"lumaseal-map1.htm" : u"lumaseal-map.htm");
            return TRUE;
        default: return FALSE;
        }
    default: return FALSE;
    }
}

INT_PTR CALLBACK WatermarkMapPageProc(HWND page, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_INITDIALOG) {
        auto* run = reinterpret_cast<MapRun*>(lParam);
        // Stored first so that later messages reach the run through PageRunOf. A null lParam
        // leaves the page without localized key text or placement.
        SetWindowLongPtrW(page, DWLP_USER, lParam);
        CenterWindowOnScreen(page);
        EnumChildWindows(page, LocalizeControlProc, 0);
        ShowWindow(page, SW_SHOW);
        if (!run) return TRUE;
        if (LPCWSTR key = LoadText(SecurityBrandTextsOf(run->Settings->ModelNumber).MapKeyText))
            SetDlgItemTextW(page, MAP_KEY_TEXT, key);
        // The page's offset inside the tab control for DPI classes 0, 1 and 2; for example, class
        // 1 places it at (10, 30).
        static constexpr POINT kPlaces[3] = {{4, 25}, {10, 30}, {14, 36}};
        SetWindowPos(page, HWND_BOTTOM, kPlaces[run->Dpi].x, kPlaces[run->Dpi].y, 0, 0, SWP_NOSIZE | SWP_NOACTIVATE);
        return TRUE;
    }
    MapRun* run = PageRunOf(page);
    switch (message) {
    case WM_CTLCOLORDLG:
    // The page's parent is the tab control, whose parent is the map dialog that owns the colours.
    case WM_CTLCOLORSTATIC: return DialogLookColours(GetParent(GetParent(page)), message, wParam);
    case WM_DRAWITEM: {
        const auto* item = reinterpret_cast<const DRAWITEMSTRUCT*>(lParam);
        if (!run) return FALSE;
        // The key tile is drawn with fixed flags, independent of either map.
        if (item->CtlID == SECURITY_KEY_TILE) {
            DrawSecurityTile(item, TRUE, FALSE, run->Modern, run->Dpi);
            return TRUE;
        }
        const int tile = SecurityTileNumber(static_cast<int>(item->CtlID));
        if (!tile || !run->Editing) return FALSE;
        // Tile n reads bit n-1; for example, tile 5 with map 0x10 is drawn on.
        DrawSecurityTile(item, (*run->Editing >> (tile - 1)) & 1, TRUE, run->Modern, run->Dpi);
        return TRUE;
    }
    case WM_COMMAND: {
        const int tile = SecurityTileNumber(LOWORD(wParam));
        if (!run || !run->Editing || !tile || HIWORD(wParam) != BN_CLICKED) return FALSE;
        *run->Editing ^= 1u << (tile - 1);
        // For BN_CLICKED the lParam is the button's window, so only that tile is redrawn through
        // WM_DRAWITEM.
        InvalidateRect(reinterpret_cast<HWND>(lParam), nullptr, TRUE);
        return TRUE;
    }
    default: return FALSE;
    }
}
