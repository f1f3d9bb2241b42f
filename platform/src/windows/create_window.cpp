// Creating and destroying windows, in the original platform's order of messages: WM_NCCREATE,
// WM_CREATE, WM_SIZE and WM_MOVE, then showing; WM_DESTROY from the parent down, WM_NCDESTROY
// from the children up.
#include "plat/kernel.h"
#include "windows/queue.hpp"
#include "windows/window.hpp"

namespace plat::win {
namespace {

// Top-level windows created at the default position step down and right from here.
POINT NextDefaultPosition() {
    static int n = 0;
    int step = Scaled(26);
    POINT p{Scaled(40) + step * (n % 8), Scaled(40) + step * (n % 8)};
    ++n;
    return p;
}

// Removes the window from whichever list holds it: its parent's children when it has a parent,
// else the top-level list.
void Unlink(System& s, const Window& w) {
    if (w.parent) {
        if (WindowPtr p = Find(w.parent)) std::erase(p->children, w.handle);
    } else {
        std::erase(s.topLevels, w.handle);
    }
}

// WM_DESTROY goes to the window before its children are collected, so the children seen are those
// still present after its handler ran.
void SendDestroy(HWND h) {
    SendMessageW(h, WM_DESTROY, 0, 0);
    // The child list is copied under the lock and the lock is dropped before recursing, because
    // handlers may create or destroy windows and change the list.
    std::vector<HWND> children;
    {
        std::lock_guard<std::recursive_mutex> g(Sys().lock);
        if (WindowPtr w = Find(h)) children = w->children;
    }
    for (HWND c : children) SendDestroy(c);
}

// Children are freed before their parent, so each WM_NCDESTROY reaches a window whose descendants
// are already gone.
void SendNcDestroyAndFree(HWND h) {
    std::vector<HWND> children;
    {
        std::lock_guard<std::recursive_mutex> g(Sys().lock);
        if (WindowPtr w = Find(h)) children = w->children;
    }
    for (HWND c : children) SendNcDestroyAndFree(c);
    SendMessageW(h, WM_NCDESTROY, 0, 0);
    KillWindowTimers(h);
    ForgetFocus(h);
    System& s = Sys();
    std::lock_guard<std::recursive_mutex> g(s.lock);
    auto it = s.windows.find(h);
    // A handler may already have removed the window from the table; then there is nothing left to
    // free.
    if (it == s.windows.end()) return;
    WindowPtr w = it->second;
    Unlink(s, *w);
    DropWindowPaint(*w);
    if (s.foreground == h) s.foreground = nullptr;
    s.windows.erase(it);
    // Controls and dialogs hold no references back; their data goes with the window.
    w->control.reset();
    w->dialog.reset();
}

} // namespace
} // namespace plat::win

using namespace plat;
using namespace plat::win;

PLATAPI HWND CreateWindowExW(DWORD exStyle, LPCWSTR className, LPCWSTR windowName, DWORD style,
                             int x, int y, int width, int height, HWND parent, HMENU menu,
                             HINSTANCE instance, LPVOID param) {
    auto cls = FindClass(className, instance);
    if (!cls) {
        SetLastError(ERROR_CANNOT_FIND_WND_CLASS);
        return nullptr;
    }
    HWND parentHandle = nullptr, owner = nullptr;
    bool messageOnly = parent == HWND_MESSAGE;
    // A child needs a real parent window; the desktop and HWND_MESSAGE are refused with
    // ERROR_TLW_WITH_WSCHILD.
    if (style & WS_CHILD) {
        if (!parent || IsDesktop(parent) || messageOnly) {
            SetLastError(ERROR_TLW_WITH_WSCHILD);
            return nullptr;
        }
        if (!Get(parent)) return nullptr;
        parentHandle = parent;
    } else if (parent && !messageOnly && !IsDesktop(parent)) {
        WindowPtr p = Get(parent);
        if (!p) return nullptr;
        // A non-child given a parent becomes owned by the top-level window above that parent, not
        // by the parent itself.
        owner = RootOf(p)->handle;
    }
    // An overlapped window always has a caption.
    if (!(style & (WS_CHILD | WS_POPUP))) style |= WS_CAPTION | WS_CLIPSIBLINGS;
    if (!(style & WS_CHILD)) {
        // For a top-level window, a CW_USEDEFAULT x replaces both x and y with the next stepped
        // position.
        if (x == CW_USEDEFAULT) {
            POINT p = NextDefaultPosition();
            x = p.x;
            y = p.y;
        }
        if (width == CW_USEDEFAULT) {
            Screen s = CurrentScreen();
            // A CW_USEDEFAULT width also replaces height with three quarters of the screen; on a
            // 1920 by 1080 screen that gives 1440 by 810.
            width = s.width * 3 / 4;
            height = s.height * 3 / 4;
        }
    } else {
        // Children have no default placement, so CW_USEDEFAULT means zero.
        if (x == CW_USEDEFAULT) x = y = 0;
        if (width == CW_USEDEFAULT) width = height = 0;
    }
    // Negative sizes are clamped to zero so the stored rectangle never has right less than left.
    width = std::max(width, 0);
    height = std::max(height, 0);

    auto w = std::make_shared<Window>();
    bool visible = (style & WS_VISIBLE) != 0;
    {
        System& s = Sys();
        std::lock_guard<std::recursive_mutex> g(s.lock);
        // Handles come from a shared counter that advances by two under the lock, so no two
        // windows get the same handle.
        w->handle = reinterpret_cast<HWND>(s.next);
        s.next += 2;
        w->cls = cls;
        w->proc = cls->proc;
        w->style = style & ~WS_VISIBLE; // shown after creation
        w->exStyle = exStyle;
        w->parent = parentHandle;
        w->owner = owner;
        w->rect = RECT{x, y, x + width, y + height};
        w->instance = instance;
        // For children the menu argument is the control id, which WM_PARENTNOTIFY and dialog
        // lookups use.
        w->id = reinterpret_cast<LONG_PTR>(menu);
        w->extra.assign(size_t(cls->wndExtra), 0);
        w->threadId = GetCurrentThreadId();
        w->queue = CurrentQueue();
        // Only top-level windows with a menu argument reserve room for a menu bar, since a child's
        // menu argument is an id.
        w->insets = FrameInsets(w->style, exStyle, !(style & WS_CHILD) && menu);
        w->ncDirty = true;
        s.windows[w->handle] = w;
        if (parentHandle) {
            Find(parentHandle)->children.push_back(w->handle); // new children go to the bottom
        } else if (!messageOnly) {
            // New top-level windows go to the front of the list, unlike children, which are
            // appended. Message-only windows join neither list.
            s.topLevels.insert(s.topLevels.begin(), w->handle);
        }
    }
    HWND h = w->handle;
    // hwndParent carries the owner for owned pop-ups, so handlers see who created them either way.
    CREATESTRUCTW cs{param,  instance, menu,  parentHandle ? parentHandle : owner,
                     height, width,    y,     x,
                     LONG(style & ~WS_VISIBLE), windowName, className, exStyle};
    // A FALSE answer to WM_NCCREATE destroys the half-made window and fails creation.
    if (!SendMessageW(h, WM_NCCREATE, 0, reinterpret_cast<LPARAM>(&cs))) {
        DestroyWindow(h);
        SetLastError(ERROR_CANNOT_FIND_WND_CLASS);
        return nullptr;
    }
    // Only -1 from WM_CREATE aborts; any other value lets creation go on.
    if (SendMessageW(h, WM_CREATE, 0, reinterpret_cast<LPARAM>(&cs)) == -1) {
        DestroyWindow(h);
        return nullptr;
    }
    if (!IsWindow(h)) return nullptr; // destroyed by its own creation messages
    RECT client{};
    GetClientRect(h, &client);
    // WM_SIZE reports the client size, which is smaller than the window rectangle by the frame
    // insets.
    SendMessageW(h, WM_SIZE, SIZE_RESTORED, MAKELONG(client.right, client.bottom));
    POINT origin{};
    {
        std::lock_guard<std::recursive_mutex> g(Sys().lock);
        if (WindowPtr cw = Find(h)) {
            // WM_MOVE reports the client area's origin, the window rectangle's corner moved in by
            // the left and top insets.
            origin = POINT{cw->rect.left + cw->insets.left, cw->rect.top + cw->insets.top};
        }
    }
    SendMessageW(h, WM_MOVE, 0, MAKELONG(origin.x, origin.y));
    if (parentHandle && !(exStyle & WS_EX_NOPARENTNOTIFY))
        SendMessageW(parentHandle, WM_PARENTNOTIFY, MAKELONG(WM_CREATE, WORD(w->id)),
                     reinterpret_cast<LPARAM>(h));
    // WS_VISIBLE was stripped when the window was stored, so showing happens only here, after
    // every creation message, and only if it was asked for.
    if (visible && IsWindow(h)) ShowWindow(h, SW_SHOW);
    return IsWindow(h) ? h : nullptr;
}

PLATAPI BOOL DestroyWindow(HWND window) {
    WindowPtr w = Get(window);
    if (!w) return FALSE;
    // Only the thread that created a window may destroy it.
    if (w->threadId != GetCurrentThreadId()) {
        SetLastError(ERROR_ACCESS_DENIED);
        return FALSE;
    }
    {
        std::lock_guard<std::recursive_mutex> g(Sys().lock);
        // The destroying flag makes nested calls, such as a WM_DESTROY handler calling
        // DestroyWindow again, return TRUE without repeating the work.
        if (w->destroying) return TRUE;
        w->destroying = true;
    }
    // Owned pop-ups go first.
    std::vector<HWND> owned;
    {
        System& s = Sys();
        std::lock_guard<std::recursive_mutex> g(s.lock);
        // Owned windows are those whose owner is this window and that have no parent; each is
        // destroyed before its owner.
        for (auto& [h, o] : s.windows)
            if (o->owner == window && !o->parent) owned.push_back(h);
    }
    for (HWND o : owned) DestroyWindow(o);
    if (IsWindowVisible(window) || (w->style & WS_VISIBLE))
        SetWindowPos(window, nullptr, 0, 0, 0, 0,
                     SWP_HIDEWINDOW | SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    HWND focus = GetFocus();
    // Focus held by the window or any descendant moves to the parent, which is null for a
    // top-level window.
    if (focus && (focus == window || IsChild(window, focus))) SetFocus(w->parent);
    if (GetCapture() == window) ReleaseCapture();
    if (w->parent && !(w->exStyle & WS_EX_NOPARENTNOTIFY))
        SendMessageW(w->parent, WM_PARENTNOTIFY, MAKELONG(WM_DESTROY, WORD(w->id)),
                     reinterpret_cast<LPARAM>(window));
    if (GetActiveWindow() == window) SetActiveWindow(w->owner);
    // All WM_DESTROY messages go out before any WM_NCDESTROY, so during WM_DESTROY every
    // descendant still exists.
    SendDestroy(window);
    SendNcDestroyAndFree(window);
    return TRUE;
}
