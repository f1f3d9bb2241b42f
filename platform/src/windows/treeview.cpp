// The tree view ("SysTreeView32"): items with texts, images and item data under a root or other
// items, the selected item with TVN_SELCHANGINGW (which the parent may refuse) and
// TVN_SELCHANGEDW, expanding, and an image list for the items' pictures. When its items do not
// fit its height it shows a vertical scroll bar and scrolls by rows (WM_VSCROLL, the wheel, and to
// bring the selected item into view).
#include <algorithm>
#include <climits>
#include <map>

#include "text.hpp"
#include "windows/controls.hpp"

namespace plat::win {
namespace {

// Keeps every item in one flat vector of TreeItem records, each naming its parent by handle, and
// rebuilds the tree shape when it is needed: ChildrenOf scans for one parent's items, and Visible
// walks expanded items depth first to list the rows top to bottom. Painting, hit testing, arrow
// keys, scrolling and the visible-item queries all index into that row list, offset by the first
// row shown in top. Messages that change items, expansion, font, images or size call
// UpdateScrollBar, which keeps top in range before the next paint. Selection changes go through
// Select, which sends TVN_SELCHANGINGW first and changes nothing if the parent refuses.
struct TreeItem {
    // Items get handles from the counter in TreeData::next, so no item has a nullptr handle and
    // nullptr can mean "no item".
    HTREEITEM handle = nullptr;
    HTREEITEM parent = nullptr; // nullptr: at the root
    std::u16string text;
    // Set by Apply when the caller passes LPSTR_TEXTCALLBACKW; text is then kept empty.
    bool callbackText = false;
    int image = 0, selectedImage = 0;
    // Painting draws an expand button when this is positive, even if the item has no child items
    // yet.
    int children = 0; // cChildren as given
    // TVIS_SELECTED is kept only by Select and TVIS_EXPANDED by Select and TVM_EXPAND; other bits
    // stay as the caller sets them.
    UINT state = 0;
    LPARAM param = 0;
};

struct TreeData : ControlData {
    // Siblings keep their relative order here, but items of other parents may lie between them, so
    // insert positions are indices into the whole vector.
    std::vector<TreeItem> items; // in display order within each parent
    // Only ever incremented, so a deleted item's handle is never handed out again and cannot find
    // a later item.
    uintptr_t next = 0x1000;
    HTREEITEM selected = nullptr;
    HIMAGELIST images = nullptr, stateImages = nullptr;
    HFONT font = nullptr;
    int indent = 19;
    // An index into the Visible row list; UpdateScrollBar clamps it.
    int top = 0; // the first row shown
    bool focused = false;

    // A linear search; an unknown handle or nullptr gives nullptr.
    TreeItem* Find(HTREEITEM h) {
        for (auto& i : items)
            if (i.handle == h) return &i;
        return nullptr;
    }
    // With nullptr the result is the root items, in vector order.
    std::vector<HTREEITEM> ChildrenOf(HTREEITEM parent) const {
        std::vector<HTREEITEM> out;
        for (const auto& i : items)
            if (i.parent == parent) out.push_back(i.handle);
        return out;
    }
    // The items a user sees, top to bottom (children of expanded items after them).
    void Visible(HTREEITEM parent, std::vector<HTREEITEM>& out) {
        for (HTREEITEM h : ChildrenOf(parent)) {
            out.push_back(h);
            // Find cannot fail here because the handle came from ChildrenOf.
            if (Find(h)->state & TVIS_EXPANDED) Visible(h, out);
        }
    }
    // Counts ancestors: a root item is 0, its child 1; an unknown handle is also 0.
    int Depth(HTREEITEM h) {
        int d = 0;
        for (TreeItem* i = Find(h); i && i->parent; i = Find(i->parent)) ++d;
        return d;
    }
};

DWORD StyleOf(HWND h) { return static_cast<DWORD>(GetWindowLongPtrW(h, GWL_STYLE)); }

// Measures the font in a memory DC. Example: a 16-pixel text height and 16-pixel icons give
// max(19, 17) = 19.
int RowHeight(const TreeData& d) {
    HDC dc = CreateCompatibleDC(nullptr);
    HGDIOBJ old = SelectObject(dc, ControlFont(d.font));
    TEXTMETRICW tm{};
    GetTextMetricsW(dc, &tm);
    SelectObject(dc, old);
    DeleteDC(dc);
    int image = 0, ignored = 0;
    if (d.images) ImageList_GetIconSize(d.images, &ignored, &image);
    return std::max<int>(tm.tmHeight + 3, image + 1);
}

// The rows the client area shows whole (at least one).
int RowsShown(HWND h, const TreeData& d) {
    RECT r;
    GetClientRect(h, &r);
    // Only whole rows count: a 100-pixel client with 19-pixel rows gives 5. The minimum of 1 keeps
    // scroll ranges and page sizes nonzero.
    return std::max<int>(1, r.bottom / RowHeight(d));
}

// Shows the vertical scroll bar while the rows do not fit, hides it when they do, and keeps the
// first row shown within the range.
void UpdateScrollBar(HWND h, TreeData& d) {
    std::vector<HTREEITEM> rows;
    d.Visible(nullptr, rows);
    const int count = int(rows.size()), shown = RowsShown(h, d);
    // TVS_NOSCROLL keeps the bar hidden even when the rows overflow.
    const bool needed = count > shown && !(StyleOf(h) & TVS_NOSCROLL);
    // ShowScrollBar is called only when the bar's presence, read from WS_VSCROLL, differs from
    // what is needed.
    if (needed != ((StyleOf(h) & WS_VSCROLL) != 0)) ShowScrollBar(h, SB_VERT, needed);
    // Example: 12 rows with 5 shown keeps top within 0..7; when all rows fit, top returns to 0.
    d.top = needed ? std::clamp(d.top, 0, count - shown) : 0;
    if (!needed) return;
    // A range of 0..count-1 with a page of shown rows makes the highest thumb position count -
    // shown, the same bound top is clamped to.
    SCROLLINFO si{sizeof si, SIF_RANGE | SIF_PAGE | SIF_POS, 0, count - 1, UINT(shown), d.top, 0};
    SetScrollInfo(h, SB_VERT, &si, TRUE);
}

// The requested top may be out of range; UpdateScrollBar clamps it, and the window repaints only
// when the clamped top actually moved.
void ScrollTo(HWND h, TreeData& d, int top) {
    const int before = d.top;
    d.top = top;
    UpdateScrollBar(h, d);
    if (d.top != before) InvalidateRect(h, nullptr, TRUE);
}

// Scrolls so that the item's row is shown whole.
void EnsureVisible(HWND h, TreeData& d, HTREEITEM item) {
    std::vector<HTREEITEM> rows;
    d.Visible(nullptr, rows);
    auto at = std::find(rows.begin(), rows.end(), item);
    // An item under a collapsed parent is not in the row list, so nothing scrolls.
    if (at == rows.end()) return;
    const int row = int(at - rows.begin()), shown = RowsShown(h, d);
    // Example: 5 rows shown, top 3, item at row 10 gives top 6, making it the last whole row.
    if (row < d.top) ScrollTo(h, d, row);
    else if (row >= d.top + shown) ScrollTo(h, d, row - shown + 1);
}

// The item at a point of the client area (nullptr below the last row).
HTREEITEM ItemAt(HWND h, TreeData& d, int y) {
    std::vector<HTREEITEM> rows;
    d.Visible(nullptr, rows);
    // Example: 19-pixel rows, top 2, y 45 gives row 2 + 2 = 4; a negative y gives nullptr.
    const int row = y < 0 ? -1 : y / RowHeight(d) + d.top;
    return row >= 0 && size_t(row) < rows.size() ? rows[size_t(row)] : nullptr;
}

// Writes only the fields the caller's mask asks for, and always hItem.
void FillOut(const TreeItem& item, TVITEMW* out) {
    // Text is copied only into a caller buffer; callback items have empty text to give.
    if (out->mask & TVIF_TEXT && out->pszText && out->cchTextMax > 0) CopyOut(item.text, out->pszText, out->cchTextMax);
    if (out->mask & TVIF_IMAGE) out->iImage = item.image;
    if (out->mask & TVIF_SELECTEDIMAGE) out->iSelectedImage = item.selectedImage;
    if (out->mask & TVIF_PARAM) out->lParam = item.param;
    // A zero stateMask returns all state bits.
    if (out->mask & TVIF_STATE) out->state = item.state & (out->stateMask ? out->stateMask : ~0u);
    if (out->mask & TVIF_CHILDREN) out->cChildren = item.children;
    out->hItem = item.handle;
}

void Apply(TreeItem& item, const TVITEMW& in) {
    if (in.mask & TVIF_TEXT) {
        item.callbackText = in.pszText == LPSTR_TEXTCALLBACKW;
        item.text = in.pszText && !item.callbackText ? in.pszText : u"";
    }
    if (in.mask & TVIF_IMAGE) item.image = in.iImage;
    if (in.mask & TVIF_SELECTEDIMAGE) item.selectedImage = in.iSelectedImage;
    if (in.mask & TVIF_PARAM) item.param = in.lParam;
    // Only masked bits change. Example: state 0x22, stateMask 0x20, state 0 gives 0x02.
    if (in.mask & TVIF_STATE) item.state = (item.state & ~in.stateMask) | (in.state & in.stateMask);
    if (in.mask & TVIF_CHILDREN) item.children = in.cChildren;
}

// The description sent in notifications; for nullptr or an unknown handle the fields stay zero
// apart from the mask.
TVITEMW Describe(TreeData& d, HTREEITEM h) {
    TVITEMW t{};
    t.mask = TVIF_HANDLE | TVIF_PARAM | TVIF_STATE | TVIF_IMAGE | TVIF_SELECTEDIMAGE;
    if (TreeItem* i = d.Find(h)) FillOut(*i, &t);
    return t;
}

// Changes the selection with the notifications; false when the parent refuses.
bool Select(HWND h, TreeData& d, HTREEITEM item, UINT action) {
    // A nullptr item is allowed and clears the selection.
    if (item && !d.Find(item)) return false;
    // Reselecting the current item sends no notifications and still reports success.
    if (item == d.selected) return true;
    NMTREEVIEWW nm{};
    nm.action = action;
    nm.itemOld = Describe(d, d.selected);
    nm.itemNew = Describe(d, item);
    nm.hdr.code = TVN_SELCHANGINGW;
    // A nonzero reply cancels before any state has changed.
    if (SendNotify(h, &nm.hdr)) return false;
    if (TreeItem* old = d.Find(d.selected)) old->state &= ~TVIS_SELECTED;
    d.selected = item;
    if (TreeItem* now = d.Find(item)) now->state |= TVIS_SELECTED;
    // The item's parents open so that it can be seen.
    for (TreeItem* p = d.Find(item) ? d.Find(d.Find(item)->parent) : nullptr; p; p = d.Find(p->parent))
        p->state |= TVIS_EXPANDED;
    // Opening the ancestors can add rows, so the scroll range is updated before EnsureVisible
    // looks up the row.
    UpdateScrollBar(h, d);
    EnsureVisible(h, d, item);
    InvalidateRect(h, nullptr, TRUE);
    // Described again so the state now includes TVIS_SELECTED; itemOld keeps the state from before
    // the change.
    nm.itemNew = Describe(d, item);
    nm.hdr.code = TVN_SELCHANGEDW;
    SendNotify(h, &nm.hdr);
    return true;
}

// Children go first, so each TVN_DELETEITEMW for a child arrives while its parent is still in
// items. With nullptr it deletes every root item's tree and then returns without notifying for
// nullptr itself.
void DeleteTree(HWND h, TreeData& d, HTREEITEM item) {
    for (HTREEITEM c : d.ChildrenOf(item)) DeleteTree(h, d, c);
    if (item == nullptr) return;
    NMTREEVIEWW nm{};
    nm.hdr.code = TVN_DELETEITEMW;
    nm.itemOld = Describe(d, item);
    SendNotify(h, &nm.hdr);
    if (d.selected == item) d.selected = nullptr;
    // Removes only this handle; its children are already gone.
    std::erase_if(d.items, [&](const TreeItem& i) { return i.handle == item; });
}

void Paint(HWND h, HDC dc) {
    auto d = DataOf<TreeData>(h);
    if (!d) return;
    RECT r;
    GetClientRect(h, &r);
    Fill(dc, r, GetSysColor(COLOR_WINDOW));
    HGDIOBJ old = SelectObject(dc, ControlFont(d->font));
    std::vector<HTREEITEM> rows;
    d->Visible(nullptr, rows);
    int rh = RowHeight(*d);
    bool enabled = IsWindowEnabled(h) != FALSE;
    int y = 0;
    // Starts at row top and stops after the row that reaches the bottom edge, so a partly visible
    // last row is drawn too.
    for (size_t row = size_t(std::max(d->top, 0)); row < rows.size(); ++row) {
        HTREEITEM item = rows[row];
        TreeItem* i = d->Find(item);
        // Each level adds one indent, and TVS_LINESATROOT one more so root items have room for a
        // button. Example: indent 19, depth 1 with that style gives 2 + 19 + 19 = 40.
        int x = 2 + d->Depth(item) * d->indent + ((StyleOf(h) & TVS_LINESATROOT) ? d->indent : 0);
        bool open = (i->state & TVIS_EXPANDED) != 0;
        bool hasChildren = !d->ChildrenOf(item).empty() || i->children > 0;
        if ((StyleOf(h) & TVS_HASBUTTONS) && hasChildren) {
            // A 9-by-9 box in the indent column just left of x, centered on the row.
            RECT box{x - d->indent + 5, y + rh / 2 - 4, x - d->indent + 14, y + rh / 2 + 5};
            FrameRect(dc, &box, GetSysColorBrush(COLOR_3DSHADOW));
            Line(dc, box.left + 2, y + rh / 2, box.right - 2, y + rh / 2, GetSysColor(COLOR_WINDOWTEXT));
            // The vertical stroke turns the minus into a plus for a closed item.
            if (!open) Line(dc, (box.left + box.right) / 2, box.top + 2, (box.left + box.right) / 2, box.bottom - 2, GetSysColor(COLOR_WINDOWTEXT));
        }
        bool selected = item == d->selected;
        if (d->images) {
            int cx = 0, cy = 0;
            ImageList_GetIconSize(d->images, &cx, &cy);
            ImageList_Draw(d->images, selected ? i->selectedImage : i->image, dc, x, y + (rh - cy) / 2, ILD_TRANSPARENT);
            x += cx + 3;
        }
        std::u16string text = i->text;
        SIZE s{};
        GetTextExtentPoint32W(dc, text.c_str(), int(text.size()), &s);
        RECT label{x, y, x + s.cx + 4, y + rh};
        // The selection shows only with focus or TVS_SHOWSELALWAYS; without focus it uses the 3D
        // face color.
        bool highlight = selected && (d->focused || (StyleOf(h) & TVS_SHOWSELALWAYS));
        if (highlight) Fill(dc, label, GetSysColor(d->focused ? COLOR_HIGHLIGHT : COLOR_3DFACE));
        // Gray text for a disabled control takes precedence over the highlight color.
        SetTextColor(dc, GetSysColor(!enabled ? COLOR_GRAYTEXT : highlight && d->focused ? COLOR_HIGHLIGHTTEXT : COLOR_WINDOWTEXT));
        int mode = SetBkMode(dc, TRANSPARENT);
        RECT t{label.left + 2, label.top, label.right, label.bottom};
        DrawTextW(dc, text.c_str(), int(text.size()), &t, DT_LEFT | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
        SetBkMode(dc, mode);
        y += rh;
        if (y >= r.bottom) break;
    }
    SelectObject(dc, old);
}

} // namespace

// Selects a row of the visible list as a mouse click would; false for an index outside the rows or
// when the parent refuses.
bool TreeUserSelect(HWND tree, int index) {
    auto d = DataOf<TreeData>(tree);
    if (!d) return false;
    std::vector<HTREEITEM> rows;
    d->Visible(nullptr, rows);
    if (index < 0 || size_t(index) >= rows.size()) return false;
    return Select(tree, *d, rows[size_t(index)], TVC_BYMOUSE);
}

LRESULT TreeViewProc(HWND h, UINT message, WPARAM wParam, LPARAM lParam) {
    auto d = DataOf<TreeData>(h);
    if (!d) return 0;
    switch (message) {
    case WM_PAINT: {
        PAINTSTRUCT ps;
        HDC dc = BeginPaint(h, &ps);
        if (dc) Paint(h, dc);
        EndPaint(h, &ps);
        return 0;
    }
    // Paint fills the whole client area, so skipping the erase avoids a second fill.
    case WM_ERASEBKGND: return 1;
    case WM_SETFONT:
        d->font = reinterpret_cast<HFONT>(wParam);
        UpdateScrollBar(h, *d);
        // lParam is the redraw flag of WM_SETFONT.
        if (lParam) InvalidateRect(h, nullptr, TRUE);
        return 0;
    case WM_SIZE: UpdateScrollBar(h, *d); return 0;
    case WM_VSCROLL: {
        const int shown = RowsShown(h, *d);
        int top = d->top;
        switch (LOWORD(wParam)) {
        case SB_LINEUP: --top; break;
        case SB_LINEDOWN: ++top; break;
        case SB_PAGEUP: top -= shown; break;
        case SB_PAGEDOWN: top += shown; break;
        case SB_THUMBTRACK:
        // The 16-bit position is sign-extended; ScrollTo clamps it into range.
        case SB_THUMBPOSITION: top = SHORT(HIWORD(wParam)); break;
        case SB_TOP: top = 0; break;
        // Any large value works here because UpdateScrollBar clamps it to the last page.
        case SB_BOTTOM: top = INT_MAX / 2; break;
        default: return 0;
        }
        ScrollTo(h, *d, top);
        return 0;
    }
    // Example: one notch forward (delta 120) moves top up 3 rows, one back moves it down 3;
    // integer division makes smaller deltas scroll nothing.
    case WM_MOUSEWHEEL: ScrollTo(h, *d, d->top - SHORT(HIWORD(wParam)) / WHEEL_DELTA * 3); return 0;
    case WM_GETFONT: return reinterpret_cast<LRESULT>(d->font);
    // Asks the dialog manager to pass arrow keys and characters to the control.
    case WM_GETDLGCODE: return DLGC_WANTARROWS | DLGC_WANTCHARS;
    case WM_SETFOCUS:
    case WM_KILLFOCUS: {
        d->focused = message == WM_SETFOCUS;
        InvalidateRect(h, nullptr, TRUE);
        NMHDR nm{};
        nm.code = message == WM_SETFOCUS ? NM_SETFOCUS : NM_KILLFOCUS;
        SendNotify(h, &nm);
        return 0;
    }
    case WM_ENABLE: InvalidateRect(h, nullptr, TRUE); return 0;
    case WM_LBUTTONDOWN: {
        SetFocus(h);
        // A click below the last row selects nothing, but NM_CLICK is still sent; only the y
        // coordinate is used.
        if (HTREEITEM item = ItemAt(h, *d, SHORT(HIWORD(lParam)))) Select(h, *d, item, TVC_BYMOUSE);
        NMHDR nm{};
        nm.code = NM_CLICK;
        SendNotify(h, &nm);
        return 0;
    }
    case WM_KEYDOWN: {
        std::vector<HTREEITEM> rows;
        d->Visible(nullptr, rows);
        auto at = std::find(rows.begin(), rows.end(), d->selected);
        // With no selected row i is -1, so Down selects the first row and Up does nothing.
        int i = at == rows.end() ? -1 : int(at - rows.begin());
        if (wParam == VK_DOWN) ++i;
        else if (wParam == VK_UP) --i;
        else return 0;
        if (i >= 0 && size_t(i) < rows.size()) Select(h, *d, rows[size_t(i)], TVC_BYKEYBOARD);
        return 0;
    }
    case TVM_INSERTITEMW: {
        auto* ins = reinterpret_cast<const TVINSERTSTRUCTW*>(lParam);
        if (!ins) return 0;
        // TVI_ROOT and nullptr both put the item at the root.
        HTREEITEM parent = ins->hParent == TVI_ROOT ? nullptr : ins->hParent;
        // An unknown parent inserts nothing and returns 0.
        if (parent && !d->Find(parent)) return 0;
        TreeItem item;
        item.handle = reinterpret_cast<HTREEITEM>(d->next++);
        item.parent = parent;
        Apply(item, ins->item);
        // The selected bit is cleared because the selection only changes through Select.
        item.state &= ~TVIS_SELECTED;
        // Where among its siblings: first, last, sorted by text, or after a given sibling.
        auto siblings = d->ChildrenOf(parent);
        // The default is the vector's end, used for TVI_LAST and for a null or unknown
        // hInsertAfter; since sibling order is vector order, the item lands last among its
        // siblings.
        size_t at = d->items.size();
        auto positionOf = [&](HTREEITEM x) {
            for (size_t k = 0; k < d->items.size(); ++k)
                if (d->items[k].handle == x) return k;
            return d->items.size();
        };
        HTREEITEM after = ins->hInsertAfter;
        if (after == TVI_FIRST) {
            at = siblings.empty() ? d->items.size() : positionOf(siblings.front());
        } else if (after == TVI_SORT) {
            // Case-folded comparison; the item goes before the first sibling whose text is
            // greater, so equal texts end up after existing ones. Example: siblings "apple",
            // "Cherry" and new "banana" go between them.
            std::u16string key = FoldCase(item.text);
            at = d->items.size();
            for (HTREEITEM s : siblings)
                if (FoldCase(d->Find(s)->text) > key) {
                    at = positionOf(s);
                    break;
                }
        } else if (after && after != TVI_LAST && d->Find(after)) {
            // Placed directly after the item hInsertAfter names in the vector.
            at = positionOf(after) + 1;
        }
        d->items.insert(d->items.begin() + ptrdiff_t(at), item);
        UpdateScrollBar(h, *d);
        InvalidateRect(h, nullptr, TRUE);
        return reinterpret_cast<LRESULT>(item.handle);
    }
    case TVM_DELETEITEM: {
        auto item = reinterpret_cast<HTREEITEM>(lParam);
        if (item == TVI_ROOT || item == nullptr) {
            // Clearing everything still sends TVN_DELETEITEMW for every item.
            DeleteTree(h, *d, nullptr);
            d->selected = nullptr;
        } else {
            if (!d->Find(item)) return FALSE;
            DeleteTree(h, *d, item);
        }
        UpdateScrollBar(h, *d);
        InvalidateRect(h, nullptr, TRUE);
        return TRUE;
    }
    // Counts every item, whether or not it is shown.
    case TVM_GETCOUNT: return LRESULT(d->items.size());
    case TVM_GETITEMW: {
        auto* t = reinterpret_cast<TVITEMW*>(lParam);
        TreeItem* i = t ? d->Find(t->hItem) : nullptr;
        if (!i) return FALSE;
        FillOut(*i, t);
        return TRUE;
    }
    case TVM_SETITEMW: {
        auto* t = reinterpret_cast<const TVITEMW*>(lParam);
        TreeItem* i = t ? d->Find(t->hItem) : nullptr;
        if (!i) return FALSE;
        Apply(*i, *t);
        InvalidateRect(h, nullptr, TRUE);
        return TRUE;
    }
    case TVM_SELECTITEM:
        // Only TVGN_CARET is handled; other codes return FALSE without changing anything.
        if (wParam != TVGN_CARET) return FALSE;
        return Select(h, *d, reinterpret_cast<HTREEITEM>(lParam), TVC_UNKNOWN);
    case TVM_GETNEXTITEM: {
        auto item = reinterpret_cast<HTREEITEM>(lParam);
        switch (wParam) {
        case TVGN_CARET: return reinterpret_cast<LRESULT>(d->selected);
        case TVGN_ROOT: {
            auto roots = d->ChildrenOf(nullptr);
            return roots.empty() ? 0 : reinterpret_cast<LRESULT>(roots.front());
        }
        // The item at the top of the client area, i.e. the row at index top.
        case TVGN_FIRSTVISIBLE: return reinterpret_cast<LRESULT>(ItemAt(h, *d, 0));
        case TVGN_CHILD: {
            // TVI_ROOT asks for the first root item.
            auto c = d->ChildrenOf(item == TVI_ROOT ? nullptr : item);
            return c.empty() ? 0 : reinterpret_cast<LRESULT>(c.front());
        }
        case TVGN_PARENT: {
            TreeItem* i = d->Find(item);
            return i ? reinterpret_cast<LRESULT>(i->parent) : 0;
        }
        case TVGN_NEXT:
        case TVGN_PREVIOUS: {
            TreeItem* i = d->Find(item);
            if (!i) return 0;
            auto s = d->ChildrenOf(i->parent);
            auto it = std::find(s.begin(), s.end(), item);
            if (wParam == TVGN_NEXT) return it + 1 == s.end() ? 0 : reinterpret_cast<LRESULT>(*(it + 1));
            return it == s.begin() ? 0 : reinterpret_cast<LRESULT>(*(it - 1));
        }
        case TVGN_NEXTVISIBLE:
        case TVGN_PREVIOUSVISIBLE: {
            std::vector<HTREEITEM> rows;
            d->Visible(nullptr, rows);
            auto it = std::find(rows.begin(), rows.end(), item);
            if (it == rows.end()) return 0;
            if (wParam == TVGN_NEXTVISIBLE) return it + 1 == rows.end() ? 0 : reinterpret_cast<LRESULT>(*(it + 1));
            return it == rows.begin() ? 0 : reinterpret_cast<LRESULT>(*(it - 1));
        }
        default: return 0;
        }
    }
    case TVM_EXPAND: {
        TreeItem* i = d->Find(reinterpret_cast<HTREEITEM>(lParam));
        if (!i) return FALSE;
        // Keeps the two action bits; only TVE_EXPAND, or TVE_TOGGLE on a closed item, opens, and
        // any other value closes.
        UINT how = UINT(wParam) & TVE_TOGGLE;
        bool open = how == TVE_EXPAND || (how == TVE_TOGGLE && !(i->state & TVIS_EXPANDED));
        if (open) i->state |= TVIS_EXPANDED;
        else i->state &= ~TVIS_EXPANDED;
        UpdateScrollBar(h, *d);
        InvalidateRect(h, nullptr, TRUE);
        return TRUE;
    }
    case TVM_SETIMAGELIST: {
        // Any wParam other than TVSIL_STATE addresses the normal image list.
        HIMAGELIST& slot = wParam == TVSIL_STATE ? d->stateImages : d->images;
        HIMAGELIST old = slot;
        slot = reinterpret_cast<HIMAGELIST>(lParam);
        // The icon height feeds RowHeight, so the scroll range is recomputed.
        UpdateScrollBar(h, *d);
        InvalidateRect(h, nullptr, TRUE);
        return reinterpret_cast<LRESULT>(old);
    }
    case TVM_GETIMAGELIST:
        return reinterpret_cast<LRESULT>(wParam == TVSIL_STATE ? d->stateImages : d->images);
    case TVM_GETINDENT: return d->indent;
    // Keeps the indent at least 1 pixel.
    case TVM_SETINDENT: d->indent = std::max(1, int(wParam)); InvalidateRect(h, nullptr, TRUE); return 0;
    case TVM_GETVISIBLECOUNT: return RowsShown(h, *d);
    case TVM_GETITEMRECT: {
        auto* r = reinterpret_cast<RECT*>(lParam);
        if (!r) return FALSE;
        // As with TVM_GETITEMRECT in general, the caller passes the item handle in the RECT's
        // first bytes; it is read before *r is overwritten.
        HTREEITEM item = *reinterpret_cast<HTREEITEM*>(lParam);
        std::vector<HTREEITEM> rows;
        d->Visible(nullptr, rows);
        auto it = std::find(rows.begin(), rows.end(), item);
        if (it == rows.end()) return FALSE;
        RECT c;
        GetClientRect(h, &c);
        // The row is relative to top, so rows scrolled above give negative coordinates; the
        // rectangle spans the full client width and wParam is ignored.
        int rh = RowHeight(*d), row = int(it - rows.begin()) - d->top;
        *r = RECT{0, row * rh, c.right, (row + 1) * rh};
        return TRUE;
    }
    case TVM_HITTEST: {
        auto* hit = reinterpret_cast<TVHITTESTINFO*>(lParam);
        if (!hit) return 0;
        hit->hItem = ItemAt(h, *d, hit->pt.y);
        // Any hit on a row is reported as on the label.
        hit->flags = hit->hItem ? TVHT_ONITEMLABEL : TVHT_NOWHERE;
        return reinterpret_cast<LRESULT>(hit->hItem);
    }
    case TVM_ENSUREVISIBLE:
        // A known item hidden under a collapsed parent still returns TRUE, though EnsureVisible
        // scrolls nothing.
        if (!d->Find(reinterpret_cast<HTREEITEM>(lParam))) return FALSE;
        EnsureVisible(h, *d, reinterpret_cast<HTREEITEM>(lParam));
        return TRUE;
    default: return DefWindowProcW(h, message, wParam, lParam);
    }
}

} // namespace plat::win
