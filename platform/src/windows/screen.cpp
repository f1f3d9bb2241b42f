// The headless screen: its size and resolution (a setting of the layer), the system metrics and
// colours that follow from them, and the rectangle helpers.
#include <algorithm>
#include <atomic>
#include <cstring>

#include "gdi/objects.hpp"
#include "plat/kernel.h"
#include "windows/window.hpp"

namespace plat::win {
namespace {

// Guards g_screen. Every read goes through CurrentScreen, which returns a copy, so callers never
// keep a reference into the shared value.
std::mutex g_screenLock;
Screen g_screen;

// The classic light scheme, as 0x00BBGGRR values.
constexpr COLORREF kSysColors[31] = {
    RGB(200, 200, 200), // COLOR_SCROLLBAR
    RGB(58, 110, 165),  // COLOR_BACKGROUND
    RGB(10, 36, 106),   // COLOR_ACTIVECAPTION
    RGB(128, 128, 128), // COLOR_INACTIVECAPTION
    RGB(240, 240, 240), // COLOR_MENU
    RGB(255, 255, 255), // COLOR_WINDOW
    RGB(0, 0, 0),       // COLOR_WINDOWFRAME
    RGB(0, 0, 0),       // COLOR_MENUTEXT
    RGB(0, 0, 0),       // COLOR_WINDOWTEXT
    RGB(255, 255, 255), // COLOR_CAPTIONTEXT
    RGB(212, 208, 200), // COLOR_ACTIVEBORDER
    RGB(212, 208, 200), // COLOR_INACTIVEBORDER
    RGB(128, 128, 128), // COLOR_APPWORKSPACE
    RGB(0, 120, 215),   // COLOR_HIGHLIGHT
    RGB(255, 255, 255), // COLOR_HIGHLIGHTTEXT
    RGB(240, 240, 240), // COLOR_BTNFACE
    RGB(160, 160, 160), // COLOR_BTNSHADOW
    RGB(109, 109, 109), // COLOR_GRAYTEXT
    RGB(0, 0, 0),       // COLOR_BTNTEXT
    RGB(212, 208, 200), // COLOR_INACTIVECAPTIONTEXT
    RGB(255, 255, 255), // COLOR_BTNHIGHLIGHT
    RGB(105, 105, 105), // COLOR_3DDKSHADOW
    RGB(227, 227, 227), // COLOR_3DLIGHT
    RGB(0, 0, 0),       // COLOR_INFOTEXT
    RGB(255, 255, 225), // COLOR_INFOBK
    RGB(180, 180, 180), // unused
    RGB(0, 102, 204),   // COLOR_HOTLIGHT
    RGB(166, 202, 240), // COLOR_GRADIENTACTIVECAPTION
    RGB(192, 192, 192), // COLOR_GRADIENTINACTIVECAPTION
    RGB(0, 120, 215),   // COLOR_MENUHILIGHT
    RGB(240, 240, 240), // COLOR_MENUBAR
};

} // namespace

// Returns a snapshot taken under the lock. Values read from two separate calls can differ if
// TrvSetScreen runs between them.
Screen CurrentScreen() {
    std::lock_guard<std::mutex> g(g_screenLock);
    return g_screen;
}

// Converts a size given at 96 dpi to the current dpi. For example, at 144 dpi a caption height of
// 20 becomes MulDiv(20, 144, 96) = 30.
int Scaled(int pixelsAt96) {
    return MulDiv(pixelsAt96, CurrentScreen().dpi, 96);
}

// Handles class and background brushes given as a system colour index plus one, the usual COLOR_x
// + 1 form. Values 1 to 31 become the shared system brush for index v - 1, so 6 gives the
// COLOR_WINDOW brush. Any other value is taken to be a real brush and is returned unchanged.
HBRUSH ResolveBrush(HBRUSH brush) {
    uintptr_t v = reinterpret_cast<uintptr_t>(brush);
    if (v >= 1 && v <= 31) return GetSysColorBrush(static_cast<int>(v - 1));
    return brush;
}

} // namespace plat::win

using namespace plat;
using namespace plat::win;

PLATAPI BOOL TrvSetScreen(int width, int height, int dpi) {
    // Accepts screens from 320x200 up to 16384x16384 and dpi from 48 to 480. On failure the
    // current screen is left as it was.
    if (width < 320 || height < 200 || width > 16384 || height > 16384 || dpi < 48 || dpi > 480) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    std::lock_guard<std::mutex> g(g_screenLock);
    // Width, height and dpi are replaced together under the lock, so no reader ever sees a
    // half-updated screen.
    g_screen = Screen{width, height, dpi};
    return TRUE;
}

// Any null out-pointer is skipped, so a caller can ask for only the fields it needs.
PLATAPI void TrvGetScreen(int* width, int* height, int* dpi) {
    Screen s = CurrentScreen();
    if (width) *width = s.width;
    if (height) *height = s.height;
    if (dpi) *dpi = s.dpi;
}

// Every metric is derived from the current screen on each call. Sizes pass through Scaled, so they
// follow a later dpi change. Border widths and the double-click box stay a fixed number of pixels.
PLATAPI int GetSystemMetrics(int index) {
    Screen s = CurrentScreen();
    switch (index) {
    case SM_CXSCREEN:
    case SM_CXFULLSCREEN:
    case SM_CXVIRTUALSCREEN:
    case SM_CXMAXIMIZED: return s.width;
    case SM_CYSCREEN:
    case SM_CYVIRTUALSCREEN:
    case SM_CYMAXIMIZED: return s.height;
    // The full-screen client height leaves room for one caption. For example, a height of 768 at
    // 96 dpi gives 748.
    case SM_CYFULLSCREEN: return s.height - Scaled(20);
    case SM_XVIRTUALSCREEN:
    case SM_YVIRTUALSCREEN: return 0;
    case SM_CXVSCROLL:
    case SM_CYHSCROLL:
    case SM_CYVSCROLL:
    case SM_CXHSCROLL:
    case SM_CYVTHUMB:
    case SM_CXHTHUMB: return Scaled(17);
    case SM_CYCAPTION: return Scaled(20);
    case SM_CYSMCAPTION: return Scaled(17);
    case SM_CXBORDER:
    case SM_CYBORDER: return 1;
    case SM_CXDLGFRAME:
    case SM_CYDLGFRAME: return Scaled(3);
    case SM_CXFRAME:
    case SM_CYFRAME: return Scaled(4);
    case SM_CXEDGE:
    case SM_CYEDGE: return Scaled(2);
    case SM_CXICON:
    case SM_CYICON:
    case SM_CXCURSOR:
    case SM_CYCURSOR: return Scaled(32);
    case SM_CXSMICON:
    case SM_CYSMICON: return Scaled(16);
    case SM_CYMENU: return Scaled(19);
    case SM_CXMENUCHECK:
    case SM_CYMENUCHECK: return Scaled(13); // also the check and radio boxes of buttons
    case SM_CXSIZE:
    case SM_CYSIZE: return Scaled(18);
    case SM_CXMIN:
    case SM_CXMINTRACK: return Scaled(136);
    case SM_CYMIN:
    case SM_CYMINTRACK: return Scaled(39);
    case SM_CXDOUBLECLK:
    case SM_CYDOUBLECLK: return 4;
    case SM_CMONITORS: return 1;
    case SM_REMOTESESSION: return 0;
    // Unknown indices return 0, the same as the metrics that are really zero.
    default: return 0;
    }
}

PLATAPI DWORD GetSysColor(int index) {
    // Indices outside 0 to 30 give 0, which reads as black. They are not reported as an error.
    if (index < 0 || index > 30) return 0;
    return kSysColors[index];
}

// Creates one brush per index on first request, then hands back that same brush on every later
// call.
PLATAPI HBRUSH GetSysColorBrush(int index) {
    static std::mutex lock;
    static HBRUSH brushes[31] = {};
    // Out-of-range indices return null without taking the lock.
    if (index < 0 || index > 30) return nullptr;
    // The lock covers both the check and the creation, so two threads asking at once still get the
    // same brush.
    std::lock_guard<std::mutex> g(lock);
    if (!brushes[index]) {
        brushes[index] = CreateSolidBrush(kSysColors[index]);
        // System colour brushes belong to the system: DeleteObject leaves them alone.
        if (auto o = plat::gdi::FindObject(brushes[index])) o->stock = true;
    }
    return brushes[index];
}

namespace {
// Builds a font description for a point size at the current dpi. The negative height asks for
// character height rather than cell height, so 9 points at 96 dpi gives -MulDiv(9, 96, 72) = -12.
void FillLogFont(LOGFONTW* lf, int points, int weight) {
    std::memset(lf, 0, sizeof(*lf));
    lf->lfHeight = -MulDiv(points, CurrentScreen().dpi, 72);
    lf->lfWeight = weight;
    lf->lfCharSet = DEFAULT_CHARSET;
    const char16_t face[] = u"Segoe UI";
    // sizeof(face) includes the terminating null, so the face name written into lfFaceName ends
    // properly.
    std::memcpy(lf->lfFaceName, face, sizeof(face));
}
} // namespace

PLATAPI BOOL SystemParametersInfoW(UINT action, UINT param, PVOID data, UINT winIni) {
    switch (action) {
    case SPI_GETWORKAREA: {
        // A null data pointer breaks out of the switch to the shared invalid-parameter failure at
        // the end of the function.
        if (!data) break;
        Screen s = CurrentScreen();
        *static_cast<RECT*>(data) = RECT{0, 0, s.width, s.height - Scaled(40)};
        return TRUE;
    }
    case SPI_GETNONCLIENTMETRICS: {
        auto* m = static_cast<NONCLIENTMETRICSW*>(data);
        // Accepts any cbSize that reaches at least up to iPaddedBorderWidth, so a caller using the
        // shorter form of the structure is served as well.
        if (!m || m->cbSize < offsetof(NONCLIENTMETRICSW, iPaddedBorderWidth)) break;
        UINT size = m->cbSize;
        // Clears the whole size the caller stated, then writes cbSize back, because the memset
        // erased it.
        std::memset(m, 0, size);
        m->cbSize = size;
        m->iBorderWidth = 1;
        m->iScrollWidth = m->iScrollHeight = Scaled(17);
        m->iCaptionWidth = m->iCaptionHeight = Scaled(20);
        m->iSmCaptionWidth = m->iSmCaptionHeight = Scaled(17);
        m->iMenuWidth = m->iMenuHeight = Scaled(19);
        // All five fonts are the same 9-point normal-weight face and are scaled by the current
        // dpi.
        FillLogFont(&m->lfCaptionFont, 9, FW_NORMAL);
        FillLogFont(&m->lfSmCaptionFont, 9, FW_NORMAL);
        FillLogFont(&m->lfMenuFont, 9, FW_NORMAL);
        FillLogFont(&m->lfStatusFont, 9, FW_NORMAL);
        FillLogFont(&m->lfMessageFont, 9, FW_NORMAL);
        return TRUE;
    }
    case SPI_GETICONTITLELOGFONT:
        if (!data) break;
        FillLogFont(static_cast<LOGFONTW*>(data), 9, FW_NORMAL);
        return TRUE;
    case SPI_GETFLATMENU:
        if (!data) break;
        *static_cast<BOOL*>(data) = FALSE;
        return TRUE;
    default:
        // Actions not listed here fail the same way a listed action with bad data does.
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
}

// Beeps are ignored because nothing here plays sound. The double-click time is fixed at 500 ms.
PLATAPI void MessageBeep(UINT type) {}
PLATAPI UINT GetDoubleClickTime(void) { return 500; }

// ---- rectangles --------------------------------------------------------------------------------

PLATAPI BOOL SetRect(LPRECT rect, int left, int top, int right, int bottom) {
    if (!rect) return FALSE;
    *rect = RECT{left, top, right, bottom};
    return TRUE;
}
PLATAPI BOOL SetRectEmpty(LPRECT rect) { return SetRect(rect, 0, 0, 0, 0); }
PLATAPI BOOL CopyRect(LPRECT dst, const RECT* src) {
    if (!dst || !src) return FALSE;
    *dst = *src;
    return TRUE;
}
PLATAPI BOOL InflateRect(LPRECT rect, int dx, int dy) {
    if (!rect) return FALSE;
    rect->left -= dx;
    rect->right += dx;
    rect->top -= dy;
    rect->bottom += dy;
    return TRUE;
}
PLATAPI BOOL OffsetRect(LPRECT rect, int dx, int dy) {
    if (!rect) return FALSE;
    rect->left += dx;
    rect->right += dx;
    rect->top += dy;
    rect->bottom += dy;
    return TRUE;
}
PLATAPI BOOL IsRectEmpty(const RECT* rect) {
    // A null rectangle counts as empty. Edges that merely meet, or that are inverted, also count
    // as empty.
    return !rect || rect->right <= rect->left || rect->bottom <= rect->top;
}
// Takes the larger left and top and the smaller right and bottom. For example, {0,0,10,10} and
// {5,5,20,20} give {5,5,10,10}. If the result has no area, dst becomes all zero and the function
// returns FALSE.
PLATAPI BOOL IntersectRect(LPRECT dst, const RECT* a, const RECT* b) {
    if (!dst || !a || !b) return FALSE;
    RECT r{std::max(a->left, b->left), std::max(a->top, b->top), std::min(a->right, b->right),
           std::min(a->bottom, b->bottom)};
    if (IsRectEmpty(&r)) {
        *dst = RECT{0, 0, 0, 0};
        return FALSE;
    }
    *dst = r;
    return TRUE;
}
// An empty input plays no part in the bounds. For example, the union of {0,0,0,0} and {2,2,4,4} is
// {2,2,4,4}, not {0,0,4,4}.
PLATAPI BOOL UnionRect(LPRECT dst, const RECT* a, const RECT* b) {
    if (!dst || !a || !b) return FALSE;
    if (IsRectEmpty(a)) {
        *dst = IsRectEmpty(b) ? RECT{0, 0, 0, 0} : *b;
    } else if (IsRectEmpty(b)) {
        *dst = *a;
    } else {
        *dst = RECT{std::min(a->left, b->left), std::min(a->top, b->top),
                    std::max(a->right, b->right), std::max(a->bottom, b->bottom)};
    }
    return !IsRectEmpty(dst);
}
// Subtracting only changes a when b covers a full side of it. With a {0,0,10,10} and b {0,0,4,10},
// the cut spans the full height from the left edge, so the result is {4,0,10,10}. With b
// {3,0,6,10}, the cut lies in the middle and a is returned unchanged.
PLATAPI BOOL SubtractRect(LPRECT dst, const RECT* a, const RECT* b) {
    if (!dst || !a || !b) return FALSE;
    RECT r = *a;
    RECT i;
    // If the two rectangles do not overlap, r stays a copy of a.
    if (IntersectRect(&i, a, b)) {
        // Only a cut that leaves a rectangle changes it, as on the original platform.
        if (i.top == r.top && i.bottom == r.bottom) {
            if (i.left == r.left) r.left = i.right;
            else if (i.right == r.right) r.right = i.left;
        } else if (i.left == r.left && i.right == r.right) {
            if (i.top == r.top) r.top = i.bottom;
            else if (i.bottom == r.bottom) r.bottom = i.top;
        }
    }
    *dst = r;
    return !IsRectEmpty(dst);
}
// The left and top edges count as inside, but the right and bottom edges do not. So {0,0,10,10}
// contains (0,0) but not (10,5).
PLATAPI BOOL PtInRect(const RECT* rect, POINT point) {
    return rect && point.x >= rect->left && point.x < rect->right && point.y >= rect->top &&
           point.y < rect->bottom;
}
PLATAPI BOOL EqualRect(const RECT* a, const RECT* b) {
    return a && b && a->left == b->left && a->top == b->top && a->right == b->right &&
           a->bottom == b->bottom;
}
