// The window system's records: classes, windows and the table that holds them, and the calls
// that the services of the window system share. One lock guards the table and every window's
// fields; window procedures are always called without it.
#pragma once

#include <algorithm>
#include <memory>
#include <mutex>
#include <string>
#include <unordered_map>
#include <vector>

#include "gdi/region.hpp"
#include "gdi/surface.hpp"
#include "plat/commctrl.h"

namespace plat::win {

struct ThreadQueue;

struct WindowClass {
    std::u16string name;
    ATOM atom = 0;
    UINT style = 0;
    WNDPROC proc = nullptr;
    int clsExtra = 0;
    int wndExtra = 0;
    HINSTANCE instance = nullptr;
    HICON icon = nullptr;
    HICON iconSmall = nullptr;
    HCURSOR cursor = nullptr;
    HBRUSH background = nullptr;
    std::u16string menuName;
    WORD menuOrdinal = 0;
    std::vector<BYTE> extra;
    bool system = false; // predefined: found whatever the instance
};

// State that a predefined control or the dialog manager keeps beside a window.
struct ControlData {
    virtual ~ControlData() = default;
};
struct DialogData;

struct SubclassEntry {
    SUBCLASSPROC proc;
    UINT_PTR id;
    DWORD_PTR ref;
};

struct ScrollState {
    int minPos = 0, maxPos = 100, pos = 0;
    UINT page = 0;
    bool shown = true;
};

struct Window {
    HWND handle = nullptr;
    std::shared_ptr<WindowClass> cls;
    WNDPROC proc = nullptr;
    DWORD style = 0;
    DWORD exStyle = 0;
    std::u16string text;
    HWND parent = nullptr; // children only
    HWND owner = nullptr;  // top-level windows only
    std::vector<HWND> children; // the top of the z-order first
    RECT rect{};   // screen coordinates (top-level) or the parent's client coordinates (child)
    RECT insets{}; // the non-client frame on each side
    HINSTANCE instance = nullptr;
    LONG_PTR id = 0; // control id of a child, menu of a top-level window
    LONG_PTR userData = 0;
    std::vector<BYTE> extra;
    DWORD threadId = 0;
    std::weak_ptr<ThreadQueue> queue;
    HICON bigIcon = nullptr, smallIcon = nullptr;
    std::vector<std::pair<std::u16string, HANDLE>> props;
    ScrollState hscroll, vscroll;
    // Painting: the invalid part of the client area (client coordinates).
    gdi::Region update;
    bool erase = false;
    bool ncDirty = false;
    bool internalPaint = false;
    bool redraw = true; // WM_SETREDRAW
    bool paintServed = false; // BeginPaint ran for the WM_PAINT being dispatched
    std::shared_ptr<gdi::Surface> surface; // top-level windows: the whole window
    bool destroying = false;
    std::shared_ptr<ControlData> control;
    std::shared_ptr<DialogData> dialog;
    std::vector<SubclassEntry> subclasses; // last added first called
    WNDPROC subclassedProc = nullptr;      // the procedure below the helpers' chain

    bool Child() const { return (style & WS_CHILD) != 0; }
    int Width() const { return rect.right - rect.left; }
    int Height() const { return rect.bottom - rect.top; }
    int ClientWidth() const { return std::max<LONG>(0, Width() - insets.left - insets.right); }
    int ClientHeight() const { return std::max<LONG>(0, Height() - insets.top - insets.bottom); }
};
using WindowPtr = std::shared_ptr<Window>;

struct System {
    std::recursive_mutex lock;
    std::unordered_map<HWND, WindowPtr> windows;
    std::vector<HWND> topLevels; // the top of the z-order first
    uintptr_t next = 0;
    std::vector<std::shared_ptr<WindowClass>> classes;
    HWND foreground = nullptr;
};
System& Sys();

// The window behind a handle, or nullptr. Get also sets ERROR_INVALID_WINDOW_HANDLE.
WindowPtr Find(HWND window);
WindowPtr Get(HWND window);
// The desktop window's handle: the parent of every top-level window.
HWND DesktopHandle();
bool IsDesktop(HWND window);

// ---- geometry (lock held) ----------------------------------------------------------------------
// The non-client frame of a window of this style.
RECT FrameInsets(DWORD style, DWORD exStyle, bool hasMenu);
// The window's top-left corner and client origin in screen coordinates.
POINT WindowOrigin(const Window& w);
POINT ClientOrigin(const Window& w);
// The top-level window that holds w (w itself for a top-level window).
WindowPtr RootOf(const WindowPtr& w);
// True when child is a descendant of parent.
bool IsChildOf(HWND parent, HWND child);
// True when w and all its parents are visible.
bool ReallyVisible(const Window& w);

// ---- classes -----------------------------------------------------------------------------------
std::shared_ptr<WindowClass> FindClass(LPCWSTR name, HINSTANCE instance);
void RegisterSystemClasses();
// The dialog class's procedure and the predefined controls' procedures.
LRESULT DialogClassProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

// ---- calling procedures ------------------------------------------------------------------------
// Calls the window's procedure on the calling thread (which must be the window's), or 0.
LRESULT CallProcOf(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
// Sends to a parent: WM_COMMAND with the notification code, and WM_NOTIFY.
LRESULT NotifyParentCommand(HWND control, WORD code);
LRESULT SendNotify(HWND control, NMHDR* header);

// ---- painting ----------------------------------------------------------------------------------
// Invalidates part of a window (client coordinates, nullptr: all of it) and every window painted
// after it that overlaps that part, so that painting them in order gives the right picture.
void Damage(const WindowPtr& w, const RECT* clientRect, bool erase);
// The same for a rectangle of the parent's client area (or of the screen for nullptr).
void DamageParentArea(HWND parent, const RECT& rect);
// The first window of a top-level window's tree that needs painting, in painting order (the
// parent before its children, the bottom of the z-order first); only windows of threadId unless
// it is 0; the top-level window itself even when hidden if rootMayBeHidden.
HWND NextToPaint(HWND root, DWORD threadId, bool rootMayBeHidden);
// Delivers one window's paint on the calling thread: WM_NCPAINT when its frame needs it, then
// WM_PAINT; validates it afterwards when the procedure did not.
void PaintNow(HWND window);
// Sends WM_NCPAINT, WM_ERASEBKGND and WM_PAINT to every window of a top-level window's tree that
// needs it, in painting order.
void FlushPaints(HWND root);
// A device context over the window's client area (or whole window) on its top-level surface.
HDC WindowDc(HWND window, bool wholeWindow, const gdi::Region* clip);
// Frees a context made by WindowDc.
bool ReleaseWindowDc(HDC dc);
// Forgets a destroyed window's contexts and surface.
void DropWindowPaint(Window& w);
// The brush for class backgrounds given as (HBRUSH)(COLOR_xxx + 1) or a real brush.
HBRUSH ResolveBrush(HBRUSH brush);

// ---- screen ------------------------------------------------------------------------------------
struct Screen {
    int width = 1920;
    int height = 1080;
    int dpi = 96;
};
Screen CurrentScreen();
// A metric of 96 dpi scaled to the screen's resolution.
int Scaled(int pixelsAt96);

// ---- focus and destruction ---------------------------------------------------------------------
void ForgetFocus(HWND window);
void KillWindowTimers(HWND window);

// ASCII case-insensitive comparison (class names of the predefined controls).
bool EqualsNoCaseAscii(const std::u16string& a, std::u16string_view b);

// ---- text helpers ------------------------------------------------------------------------------
std::u16string WindowText(HWND window);
// A copy into a caller's buffer of size characters (terminated); the count copied.
int CopyOut(const std::u16string& text, LPWSTR buffer, int size);

} // namespace plat::win

namespace plat::gdi {
bool WritePng(const Surface& s, const char* path);
}
