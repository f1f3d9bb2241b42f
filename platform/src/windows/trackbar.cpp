// The trackbar ("msctls_trackbar32"): a position in a range moved by keys, page clicks and the
// thumb, with tick marks, a selection range, line and page sizes, buddies, and the parent's
// WM_HSCROLL / WM_VSCROLL with the TB_* codes.
#include "windows/controls.hpp"

namespace plat::win {
namespace {

// pos is kept within min..max(min, max) by MoveTo and the range setters. tics holds only the ticks
// from TBM_SETTIC, in the order they were added; buddies are only stored and returned; a
// thumbLength of 0 means the default.
struct TrackData : ControlData {
    int min = 0, max = 100, pos = 0;
    int page = -1; // -1: a fifth of the range
    int line = 1;
    int ticFreq = 1;
    std::vector<int> tics;
    int selStart = 0, selEnd = 0;
    HWND buddyLeft = nullptr, buddyRight = nullptr;
    int thumbLength = 0;
    bool dragging = false;
    bool focused = false;
};

DWORD StyleOf(HWND h) { return static_cast<DWORD>(GetWindowLongPtrW(h, GWL_STYLE)); }
bool Vertical(HWND h) { return (StyleOf(h) & TBS_VERT) != 0; }
// A negative page means a fifth of the range, at least 1. Example: range 0..100 gives 20; range
// 0..3 gives 1.
int Page(const TrackData& d) { return d.page >= 0 ? d.page : std::max(1, (d.max - d.min) / 5); }

int ThumbBreadth() { return Scaled(11); }
int ThumbLength(const TrackData& d) { return d.thumbLength ? d.thumbLength : Scaled(21); }

// The channel's ends along the control, in client coordinates.
void Channel(HWND h, int* from, int* to) {
    RECT r;
    GetClientRect(h, &r);
    int length = Vertical(h) ? r.bottom : r.right;
    *from = ThumbBreadth() / 2 + Scaled(4);
    *to = std::max(*from + 1, length - ThumbBreadth() / 2 - Scaled(4));
}

// Maps a value linearly onto the channel, with a 64-bit product; an empty or inverted range puts
// every value at from, and TBS_REVERSED measures from the far end. Example: range 0..100, channel
// 10..210, value 25: offset 50, so 60, or 160 when reversed.
int Coordinate(HWND h, const TrackData& d, int value) {
    int from, to;
    Channel(h, &from, &to);
    if (d.max <= d.min) return from;
    int offset = int(int64_t(value - d.min) * (to - from) / (d.max - d.min));
    return (StyleOf(h) & TBS_REVERSED) ? to - offset : from + offset;
}

// Centred on pos, ThumbBreadth along the channel and ThumbLength across it, capped to the client's
// cross size and centred. With ticks on one side only (neither TBS_BOTH nor TBS_NOTICKS), the
// thumb moves Scaled(3) toward the top or left.
RECT ThumbRect(HWND h, const TrackData& d) {
    RECT r;
    GetClientRect(h, &r);
    int c = Coordinate(h, d, d.pos), b = ThumbBreadth(), l = std::min<int>(ThumbLength(d), Vertical(h) ? r.right : r.bottom);
    int across = ((Vertical(h) ? r.right : r.bottom) - l) / 2;
    if (!(StyleOf(h) & (TBS_BOTH | TBS_NOTICKS))) across = std::max(0, across - Scaled(3));
    return Vertical(h) ? RECT{across, c - b / 2, across + l, c - b / 2 + b}
                       : RECT{c - b / 2, across, c - b / 2 + b, across + l};
}

// Sends WM_VSCROLL or WM_HSCROLL to match the orientation, with the control's handle in lParam;
// only the two thumb codes carry pos in the high word, cut to 16 bits.
void Notify(HWND h, TrackData& d, WORD code) {
    UINT message = Vertical(h) ? WM_VSCROLL : WM_HSCROLL;
    WORD high = (code == TB_THUMBPOSITION || code == TB_THUMBTRACK) ? WORD(SHORT(d.pos)) : 0;
    SendMessageW(GetParent(h), message, MAKELONG(code, high), reinterpret_cast<LPARAM>(h));
}

// Clamps into min..max, where a max below min counts as min, and repaints only on a change. It
// sends nothing, so each caller notifies.
void MoveTo(HWND h, TrackData& d, int value) {
    value = std::clamp(value, d.min, std::max(d.min, d.max));
    if (value != d.pos) {
        d.pos = value;
        InvalidateRect(h, nullptr, TRUE);
    }
}

void Paint(HWND h, HDC dc) {
    auto d = DataOf<TrackData>(h);
    if (!d) return;
    RECT r;
    GetClientRect(h, &r);
    HBRUSH brush = ParentColors(h, dc, WM_CTLCOLORSTATIC);
    if (brush) FillRect(dc, &r, brush);
    DWORD style = StyleOf(h);
    bool vertical = Vertical(h);
    RECT thumb = ThumbRect(h, *d);
    int from, to;
    Channel(h, &from, &to);
    int mid = vertical ? (thumb.left + thumb.right) / 2 : (thumb.top + thumb.bottom) / 2;
    // The channel is a 4-pixel band centred on the thumb's middle.
    RECT channel = vertical ? RECT{mid - 2, from, mid + 2, to} : RECT{from, mid - 2, to, mid + 2};
    Fill(dc, channel, GetSysColor(COLOR_WINDOW));
    Sunken(dc, channel);
    // The selection is drawn only with TBS_ENABLESELRANGE and an end greater than the start.
    if ((style & TBS_ENABLESELRANGE) && d->selEnd > d->selStart) {
        int a = Coordinate(h, *d, d->selStart), b = Coordinate(h, *d, d->selEnd);
        RECT sel = vertical ? RECT{mid - 1, std::min(a, b), mid + 1, std::max(a, b)}
                            : RECT{std::min(a, b), mid - 1, std::max(a, b), mid + 1};
        Fill(dc, sel, GetSysColor(COLOR_HIGHLIGHT));
    }
    if (!(style & TBS_NOTICKS)) {
        // The two ends always get ticks, then come the automatic ticks every ticFreq strictly
        // between them, then the explicit ones; a value present twice is drawn twice in the same
        // place.
        std::vector<int> marks{d->min, d->max};
        if (style & TBS_AUTOTICKS)
            for (int v = d->min + d->ticFreq; d->ticFreq > 0 && v < d->max; v += d->ticFreq) marks.push_back(v);
        marks.insert(marks.end(), d->tics.begin(), d->tics.end());
        COLORREF ink = GetSysColor(COLOR_BTNTEXT);
        // TBS_TOP puts ticks before the thumb (top or left), TBS_BOTH puts them on both sides, and
        // otherwise they go after it (bottom or right).
        bool before = (style & TBS_TOP) || (style & TBS_BOTH);
        bool after = !(style & TBS_TOP) || (style & TBS_BOTH);
        for (int v : marks) {
            int c = Coordinate(h, *d, v);
            if (after) {
                int at = vertical ? thumb.right + Scaled(2) : thumb.bottom + Scaled(2);
                if (vertical) Line(dc, at, c, at + Scaled(3), c, ink);
                else Line(dc, c, at, c, at + Scaled(3), ink);
            }
            if (before) {
                int at = vertical ? thumb.left - Scaled(5) : thumb.top - Scaled(5);
                if (vertical) Line(dc, at, c, at + Scaled(3), c, ink);
                else Line(dc, c, at, c, at + Scaled(3), ink);
            }
        }
    }
    if (!(style & TBS_NOTHUMB)) {
        Fill(dc, thumb, GetSysColor(IsWindowEnabled(h) ? COLOR_3DFACE : COLOR_3DLIGHT));
        Raised(dc, thumb, d->dragging);
    }
    // The focus rectangle surrounds the whole client area.
    if (d->focused) DrawFocusRect(dc, &r);
}

} // namespace

LRESULT TrackbarProc(HWND h, UINT message, WPARAM wParam, LPARAM lParam) {
    auto d = DataOf<TrackData>(h);
    if (!d) return 0;
    switch (message) {
    case WM_PAINT: {
        PAINTSTRUCT ps;
        HDC dc = BeginPaint(h, &ps);
        if (dc) Paint(h, dc);
        EndPaint(h, &ps);
        return 0;
    }
    case WM_PRINTCLIENT: Paint(h, reinterpret_cast<HDC>(wParam)); return 0;
    case WM_ERASEBKGND: return 1;
    case WM_ENABLE: InvalidateRect(h, nullptr, TRUE); return 0;
    case WM_GETDLGCODE: return DLGC_WANTARROWS;
    case WM_SETFOCUS:
    case WM_KILLFOCUS:
        d->focused = message == WM_SETFOCUS;
        InvalidateRect(h, nullptr, TRUE);
        return 0;
    case WM_KEYDOWN: {
        // TBS_DOWNISLEFT swaps only the arrow keys; Page Up, Page Down, Home and End keep their
        // direction.
        bool reversed = (StyleOf(h) & TBS_DOWNISLEFT) != 0;
        WORD code;
        int target;
        switch (wParam) {
        case VK_RIGHT:
        case VK_DOWN:
            code = reversed ? TB_LINEUP : TB_LINEDOWN;
            target = d->pos + (reversed ? -d->line : d->line);
            break;
        case VK_LEFT:
        case VK_UP:
            code = reversed ? TB_LINEDOWN : TB_LINEUP;
            target = d->pos + (reversed ? d->line : -d->line);
            break;
        case VK_NEXT: code = TB_PAGEDOWN; target = d->pos + Page(*d); break;
        case VK_PRIOR: code = TB_PAGEUP; target = d->pos - Page(*d); break;
        case VK_HOME: code = TB_TOP; target = d->min; break;
        case VK_END: code = TB_BOTTOM; target = d->max; break;
        default: return 0;
        }
        // The move comes first, so a parent reading TBM_GETPOS sees the new position; the code is
        // sent even when clamping leaves pos unchanged.
        MoveTo(h, *d, target);
        Notify(h, *d, code);
        return 0;
    }
    case WM_KEYUP:
        // Releasing any of the navigation keys ends the tracking with TB_ENDTRACK.
        if (wParam == VK_RIGHT || wParam == VK_LEFT || wParam == VK_UP || wParam == VK_DOWN ||
            wParam == VK_NEXT || wParam == VK_PRIOR || wParam == VK_HOME || wParam == VK_END)
            Notify(h, *d, TB_ENDTRACK);
        return 0;
    case WM_LBUTTONDOWN: {
        SetFocus(h);
        POINT p{SHORT(LOWORD(lParam)), SHORT(HIWORD(lParam))};
        RECT thumb = ThumbRect(h, *d);
        // A press on the thumb starts a drag with capture; anywhere else pages toward the pointer.
        if (PtInRect(&thumb, p)) {
            d->dragging = true;
            SetCapture(h);
            InvalidateRect(h, nullptr, TRUE);
            return 0;
        }
        int at = Vertical(h) ? p.y : p.x;
        int c = Coordinate(h, *d, d->pos);
        // Forward means toward max: the pointer lies past the thumb's coordinate, inverted under
        // TBS_REVERSED. Example: thumb at 60, press at 100, not reversed: pos grows by a page and
        // TB_PAGEDOWN is sent.
        bool forward = (at > c) != ((StyleOf(h) & TBS_REVERSED) != 0);
        MoveTo(h, *d, d->pos + (forward ? Page(*d) : -Page(*d)));
        Notify(h, *d, forward ? TB_PAGEDOWN : TB_PAGEUP);
        return 0;
    }
    case WM_MOUSEMOVE: {
        if (!d->dragging) return 0;
        int from, to;
        Channel(h, &from, &to);
        // Inverse of Coordinate, with the pointer first clamped to the channel; the division
        // rounds toward min. Example: range 0..100, channel 10..210, pointer at 111: offset 101,
        // value 50.
        int at = Vertical(h) ? SHORT(HIWORD(lParam)) : SHORT(LOWORD(lParam));
        at = std::clamp(at, from, to);
        int offset = (StyleOf(h) & TBS_REVERSED) ? to - at : at - from;
        int value = d->min + int(int64_t(offset) * (d->max - d->min) / std::max(1, to - from));
        MoveTo(h, *d, value);
        Notify(h, *d, TB_THUMBTRACK);
        return 0;
    }
    case WM_LBUTTONUP:
        if (d->dragging) {
            d->dragging = false;
            ReleaseCapture();
            InvalidateRect(h, nullptr, TRUE);
            Notify(h, *d, TB_THUMBPOSITION);
        }
        // TB_ENDTRACK goes out on every button release, after TB_THUMBPOSITION when a drag ended.
        Notify(h, *d, TB_ENDTRACK);
        return 0;
    case TBM_GETPOS: return d->pos;
    case TBM_SETPOS:
        // Moves without notifying the parent; wParam is not read.
        MoveTo(h, *d, int(lParam));
        return 0;
    case TBM_GETRANGEMIN: return d->min;
    case TBM_GETRANGEMAX: return d->max;
    case TBM_SETRANGE:
        // Both halves are read as signed 16-bit values, and pos is then clamped into the new
        // range.
        d->min = SHORT(LOWORD(lParam));
        d->max = SHORT(HIWORD(lParam));
        d->pos = std::clamp(d->pos, d->min, std::max(d->min, d->max));
        InvalidateRect(h, nullptr, TRUE);
        return 0;
    case TBM_SETRANGEMIN:
        d->min = int(lParam);
        d->pos = std::clamp(d->pos, d->min, std::max(d->min, d->max));
        InvalidateRect(h, nullptr, TRUE);
        return 0;
    case TBM_SETRANGEMAX:
        d->max = int(lParam);
        d->pos = std::clamp(d->pos, d->min, std::max(d->min, d->max));
        InvalidateRect(h, nullptr, TRUE);
        return 0;
    // Frequencies below 1 become 1.
    case TBM_SETTICFREQ: d->ticFreq = std::max(1, int(wParam)); InvalidateRect(h, nullptr, TRUE); return 0;
    case TBM_SETTIC:
        // Ticks outside min..max are refused; a value added twice is kept twice.
        if (int(lParam) < d->min || int(lParam) > d->max) return FALSE;
        d->tics.push_back(int(lParam));
        InvalidateRect(h, nullptr, TRUE);
        return TRUE;
    case TBM_GETTIC: {
        // Only explicit ticks, sorted on each call; an index past the end gives -1.
        std::vector<int> sorted = d->tics;
        std::sort(sorted.begin(), sorted.end());
        return wParam < sorted.size() ? sorted[wParam] : -1;
    }
    case TBM_CLEARTICS: d->tics.clear(); InvalidateRect(h, nullptr, TRUE); return 0;
    case TBM_GETNUMTICS: {
        if (StyleOf(h) & TBS_NOTICKS) return 0;
        // Counts both ends, the explicit ticks and, with TBS_AUTOTICKS, the automatic ones
        // between. Example: range 0..10 at frequency 3: (10 - 0 - 1) / 3 = 3 automatic ticks (3,
        // 6, 9), so 5 plus the explicit ones, the same ticks Paint draws.
        int n = 2 + int(d->tics.size());
        if ((StyleOf(h) & TBS_AUTOTICKS) && d->ticFreq > 0) n += std::max(0, (d->max - d->min - 1) / d->ticFreq);
        return n;
    }
    case TBM_SETSEL:
        // Both halves are read as signed 16-bit values.
        d->selStart = SHORT(LOWORD(lParam));
        d->selEnd = SHORT(HIWORD(lParam));
        InvalidateRect(h, nullptr, TRUE);
        return 0;
    case TBM_SETSELSTART: d->selStart = int(lParam); InvalidateRect(h, nullptr, TRUE); return 0;
    case TBM_SETSELEND: d->selEnd = int(lParam); InvalidateRect(h, nullptr, TRUE); return 0;
    case TBM_GETSELSTART: return d->selStart;
    case TBM_GETSELEND: return d->selEnd;
    case TBM_CLEARSEL: d->selStart = d->selEnd = 0; InvalidateRect(h, nullptr, TRUE); return 0;
    case TBM_SETPAGESIZE: {
        // Returns the previous page in effect; a negative value goes back to a fifth of the range.
        int old = Page(*d);
        d->page = int(lParam);
        return old;
    }
    case TBM_GETPAGESIZE: return Page(*d);
    case TBM_SETLINESIZE: {
        int old = d->line;
        d->line = int(lParam);
        return old;
    }
    case TBM_GETLINESIZE: return d->line;
    case TBM_GETTHUMBRECT:
        if (lParam) *reinterpret_cast<RECT*>(lParam) = ThumbRect(h, *d);
        return 0;
    case TBM_GETCHANNELRECT: {
        int from, to;
        Channel(h, &from, &to);
        RECT t = ThumbRect(h, *d);
        // Same geometry as the channel Paint draws.
        int mid = Vertical(h) ? (t.left + t.right) / 2 : (t.top + t.bottom) / 2;
        if (lParam)
            *reinterpret_cast<RECT*>(lParam) = Vertical(h) ? RECT{mid - 2, from, mid + 2, to}
                                                           : RECT{from, mid - 2, to, mid + 2};
        return 0;
    }
    case TBM_SETTHUMBLENGTH: d->thumbLength = int(wParam); InvalidateRect(h, nullptr, TRUE); return 0;
    case TBM_GETTHUMBLENGTH: return ThumbLength(*d);
    case TBM_SETBUDDY: {
        // A nonzero wParam picks the left buddy slot and zero the right; the previous buddy is
        // returned.
        HWND& slot = wParam ? d->buddyLeft : d->buddyRight;
        HWND old = slot;
        slot = reinterpret_cast<HWND>(lParam);
        return reinterpret_cast<LRESULT>(old);
    }
    case TBM_GETBUDDY: return reinterpret_cast<LRESULT>(wParam ? d->buddyLeft : d->buddyRight);
    default: return DefWindowProcW(h, message, wParam, lParam);
    }
}

} // namespace plat::win
