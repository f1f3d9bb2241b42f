// DefWindowProcW: what every window does unless its procedure does otherwise, and the frame of
// windows (borders, edges, the caption with its title and close box, scroll bars).
#include "windows/controls.hpp"

namespace plat::win {
namespace {

HFONT CaptionFont() {
    // The font is made on the first call only: 9 points at that moment's dpi, for example -12 at
    // 96 dpi, where the negative height selects character height.
    static HFONT font = [] {
        LOGFONTW lf{};
        lf.lfHeight = -MulDiv(9, CurrentScreen().dpi, 72);
        lf.lfWeight = FW_BOLD;
        const char16_t face[] = u"Segoe UI";
        std::copy(std::begin(face), std::end(face), lf.lfFaceName);
        return CreateFontIndirectW(&lf);
    }();
    return font;
}

void DrawScrollBar(HDC dc, RECT r, bool vertical, const ScrollState& s) {
    Fill(dc, r, GetSysColor(COLOR_SCROLLBAR));
    int thick = vertical ? r.right - r.left : r.bottom - r.top;
    // The arrow boxes are squares whose side is the bar's thickness, at each end of the bar.
    RECT a = vertical ? RECT{r.left, r.top, r.right, r.top + thick}
                      : RECT{r.left, r.top, r.left + thick, r.bottom};
    RECT b = vertical ? RECT{r.left, r.bottom - thick, r.right, r.bottom}
                      : RECT{r.right - thick, r.top, r.right, r.bottom};
    for (const RECT& box : {a, b}) {
        Fill(dc, box, GetSysColor(COLOR_3DFACE));
        Raised(dc, box, false);
    }
    DrawArrow(dc, a, vertical ? Arrow::Up : Arrow::Left, GetSysColor(COLOR_BTNTEXT));
    DrawArrow(dc, b, vertical ? Arrow::Down : Arrow::Right, GetSysColor(COLOR_BTNTEXT));
    int track = (vertical ? r.bottom - r.top : r.right - r.left) - 2 * thick;
    int range = s.maxPos - s.minPos + 1;
    // The thumb is left out when the track is no longer than one thickness or the range is empty.
    if (track <= thick || range <= 0) return;
    // With no page, the thumb is one thickness; otherwise it is proportional to page over range,
    // never below half a thickness.
    int thumb = s.page ? std::max(thick / 2, int(track * int64_t(s.page) / range)) : thick;
    thumb = std::min(thumb, track);
    int steps = range - int(std::max<UINT>(s.page, 1)); // positions the thumb can take, less one
    // Example: range 0 to 99 with page 10, track 200: the thumb is 20 and steps is 90, so position
    // 45 puts it 180 * 45 / 90 = 90 into the track.
    int at = steps > 0 ? int(int64_t(track - thumb) * (s.pos - s.minPos) / steps) : 0;
    at = std::clamp(at, 0, track - thumb);
    RECT t = vertical ? RECT{r.left, r.top + thick + at, r.right, r.top + thick + at + thumb}
                      : RECT{r.left + thick + at, r.top, r.left + thick + at + thumb, r.bottom};
    Fill(dc, t, GetSysColor(COLOR_3DFACE));
    Raised(dc, t, false);
}

void PaintFrame(HWND window) {
    WindowPtr w = Find(window);
    if (!w) return;
    DWORD style, exStyle;
    RECT in;
    int width, height;
    std::u16string title;
    ScrollState hs, vs;
    {
        std::lock_guard<std::recursive_mutex> g(Sys().lock);
        style = w->style;
        exStyle = w->exStyle;
        in = w->insets;
        width = w->Width();
        height = w->Height();
        title = w->text;
        hs = w->hscroll;
        vs = w->vscroll;
    }
    // A window with no frame insets has no non-client area to paint.
    if (!(in.left | in.top | in.right | in.bottom)) return;
    HDC dc = GetWindowDC(window);
    if (!dc) return;
    RECT r{0, 0, width, height};
    // Frames take 4 scaled units for WS_THICKFRAME, 3 for dialog frames and 1 pixel for WS_BORDER;
    // r shrinks past each frame so the next layer is drawn inside it.
    if (style & WS_THICKFRAME) {
        Fill(dc, r, GetSysColor(COLOR_3DFACE));
        Raised(dc, r, false);
        r = RECT{r.left + Scaled(4), r.top + Scaled(4), r.right - Scaled(4), r.bottom - Scaled(4)};
    } else if ((style & WS_DLGFRAME) || (exStyle & WS_EX_DLGMODALFRAME)) {
        Fill(dc, r, GetSysColor(COLOR_3DFACE));
        Raised(dc, r, false);
        r = RECT{r.left + Scaled(3), r.top + Scaled(3), r.right - Scaled(3), r.bottom - Scaled(3)};
    } else if (style & WS_BORDER) {
        HBRUSH frame = GetSysColorBrush(COLOR_WINDOWFRAME);
        FrameRect(dc, &r, frame);
        r = RECT{r.left + 1, r.top + 1, r.right - 1, r.bottom - 1};
    }
    if (exStyle & WS_EX_CLIENTEDGE) {
        Sunken(dc, r);
        r = RECT{r.left + Scaled(2), r.top + Scaled(2), r.right - Scaled(2), r.bottom - Scaled(2)};
    }
    if (exStyle & WS_EX_STATICEDGE) {
        // BF_ADJUST shrinks r by the edge it draws.
        DrawEdge(dc, &r, BDR_SUNKENOUTER, BF_RECT | BF_ADJUST);
    }
    if ((style & WS_CAPTION) == WS_CAPTION) {
        // The caption is 17 scaled units tall for tool windows and 20 otherwise, with its last row
        // filled in the face colour as a divider.
        int h = (exStyle & WS_EX_TOOLWINDOW) ? Scaled(17) : Scaled(20);
        RECT cap{r.left, r.top, r.right, r.top + h - 1};
        TRIVERTEX v[2] = {{cap.left, cap.top, 0x0A00, 0x2400, 0x6A00, 0},
                          {cap.right, cap.bottom, 0xA600, 0xCA00, 0xF000, 0}};
        GRADIENT_RECT gr{0, 1};
        GradientFill(dc, v, 2, &gr, 1, GRADIENT_FILL_RECT_H);
        Fill(dc, RECT{cap.left, cap.bottom, cap.right, cap.bottom + 1}, GetSysColor(COLOR_3DFACE));
        // The title stops 22 scaled units short of the right edge to leave room for the close box,
        // and is cut with an ellipsis if too long.
        RECT text{cap.left + Scaled(4), cap.top, cap.right - Scaled(22), cap.bottom};
        HGDIOBJ oldFont = SelectObject(dc, CaptionFont());
        SetTextColor(dc, GetSysColor(COLOR_CAPTIONTEXT));
        SetBkMode(dc, TRANSPARENT);
        DrawTextW(dc, title.c_str(), static_cast<int>(title.size()), &text,
                  DT_LEFT | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX | DT_END_ELLIPSIS);
        SelectObject(dc, oldFont);
        if (style & WS_SYSMENU) {
            // The close box's cross is two diagonals of 2-pixel steps. With h of 20, s is 14 and m
            // is 3, so each diagonal has 8 rows.
            int s = h - Scaled(6);
            RECT box{cap.right - s - Scaled(3), cap.top + Scaled(2), cap.right - Scaled(3),
                     cap.top + Scaled(2) + s};
            Fill(dc, box, GetSysColor(COLOR_3DFACE));
            Raised(dc, box, false);
            COLORREF ink = GetSysColor(COLOR_BTNTEXT);
            int m = s / 4;
            for (int i = 0; i <= s - 2 * m - 1; ++i) {
                Fill(dc, RECT{box.left + m + i, box.top + m + i, box.left + m + i + 2, box.top + m + i + 1}, ink);
                Fill(dc, RECT{box.right - m - i - 2, box.top + m + i, box.right - m - i, box.top + m + i + 1}, ink);
            }
        }
        // Scroll bars are placed below the caption.
        r.top = cap.bottom + 1;
    }
    if ((style & WS_VSCROLL) && vs.shown) {
        int t = Scaled(17);
        // When WS_HSCROLL is also set, the vertical bar stops one thickness short of the bottom,
        // leaving the corner square empty.
        DrawScrollBar(dc, RECT{r.right - t, r.top, r.right, r.bottom - ((style & WS_HSCROLL) ? t : 0)},
                      true, vs);
    }
    if ((style & WS_HSCROLL) && hs.shown) {
        int t = Scaled(17);
        DrawScrollBar(dc, RECT{r.left, r.bottom - t, r.right - ((style & WS_VSCROLL) ? t : 0), r.bottom},
                      false, hs);
    }
    ReleaseDC(window, dc);
}

bool IsEditOrList(UINT message) {
    return message == WM_CTLCOLOREDIT || message == WM_CTLCOLORLISTBOX;
}

} // namespace
} // namespace plat::win

using namespace plat;
using namespace plat::win;

PLATAPI LRESULT DefWindowProcW(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    WindowPtr w = Find(window);
    if (!w) return 0;
    switch (message) {
    case WM_NCCREATE: {
        auto* cs = reinterpret_cast<CREATESTRUCTW*>(lParam);
        // Null names, integer resource names and names whose first unit is 0xFFFF leave the text
        // unset.
        if (cs && cs->lpszName && !IS_INTRESOURCE(cs->lpszName) && cs->lpszName[0] != 0xFFFF) {
            std::lock_guard<std::recursive_mutex> g(Sys().lock);
            w->text = cs->lpszName;
        }
        return TRUE;
    }
    case WM_SETTEXT: {
        std::lock_guard<std::recursive_mutex> g(Sys().lock);
        // A null lParam clears the text. Only windows with a full caption show it, so only they
        // mark the frame for repainting.
        w->text = lParam ? reinterpret_cast<LPCWSTR>(lParam) : u"";
        if ((w->style & WS_CAPTION) == WS_CAPTION) {
            w->ncDirty = true;
            Damage(w, nullptr, false);
        }
        return TRUE;
    }
    case WM_GETTEXT:
        // wParam is the buffer size in characters, passed on to CopyOut.
        return CopyOut(WindowText(window), reinterpret_cast<LPWSTR>(lParam), int(wParam));
    case WM_GETTEXTLENGTH: return static_cast<LRESULT>(WindowText(window).size());
    case WM_CLOSE: DestroyWindow(window); return 0;
    case WM_PAINT: {
        PAINTSTRUCT ps;
        // An empty BeginPaint and EndPaint pair validates the update region, so WM_PAINT is not
        // generated again.
        BeginPaint(window, &ps);
        EndPaint(window, &ps);
        return 0;
    }
    case WM_NCPAINT: PaintFrame(window); return 0;
    case WM_ERASEBKGND: {
        HBRUSH brush;
        {
            std::lock_guard<std::recursive_mutex> g(Sys().lock);
            brush = ResolveBrush(w->cls->background);
        }
        // With no class background brush, 0 reports that the background was not erased.
        if (!brush) return 0;
        RECT r;
        GetClientRect(window, &r);
        FillRect(reinterpret_cast<HDC>(wParam), &r, brush);
        return 1;
    }
    case WM_WINDOWPOSCHANGED: {
        auto* wp = reinterpret_cast<WINDOWPOS*>(lParam);
        if (!wp) return 0;
        if (!(wp->flags & SWP_NOMOVE)) {
            POINT o;
            {
                std::lock_guard<std::recursive_mutex> g(Sys().lock);
                o = POINT{w->rect.left + w->insets.left, w->rect.top + w->insets.top};
            }
            // Each coordinate is cut to a signed 16-bit value, so negative positions survive
            // packing into the lParam.
            SendMessageW(window, WM_MOVE, 0, MAKELONG(WORD(SHORT(o.x)), WORD(SHORT(o.y))));
        }
        if (!(wp->flags & SWP_NOSIZE)) {
            RECT c;
            GetClientRect(window, &c);
            SendMessageW(window, WM_SIZE, IsIconic(window) ? SIZE_MINIMIZED : SIZE_RESTORED,
                         MAKELONG(c.right, c.bottom));
        }
        return 0;
    }
    case WM_SETCURSOR: {
        // A child first lets its parent choose the cursor; a TRUE answer from the parent ends
        // processing.
        if (w->Child()) {
            if (SendMessageW(w->parent, WM_SETCURSOR, wParam, lParam)) return TRUE;
        }
        if (LOWORD(lParam) == HTCLIENT) {
            HCURSOR cursor;
            {
                std::lock_guard<std::recursive_mutex> g(Sys().lock);
                cursor = w->cls->cursor;
            }
            // In the client area the class cursor is set if there is one. TRUE is returned either
            // way, so processing stops there.
            if (cursor) SetCursor(cursor);
            return TRUE;
        }
        SetCursor(LoadCursorW(nullptr, IDC_ARROW));
        return FALSE;
    }
    case WM_MOUSEACTIVATE:
        if (w->Child()) {
            // A child's parent decides first; any nonzero answer from it is used as is.
            LRESULT r = SendMessageW(w->parent, WM_MOUSEACTIVATE, wParam, lParam);
            if (r) return r;
        }
        return MA_ACTIVATE;
    case WM_NCHITTEST: {
        // The coordinates are sign-extended, so points left of or above the screen origin come out
        // negative.
        POINT p{SHORT(LOWORD(lParam)), SHORT(HIWORD(lParam))};
        RECT wr, cr;
        GetWindowRect(window, &wr);
        if (!PtInRect(&wr, p)) return HTNOWHERE;
        GetClientRect(window, &cr);
        MapWindowPoints(window, nullptr, reinterpret_cast<POINT*>(&cr), 2);
        if (PtInRect(&cr, p)) return HTCLIENT;
        // Points above the client area hit the caption only when the window has a full caption;
        // everything else outside the client area counts as border.
        return p.y < cr.top && (w->style & WS_CAPTION) == WS_CAPTION ? HTCAPTION : HTBORDER;
    }
    case WM_CTLCOLORMSGBOX:
    case WM_CTLCOLOREDIT:
    case WM_CTLCOLORLISTBOX:
    case WM_CTLCOLORBTN:
    case WM_CTLCOLORDLG:
    case WM_CTLCOLORSCROLLBAR:
    case WM_CTLCOLORSTATIC: {
        HDC dc = reinterpret_cast<HDC>(wParam);
        SetTextColor(dc, GetSysColor(COLOR_WINDOWTEXT));
        if (message == WM_CTLCOLORSCROLLBAR) {
            SetBkColor(dc, GetSysColor(COLOR_SCROLLBAR));
            return reinterpret_cast<LRESULT>(GetSysColorBrush(COLOR_SCROLLBAR));
        }
        // Edits and list boxes get the window colour; buttons, statics, dialogs and message boxes
        // get the 3D face colour.
        int bk = IsEditOrList(message) ? COLOR_WINDOW : COLOR_3DFACE;
        SetBkColor(dc, GetSysColor(bk));
        return reinterpret_cast<LRESULT>(GetSysColorBrush(bk));
    }
    case WM_HELP:
    case WM_CONTEXTMENU:
        // Help and context-menu requests bubble up through parents; a top-level window answers 0.
        if (w->Child()) return SendMessageW(w->parent, message, wParam, lParam);
        return 0;
    case WM_NOTIFYFORMAT: return NFR_UNICODE;
    case WM_GETICON: {
        std::lock_guard<std::recursive_mutex> g(Sys().lock);
        HICON icon = wParam == ICON_BIG ? w->bigIcon : w->smallIcon;
        // ICON_SMALL2 falls back to the big icon when no small one is set.
        if (!icon && wParam == ICON_SMALL2) icon = w->smallIcon ? w->smallIcon : w->bigIcon;
        return reinterpret_cast<LRESULT>(icon);
    }
    case WM_SETICON: {
        std::lock_guard<std::recursive_mutex> g(Sys().lock);
        // Any wParam other than ICON_BIG sets the small icon. The previous icon is returned.
        HICON& slot = wParam == ICON_BIG ? w->bigIcon : w->smallIcon;
        HICON old = slot;
        slot = reinterpret_cast<HICON>(lParam);
        w->ncDirty = true;
        return reinterpret_cast<LRESULT>(old);
    }
    case WM_QUERYDRAGICON: {
        std::lock_guard<std::recursive_mutex> g(Sys().lock);
        return reinterpret_cast<LRESULT>(w->cls->icon);
    }
    case WM_SYSCOMMAND:
        // The low four bits of the command are masked off before matching.
        switch (wParam & 0xFFF0) {
        case SC_CLOSE: return SendMessageW(window, WM_CLOSE, 0, 0);
        case SC_MINIMIZE: ShowWindow(window, SW_MINIMIZE); return 0;
        case SC_MAXIMIZE: ShowWindow(window, SW_MAXIMIZE); return 0;
        case SC_RESTORE: ShowWindow(window, SW_RESTORE); return 0;
        default: return 0;
        }
    case WM_ACTIVATE:
        // On activation, focus goes to the window unless it or a descendant already has it; a
        // minimised window takes no focus.
        if (LOWORD(wParam) != WA_INACTIVE && !IsIconic(window)) {
            HWND focus = GetFocus();
            if (focus != window && !IsChild(window, focus)) SetFocus(window);
        }
        return 0;
    case WM_NCACTIVATE: {
        std::lock_guard<std::recursive_mutex> g(Sys().lock);
        w->ncDirty = true;
        return TRUE;
    }
    case WM_SETREDRAW: {
        std::lock_guard<std::recursive_mutex> g(Sys().lock);
        w->redraw = wParam != 0;
        return 0;
    }
    case WM_KEYDOWN:
        if (wParam == VK_F1) {
            // F1 asks for help on this window, giving its control id and the cursor position.
            HELPINFO hi{sizeof(hi), HELPINFO_WINDOW, GetDlgCtrlID(window), window, 0, {}};
            GetCursorPos(&hi.MousePos);
            SendMessageW(window, WM_HELP, 0, reinterpret_cast<LPARAM>(&hi));
        }
        return 0;
    // These messages, and every message not listed above, get 0.
    case WM_GETMINMAXINFO:
    case WM_PRINTCLIENT:
    case WM_SHOWWINDOW:
    case WM_GETDLGCODE:
    case WM_GETFONT:
    case WM_SETFONT:
    default: return 0;
    }
}
