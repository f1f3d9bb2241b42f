// The "ComboBox" class: a selection field with a drop-down list (simple, drop-down with an edit
// field, or drop-down list), its entries and item data, and the CBN_* notifications. The window
// is as high as its selection field, as on the original platform; the height a template gives
// is the dropped list's.
#include "windows/controls.hpp"

namespace plat::win {
namespace {

// Per-window state reached through DataOf; cur is -1 when nothing is selected.
struct ComboData : ControlData {
    ListItems list;
    int cur = -1;
    HFONT font = nullptr;
    bool dropped = false;
    bool focused = false;
    std::u16string edit; // the edit field of simple and drop-down combos
    // Edit-field limit in characters; CB_LIMITTEXT with 0 restores this value.
    UINT limit = 0x7FFFFFFE;
    // 0 means the font's height is used; owner-draw combos fill it from the parent's
    // WM_MEASUREITEM answer.
    int itemHeight = 0;
    // Height of the selection field; the window is sized to it except for simple combos.
    int fieldHeight = 0;
    // The height the window was created with, used only by CB_GETDROPPEDCONTROLRECT.
    int droppedHeight = 0;
    int droppedWidth = 0;
    // Only stored and reported back; nothing else reads it.
    bool extendedUi = false;
};

DWORD StyleOf(HWND h) { return static_cast<DWORD>(GetWindowLongPtrW(h, GWL_STYLE)); }
// The low two style bits give the kind: CBS_SIMPLE, CBS_DROPDOWN or CBS_DROPDOWNLIST.
UINT Kind(HWND h) { return StyleOf(h) & 3; }
bool OwnerDraw(HWND h) { return (StyleOf(h) & (CBS_OWNERDRAWFIXED | CBS_OWNERDRAWVARIABLE)) != 0; }
// Non-owner-draw combos always keep text; owner-draw ones only with CBS_HASSTRINGS, and otherwise
// entries carry only item data.
bool HasStrings(HWND h) { return !OwnerDraw(h) || (StyleOf(h) & CBS_HASSTRINGS); }

int TextHeight(HFONT font) {
    HDC dc = CreateCompatibleDC(nullptr);
    HGDIOBJ old = SelectObject(dc, ControlFont(font));
    TEXTMETRICW tm{};
    GetTextMetricsW(dc, &tm);
    SelectObject(dc, old);
    DeleteDC(dc);
    // At least 1, so a field never gets a zero item height.
    return std::max<int>(1, tm.tmHeight);
}

// Sizes the window to its selection field.
void FitField(HWND h, ComboData& d) {
    // The parent is asked once, starting from the font's height; its answer is kept until
    // itemHeight is cleared.
    if (OwnerDraw(h) && !d.itemHeight) {
        MEASUREITEMSTRUCT mi{ODT_COMBOBOX, UINT(GetDlgCtrlID(h)), UINT(-1), 0, 0, 0};
        mi.itemHeight = UINT(TextHeight(d.font));
        SendMessageW(GetParent(h), WM_MEASUREITEM, mi.CtlID, reinterpret_cast<LPARAM>(&mi));
        d.itemHeight = int(mi.itemHeight);
    }
    int item = d.itemHeight ? d.itemHeight : TextHeight(d.font);
    // Item height plus Scaled(6) for border and padding: a 13-pixel font gives 13 + Scaled(6).
    d.fieldHeight = item + Scaled(6);
    // Simple combos keep their created height; the field is only their top strip.
    if (Kind(h) == CBS_SIMPLE) return;
    RECT r;
    GetWindowRect(h, &r);
    SetWindowPos(h, nullptr, 0, 0, r.right - r.left, d.fieldHeight,
                 SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void Notify(HWND h, WORD code) { NotifyParentCommand(h, code); }

std::u16string FieldText(HWND h, const ComboData& d) {
    // Edit kinds show the typed text; the list kind shows the chosen entry's text, or nothing with
    // no selection.
    if (Kind(h) != CBS_DROPDOWNLIST) return d.edit;
    return d.list.Valid(d.cur) ? d.list.items[size_t(d.cur)].text : std::u16string();
}

// Copies the field text into the window record under the system lock, so window-text reads made
// elsewhere see it.
void Mirror(HWND h, const ComboData& d) {
    WindowPtr w = Find(h);
    if (!w) return;
    std::lock_guard<std::recursive_mutex> g(Sys().lock);
    w->text = FieldText(h, d);
}

void SetCur(HWND h, ComboData& d, int index) {
    // Any invalid index, -1 included, clears the selection.
    d.cur = d.list.Valid(index) ? index : -1;
    // In edit kinds choosing an entry replaces the typed text, and clearing the selection empties
    // it.
    if (Kind(h) != CBS_DROPDOWNLIST) d.edit = d.cur >= 0 ? d.list.items[size_t(d.cur)].text : u"";
    Mirror(h, d);
    InvalidateRect(h, nullptr, TRUE);
}

void ShowDropDown(HWND h, ComboData& d, bool show) {
    // Asking for the current state sends nothing; CBN_DROPDOWN goes before the state changes and
    // CBN_CLOSEUP after.
    if (d.dropped == show) return;
    if (show) Notify(h, CBN_DROPDOWN);
    d.dropped = show;
    InvalidateRect(h, nullptr, TRUE);
    if (!show) Notify(h, CBN_CLOSEUP);
}

void Paint(HWND h, HDC dc) {
    auto d = DataOf<ComboData>(h);
    if (!d) return;
    RECT r;
    GetClientRect(h, &r);
    bool enabled = IsWindowEnabled(h) != FALSE;
    // The parent picks the brush, as for an edit when enabled and a static when disabled; a null
    // brush leaves the field unfilled.
    HBRUSH brush = ParentColors(h, dc, enabled ? WM_CTLCOLOREDIT : WM_CTLCOLORSTATIC);
    // At most fieldHeight tall, so a taller simple combo paints only its top strip here.
    RECT field{r.left, r.top, r.right, std::min<LONG>(r.bottom, r.top + d->fieldHeight)};
    if (brush) FillRect(dc, &field, brush);
    Sunken(dc, field);
    // The arrow button is as wide as a vertical scroll bar and sits inside the 2-pixel sunken
    // border.
    int button = GetSystemMetrics(SM_CXVSCROLL);
    RECT arrow{field.right - 2 - button, field.top + 2, field.right - 2, field.bottom - 2};
    RECT text{field.left + 2, field.top + 2, arrow.left, field.bottom - 2};
    if (Kind(h) != CBS_SIMPLE) {
        Fill(dc, arrow, GetSysColor(COLOR_3DFACE));
        Raised(dc, arrow, d->dropped);
        DrawArrow(dc, arrow, Arrow::Down, GetSysColor(enabled ? COLOR_BTNTEXT : COLOR_GRAYTEXT));
    } else {
        text.right = field.right - 2;
    }
    // The parent draws the field content in the text rectangle after border and arrow are done; no
    // selection arrives as itemID UINT(-1) with item data 0.
    if (OwnerDraw(h)) {
        UINT state = ODS_COMBOBOXEDIT | (enabled ? 0 : ODS_DISABLED) |
                     (d->focused ? ODS_SELECTED | ODS_FOCUS : 0);
        DRAWITEMSTRUCT dis{ODT_COMBOBOX, UINT(GetDlgCtrlID(h)), UINT(d->cur), ODA_DRAWENTIRE, state,
                           h, dc, text, d->list.Valid(d->cur) ? d->list.items[size_t(d->cur)].data : 0};
        SendMessageW(GetParent(h), WM_DRAWITEM, dis.CtlID, reinterpret_cast<LPARAM>(&dis));
        return;
    }
    HGDIOBJ old = SelectObject(dc, ControlFont(d->font));
    std::u16string s = FieldText(h, *d);
    // Only the list kind highlights its field while focused; edit kinds show plain text.
    bool highlight = d->focused && Kind(h) == CBS_DROPDOWNLIST;
    if (highlight) {
        RECT hl{text.left + 1, text.top + 1, text.right - 1, text.bottom - 1};
        Fill(dc, hl, GetSysColor(COLOR_HIGHLIGHT));
        SetTextColor(dc, GetSysColor(COLOR_HIGHLIGHTTEXT));
    } else if (!enabled) {
        SetTextColor(dc, GetSysColor(COLOR_GRAYTEXT));
    }
    int mode = SetBkMode(dc, TRANSPARENT);
    RECT t{text.left + 2, text.top, text.right - 2, text.bottom};
    DrawTextW(dc, s.c_str(), int(s.size()), &t, DT_LEFT | DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX);
    SetBkMode(dc, mode);
    if (highlight) {
        RECT f{text.left + 1, text.top + 1, text.right - 1, text.bottom - 1};
        DrawFocusRect(dc, &f);
    }
    SelectObject(dc, old);
}

LRESULT Insert(HWND h, ComboData& d, int index, LPARAM lParam, bool add) {
    std::u16string text;
    ULONG_PTR data = 0;
    // With strings lParam is the text (null gives an empty entry); without them lParam is the item
    // data and the entry's text stays empty.
    if (HasStrings(h)) text = lParam ? reinterpret_cast<LPCWSTR>(lParam) : u"";
    else data = static_cast<ULONG_PTR>(lParam);
    // Sorted insertion applies only when entries have text to sort by.
    d.list.sorted = (StyleOf(h) & CBS_SORT) && HasStrings(h);
    int at = add ? d.list.Add(text) : d.list.Insert(index, text);
    if (at < 0) return CB_ERR;
    d.list.items[size_t(at)].data = data;
    // An entry inserted at or before the selection pushes it down: cur 2 with an insert at 1
    // becomes 3, so the same entry stays chosen.
    if (d.cur >= at) ++d.cur;
    return at;
}

void Step(HWND h, ComboData& d, int delta) {
    int n = int(d.list.items.size());
    if (!n) return;
    // With no selection any step picks the first entry; otherwise it clamps: cur 1 of 5 entries
    // plus 5 gives 6, clamped to 4.
    int i = d.cur < 0 ? 0 : std::clamp(d.cur + delta, 0, n - 1);
    // Already at that end means no change and no notification.
    if (i == d.cur) return;
    SetCur(h, d, i);
    Notify(h, CBN_SELCHANGE);
}

} // namespace

bool ComboUserSelect(HWND combo, int index) {
    auto d = DataOf<ComboData>(combo);
    // An unknown window or invalid index returns false and sends nothing.
    if (!d || !d->list.Valid(index)) return false;
    // As a click on an entry of the dropped list: the list opens, the entry is chosen, the list
    // closes, then the change is reported.
    ShowDropDown(combo, *d, true);
    SetCur(combo, *d, index);
    Notify(combo, CBN_SELENDOK);
    ShowDropDown(combo, *d, false);
    Notify(combo, CBN_SELCHANGE);
    return true;
}

LRESULT ComboBoxProc(HWND h, UINT message, WPARAM wParam, LPARAM lParam) {
    auto d = DataOf<ComboData>(h);
    // Windows without ComboData get 0 for every message, creation messages included.
    if (!d) return 0;
    switch (message) {
    case WM_NCCREATE: {
        auto* cs = reinterpret_cast<CREATESTRUCTW*>(lParam);
        // The given height becomes the dropped list's; WM_CREATE then shrinks the window to the
        // field.
        if (cs) d->droppedHeight = cs->cy;
        // Scroll bars and a border of the style belong to the dropped list, not to the field.
        WindowPtr w = Find(h);
        std::lock_guard<std::recursive_mutex> g(Sys().lock);
        w->style &= ~(WS_VSCROLL | WS_HSCROLL | WS_BORDER);
        // Insets are recomputed so the client area no longer allows for the removed border.
        w->insets = FrameInsets(w->style, w->exStyle, false);
        return TRUE;
    }
    case WM_CREATE: FitField(h, *d); return 0;
    case WM_PAINT: {
        PAINTSTRUCT ps;
        HDC dc = BeginPaint(h, &ps);
        if (dc) Paint(h, dc);
        EndPaint(h, &ps);
        return 0;
    }
    case WM_PRINTCLIENT: Paint(h, reinterpret_cast<HDC>(wParam)); return 0;
    // Reports the background as erased; Paint fills the field itself.
    case WM_ERASEBKGND: return 1;
    case WM_SETFONT:
        d->font = reinterpret_cast<HFONT>(wParam);
        // Without owner draw the item height follows the new font; owner draw keeps the parent's
        // measured height.
        if (!OwnerDraw(h)) d->itemHeight = 0;
        FitField(h, *d);
        if (lParam) InvalidateRect(h, nullptr, TRUE);
        return 0;
    case WM_GETFONT: return reinterpret_cast<LRESULT>(d->font);
    case WM_ENABLE: InvalidateRect(h, nullptr, TRUE); return 0;
    // Arrow keys and characters come to this control instead of going to dialog navigation.
    case WM_GETDLGCODE: return DLGC_WANTARROWS | DLGC_WANTCHARS;
    case WM_SETFOCUS:
        d->focused = true;
        InvalidateRect(h, nullptr, FALSE);
        Notify(h, CBN_SETFOCUS);
        return 0;
    case WM_KILLFOCUS:
        d->focused = false;
        // Losing focus while dropped cancels the choice: CBN_SELENDCANCEL, then CBN_CLOSEUP, then
        // CBN_KILLFOCUS.
        if (d->dropped) {
            Notify(h, CBN_SELENDCANCEL);
            ShowDropDown(h, *d, false);
        }
        InvalidateRect(h, nullptr, FALSE);
        Notify(h, CBN_KILLFOCUS);
        return 0;
    case WM_LBUTTONDOWN:
        SetFocus(h);
        // Focus comes first, so CBN_SETFOCUS precedes CBN_DROPDOWN; each click toggles the list.
        ShowDropDown(h, *d, !d->dropped);
        return 0;
    case WM_KEYDOWN:
        switch (wParam) {
        case VK_DOWN:
        case VK_RIGHT: Step(h, *d, 1); return 0;
        case VK_UP:
        case VK_LEFT: Step(h, *d, -1); return 0;
        // Steps by the whole count so Step's clamping lands on the first or last entry.
        case VK_HOME: Step(h, *d, -int(d->list.items.size())); return 0;
        case VK_END: Step(h, *d, int(d->list.items.size())); return 0;
        case VK_F4: ShowDropDown(h, *d, !d->dropped); return 0;
        // Other keys are swallowed rather than passed to default handling.
        default: return 0;
        }
    case WM_CHAR: {
        WCHAR ch = WCHAR(wParam);
        if (Kind(h) == CBS_DROPDOWNLIST) {
            // A letter chooses the next entry that starts with it.
            int i = d->list.FindText(d->cur, std::u16string(1, ch), false);
            if (i >= 0 && i != d->cur) {
                SetCur(h, *d, i);
                Notify(h, CBN_SELCHANGE);
            }
            return 0;
        }
        // Backspace removes the last character (nothing when empty), printable characters append
        // up to limit, and other control characters are ignored with no notification.
        if (ch == VK_BACK) {
            if (!d->edit.empty()) d->edit.pop_back();
        } else if (ch >= 0x20) {
            if (d->edit.size() >= d->limit) return 0;
            d->edit.push_back(ch);
        } else {
            return 0;
        }
        // After each edit the selection becomes FindText's exact match of the whole text from the
        // start, so typing an entry's full text selects it.
        d->cur = d->list.FindText(-1, d->edit, true);
        Mirror(h, *d);
        InvalidateRect(h, nullptr, TRUE);
        Notify(h, CBN_EDITUPDATE);
        Notify(h, CBN_EDITCHANGE);
        return 0;
    }
    case WM_SETTEXT: {
        std::u16string text = lParam ? reinterpret_cast<LPCWSTR>(lParam) : u"";
        if (Kind(h) == CBS_DROPDOWNLIST) {
            // The list kind accepts only an entry's exact text; other text returns CB_ERR and
            // keeps the selection.
            int i = d->list.FindText(-1, text, true);
            if (i < 0) return CB_ERR;
            SetCur(h, *d, i);
            return TRUE;
        }
        // Edit kinds take any text, select an exact match if there is one, and send no
        // notification.
        d->edit = text;
        d->cur = d->list.FindText(-1, text, true);
        Mirror(h, *d);
        InvalidateRect(h, nullptr, TRUE);
        return TRUE;
    }
    case WM_GETTEXT: return CopyOut(FieldText(h, *d), reinterpret_cast<LPWSTR>(lParam), int(wParam));
    case WM_GETTEXTLENGTH: return LRESULT(FieldText(h, *d).size());
    case CB_ADDSTRING: return Insert(h, *d, -1, lParam, true);
    case CB_INSERTSTRING: return Insert(h, *d, int(wParam), lParam, false);
    case CB_DELETESTRING: {
        int i = int(wParam);
        // Fails with CB_ERR for an invalid index; success returns the remaining count.
        if (!d->list.Delete(i)) return CB_ERR;
        // Deleting the chosen entry clears the selection; deleting one before it shifts it down
        // one.
        if (d->cur == i) SetCur(h, *d, -1);
        else if (d->cur > i) --d->cur;
        return LRESULT(d->list.items.size());
    }
    case CB_RESETCONTENT:
        d->list.items.clear();
        SetCur(h, *d, -1);
        return CB_OKAY;
    case CB_GETCOUNT: return LRESULT(d->list.items.size());
    case CB_GETCURSEL: return d->cur;
    case CB_SETCURSEL: {
        int i = int(wParam);
        // SetCur runs before the check, so an invalid index, -1 included, clears the selection and
        // then returns CB_ERR.
        SetCur(h, *d, i);
        return d->list.Valid(i) ? i : CB_ERR;
    }
    case CB_GETLBTEXT: {
        int i = int(wParam);
        if (!d->list.Valid(i)) return CB_ERR;
        const auto& item = d->list.items[size_t(i)];
        // Without strings the item data is written through lParam and its size returned.
        if (!HasStrings(h)) {
            if (lParam) *reinterpret_cast<ULONG_PTR*>(lParam) = item.data;
            return sizeof(ULONG_PTR);
        }
        auto* out = reinterpret_cast<LPWSTR>(lParam);
        if (!out) return CB_ERR;
        // The buffer receives the text and a terminator, so it needs CB_GETLBTEXTLEN + 1
        // characters.
        std::copy(item.text.begin(), item.text.end(), out);
        out[item.text.size()] = 0;
        return LRESULT(item.text.size());
    }
    case CB_GETLBTEXTLEN: {
        int i = int(wParam);
        if (!d->list.Valid(i)) return CB_ERR;
        return HasStrings(h) ? LRESULT(d->list.items[size_t(i)].text.size()) : LRESULT(sizeof(ULONG_PTR));
    }
    case CB_FINDSTRING:
    case CB_FINDSTRINGEXACT: {
        // wParam is where the search starts; CB_FINDSTRING passes exact false, CB_FINDSTRINGEXACT
        // passes true.
        int i = d->list.FindText(int(wParam), lParam ? reinterpret_cast<LPCWSTR>(lParam) : u"",
                                 message == CB_FINDSTRINGEXACT);
        return i < 0 ? CB_ERR : i;
    }
    case CB_SELECTSTRING: {
        int i = d->list.FindText(int(wParam), lParam ? reinterpret_cast<LPCWSTR>(lParam) : u"", false);
        if (i < 0) return CB_ERR;
        SetCur(h, *d, i);
        return i;
    }
    case CB_GETITEMDATA: {
        int i = int(wParam);
        return d->list.Valid(i) ? LRESULT(d->list.items[size_t(i)].data) : CB_ERR;
    }
    case CB_SETITEMDATA: {
        int i = int(wParam);
        if (!d->list.Valid(i)) return CB_ERR;
        d->list.items[size_t(i)].data = static_cast<ULONG_PTR>(lParam);
        return TRUE;
    }
    case CB_SHOWDROPDOWN: ShowDropDown(h, *d, wParam != 0); return TRUE;
    case CB_GETDROPPEDSTATE: return d->dropped;
    case CB_GETDROPPEDCONTROLRECT: {
        RECT r;
        GetWindowRect(h, &r);
        // Screen rectangle of the window, at least the field's height and as tall as the dropped
        // list when that is larger.
        r.bottom = r.top + std::max(d->droppedHeight, d->fieldHeight);
        if (lParam) *reinterpret_cast<RECT*>(lParam) = r;
        return TRUE;
    }
    case CB_SETITEMHEIGHT:
        // Index -1 sets the field height (plus padding) and resizes the window for any kind; any
        // other index sets the shared item height.
        if (int(wParam) == -1) {
            d->fieldHeight = int(lParam) + Scaled(6);
            RECT r;
            GetWindowRect(h, &r);
            SetWindowPos(h, nullptr, 0, 0, r.right - r.left, d->fieldHeight,
                         SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
        } else {
            d->itemHeight = int(lParam);
        }
        return 0;
    case CB_GETITEMHEIGHT:
        // The reverse of CB_SETITEMHEIGHT: field height minus padding, or the item height, falling
        // back to the font's height.
        return int(wParam) == -1 ? d->fieldHeight - Scaled(6)
                                 : (d->itemHeight ? d->itemHeight : TextHeight(d->font));
    case CB_LIMITTEXT: d->limit = wParam ? UINT(wParam) : 0x7FFFFFFE; return TRUE;
    // Always reports the whole edit text as selected: start 0, end its length cut to 16 bits.
    case CB_GETEDITSEL: return MAKELONG(0, WORD(d->edit.size()));
    // Only checks the kind; no edit selection is stored.
    case CB_SETEDITSEL: return Kind(h) == CBS_DROPDOWNLIST ? CB_ERR : TRUE;
    case CB_SETEXTENDEDUI: d->extendedUi = wParam != 0; return CB_OKAY;
    case CB_GETEXTENDEDUI: return d->extendedUi;
    case CB_GETDROPPEDWIDTH: {
        RECT r;
        GetWindowRect(h, &r);
        // Never narrower than the window itself.
        return std::max<LONG>(d->droppedWidth, r.right - r.left);
    }
    case CB_SETDROPPEDWIDTH: d->droppedWidth = int(wParam); return d->droppedWidth;
    // No scroll position is kept: the top index is always 0, and setting one only checks the
    // index.
    case CB_GETTOPINDEX: return 0;
    case CB_SETTOPINDEX: return d->list.Valid(int(wParam)) ? 0 : CB_ERR;
    default: return DefWindowProcW(h, message, wParam, lParam);
    }
}

} // namespace plat::win
