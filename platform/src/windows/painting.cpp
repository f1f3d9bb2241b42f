// Painting. Every top-level window owns a 32-bit surface as large as the window; a child draws
// into its part of that surface through a device context whose origin is its client area's
// corner. Invalidating part of a window also invalidates every window painted after it over that
// part (its children and the siblings above it), so that painting windows in order (the parent
// before its children, the bottom of the z-order first) always gives the right picture.
#include <cstring>
#include <functional>
#include <map>
#include <optional>

#include "gdi/dc.hpp"
#include "windows/queue.hpp"
#include "windows/window.hpp"

namespace plat::win {
namespace {

// Tracks which parts of each window still need painting, and hands out device contexts that draw
// straight into the top-level window's shared 32-bit surface. Damage turns a rectangle into root
// coordinates and adds it, through AddDamage, to the window and to every visible window that Walk
// visits after it. NextToPaint finds the first window in that order with update, internal-paint or
// frame work, and PaintNow or FlushPaints send it WM_NCPAINT and WM_PAINT. WindowDc wraps the
// window's visible part of the root surface in a view, records it in Dcs with the backing kept
// alive, and ReleaseWindowDc drops it. The paint fields of each window are guarded by Sys().lock,
// and the DC map is guarded by g_dcLock.
struct DcRecord {
    HWND window = nullptr; // nullptr: the screen
    std::shared_ptr<gdi::Surface> backing; // kept alive while the context lives
};

// Guards only the Dcs map. WindowDc takes it after Sys().lock has been released, so the two are
// not nested there.
std::mutex g_dcLock;
std::map<HDC, DcRecord>& Dcs() {
    // Allocated once and never freed, so no destructor runs for the map at program exit.
    static auto* m = new std::map<HDC, DcRecord>;
    return *m;
}

// The surface behind GetDC(nullptr). It is replaced under g_dcLock whenever the screen size
// changes.
std::shared_ptr<gdi::Surface> g_screenSurface;

RECT Offset(RECT r, LONG dx, LONG dy) { return RECT{r.left + dx, r.top + dy, r.right + dx, r.bottom + dy}; }
// An empty intersection comes back as all zeros, so callers can test it with Empty. For example,
// {0,0,10,10} and {5,5,20,20} give {5,5,10,10}, while {0,0,10,10} and {10,0,20,10} only touch at
// an edge and give an empty rectangle.
RECT Intersect(const RECT& a, const RECT& b) {
    RECT r{std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right),
           std::min(a.bottom, b.bottom)};
    if (r.right <= r.left || r.bottom <= r.top) return RECT{0, 0, 0, 0};
    return r;
}
bool Empty(const RECT& r) { return r.right <= r.left || r.bottom <= r.top; }

// Rectangles of a window in its top-level window's coordinates (lock held).
RECT WindowInRoot(const Window& w, const Window& root) {
    // Subtracting the root's origin puts the window in the root surface's pixels. For example,
    // origin (110,60) under a root at (100,50), 30 wide, starts at {10,10,40,...}.
    POINT o = WindowOrigin(w), r = WindowOrigin(root);
    return RECT{o.x - r.x, o.y - r.y, o.x - r.x + w.Width(), o.y - r.y + w.Height()};
}
RECT ClientInRoot(const Window& w, const Window& root) {
    // The client area starts after the left and top insets and takes its size from ClientWidth and
    // ClientHeight, so the right and bottom insets only show up as what is left over.
    RECT wr = WindowInRoot(w, root);
    return RECT{wr.left + w.insets.left, wr.top + w.insets.top,
                wr.left + w.insets.left + w.ClientWidth(), wr.top + w.insets.top + w.ClientHeight()};
}
// A window with all four insets zero has no frame, so damage never marks its frame dirty.
bool HasFrame(const Window& w) {
    return w.insets.left || w.insets.top || w.insets.right || w.insets.bottom;
}

void EnsureSurface(Window& root) {
    // Each side is at least 1, so a zero-sized root still gets a surface.
    int width = std::max(1, root.Width()), height = std::max(1, root.Height());
    // An unchanged size keeps the existing pixels, so repeated DC requests share one surface.
    if (root.surface && root.surface->width == width && root.surface->height == height) return;
    auto s = gdi::MakeSurface(width, height, 32);
    // If allocation fails, the old surface, if any, stays in place.
    if (!s) return;
    if (root.surface) {
        // On a resize, the overlapping top-left part of the old pixels is carried over row by row
        // at 4 bytes per pixel. For example, 200x100 resized to 150x120 copies 150 pixels of each
        // of the first 100 rows.
        int w = std::min(width, root.surface->width), h = std::min(height, root.surface->height);
        for (int y = 0; y < h; ++y) std::memcpy(s->Row(y), root.surface->Row(y), size_t(w) * 4);
    }
    root.surface = s;
}

// Adds the part of a damaged area (root coordinates) that lies on a window to what it must paint.
void AddDamage(Window& w, const Window& root, const RECT& area, bool erase) {
    RECT client = ClientInRoot(w, root);
    RECT hit = Intersect(area, client);
    bool changed = false;
    if (!Empty(hit)) {
        // The update region is kept relative to the client corner, which is why BeginPaint can
        // clip it to {0,0,ClientWidth,ClientHeight}. Erase is only ever switched on here and is
        // cleared elsewhere.
        RECT local = Offset(hit, -client.left, -client.top);
        w.update = gdi::Region::Combine(w.update, gdi::Region::FromRect(local), RGN_OR);
        if (erase) w.erase = true;
        changed = true;
    }
    // Damage that reaches the frame redraws it.
    RECT onWindow = Intersect(area, WindowInRoot(w, root));
    // The frame is dirty only when the part of the area on the window sticks out of the client
    // rectangle on some side. For example, window {0,0,100,100}, client {2,20,98,98} and area
    // {10,10,50,50} give onWindow.top 10 < 20, so ncDirty is set.
    if (HasFrame(w) && !Empty(onWindow) &&
        (onWindow.left < client.left || onWindow.top < client.top ||
         onWindow.right > client.right || onWindow.bottom > client.bottom)) {
        w.ncDirty = true;
        changed = true;
    }
    // NotePaint is called once, with the owning thread, whenever anything was added.
    if (changed) NotePaint(w.threadId);
}

// Calls f for each window of the tree in painting order; f returns false to stop.
template <class F> bool Walk(const WindowPtr& w, F&& f) {
    // Visits a window before its children, and the children from the last list entry to the first,
    // each subtree completely before the next. Handles that Find no longer resolves are skipped.
    if (!f(w)) return false;
    for (auto it = w->children.rbegin(); it != w->children.rend(); ++it)
        if (WindowPtr c = Find(*it); c && !Walk(c, f)) return false;
    return true;
}

} // namespace

// clientRect is in w's client coordinates and is clipped to the client area. nullptr means the
// whole window, frame included, and also marks the frame dirty. For example, with the client at
// (5,25) in the root, clientRect {0,0,10,10} becomes area {5,25,15,35}.
void Damage(const WindowPtr& w, const RECT* clientRect, bool erase) {
    if (!w) return;
    std::lock_guard<std::recursive_mutex> g(Sys().lock);
    WindowPtr root = RootOf(w);
    RECT client = ClientInRoot(*w, *root);
    RECT area;
    if (clientRect) {
        area = Intersect(Offset(*clientRect, client.left, client.top), client);
    } else {
        area = WindowInRoot(*w, *root);
        if (HasFrame(*w)) w->ncDirty = true;
    }
    // A zero-sized window can still have frame work pending, so its thread is told about it
    // anyway.
    if (Empty(area)) {
        if (w->ncDirty) NotePaint(w->threadId);
        return;
    }
    AddDamage(*w, *root, area, erase);
    // passed turns true on reaching w, so only the windows the walk visits after it (its
    // descendants, then later subtrees) get the area. They always get it with erase on, and hidden
    // ones are skipped.
    bool passed = false;
    Walk(root, [&](const WindowPtr& v) {
        if (v == w) {
            passed = true;
            return true;
        }
        if (passed && ReallyVisible(*v)) AddDamage(*v, *root, area, true);
        return true;
    });
}

// rect is in the parent's client coordinates. An unknown parent does nothing.
void DamageParentArea(HWND parent, const RECT& rect) {
    WindowPtr p = Find(parent);
    if (p) Damage(p, &rect, true);
}

// Searches depth-first in Walk's order and returns the first window with pending work. A threadId
// of 0 matches every thread. Hidden subtrees are never entered, except the root itself when
// rootMayBeHidden is true. A std::function is used because the lambda calls itself.
HWND NextToPaint(HWND root, DWORD threadId, bool rootMayBeHidden) {
    std::lock_guard<std::recursive_mutex> g(Sys().lock);
    WindowPtr r = Find(root);
    if (!r || (!rootMayBeHidden && !(r->style & WS_VISIBLE))) return nullptr;
    HWND found = nullptr;
    std::function<bool(const WindowPtr&)> visit = [&](const WindowPtr& w) {
        if (w != r && !(w->style & WS_VISIBLE)) return true; // a hidden subtree paints nothing
        if ((!threadId || w->threadId == threadId) &&
            (!w->update.Empty() || w->internalPaint || w->ncDirty)) {
            found = w->handle;
            return false;
        }
        for (auto it = w->children.rbegin(); it != w->children.rend(); ++it)
            if (WindowPtr c = Find(*it); c && !visit(c)) return false;
        return true;
    };
    visit(r);
    return found;
}

void PaintNow(HWND window) {
    bool frame = false;
    {
        // The flags are read and cleared under the lock. The messages below are sent after it is
        // released, so the window procedure runs without it held. BeginPaint sets paintServed
        // again.
        std::lock_guard<std::recursive_mutex> g(Sys().lock);
        WindowPtr w = Find(window);
        if (!w) return;
        frame = w->ncDirty;
        w->ncDirty = false;
        w->paintServed = false;
    }
    // The frame is drawn before the client area, as the original platform does.
    if (frame) SendMessageW(window, WM_NCPAINT, 1, 0);
    SendMessageW(window, WM_PAINT, 0, 0);
    // A procedure that does not validate its window would be sent WM_PAINT without end; the
    // headless pump validates it instead.
    std::lock_guard<std::recursive_mutex> g(Sys().lock);
    if (WindowPtr w = Find(window); w && !w->paintServed) {
        w->update = gdi::Region();
        w->internalPaint = false;
        w->erase = false;
    }
}

// Paints every window of root's tree, from any thread and even with a hidden root, until none has
// work left. Windows of other threads are sent WM_PAINT and then cleared here whatever they did,
// so they cannot keep the loop going. The guard stops it after 100000 rounds if work keeps
// reappearing.
void FlushPaints(HWND root) {
    DWORD self = GetCurrentThreadId();
    for (int guard = 0; guard < 100000; ++guard) {
        HWND h = NextToPaint(root, 0, true);
        if (!h) return;
        WindowPtr w = Find(h);
        if (!w) return;
        if (w->threadId == self) {
            PaintNow(h);
        } else {
            SendMessageW(h, WM_PAINT, 0, 0);
            std::lock_guard<std::recursive_mutex> g(Sys().lock);
            w->update = gdi::Region();
            w->ncDirty = w->internalPaint = w->erase = false;
        }
    }
}

HDC WindowDc(HWND window, bool wholeWindow, const gdi::Region* clip) {
    std::shared_ptr<gdi::Surface> backing, view;
    POINT viewport{0, 0};
    std::optional<gdi::Region> visibleClip;
    {
        std::lock_guard<std::recursive_mutex> g(Sys().lock);
        WindowPtr w = Find(window);
        if (!w) return nullptr;
        WindowPtr root = RootOf(w);
        EnsureSurface(*root);
        backing = root->surface;
        if (!backing) return nullptr;
        // The visible rectangle is the area cut to the surface and to the client area of every
        // ancestor.
        RECT area = wholeWindow ? WindowInRoot(*w, *root) : ClientInRoot(*w, *root);
        RECT vis = Intersect(area, RECT{0, 0, backing->width, backing->height});
        for (HWND p = w->parent; p;) {
            WindowPtr pw = Find(p);
            if (!pw) break;
            vis = Intersect(vis, ClientInRoot(*pw, *root));
            p = pw->parent;
        }
        if (Empty(vis)) {
            view = gdi::MakeSurface(1, 1, 32); // nothing of it can be seen: drawing goes nowhere
        } else if (area.left >= 0 && area.top >= 0) {
            BYTE* bits = backing->Row(area.top) + size_t(area.left) * 4;
            view = gdi::WrapSurface(vis.right - area.left, vis.bottom - area.top, 32, bits,
                                    backing->stride, false);
            if (vis.left > area.left || vis.top > area.top)
                visibleClip = gdi::Region::FromRect(Offset(vis, -area.left, -area.top));
        } else {
            // When the area starts above or left of the surface, the view begins at the visible
            // corner, and the viewport origin shifts drawing back. For example, area {-20,5,...}
            // with vis {0,5,...} gives viewport (-20,0), so client x 20 lands on surface x 0.
            BYTE* bits = backing->Row(vis.top) + size_t(vis.left) * 4;
            view = gdi::WrapSurface(vis.right - vis.left, vis.bottom - vis.top, 32, bits,
                                    backing->stride, false);
            viewport = POINT{area.left - vis.left, area.top - vis.top};
        }
        // The caller's clip is only used for client DCs. It is in client coordinates, so it is
        // moved by the viewport before being intersected with the visibility clip.
        if (clip && !wholeWindow) {
            gdi::Region c = *clip;
            c.Offset(viewport.x, viewport.y);
            visibleClip = visibleClip ? gdi::Region::Combine(*visibleClip, c, RGN_AND) : c;
        }
    }
    if (!view) return nullptr;
    HDC dc = gdi::CreateSurfaceDC(view, CurrentScreen().dpi);
    if (!dc) return nullptr;
    if (auto d = gdi::DcOf(dc)) {
        d->st.viewportOrg = viewport;
        if (visibleClip) d->st.clip = *visibleClip;
    }
    std::lock_guard<std::mutex> g(g_dcLock);
    // Keeping backing in the record keeps the surface whose bits the view wraps alive, even after
    // EnsureSurface replaces root->surface on a resize.
    Dcs()[dc] = DcRecord{window, backing};
    return dc;
}

// Returns false, and deletes nothing, for a DC this table did not hand out.
bool ReleaseWindowDc(HDC dc) {
    {
        std::lock_guard<std::mutex> g(g_dcLock);
        auto it = Dcs().find(dc);
        if (it == Dcs().end()) return false;
        Dcs().erase(it);
    }
    DeleteDC(dc);
    return true;
}

void DropWindowPaint(Window& w) {
    // paintServed is left as it is.
    w.surface.reset();
    w.update = gdi::Region();
    w.ncDirty = w.erase = w.internalPaint = false;
}

} // namespace plat::win

using namespace plat;
using namespace plat::win;

// The update region is cut to the current client size, taken and cleared under the lock, and
// paintServed tells PaintNow not to clear it again. The DC is clipped to that region. A null paint
// pointer sets ERROR_INVALID_PARAMETER only when the window exists.
PLATAPI HDC BeginPaint(HWND window, LPPAINTSTRUCT paint) {
    WindowPtr w = Get(window);
    if (!w || !paint) {
        if (w) SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    gdi::Region region;
    bool erase;
    {
        std::lock_guard<std::recursive_mutex> g(Sys().lock);
        region = w->update.Intersect(RECT{0, 0, w->ClientWidth(), w->ClientHeight()});
        erase = w->erase;
        w->update = gdi::Region();
        w->erase = w->internalPaint = false;
        w->paintServed = true;
    }
    HDC dc = WindowDc(window, false, &region);
    std::memset(paint, 0, sizeof(*paint));
    paint->hdc = dc;
    // rcPaint is the bounding box of the region, or all zeros when nothing was pending.
    paint->rcPaint = region.Empty() ? RECT{0, 0, 0, 0} : region.Bounds();
    // WM_ERASEBKGND is only sent when a DC exists, and fErase ends up true when the procedure
    // returned 0.
    if (erase && dc) paint->fErase = SendMessageW(window, WM_ERASEBKGND, WPARAM(dc), 0) == 0;
    return dc;
}

// The window argument plays no part. The DC is released if it is known, and TRUE comes back either
// way once paint is non-null.
PLATAPI BOOL EndPaint(HWND window, const PAINTSTRUCT* paint) {
    if (!paint) return FALSE;
    ReleaseWindowDc(paint->hdc);
    return TRUE;
}

PLATAPI BOOL InvalidateRect(HWND window, const RECT* rect, BOOL erase) {
    if (!window) {
        std::vector<HWND> roots;
        {
            std::lock_guard<std::recursive_mutex> g(Sys().lock);
            // The top-level list is copied under the lock, and each root is damaged whole, frame
            // included, outside it.
            roots = Sys().topLevels;
        }
        for (HWND r : roots) Damage(Find(r), nullptr, erase != FALSE);
        return TRUE;
    }
    WindowPtr w = Get(window);
    if (!w) return FALSE;
    Damage(w, rect, erase != FALSE);
    return TRUE;
}

PLATAPI BOOL InvalidateRgn(HWND window, HRGN region, BOOL erase) {
    if (!region) return InvalidateRect(window, nullptr, erase);
    RECT box;
    // The region is reduced to its bounding box, so the damaged area can be larger than the
    // region. An empty or failed box gives FALSE.
    if (GetRgnBox(region, &box) == 0) return FALSE;
    return InvalidateRect(window, &box, erase);
}

PLATAPI BOOL ValidateRect(HWND window, const RECT* rect) {
    WindowPtr w = Get(window);
    if (!w) return FALSE;
    std::lock_guard<std::recursive_mutex> g(Sys().lock);
    // Only validating the whole window clears erase and internalPaint. A rectangle, in client
    // coordinates, is only subtracted from the update region, and ncDirty stays in both cases.
    if (!rect) {
        w->update = gdi::Region();
        w->erase = w->internalPaint = false;
    } else {
        w->update = gdi::Region::Combine(w->update, gdi::Region::FromRect(*rect), RGN_DIFF);
    }
    return TRUE;
}

PLATAPI BOOL GetUpdateRect(HWND window, LPRECT rect, BOOL erase) {
    WindowPtr w = Get(window);
    if (!w) return FALSE;
    std::lock_guard<std::recursive_mutex> g(Sys().lock);
    bool any = !w->update.Empty();
    // The rectangle is the bounding box of the update region in client coordinates, or all zeros
    // when nothing is pending.
    if (rect) *rect = any ? w->update.Bounds() : RECT{0, 0, 0, 0};
    return any;
}

PLATAPI BOOL UpdateWindow(HWND window) {
    WindowPtr w = Get(window);
    if (!w) return FALSE;
    bool needs;
    {
        std::lock_guard<std::recursive_mutex> g(Sys().lock);
        needs = !w->update.Empty() || w->ncDirty || w->internalPaint;
    }
    // Paints only on the thread that owns the window. For other threads it does nothing and still
    // returns TRUE.
    if (needs && w->threadId == GetCurrentThreadId()) PaintNow(window);
    return TRUE;
}

PLATAPI BOOL RedrawWindow(HWND window, const RECT* rect, HRGN region, UINT flags) {
    std::vector<HWND> targets;
    if (!window) {
        std::lock_guard<std::recursive_mutex> g(Sys().lock);
        targets = Sys().topLevels;
    } else {
        if (!Get(window)) return FALSE;
        targets.push_back(window);
    }
    RECT box;
    const RECT* area = rect;
    // A region is reduced to its box, and only when no rect is given.
    if (!area && region && GetRgnBox(region, &box)) area = &box;
    for (HWND h : targets) {
        WindowPtr w = Find(h);
        if (!w) continue;
        // The flags take effect in this order: invalidate, frame, internal paint, validate, then
        // update now.
        if (flags & RDW_INVALIDATE) Damage(w, area, (flags & RDW_ERASE) != 0);
        if (flags & RDW_FRAME) {
            std::lock_guard<std::recursive_mutex> g(Sys().lock);
            w->ncDirty = true;
            NotePaint(w->threadId);
        }
        if (flags & RDW_INTERNALPAINT) {
            std::lock_guard<std::recursive_mutex> g(Sys().lock);
            w->internalPaint = true;
            NotePaint(w->threadId);
        }
        if (flags & RDW_VALIDATE) ValidateRect(h, area);
        if (flags & (RDW_UPDATENOW | RDW_ERASENOW)) {
            // The window and its children, in painting order.
            std::vector<HWND> order;
            {
                std::lock_guard<std::recursive_mutex> g(Sys().lock);
                // Handles are collected under the lock in Walk order, parent before children, and
                // painted after it is released.
                Walk(w, [&](const WindowPtr& v) {
                    order.push_back(v->handle);
                    return true;
                });
            }
            for (HWND o : order) UpdateWindow(o);
        }
    }
    return TRUE;
}

PLATAPI HDC GetDC(HWND window) {
    if (!window) {
        // Screen DCs share one surface, which is replaced when the screen size changes. DCs
        // already handed out keep the old one alive through their record, and WindowFromDC returns
        // nullptr for them.
        Screen s = CurrentScreen();
        std::shared_ptr<gdi::Surface> screen;
        {
            std::lock_guard<std::mutex> g(g_dcLock);
            if (!g_screenSurface || g_screenSurface->width != s.width ||
                g_screenSurface->height != s.height) {
                g_screenSurface = gdi::MakeSurface(s.width, s.height, 32);
            }
            screen = g_screenSurface;
        }
        HDC dc = gdi::CreateSurfaceDC(screen, s.dpi);
        if (!dc) return nullptr;
        std::lock_guard<std::mutex> g(g_dcLock);
        Dcs()[dc] = DcRecord{nullptr, screen};
        return dc;
    }
    if (!Get(window)) return nullptr;
    return WindowDc(window, false, nullptr);
}

PLATAPI HDC GetWindowDC(HWND window) {
    if (!window) return GetDC(nullptr);
    if (!Get(window)) return nullptr;
    return WindowDc(window, true, nullptr);
}

PLATAPI HDC GetDCEx(HWND window, HRGN clip, DWORD flags) {
    // Only DCX_WINDOW, DCX_INTERSECTRGN and DCX_EXCLUDERGN are read. When both region flags are
    // set, the region is excluded.
    HDC dc = (flags & DCX_WINDOW) ? GetWindowDC(window) : GetDC(window);
    if (dc && clip && (flags & (DCX_INTERSECTRGN | DCX_EXCLUDERGN)))
        ExtSelectClipRgn(dc, clip, (flags & DCX_EXCLUDERGN) ? RGN_DIFF : RGN_AND);
    return dc;
}

PLATAPI int ReleaseDC(HWND window, HDC dc) {
    // The window argument plays no part. The result is 1 only for a DC from the table.
    return ReleaseWindowDc(dc) ? 1 : 0;
}

PLATAPI HWND WindowFromDC(HDC dc) {
    std::lock_guard<std::mutex> g(g_dcLock);
    auto it = Dcs().find(dc);
    return it == Dcs().end() ? nullptr : it->second.window;
}

PLATAPI BOOL LockWindowUpdate(HWND window) { return TRUE; }

PLATAPI BOOL TrvSaveWindowPng(HWND window, LPCSTR hostPath) {
    WindowPtr w = Get(window);
    if (!w) return FALSE;
    if (!hostPath) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    WindowPtr root;
    {
        std::lock_guard<std::recursive_mutex> g(Sys().lock);
        root = RootOf(w);
    }
    // Pending paints of the whole tree are run first, so the picture is current. The window is
    // looked up again afterwards in case painting destroyed it.
    FlushPaints(root->handle);
    std::shared_ptr<gdi::Surface> backing, view;
    {
        std::lock_guard<std::recursive_mutex> g(Sys().lock);
        if (!Find(window)) {
            SetLastError(ERROR_INVALID_WINDOW_HANDLE);
            return FALSE;
        }
        EnsureSurface(*root);
        backing = root->surface;
        if (!backing) return FALSE;
        // A top-level window is saved as its whole surface. A child is saved as its window
        // rectangle cut to the surface, and one wholly outside it fails with
        // ERROR_INVALID_PARAMETER.
        if (w == root) {
            view = backing;
        } else {
            RECT r = Intersect(WindowInRoot(*w, *root), RECT{0, 0, backing->width, backing->height});
            if (Empty(r)) {
                SetLastError(ERROR_INVALID_PARAMETER);
                return FALSE;
            }
            view = gdi::WrapSurface(r.right - r.left, r.bottom - r.top, 32,
                                    backing->Row(r.top) + size_t(r.left) * 4, backing->stride,
                                    false);
        }
    }
    return view && gdi::WritePng(*view, hostPath) ? TRUE : FALSE;
}
