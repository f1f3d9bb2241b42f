// The few window functions that the text loader uses. The window system joins the layer after
// the loader; until it does these references stay unresolved (null) and the loader leaves
// windows alone. Once the layer (or a test program) provides them, they bind at load time.
#pragma once

#include "plat/types.h"

typedef BOOL (CALLBACK* LANGUAGE_WNDENUMPROC)(HWND window, LPARAM param);

extern "C" {
__attribute__((weak)) BOOL SetWindowTextW(HWND window, LPCWSTR text);
__attribute__((weak)) BOOL EnumChildWindows(HWND parent, LANGUAGE_WNDENUMPROC proc, LPARAM param);
__attribute__((weak)) int GetDlgCtrlID(HWND window);
__attribute__((weak)) HDC GetDC(HWND window);
__attribute__((weak)) int ReleaseDC(HWND window, HDC dc);
__attribute__((weak)) LRESULT SendMessageW(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
}

#define LANGUAGE_WM_GETFONT 0x0031
