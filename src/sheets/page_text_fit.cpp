// Texts that need more room than their controls give them. The language libraries size the
// controls for their texts at the common screen resolution; at another one the dialog units
// round differently from the texts, and some texts the pages put in at run time (combo entries,
// model names) are longer than the template's. A control whose text does not fit takes the
// free room beside it: a label, check box or combo box to its right, a push button on both
// sides, never across the frame that holds it, another control or the page's edge.
#include "src/sheets/page_text_fit.h"

#include <algorithm>

#include "common/language_loader.h"
#include "plat/winstyles.h"

namespace {

#define FIT_GAP 4 // kept free before a neighbour, a frame's edge or the page's edge

enum class Grow { None, Right, BothSides };

struct TextControl {
    Grow grow = Grow::None;
    int inset = 0; // pixels the control keeps beside its text
    BOOL wrapped =
        FALSE; // a multi-line label: the text may take more lines where it is tall enough
    BOOL prefix = TRUE;
};

BOOL IsClass(HWND control, LPCWSTR name) {
    WCHAR className[32] = {};
    GetClassNameW(control, className, 32);
    return lstrcmpiW(className, name) == 0;
}

BOOL IsGroupBox(HWND control) {
    return IsClass(control, u"Button") &&
           (DWORD(GetWindowLongPtrW(control, GWL_STYLE)) & BS_TYPEMASK) == BS_GROUPBOX;
}

TextControl KindOf(HWND control) {
    TextControl kind;
    const DWORD style = DWORD(GetWindowLongPtrW(control, GWL_STYLE));
    if (IsClass(control, u"Static")) {
        const DWORD type = style & SS_TYPEMASK;
        if (style & SS_ELLIPSISMASK) return kind; // shortened by design
        if (type == SS_LEFT)
            kind.wrapped = TRUE;
        else if (type != SS_SIMPLE && type != SS_LEFTNOWORDWRAP)
            return kind;
        kind.grow = Grow::Right;
        kind.prefix = !(style & SS_NOPREFIX);
        return kind;
    }
    if (IsClass(control, u"ComboBox")) {
        kind.grow = Grow::Right;
        kind.inset = GetSystemMetrics(SM_CXVSCROLL) + 4 * GetSystemMetrics(SM_CXEDGE);
        kind.prefix = FALSE;
        return kind;
    }
    if (!IsClass(control, u"Button") || (style & BS_MULTILINE)) return kind;
    switch (style & BS_TYPEMASK) {
    case BS_PUSHBUTTON:
    case BS_DEFPUSHBUTTON:
        kind.grow = Grow::BothSides;
        kind.inset = 4 * GetSystemMetrics(SM_CXEDGE);
        break;
    case BS_CHECKBOX:
    case BS_AUTOCHECKBOX:
    case BS_3STATE:
    case BS_AUTO3STATE:
    case BS_RADIOBUTTON:
    case BS_AUTORADIOBUTTON:
        if (style & (BS_PUSHLIKE | BS_LEFTTEXT)) break;
        kind.grow = Grow::Right;
        kind.inset = CheckBoxTextInset();
        break;
    default:
        break;
    }
    return kind;
}

// The widest text the control shows: its own, or a combo box's longest entry.
int TextWidth(HWND control, HFONT font, const TextControl& kind) {
    HDC dc = GetDC(control);
    HGDIOBJ old =
        SelectObject(dc, font ? static_cast<HGDIOBJ>(font) : GetStockObject(DEFAULT_GUI_FONT));
    const UINT format = DT_CALCRECT | DT_SINGLELINE | (kind.prefix ? 0 : DT_NOPREFIX);
    int widest = 0;
    auto measure = [&](LPCWSTR text) {
        RECT r = {0, 0, 0, 0};
        DrawTextW(dc, text, -1, &r, format);
        widest = std::max<int>(widest, r.right);
    };
    WCHAR text[LANGUAGE_CONTROL_TEXT_CHARS] = {};
    if (IsClass(control, u"ComboBox")) {
        const LRESULT count = SendMessageW(control, CB_GETCOUNT, 0, 0);
        for (LRESULT i = 0; i < count; ++i)
            if (SendMessageW(control, CB_GETLBTEXTLEN, WPARAM(i), 0) <
                    LANGUAGE_CONTROL_TEXT_CHARS &&
                SendMessageW(control, CB_GETLBTEXT, WPARAM(i), reinterpret_cast<LPARAM>(text)) > 0)
                measure(text);
    } else if (GetWindowTextW(control, text, LANGUAGE_CONTROL_TEXT_CHARS) > 0) {
        measure(text);
    }
    SelectObject(dc, old);
    ReleaseDC(control, dc);
    return widest;
}

// The room the label's text takes when it is broken into lines at width.
SIZE Wrapped(HWND control, HFONT font, int width, const TextControl& kind) {
    WCHAR text[LANGUAGE_CONTROL_TEXT_CHARS] = {};
    GetWindowTextW(control, text, LANGUAGE_CONTROL_TEXT_CHARS);
    HDC dc = GetDC(control);
    HGDIOBJ old =
        SelectObject(dc, font ? static_cast<HGDIOBJ>(font) : GetStockObject(DEFAULT_GUI_FONT));
    RECT r = {0, 0, width, 0};
    DrawTextW(dc, text, -1, &r, DT_CALCRECT | DT_WORDBREAK | (kind.prefix ? 0 : DT_NOPREFIX));
    SelectObject(dc, old);
    ReleaseDC(control, dc);
    return SIZE{r.right, r.bottom};
}

BOOL WrapsInto(HWND control, HFONT font, int width, int height, const TextControl& kind) {
    const SIZE need = Wrapped(control, font, width, kind);
    return need.cx <= width && need.cy <= height;
}

RECT RectOnPage(HWND page, HWND control) {
    RECT rect = {};
    GetWindowRect(control, &rect);
    MapWindowPoints(nullptr, page, reinterpret_cast<LPPOINT>(&rect), 2);
    return rect;
}

// Rows that meet within a pixel or two (dialog units rounded at a screen class) count as one.
BOOL SameRow(const RECT& a, const RECT& b) {
    return a.top < b.bottom + FIT_GAP / 2 && a.bottom + FIT_GAP / 2 > b.top;
}

BOOL Holds(const RECT& outer, const RECT& inner) {
    return outer.left <= inner.left && outer.top <= inner.top && outer.right >= inner.right &&
           outer.bottom >= inner.bottom;
}

int FreeRoomBelow(HWND page, HWND control) {
    RECT client = {};
    GetClientRect(page, &client);
    const RECT at = RectOnPage(page, control);
    int bottom = client.bottom - FIT_GAP;
    for (HWND child = GetWindow(page, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) {
        if (child == control) continue;
        const RECT other = RectOnPage(page, child);
        if (other.right <= other.left || other.bottom <= other.top) continue;
        if (IsGroupBox(child) && Holds(other, at))
            bottom = std::min<int>(bottom, other.bottom - FIT_GAP);
        else if (other.left < at.right && other.right > at.left && other.top >= at.bottom - 1)
            bottom = std::min<int>(bottom, other.top - 1);
    }
    return std::max<int>(bottom, at.bottom);
}

} // namespace

int CheckBoxTextInset(void) {
    return GetSystemMetrics(SM_CXMENUCHECK) + 2 * GetSystemMetrics(SM_CXEDGE);
}

RECT FreeRoomBeside(HWND page, HWND control) {
    RECT client = {};
    GetClientRect(page, &client);
    const RECT at = RectOnPage(page, control);
    RECT room = {client.left + FIT_GAP, at.top, client.right - FIT_GAP, at.bottom};
    // Every sibling counts, shown or not: a hidden one is shown in its place at another moment.
    for (HWND child = GetWindow(page, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) {
        if (child == control) continue;
        const RECT other = RectOnPage(page, child);
        if (other.right <= other.left || other.bottom <= other.top) continue;
        if (IsGroupBox(child) && Holds(other, at)) {
            room.left = std::max<LONG>(room.left, other.left + FIT_GAP);
            room.right = std::min<LONG>(room.right, other.right - FIT_GAP);
            continue;
        }
        if (!SameRow(other, at)) continue;
        if (other.left >= at.right - 1)
            room.right = std::min<LONG>(room.right, other.left - FIT_GAP);
        else if (other.right <= at.left + 1)
            room.left = std::max<LONG>(room.left, other.right + FIT_GAP);
    }
    room.left = std::min(room.left, at.left);
    room.right = std::max(room.right, at.right);
    return room;
}

BOOL FitControlText(HWND page, HWND control, HFONT font) {
    const TextControl kind = KindOf(control);
    if (kind.grow == Grow::None) return TRUE;
    const RECT at = RectOnPage(page, control);
    const int width = at.right - at.left, height = at.bottom - at.top;
    const int needed = TextWidth(control, font, kind) + kind.inset;
    if (needed <= width || (kind.wrapped && WrapsInto(control, font, width, height, kind)))
        return TRUE;
    const RECT room = FreeRoomBeside(page, control);
    int left = at.left, right = at.left + needed;
    if (kind.grow == Grow::BothSides) {
        const int extra = needed - width;
        left = std::max<int>(room.left, at.left - (extra + 1) / 2);
        right = left + needed;
    }
    right = std::min<int>(right, room.right);
    const int wider = std::max(right - left, width);
    int taller = height;
    // A multi-line label that is still too narrow takes more lines where the room below is free.
    if (kind.wrapped && wider < needed) {
        const SIZE lines = Wrapped(control, font, wider, kind);
        if (lines.cx <= wider && lines.cy > height &&
            at.top + lines.cy <= FreeRoomBelow(page, control))
            taller = lines.cy;
    }
    if (wider > width || taller > height)
        SetWindowPos(control, nullptr, wider > width ? left : at.left, at.top, wider, taller,
                     SWP_NOZORDER | SWP_NOACTIVATE);
    return wider >= needed || (kind.wrapped && WrapsInto(control, font, wider, taller, kind));
}

void FitPageTexts(HWND page) {
    for (HWND child = GetWindow(page, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT))
        if (GetWindowLongPtrW(child, GWL_STYLE) & WS_VISIBLE)
            FitControlText(page, child,
                           reinterpret_cast<HFONT>(SendMessageW(child, WM_GETFONT, 0, 0)));
}
