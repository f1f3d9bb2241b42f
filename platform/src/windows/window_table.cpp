// The table of windows: handles, lookups that refuse unknown handles, and the geometry every
// service shares (frames, origins, roots, visibility).
#include <algorithm>

#include "plat/kernel.h"
#include "windows/window.hpp"

namespace plat::win {
namespace {
// Window handles: even values from a range of their own, never reused within a process, so that
// a stale handle is refused rather than reaching a newer window. Kernel handles are below 0x10000
// and GDI handles start at 0x00100000.
constexpr uintptr_t kFirstHandle = 0x50000000;
constexpr uintptr_t kDesktop = 0x50000000;
} // namespace

System& Sys() {
    static auto* s = [] {
        auto* sys = new System;
        sys->next = kFirstHandle + 2;
        return sys;
    }();
    return *s;
}

HWND DesktopHandle() { return reinterpret_cast<HWND>(kDesktop); }
bool IsDesktop(HWND window) { return window == DesktopHandle(); }

WindowPtr Find(HWND window) {
    if (!window) return nullptr;
    System& s = Sys();
    std::lock_guard<std::recursive_mutex> g(s.lock);
    auto it = s.windows.find(window);
    return it == s.windows.end() ? nullptr : it->second;
}

WindowPtr Get(HWND window) {
    WindowPtr w = Find(window);
    if (!w) SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return w;
}

RECT FrameInsets(DWORD style, DWORD exStyle, bool hasMenu) {
    RECT r{0, 0, 0, 0};
    auto add = [&](int n) {
        r.left += n;
        r.top += n;
        r.right += n;
        r.bottom += n;
    };
    if (style & WS_THICKFRAME)
        add(Scaled(4));
    else if ((style & WS_DLGFRAME) || (exStyle & WS_EX_DLGMODALFRAME))
        add(Scaled(3));
    else if (style & WS_BORDER)
        add(1);
    if (exStyle & WS_EX_CLIENTEDGE) add(Scaled(2));
    if (exStyle & WS_EX_STATICEDGE) add(1);
    if ((style & WS_CAPTION) == WS_CAPTION)
        r.top += (exStyle & WS_EX_TOOLWINDOW) ? Scaled(17) : Scaled(20);
    if (hasMenu && !(style & WS_CHILD)) r.top += Scaled(19);
    if (style & WS_VSCROLL) r.right += Scaled(17);
    if (style & WS_HSCROLL) r.bottom += Scaled(17);
    return r;
}

POINT WindowOrigin(const Window& w) {
    POINT p{w.rect.left, w.rect.top};
    if (w.parent) {
        if (WindowPtr parent = Find(w.parent)) {
            POINT o = ClientOrigin(*parent);
            p.x += o.x;
            p.y += o.y;
        }
    }
    return p;
}

POINT ClientOrigin(const Window& w) {
    POINT p = WindowOrigin(w);
    return POINT{p.x + w.insets.left, p.y + w.insets.top};
}

WindowPtr RootOf(const WindowPtr& w) {
    WindowPtr r = w;
    while (r && r->parent) {
        WindowPtr p = Find(r->parent);
        if (!p) break;
        r = p;
    }
    return r;
}

bool IsChildOf(HWND parent, HWND child) {
    WindowPtr w = Find(child);
    while (w && w->parent) {
        if (w->parent == parent) return true;
        w = Find(w->parent);
    }
    return false;
}

bool ReallyVisible(const Window& w) {
    if (!(w.style & WS_VISIBLE)) return false;
    HWND p = w.parent;
    while (p) {
        WindowPtr pw = Find(p);
        if (!pw || !(pw->style & WS_VISIBLE)) return false;
        p = pw->parent;
    }
    return true;
}

std::u16string WindowText(HWND window) {
    System& s = Sys();
    std::lock_guard<std::recursive_mutex> g(s.lock);
    WindowPtr w = Find(window);
    return w ? w->text : std::u16string();
}

int CopyOut(const std::u16string& text, LPWSTR buffer, int size) {
    if (!buffer || size <= 0) return 0;
    int n = std::min<int>(static_cast<int>(text.size()), size - 1);
    std::copy_n(text.data(), n, buffer);
    buffer[n] = 0;
    return n;
}

} // namespace plat::win
