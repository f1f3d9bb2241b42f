// The width a control's text takes in the control's own font, on one line, the mnemonic's "&"
// left out: what a label or a button must be at least to show its text whole.
#pragma once

#include "plat/gdi.h"
#include "plat/user.h"

inline LONG ControlTextWidth(HWND control) {
    WCHAR text[512] = {};
    GetWindowTextW(control, text, 512);
    HDC dc = GetDC(control);
    HGDIOBJ old = SelectObject(dc, reinterpret_cast<HGDIOBJ>(SendMessageW(control, WM_GETFONT, 0, 0)));
    RECT measured = {0, 0, 0, 0};
    DrawTextW(dc, text, -1, &measured, DT_CALCRECT | DT_SINGLELINE);
    SelectObject(dc, old);
    ReleaseDC(control, dc);
    return measured.right - measured.left;
}
