// The page frame: creation steps, hint line, tooltips, hand cursor, read-only sheets, Apply, the
// page result, and the dialogs that pages open.
#include "src/sheets/page_frame.h"

#include <cstring>

#include "common/language_loader.h"
#include "src/dll_main.h"
#include "src/sheets/page_text_fit.h"
#include "plat/winstyles.h"

HANDLE SheetPageHandles[SHEET_MAX_PAGES] = {};
HWND SheetPageWindows[SHEET_MAX_PAGES] = {};
int SheetPageCount = 0;

namespace {

HANDLE g_activationContext = INVALID_HANDLE_VALUE;

// The owner of a dialog opened from a page (its sheet) or from a dialog (the dialog itself).
HWND DialogOwner(HWND window) {
    if (!window) return nullptr;
    if (GetWindowLongPtrW(window, GWL_STYLE) & WS_CHILD) return GetParent(window);
    return window;
}

BOOL PointInRect(const RECT& rect, POINT point) {
    return point.x >= rect.left && point.x < rect.right && point.y >= rect.top &&
           point.y < rect.bottom;
}

} // namespace

// ---- activation context --------------------------------------------------------------------------

ULONG_PTR EnterUiActivationContext(void) {
    if (g_activationContext == INVALID_HANDLE_VALUE) {
        // The library's manifest (resource 3) asks for the version 6 common controls.
        ACTCTXW actx = {};
        actx.cbSize = sizeof(actx);
        actx.dwFlags = ACTCTX_FLAG_RESOURCE_NAME_VALID | ACTCTX_FLAG_HMODULE_VALID;
        actx.lpSource = UiModuleFileName;
        actx.lpResourceName = MAKEINTRESOURCEW(3);
        actx.hModule = UiModule;
        g_activationContext = CreateActCtxW(&actx);
    }
    ULONG_PTR cookie = 0;
    if (g_activationContext != INVALID_HANDLE_VALUE) ActivateActCtx(g_activationContext, &cookie);
    return cookie;
}

void LeaveUiActivationContext(ULONG_PTR cookie) {
    if (g_activationContext != INVALID_HANDLE_VALUE) DeactivateActCtx(0, cookie);
}

// ---- creation and context ------------------------------------------------------------------------

DriverUiContext* BeginPage(HWND page, LPARAM initParam, HelpTextEntry* helpTable) {
    // For a property-sheet page, the WM_INITDIALOG lParam is the page's PROPSHEETPAGEW, and its
    // own lParam carries the context. When the context fails the test, the page's slot, the window
    // table and the help table are all left untouched.
    const auto* record = reinterpret_cast<const PROPSHEETPAGEW*>(initParam);
    auto* context = record ? reinterpret_cast<DriverUiContext*>(record->lParam) : nullptr;
    if (!IsValidUiContext(context)) return nullptr;
    SetWindowLongPtrW(page, DWLP_USER, reinterpret_cast<LONG_PTR>(context));
    // The dwSize check tells a SheetPageRecord apart from a plain platform record, which has no
    // TableIndex.
    if (record->dwSize >= sizeof(SheetPageRecord)) {
        const LONG index = reinterpret_cast<const SheetPageRecord*>(record)->TableIndex;
        // An index outside the open sheet's pages is ignored. The stored window is what lets
        // PageHandleOf find this page's handle later.
        if (index >= 0 && index < SheetPageCount) SheetPageWindows[index] = page;
    }
    EnumChildWindows(page, LocalizeControlProc, 0);
    // The reset lets the first hover on a new page write its hint even when its text id equals the
    // one last shown on the previous page.
    LastHintTextId = 0;
    if (helpTable) CacheHelpRects(page, helpTable);
    return context;
}

DriverUiContext* PageContext(HWND page) {
    auto* context = reinterpret_cast<DriverUiContext*>(GetWindowLongPtrW(page, DWLP_USER));
    return IsValidUiContext(context) ? context : nullptr;
}

void AddHelpToolTips(HWND page, const HelpTextEntry* table, int count) {
    if (!table) return;
    // The loop stops at the first zero ControlId or after count entries, whichever comes first:
    // count 0 adds none, and -1 walks to the terminator. Entries whose text is missing get no
    // tooltip, because AddToolTip returns null for null text.
    for (int i = 0; table[i].ControlId != 0 && (count < 0 || i < count); ++i)
        AddToolTip(table[i].ControlId, page, LoadText(table[i].TextId));
}

void EndPage(HWND page, INT_PTR result) { EndDialog(page, result); }

// ---- hints, tooltips, cursor ----------------------------------------------------------------------

HWND AddToolTip(int controlId, HWND page, LPCWSTR text) {
    if (controlId == 0 || !page || !text) return nullptr;
    HWND control = GetDlgItem(page, controlId);
    if (!control) return nullptr;
    // The tooltip class is created inside the library's activation context, so it comes from the
    // common controls version that the manifest asks for.
    const ULONG_PTR cookie = EnterUiActivationContext();
    HWND tip = CreateWindowExW(WS_EX_TOPMOST, TOOLTIPS_CLASSW, nullptr,
                               WS_POPUP | TTS_ALWAYSTIP | TTS_NOPREFIX, CW_USEDEFAULT,
                               CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, page, nullptr,
                               UiModule, nullptr);
    LeaveUiActivationContext(cookie);
    if (!tip) return nullptr;
    SetWindowPos(tip, HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    TOOLINFOW tool = {};
    tool.cbSize = sizeof(tool);
    // TTF_IDISHWND makes uId the control's handle, so the whole control is the tool area.
    // TTF_SUBCLASS lets the tooltip see the control's mouse messages without the page relaying
    // them.
    tool.uFlags = TTF_IDISHWND | TTF_SUBCLASS;
    tool.hwnd = page;
    tool.uId = reinterpret_cast<UINT_PTR>(control);
    tool.hinst = UiModule;
    tool.lpszText = const_cast<LPWSTR>(text); // the tooltip keeps its own copy
    SendMessageW(tip, TTM_ADDTOOLW, 0, reinterpret_cast<LPARAM>(&tool));
    SendMessageW(tip, TTM_SETMAXTIPWIDTH, 0, TOOLTIP_MAX_WIDTH);
    return tip;
}

BOOL CacheHelpRects(HWND page, HelpTextEntry* table) {
    for (HelpTextEntry* entry = table; entry && entry->ControlId != 0; ++entry)
        if (HWND control = GetDlgItem(page, entry->ControlId)) GetWindowRect(control, &entry->Rect);
    return TRUE;
}

void ShowHoverHelp(HWND page, HelpTextEntry* table) {
    POINT point = {};
    if (!table || !GetCursorPos(&point)) return;
    // There is no break, so overlapping rectangles all write in turn. Example: the cursor is in A
    // (text 5) and B (text 7) with 5 last shown. A is skipped and B is written, leaving 7. On the
    // next call A is written (5 differs from 7) and then B again.
    for (HelpTextEntry* entry = table; entry->ControlId != 0; ++entry) {
        if (!PointInRect(entry->Rect, point) || entry->TextId == LastHintTextId) continue;
        LPCWSTR text = LoadText(entry->TextId);
        // A missing text clears the hint line, so the previous control's hint is not left showing.
        SetDlgItemTextW(page, PAGE_HINT_LINE_ID, text ? text : u"");
        LastHintTextId = entry->TextId;
    }
}

BOOL CacheCursorRects(HWND page, HandCursorEntry* table) {
    for (HandCursorEntry* entry = table; entry && entry->ControlId != 0; ++entry) {
        // The handle is kept so that UpdateHandCursor can test visibility. It is null for a
        // missing control, and that entry is then skipped.
        entry->Window = GetDlgItem(page, entry->ControlId);
        if (entry->Window) GetWindowRect(entry->Window, &entry->Rect);
    }
    return TRUE;
}

void UpdateHandCursor(HWND page, HandCursorEntry* table) {
    POINT point = {};
    if (!table || !GetCursorPos(&point)) return;
    // The first visible entry holding the cursor wins. A hidden control keeps its cached rectangle
    // but never counts.
    for (HandCursorEntry* entry = table; entry->ControlId != 0; ++entry) {
        if (!entry->Window || !IsWindowVisible(entry->Window) || !PointInRect(entry->Rect, point))
            continue;
        if (LastCursorId != entry->CursorId) {
            // The hand is loaded whatever the entry's CursorId. CursorId only marks what was set
            // last, so SetCursor runs only when the entry changes.
            SetCursor(LoadCursorW(nullptr, IDC_HAND));
            LastCursorId = entry->CursorId;
        }
        return;
    }
    // The arrow is set only when the cursor leaves a hand area. Otherwise the dialog's default
    // handling stays in charge.
    if (LastCursorId != 0) SetCursor(LoadCursorW(nullptr, IDC_ARROW));
    LastCursorId = 0;
}

INT_PTR OnPageSetCursor(HWND page, HelpTextEntry* helpTable, HandCursorEntry* handTable) {
    if (helpTable) {
        // The help rectangles are refreshed on every WM_SETCURSOR. The hand table's rectangles
        // change only through OnPageRecacheRects.
        CacheHelpRects(page, helpTable);
        ShowHoverHelp(page, helpTable);
    }
    if (!handTable) return FALSE;
    UpdateHandCursor(page, handTable);
    if (LastCursorId == 0) return FALSE; // the dialog's own handling shows the arrow
    // Setting DWLP_MSGRESULT to TRUE tells the dialog manager that the cursor is set, so the hand
    // is not replaced by the class cursor.
    SetWindowLongPtrW(page, DWLP_MSGRESULT, TRUE);
    return TRUE;
}

void OnPageRecacheRects(HWND page, HelpTextEntry* helpTable, HandCursorEntry* handTable) {
    // When both tables exist, only the hand table is recached; OnPageSetCursor refreshes the help
    // rectangles anyway.
    if (handTable) CacheCursorRects(page, handTable);
    else if (helpTable) CacheHelpRects(page, helpTable);
}

void RemoveDoubleClicks(HWND control) {
    if (!control) return;
    // GCL_STYLE belongs to the window class, so the change reaches every window of that class in
    // the process, not just this control.
    const ULONG_PTR style = GetClassLongPtrW(control, GCL_STYLE);
    SetClassLongPtrW(control, GCL_STYLE, static_cast<LONG_PTR>(style & ~ULONG_PTR(CS_DBLCLKS)));
}

// ---- read-only, Apply, notifications ---------------------------------------------------------------

BOOL ApplyReadOnlyRule(HWND page, const DriverUiContext* context) {
    // A null context also returns FALSE, so such a page goes on to its normal enabling rules.
    if (!context || context->Permission != 0) return FALSE;
    // Only direct children are walked, and grandchildren are not visited. Id-0 children stay
    // enabled.
    for (HWND child = GetWindow(page, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT))
        if (GetDlgCtrlID(child) != 0) EnableWindow(child, FALSE);
    return TRUE;
}

void EnableApply(HWND page) {
    if (HWND apply = GetDlgItem(GetParent(page), SHEET_APPLY_BUTTON_ID)) EnableWindow(apply, TRUE);
}

INT_PTR FramePageNotify(HWND page, DriverUiContext* context, const NMHDR* header) {
    if (!header) return FALSE;
    // This is set before the switch, so every case, PSN_RESET and the default included, leaves
    // PSNRET_NOERROR.
    SetWindowLongPtrW(page, DWLP_MSGRESULT, PSNRET_NOERROR);
    switch (header->code) {
    case PSN_APPLY:
        if (context) context->Applied = 1;
        return TRUE;
    case PSN_RESET: return FALSE;
    case PSN_HELP: return FramePageHelp(page);
    case PSN_SETACTIVE:
        // After the page's own show step: its combo entries and texts are in.
        FitPageTexts(page);
        return TRUE;
    default: return TRUE;
    }
}

INT_PTR FramePageHelp(HWND page) {
    // The message is posted rather than sent, so the click is handled after the current message
    // returns. MAKELONG puts the id in the low word and BN_CLICKED in the high word, as WM_COMMAND
    // expects.
    PostMessageW(page, WM_COMMAND, MAKELONG(PAGE_HELP_BUTTON_ID, BN_CLICKED),
                 reinterpret_cast<LPARAM>(GetDlgItem(page, PAGE_HELP_BUTTON_ID)));
    return TRUE;
}

HANDLE PageHandleOf(HWND page) {
    for (int i = 0; page && i < SheetPageCount; ++i)
        if (SheetPageWindows[i] == page) return SheetPageHandles[i];
    return nullptr;
}

void ReportPageResult(HWND page, DriverUiContext* context) {
    // This is recorded before the callback check, so it is set even when there is no callback.
    PageResultWindow = page;
    auto callback = reinterpret_cast<PFNCOMPROPSHEET>(context ? context->ComPropSheet : nullptr);
    if (!callback) return;
    // When the page was never registered (no SheetPageRecord, or a bad index), PageHandleOf gives
    // null and the result is reported with a null handle.
    callback(context->ComPropSheetHandle, CPSFUNC_SET_RESULT,
             reinterpret_cast<LPARAM>(PageHandleOf(page)), CPSUI_OK);
}

// ---- dialogs --------------------------------------------------------------------------------------

INT_PTR OpenPageDialog(HWND page, WORD templateId, DLGPROC proc, LPARAM param) {
    const ULONG_PTR cookie = EnterUiActivationContext();
    // The template comes from CurrentLanguageLibrary, not UiModule. DialogBoxParamW runs the modal
    // loop and returns only after EndDialog.
    const INT_PTR result = DialogBoxParamW(CurrentLanguageLibrary, MAKEINTRESOURCEW(templateId),
                                           DialogOwner(page), proc, param);
    LeaveUiActivationContext(cookie);
    return result;
}

INT_PTR OpenSettingsDialog(HWND page, DriverUiContext* context, WORD templateId, DLGPROC proc,
                           LPARAM param) {
    if (!context) return -1;
    PrivateSettings before;
    // This is a byte snapshot. Any changed byte enables Apply, while a dialog that changes a value
    // and then restores it leaves Apply as it was. A null context returns -1 before anything
    // opens.
    std::memcpy(&before, &context->Devmode.Private, sizeof(before));
    const INT_PTR result = OpenPageDialog(page, templateId, proc, param);
    if (std::memcmp(&before, &context->Devmode.Private, sizeof(before)) != 0) EnableApply(page);
    return result;
}

void CenterWindowOnScreen(HWND window) {
    RECT rect = {};
    if (!GetWindowRect(window, &rect)) return;
    const int width = rect.right - rect.left, height = rect.bottom - rect.top;
    // The centre uses the primary screen and integer division. Example: a screen 1024 wide and a
    // window 400 wide give x 312; a window 1200 wide gives -88, which is clamped to 0.
    int x = (GetSystemMetrics(SM_CXSCREEN) - width) / 2;
    int y = (GetSystemMetrics(SM_CYSCREEN) - height) / 2;
    if (x < 0) x = 0;
    if (y < 0) y = 0;
    MoveWindow(window, x, y, width, height, TRUE);
}

int MillimetresToInches(int tenthsOfMillimetre) {
    // The sign is stripped first, so rounding is symmetric: -5 gives -2, just as 5 gives 2. The
    // result holds for magnitudes up to 2147483, where magnitude*1000 still fits an int.
    const int magnitude = tenthsOfMillimetre < 0 ? -tenthsOfMillimetre : tenthsOfMillimetre;
    int hundredths = magnitude * 1000 / 254; // one decimal digit more than the result
    // Example: 5 tenths gives 5000/254 = 19. The last digit, 9, is 5 or more, so 29, and 29/10 =
    // 2. For 1016: 1016000/254 = 4000, giving 400.
    if (hundredths % 10 >= 5) hundredths += 10;
    const int result = hundredths / 10;
    return tenthsOfMillimetre < 0 ? -result : result;
}
