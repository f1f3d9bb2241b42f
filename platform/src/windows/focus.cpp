// Keyboard focus, activation, the foreground window and mouse capture. Focus and activation
// belong to the calling thread, as on the original platform.
#include "windows/queue.hpp"
#include "windows/window.hpp"

namespace plat::win {

// The focus, active and capture handles live in the calling thread's queue, while the foreground
// handle lives in Sys() and is read and written under its lock. Each setter stores the new handle
// before sending the losing window its message. It sends the gaining message only if no handler
// replaced the handle meanwhile. Getters skip or clear handles of windows that no longer exist.
// ForgetFocus drops whichever queue handles name the given window and sends no message.
void ForgetFocus(HWND window) {
    auto q = CurrentQueue();
    if (q->focus == window) q->focus = nullptr;
    if (q->active == window) q->active = nullptr;
    if (q->capture == window) q->capture = nullptr;
}

} // namespace plat::win

using namespace plat;
using namespace plat::win;

PLATAPI HWND SetFocus(HWND window) {
    auto q = CurrentQueue();
    // A stale handle counts as no focus, so no WM_KILLFOCUS reaches a destroyed window.
    HWND old = q->focus && IsWindow(q->focus) ? q->focus : nullptr;
    if (window) {
        WindowPtr w = Get(window);
        if (!w) return nullptr;
        if (w->threadId != GetCurrentThreadId()) {
            SetLastError(ERROR_ACCESS_DENIED);
            return nullptr;
        }
        {
            std::lock_guard<std::recursive_mutex> g(Sys().lock);
            if (w->style & WS_DISABLED) return nullptr;
        }
        // Refocusing the focused window sends nothing, though a disabled window has already failed
        // above.
        if (old == window) return old;
        HWND root = GetAncestor(window, GA_ROOT);
        // Activation happens before the focus changes, so WM_ACTIVATE handlers run while the old
        // window still holds focus.
        if (q->active != root) SetActiveWindow(root);
    } else if (!old) {
        return nullptr;
    }
    q->focus = window;
    if (old) SendMessageW(old, WM_KILLFOCUS, WPARAM(window), 0);
    // A WM_KILLFOCUS handler may have moved focus elsewhere; WM_SETFOCUS is then skipped.
    if (window && q->focus == window) SendMessageW(window, WM_SETFOCUS, WPARAM(old), 0);
    return old;
}

PLATAPI HWND GetFocus(void) {
    auto q = CurrentQueue();
    if (q->focus && !IsWindow(q->focus)) q->focus = nullptr;
    return q->focus;
}

PLATAPI HWND SetActiveWindow(HWND window) {
    auto q = CurrentQueue();
    HWND old = q->active && IsWindow(q->active) ? q->active : nullptr;
    if (window) {
        WindowPtr w = Get(window);
        if (!w) return nullptr;
        // A child activates its top-level ancestor, so the stored active handle is a root window.
        window = GetAncestor(window, GA_ROOT);
    }
    if (old == window) return old;
    q->active = window;
    if (old) {
        SendMessageW(old, WM_NCACTIVATE, FALSE, 0);
        SendMessageW(old, WM_ACTIVATE, MAKELONG(WA_INACTIVE, 0), reinterpret_cast<LPARAM>(window));
    }
    if (window) {
        std::lock_guard<std::recursive_mutex> g(Sys().lock);
        // Clearing activation with null leaves the foreground handle as it was.
        Sys().foreground = window;
    }
    if (window && q->active == window) {
        SendMessageW(window, WM_NCACTIVATE, TRUE, 0);
        SendMessageW(window, WM_ACTIVATE, MAKELONG(WA_ACTIVE, 0), reinterpret_cast<LPARAM>(old));
    }
    return old;
}

PLATAPI HWND GetActiveWindow(void) {
    auto q = CurrentQueue();
    if (q->active && !IsWindow(q->active)) q->active = nullptr;
    return q->active;
}

PLATAPI BOOL SetForegroundWindow(HWND window) {
    WindowPtr w = Get(window);
    if (!w) return FALSE;
    HWND root = GetAncestor(window, GA_ROOT);
    // A window of another thread becomes foreground without activation or any message.
    if (w->threadId == GetCurrentThreadId()) SetActiveWindow(root);
    std::lock_guard<std::recursive_mutex> g(Sys().lock);
    Sys().foreground = root;
    return TRUE;
}

PLATAPI HWND GetForegroundWindow(void) {
    std::lock_guard<std::recursive_mutex> g(Sys().lock);
    HWND f = Sys().foreground;
    // A destroyed foreground window reads as null but stays stored.
    return f && Find(f) ? f : nullptr;
}

PLATAPI HWND SetCapture(HWND window) {
    auto q = CurrentQueue();
    HWND old = q->capture;
    // Null releases capture like ReleaseCapture; an unknown handle fails and keeps the current
    // capture.
    if (window && !Get(window)) return nullptr;
    q->capture = window;
    if (old && old != window) SendMessageW(old, WM_CAPTURECHANGED, 0, reinterpret_cast<LPARAM>(window));
    return old;
}

PLATAPI BOOL ReleaseCapture(void) {
    auto q = CurrentQueue();
    HWND old = q->capture;
    q->capture = nullptr;
    if (old && IsWindow(old)) SendMessageW(old, WM_CAPTURECHANGED, 0, 0);
    return TRUE;
}

PLATAPI HWND GetCapture(void) {
    auto q = CurrentQueue();
    return q->capture && IsWindow(q->capture) ? q->capture : nullptr;
}

// No key is ever held down on the headless keyboard.
PLATAPI SHORT GetKeyState(int key) { return 0; }
PLATAPI SHORT GetAsyncKeyState(int key) { return 0; }
