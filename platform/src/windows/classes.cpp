// Window classes: registration, lookup by name (case-insensitively, as the resource compiler
// upper-cases custom class names) or atom, the predefined control classes, and class longs.
#include <cstring>
#include <mutex>

#include "text.hpp"
#include "windows/atoms.hpp"
#include "windows/controls.hpp"

namespace plat::win {
namespace {

// Keeps every window class, predefined or registered, in the shared System class list under its
// recursive lock, and looks classes up by name or atom. The predefined classes are added once,
// lazily, so FindClass and RegisterClassExW both call RegisterSystemClasses first. Registration
// rejects a duplicate name within the same scope. The class long functions read or write fields of
// the one class object shared by all its windows. Unregistering is refused while any window still
// uses the class.
constexpr WORD kDialogAtom = 32770;

struct SystemClassInfo {
    const char16_t* name;
    WORD atom; // 0: a user atom of its name
    UINT style;
    WNDPROC proc;
    int wndExtra;
    LPCWSTR cursor;
};

// Builds a class flagged as system and bound to no instance. An entry without a fixed atom gets
// one from UserAtom of its name. The caller holds the lock.
void AddSystemClass(const SystemClassInfo& info) {
    auto c = std::make_shared<WindowClass>();
    c->name = info.name;
    c->atom = info.atom ? info.atom : UserAtom(info.name);
    c->style = info.style;
    c->proc = info.proc;
    c->wndExtra = info.wndExtra;
    c->system = true;
    c->cursor = LoadCursorW(nullptr, info.cursor);
    Sys().classes.push_back(c);
}

bool NameMatches(const WindowClass& c, LPCWSTR name) {
    // An integer resource name is compared as an atom against its low word. A string is compared
    // without case, so u"button" finds the Button class.
    if (IS_INTRESOURCE(name)) return c.atom == static_cast<WORD>(reinterpret_cast<ULONG_PTR>(name));
    return EqualsNoCase(c.name, name);
}

} // namespace

void RegisterSystemClasses() {
    static std::once_flag once;
    // call_once makes concurrent first callers wait, and the table is added only once.
    std::call_once(once, [] {
        const UINT parentDc = CS_PARENTDC | CS_DBLCLKS;
        const SystemClassInfo infos[] = {
            {u"Button", DLGCLASS_ATOM_BUTTON, parentDc | CS_HREDRAW | CS_VREDRAW, ButtonProc, 0,
             IDC_ARROW},
            {u"Edit", DLGCLASS_ATOM_EDIT, parentDc, EditProc, 0, IDC_IBEAM},
            {u"Static", DLGCLASS_ATOM_STATIC, parentDc, StaticProc, 0, IDC_ARROW},
            {u"ListBox", DLGCLASS_ATOM_LISTBOX, parentDc, ListBoxProc, 0, IDC_ARROW},
            {u"ScrollBar", DLGCLASS_ATOM_SCROLLBAR, parentDc | CS_HREDRAW | CS_VREDRAW,
             ScrollBarProc, 0, IDC_ARROW},
            {u"ComboBox", DLGCLASS_ATOM_COMBOBOX, parentDc | CS_HREDRAW | CS_VREDRAW,
             ComboBoxProc, 0, IDC_ARROW},
            {u"#32770", kDialogAtom, CS_SAVEBITS | CS_DBLCLKS, DialogClassProc, DLGWINDOWEXTRA,
             IDC_ARROW},
            {UPDOWN_CLASSW, 0, CS_HREDRAW | CS_VREDRAW, UpDownProc, 0, IDC_ARROW},
            {TRACKBAR_CLASSW, 0, CS_HREDRAW | CS_VREDRAW | CS_DBLCLKS, TrackbarProc, 0,
             IDC_ARROW},
            {PROGRESS_CLASSW, 0, CS_HREDRAW | CS_VREDRAW, ProgressProc, 0, IDC_ARROW},
            {WC_TABCONTROLW, 0, CS_HREDRAW | CS_VREDRAW | CS_DBLCLKS, TabProc, 0, IDC_ARROW},
            {TOOLTIPS_CLASSW, 0, CS_DBLCLKS | CS_SAVEBITS, TooltipProc, 0, IDC_ARROW},
            {WC_TREEVIEWW, 0, CS_HREDRAW | CS_VREDRAW | CS_DBLCLKS, TreeViewProc, 0, IDC_ARROW},
            {u"HH Parent", 0, CS_HREDRAW | CS_VREDRAW, DefWindowProcW, 0, IDC_ARROW},
        };
        // The list is shared with FindClass and the registration functions, which take the same
        // lock.
        std::lock_guard<std::recursive_mutex> g(Sys().lock);
        for (const auto& info : infos) AddSystemClass(info);
    });
}

// Returns null for a null name or when nothing matches. Because local and global classes are
// searched before predefined ones, a program's own class named like a predefined one wins over it.
std::shared_ptr<WindowClass> FindClass(LPCWSTR name, HINSTANCE instance) {
    if (!name) return nullptr;
    RegisterSystemClasses();
    System& s = Sys();
    std::lock_guard<std::recursive_mutex> g(s.lock);
    // Local classes of the instance, then global ones, then the predefined classes, then a local
    // class of any instance (a class of one module used from templates of another, as the pages
    // of a driver do with the templates of its language library).
    for (const auto& c : s.classes)
        if (!c->system && !(c->style & CS_GLOBALCLASS) && c->instance == instance &&
            NameMatches(*c, name))
            return c;
    for (const auto& c : s.classes)
        if (!c->system && (c->style & CS_GLOBALCLASS) && NameMatches(*c, name)) return c;
    for (const auto& c : s.classes)
        if (c->system && NameMatches(*c, name)) return c;
    for (const auto& c : s.classes)
        if (!c->system && NameMatches(*c, name)) return c;
    return nullptr;
}

} // namespace plat::win

using namespace plat;
using namespace plat::win;

// A local class clashes only with a local class of the same instance, and a global class only with
// another global one. So a local and a global class may share a name, and FindClass then prefers
// the local one for that instance. A predefined name never clashes.
PLATAPI ATOM RegisterClassExW(const WNDCLASSEXW* wc) {
    if (!wc || wc->cbSize != sizeof(WNDCLASSEXW) || !wc->lpszClassName || !wc->lpfnWndProc ||
        wc->cbClsExtra < 0 || wc->cbWndExtra < 0 || wc->cbClsExtra > 40000 ||
        wc->cbWndExtra > 40000 || (!IS_INTRESOURCE(wc->lpszClassName) && !*wc->lpszClassName)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    if (IS_INTRESOURCE(wc->lpszClassName)) {
        SetLastError(ERROR_INVALID_PARAMETER); // atoms name existing classes only
        return 0;
    }
    RegisterSystemClasses();
    System& s = Sys();
    std::lock_guard<std::recursive_mutex> g(s.lock);
    bool global = (wc->style & CS_GLOBALCLASS) != 0;
    for (const auto& c : s.classes) {
        if (c->system || !EqualsNoCase(c->name, wc->lpszClassName)) continue;
        bool cGlobal = (c->style & CS_GLOBALCLASS) != 0;
        if ((global && cGlobal) || (!global && !cGlobal && c->instance == wc->hInstance)) {
            SetLastError(ERROR_CLASS_ALREADY_EXISTS);
            return 0;
        }
    }
    auto c = std::make_shared<WindowClass>();
    c->name = wc->lpszClassName;
    c->atom = UserAtom(c->name);
    c->style = wc->style;
    c->proc = wc->lpfnWndProc;
    c->clsExtra = wc->cbClsExtra;
    c->wndExtra = wc->cbWndExtra;
    c->instance = wc->hInstance;
    c->icon = wc->hIcon;
    c->iconSmall = wc->hIconSm;
    c->cursor = wc->hCursor;
    c->background = wc->hbrBackground;
    if (wc->lpszMenuName) {
        if (IS_INTRESOURCE(wc->lpszMenuName))
            c->menuOrdinal = static_cast<WORD>(reinterpret_cast<ULONG_PTR>(wc->lpszMenuName));
        else
            c->menuName = wc->lpszMenuName;
    }
    // The menu is stored as either an ordinal or a name. The class extra bytes start zeroed.
    c->extra.assign(size_t(wc->cbClsExtra), 0);
    s.classes.push_back(c);
    return c->atom;
}

// Converts to the extended form with no small icon and leaves all checks to RegisterClassExW.
PLATAPI ATOM RegisterClassW(const WNDCLASSW* wc) {
    if (!wc) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    WNDCLASSEXW ex{sizeof(ex),       wc->style,        wc->lpfnWndProc,   wc->cbClsExtra,
                   wc->cbWndExtra,   wc->hInstance,    wc->hIcon,         wc->hCursor,
                   wc->hbrBackground, wc->lpszMenuName, wc->lpszClassName, nullptr};
    return RegisterClassExW(&ex);
}

// Removes the first non-system class that matches and is visible from instance, meaning a local
// class of that instance or any global class. Predefined classes cannot be removed.
PLATAPI BOOL UnregisterClassW(LPCWSTR className, HINSTANCE instance) {
    System& s = Sys();
    std::lock_guard<std::recursive_mutex> g(s.lock);
    for (auto it = s.classes.begin(); it != s.classes.end(); ++it) {
        auto& c = *it;
        if (c->system || !NameMatches(*c, className)) continue;
        if (!(c->style & CS_GLOBALCLASS) && c->instance != instance) continue;
        // Any existing window whose cls is this class blocks the removal.
        for (auto& [h, w] : s.windows)
            if (w->cls == c) {
                SetLastError(ERROR_CLASS_HAS_WINDOWS);
                return FALSE;
            }
        s.classes.erase(it);
        return TRUE;
    }
    SetLastError(ERROR_CLASS_DOES_NOT_EXIST);
    return FALSE;
}

// Uses FindClass's search order, so a predefined class is found under any instance. The menu name
// points into the class's own string and lasts only as long as the class entry. The class name
// returned is the caller's own pointer.
PLATAPI BOOL GetClassInfoExW(HINSTANCE instance, LPCWSTR className, WNDCLASSEXW* wc) {
    auto c = FindClass(className, instance);
    if (!c || !wc) {
        // An unknown class reports ERROR_CLASS_DOES_NOT_EXIST before a null output pointer is
        // checked.
        SetLastError(c ? ERROR_INVALID_PARAMETER : ERROR_CLASS_DOES_NOT_EXIST);
        return FALSE;
    }
    std::lock_guard<std::recursive_mutex> g(Sys().lock);
    wc->cbSize = sizeof(*wc);
    wc->style = c->style;
    wc->lpfnWndProc = c->proc;
    wc->cbClsExtra = c->clsExtra;
    wc->cbWndExtra = c->wndExtra;
    wc->hInstance = c->instance;
    wc->hIcon = c->icon;
    wc->hCursor = c->cursor;
    wc->hbrBackground = c->background;
    wc->lpszMenuName = c->menuOrdinal ? MAKEINTRESOURCEW(c->menuOrdinal)
                                      : (c->menuName.empty() ? nullptr : c->menuName.c_str());
    wc->lpszClassName = className;
    wc->hIconSm = c->iconSmall;
    return c->atom;
}

// Fills the short form from GetClassInfoExW, dropping the small icon and cbSize.
PLATAPI BOOL GetClassInfoW(HINSTANCE instance, LPCWSTR className, WNDCLASSW* wc) {
    WNDCLASSEXW ex{};
    if (!wc) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    BOOL r = GetClassInfoExW(instance, className, &ex);
    if (!r) return FALSE;
    *wc = WNDCLASSW{ex.style,   ex.lpfnWndProc, ex.cbClsExtra,     ex.cbWndExtra,
                    ex.hInstance, ex.hIcon,     ex.hCursor,        ex.hbrBackground,
                    ex.lpszMenuName, ex.lpszClassName};
    return r;
}

PLATAPI int GetClassNameW(HWND window, LPWSTR buffer, int size) {
    WindowPtr w = Get(window);
    if (!w) return 0;
    std::lock_guard<std::recursive_mutex> g(Sys().lock);
    return CopyOut(w->cls->name, buffer, size);
}

// A non-negative index is a byte offset into the class extra bytes and must leave room for a full
// LONG_PTR. With cbClsExtra 16 and an 8-byte LONG_PTR, 8 is the last index that works, and 9
// fails. A negative index selects a class field.
PLATAPI ULONG_PTR GetClassLongPtrW(HWND window, int index) {
    WindowPtr w = Get(window);
    if (!w) return 0;
    std::lock_guard<std::recursive_mutex> g(Sys().lock);
    const WindowClass& c = *w->cls;
    if (index >= 0) {
        if (size_t(index) + sizeof(LONG_PTR) > c.extra.size()) {
            SetLastError(ERROR_INVALID_INDEX);
            return 0;
        }
        ULONG_PTR v;
        std::memcpy(&v, c.extra.data() + index, sizeof(v));
        return v;
    }
    switch (index) {
    case GCL_STYLE: return c.style;
    case GCLP_WNDPROC: return reinterpret_cast<ULONG_PTR>(c.proc);
    case GCL_CBCLSEXTRA: return ULONG_PTR(c.clsExtra);
    case GCL_CBWNDEXTRA: return ULONG_PTR(c.wndExtra);
    case GCLP_HMODULE: return reinterpret_cast<ULONG_PTR>(c.instance);
    case GCLP_HICON: return reinterpret_cast<ULONG_PTR>(c.icon);
    case GCLP_HICONSM: return reinterpret_cast<ULONG_PTR>(c.iconSmall);
    case GCLP_HCURSOR: return reinterpret_cast<ULONG_PTR>(c.cursor);
    case GCLP_HBRBACKGROUND: return reinterpret_cast<ULONG_PTR>(c.background);
    case GCW_ATOM: return c.atom;
    default: SetLastError(ERROR_INVALID_INDEX); return 0;
    }
}

PLATAPI DWORD GetClassLongW(HWND window, int index) {
    // Only truncates, so an extra-byte read still needs room for a full LONG_PTR.
    return static_cast<DWORD>(GetClassLongPtrW(window, index));
}

// Changes the class for every window of it in the process, as on the original platform (a
// process's copy of a predefined class included).
PLATAPI ULONG_PTR SetClassLongPtrW(HWND window, int index, LONG_PTR value) {
    // Extra bytes are checked as in GetClassLongPtrW and copied with memcpy, so an unaligned
    // offset works. GCL_CBCLSEXTRA, GCL_CBWNDEXTRA and GCW_ATOM cannot be set here and fail with
    // ERROR_INVALID_INDEX. The previous value is returned.
    WindowPtr w = Get(window);
    if (!w) return 0;
    std::lock_guard<std::recursive_mutex> g(Sys().lock);
    WindowClass& c = *w->cls;
    ULONG_PTR old = 0;
    if (index >= 0) {
        if (size_t(index) + sizeof(LONG_PTR) > c.extra.size()) {
            SetLastError(ERROR_INVALID_INDEX);
            return 0;
        }
        std::memcpy(&old, c.extra.data() + index, sizeof(old));
        std::memcpy(c.extra.data() + index, &value, sizeof(value));
        return old;
    }
    switch (index) {
    case GCL_STYLE:
        old = c.style;
        c.style = static_cast<UINT>(value);
        break;
    case GCLP_WNDPROC:
        old = reinterpret_cast<ULONG_PTR>(c.proc);
        c.proc = reinterpret_cast<WNDPROC>(value);
        break;
    case GCLP_HICON:
        old = reinterpret_cast<ULONG_PTR>(c.icon);
        c.icon = reinterpret_cast<HICON>(value);
        break;
    case GCLP_HICONSM:
        old = reinterpret_cast<ULONG_PTR>(c.iconSmall);
        c.iconSmall = reinterpret_cast<HICON>(value);
        break;
    case GCLP_HCURSOR:
        old = reinterpret_cast<ULONG_PTR>(c.cursor);
        c.cursor = reinterpret_cast<HCURSOR>(value);
        break;
    case GCLP_HBRBACKGROUND:
        old = reinterpret_cast<ULONG_PTR>(c.background);
        c.background = reinterpret_cast<HBRUSH>(value);
        break;
    case GCLP_HMODULE:
        old = reinterpret_cast<ULONG_PTR>(c.instance);
        c.instance = reinterpret_cast<HINSTANCE>(value);
        break;
    default: SetLastError(ERROR_INVALID_INDEX); return 0;
    }
    return old;
}
