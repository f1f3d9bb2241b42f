// What a window holds and how it relates to others: window longs and extra bytes, text,
// properties, menus, parent, owner and z-order relations, enabling and showing.
#include <cstring>

#include "kernel/codepages.hpp"
#include "text.hpp"
#include "windows/queue.hpp"
#include "windows/window.hpp"

namespace plat::win {
namespace {

// Integer names become "#" followed by their decimal value (a name of 5 gives "#5"). String names
// are case-folded, so names differing only in case share one entry.
std::u16string PropKey(LPCWSTR name) {
    if (IS_INTRESOURCE(name)) {
        std::string n = "#" + std::to_string(reinterpret_cast<ULONG_PTR>(name));
        return std::u16string(n.begin(), n.end());
    }
    return FoldCase(name);
}

// A null class name matches every window. An integer name is compared with the class atom using
// the value's low 16 bits. A string name is compared with the class name without regard to case.
bool ClassMatches(const Window& w, LPCWSTR className) {
    if (!className) return true;
    if (IS_INTRESOURCE(className))
        return w.cls->atom == static_cast<WORD>(reinterpret_cast<ULONG_PTR>(className));
    return EqualsNoCase(w.cls->name, className);
}

// Appends descendants depth-first in pre-order: each child, then its whole subtree, with siblings
// taken top of the z-order first. The caller holds the lock; recursion goes as deep as the tree.
void CollectDescendants(HWND parent, std::vector<HWND>& out) {
    WindowPtr p = Find(parent);
    if (!p) return;
    for (HWND c : p->children) {
        out.push_back(c);
        CollectDescendants(c, out);
    }
}

// Returns the z-order list that holds w: the parent's children, or the system's top-level list.
// Returns nullptr when the parent handle no longer resolves. The pointer refers into shared state,
// so use it only while Sys().lock is held.
std::vector<HWND>* SiblingsOf(Window& w) {
    if (w.parent) {
        WindowPtr p = Find(w.parent);
        return p ? &p->children : nullptr;
    }
    return &Sys().topLevels;
}

} // namespace
} // namespace plat::win

using namespace plat;
using namespace plat::win;

// ---- window longs ------------------------------------------------------------------------------

PLATAPI LONG_PTR GetWindowLongPtrW(HWND window, int index) {
    // Get rather than Find, so an unknown handle also sets ERROR_INVALID_WINDOW_HANDLE before 0 is
    // returned.
    WindowPtr w = Get(window);
    if (!w) return 0;
    std::lock_guard<std::recursive_mutex> g(Sys().lock);
    // A non-negative index is a byte offset into the window's extra bytes, and the whole value
    // must fit. With 8 extra bytes and an 8-byte LONG_PTR, index 0 works and index 1 fails (1 + 8
    // > 8). memcpy allows unaligned offsets.
    if (index >= 0) {
        if (size_t(index) + sizeof(LONG_PTR) > w->extra.size()) {
            SetLastError(ERROR_INVALID_INDEX);
            return 0;
        }
        LONG_PTR v;
        std::memcpy(&v, w->extra.data() + index, sizeof(v));
        return v;
    }
    switch (index) {
    case GWLP_WNDPROC: return reinterpret_cast<LONG_PTR>(w->proc);
    case GWLP_HINSTANCE: return reinterpret_cast<LONG_PTR>(w->instance);
    // A child reports its parent here; a top-level window reports its owner.
    case GWLP_HWNDPARENT:
        return reinterpret_cast<LONG_PTR>(w->parent ? w->parent : w->owner);
    case GWLP_ID: return w->id;
    // Going through LONG sign-extends the 32-bit style, so a style with the top bit set (WS_POPUP)
    // comes back negative when LONG_PTR is 64 bits.
    case GWL_STYLE: return static_cast<LONG_PTR>(static_cast<LONG>(w->style));
    case GWL_EXSTYLE: return static_cast<LONG_PTR>(static_cast<LONG>(w->exStyle));
    case GWLP_USERDATA: return w->userData;
    default: SetLastError(ERROR_INVALID_INDEX); return 0;
    }
}

PLATAPI LONG_PTR SetWindowLongPtrW(HWND window, int index, LONG_PTR value) {
    WindowPtr w = Get(window);
    if (!w) return 0;
    // The lock is held only around reading and writing the field, because SendMessageW runs window
    // procedures. WM_STYLECHANGING lets the procedure rewrite ss.styleNew; whatever it leaves
    // there is what gets stored.
    if (index == GWL_STYLE || index == GWL_EXSTYLE) {
        STYLESTRUCT ss{};
        {
            std::lock_guard<std::recursive_mutex> g(Sys().lock);
            ss.styleOld = index == GWL_STYLE ? w->style : w->exStyle;
        }
        ss.styleNew = static_cast<DWORD>(value);
        SendMessageW(window, WM_STYLECHANGING, WPARAM(index), reinterpret_cast<LPARAM>(&ss));
        // Only a flip of WS_VISIBLE under GWL_STYLE triggers repainting. For example, if the old
        // style has WS_VISIBLE and the new one lacks it, the XOR keeps that bit. Extended-style
        // changes never set this flag.
        bool visibilityChanged = false;
        {
            std::lock_guard<std::recursive_mutex> g(Sys().lock);
            if (index == GWL_STYLE) {
                visibilityChanged = ((w->style ^ ss.styleNew) & WS_VISIBLE) != 0;
                w->style = ss.styleNew;
            } else {
                w->exStyle = ss.styleNew;
            }
        }
        SendMessageW(window, WM_STYLECHANGED, WPARAM(index), reinterpret_cast<LPARAM>(&ss));
        if (visibilityChanged) {
            std::lock_guard<std::recursive_mutex> g(Sys().lock);
            // A child's rectangle is in its parent's client coordinates, so the area is damaged in
            // the parent, which also covers the siblings that overlap it. A top-level window
            // invalidates itself whole, with erase.
            if (w->parent) DamageParentArea(w->parent, w->rect);
            else Damage(w, nullptr, true);
        }
        // The value returned is the style read before WM_STYLECHANGING, not anything the procedure
        // wrote.
        return static_cast<LONG_PTR>(static_cast<LONG>(ss.styleOld));
    }
    std::lock_guard<std::recursive_mutex> g(Sys().lock);
    LONG_PTR old = 0;
    // Uses the same bounds rule as the getter. The old bytes are read before the new ones
    // overwrite them, so both values come from the same offset.
    if (index >= 0) {
        if (size_t(index) + sizeof(LONG_PTR) > w->extra.size()) {
            SetLastError(ERROR_INVALID_INDEX);
            return 0;
        }
        std::memcpy(&old, w->extra.data() + index, sizeof(old));
        std::memcpy(w->extra.data() + index, &value, sizeof(value));
        SetLastError(ERROR_SUCCESS); // a result of 0 is then told apart from a failure
        return old;
    }
    switch (index) {
    case GWLP_WNDPROC:
        // A null procedure is refused and the current procedure stays in place.
        if (!value) {
            SetLastError(ERROR_INVALID_PARAMETER);
            return 0;
        }
        old = reinterpret_cast<LONG_PTR>(w->proc);
        w->proc = reinterpret_cast<WNDPROC>(value);
        break;
    case GWLP_HINSTANCE:
        old = reinterpret_cast<LONG_PTR>(w->instance);
        w->instance = reinterpret_cast<HINSTANCE>(value);
        break;
    case GWLP_HWNDPARENT:
        if (w->parent) {
            SetLastError(ERROR_INVALID_PARAMETER); // SetParent changes a child's parent
            return 0;
        }
        old = reinterpret_cast<LONG_PTR>(w->owner);
        w->owner = reinterpret_cast<HWND>(value);
        break;
    case GWLP_ID:
        old = w->id;
        w->id = value;
        break;
    case GWLP_USERDATA:
        old = w->userData;
        w->userData = value;
        break;
    default: SetLastError(ERROR_INVALID_INDEX); return 0;
    }
    // Success clears the last error, so a caller can tell an old value of 0 from a failure.
    SetLastError(ERROR_SUCCESS);
    return old;
}

// Offsets read 4 bytes directly. An offset valid here can therefore fail in GetWindowLongPtrW:
// index 4 with 8 extra bytes works here, but 4 + 8 > 8 there. Negative indexes delegate and are
// truncated to 32 bits.
PLATAPI LONG GetWindowLongW(HWND window, int index) {
    if (index >= 0) {
        WindowPtr w = Get(window);
        if (!w) return 0;
        std::lock_guard<std::recursive_mutex> g(Sys().lock);
        if (size_t(index) + sizeof(LONG) > w->extra.size()) {
            SetLastError(ERROR_INVALID_INDEX);
            return 0;
        }
        LONG v;
        std::memcpy(&v, w->extra.data() + index, sizeof(v));
        return v;
    }
    return static_cast<LONG>(GetWindowLongPtrW(window, index));
}

PLATAPI LONG SetWindowLongW(HWND window, int index, LONG value) {
    if (index >= 0) {
        WindowPtr w = Get(window);
        if (!w) return 0;
        std::lock_guard<std::recursive_mutex> g(Sys().lock);
        if (size_t(index) + sizeof(LONG) > w->extra.size()) {
            SetLastError(ERROR_INVALID_INDEX);
            return 0;
        }
        LONG old;
        std::memcpy(&old, w->extra.data() + index, sizeof(old));
        std::memcpy(w->extra.data() + index, &value, sizeof(value));
        return old;
    }
    // Styles pass through DWORD, so they are zero-extended: a negative LONG such as WS_POPUP
    // reaches SetWindowLongPtrW as 0x80000000. Other indexes are sign-extended from LONG.
    if (index == GWL_STYLE || index == GWL_EXSTYLE)
        return static_cast<LONG>(SetWindowLongPtrW(window, index, static_cast<DWORD>(value)));
    return static_cast<LONG>(SetWindowLongPtrW(window, index, value));
}

// ---- text --------------------------------------------------------------------------------------

PLATAPI BOOL SetWindowTextW(HWND window, LPCWSTR text) {
    // The text goes through WM_SETTEXT, so the window procedure decides what is stored; the result
    // is its answer. A null text is sent as an empty string.
    if (!Get(window)) return FALSE;
    return SendMessageW(window, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text ? text : u"")) != 0;
}

PLATAPI BOOL SetWindowTextA(HWND window, LPCSTR text) {
    // A null narrow text becomes empty and is converted with AnsiToWide before taking the wide
    // path.
    std::u16string wide = AnsiToWide(text ? text : "");
    return SetWindowTextW(window, wide.c_str());
}

PLATAPI int GetWindowTextW(HWND window, LPWSTR buffer, int size) {
    WindowPtr w = Get(window);
    if (!w) {
        // The caller's buffer is emptied even when the handle is bad, as long as it is usable.
        if (buffer && size > 0) buffer[0] = 0;
        return 0;
    }
    if (!buffer || size <= 0) return 0;
    // On the window's own thread the procedure answers WM_GETTEXT. From any other thread the
    // stored text is copied by CopyOut, which terminates it, so no procedure runs on a foreign
    // thread.
    if (w->threadId == GetCurrentThreadId())
        return static_cast<int>(
            SendMessageW(window, WM_GETTEXT, WPARAM(size), reinterpret_cast<LPARAM>(buffer)));
    return CopyOut(WindowText(window), buffer, size);
}

PLATAPI int GetWindowTextA(HWND window, LPSTR buffer, int size) {
    if (!buffer || size <= 0) return 0;
    // The wide length is asked for first, and the read uses length + 1 so the terminator fits. The
    // text is then cut at its first NUL, converted to ANSI, and truncated to size - 1 bytes. For
    // example, size 4 with "Hello" yields "Hel" and returns 3.
    int length = GetWindowTextLengthW(window);
    std::u16string wide(size_t(length) + 1, u'\0');
    GetWindowTextW(window, wide.data(), length + 1);
    wide.resize(std::char_traits<char16_t>::length(wide.c_str()));
    std::string narrow = WideToAnsi(wide);
    int n = std::min<int>(static_cast<int>(narrow.size()), size - 1);
    std::memcpy(buffer, narrow.data(), size_t(n));
    buffer[n] = 0;
    return n;
}

PLATAPI int GetWindowTextLengthW(HWND window) {
    WindowPtr w = Get(window);
    if (!w) return 0;
    // Follows the same thread rule as GetWindowTextW: the procedure answers WM_GETTEXTLENGTH on
    // the owning thread; otherwise the stored text's length is returned.
    if (w->threadId == GetCurrentThreadId())
        return static_cast<int>(SendMessageW(window, WM_GETTEXTLENGTH, 0, 0));
    return static_cast<int>(WindowText(window).size());
}

// ---- properties --------------------------------------------------------------------------------

PLATAPI BOOL SetPropW(HWND window, LPCWSTR name, HANDLE data) {
    WindowPtr w = Get(window);
    if (!w) return FALSE;
    if (!name) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    // The key is built before the lock is taken. Keys stay unique: setting an existing name
    // replaces its value in place, and a new name is appended.
    std::u16string key = PropKey(name);
    std::lock_guard<std::recursive_mutex> g(Sys().lock);
    for (auto& [k, v] : w->props)
        if (k == key) {
            v = data;
            return TRUE;
        }
    w->props.emplace_back(key, data);
    return TRUE;
}

PLATAPI HANDLE GetPropW(HWND window, LPCWSTR name) {
    WindowPtr w = Get(window);
    // A null name, a missing key and a property stored as nullptr all give the same nullptr
    // result.
    if (!w || !name) return nullptr;
    std::u16string key = PropKey(name);
    std::lock_guard<std::recursive_mutex> g(Sys().lock);
    for (auto& [k, v] : w->props)
        if (k == key) return v;
    return nullptr;
}

PLATAPI HANDLE RemovePropW(HWND window, LPCWSTR name) {
    WindowPtr w = Get(window);
    if (!w || !name) return nullptr;
    std::u16string key = PropKey(name);
    std::lock_guard<std::recursive_mutex> g(Sys().lock);
    // The loop returns right after erase, so the invalidated iterator is never advanced.
    for (auto it = w->props.begin(); it != w->props.end(); ++it)
        if (it->first == key) {
            HANDLE v = it->second;
            w->props.erase(it);
            return v;
        }
    return nullptr;
}

// ---- state -------------------------------------------------------------------------------------

PLATAPI BOOL IsWindow(HWND window) { return Find(window) != nullptr; }

PLATAPI BOOL IsWindowVisible(HWND window) {
    // Find rather than Get: a bad handle returns FALSE without setting an error. ReallyVisible
    // walks the parents, so it runs under the lock.
    WindowPtr w = Find(window);
    if (!w) return FALSE;
    std::lock_guard<std::recursive_mutex> g(Sys().lock);
    return ReallyVisible(*w);
}

PLATAPI BOOL IsWindowEnabled(HWND window) {
    WindowPtr w = Get(window);
    if (!w) return FALSE;
    std::lock_guard<std::recursive_mutex> g(Sys().lock);
    return !(w->style & WS_DISABLED);
}

PLATAPI BOOL IsChild(HWND parent, HWND window) {
    return IsChildOf(parent, window);
}

PLATAPI BOOL IsIconic(HWND window) {
    // Reports the WS_MINIMIZE bit, which ShowWindow sets; a bad handle gives FALSE with no error.
    WindowPtr w = Find(window);
    return w && (w->style & WS_MINIMIZE);
}

PLATAPI BOOL IsZoomed(HWND window) {
    WindowPtr w = Find(window);
    return w && (w->style & WS_MAXIMIZE);
}

// Returns the previous disabled state, not success. If nothing changes it returns early with no
// messages, so disabling an already-disabled window returns TRUE.
PLATAPI BOOL EnableWindow(HWND window, BOOL enable) {
    WindowPtr w = Get(window);
    if (!w) return FALSE;
    bool wasDisabled;
    {
        std::lock_guard<std::recursive_mutex> g(Sys().lock);
        wasDisabled = (w->style & WS_DISABLED) != 0;
    }
    if (wasDisabled == !enable) return wasDisabled;
    // Before disabling, focus held by the window or any descendant is dropped and its mouse
    // capture is released. This runs outside the lock, because these calls may send messages.
    if (!enable) {
        HWND focus = GetFocus();
        if (focus == window || IsChild(window, focus)) SetFocus(nullptr);
        if (GetCapture() == window) ReleaseCapture();
    }
    {
        std::lock_guard<std::recursive_mutex> g(Sys().lock);
        if (enable) w->style &= ~WS_DISABLED;
        else w->style |= WS_DISABLED;
        // Damage invalidates the client area and the later windows that overlap it, while ncDirty
        // asks for the frame. WM_ENABLE is sent only after the lock is released.
        Damage(w, nullptr, true);
        w->ncDirty = true;
    }
    SendMessageW(window, WM_ENABLE, WPARAM(enable ? TRUE : FALSE), 0);
    return wasDisabled;
}

PLATAPI BOOL ShowWindow(HWND window, int command) {
    WindowPtr w = Get(window);
    if (!w) return FALSE;
    bool wasVisible;
    {
        std::lock_guard<std::recursive_mutex> g(Sys().lock);
        wasVisible = (w->style & WS_VISIBLE) != 0;
        // The show commands only set or clear WS_MINIMIZE and WS_MAXIMIZE here: SW_RESTORE and
        // SW_SHOWNORMAL clear both. The rectangle is not changed by this function.
        if (command == SW_MINIMIZE || command == SW_SHOWMINIMIZED || command == SW_SHOWMINNOACTIVE)
            w->style = (w->style | WS_MINIMIZE) & ~WS_MAXIMIZE;
        else if (command == SW_MAXIMIZE)
            w->style = (w->style | WS_MAXIMIZE) & ~WS_MINIMIZE;
        else if (command == SW_RESTORE || command == SW_SHOWNORMAL)
            w->style &= ~(WS_MINIMIZE | WS_MAXIMIZE);
    }
    bool show = command != SW_HIDE;
    // Only top-level windows are activated, never on SW_HIDE or the no-activate commands.
    // Activation happens even when visibility did not change.
    bool activate = show && !w->Child() && command != SW_SHOWNA &&
                    command != SW_SHOWNOACTIVATE && command != SW_SHOWMINNOACTIVE;
    if (show != wasVisible) {
        // WM_SHOWWINDOW goes out first. The procedure may destroy the window, so IsWindow is
        // checked before SetWindowPos applies the visibility change.
        SendMessageW(window, WM_SHOWWINDOW, WPARAM(show ? TRUE : FALSE), 0);
        if (!IsWindow(window)) return wasVisible;
        SetWindowPos(window, nullptr, 0, 0, 0, 0,
                     SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE |
                         (show ? SWP_SHOWWINDOW : SWP_HIDEWINDOW));
        // After hiding, focus inside the window moves to the parent for a child, or is cleared for
        // a top-level window.
        if (!show) {
            HWND focus = GetFocus();
            if (focus && (focus == window || IsChild(window, focus)))
                SetFocus(w->Child() ? w->parent : nullptr);
        }
    }
    if (activate && IsWindow(window)) SetActiveWindow(window);
    return wasVisible;
}

// ---- relations ---------------------------------------------------------------------------------

PLATAPI HWND GetParent(HWND window) {
    WindowPtr w = Get(window);
    if (!w) return nullptr;
    std::lock_guard<std::recursive_mutex> g(Sys().lock);
    // A child gives its parent and a popup gives its owner. An overlapped top-level window gives
    // nullptr even when owned; GetWindow with GW_OWNER still reports the owner.
    if (w->Child()) return w->parent;
    return (w->style & WS_POPUP) ? w->owner : nullptr;
}

PLATAPI HWND SetParent(HWND window, HWND parent) {
    WindowPtr w = Get(window);
    if (!w) return nullptr;
    // A null or desktop parent makes the window top-level. Parenting a window to itself or to one
    // of its descendants is refused, since that would close a loop in the children lists.
    if (parent && !IsDesktop(parent) && !Get(parent)) return nullptr;
    if (parent == window || (parent && IsChildOf(window, parent))) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    System& s = Sys();
    std::lock_guard<std::recursive_mutex> g(s.lock);
    // The old parent is reported as the desktop handle when the window was top-level.
    HWND old = w->parent ? w->parent : DesktopHandle();
    // A visible child's old rectangle is damaged in its old parent before it is unlinked.
    if (w->style & WS_VISIBLE) {
        if (w->parent) DamageParentArea(w->parent, w->rect);
    }
    if (w->parent) {
        if (WindowPtr p = Find(w->parent)) std::erase(p->children, window);
    } else {
        std::erase(s.topLevels, window);
    }
    // The window goes to the top of the z-order in its new list. rect and the WS_CHILD style are
    // left unchanged here.
    if (parent && !IsDesktop(parent)) {
        w->parent = parent;
        Find(parent)->children.insert(Find(parent)->children.begin(), window);
    } else {
        w->parent = nullptr;
        s.topLevels.insert(s.topLevels.begin(), window);
    }
    // Contexts and surface are forgotten because they belonged to the old tree's top-level
    // surface. The whole window and its frame are then marked for repaint.
    DropWindowPaint(*w);
    Damage(w, nullptr, true);
    w->ncDirty = true;
    return old;
}

PLATAPI HWND GetAncestor(HWND window, UINT flags) {
    WindowPtr w = Get(window);
    if (!w) return nullptr;
    std::lock_guard<std::recursive_mutex> g(Sys().lock);
    switch (flags) {
    case GA_PARENT: return w->parent ? w->parent : DesktopHandle();
    case GA_ROOT: return RootOf(w)->handle;
    // Climbs from the root through owners, each time to the owner's own root. It stops at the
    // first owner handle that no longer resolves.
    case GA_ROOTOWNER: {
        WindowPtr r = RootOf(w);
        while (r->owner) {
            WindowPtr o = Find(r->owner);
            if (!o) break;
            r = RootOf(o);
        }
        return r->handle;
    }
    default: SetLastError(ERROR_INVALID_PARAMETER); return nullptr;
    }
}

PLATAPI HWND GetWindow(HWND window, UINT relation) {
    WindowPtr w = Get(window);
    if (!w) return nullptr;
    std::lock_guard<std::recursive_mutex> g(Sys().lock);
    // GW_CHILD gives the topmost child, the front of the list. GW_ENABLEDPOPUP always gives
    // nullptr here.
    if (relation == GW_CHILD) return w->children.empty() ? nullptr : w->children.front();
    if (relation == GW_OWNER) return w->owner;
    if (relation == GW_ENABLEDPOPUP) return nullptr;
    std::vector<HWND>* siblings = SiblingsOf(*w);
    if (!siblings || siblings->empty()) return nullptr;
    // NEXT moves toward the bottom of the z-order and PREV toward the top. FIRST is the topmost
    // sibling and LAST the bottommost.
    auto it = std::find(siblings->begin(), siblings->end(), window);
    switch (relation) {
    case GW_HWNDFIRST: return siblings->front();
    case GW_HWNDLAST: return siblings->back();
    case GW_HWNDNEXT:
        return it == siblings->end() || it + 1 == siblings->end() ? nullptr : *(it + 1);
    case GW_HWNDPREV: return it == siblings->begin() || it == siblings->end() ? nullptr : *(it - 1);
    default: SetLastError(ERROR_INVALID_GW_COMMAND); return nullptr;
    }
}

PLATAPI HWND GetTopWindow(HWND window) {
    System& s = Sys();
    std::lock_guard<std::recursive_mutex> g(s.lock);
    // A null or desktop handle gives the topmost top-level window.
    if (!window || IsDesktop(window)) return s.topLevels.empty() ? nullptr : s.topLevels.front();
    WindowPtr w = Get(window);
    return w && !w->children.empty() ? w->children.front() : nullptr;
}

PLATAPI HWND GetDesktopWindow(void) { return DesktopHandle(); }

PLATAPI BOOL EnumWindows(WNDENUMPROC proc, LPARAM lParam) {
    if (!proc) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    // The list is copied under the lock and the callback runs without it, so callbacks may create
    // or destroy windows. Destroyed ones are skipped by IsWindow, and new ones are not visited.
    // Stopping early still returns TRUE.
    std::vector<HWND> list;
    {
        std::lock_guard<std::recursive_mutex> g(Sys().lock);
        list = Sys().topLevels;
    }
    for (HWND h : list)
        if (IsWindow(h) && !proc(h, lParam)) break;
    return TRUE;
}

PLATAPI BOOL EnumChildWindows(HWND parent, WNDENUMPROC proc, LPARAM lParam) {
    if (!proc) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    // A null or desktop parent visits only top-level windows, not their descendants. Any other
    // parent has all its descendants visited in pre-order.
    if (!parent || IsDesktop(parent)) return EnumWindows(proc, lParam);
    if (!Get(parent)) return FALSE;
    std::vector<HWND> list;
    {
        std::lock_guard<std::recursive_mutex> g(Sys().lock);
        CollectDescendants(parent, list);
    }
    for (HWND h : list)
        if (IsWindow(h) && !proc(h, lParam)) break;
    return TRUE;
}

// Only top-level windows of the thread are visited. The result is FALSE when the thread has none,
// and TRUE even if the callback stopped early.
PLATAPI BOOL EnumThreadWindows(DWORD threadId, WNDENUMPROC proc, LPARAM lParam) {
    if (!proc) return FALSE;
    std::vector<HWND> list;
    {
        std::lock_guard<std::recursive_mutex> g(Sys().lock);
        for (HWND h : Sys().topLevels)
            if (Find(h)->threadId == threadId) list.push_back(h);
    }
    for (HWND h : list)
        if (IsWindow(h) && !proc(h, lParam)) break;
    return !list.empty();
}

// Searches only direct children, or the top-level windows, starting from the top of the z-order.
// An after handle not found in that list returns nullptr without setting an error. The title is
// compared without regard to case.
PLATAPI HWND FindWindowExW(HWND parent, HWND after, LPCWSTR className, LPCWSTR windowName) {
    System& s = Sys();
    std::lock_guard<std::recursive_mutex> g(s.lock);
    std::vector<HWND> list;
    if (!parent || IsDesktop(parent)) {
        list = s.topLevels;
    } else {
        WindowPtr p = Get(parent);
        if (!p) return nullptr;
        list = p->children;
    }
    auto it = list.begin();
    if (after) {
        it = std::find(list.begin(), list.end(), after);
        if (it == list.end()) return nullptr;
        ++it;
    }
    for (; it != list.end(); ++it) {
        WindowPtr w = Find(*it);
        if (!w || !ClassMatches(*w, className)) continue;
        if (windowName && !EqualsNoCase(w->text, windowName)) continue;
        return *it;
    }
    SetLastError(ERROR_FILE_NOT_FOUND);
    return nullptr;
}

PLATAPI HWND FindWindowW(LPCWSTR className, LPCWSTR windowName) {
    return FindWindowExW(nullptr, nullptr, className, windowName);
}

PLATAPI DWORD GetWindowThreadProcessId(HWND window, LPDWORD processId) {
    WindowPtr w = Get(window);
    if (!w) return 0;
    // Every window here belongs to the current process, so its id is reported.
    if (processId) *processId = GetCurrentProcessId();
    return w->threadId;
}

PLATAPI HMENU GetMenu(HWND window) {
    WindowPtr w = Get(window);
    if (!w || w->Child()) return nullptr;
    // A top-level window keeps its menu in the id field, the field children use for control ids.
    // SetWindowLongPtrW with GWLP_ID therefore changes a top-level window's menu.
    return reinterpret_cast<HMENU>(w->id);
}

PLATAPI BOOL SetMenu(HWND window, HMENU menu) {
    WindowPtr w = Get(window);
    if (!w) return FALSE;
    if (w->Child()) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    if (menu && !IsMenu(menu)) {
        SetLastError(ERROR_INVALID_MENU_HANDLE);
        return FALSE;
    }
    std::lock_guard<std::recursive_mutex> g(Sys().lock);
    w->id = reinterpret_cast<LONG_PTR>(menu);
    // A menu bar changes the frame and so the client area, so the insets are recomputed before the
    // whole window is damaged.
    w->insets = FrameInsets(w->style, w->exStyle, menu != nullptr);
    w->ncDirty = true;
    Damage(w, nullptr, true);
    return TRUE;
}

PLATAPI BOOL DrawMenuBar(HWND window) {
    WindowPtr w = Get(window);
    if (!w) return FALSE;
    std::lock_guard<std::recursive_mutex> g(Sys().lock);
    // Only the frame is marked, and the owning thread's queue is told a paint is pending; the
    // client area is not damaged.
    w->ncDirty = true;
    NotePaint(w->threadId);
    return TRUE;
}

PLATAPI BOOL SetLayeredWindowAttributes(HWND window, COLORREF key, BYTE alpha, DWORD flags) {
    WindowPtr w = Get(window);
    if (!w) return FALSE;
    if (!(w->exStyle & WS_EX_LAYERED)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    return TRUE;
}

PLATAPI BOOL AnimateWindow(HWND window, DWORD time, DWORD flags) {
    WindowPtr w = Get(window);
    if (!w) return FALSE;
    // The visibility must actually change. AW_HIDE maps to SW_HIDE; otherwise SW_SHOW is used with
    // AW_ACTIVATE, and SW_SHOWNA, which shows without activating, is used without it.
    bool hide = (flags & AW_HIDE) != 0;
    bool hidden = !(w->style & WS_VISIBLE);
    if (hide == hidden) {
        SetLastError(ERROR_INVALID_PARAMETER); // already shown (or hidden), as on the original
        return FALSE;
    }
    ShowWindow(window, hide ? SW_HIDE : ((flags & AW_ACTIVATE) ? SW_SHOW : SW_SHOWNA));
    return TRUE;
}
