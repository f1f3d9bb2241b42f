// Device contexts: creation of memory and surface contexts, attributes, SaveDC/RestoreDC,
// origins, colour adjustment and MulDiv. Printer contexts are made by the engine.
#include "gdi/dc.hpp"

#include <algorithm>
#include <cstdint>
#include <cstring>

#include "engine/printer_context.hpp"
#include "gdi/coverage.hpp"
#include "gdi/coloradjust.hpp"
#include "plat/kernel.h"
#include "plat/user.h"

namespace plat::gdi {

// Memory contexts draw on their selected bitmap's surface and printers on whatever their engine
// context reports. An Info kind, or a context with nothing behind it, gets nullptr.
Surface* DcObj::Target() const {
    switch (kind) {
    case Kind::Memory: return bitmap ? bitmap->surface.get() : nullptr;
    case Kind::Surface: return surface.get();
    case Kind::Printer: return printer ? printer->Target() : nullptr;
    default: return nullptr;
    }
}

// This is a typed lookup. It gives null for a handle that is unknown or that is not this kind of
// object, so every caller below treats null as a failed call.
std::shared_ptr<DcObj> DcOf(HDC dc) { return ObjectAs<DcObj>(dc, OBJ_DC); }

// The object keeps its own handle so that later code can compare it with stored handles, as
// DeleteDC does with the bitmap's selectedInto.
HDC AddDc(std::shared_ptr<DcObj> dc) {
    HDC h = reinterpret_cast<HDC>(AddObject(dc));
    dc->handle = h;
    return h;
}

// The whole state is reset first, so nothing from an earlier state survives. Each selected object
// is then held both as a handle and as a shared pointer to the object behind it.
void InitDcState(DcObj& dc) {
    DcState& st = dc.st;
    st = DcState();
    st.hpen = reinterpret_cast<HPEN>(StockObject(BLACK_PEN));
    st.pen = ObjectAs<PenObj>(st.hpen, OBJ_PEN);
    st.hbrush = reinterpret_cast<HBRUSH>(StockObject(WHITE_BRUSH));
    st.brush = ObjectAs<BrushObj>(st.hbrush, OBJ_BRUSH);
    st.hfont = reinterpret_cast<HFONT>(StockObject(SYSTEM_FONT));
    st.font = ObjectAs<FontObj>(st.hfont, OBJ_FONT);
    st.hpalette = reinterpret_cast<HPALETTE>(StockObject(DEFAULT_PALETTE));
    st.palette = ObjectAs<PaletteObj>(st.hpalette, OBJ_PAL);
    st.adjust = DefaultColorAdjustment();
}

// A null surface fails with ERROR_INVALID_PARAMETER. Bitmaps made compatible with this context
// take the surface's depth.
HDC CreateSurfaceDC(std::shared_ptr<Surface> surface, int dpi) {
    if (!surface) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    auto dc = std::make_shared<DcObj>();
    dc->kind = DcObj::Kind::Surface;
    dc->surface = std::move(surface);
    // A dpi of zero or less falls back to 96, so 0 gives 96 on both axes.
    dc->dpiX = dc->dpiY = dpi > 0 ? dpi : 96;
    dc->compatibleBpp = dc->surface->bpp;
    InitDcState(*dc);
    return AddDc(dc);
}

// The value is held within the raster plane. For example, 5,000,000 becomes 4,194,304 (1 << 22),
// and -5,000,000 becomes -4,194,304.
LONG ClampDevice(long long value) {
    return static_cast<LONG>(std::clamp<long long>(value, -kDeviceLimit, kDeviceLimit));
}

// For example, 3,000,000,000 becomes 2,147,483,647.
LONG Saturate(long long value) {
    return static_cast<LONG>(std::clamp<long long>(value, INT32_MIN, INT32_MAX));
}

// The origin shift is summed in 64 bits before clamping. With x = 2147483647, windowOrg.x = -10
// and viewportOrg.x = 0, the sum 2147483657 does not wrap, and it clamps to 4194304.
POINT ToDevice(const DcState& st, LONG x, LONG y) {
    return POINT{ClampDevice(static_cast<long long>(x) - st.windowOrg.x + st.viewportOrg.x),
                 ClampDevice(static_cast<long long>(y) - st.windowOrg.y + st.viewportOrg.y)};
}

// Each corner is mapped on its own and the rectangle is not reordered, so a rectangle with left >
// right keeps that order.
RECT ToDevice(const DcState& st, const RECT& r) {
    POINT a = ToDevice(st, r.left, r.top), b = ToDevice(st, r.right, r.bottom);
    return RECT{a.x, a.y, b.x, b.y};
}

// A top byte of 0x01 marks a palette index held in the low 16 bits. With no palette or an index
// past its end, the result is black (0). Any other top byte is masked off, so 0x02FF0000 gives
// 0xFF0000.
COLORREF ResolveColor(const DcState& st, COLORREF c) {
    if ((c >> 24) == 0x01) {
        WORD i = static_cast<WORD>(c & 0xFFFF);
        if (st.palette && i < st.palette->entries.size()) {
            const PALETTEENTRY& e = st.palette->entries[i];
            return RGB(e.peRed, e.peGreen, e.peBlue);
        }
        return 0;
    }
    return c & 0xFFFFFF;
}

// With no clip region set, the whole surface bounds are used.
Region ClipOn(const DcState& st, const Surface& target) {
    if (st.clip) return st.clip->Intersect(target.Bounds());
    return Region::FromRect(target.Bounds());
}

} // namespace plat::gdi

using namespace plat::gdi;

// The product of two ints fits in 64 bits, so it cannot overflow. The sign is moved onto the
// numerator so that d is positive, and rounding is half away from zero. MulDiv(5,1,2) gives
// (5+1)/2 = 3, and MulDiv(-5,1,2) gives -((5+1)/2) = -3. A zero denominator or a result outside 32
// bits returns -1.
PLATAPI int MulDiv(int number, int numerator, int denominator) {
    if (denominator == 0) return -1;
    int64_t p = static_cast<int64_t>(number) * numerator;
    int64_t d = denominator;
    if (d < 0) {
        p = -p;
        d = -d;
    }
    int64_t r = p >= 0 ? (p + d / 2) / d : -((-p + d / 2) / d);
    if (r > INT32_MAX || r < INT32_MIN) return -1;
    return static_cast<int>(r);
}

PLATAPI HDC CreateCompatibleDC(HDC dc) {
    int screenDpi = 96;
    TrvGetScreen(nullptr, nullptr, &screenDpi); // compatible with the screen of the window system
    int bpp = 32, dpiX = screenDpi, dpiY = screenDpi;
    // A reference context passes on its depth and dpi. An unknown handle fails outright rather
    // than falling back to the screen.
    if (dc) {
        auto ref = DcOf(dc);
        if (!ref) return nullptr;
        bpp = ref->compatibleBpp;
        dpiX = ref->dpiX;
        dpiY = ref->dpiY;
    }
    auto m = std::make_shared<DcObj>();
    m->kind = DcObj::Kind::Memory;
    m->compatibleBpp = bpp;
    m->dpiX = dpiX;
    m->dpiY = dpiY;
    InitDcState(*m);
    // A new memory context holds the stock one-pixel monochrome bitmap.
    auto s = MakeSurface(1, 1, 1);
    // If the surface cannot be made, the new context is dropped before it is ever registered.
    if (!s) return nullptr;
    s->monoDdb = true;
    s->palette = {RGBQUAD{0, 0, 0, 0}, RGBQUAD{255, 255, 255, 0}};
    m->bitmap = std::make_shared<BitmapObj>();
    m->bitmap->surface = s;
    m->bitmap->stock = true;
    return AddDc(m);
}

// A printer context is told first. A bitmap that records this handle as selectedInto is cleared,
// so it no longer points at a dead context. The handle is removed last.
PLATAPI BOOL DeleteDC(HDC dc) {
    auto d = DcOf(dc);
    if (!d) return FALSE;
    if (d->kind == DcObj::Kind::Printer && d->printer) d->printer->Delete(dc);
    if (d->bitmap && d->bitmap->selectedInto == dc) d->bitmap->selectedInto = nullptr;
    RemoveObject(dc);
    return TRUE;
}

// The full attribute state is copied, including shared pointers to the selected objects. The
// return value is the new depth of the stack, counting from 1.
PLATAPI int SaveDC(HDC dc) {
    auto d = DcOf(dc);
    if (!d) return 0;
    d->saved.push_back(d->st);
    return static_cast<int>(d->saved.size());
}

// A negative savedDC counts back from the top. With 3 saved, -1 gives level 3, -3 gives level 1
// and -4 gives 0, which is rejected. The chosen level and every level above it are discarded, so
// restoring level 2 of 3 leaves 1 saved.
PLATAPI BOOL RestoreDC(HDC dc, int savedDC) {
    auto d = DcOf(dc);
    if (!d) return FALSE;
    int n = static_cast<int>(d->saved.size());
    int level = savedDC < 0 ? n + savedDC + 1 : savedDC;
    if (level < 1 || level > n) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    d->st = d->saved[size_t(level - 1)];
    d->saved.resize(size_t(level - 1));
    return TRUE;
}

// This declares d and st in the calling function's scope and returns ret for an unknown handle. A
// function that uses it cannot declare its own d or st.
#define DC_OR(ret)                 \
    auto d = DcOf(dc);             \
    if (!d) return ret;            \
    DcState& st = d->st

PLATAPI BOOL SetViewportOrgEx(HDC dc, int x, int y, LPPOINT old) {
    DC_OR(FALSE);
    if (old) *old = st.viewportOrg;
    st.viewportOrg = POINT{x, y};
    return TRUE;
}
PLATAPI BOOL GetViewportOrgEx(HDC dc, LPPOINT origin) {
    DC_OR(FALSE);
    if (!origin) return FALSE;
    *origin = st.viewportOrg;
    return TRUE;
}
PLATAPI BOOL SetWindowOrgEx(HDC dc, int x, int y, LPPOINT old) {
    DC_OR(FALSE);
    if (old) *old = st.windowOrg;
    st.windowOrg = POINT{x, y};
    return TRUE;
}
PLATAPI BOOL GetWindowOrgEx(HDC dc, LPPOINT origin) {
    DC_OR(FALSE);
    if (!origin) return FALSE;
    *origin = st.windowOrg;
    return TRUE;
}
// Only MM_TEXT is accepted, so logical-to-device mapping is just the origin shift in ToDevice. On
// success the previous mode is always MM_TEXT.
PLATAPI int SetMapMode(HDC dc, int mode) {
    DC_OR(0);
    (void)st;
    if (mode != MM_TEXT) {
        SetLastError(ERROR_NOT_SUPPORTED);
        return 0;
    }
    return MM_TEXT;
}
PLATAPI int GetMapMode(HDC dc) {
    DC_OR(0);
    (void)st;
    return MM_TEXT;
}

// The colour is stored as given. Palette indices are resolved only when ResolveColor is called.
PLATAPI COLORREF SetTextColor(HDC dc, COLORREF color) {
    DC_OR(CLR_INVALID);
    COLORREF old = st.text;
    st.text = color;
    return old;
}
PLATAPI COLORREF GetTextColor(HDC dc) {
    DC_OR(CLR_INVALID);
    return st.text;
}
PLATAPI COLORREF SetBkColor(HDC dc, COLORREF color) {
    DC_OR(CLR_INVALID);
    COLORREF old = st.bk;
    st.bk = color;
    return old;
}
PLATAPI COLORREF GetBkColor(HDC dc) {
    DC_OR(CLR_INVALID);
    return st.bk;
}
// Both a failure and a previous mode of zero return 0.
PLATAPI int SetBkMode(HDC dc, int mode) {
    DC_OR(0);
    if (mode != TRANSPARENT && mode != OPAQUE) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    int old = st.bkMode;
    st.bkMode = mode;
    return old;
}
PLATAPI int GetBkMode(HDC dc) {
    DC_OR(0);
    return st.bkMode;
}
// Any rop2 from R2_BLACK to R2_WHITE inclusive is accepted.
PLATAPI int SetROP2(HDC dc, int rop2) {
    DC_OR(0);
    if (rop2 < R2_BLACK || rop2 > R2_WHITE) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    int old = st.rop2;
    st.rop2 = rop2;
    return old;
}
PLATAPI int GetROP2(HDC dc) {
    DC_OR(0);
    return st.rop2;
}
PLATAPI int SetPolyFillMode(HDC dc, int mode) {
    DC_OR(0);
    if (mode != ALTERNATE && mode != WINDING) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    int old = st.polyFill;
    st.polyFill = mode;
    return old;
}
PLATAPI int GetPolyFillMode(HDC dc) {
    DC_OR(0);
    return st.polyFill;
}
PLATAPI int SetStretchBltMode(HDC dc, int mode) {
    DC_OR(0);
    if (mode < BLACKONWHITE || mode > HALFTONE) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    int old = st.stretchMode;
    st.stretchMode = mode;
    return old;
}
PLATAPI int GetStretchBltMode(HDC dc) {
    DC_OR(0);
    return st.stretchMode;
}
// Alignment flags are stored without any check.
PLATAPI UINT SetTextAlign(HDC dc, UINT align) {
    DC_OR(GDI_ERROR);
    UINT old = st.textAlign;
    st.textAlign = align;
    return old;
}
PLATAPI UINT GetTextAlign(HDC dc) {
    DC_OR(GDI_ERROR);
    return st.textAlign;
}
PLATAPI BOOL SetBrushOrgEx(HDC dc, int x, int y, LPPOINT old) {
    DC_OR(FALSE);
    if (old) *old = st.brushOrg;
    st.brushOrg = POINT{x, y};
    return TRUE;
}
PLATAPI COLORREF SetDCBrushColor(HDC dc, COLORREF color) {
    DC_OR(CLR_INVALID);
    COLORREF old = st.dcBrush;
    st.dcBrush = color;
    return old;
}
PLATAPI COLORREF SetDCPenColor(HDC dc, COLORREF color) {
    DC_OR(CLR_INVALID);
    COLORREF old = st.dcPen;
    st.dcPen = color;
    return old;
}
// The structure is copied whole, and its fields are not range-checked.
PLATAPI BOOL SetColorAdjustment(HDC dc, const COLORADJUSTMENT* adjustment) {
    DC_OR(FALSE);
    if (!adjustment) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    st.adjust = *adjustment;
    return TRUE;
}
PLATAPI BOOL GetColorAdjustment(HDC dc, COLORADJUSTMENT* adjustment) {
    DC_OR(FALSE);
    if (!adjustment) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    *adjustment = st.adjust;
    return TRUE;
}
// The position is kept in logical coordinates. The origins are applied only when it is mapped
// through ToDevice.
PLATAPI BOOL MoveToEx(HDC dc, int x, int y, LPPOINT old) {
    DC_OR(FALSE);
    if (old) *old = st.pos;
    st.pos = POINT{x, y};
    return TRUE;
}
PLATAPI BOOL GetCurrentPositionEx(HDC dc, LPPOINT pos) {
    DC_OR(FALSE);
    if (!pos) return FALSE;
    *pos = st.pos;
    return TRUE;
}
