// Where windows are: rectangles, moving, sizing and z-order (SetWindowPos and its messages),
// coordinate mapping and hit testing.
#include "windows/window.hpp"

namespace plat::win {
namespace {

// Z-order is the order of each sibling vector, either a parent's children or Sys().topLevels, with
// the front window first. Reorder inserts at the front for HWND_TOP, and the hit tests return the
// first match walking from the front. Each window's rect holds the x, y, cx and cy last stored by
// SetWindowPos; WindowOrigin and ClientOrigin turn that into screen positions. SetWindowPos sends
// WM_WINDOWPOSCHANGING without holding Sys().lock and then applies the WINDOWPOS as the handler
// left it. The lock is recursive, so helpers called under it may take it again.
std::vector<HWND>* SiblingList(Window& w) {
    if (w.parent) {
        WindowPtr p = Find(w.parent);
        return p ? &p->children : nullptr;
    }
    return &Sys().topLevels;
}

// The window is removed and reinserted. For [A,B,C], Reorder(C, A) gives [A,B] and then [A,C,B].
// An insert-after handle that is not a sibling puts the window at the front. The topmost constants
// only set or clear WS_EX_TOPMOST and place the window like HWND_TOP.
void Reorder(Window& w, HWND after) {
    std::vector<HWND>* list = SiblingList(w);
    // If the parent handle no longer resolves, the order is left untouched.
    if (!list) return;
    std::erase(*list, w.handle);
    if (after == HWND_TOP || after == HWND_TOPMOST || after == HWND_NOTOPMOST) {
        list->insert(list->begin(), w.handle);
    } else if (after == HWND_BOTTOM) {
        list->push_back(w.handle);
    } else {
        auto it = std::find(list->begin(), list->end(), after);
        list->insert(it == list->end() ? list->begin() : it + 1, w.handle);
    }
    if (after == HWND_TOPMOST) w.exStyle |= WS_EX_TOPMOST;
    if (after == HWND_NOTOPMOST) w.exStyle &= ~WS_EX_TOPMOST;
}

bool Transparent(const Window& w) {
    // Labels and group boxes let the pointer through to what lies beneath, as their hit test
    // answers HTTRANSPARENT on the original platform.
    if (EqualsNoCaseAscii(w.cls->name, u"Static")) return !(w.style & SS_NOTIFY);
    if (EqualsNoCaseAscii(w.cls->name, u"Button"))
        return (w.style & BS_TYPEMASK) == BS_GROUPBOX;
    return false;
}

// Children are tested in screen coordinates, front to back, and hidden children are always passed
// over. With skipTransparent set, a transparent or disabled child is skipped and the search
// continues with the siblings behind it. Returns null when no child contains the point.
HWND ChildAt(HWND parent, POINT screen, bool skipTransparent) {
    WindowPtr p = Find(parent);
    if (!p) return nullptr;
    for (HWND c : p->children) {
        WindowPtr w = Find(c);
        if (!w || !(w->style & WS_VISIBLE)) continue;
        POINT o = WindowOrigin(*w);
        RECT r{o.x, o.y, o.x + w->Width(), o.y + w->Height()};
        if (!PtInRect(&r, screen)) continue;
        if (skipTransparent && (Transparent(*w) || (w->style & WS_DISABLED))) continue;
        return c;
    }
    return nullptr;
}

} // namespace

// Only A–Z are folded, by adding 32, so "STATIC" equals "static" but other letters must match
// exactly; strings of different lengths never match.
bool EqualsNoCaseAscii(const std::u16string& a, std::u16string_view b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i) {
        char16_t x = a[i], y = b[i];
        if (x >= u'A' && x <= u'Z') x = char16_t(x + 32);
        if (y >= u'A' && y <= u'Z') y = char16_t(y + 32);
        if (x != y) return false;
    }
    return true;
}

} // namespace plat::win

using namespace plat;
using namespace plat::win;

// The client rectangle always starts at 0,0. A bad handle fails before the null check, so it does
// not set ERROR_INVALID_PARAMETER.
PLATAPI BOOL GetClientRect(HWND window, LPRECT rect) {
    WindowPtr w = Get(window);
    if (!w) return FALSE;
    if (!rect) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    std::lock_guard<std::recursive_mutex> g(Sys().lock);
    *rect = RECT{0, 0, w->ClientWidth(), w->ClientHeight()};
    return TRUE;
}

PLATAPI BOOL GetWindowRect(HWND window, LPRECT rect) {
    // The desktop is answered from the current screen size; with a null rect it takes the ordinary
    // lookup path instead.
    if (IsDesktop(window) && rect) {
        Screen s = CurrentScreen();
        *rect = RECT{0, 0, s.width, s.height};
        return TRUE;
    }
    WindowPtr w = Get(window);
    if (!w) return FALSE;
    if (!rect) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    std::lock_guard<std::recursive_mutex> g(Sys().lock);
    POINT o = WindowOrigin(*w);
    *rect = RECT{o.x, o.y, o.x + w->Width(), o.y + w->Height()};
    return TRUE;
}

PLATAPI BOOL SetWindowPos(HWND window, HWND insertAfter, int x, int y, int cx, int cy,
                          UINT flags) {
    WindowPtr w = Get(window);
    if (!w) return FALSE;
    WINDOWPOS wp{window, insertAfter, x, y, cx, cy, flags};
    {
        std::lock_guard<std::recursive_mutex> g(Sys().lock);
        // Kept fields are filled from the current rect, so the handler and the change checks below
        // see a complete position; SWP_NOMOVE on a window at (10,20) yields wp.x=10, wp.y=20.
        if (flags & SWP_NOMOVE) {
            wp.x = w->rect.left;
            wp.y = w->rect.top;
        }
        if (flags & SWP_NOSIZE) {
            wp.cx = w->Width();
            wp.cy = w->Height();
        }
    }
    // A negative width or height becomes 0 before any handler sees it.
    wp.cx = std::max(wp.cx, 0);
    wp.cy = std::max(wp.cy, 0);
    if (!(flags & SWP_NOSENDCHANGING))
        SendMessageW(window, WM_WINDOWPOSCHANGING, 0, reinterpret_cast<LPARAM>(&wp));
    // A WM_WINDOWPOSCHANGING handler may destroy the window; nothing is then applied and no
    // WM_WINDOWPOSCHANGED is sent.
    if (!IsWindow(window)) return FALSE;
    // The handler may rewrite any field, so everything below reads wp, including its flags.
    flags = wp.flags;
    bool moved = false, sized = false;
    {
        std::lock_guard<std::recursive_mutex> g(Sys().lock);
        RECT old = w->rect;
        bool wasVisible = (w->style & WS_VISIBLE) != 0;
        RECT next{wp.x, wp.y, wp.x + wp.cx, wp.y + wp.cy};
        // For an old rect {10,10,110,60} and wp x=10, y=20, cx=100, cy=50, moved is true and sized
        // is false.
        moved = next.left != old.left || next.top != old.top;
        sized = (next.right - next.left) != (old.right - old.left) ||
                (next.bottom - next.top) != (old.bottom - old.top);
        w->rect = next;
        if (flags & SWP_FRAMECHANGED) {
            // The third argument is true only for a non-child window with a nonzero id; the
            // nonclient area is marked for repainting.
            w->insets = FrameInsets(w->style, w->exStyle, !w->Child() && w->id);
            w->ncDirty = true;
        }
        if (flags & SWP_SHOWWINDOW) w->style |= WS_VISIBLE;
        if (flags & SWP_HIDEWINDOW) w->style &= ~WS_VISIBLE;
        bool zorder = !(flags & SWP_NOZORDER);
        // MoveWindow passes SWP_NOZORDER, so it never reorders.
        if (zorder) Reorder(*w, wp.hwndInsertAfter);
        bool visible = (w->style & WS_VISIBLE) != 0;
        bool changed = moved || sized || zorder || visible != wasVisible ||
                       (flags & SWP_FRAMECHANGED);
        // The parent is damaged where the window was and where it now is, each only if the window
        // was or is visible there.
        if (changed && !(flags & SWP_NOREDRAW)) {
            if (w->parent) {
                if (wasVisible) DamageParentArea(w->parent, old);
                if (visible) DamageParentArea(w->parent, next);
            }
            // A child that only moved repaints just its parent's areas. A top-level window
            // repaints itself on any change, since it has no parent to damage.
            if (visible && (sized || visible != wasVisible || (flags & SWP_FRAMECHANGED) ||
                            !w->parent)) {
                w->ncDirty = true;
                Damage(w, nullptr, true);
            }
        }
    }
    // WM_WINDOWPOSCHANGED goes out after the lock is released, even when nothing changed.
    SendMessageW(window, WM_WINDOWPOSCHANGED, 0, reinterpret_cast<LPARAM>(&wp));
    return TRUE;
}

PLATAPI BOOL MoveWindow(HWND window, int x, int y, int width, int height, BOOL repaint) {
    // With repaint FALSE the move adds SWP_NOREDRAW, so no area is damaged.
    return SetWindowPos(window, nullptr, x, y, width, height,
                        SWP_NOZORDER | SWP_NOACTIVATE | (repaint ? 0 : SWP_NOREDRAW));
}

PLATAPI BOOL BringWindowToTop(HWND window) {
    return SetWindowPos(window, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
}

// Each end reduces to its client origin on screen; null or the desktop counts as (0,0). From a
// client at (100,50) to one at (30,20), dx=70 and dy=30, so (5,5) maps to (75,35).
PLATAPI int MapWindowPoints(HWND from, HWND to, LPPOINT points, UINT count) {
    POINT a{0, 0}, b{0, 0};
    {
        std::lock_guard<std::recursive_mutex> g(Sys().lock);
        if (from && !IsDesktop(from)) {
            WindowPtr w = Get(from);
            if (!w) return 0;
            a = ClientOrigin(*w);
        }
        if (to && !IsDesktop(to)) {
            WindowPtr w = Get(to);
            if (!w) return 0;
            b = ClientOrigin(*w);
        }
    }
    LONG dx = a.x - b.x, dy = a.y - b.y;
    // A null points array only computes the offset.
    for (UINT i = 0; points && i < count; ++i) {
        points[i].x += dx;
        points[i].y += dy;
    }
    // The success code lets a caller tell a zero offset from a failed lookup, which also returns
    // 0.
    SetLastError(ERROR_SUCCESS);
    // dx goes in the low word and dy in the high word, each cut to 16 bits.
    return MAKELONG(WORD(SHORT(dx)), WORD(SHORT(dy)));
}

PLATAPI BOOL ClientToScreen(HWND window, LPPOINT point) {
    if (!point || !Get(window)) return FALSE;
    MapWindowPoints(window, nullptr, point, 1);
    return TRUE;
}

PLATAPI BOOL ScreenToClient(HWND window, LPPOINT point) {
    if (!point || !Get(window)) return FALSE;
    MapWindowPoints(nullptr, window, point, 1);
    return TRUE;
}

PLATAPI BOOL AdjustWindowRectEx(LPRECT rect, DWORD style, BOOL menu, DWORD exStyle) {
    if (!rect) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    // Scroll bars are not part of the adjustment, as on the original platform.
    RECT in = FrameInsets(style & ~(WS_VSCROLL | WS_HSCROLL), exStyle, menu != FALSE);
    // The rectangle grows outward by the frame. Insets {8,31,8,8} turn {0,0,200,100} into
    // {-8,-31,208,108}.
    rect->left -= in.left;
    rect->top -= in.top;
    rect->right += in.right;
    rect->bottom += in.bottom;
    return TRUE;
}

PLATAPI BOOL AdjustWindowRect(LPRECT rect, DWORD style, BOOL menu) {
    return AdjustWindowRectEx(rect, style, menu, 0);
}

// Top-level rects are tested directly as screen rectangles, front window first, and only the first
// visible one containing the point is searched. A hit top-level window is returned even if
// disabled.
PLATAPI HWND WindowFromPoint(POINT point) {
    System& s = Sys();
    std::lock_guard<std::recursive_mutex> g(s.lock);
    for (HWND h : s.topLevels) {
        WindowPtr w = Find(h);
        if (!w || !(w->style & WS_VISIBLE)) continue;
        RECT r = w->rect;
        if (!PtInRect(&r, point)) continue;
        HWND hit = h;
        while (HWND c = ChildAt(hit, point, true)) hit = c;
        return hit;
    }
    return nullptr;
}

// The point is in the parent's client coordinates, and only direct children are tested, disabled
// and transparent ones included. A point outside the client area gives null; a point over no child
// gives the parent itself.
PLATAPI HWND ChildWindowFromPoint(HWND parent, POINT point) {
    WindowPtr p = Get(parent);
    if (!p) return nullptr;
    std::lock_guard<std::recursive_mutex> g(Sys().lock);
    POINT screen = point;
    POINT o = ClientOrigin(*p);
    screen.x += o.x;
    screen.y += o.y;
    RECT client{0, 0, p->ClientWidth(), p->ClientHeight()};
    if (!PtInRect(&client, point)) return nullptr;
    HWND c = ChildAt(parent, screen, false);
    return c ? c : parent;
}
