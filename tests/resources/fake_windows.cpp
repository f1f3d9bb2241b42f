/*
 * Implements, with C linkage, a few window functions over FakeWindow trees: each HWND is a
 * FakeWindow pointer, child enumeration stops when the callback returns false, device contexts are
 * memory DCs, and every message returns 0.
 */
#include "fake_windows.h"

#include "plat/gdi.h"

namespace {
FakeWindow* Of(HWND window) { return reinterpret_cast<FakeWindow*>(window); }
} // namespace

extern "C" {

BOOL SetWindowTextW(HWND window, LPCWSTR text) {
    Of(window)->text = text ? text : u"";
    return TRUE;
}

BOOL EnumChildWindows(HWND parent, BOOL (*proc)(HWND, LPARAM), LPARAM param) {
    for (auto& child : Of(parent)->children)
        if (!proc(child->Handle(), param)) break;
    return TRUE;
}

int GetDlgCtrlID(HWND window) { return Of(window)->id; }

HDC GetDC(HWND) { return CreateCompatibleDC(nullptr); }

int ReleaseDC(HWND, HDC dc) { return DeleteDC(dc); }

LRESULT SendMessageW(HWND, UINT, WPARAM, LPARAM) { return 0; }

} // extern "C"
