// Shapes and lines. Rectangles, ellipses and their relatives cover [left, right) x [top, bottom):
// the outline of a one-pixel pen runs on the first and last pixel rows and columns inside that
// box, and without a pen the interior loses the right and bottom pixel as well.
#include <algorithm>
#include <cmath>

#include "gdi/draw_common.hpp"
#include "plat/kernel.h"

using namespace plat::gdi;
using namespace plat::engine;

namespace {

// Swaps corners so that left <= right and top <= bottom.
RECT Normal(const RECT& r) {
    return RECT{std::min(r.left, r.right), std::min(r.top, r.bottom), std::max(r.left, r.right),
                std::max(r.top, r.bottom)};
}

// Strokes and/or fills a path (device units) with the context's pen and brush.
BOOL DrawShape(DrawCall& c, Path path, bool fill) {
    // The pen is realised once per call. With a null pen and no brush, nothing is drawn and the
    // call succeeds.
    PenAttrs pen = RealizePen(*c.dc);
    // Callers pass fill=false for open figures (Polyline, LineTo, Arc), so no brush is used even
    // when one is selected.
    auto brush = fill ? c.SelectedBrush() : nullptr;
    FLONG mode = c.dc->st.polyFill == WINDING ? FP_WINDINGMODE : FP_ALTERNATEMODE;
    PathImpl po(std::move(path));
    XformImpl xo;
    MIX mix = c.Mix();
    if (!pen.null && pen.styled && c.dc->st.bkMode == OPAQUE) {
        // The gaps of a styled pen take the background colour.
        auto bk = c.SolidBrush(c.dc->st.bk);
        // A copy of the pen's line attributes with the style cleared, so the background stroke is
        // continuous under the dashes.
        LINEATTRS solid = pen.la;
        solid.fl &= ~LA_STYLED;
        solid.cstyle = 0;
        solid.pstyle = nullptr;
        if (brush) {
            // The fill is drawn before the background stroke, so the stroke stays on top of the
            // fill. The brush is then dropped, so the steps below only stroke the styled pen over
            // the background line.
            if (!CallFillPath(&c.target->so, &po.pub, c.Clip(), &brush->pub, c.BrushOrigin(), mix, mode)) return FALSE;
            brush.reset();
        }
        if (!CallStrokePath(&c.target->so, &po.pub, c.Clip(), &xo.pub, &bk->pub, nullptr, &solid, mix))
            return FALSE;
    }
    if (pen.null && !brush) return TRUE;
    if (pen.null) return CallFillPath(&c.target->so, &po.pub, c.Clip(), &brush->pub, c.BrushOrigin(), mix, mode);
    auto penBrush = c.SolidBrush(pen.color);
    if (!brush)
        return CallStrokePath(&c.target->so, &po.pub, c.Clip(), &xo.pub, &penBrush->pub, c.BrushOrigin(), &pen.la, mix);
    // With both a pen and a brush, one call strokes and fills together.
    return CallStrokeAndFillPath(&c.target->so, &po.pub, c.Clip(), &xo.pub, &penBrush->pub, &pen.la,
                                 &brush->pub, c.BrushOrigin(), mix, mode);
}

// The box of a shape as the path runs: through the centres of its outermost pixels, moved in by
// half the pen for an inside-frame pen.
void ShapeBox(DrawCall& c, int l, int t, int r, int b, double* box) {
    // Example: the rectangle (0,0,10,10) with a cosmetic pen gives the box 0..9. An inside-frame
    // geometric pen of width 5 gives an inset of 2, so the box becomes 2..7 and the wide stroke
    // stays inside the rectangle.
    RECT d = Normal(ToDevice(c.dc->st, RECT{l, t, r, b}));
    PenAttrs pen = RealizePen(*c.dc);
    double inset = pen.insideFrame && !pen.cosmetic ? (pen.width - 1) / 2.0 : 0;
    box[0] = d.left + inset;
    box[1] = d.top + inset;
    box[2] = d.right - 1 - inset;
    box[3] = d.bottom - 1 - inset;
}

BOOL ArcShape(HDC dc, int l, int t, int r, int b, int xs, int ys, int xe, int ye, int kind) {
    DrawCall c;
    if (!c.Begin(dc)) return FALSE;
    double box[4];
    ShapeBox(c, l, t, r, b, box);
    POINT s = ToDevice(c.dc->st, xs, ys), e = ToDevice(c.dc->st, xe, ye);
    Path p;
    // kind 0 is Arc, 1 is Chord and 2 is Pie. A pie starts at the box centre, so closing it draws
    // both radii; a chord's close is the straight line between the arc ends.
    if (kind == 2) p.MoveTo((box[0] + box[2]) / 2, (box[1] + box[3]) / 2);
    p.AddArc(box[0], box[1], box[2], box[3], s.x, s.y, e.x, e.y, kind == 2);
    if (kind != 0) p.Close();
    // Only chord and pie are filled; an arc is stroked only.
    return DrawShape(c, std::move(p), kind != 0);
}

} // namespace

PLATAPI BOOL Rectangle(HDC dc, int left, int top, int right, int bottom) {
    DrawCall c;
    if (!c.Begin(dc)) return FALSE;
    double box[4];
    ShapeBox(c, left, top, right, bottom, box);
    Path p;
    p.AddRectangle(box[0], box[1], box[2], box[3]);
    return DrawShape(c, std::move(p), true);
}

PLATAPI BOOL Ellipse(HDC dc, int left, int top, int right, int bottom) {
    DrawCall c;
    if (!c.Begin(dc)) return FALSE;
    double box[4];
    ShapeBox(c, left, top, right, bottom, box);
    Path p;
    p.AddEllipse(box[0], box[1], box[2], box[3]);
    return DrawShape(c, std::move(p), true);
}

PLATAPI BOOL RoundRect(HDC dc, int left, int top, int right, int bottom, int w, int h) {
    DrawCall c;
    if (!c.Begin(dc)) return FALSE;
    double box[4];
    ShapeBox(c, left, top, right, bottom, box);
    double l = box[0], t = box[1], r = box[2], b = box[3];
    // Negative corner sizes count by their size, and each radius is capped at half the box: w=-20
    // on a wide box gives rx = 10.
    double rx = std::min(std::fabs(double(w)) / 2, (r - l) / 2), ry = std::min(std::fabs(double(h)) / 2, (b - t) / 2);
    Path p;
    // A radius under half a pixel in either direction leaves no visible corner, so a plain
    // rectangle is drawn.
    if (rx < 0.5 || ry < 0.5) {
        p.AddRectangle(l, t, r, b);
    } else {
        // Counter-clockwise on the screen, so that each corner is an arc in the arcs' direction.
        p.MoveTo(r - rx, t);
        p.LineTo(l + rx, t);
        p.AddArc(l, t, l + 2 * rx, t + 2 * ry, l + rx, t, l, t + ry, true);
        p.LineTo(l, b - ry);
        p.AddArc(l, b - 2 * ry, l + 2 * rx, b, l, b - ry, l + rx, b, true);
        p.LineTo(r - rx, b);
        p.AddArc(r - 2 * rx, b - 2 * ry, r, b, r - rx, b, r, b - ry, true);
        p.LineTo(r, t + ry);
        p.AddArc(r - 2 * rx, t, r, t + 2 * ry, r, t + ry, r - rx, t, true);
        p.Close();
    }
    return DrawShape(c, std::move(p), true);
}

PLATAPI BOOL Arc(HDC dc, int l, int t, int r, int b, int xs, int ys, int xe, int ye) {
    return ArcShape(dc, l, t, r, b, xs, ys, xe, ye, 0);
}
PLATAPI BOOL Chord(HDC dc, int l, int t, int r, int b, int xs, int ys, int xe, int ye) {
    return ArcShape(dc, l, t, r, b, xs, ys, xe, ye, 1);
}
PLATAPI BOOL Pie(HDC dc, int l, int t, int r, int b, int xs, int ys, int xe, int ye) {
    return ArcShape(dc, l, t, r, b, xs, ys, xe, ye, 2);
}

PLATAPI BOOL PolyPolygon(HDC dc, const POINT* points, const INT* counts, int polygons) {
    DrawCall c;
    if (!c.Begin(dc)) return FALSE;
    if (!points || !counts || polygons <= 0) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    Path p;
    size_t at = 0;
    for (int i = 0; i < polygons; ++i) {
        // Each polygon needs at least two points. The counts consume the points array in sequence,
        // so at runs across all the polygons.
        if (counts[i] < 2) {
            SetLastError(ERROR_INVALID_PARAMETER);
            return FALSE;
        }
        std::vector<POINT> pts;
        for (int k = 0; k < counts[i]; ++k, ++at) pts.push_back(ToDevice(c.dc->st, points[at].x, points[at].y));
        p.AddPolygon(pts.data(), counts[i], true);
    }
    return DrawShape(c, std::move(p), true);
}

PLATAPI BOOL Polygon(HDC dc, const POINT* points, int count) {
    INT n = count;
    return PolyPolygon(dc, points, &n, 1);
}

PLATAPI BOOL Polyline(HDC dc, const POINT* points, int count) {
    DrawCall c;
    if (!c.Begin(dc)) return FALSE;
    if (!points || count < 2) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    std::vector<POINT> pts;
    for (int k = 0; k < count; ++k) pts.push_back(ToDevice(c.dc->st, points[k].x, points[k].y));
    Path p;
    p.AddPolygon(pts.data(), count, false);
    // An open path that is never filled.
    return DrawShape(c, std::move(p), false);
}

PLATAPI BOOL LineTo(HDC dc, int x, int y) {
    DrawCall c;
    if (!c.Begin(dc)) return FALSE;
    // Both ends are converted before the current position changes. The position is stored in
    // logical units and moves even when the pen is null.
    POINT a = ToDevice(c.dc->st, c.dc->st.pos.x, c.dc->st.pos.y), b = ToDevice(c.dc->st, x, y);
    c.dc->st.pos = POINT{x, y};
    PenAttrs pen = RealizePen(*c.dc);
    if (pen.null) return TRUE;
    // A cosmetic solid pen takes the direct line path. The bounds add 1 on the right and bottom so
    // that both end pixels fall inside the half-open box.
    if (pen.cosmetic && !pen.styled) {
        auto brush = c.SolidBrush(pen.color);
        RECTL bounds{std::min(a.x, b.x), std::min(a.y, b.y), std::max(a.x, b.x) + 1, std::max(a.y, b.y) + 1};
        return CallLineTo(&c.target->so, c.Clip(), &brush->pub, a.x, a.y, b.x, b.y, &bounds, c.Mix());
    }
    Path p;
    p.MoveTo(a.x, a.y);
    p.LineTo(b.x, b.y);
    return DrawShape(c, std::move(p), false);
}

// ---- pixels and rectangles ---------------------------------------------------------------------

namespace {

// The system colours that a brush value of COLOR_xxx + 1 names.
COLORREF SysColour(uintptr_t index) {
    // Indices not listed fall back to grey (192,192,192).
    switch (index) {
    case 5: return RGB(255, 255, 255);   // COLOR_WINDOW
    case 8: return RGB(0, 0, 0);         // COLOR_WINDOWTEXT
    case 15: return RGB(240, 240, 240);  // COLOR_BTNFACE
    case 16: return RGB(160, 160, 160);  // COLOR_BTNSHADOW
    case 18: return RGB(0, 0, 0);        // COLOR_BTNTEXT
    case 20: return RGB(255, 255, 255);  // COLOR_BTNHIGHLIGHT
    default: return RGB(192, 192, 192);
    }
}

std::unique_ptr<BrushImpl> BrushArg(DrawCall& c, HBRUSH brush) {
    uintptr_t v = reinterpret_cast<uintptr_t>(brush);
    // Values 1 to 31 are COLOR_xxx + 1 rather than object handles, so v - 1 is the system colour
    // index.
    if (v >= 1 && v <= 31) return c.SolidBrush(SysColour(v - 1));
    auto o = FindObject(brush);
    if (!o || o->Type() != OBJ_BRUSH) {
        SetInvalidHandle();
        return nullptr;
    }
    return c.BrushFromHandle(brush);
}

BOOL FillDeviceRect(DrawCall& c, RECT r, BRUSHOBJ* brush, ROP4 rop) {
    r = Normal(r);
    // A rectangle that is empty after normalising draws nothing and succeeds.
    if (r.right <= r.left || r.bottom <= r.top) return TRUE;
    RECTL rl = r;
    // 0xF0F0 is PATCOPY in both bytes of the ROP4.
    return CallBitBlt(&c.target->so, nullptr, nullptr, c.Clip(), nullptr, &rl, nullptr, nullptr,
                      brush, c.BrushOrigin(), rop);
}

} // namespace

PLATAPI int FillRect(HDC dc, const RECT* rect, HBRUSH brush) {
    DrawCall c;
    if (!c.Begin(dc)) return 0;
    if (!rect) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    SetLastError(ERROR_SUCCESS);
    auto b = BrushArg(c, brush);
    // The last error is cleared first so that a null brush can be told apart. An invalid handle
    // returns 0; any other null brush, such as a hollow one, returns 1 without drawing.
    if (!b) return GetLastError() == ERROR_INVALID_HANDLE ? 0 : 1; // a hollow brush draws nothing
    return FillDeviceRect(c, ToDevice(c.dc->st, *rect), &b->pub, 0xF0F0);
}

PLATAPI int FrameRect(HDC dc, const RECT* rect, HBRUSH brush) {
    DrawCall c;
    if (!c.Begin(dc)) return 0;
    if (!rect) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    auto b = BrushArg(c, brush);
    if (!b) return 0;
    RECT r = Normal(ToDevice(c.dc->st, *rect));
    if (r.right <= r.left || r.bottom <= r.top) return 1;
    // Each strip is one pixel wide, and the side strips skip the top and bottom rows, so no pixel
    // is painted twice. A 10x10 rectangle paints 10+10+8+8 = 36 pixels.
    FillDeviceRect(c, RECT{r.left, r.top, r.right, r.top + 1}, &b->pub, 0xF0F0);
    FillDeviceRect(c, RECT{r.left, r.bottom - 1, r.right, r.bottom}, &b->pub, 0xF0F0);
    FillDeviceRect(c, RECT{r.left, r.top + 1, r.left + 1, r.bottom - 1}, &b->pub, 0xF0F0);
    FillDeviceRect(c, RECT{r.right - 1, r.top + 1, r.right, r.bottom - 1}, &b->pub, 0xF0F0);
    return 1;
}

PLATAPI BOOL InvertRect(HDC dc, const RECT* rect) {
    DrawCall c;
    if (!c.Begin(dc)) return FALSE;
    if (!rect) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    // 0x5555 inverts the destination and needs no brush.
    return FillDeviceRect(c, ToDevice(c.dc->st, *rect), nullptr, 0x5555);
}

PLATAPI BOOL PatBlt(HDC dc, int x, int y, int w, int h, DWORD rop) {
    DrawCall c;
    if (!c.Begin(dc)) return FALSE;
    // The operation byte sits in bits 16–23 of the ROP. Operations that read a source are refused,
    // and a pattern operation with no brush selected draws nothing but succeeds.
    BYTE code = static_cast<BYTE>(rop >> 16);
    if (RopUsesSource(code)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    auto b = c.SelectedBrush();
    if (!b && RopUsesPattern(code)) return TRUE;
    POINT p = ToDevice(c.dc->st, x, y);
    // The end is summed in 64 bits and clamped to device range. A negative width or height is
    // normalised later, so x=10 with w=-4 paints [6,10).
    return FillDeviceRect(c, RECT{p.x, p.y, ClampDevice(static_cast<long long>(p.x) + w),
                                  ClampDevice(static_cast<long long>(p.y) + h)},
                          b ? &b->pub : nullptr,
                          ROP4(code) | (ROP4(code) << 8));
}

// Returns the colour actually stored after conversion to the target's format, which can differ
// from the requested colour.
PLATAPI COLORREF SetPixel(HDC dc, int x, int y, COLORREF color) {
    DrawCall c;
    if (!c.Begin(dc)) return CLR_INVALID;
    POINT p = ToDevice(c.dc->st, x, y);
    // A point outside the clip returns CLR_INVALID without drawing.
    if (!c.clip.Contains(p.x, p.y)) return CLR_INVALID;
    auto b = c.SolidBrush(color);
    FillDeviceRect(c, RECT{p.x, p.y, p.x + 1, p.y + 1}, &b->pub, 0xF0F0);
    return c.target->ToColor(c.target->Get(p.x, p.y));
}

PLATAPI COLORREF GetPixel(HDC dc, int x, int y) {
    DrawCall c;
    if (!c.Begin(dc)) return CLR_INVALID;
    POINT p = ToDevice(c.dc->st, x, y);
    if (!c.clip.Contains(p.x, p.y)) return CLR_INVALID;
    uint32_t v = c.target->Get(p.x, p.y);
    // A 1-bit device bitmap has no colours, so its pixels read as white for nonzero and black for
    // zero.
    if (c.target->monoDdb) return v ? RGB(255, 255, 255) : 0;
    return c.target->ToColor(v);
}

PLATAPI BOOL FillRgn(HDC dc, HRGN region, HBRUSH brush) {
    DrawCall c;
    if (!c.Begin(dc)) return FALSE;
    auto r = ObjectAs<RegionObj>(region, OBJ_REGION);
    if (!r) return FALSE;
    auto b = BrushArg(c, brush);
    if (!b) return FALSE;
    Region rgn = r->region;
    // The copy of the region is moved by the device position of logical (0,0); the stored region
    // stays unchanged.
    POINT o = ToDevice(c.dc->st, 0, 0);
    rgn.Offset(o.x, o.y);
    auto clip = c.ClipTo(rgn);
    return CallPaint(&c.target->so, &clip->pub, &b->pub, c.BrushOrigin(), MIX_COPYPEN);
}

PLATAPI BOOL PaintRgn(HDC dc, HRGN region) {
    auto d = DcOf(dc);
    if (!d) return FALSE;
    // Uses the context's selected brush.
    return FillRgn(dc, region, d->st.hbrush);
}

PLATAPI BOOL FrameRgn(HDC dc, HRGN region, HBRUSH brush, int width, int height) {
    auto r = ObjectAs<RegionObj>(region, OBJ_REGION);
    if (!r) return FALSE;
    Region inner = r->region;
    // The inner part keeps the pixels whose neighbours width away horizontally and height away
    // vertically are also in the region. The frame is the region minus that part. Example: a 10x10
    // square with width=height=1 has an 8x8 inner part, leaving a 36-pixel ring.
    for (auto [dx, dy] : {std::pair{width, 0}, std::pair{-width, 0}, std::pair{0, height}, std::pair{0, -height}}) {
        Region moved = r->region;
        moved.Offset(dx, dy);
        inner = Region::Combine(inner, moved, RGN_AND);
    }
    HRGN frame = CreateRectRgn(0, 0, 0, 0);
    auto f = ObjectAs<RegionObj>(frame, OBJ_REGION);
    f->region = Region::Combine(r->region, inner, RGN_DIFF);
    BOOL ok = FillRgn(dc, frame, brush);
    // The temporary region handle is deleted whether or not the fill succeeded.
    DeleteObject(frame);
    return ok;
}
