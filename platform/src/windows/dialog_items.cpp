// The dialog's controls by id, their texts, numbers and check states, keyboard navigation between
// them (IsDialogMessageW, tab and group order) and dialog units.
#include <cstring>

#include "kernel/codepages.hpp"
#include "windows/dialog.hpp"

namespace plat::win {
namespace {

// Only the window's own style bits count; a hidden parent does not make its child non-navigable.
bool Navigable(HWND h) {
    WindowPtr w = Find(h);
    if (!w) return false;
    std::lock_guard<std::recursive_mutex> g(Sys().lock);
    return (w->style & WS_VISIBLE) && !(w->style & WS_DISABLED);
}

DWORD StyleOf(HWND h) {
    WindowPtr w = Find(h);
    if (!w) return 0;
    std::lock_guard<std::recursive_mutex> g(Sys().lock);
    return w->style;
}

// Returns a copy taken under the lock, so callers can iterate without holding it.
std::vector<HWND> ChildrenOf(HWND dialog) {
    std::lock_guard<std::recursive_mutex> g(Sys().lock);
    WindowPtr w = Find(dialog);
    return w ? w->children : std::vector<HWND>();
}

// Children of a control-parent child dialog (a property page) take part in navigation as if they
// were the dialog's own.
void Flatten(HWND parent, std::vector<HWND>& out) {
    // Depth-first in child order. A hidden control-parent stays a single item and is not opened.
    for (HWND c : ChildrenOf(parent)) {
        WindowPtr w = Find(c);
        if (!w) continue;
        if ((w->exStyle & WS_EX_CONTROLPARENT) && (w->style & WS_VISIBLE)) Flatten(c, out);
        else out.push_back(c);
    }
}

} // namespace
} // namespace plat::win

using namespace plat;
using namespace plat::win;

// Only direct children are searched, not the flattened page controls. The full id is tried first,
// then a 16-bit match; e.g. id -1 finds a child whose id is 0xFFFF.
PLATAPI HWND GetDlgItem(HWND dialog, int id) {
    WindowPtr w = Get(dialog);
    if (!w) return nullptr;
    std::lock_guard<std::recursive_mutex> g(Sys().lock);
    for (HWND c : w->children) {
        WindowPtr cw = Find(c);
        if (cw && static_cast<int>(cw->id) == id) return c;
    }
    // Plain templates store ids in 16 bits: -1 (IDC_STATIC) is found as 0xFFFF too.
    for (HWND c : w->children) {
        WindowPtr cw = Find(c);
        if (cw && static_cast<WORD>(cw->id) == static_cast<WORD>(id) && cw->id <= 0xFFFF)
            return c;
    }
    SetLastError(ERROR_CONTROL_ID_NOT_FOUND);
    return nullptr;
}

PLATAPI int GetDlgCtrlID(HWND window) {
    WindowPtr w = Get(window);
    // Top-level windows have no control id and give 0.
    if (!w || !w->Child()) return 0;
    return static_cast<int>(w->id);
}

PLATAPI LRESULT SendDlgItemMessageW(HWND dialog, int id, UINT message, WPARAM wParam,
                                    LPARAM lParam) {
    HWND item = GetDlgItem(dialog, id);
    return item ? SendMessageW(item, message, wParam, lParam) : 0;
}

PLATAPI BOOL SetDlgItemTextW(HWND dialog, int id, LPCWSTR text) {
    HWND item = GetDlgItem(dialog, id);
    return item ? SetWindowTextW(item, text) : FALSE;
}

PLATAPI BOOL SetDlgItemTextA(HWND dialog, int id, LPCSTR text) {
    HWND item = GetDlgItem(dialog, id);
    return item ? SetWindowTextA(item, text) : FALSE;
}

PLATAPI UINT GetDlgItemTextW(HWND dialog, int id, LPWSTR buffer, int size) {
    HWND item = GetDlgItem(dialog, id);
    if (!item) {
        // A missing control still empties the caller's buffer when the buffer has room.
        if (buffer && size > 0) buffer[0] = 0;
        return 0;
    }
    return static_cast<UINT>(GetWindowTextW(item, buffer, size));
}

PLATAPI BOOL SetDlgItemInt(HWND dialog, int id, UINT value, BOOL isSigned) {
    // A signed value is reinterpreted as int, so 0xFFFFFFFF prints as "-1".
    std::string digits = isSigned ? std::to_string(static_cast<int>(value)) : std::to_string(value);
    std::u16string text(digits.begin(), digits.end());
    return SetDlgItemTextW(dialog, id, text.c_str());
}

// Accepts spaces, one optional sign, digits and trailing spaces, nothing else. Every failure
// returns 0 with translated FALSE; e.g. "12a" or " - 5" fail, while "+7" gives 7. Unsigned mode
// rejects "-".
PLATAPI UINT GetDlgItemInt(HWND dialog, int id, BOOL* translated, BOOL isSigned) {
    if (translated) *translated = FALSE;
    HWND item = GetDlgItem(dialog, id);
    if (!item) return 0;
    int length = GetWindowTextLengthW(item);
    std::u16string text(size_t(length) + 1, u'\0');
    GetWindowTextW(item, text.data(), length + 1);
    // The string is trimmed to what was actually copied, in case the text shrank between the two
    // calls.
    text.resize(std::char_traits<char16_t>::length(text.c_str()));
    size_t i = 0;
    while (i < text.size() && text[i] == u' ') ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == u'-' || text[i] == u'+')) {
        if (text[i] == u'-') {
            if (!isSigned) return 0;
            negative = true;
        }
        ++i;
    }
    size_t start = i;
    uint64_t v = 0;
    for (; i < text.size() && text[i] >= u'0' && text[i] <= u'9'; ++i) {
        v = v * 10 + (text[i] - u'0');
        // Overflow is checked after every digit, so an overlong number cannot wrap the 64-bit sum.
        if (v > 0xFFFFFFFFull) return 0;
    }
    if (i == start) return 0;
    while (i < text.size() && text[i] == u' ') ++i;
    if (i != text.size()) return 0;
    if (isSigned) {
        // Signed values range from -2147483648 to 2147483647; e.g. "-5" returns 0xFFFFFFFB with
        // translated TRUE.
        if ((!negative && v > 0x7FFFFFFF) || (negative && v > 0x80000000ull)) return 0;
        if (translated) *translated = TRUE;
        return negative ? static_cast<UINT>(-static_cast<int64_t>(v)) : static_cast<UINT>(v);
    }
    if (translated) *translated = TRUE;
    return static_cast<UINT>(v);
}

PLATAPI BOOL CheckDlgButton(HWND dialog, int id, UINT check) {
    HWND item = GetDlgItem(dialog, id);
    if (!item) return FALSE;
    SendMessageW(item, BM_SETCHECK, check, 0);
    return TRUE;
}

PLATAPI UINT IsDlgButtonChecked(HWND dialog, int id) {
    HWND item = GetDlgItem(dialog, id);
    return item ? static_cast<UINT>(SendMessageW(item, BM_GETCHECK, 0, 0)) : 0;
}

// Direct children with ids in [first, last] are set, and a check outside that range unchecks all
// of them. Returns TRUE for any valid dialog.
PLATAPI BOOL CheckRadioButton(HWND dialog, int first, int last, int check) {
    if (!Get(dialog)) return FALSE;
    for (HWND c : ChildrenOf(dialog)) {
        int id = GetDlgCtrlID(c);
        if (id >= first && id <= last)
            SendMessageW(c, BM_SETCHECK, id == check ? BST_CHECKED : BST_UNCHECKED, 0);
    }
    return TRUE;
}

// The search runs over the flattened list, reversed when going backwards, starting just after
// control (or at the start when control is null or not found) and wrapping around. It takes the
// first visible, enabled WS_TABSTOP item and gives back control when there is none. E.g. items A,
// B, C, previous from B: reversed C, B, A, start 2, giving A.
PLATAPI HWND GetNextDlgTabItem(HWND dialog, HWND control, BOOL previous) {
    if (!Get(dialog)) return nullptr;
    std::vector<HWND> items;
    Flatten(dialog, items);
    if (items.empty()) return nullptr;
    if (previous) std::reverse(items.begin(), items.end());
    size_t start = 0;
    if (control) {
        auto it = std::find(items.begin(), items.end(), control);
        start = it == items.end() ? 0 : size_t(it - items.begin()) + 1;
    }
    for (size_t k = 0; k < items.size(); ++k) {
        HWND h = items[(start + k) % items.size()];
        if (Navigable(h) && (StyleOf(h) & WS_TABSTOP)) return h;
    }
    return control;
}

PLATAPI HWND GetNextDlgGroupItem(HWND dialog, HWND control, BOOL previous) {
    if (!Get(dialog)) return nullptr;
    std::vector<HWND> items;
    Flatten(dialog, items);
    if (items.empty()) return nullptr;
    auto it = std::find(items.begin(), items.end(), control);
    // A control not in the list gives the first item when that item is navigable, else null.
    if (it == items.end()) return Navigable(items.front()) ? items.front() : nullptr;
    // The group runs from a control with WS_GROUP up to the next one.
    size_t pos = size_t(it - items.begin());
    size_t begin = pos;
    while (begin > 0 && !(StyleOf(items[begin]) & WS_GROUP)) --begin;
    size_t end = pos + 1;
    while (end < items.size() && !(StyleOf(items[end]) & WS_GROUP)) ++end;
    size_t n = end - begin;
    // The search cycles within the group and needs no tab stop. E.g. group 3..6 (n = 4), pos 6,
    // forward: (3 + 1) % 4 = 0, giving item 3. At k = n it reaches control itself.
    for (size_t k = 1; k <= n; ++k) {
        size_t i = previous ? (pos - begin + n - k) % n : (pos - begin + k) % n;
        HWND h = items[begin + i];
        if (Navigable(h)) return h;
    }
    return control;
}

PLATAPI BOOL MapDialogRect(HWND dialog, LPRECT rect) {
    if (!Get(dialog)) return FALSE;
    auto d = DialogOf(dialog);
    if (!d || !rect) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    // Each edge is converted on its own, the same way DlgX and DlgY convert.
    rect->left = MulDiv(rect->left, d->baseX, 4);
    rect->right = MulDiv(rect->right, d->baseX, 4);
    rect->top = MulDiv(rect->top, d->baseY, 8);
    rect->bottom = MulDiv(rect->bottom, d->baseY, 8);
    return TRUE;
}

PLATAPI LONG GetDialogBaseUnits(void) {
    int x, y;
    // The system font's base units, x in the low word and y in the high word.
    FontBaseUnits(nullptr, &x, &y);
    return MAKELONG(x, y);
}

// Returns FALSE only for messages outside the dialog; every other message is either consumed by
// navigation or dispatched, and TRUE comes back for both.
PLATAPI BOOL IsDialogMessageW(HWND dialog, LPMSG msg) {
    if (!dialog || !msg || !IsWindow(dialog)) return FALSE;
    if (msg->hwnd != dialog && !IsChild(dialog, msg->hwnd)) return FALSE;
    if (msg->message == WM_KEYDOWN) {
        HWND focus = GetFocus();
        HWND target = focus && (focus == dialog || IsChild(dialog, focus)) ? focus : msg->hwnd;
        // The focused control gets the key and the message, so it can claim keys through its
        // dialog code.
        LRESULT code =
            SendMessageW(target, WM_GETDLGCODE, msg->wParam, reinterpret_cast<LPARAM>(msg));
        if (!(code & DLGC_WANTMESSAGE)) {
            switch (msg->wParam) {
            case VK_TAB:
                if (code & DLGC_WANTTAB) break;
                // Shift reverses the direction, and an edit that gains focus has all its text
                // selected.
                if (HWND next = GetNextDlgTabItem(dialog, focus, (GetKeyState(VK_SHIFT) & 0x8000) != 0)) {
                    SetFocus(next);
                    if (SendMessageW(next, WM_GETDLGCODE, 0, 0) & DLGC_HASSETSEL)
                        SendMessageW(next, EM_SETSEL, 0, -1);
                }
                return TRUE;
            case VK_LEFT:
            case VK_UP:
            case VK_RIGHT:
            case VK_DOWN:
                if (code & DLGC_WANTARROWS) break;
                if (HWND next = GetNextDlgGroupItem(dialog, focus,
                                                    msg->wParam == VK_LEFT || msg->wParam == VK_UP)) {
                    SetFocus(next);
                    // Radio buttons are clicked as focus reaches them, so the selection follows
                    // the arrow keys.
                    if (SendMessageW(next, WM_GETDLGCODE, 0, 0) & DLGC_RADIOBUTTON)
                        SendMessageW(next, BM_CLICK, 0, 0);
                }
                return TRUE;
            case VK_ESCAPE:
                // Escape sends IDCANCEL even when there is no Cancel button; lParam is then null.
                SendMessageW(dialog, WM_COMMAND, MAKELONG(IDCANCEL, BN_CLICKED),
                             reinterpret_cast<LPARAM>(GetDlgItem(dialog, IDCANCEL)));
                return TRUE;
            case VK_RETURN: {
                if (code & DLGC_WANTALLKEYS) break;
                WORD id = IDOK;
                // A focused push button uses its own id; otherwise DM_GETDEFID decides, and IDOK
                // is the fallback.
                if (focus && (code & (DLGC_DEFPUSHBUTTON | DLGC_UNDEFPUSHBUTTON))) {
                    id = static_cast<WORD>(GetDlgCtrlID(focus));
                } else {
                    LRESULT def = SendMessageW(dialog, DM_GETDEFID, 0, 0);
                    if (HIWORD(def) == DC_HASDEFID) id = LOWORD(def);
                }
                HWND button = GetDlgItem(dialog, id);
                // A disabled button blocks the command. A missing button still sends it, with a
                // null lParam.
                if (!button || IsWindowEnabled(button))
                    SendMessageW(dialog, WM_COMMAND, MAKELONG(id, BN_CLICKED),
                                 reinterpret_cast<LPARAM>(button));
                return TRUE;
            }
            default: break;
            }
        }
    }
    // Keys that were not consumed, and all other messages, are dispatched here, so a caller must
    // not dispatch them again.
    TranslateMessage(msg);
    DispatchMessageW(msg);
    return TRUE;
}
