// The "Button" class: push buttons (default or not), check boxes (two and three states, automatic
// or not), radio buttons (automatic ones keep one checked per group), group boxes and owner-drawn
// buttons. A press is drawn at once, so that an owner-drawn button sees ODS_SELECTED in the
// middle of a click, as on the original platform.
#include "windows/controls.hpp"

namespace plat::win {
namespace {

// Implements the button window procedure. Each button keeps its check, push and focus bits in
// ButtonData and is painted as a push button, check box or radio button, or group box, or handed
// to the parent for owner-drawn kinds. A mouse click, the space key and BM_CLICK each press
// through SetPushed, which repaints at once through DrawNow, and end in Clicked. Clicked advances
// automatic check states and then sends BN_CLICKED. An automatic radio button unchecks the rest of
// its group when clicked. The low two bits of state hold the check value, and captured marks a
// mouse press so that losing capture or focus can cancel it.
struct ButtonData : ControlData {
    // The low two bits (mask 3) are the check value that BM_GETCHECK reports, and BM_GETSTATE
    // returns the whole word.
    UINT state = 0; // BST_CHECKED or BST_INDETERMINATE, BST_PUSHED, BST_FOCUS
    HFONT font = nullptr;
    HANDLE image = nullptr;
    WPARAM imageType = IMAGE_BITMAP;
    // Set only between a mouse press that took capture and its release, capture loss or focus
    // loss. WM_LBUTTONUP ignores a release without it, so a button-up that did not start here
    // never clicks.
    bool captured = false;
};

DWORD StyleOf(HWND h) { return static_cast<DWORD>(GetWindowLongPtrW(h, GWL_STYLE)); }
// Flags such as BS_PUSHLIKE, BS_LEFTTEXT and the alignment bits lie outside BS_TYPEMASK, so they
// never change the kind.
UINT Kind(HWND h) { return StyleOf(h) & BS_TYPEMASK; }

bool IsCheck(UINT k) {
    return k == BS_CHECKBOX || k == BS_AUTOCHECKBOX || k == BS_3STATE || k == BS_AUTO3STATE;
}
bool IsRadio(UINT k) { return k == BS_RADIOBUTTON || k == BS_AUTORADIOBUTTON; }
bool IsPush(UINT k) { return k == BS_PUSHBUTTON || k == BS_DEFPUSHBUTTON || k == BS_PUSHBOX; }

std::u16string TextOf(HWND h) { return WindowText(h); }

// Maps the push, focus and enabled state to ODS_ flags and sends WM_DRAWITEM with the whole client
// rect to the parent. The button draws nothing itself. action is ODA_DRAWENTIRE from a paint and
// ODA_SELECT from SetPushed.
void DrawOwner(HWND h, HDC dc, ButtonData& d, UINT action) {
    RECT r;
    GetClientRect(h, &r);
    UINT state = 0;
    if (d.state & BST_PUSHED) state |= ODS_SELECTED;
    if (d.state & BST_FOCUS) state |= ODS_FOCUS;
    if (!IsWindowEnabled(h)) state |= ODS_DISABLED;
    DRAWITEMSTRUCT dis{ODT_BUTTON, UINT(GetDlgCtrlID(h)), 0, action, state, h, dc, r, 0};
    SendMessageW(GetParent(h), WM_DRAWITEM, WPARAM(dis.CtlID), reinterpret_cast<LPARAM>(&dis));
}

// Centres the image in r, one pixel down and right when shift is set. An icon is measured from its
// colour bitmap, or taken as 32 by 32 if GetIconInfo fails. Example: r from 0 to 100 wide with a
// 16 pixel icon gives x = (0+100-16)/2 = 42, or 43 when pushed.
void DrawImage(HDC dc, const ButtonData& d, const RECT& r, bool shift) {
    int off = shift ? 1 : 0;
    if (d.imageType == IMAGE_ICON) {
        auto icon = static_cast<HICON>(d.image);
        ICONINFO ii{};
        int w = 32, ht = 32;
        if (GetIconInfo(icon, &ii)) {
            BITMAP bm{};
            GetObjectW(ii.hbmColor, sizeof(bm), &bm);
            w = bm.bmWidth;
            ht = bm.bmHeight;
            // GetIconInfo hands back new bitmaps that the caller must delete.
            DeleteObject(ii.hbmColor);
            DeleteObject(ii.hbmMask);
        }
        DrawIconEx(dc, (r.left + r.right - w) / 2 + off, (r.top + r.bottom - ht) / 2 + off, icon,
                   0, 0, 0, nullptr, DI_NORMAL);
        return;
    }
    BITMAP bm{};
    // A handle that GetObjectW cannot describe draws nothing.
    if (!GetObjectW(d.image, sizeof(bm), &bm)) return;
    HDC mem = CreateCompatibleDC(dc);
    HGDIOBJ old = SelectObject(mem, d.image);
    BitBlt(dc, (r.left + r.right - bm.bmWidth) / 2 + off, (r.top + r.bottom - bm.bmHeight) / 2 + off,
           bm.bmWidth, bm.bmHeight, mem, 0, 0, SRCCOPY);
    SelectObject(mem, old);
    DeleteDC(mem);
}

// BS_CENTER is BS_LEFT|BS_RIGHT, so masking with it yields one of the three horizontal choices,
// and zero falls back to defaultAlign. BS_MULTILINE wraps words; otherwise the text is a single
// line.
UINT TextFormat(DWORD style, UINT defaultAlign) {
    UINT f = style & BS_MULTILINE ? DT_WORDBREAK : DT_SINGLELINE;
    switch (style & BS_CENTER) {
    case BS_LEFT: f |= DT_LEFT; break;
    case BS_RIGHT: f |= DT_RIGHT; break;
    case BS_CENTER: f |= DT_CENTER; break;
    default: f |= defaultAlign;
    }
    // Vertical flags are added only for a single line, since DrawText honours DT_VCENTER and
    // DT_BOTTOM only with DT_SINGLELINE.
    if (!(style & BS_MULTILINE)) {
        switch (style & BS_VCENTER) {
        case BS_TOP: f |= DT_TOP; break;
        case BS_BOTTOM: f |= DT_BOTTOM; break;
        default: f |= DT_VCENTER;
        }
    }
    return f;
}

// Paints the face, then the border, the label or image, and last the focus rectangle, so the focus
// rectangle lies on top. A default push button gets an extra one-pixel outer frame, and everything
// inside shrinks by one pixel. A pressed button gets a flat shadow frame instead of the raised
// edge.
void DrawPush(HWND h, HDC dc, ButtonData& d, bool pushed) {
    RECT r;
    GetClientRect(h, &r);
    DWORD style = StyleOf(h);
    // The parent still gets WM_CTLCOLORBTN to set up the DC, but the face is filled with
    // COLOR_3DFACE whatever brush it returns.
    ParentColors(h, dc, WM_CTLCOLORBTN);
    Fill(dc, r, GetSysColor(COLOR_3DFACE));
    RECT frame = r;
    bool isDefault = (style & BS_TYPEMASK) == BS_DEFPUSHBUTTON;
    if (isDefault) {
        FrameRect(dc, &frame, GetSysColorBrush(COLOR_WINDOWFRAME));
        InflateRect(&frame, -1, -1);
    }
    if (pushed) {
        FrameRect(dc, &frame, GetSysColorBrush(COLOR_3DSHADOW));
    } else {
        Raised(dc, frame, false);
    }
    RECT text{frame.left + 3, frame.top + 2, frame.right - 3, frame.bottom - 2};
    if (pushed) OffsetRect(&text, 1, 1);
    // An image is drawn only when BM_SETIMAGE stored a handle and the style has BS_BITMAP or
    // BS_ICON. Otherwise the text is drawn even if an image is stored.
    if (d.image && (style & (BS_BITMAP | BS_ICON))) {
        DrawImage(dc, d, frame, pushed);
    } else {
        HGDIOBJ old = SelectObject(dc, ControlFont(d.font));
        SetTextColor(dc, GetSysColor(COLOR_BTNTEXT));
        DrawLabel(dc, TextOf(h), text, TextFormat(style, DT_CENTER), IsWindowEnabled(h) != FALSE);
        SelectObject(dc, old);
    }
    if (d.state & BST_FOCUS) {
        RECT f{frame.left + 3, frame.top + 3, frame.right - 3, frame.bottom - 3};
        DrawFocusRect(dc, &f);
    }
}

// Fills the background with the parent's WM_CTLCOLORSTATIC brush, or leaves it if that brush is
// null. Then it draws either a push-like button, shown down when checked or pressed, or a glyph of
// SM_CXMENUCHECK size with the label beside it.
void DrawCheckOrRadio(HWND h, HDC dc, ButtonData& d) {
    RECT r;
    GetClientRect(h, &r);
    DWORD style = StyleOf(h);
    UINT kind = style & BS_TYPEMASK;
    HBRUSH brush = ParentColors(h, dc, WM_CTLCOLORSTATIC);
    if (brush) FillRect(dc, &r, brush);
    if (style & BS_PUSHLIKE) {
        bool down = (d.state & (BST_CHECKED | BST_PUSHED)) != 0;
        RECT f = r;
        Fill(dc, f, GetSysColor(COLOR_3DFACE));
        Raised(dc, f, down);
        RECT t{f.left + 3, f.top + 2, f.right - 3, f.bottom - 2};
        if (down) OffsetRect(&t, 1, 1);
        HGDIOBJ old = SelectObject(dc, ControlFont(d.font));
        DrawLabel(dc, TextOf(h), t, TextFormat(style, DT_CENTER), IsWindowEnabled(h) != FALSE);
        SelectObject(dc, old);
        return;
    }
    int box = GetSystemMetrics(SM_CXMENUCHECK);
    bool right = (style & BS_LEFTTEXT) != 0;
    // The box goes to the top or bottom for BS_TOP or BS_BOTTOM, and is centred otherwise.
    // Example: a client height of 20 and a box of 13 give top = (0+20-13)/2 = 3.
    int top = (style & BS_VCENTER) == BS_TOP ? r.top
              : (style & BS_VCENTER) == BS_BOTTOM ? r.bottom - box
                                                  : (r.top + r.bottom - box) / 2;
    RECT b = right ? RECT{r.right - box, top, r.right, top + box} : RECT{r.left, top, r.left + box, top + box};
    UINT state = IsRadio(kind) ? DFCS_BUTTONRADIO : DFCS_BUTTONCHECK;
    if (d.state & BST_CHECKED) state |= DFCS_CHECKED;
    if (d.state & BST_PUSHED) state |= DFCS_PUSHED;
    if (!IsWindowEnabled(h)) state |= DFCS_INACTIVE;
    DrawFrameControl(dc, &b, DFC_BUTTON, state);
    // No DFCS flag marks the third state, so indeterminate is shown as a shadow-coloured square
    // inset three pixels inside the glyph.
    if (d.state & BST_INDETERMINATE) {
        RECT in{b.left + 3, b.top + 3, b.right - 3, b.bottom - 3};
        Fill(dc, in, GetSysColor(COLOR_3DSHADOW));
    }
    // The label takes the side away from the box, less the box and a scaled gap of 4. With
    // BS_LEFTTEXT the box goes right and the text defaults to right-aligned.
    RECT t = right ? RECT{r.left, r.top, r.right - box - Scaled(4), r.bottom}
                   : RECT{r.left + box + Scaled(4), r.top, r.right, r.bottom};
    HGDIOBJ old = SelectObject(dc, ControlFont(d.font));
    DrawLabel(dc, TextOf(h), t, TextFormat(style, right ? DT_RIGHT : DT_LEFT),
              IsWindowEnabled(h) != FALSE);
    // The focus rectangle is sized from a single-line measure of the text, centred vertically on
    // the client area, starts at the label's left edge, and has one pixel of padding. Empty text
    // gets none.
    if (d.state & BST_FOCUS) {
        std::u16string text = TextOf(h);
        RECT m = t;
        DrawTextW(dc, text.c_str(), int(text.size()), &m, DT_CALCRECT | DT_SINGLELINE);
        RECT f{t.left - 1, (r.top + r.bottom - (m.bottom - m.top)) / 2 - 1, t.left + (m.right - m.left) + 1,
               (r.top + r.bottom + (m.bottom - m.top)) / 2 + 1};
        if (!text.empty()) DrawFocusRect(dc, &f);
    }
    SelectObject(dc, old);
}

// Draws an etched frame whose top edge runs through the middle of the caption's line. It then
// fills a strip with the parent's brush under the caption so the frame does not show through. The
// caption strip starts 8 scaled pixels in and is clipped to 4 scaled pixels before the right edge.
// The rest of the client area is not filled.
void DrawGroup(HWND h, HDC dc, ButtonData& d) {
    RECT r;
    GetClientRect(h, &r);
    HBRUSH brush = ParentColors(h, dc, WM_CTLCOLORSTATIC);
    HGDIOBJ old = SelectObject(dc, ControlFont(d.font));
    std::u16string text = TextOf(h);
    TEXTMETRICW tm{};
    GetTextMetricsW(dc, &tm);
    // With tmHeight 16, the frame starts 8 pixels down.
    RECT frame{r.left, r.top + tm.tmHeight / 2, r.right, r.bottom};
    Etched(dc, frame);
    if (!text.empty()) {
        RECT m{0, 0, r.right, r.bottom};
        DrawTextW(dc, text.c_str(), int(text.size()), &m, DT_CALCRECT | DT_SINGLELINE);
        RECT label{r.left + Scaled(8), r.top, r.left + Scaled(8) + (m.right - m.left) + Scaled(4),
                   r.top + tm.tmHeight};
        label.right = std::min(label.right, r.right - Scaled(4));
        if (brush) FillRect(dc, &label, brush);
        RECT t{label.left + Scaled(2), label.top, label.right, label.bottom};
        DrawLabel(dc, text, t, DT_LEFT | DT_SINGLELINE | DT_TOP, IsWindowEnabled(h) != FALSE);
    }
    SelectObject(dc, old);
}

// A kind matched by none of the tests, such as BS_USERBUTTON or an unknown value, is drawn as a
// push button. A window without ButtonData is skipped. action matters only for owner-drawn
// buttons.
void Paint(HWND h, HDC dc, UINT action = ODA_DRAWENTIRE) {
    auto d = DataOf<ButtonData>(h);
    if (!d) return;
    UINT kind = Kind(h);
    if (kind == BS_OWNERDRAW) DrawOwner(h, dc, *d, action);
    else if (kind == BS_GROUPBOX) DrawGroup(h, dc, *d);
    else if (IsCheck(kind) || IsRadio(kind)) DrawCheckOrRadio(h, dc, *d);
    else DrawPush(h, dc, *d, (d->state & BST_PUSHED) != 0);
}

// Draws at once: state changes of a button are seen before the click's notification.
void DrawNow(HWND h, UINT action) {
    // Hidden buttons are not drawn here.
    if (!IsWindowVisible(h)) return;
    HDC dc = GetDC(h);
    Paint(h, dc, action);
    ReleaseDC(h, dc);
}

// Only a real change repaints and notifies, so an auto-repeated space keydown, or a BM_SETSTATE
// with the same value, does nothing. The draw happens before BN_HILITE or BN_UNHILITE is sent.
void SetPushed(HWND h, ButtonData& d, bool pushed) {
    bool was = (d.state & BST_PUSHED) != 0;
    if (was == pushed) return;
    if (pushed) d.state |= BST_PUSHED;
    else d.state &= ~BST_PUSHED;
    DrawNow(h, ODA_SELECT);
    if (StyleOf(h) & BS_NOTIFY) NotifyParentCommand(h, pushed ? BN_HILITE : BN_UNHILITE);
}

// Works in two passes. The first walks the dialog group from h with GetNextDlgGroupItem and
// unchecks whatever answers DLGC_RADIOBUTTON, stopping back at h or at null. The second scans the
// parent's children in z-order over the WS_GROUP range that holds h and unchecks only
// BS_AUTORADIOBUTTON siblings.
void UncheckGroup(HWND h) {
    HWND parent = GetParent(h);
    if (!parent) return;
    HWND item = h;
    for (;;) {
        item = GetNextDlgGroupItem(parent, item, FALSE);
        if (!item || item == h) break;
        if (SendMessageW(item, WM_GETDLGCODE, 0, 0) & DLGC_RADIOBUTTON)
            SendMessageW(item, BM_SETCHECK, BST_UNCHECKED, 0);
    }
    // Hidden or disabled radio buttons of the group are not reached by the walk: clear them too.
    std::vector<HWND> siblings;
    for (HWND s = GetWindow(parent, GW_CHILD); s; s = GetWindow(s, GW_HWNDNEXT)) siblings.push_back(s);
    auto at = std::find(siblings.begin(), siblings.end(), h);
    if (at == siblings.end()) return;
    size_t pos = size_t(at - siblings.begin());
    size_t begin = pos;
    while (begin > 0 && !(StyleOf(siblings[begin]) & WS_GROUP)) --begin;
    for (size_t i = begin; i < siblings.size(); ++i) {
        // The next child with WS_GROUP starts another group and ends the scan.
        if (i > begin && (StyleOf(siblings[i]) & WS_GROUP)) break;
        if (siblings[i] != h && Kind(siblings[i]) == BS_AUTORADIOBUTTON)
            SendMessageW(siblings[i], BM_SETCHECK, BST_UNCHECKED, 0);
    }
}

// What a completed click does: automatic check states, then BN_CLICKED.
void Clicked(HWND h, ButtonData& d) {
    // Check changes go through BM_SETCHECK, so they repaint and finish before BN_CLICKED reaches
    // the parent. A non-automatic kind only notifies.
    UINT kind = Kind(h);
    if (kind == BS_AUTOCHECKBOX) {
        SendMessageW(h, BM_SETCHECK, (d.state & BST_CHECKED) ? BST_UNCHECKED : BST_CHECKED, 0);
    } else if (kind == BS_AUTO3STATE) {
        // An auto three-state box cycles from unchecked to checked to indeterminate and back to
        // unchecked.
        UINT now = d.state & 3;
        SendMessageW(h, BM_SETCHECK, now == BST_UNCHECKED ? BST_CHECKED
                                     : now == BST_CHECKED ? BST_INDETERMINATE
                                                          : BST_UNCHECKED, 0);
    } else if (kind == BS_AUTORADIOBUTTON) {
        // h is checked before the others are cleared, and both passes of UncheckGroup skip h
        // itself.
        SendMessageW(h, BM_SETCHECK, BST_CHECKED, 0);
        UncheckGroup(h);
    }
    NotifyParentCommand(h, BN_CLICKED);
}

} // namespace

// Every message first reads ButtonData. A window without it returns 0 for everything, including
// messages that would otherwise reach DefWindowProcW.
LRESULT ButtonProc(HWND h, UINT message, WPARAM wParam, LPARAM lParam) {
    auto d = DataOf<ButtonData>(h);
    if (!d) return 0;
    UINT kind = Kind(h);
    switch (message) {
    case WM_PAINT: {
        PAINTSTRUCT ps;
        HDC dc = BeginPaint(h, &ps);
        if (dc) Paint(h, dc);
        // EndPaint runs even when BeginPaint gave no DC.
        EndPaint(h, &ps);
        return 0;
    }
    case WM_PRINTCLIENT: Paint(h, reinterpret_cast<HDC>(wParam)); return 0;
    // Returning 1 reports the background as handled, so nothing is erased before painting.
    case WM_ERASEBKGND: return 1;
    case WM_SETFONT:
        d->font = reinterpret_cast<HFONT>(wParam);
        // A nonzero lParam asks for a redraw; zero leaves the current drawing until the next
        // paint.
        if (lParam) InvalidateRect(h, nullptr, TRUE);
        return 0;
    case WM_GETFONT: return reinterpret_cast<LRESULT>(d->font);
    case WM_SETTEXT: {
        LRESULT r = DefWindowProcW(h, message, wParam, lParam);
        InvalidateRect(h, nullptr, TRUE);
        return r;
    }
    case WM_ENABLE: InvalidateRect(h, nullptr, TRUE); return 0;
    case WM_NCHITTEST:
        // HTTRANSPARENT lets clicks on a group box reach the windows beneath it.
        if (kind == BS_GROUPBOX) return HTTRANSPARENT;
        return DefWindowProcW(h, message, wParam, lParam);
    case WM_GETDLGCODE:
        // The dialog manager reads these codes. DLGC_RADIOBUTTON is also what UncheckGroup's walk
        // tests for, and the default and non-default push codes let the default button move.
        if (kind == BS_GROUPBOX) return DLGC_STATIC;
        if (kind == BS_DEFPUSHBUTTON) return DLGC_BUTTON | DLGC_DEFPUSHBUTTON;
        if (IsPush(kind)) return DLGC_BUTTON | DLGC_UNDEFPUSHBUTTON;
        if (IsRadio(kind)) return DLGC_BUTTON | DLGC_RADIOBUTTON;
        return DLGC_BUTTON;
    case WM_LBUTTONDBLCLK:
        // Radio and owner-drawn buttons tell a double click apart; the others take it as a press.
        if (IsRadio(kind) || kind == BS_OWNERDRAW || kind == BS_USERBUTTON) {
            NotifyParentCommand(h, BN_DOUBLECLICKED);
            return 0;
        }
        [[fallthrough]];
    case WM_LBUTTONDOWN:
        // A group box ignores presses. Other kinds take focus and capture, so the release arrives
        // here even if the cursor has left the button.
        if (kind == BS_GROUPBOX) return 0;
        SetFocus(h);
        SetCapture(h);
        d->captured = true;
        SetPushed(h, *d, true);
        return 0;
    case WM_LBUTTONUP: {
        if (!d->captured) return 0;
        // captured is cleared before ReleaseCapture, so the WM_CAPTURECHANGED that ReleaseCapture
        // causes does not cancel the press a second time.
        d->captured = false;
        ReleaseCapture();
        SetPushed(h, *d, false);
        RECT r;
        GetClientRect(h, &r);
        // The coordinates are signed, so a release left of or above the button gives negative
        // values that fall outside the rect and produce no click.
        POINT p{SHORT(LOWORD(lParam)), SHORT(HIWORD(lParam))};
        if (PtInRect(&r, p)) Clicked(h, *d);
        return 0;
    }
    case WM_CAPTURECHANGED:
        // Capture moving to another window cancels the press without a click.
        if (d->captured && reinterpret_cast<HWND>(lParam) != h) {
            d->captured = false;
            SetPushed(h, *d, false);
        }
        return 0;
    case WM_KEYDOWN:
        if (wParam == VK_SPACE && kind != BS_GROUPBOX) {
            SetPushed(h, *d, true);
            return 0;
        }
        return DefWindowProcW(h, message, wParam, lParam);
    case WM_KEYUP:
        // A keyup clicks only while the button is shown pressed, so a stray keyup with no earlier
        // keydown does nothing.
        if (wParam == VK_SPACE && (d->state & BST_PUSHED)) {
            SetPushed(h, *d, false);
            Clicked(h, *d);
        }
        return 0;
    case BM_CLICK: {
        if (!IsWindowEnabled(h) || kind == BS_GROUPBOX) return 0;
        // A press and a release in the button, as the original platform makes a click of it.
        SendMessageW(h, WM_LBUTTONDOWN, MK_LBUTTON, 0);
        // Both messages carry lParam 0, the client origin. That point lies inside any non-empty
        // client rect, so the release clicks.
        SendMessageW(h, WM_LBUTTONUP, 0, 0);
        return 0;
    }
    // The result is 0, BST_CHECKED or BST_INDETERMINATE.
    case BM_GETCHECK: return d->state & (BST_CHECKED | BST_INDETERMINATE);
    case BM_SETCHECK: {
        // Push buttons and group boxes ignore BM_SETCHECK.
        if (!IsCheck(kind) && !IsRadio(kind) && kind != BS_OWNERDRAW) return 0;
        UINT want = wParam & (BST_CHECKED | BST_INDETERMINATE);
        // Indeterminate on a two-state check box or radio button is stored as checked.
        if (want == BST_INDETERMINATE && kind != BS_3STATE && kind != BS_AUTO3STATE)
            want = BST_CHECKED;
        // Only an actual change invalidates, and without erasing.
        if ((d->state & 3) != want) {
            d->state = (d->state & ~3u) | want;
            InvalidateRect(h, nullptr, FALSE);
        }
        return 0;
    }
    case BM_GETSTATE: return d->state;
    // Reuses the press path, so it draws at once and sends BN_HILITE or BN_UNHILITE under
    // BS_NOTIFY.
    case BM_SETSTATE: SetPushed(h, *d, wParam != 0); return 0;
    case BM_SETSTYLE: {
        DWORD style = StyleOf(h);
        // Only the low word of the style is replaced, so window bits such as WS_VISIBLE and
        // WS_GROUP are kept. This lets BM_SETSTYLE switch, for example, between BS_PUSHBUTTON and
        // BS_DEFPUSHBUTTON.
        SetWindowLongPtrW(h, GWL_STYLE, (style & ~0xFFFFu) | (wParam & 0xFFFF));
        if (lParam) InvalidateRect(h, nullptr, TRUE);
        return 0;
    }
    case BM_SETIMAGE: {
        HANDLE old = d->image;
        d->image = reinterpret_cast<HANDLE>(lParam);
        d->imageType = wParam;
        InvalidateRect(h, nullptr, TRUE);
        // The previous handle goes back to the caller, and no image is deleted here.
        return reinterpret_cast<LRESULT>(old);
    }
    // The image comes back only when asked for the type it was set with, so asking for a bitmap
    // when an icon is stored gives 0.
    case BM_GETIMAGE: return wParam == d->imageType ? reinterpret_cast<LRESULT>(d->image) : 0;
    case BM_SETDONTCLICK: return 0;
    case WM_SETFOCUS:
        d->state |= BST_FOCUS;
        InvalidateRect(h, nullptr, FALSE);
        if (StyleOf(h) & BS_NOTIFY) NotifyParentCommand(h, BN_SETFOCUS);
        return 0;
    case WM_KILLFOCUS:
        d->state &= ~BST_FOCUS;
        // Losing focus in the middle of a mouse press releases capture and unpushes without a
        // click.
        if (d->captured) {
            d->captured = false;
            ReleaseCapture();
            SetPushed(h, *d, false);
        }
        InvalidateRect(h, nullptr, FALSE);
        if (StyleOf(h) & BS_NOTIFY) NotifyParentCommand(h, BN_KILLFOCUS);
        return 0;
    default: return DefWindowProcW(h, message, wParam, lParam);
    }
}

} // namespace plat::win
