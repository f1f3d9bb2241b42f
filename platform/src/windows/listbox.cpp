// The "ListBox" class: entries with item data, single or multiple selection, sorting, searches,
// owner-drawn entries, and the LBN_* notifications of a user's choices.
#include "windows/controls.hpp"

namespace plat::win {
namespace {

// Per-window list box state, reached through DataOf.
struct ListData : ControlData {
    ListItems list;
    int cur = -1; // the selection (single) or the caret (multiple)
    // Index of the first visible entry; painting and hit-testing count rows from it.
    int top = 0;
    // Cached row height; 0 means not measured yet, and ItemHeight fills it in on its next call.
    int itemHeight = 0;
    HFONT font = nullptr;
    // Set by WM_SETFOCUS and WM_KILLFOCUS to decide whether the caret row gets a focus rectangle.
    bool focused = false;
};

DWORD StyleOf(HWND h) { return static_cast<DWORD>(GetWindowLongPtrW(h, GWL_STYLE)); }
bool MultiSel(HWND h) { return (StyleOf(h) & (LBS_MULTIPLESEL | LBS_EXTENDEDSEL)) != 0; }
bool OwnerDraw(HWND h) { return (StyleOf(h) & (LBS_OWNERDRAWFIXED | LBS_OWNERDRAWVARIABLE)) != 0; }
// Plain list boxes always keep text; owner-drawn ones keep text only with LBS_HASSTRINGS, and
// otherwise store the value passed with LB_ADDSTRING or LB_INSERTSTRING as item data.
bool HasStrings(HWND h) { return !OwnerDraw(h) || (StyleOf(h) & LBS_HASSTRINGS); }

// Returns the cached height, else measures once: owner-drawn lists ask the parent with
// WM_MEASUREITEM, others use the font's tmHeight. The result is never below 1, which keeps the
// divisions in hit-testing away from zero.
int ItemHeight(HWND h, ListData& d) {
    if (d.itemHeight) return d.itemHeight;
    if (OwnerDraw(h)) {
        MEASUREITEMSTRUCT mi{ODT_LISTBOX, UINT(GetDlgCtrlID(h)), 0, 0, 0, 0};
        // The parent sees 16 as a suggestion, and it stands if the parent leaves the field
        // untouched.
        mi.itemHeight = 16;
        SendMessageW(GetParent(h), WM_MEASUREITEM, mi.CtlID, reinterpret_cast<LPARAM>(&mi));
        d.itemHeight = std::max<int>(1, int(mi.itemHeight));
        return d.itemHeight;
    }
    HDC dc = CreateCompatibleDC(nullptr);
    HGDIOBJ old = SelectObject(dc, ControlFont(d.font));
    TEXTMETRICW tm{};
    GetTextMetricsW(dc, &tm);
    SelectObject(dc, old);
    DeleteDC(dc);
    d.itemHeight = std::max<int>(1, tm.tmHeight);
    return d.itemHeight;
}

void Notify(HWND h, WORD code) {
    // Only lists with LBS_NOTIFY tell their parent of selection changes, double clicks and focus
    // changes.
    if (StyleOf(h) & LBS_NOTIFY) NotifyParentCommand(h, code);
}

void Paint(HWND h, HDC dc) {
    auto d = DataOf<ListData>(h);
    if (!d) return;
    RECT r;
    GetClientRect(h, &r);
    HBRUSH brush = ParentColors(h, dc, WM_CTLCOLORLISTBOX);
    if (brush) FillRect(dc, &r, brush);
    HGDIOBJ old = SelectObject(dc, ControlFont(d->font));
    int ih = ItemHeight(h, *d);
    bool enabled = IsWindowEnabled(h) != FALSE;
    bool multi = MultiSel(h);
    COLORREF text = GetTextColor(dc);
    for (int i = d->top; i < int(d->list.items.size()); ++i) {
        // Row i sits (i - top) rows below the client top: with height 16 and top 2, entry 5 covers
        // y 48 to 64.
        RECT item{r.left, r.top + (i - d->top) * ih, r.right, r.top + (i - d->top + 1) * ih};
        // Rows run downwards, so the first row starting at or past the client bottom ends the
        // loop.
        if (item.top >= r.bottom) break;
        // In multiple-selection lists each entry carries its own flag and cur is only the caret.
        bool selected = multi ? d->list.items[size_t(i)].selected : i == d->cur;
        if (OwnerDraw(h)) {
            // The parent draws each visible owner-drawn entry in full; ODS_FOCUS goes only to the
            // caret entry while the list has focus.
            UINT state = (selected ? ODS_SELECTED : 0) | (enabled ? 0 : ODS_DISABLED) |
                         (d->focused && i == d->cur ? ODS_FOCUS : 0);
            DRAWITEMSTRUCT dis{ODT_LISTBOX, UINT(GetDlgCtrlID(h)), UINT(i), ODA_DRAWENTIRE, state, h,
                               dc, item, d->list.items[size_t(i)].data};
            SendMessageW(GetParent(h), WM_DRAWITEM, dis.CtlID, reinterpret_cast<LPARAM>(&dis));
            continue;
        }
        // Selected rows get the system highlight colours; a disabled list draws unselected text in
        // gray.
        if (selected) {
            Fill(dc, item, GetSysColor(COLOR_HIGHLIGHT));
            SetTextColor(dc, GetSysColor(COLOR_HIGHLIGHTTEXT));
        } else {
            SetTextColor(dc, enabled ? text : GetSysColor(COLOR_GRAYTEXT));
        }
        RECT t{item.left + 2, item.top, item.right - 2, item.bottom};
        int mode = SetBkMode(dc, TRANSPARENT);
        const auto& s = d->list.items[size_t(i)].text;
        DrawTextW(dc, s.c_str(), int(s.size()), &t,
                  DT_LEFT | DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX |
                      ((StyleOf(h) & LBS_USETABSTOPS) ? DT_EXPANDTABS : 0));
        SetBkMode(dc, mode);
        if (d->focused && i == d->cur) DrawFocusRect(dc, &item);
    }
    // The loop changes the text colour per row, so the caller's colour and font are put back.
    SetTextColor(dc, text);
    SelectObject(dc, old);
}

// Shared by LB_ADDSTRING and LB_INSERTSTRING: lParam is text when the list has strings, with null
// taken as empty, and item data otherwise.
LRESULT Insert(HWND h, ListData& d, int index, LPARAM lParam, bool add) {
    std::u16string text;
    ULONG_PTR data = 0;
    if (HasStrings(h)) {
        text = lParam ? reinterpret_cast<LPCWSTR>(lParam) : u"";
    } else {
        data = static_cast<ULONG_PTR>(lParam);
    }
    // Read again from the style on every insert; sorting needs text, so owner-drawn lists without
    // strings never sort, and LB_INSERTSTRING keeps its given position even in a sorted list.
    d.list.sorted = (StyleOf(h) & LBS_SORT) && HasStrings(h);
    int at = add ? d.list.Add(text) : d.list.Insert(index, text);
    if (at < 0) return LB_ERR;
    // Text entries get data 0 here; their item data comes later from LB_SETITEMDATA.
    d.list.items[size_t(at)].data = data;
    // Keeps a single selection on the same entry: with cur 3, an insert at index 1 moves it to 4.
    if (!MultiSel(h) && d.cur >= at) ++d.cur;
    InvalidateRect(h, nullptr, TRUE);
    return at;
}

// In multiple-selection lists a choice toggles that entry's flag and moves the caret; in
// single-selection lists it replaces the selection.
void Select(HWND h, ListData& d, int index) {
    if (MultiSel(h)) {
        if (d.list.Valid(index)) d.list.items[size_t(index)].selected = !d.list.items[size_t(index)].selected;
    }
    d.cur = index;
    InvalidateRect(h, nullptr, TRUE);
}

} // namespace

// The path for choices made by mouse, keyboard or UserSelect; unlike LB_SETCURSEL it also sends
// LBN_SELCHANGE.
bool ListBoxUserSelect(HWND list, int index) {
    auto d = DataOf<ListData>(list);
    if (!d || !d->list.Valid(index)) return false;
    Select(list, *d, index);
    Notify(list, LBN_SELCHANGE);
    return true;
}

LRESULT ListBoxProc(HWND h, UINT message, WPARAM wParam, LPARAM lParam) {
    auto d = DataOf<ListData>(h);
    if (!d) return 0;
    // Taken once per message, before any insert or delete this message makes.
    int count = int(d->list.items.size());
    switch (message) {
    case WM_NCCREATE: {
        WindowPtr w = Find(h);
        std::lock_guard<std::recursive_mutex> g(Sys().lock);
        // A plain border becomes a client edge and the frame insets are recomputed to match, with
        // the system lock held while the window's style fields change.
        if (w->style & WS_BORDER) {
            w->style &= ~WS_BORDER;
            w->exStyle |= WS_EX_CLIENTEDGE;
            w->insets = FrameInsets(w->style, w->exStyle, false);
        }
        return TRUE;
    }
    case WM_PAINT: {
        PAINTSTRUCT ps;
        HDC dc = BeginPaint(h, &ps);
        if (dc) Paint(h, dc);
        EndPaint(h, &ps);
        return 0;
    }
    case WM_PRINTCLIENT: Paint(h, reinterpret_cast<HDC>(wParam)); return 0;
    // Paint fills the whole client area itself, so the default erase is not needed.
    case WM_ERASEBKGND: return 1;
    case WM_SETFONT:
        d->font = reinterpret_cast<HFONT>(wParam);
        // Dropping the cached height makes the next ItemHeight measure the new font; owner-drawn
        // heights come from the parent and are kept.
        if (!OwnerDraw(h)) d->itemHeight = 0;
        if (lParam) InvalidateRect(h, nullptr, TRUE);
        return 0;
    case WM_GETFONT: return reinterpret_cast<LRESULT>(d->font);
    case WM_ENABLE: InvalidateRect(h, nullptr, TRUE); return 0;
    case WM_GETDLGCODE: return DLGC_WANTARROWS | DLGC_WANTCHARS;
    case WM_SETFOCUS:
        d->focused = true;
        InvalidateRect(h, nullptr, FALSE);
        Notify(h, LBN_SETFOCUS);
        return 0;
    case WM_KILLFOCUS:
        d->focused = false;
        InvalidateRect(h, nullptr, FALSE);
        Notify(h, LBN_KILLFOCUS);
        return 0;
    case WM_LBUTTONDOWN: {
        SetFocus(h);
        // The row under the click: y 40 with height 16 and top 3 gives entry 3 + 40 / 16 = 5.
        // Clicks below the last entry select nothing.
        int i = d->top + SHORT(HIWORD(lParam)) / ItemHeight(h, *d);
        if (d->list.Valid(i)) ListBoxUserSelect(h, i);
        return 0;
    }
    case WM_LBUTTONDBLCLK: Notify(h, LBN_DBLCLK); return 0;
    case WM_KEYDOWN: {
        int i = d->cur;
        if (wParam == VK_DOWN) ++i;
        else if (wParam == VK_UP) --i;
        else if (wParam == VK_HOME) i = 0;
        else if (wParam == VK_END) i = count - 1;
        else return 0;
        // Movement stops at the first and last entries, and an unchanged caret sends no
        // notification.
        i = std::clamp(i, 0, count - 1);
        if (d->list.Valid(i) && i != d->cur) ListBoxUserSelect(h, i);
        return 0;
    }
    case LB_ADDSTRING: return Insert(h, *d, -1, lParam, true);
    case LB_INSERTSTRING: return Insert(h, *d, int(wParam), lParam, false);
    case LB_DELETESTRING: {
        int i = int(wParam);
        if (!d->list.Delete(i)) return LB_ERR;
        // Deleting the selected entry clears the selection; deleting one before it moves it up one
        // so it names the same entry. The reply is the number of entries left.
        if (d->cur == i) d->cur = -1;
        else if (d->cur > i) --d->cur;
        InvalidateRect(h, nullptr, TRUE);
        return LRESULT(d->list.items.size());
    }
    case LB_RESETCONTENT:
        d->list.items.clear();
        d->cur = -1;
        d->top = 0;
        InvalidateRect(h, nullptr, TRUE);
        return 0;
    case LB_GETCOUNT: return count;
    case LB_GETTEXT: {
        int i = int(wParam);
        if (!d->list.Valid(i)) return LB_ERR;
        const auto& item = d->list.items[size_t(i)];
        if (!HasStrings(h)) {
            // Without strings the text is the item data, written into the buffer, and the length
            // reported is the size of that value.
            if (lParam) *reinterpret_cast<ULONG_PTR*>(lParam) = item.data;
            return sizeof(ULONG_PTR);
        }
        auto* out = reinterpret_cast<LPWSTR>(lParam);
        if (!out) return LB_ERR;
        // The buffer must hold the text plus a terminator; the count returned leaves the
        // terminator out, matching LB_GETTEXTLEN.
        std::copy(item.text.begin(), item.text.end(), out);
        out[item.text.size()] = 0;
        return LRESULT(item.text.size());
    }
    case LB_GETTEXTLEN: {
        int i = int(wParam);
        if (!d->list.Valid(i)) return LB_ERR;
        return HasStrings(h) ? LRESULT(d->list.items[size_t(i)].text.size()) : LRESULT(sizeof(ULONG_PTR));
    }
    case LB_SETCURSEL: {
        if (MultiSel(h)) return LB_ERR;
        int i = int(wParam);
        // An out-of-range index, such as -1, clears the selection and the reply is LB_ERR.
        d->cur = d->list.Valid(i) ? i : -1;
        InvalidateRect(h, nullptr, TRUE);
        return d->cur == -1 ? LB_ERR : d->cur;
    }
    case LB_GETCURSEL:
        return d->cur == -1 ? LB_ERR : d->cur;
    case LB_SETSEL: {
        if (!MultiSel(h)) return LB_ERR;
        // wParam is the new state and lParam the entry; -1 sets or clears every entry.
        int i = int(lParam);
        if (i == -1) {
            for (auto& item : d->list.items) item.selected = wParam != 0;
        } else if (d->list.Valid(i)) {
            d->list.items[size_t(i)].selected = wParam != 0;
        } else {
            return LB_ERR;
        }
        InvalidateRect(h, nullptr, TRUE);
        return 0;
    }
    case LB_GETSEL: {
        int i = int(wParam);
        if (!d->list.Valid(i)) return LB_ERR;
        return MultiSel(h) ? d->list.items[size_t(i)].selected : (i == d->cur);
    }
    case LB_GETSELCOUNT: {
        if (!MultiSel(h)) return LB_ERR;
        return std::count_if(d->list.items.begin(), d->list.items.end(),
                             [](const ListItems::Item& i) { return i.selected; });
    }
    case LB_GETSELITEMS: {
        if (!MultiSel(h)) return LB_ERR;
        auto* out = reinterpret_cast<int*>(lParam);
        int n = 0;
        // Writes at most wParam indices in ascending order; with a null buffer it only counts
        // them.
        for (int i = 0; i < count && n < int(wParam); ++i)
            if (d->list.items[size_t(i)].selected) {
                if (out) out[n] = i;
                ++n;
            }
        return n;
    }
    case LB_FINDSTRING:
    case LB_FINDSTRINGEXACT: {
        // wParam is the entry the search starts after; a null string searches for the empty
        // string, which as a prefix matches the next entry.
        int i = d->list.FindText(int(wParam), lParam ? reinterpret_cast<LPCWSTR>(lParam) : u"",
                                 message == LB_FINDSTRINGEXACT);
        return i < 0 ? LB_ERR : i;
    }
    case LB_SELECTSTRING: {
        if (MultiSel(h)) return LB_ERR;
        // A prefix search that moves the single selection without notifying the parent.
        int i = d->list.FindText(int(wParam), lParam ? reinterpret_cast<LPCWSTR>(lParam) : u"", false);
        if (i < 0) return LB_ERR;
        d->cur = i;
        InvalidateRect(h, nullptr, TRUE);
        return i;
    }
    case LB_GETITEMDATA: {
        int i = int(wParam);
        return d->list.Valid(i) ? LRESULT(d->list.items[size_t(i)].data) : LB_ERR;
    }
    case LB_SETITEMDATA: {
        int i = int(wParam);
        if (!d->list.Valid(i)) return LB_ERR;
        d->list.items[size_t(i)].data = static_cast<ULONG_PTR>(lParam);
        return TRUE;
    }
    case LB_GETTOPINDEX: return d->top;
    case LB_SETTOPINDEX: {
        int i = int(wParam);
        // Top index 0 is accepted even on an empty list.
        if (!d->list.Valid(i) && i != 0) return LB_ERR;
        d->top = i;
        InvalidateRect(h, nullptr, TRUE);
        return 0;
    }
    case LB_GETITEMRECT: {
        int i = int(wParam);
        // The rectangle is in client coordinates and may lie above or below the visible area;
        // entry 0 of an empty list still gets one.
        if (!d->list.Valid(i) && !(i == 0 && count == 0)) return LB_ERR;
        RECT r;
        GetClientRect(h, &r);
        int ih = ItemHeight(h, *d);
        if (lParam)
            *reinterpret_cast<RECT*>(lParam) =
                RECT{0, (i - d->top) * ih, r.right, (i - d->top + 1) * ih};
        return 1;
    }
    case LB_GETITEMHEIGHT: return ItemHeight(h, *d);
    case LB_SETITEMHEIGHT:
        // Only the low word of lParam is used, and it replaces any measured or parent-supplied
        // height until a WM_SETFONT on a list that is not owner-drawn.
        if (LOWORD(lParam) == 0) return LB_ERR;
        d->itemHeight = LOWORD(lParam);
        InvalidateRect(h, nullptr, TRUE);
        return 0;
    // In single-selection lists this is the selection itself.
    case LB_GETCARETINDEX: return d->cur;
    case LB_SETCARETINDEX: {
        int i = int(wParam);
        if (!d->list.Valid(i)) return LB_ERR;
        d->cur = i;
        InvalidateRect(h, nullptr, TRUE);
        return 0;
    }
    case LB_ITEMFROMPOINT: {
        int ih = ItemHeight(h, *d);
        // The low word of the reply is the nearest entry and the high word is 1 when the point
        // lies past the entries: with four entries, height 16, top 0 and y 100, i is 6, clamped to
        // 3, giving MAKELONG(3, 1).
        int i = d->top + SHORT(HIWORD(lParam)) / ih;
        bool outside = i < 0 || i >= count;
        i = std::clamp(i, 0, std::max(0, count - 1));
        return MAKELONG(WORD(i), WORD(outside ? 1 : 0));
    }
    default: return DefWindowProcW(h, message, wParam, lParam);
    }
}

} // namespace plat::win
