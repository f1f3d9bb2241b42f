// Scroll bars: those of a window's frame (WS_HSCROLL, WS_VSCROLL) and the "ScrollBar" control,
// with their range, page and position.
#include "windows/controls.hpp"

namespace plat::win {
namespace {

// Holds the range, page and position of a ScrollBar control. Frame bars keep theirs in the
// window's hscroll and vscroll fields instead.
struct ScrollBarData : ControlData {
    ScrollState state;
};

// Only a 16-character buffer is read, which is enough to hold "ScrollBar". The comparison ignores
// case.
bool IsControl(HWND h) {
    WCHAR name[16] = {};
    GetClassNameW(h, name, 16);
    return EqualsNoCaseAscii(name, u"ScrollBar");
}

// The state a bar request names, with the lock held by the caller.
ScrollState* StateOf(HWND h, int bar) {
    // The returned pointer points into the window's own data. It is only valid while the caller
    // holds Sys().lock.
    WindowPtr w = Find(h);
    if (!w) return nullptr;
    if (bar == SB_CTL) {
        auto d = std::dynamic_pointer_cast<ScrollBarData>(w->control);
        // The first SB_CTL request creates the control's data, replacing any control data that is
        // not scroll data.
        if (!d) {
            d = std::make_shared<ScrollBarData>();
            w->control = d;
        }
        return &d->state;
    }
    if (bar == SB_HORZ) return &w->hscroll;
    if (bar == SB_VERT) return &w->vscroll;
    return nullptr;
}

// The highest position is maxPos minus (page - 1), so the last page just fits. With range 0 to 100
// and page 10, maxPos is 91, and a position of 95 becomes 91. With page 0 the full 100 is allowed.
// The std::max keeps the upper bound from dropping below minPos, which std::clamp requires.
void Clamp(ScrollState& s) {
    int maxPos = s.maxPos - std::max<int>(int(s.page) - 1, 0);
    s.pos = std::clamp(s.pos, s.minPos, std::max(s.minPos, maxPos));
}

// A control's bar is its own client area. A frame bar lies in the non-client area, so RDW_FRAME is
// needed for it to be repainted.
void Redraw(HWND h, int bar) {
    if (bar == SB_CTL) {
        InvalidateRect(h, nullptr, TRUE);
        return;
    }
    RedrawWindow(h, nullptr, nullptr, RDW_FRAME | RDW_INVALIDATE);
}

} // namespace

LRESULT ScrollBarProc(HWND h, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_PAINT: {
        PAINTSTRUCT ps;
        HDC dc = BeginPaint(h, &ps);
        if (dc) {
            RECT r;
            GetClientRect(h, &r);
            ScrollState s;
            {
                std::lock_guard<std::recursive_mutex> g(Sys().lock);
                if (ScrollState* p = StateOf(h, SB_CTL)) s = *p;
            }
            bool vertical = (GetWindowLongPtrW(h, GWL_STYLE) & SBS_VERT) != 0;
            Fill(dc, r, GetSysColor(COLOR_SCROLLBAR));
            // Each arrow box is a square whose side is the bar's thickness: the width for a
            // vertical bar, the height for a horizontal one. One box sits at each end.
            int t = vertical ? r.right : r.bottom;
            RECT a = vertical ? RECT{0, 0, r.right, t} : RECT{0, 0, t, r.bottom};
            RECT b = vertical ? RECT{0, r.bottom - t, r.right, r.bottom} : RECT{r.right - t, 0, r.right, r.bottom};
            for (const RECT& box : {a, b}) {
                Fill(dc, box, GetSysColor(COLOR_3DFACE));
                Raised(dc, box, false);
            }
            DrawArrow(dc, a, vertical ? Arrow::Up : Arrow::Left, GetSysColor(COLOR_BTNTEXT));
            DrawArrow(dc, b, vertical ? Arrow::Down : Arrow::Right, GetSysColor(COLOR_BTNTEXT));
        }
        EndPaint(h, &ps);
        return 0;
    }
    case SBM_SETPOS: return SetScrollPos(h, SB_CTL, int(wParam), lParam != 0);
    case SBM_GETPOS: return GetScrollPos(h, SB_CTL);
    // Returns the position from before the range change. The new range can clamp the position, but
    // the bar is not redrawn.
    case SBM_SETRANGE: {
        int old = GetScrollPos(h, SB_CTL);
        SetScrollRange(h, SB_CTL, int(wParam), int(lParam), FALSE);
        return old;
    }
    case SBM_GETRANGE: {
        SCROLLINFO si{sizeof(si), SIF_RANGE, 0, 0, 0, 0, 0};
        GetScrollInfo(h, SB_CTL, &si);
        // wParam and lParam are optional pointers to ints that receive the minimum and maximum.
        if (wParam) *reinterpret_cast<int*>(wParam) = si.nMin;
        if (lParam) *reinterpret_cast<int*>(lParam) = si.nMax;
        return 0;
    }
    case WM_GETDLGCODE: return DLGC_WANTARROWS;
    default: return DefWindowProcW(h, message, wParam, lParam);
    }
}

} // namespace plat::win

using namespace plat;
using namespace plat::win;

// For SB_CTL the window must belong to the ScrollBar class. Otherwise StateOf would attach scroll
// data to some other control.
PLATAPI int SetScrollInfo(HWND window, int bar, const SCROLLINFO* info, BOOL redraw) {
    if (!Get(window)) return 0;
    if (!info || (bar == SB_CTL && !IsControl(window))) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    int pos;
    {
        std::lock_guard<std::recursive_mutex> g(Sys().lock);
        ScrollState* s = StateOf(window, bar);
        if (!s) {
            SetLastError(ERROR_INVALID_PARAMETER);
            return 0;
        }
        // Range, then page, then position are applied, and then everything is clamped once. So a
        // range or page change alone can still move the stored position.
        if (info->fMask & SIF_RANGE) {
            s->minPos = info->nMin;
            s->maxPos = info->nMax;
        }
        if (info->fMask & SIF_PAGE) s->page = info->nPage;
        if (info->fMask & SIF_POS) s->pos = info->nPos;
        Clamp(*s);
        pos = s->pos;
    }
    // The redraw happens after the lock is released, and only when the caller asked for it. The
    // return value is the clamped position.
    if (redraw) Redraw(window, bar);
    return pos;
}

PLATAPI BOOL GetScrollInfo(HWND window, int bar, LPSCROLLINFO info) {
    if (!Get(window)) return FALSE;
    if (!info) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    std::lock_guard<std::recursive_mutex> g(Sys().lock);
    ScrollState* s = StateOf(window, bar);
    if (!s) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    if (info->fMask & SIF_RANGE) {
        info->nMin = s->minPos;
        info->nMax = s->maxPos;
    }
    if (info->fMask & SIF_PAGE) info->nPage = s->page;
    if (info->fMask & SIF_POS) info->nPos = s->pos;
    // SIF_TRACKPOS reports the stored position, the same value SIF_POS gives.
    if (info->fMask & SIF_TRACKPOS) info->nTrackPos = s->pos;
    return TRUE;
}

PLATAPI int SetScrollPos(HWND window, int bar, int pos, BOOL redraw) {
    SCROLLINFO old{sizeof(old), SIF_POS, 0, 0, 0, 0, 0};
    // Reads the old position first so it can be returned. A failed read, such as a bad window or
    // bar, returns 0 without setting anything.
    if (!GetScrollInfo(window, bar, &old)) return 0;
    SCROLLINFO si{sizeof(si), SIF_POS, 0, 0, 0, pos, 0};
    SetScrollInfo(window, bar, &si, redraw);
    return old.nPos;
}

PLATAPI int GetScrollPos(HWND window, int bar) {
    SCROLLINFO si{sizeof(si), SIF_POS, 0, 0, 0, 0, 0};
    return GetScrollInfo(window, bar, &si) ? si.nPos : 0;
}

PLATAPI BOOL SetScrollRange(HWND window, int bar, int minPos, int maxPos, BOOL redraw) {
    SCROLLINFO si{sizeof(si), SIF_RANGE, minPos, maxPos, 0, 0, 0};
    if (!Get(window)) return FALSE;
    SetScrollInfo(window, bar, &si, redraw);
    return TRUE;
}

// A control bar is shown or hidden as a whole window. For a frame bar, the style bits change
// instead, and any bar value other than SB_HORZ or SB_VERT toggles both bars.
PLATAPI BOOL ShowScrollBar(HWND window, int bar, BOOL show) {
    WindowPtr w = Get(window);
    if (!w) return FALSE;
    if (bar == SB_CTL) {
        ShowWindow(window, show ? SW_SHOW : SW_HIDE);
        return TRUE;
    }
    {
        std::lock_guard<std::recursive_mutex> g(Sys().lock);
        DWORD bits = (bar == SB_HORZ ? WS_HSCROLL : bar == SB_VERT ? WS_VSCROLL : WS_HSCROLL | WS_VSCROLL);
        if (show) w->style |= bits;
        else w->style &= ~bits;
    }
    // SWP_FRAMECHANGED makes the frame be measured again, so the client area grows or shrinks to
    // fit the new bars.
    SetWindowPos(window, nullptr, 0, 0, 0, 0,
                 SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_FRAMECHANGED);
    return TRUE;
}
