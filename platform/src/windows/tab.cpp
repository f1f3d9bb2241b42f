// The tab control ("SysTabControl32"): one row of tabs with texts and item data, the current tab,
// TCN_SELCHANGING (which the parent may refuse) and TCN_SELCHANGE on a user's choice, and the
// display area inside it.
#include "windows/controls.hpp"

namespace plat::win {
namespace {

// Per-control state: the tabs in display order, cur (-1 while there are none), focus (-1 until a
// tab is chosen), the WM_SETFONT font, an image list that is only stored and returned, and the
// size from TCM_SETITEMSIZE.
struct TabData : ControlData {
    struct Item {
        std::u16string text;
        int image = -1;
        LPARAM param = 0;
        DWORD state = 0;
    };
    std::vector<Item> items;
    int cur = -1;
    int focus = -1;
    HFONT font = nullptr;
    HANDLE images = nullptr;
    // A zero part means that dimension is measured: cx from each tab's text, cy from the font.
    SIZE fixed{0, 0};
};

DWORD StyleOf(HWND h) { return static_cast<DWORD>(GetWindowLongPtrW(h, GWL_STYLE)); }

// The row height is the fixed height when one is set, otherwise the font's tmHeight measured on a
// memory DC plus Scaled(6); a tmHeight of 16 gives 16 + Scaled(6).
int RowHeight(TabData& d) {
    if (d.fixed.cy) return d.fixed.cy;
    HDC dc = CreateCompatibleDC(nullptr);
    HGDIOBJ old = SelectObject(dc, ControlFont(d.font));
    TEXTMETRICW tm{};
    GetTextMetricsW(dc, &tm);
    SelectObject(dc, old);
    DeleteDC(dc);
    return tm.tmHeight + Scaled(6);
}

// Lays the tabs out left to right from Scaled(2), each spanning Scaled(2) down to the row height
// and as wide as the fixed width or its text plus Scaled(12). Texts measuring 40 and 60 give
// widths 40 + Scaled(12) and 60 + Scaled(12), the second starting where the first ends. Recomputed
// on every paint, click and query, so new texts, fonts or sizes apply at once.
std::vector<RECT> ItemRects(TabData& d) {
    std::vector<RECT> out;
    HDC dc = CreateCompatibleDC(nullptr);
    HGDIOBJ old = SelectObject(dc, ControlFont(d.font));
    int x = Scaled(2), h = RowHeight(d);
    for (const auto& item : d.items) {
        SIZE s{};
        GetTextExtentPoint32W(dc, item.text.c_str(), int(item.text.size()), &s);
        int w = d.fixed.cx ? d.fixed.cx : s.cx + Scaled(12);
        out.push_back(RECT{x, Scaled(2), x + w, h});
        x += w;
    }
    SelectObject(dc, old);
    DeleteDC(dc);
    return out;
}

// Notifies a change of the current tab as the user makes it; false when the parent refuses.
bool UserChoose(HWND h, TabData& d, int index) {
    // Out-of-range indices and the tab already current return false with no notification, so Left
    // on the first tab or Right on the last does nothing.
    if (index < 0 || index >= int(d.items.size()) || index == d.cur) return false;
    NMHDR nm{};
    nm.code = TCN_SELCHANGING;
    // A nonzero reply to TCN_SELCHANGING keeps the current tab and sends no TCN_SELCHANGE.
    if (SendNotify(h, &nm)) return false;
    d.cur = d.focus = index;
    InvalidateRect(h, nullptr, TRUE);
    nm.code = TCN_SELCHANGE;
    SendNotify(h, &nm);
    return true;
}

void Paint(HWND h, HDC dc) {
    auto d = DataOf<TabData>(h);
    if (!d) return;
    RECT r;
    GetClientRect(h, &r);
    // The parent's WM_CTLCOLORDLG brush fills the whole client area first; with no brush the area
    // is not filled here.
    HBRUSH brush = ParentColors(h, dc, WM_CTLCOLORDLG);
    if (brush) FillRect(dc, &r, brush);
    int row = RowHeight(*d);
    // The display area starts below the tab row and is drawn as a raised 3D face.
    RECT body{r.left, r.top + row, r.right, r.bottom};
    Fill(dc, body, GetSysColor(COLOR_3DFACE));
    Raised(dc, body, false);
    HGDIOBJ old = SelectObject(dc, ControlFont(d->font));
    auto rects = ItemRects(*d);
    bool enabled = IsWindowEnabled(h) != FALSE;
    for (size_t i = 0; i < rects.size(); ++i) {
        RECT t = rects[i];
        bool current = int(i) == d->cur;
        // The current tab grows by Scaled(2) on the left, right and top and reaches one pixel
        // below the row, overlapping the display area's top edge so it appears joined to it.
        if (current) {
            t.left -= Scaled(2);
            t.right += Scaled(2);
            t.top -= Scaled(2);
            t.bottom += 1;
        }
        Fill(dc, t, GetSysColor(COLOR_3DFACE));
        // Highlight on the left and top with a cut corner, shadow and dark shadow on the right,
        // giving each tab its raised outline.
        Line(dc, t.left, t.bottom - 1, t.left, t.top + 2, GetSysColor(COLOR_3DHIGHLIGHT));
        Line(dc, t.left, t.top + 2, t.left + 2, t.top, GetSysColor(COLOR_3DHIGHLIGHT));
        Line(dc, t.left + 2, t.top, t.right - 2, t.top, GetSysColor(COLOR_3DHIGHLIGHT));
        Line(dc, t.right - 2, t.top + 1, t.right - 2, t.bottom - 1, GetSysColor(COLOR_3DSHADOW));
        Line(dc, t.right - 1, t.top + 2, t.right - 1, t.bottom - 1, GetSysColor(COLOR_3DDKSHADOW));
        // Owner-drawn tabs still get their frame; the parent draws the contents through
        // WM_DRAWITEM, with itemData carrying the tab's param.
        if (StyleOf(h) & TCS_OWNERDRAWFIXED) {
            DRAWITEMSTRUCT dis{101 /* ODT_TAB */, UINT(GetDlgCtrlID(h)), UINT(i), ODA_DRAWENTIRE,
                               current ? UINT(ODS_SELECTED) : 0u, h, dc, t, ULONG_PTR(d->items[i].param)};
            SendMessageW(GetParent(h), WM_DRAWITEM, dis.CtlID, reinterpret_cast<LPARAM>(&dis));
            continue;
        }
        SetTextColor(dc, GetSysColor(COLOR_BTNTEXT));
        RECT text{t.left + Scaled(4), t.top + 1, t.right - Scaled(4), t.bottom};
        DrawLabel(dc, d->items[i].text, text, DT_CENTER | DT_VCENTER | DT_SINGLELINE, enabled);
    }
    SelectObject(dc, old);
}

} // namespace

LRESULT TabProc(HWND h, UINT message, WPARAM wParam, LPARAM lParam) {
    auto d = DataOf<TabData>(h);
    if (!d) return 0;
    int n = int(d->items.size());
    switch (message) {
    case WM_PAINT: {
        PAINTSTRUCT ps;
        HDC dc = BeginPaint(h, &ps);
        if (dc) Paint(h, dc);
        EndPaint(h, &ps);
        return 0;
    }
    case WM_PRINTCLIENT: Paint(h, reinterpret_cast<HDC>(wParam)); return 0;
    // Returns 1 without erasing, because Paint fills the background itself.
    case WM_ERASEBKGND: return 1;
    case WM_SETFONT:
        d->font = reinterpret_cast<HFONT>(wParam);
        if (lParam) InvalidateRect(h, nullptr, TRUE);
        return 0;
    case WM_GETFONT: return reinterpret_cast<LRESULT>(d->font);
    // Asking for arrows lets VK_LEFT and VK_RIGHT reach WM_KEYDOWN inside dialogs.
    case WM_GETDLGCODE: return DLGC_WANTARROWS | DLGC_WANTCHARS;
    case WM_LBUTTONDOWN: {
        // Client coordinates are read as signed 16-bit values.
        POINT p{SHORT(LOWORD(lParam)), SHORT(HIWORD(lParam))};
        auto rects = ItemRects(*d);
        for (size_t i = 0; i < rects.size(); ++i)
            if (PtInRect(&rects[i], p)) {
                UserChoose(h, *d, int(i));
                break;
            }
        // NM_CLICK goes out on every press, on a tab or not, and whether or not the parent refused
        // the change.
        NMHDR nm{};
        nm.code = NM_CLICK;
        SendNotify(h, &nm);
        return 0;
    }
    case WM_KEYDOWN:
        if (wParam == VK_LEFT) UserChoose(h, *d, d->cur - 1);
        else if (wParam == VK_RIGHT) UserChoose(h, *d, d->cur + 1);
        return 0;
    // wParam is clamped to 0..count, so any index past the end appends. The first tab inserted
    // becomes current; an insert at or before the current tab moves cur up so the same tab stays
    // current. Example: cur 2, insert at 1: cur becomes 3. The index actually used is returned.
    case TCM_INSERTITEMW: {
        auto* item = reinterpret_cast<const TCITEMW*>(lParam);
        if (!item) return -1;
        int at = std::clamp(int(wParam), 0, n);
        TabData::Item t;
        if ((item->mask & TCIF_TEXT) && item->pszText) t.text = item->pszText;
        if (item->mask & TCIF_IMAGE) t.image = item->iImage;
        if (item->mask & TCIF_PARAM) t.param = item->lParam;
        // Only state bits named in dwStateMask are stored.
        if (item->mask & TCIF_STATE) t.state = item->dwState & item->dwStateMask;
        d->items.insert(d->items.begin() + at, t);
        if (d->cur == -1) d->cur = 0;
        else if (d->cur >= at) ++d->cur;
        InvalidateRect(h, nullptr, TRUE);
        return at;
    }
    case TCM_DELETEITEM: {
        int i = int(wParam);
        if (i < 0 || i >= n) return FALSE;
        d->items.erase(d->items.begin() + i);
        // Deleting the current tab makes the tab now at that index current, or the new last tab
        // when the last was deleted; deleting an earlier tab moves cur down by one. Example: three
        // tabs, cur 2, delete 2: cur becomes 1.
        if (d->cur == i) d->cur = d->items.empty() ? -1 : std::min(i, int(d->items.size()) - 1);
        else if (d->cur > i) --d->cur;
        InvalidateRect(h, nullptr, TRUE);
        return TRUE;
    }
    case TCM_DELETEALLITEMS:
        d->items.clear();
        d->cur = d->focus = -1;
        InvalidateRect(h, nullptr, TRUE);
        return TRUE;
    case TCM_GETITEMCOUNT: return n;
    case TCM_GETCURSEL: return d->cur;
    // Changes the current tab without TCN_SELCHANGING or TCN_SELCHANGE and returns the previous
    // one, or -1 for an index out of range.
    case TCM_SETCURSEL: {
        int i = int(wParam);
        if (i < 0 || i >= n) return -1;
        int old = d->cur;
        d->cur = d->focus = i;
        InvalidateRect(h, nullptr, TRUE);
        return old;
    }
    // Until a tab has been chosen, the current tab is reported as the focused one.
    case TCM_GETCURFOCUS: return d->focus < 0 ? d->cur : d->focus;
    // Handled as a user's choice, so the parent is notified and may refuse.
    case TCM_SETCURFOCUS: UserChoose(h, *d, int(wParam)); return 0;
    case TCM_GETITEMW:
    case TCM_SETITEMW: {
        int i = int(wParam);
        auto* item = reinterpret_cast<TCITEMW*>(lParam);
        if (i < 0 || i >= n || !item) return FALSE;
        TabData::Item& t = d->items[size_t(i)];
        if (message == TCM_SETITEMW) {
            if ((item->mask & TCIF_TEXT) && item->pszText) t.text = item->pszText;
            if (item->mask & TCIF_IMAGE) t.image = item->iImage;
            if (item->mask & TCIF_PARAM) t.param = item->lParam;
            if (item->mask & TCIF_STATE)
                t.state = (t.state & ~item->dwStateMask) | (item->dwState & item->dwStateMask);
            InvalidateRect(h, nullptr, TRUE);
            return TRUE;
        }
        // CopyOut gets the caller's cchTextMax as the buffer size.
        if ((item->mask & TCIF_TEXT) && item->pszText) CopyOut(t.text, item->pszText, item->cchTextMax);
        if (item->mask & TCIF_IMAGE) item->iImage = t.image;
        if (item->mask & TCIF_PARAM) item->lParam = t.param;
        if (item->mask & TCIF_STATE) item->dwState = t.state & item->dwStateMask;
        return TRUE;
    }
    // The rectangle is the layout from ItemRects, without the enlargement Paint gives the current
    // tab.
    case TCM_GETITEMRECT: {
        int i = int(wParam);
        auto rects = ItemRects(*d);
        if (i < 0 || i >= n || !lParam) return FALSE;
        *reinterpret_cast<RECT*>(lParam) = rects[size_t(i)];
        return TRUE;
    }
    // The point is compared with ItemRects in client coordinates; the only flags set are
    // TCHT_ONITEMLABEL and TCHT_NOWHERE.
    case TCM_HITTEST: {
        auto* hit = reinterpret_cast<TCHITTESTINFO*>(lParam);
        if (!hit) return -1;
        auto rects = ItemRects(*d);
        for (size_t i = 0; i < rects.size(); ++i)
            if (PtInRect(&rects[i], hit->pt)) {
                hit->flags = TCHT_ONITEMLABEL;
                return LRESULT(i);
            }
        hit->flags = TCHT_NOWHERE;
        return -1;
    }
    // Both directions use the same offsets, the row height plus Scaled(2) at the top and Scaled(2)
    // on the other sides, so a grow followed by a shrink gives back the original rectangle.
    case TCM_ADJUSTRECT: {
        auto* r = reinterpret_cast<RECT*>(lParam);
        if (!r) return 0;
        int row = RowHeight(*d), edge = Scaled(2);
        if (wParam) { // from a display area to the control's rectangle
            r->left -= edge;
            r->right += edge;
            r->top -= row + edge;
            r->bottom += edge;
        } else {
            r->left += edge;
            r->right -= edge;
            r->top += row + edge;
            r->bottom -= edge;
        }
        return 0;
    }
    case TCM_SETITEMSIZE: {
        // Returns the previous fixed width (0 while widths were measured) in the low word and the
        // row height in effect in the high word.
        LRESULT old = MAKELONG(WORD(d->fixed.cx), WORD(RowHeight(*d)));
        // A zero in either half makes that dimension measured again.
        d->fixed = SIZE{LOWORD(lParam), HIWORD(lParam)};
        InvalidateRect(h, nullptr, TRUE);
        return old;
    }
    // The tabs are always laid out in a single row.
    case TCM_GETROWCOUNT: return 1;
    case TCM_SETIMAGELIST: {
        HANDLE old = d->images;
        d->images = reinterpret_cast<HANDLE>(lParam);
        return reinterpret_cast<LRESULT>(old);
    }
    case TCM_GETIMAGELIST: return reinterpret_cast<LRESULT>(d->images);
    case TCM_GETTOOLTIPS: return 0;
    case TCM_SETITEMEXTRA: return TRUE;
    default: return DefWindowProcW(h, message, wParam, lParam);
    }
}

// Chooses a tab as the user would, with notifications. Unlike UserChoose, the tab already current
// returns true without notifying; a window without tab data returns false.
bool TabUserSelect(HWND tab, int index) {
    auto d = DataOf<TabData>(tab);
    if (!d) return false;
    if (index == d->cur) return true;
    return UserChoose(tab, *d, index);
}

} // namespace plat::win
