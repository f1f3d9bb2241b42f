// The progress bar ("msctls_progress32"): a position in a range shown as blocks (or a smooth bar),
// with steps, colours and the normal, error and paused states.
#include "windows/controls.hpp"

namespace plat::win {
namespace {

// Keeps a progress bar's range, position, step, colours and state in ProgressData, reached from
// the window through DataOf, and answers the PBM_ messages in ProgressProc. Each change that
// affects the picture invalidates the whole client area. WM_PAINT and WM_PRINTCLIENT both draw
// with Paint, which fills the background and then a bar or a row of blocks in proportion to pos
// within low..high. Clamp keeps the position inside the range after every range or position
// change.
struct ProgressData : ControlData {
    int low = 0, high = 100, pos = 0, step = 10;
    // CLR_DEFAULT means the system colour is chosen at paint time.
    COLORREF bar = CLR_DEFAULT, background = CLR_DEFAULT;
    int state = PBST_NORMAL;
};

DWORD StyleOf(HWND h) { return static_cast<DWORD>(GetWindowLongPtrW(h, GWL_STYLE)); }

// The upper bound is raised to low when high is below it, so an inverted range pins every position
// to low. For example, low 50 and high 10 give 50.
int Clamp(const ProgressData& d, int v) { return std::clamp(v, d.low, std::max(d.low, d.high)); }

// Repaints only when the clamped position actually moved, and returns the previous position.
int SetPos(HWND h, ProgressData& d, int v) {
    int old = d.pos;
    d.pos = Clamp(d, v);
    if (d.pos != old) InvalidateRect(h, nullptr, TRUE);
    return old;
}

void Paint(HWND h, HDC dc) {
    auto d = DataOf<ProgressData>(h);
    if (!d) return;
    RECT r;
    GetClientRect(h, &r);
    COLORREF back = d->background == CLR_DEFAULT ? GetSysColor(COLOR_3DFACE) : d->background;
    // The error and paused states override any bar colour that was set.
    COLORREF bar = d->state == PBST_ERROR    ? RGB(218, 38, 38)
                   : d->state == PBST_PAUSED ? RGB(218, 203, 38)
                   : d->bar == CLR_DEFAULT   ? GetSysColor(COLOR_HIGHLIGHT)
                                             : d->bar;
    Fill(dc, r, back);
    bool vertical = (StyleOf(h) & PBS_VERTICAL) != 0;
    int length = vertical ? r.bottom - 2 : r.right - 2;
    int range = d->high - d->low;
    // The length excludes a one-pixel border on each side, and the product is taken in 64 bits.
    // For example, pos 30 in 0..100 with a client 202 wide gives length 200 and 60 filled pixels.
    // An empty or inverted range fills nothing.
    int filled = range > 0 ? int(int64_t(d->pos - d->low) * length / range) : 0;
    if (StyleOf(h) & PBS_SMOOTH) {
        RECT f = vertical ? RECT{1, r.bottom - 1 - filled, r.right - 1, r.bottom - 1}
                          : RECT{1, 1, 1 + filled, r.bottom - 1};
        Fill(dc, f, bar);
        return;
    }
    // Classic blocks: two thirds of the bar's thickness wide, two pixels apart.
    int thick = vertical ? r.right - 2 : r.bottom - 2;
    // For example, a client 20 high gives thick 18, blocks 12 wide and a new block every 14
    // pixels. The last block is cut at length, not at filled.
    int block = std::max(2, thick * 2 / 3), gap = 2;
    for (int at = 0; at < filled; at += block + gap) {
        int end = std::min(at + block, length);
        RECT b = vertical ? RECT{1, r.bottom - 1 - end, r.right - 1, r.bottom - 1 - at}
                          : RECT{1 + at, 1, 1 + end, r.bottom - 1};
        Fill(dc, b, bar);
    }
}

} // namespace

LRESULT ProgressProc(HWND h, UINT message, WPARAM wParam, LPARAM lParam) {
    auto d = DataOf<ProgressData>(h);
    if (!d) return 0;
    switch (message) {
    case WM_NCCREATE: {
        // A progress bar shows a sunken edge of its own.
        WindowPtr w = Find(h);
        std::lock_guard<std::recursive_mutex> g(Sys().lock);
        w->exStyle |= WS_EX_STATICEDGE;
        // The insets are recomputed so that the frame matches the edge style just added.
        w->insets = FrameInsets(w->style, w->exStyle, false);
        return TRUE;
    }
    case WM_PAINT: {
        PAINTSTRUCT ps;
        HDC dc = BeginPaint(h, &ps);
        if (dc) Paint(h, dc);
        EndPaint(h, &ps);
        return 0;
    }
    // Draws into the given DC without touching the update region.
    case WM_PRINTCLIENT: Paint(h, reinterpret_cast<HDC>(wParam)); return 0;
    // Answers that the background is done, because Paint fills it anyway.
    case WM_ERASEBKGND: return 1;
    case PBM_SETRANGE:
    case PBM_SETRANGE32: {
        // The old range is packed into two 16-bit words, so values beyond 16 bits are cut in the
        // return value. PBM_SETRANGE takes unsigned words from lParam, 0..65535.
        LRESULT old = MAKELONG(WORD(d->low), WORD(d->high));
        if (message == PBM_SETRANGE) {
            d->low = LOWORD(lParam);
            d->high = HIWORD(lParam);
        } else {
            d->low = int(wParam);
            d->high = int(lParam);
        }
        d->pos = Clamp(*d, d->pos);
        InvalidateRect(h, nullptr, TRUE);
        return old;
    }
    case PBM_GETRANGE: {
        auto* range = reinterpret_cast<PBRANGE*>(lParam);
        if (range) *range = PBRANGE{d->low, d->high};
        // A non-zero wParam asks for the low end.
        return wParam ? d->low : d->high;
    }
    case PBM_SETPOS: return SetPos(h, *d, int(wParam));
    case PBM_GETPOS: return d->pos;
    case PBM_DELTAPOS: return SetPos(h, *d, d->pos + int(wParam));
    case PBM_SETSTEP: {
        int old = d->step;
        d->step = int(wParam);
        return old;
    }
    case PBM_GETSTEP: return d->step;
    // For example, range 0..100, pos 95 and step 10 give next 105, which wraps to 5. pos 3 with
    // step -10 gives -7, which wraps to 93. A next equal to high is kept.
    case PBM_STEPIT: {
        int next = d->pos + d->step;
        int span = d->high - d->low;
        // Past either end, the bar starts over from the other one.
        if ((next > d->high || next < d->low) && span > 0)
            next = d->low + ((next - d->low) % span + span) % span;
        int old = d->pos;
        d->pos = Clamp(*d, next);
        InvalidateRect(h, nullptr, TRUE);
        return old;
    }
    case PBM_SETBARCOLOR: {
        COLORREF old = d->bar;
        d->bar = COLORREF(lParam);
        InvalidateRect(h, nullptr, TRUE);
        return old;
    }
    case PBM_GETBARCOLOR: return d->bar;
    case PBM_SETBKCOLOR: {
        COLORREF old = d->background;
        d->background = COLORREF(lParam);
        InvalidateRect(h, nullptr, TRUE);
        return old;
    }
    case PBM_GETBKCOLOR: return d->background;
    case PBM_SETSTATE: {
        int old = d->state;
        // A state outside the known ones is ignored, but the bar still repaints and returns the
        // old state.
        if (wParam >= PBST_NORMAL && wParam <= PBST_PAUSED) d->state = int(wParam);
        InvalidateRect(h, nullptr, TRUE);
        return old;
    }
    case PBM_GETSTATE: return d->state;
    case PBM_SETMARQUEE: return TRUE;
    default: return DefWindowProcW(h, message, wParam, lParam);
    }
}

} // namespace plat::win
