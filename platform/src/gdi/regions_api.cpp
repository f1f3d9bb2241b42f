// Regions and clipping. Regions are in device units; clip rectangles given in logical units are
// converted with the context's origins.
#include <algorithm>

#include "gdi/coverage.hpp"
#include "gdi/dc.hpp"
#include "plat/kernel.h"

using namespace plat::gdi;

namespace {

// Swaps coordinates so that left <= right and top <= bottom; CreateRectRgn(10,10,0,0) gives the
// same region as (0,0,10,10).
RECT Normal(int l, int t, int r, int b) {
    return RECT{std::min(l, r), std::min(t, b), std::max(l, r), std::max(t, b)};
}

HRGN AddRegion(Region r) {
    auto o = std::make_shared<RegionObj>();
    o->region = std::move(r);
    return reinterpret_cast<HRGN>(AddObject(o));
}

std::shared_ptr<RegionObj> RegionOf(HRGN h) { return ObjectAs<RegionObj>(h, OBJ_REGION); }

// The shape regions cover the same pixels as the shapes drawn without a pen.
Region ShapeRegion(const Path& p, int fill) {
    // The ±2^20 limit bounds the coverage computed for any shape.
    RECT limit{-(1 << 20), -(1 << 20), 1 << 20, 1 << 20};
    // Only WINDING selects winding fill; every other value, ALTERNATE included, fills alternately.
    return FillCoverage(p, fill == WINDING ? FP_WINDINGMODE : FP_ALTERNATEMODE, limit);
}

} // namespace

PLATAPI HRGN CreateRectRgn(int left, int top, int right, int bottom) {
    return AddRegion(Region::FromRect(Normal(left, top, right, bottom)));
}

PLATAPI HRGN CreateRectRgnIndirect(const RECT* rect) {
    if (!rect) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    return CreateRectRgn(rect->left, rect->top, rect->right, rect->bottom);
}

PLATAPI HRGN CreateEllipticRgn(int left, int top, int right, int bottom) {
    RECT r = Normal(left, top, right, bottom);
    Path p;
    // The path takes inclusive pixel coordinates, so the half-open rectangle loses one on the
    // right and the bottom.
    p.AddEllipse(r.left, r.top, r.right - 1, r.bottom - 1);
    return AddRegion(ShapeRegion(p, ALTERNATE));
}

PLATAPI HRGN CreateRoundRectRgn(int left, int top, int right, int bottom, int w, int h) {
    RECT r = Normal(left, top, right, bottom);
    HRGN rect = CreateRectRgn(r.left, r.top, r.right, r.bottom);
    // A corner size of at most one pixel returns the plain rectangle region. Otherwise that
    // rectangle handle is deleted and the rounded shape is built instead.
    if (w <= 1 || h <= 1) return rect;
    DeleteObject(rect);
    // Each radius is half the corner size, capped by the rectangle: w=40 on a 30-wide rectangle
    // gives rx = 15.
    double rx = std::min<double>(w, r.right - r.left) / 2, ry = std::min<double>(h, r.bottom - r.top) / 2;
    double l = r.left, t = r.top, rr = r.right - 1, b = r.bottom - 1;
    Path p;
    // Counter-clockwise on the screen, so that each corner is an arc in the arcs' direction.
    p.MoveTo(rr - rx, t);
    p.LineTo(l + rx, t);
    p.AddArc(l, t, l + 2 * rx, t + 2 * ry, l + rx, t, l, t + ry, true);
    p.LineTo(l, b - ry);
    p.AddArc(l, b - 2 * ry, l + 2 * rx, b, l, b - ry, l + rx, b, true);
    p.LineTo(rr - rx, b);
    p.AddArc(rr - 2 * rx, b - 2 * ry, rr, b, rr - rx, b, rr, b - ry, true);
    p.LineTo(rr, t + ry);
    p.AddArc(rr - 2 * rx, t, rr, t + 2 * ry, rr, t + ry, rr - rx, t, true);
    p.Close();
    return AddRegion(ShapeRegion(p, WINDING));
}

PLATAPI HRGN CreatePolygonRgn(const POINT* points, int count, int fillMode) {
    // Fewer than three points still register a handle, holding the empty region.
    if (!points || count < 0 || count > 1000000) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    Path p;
    p.AddPolygon(points, count, true);
    return AddRegion(count >= 3 ? ShapeRegion(p, fillMode) : Region());
}

PLATAPI int CombineRgn(HRGN dst, HRGN src1, HRGN src2, int mode) {
    auto d = RegionOf(dst);
    auto a = RegionOf(src1);
    if (!d || !a) return ERROR;
    // The range check depends on RGN_AND through RGN_COPY being consecutive values.
    if (mode < RGN_AND || mode > RGN_COPY) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return ERROR;
    }
    // RGN_COPY never reads src2, so that handle need not be valid.
    if (mode == RGN_COPY) {
        d->region = a->region;
        return d->region.Kind();
    }
    auto b = RegionOf(src2);
    if (!b) return ERROR;
    d->region = Region::Combine(a->region, b->region, mode);
    return d->region.Kind();
}

PLATAPI BOOL SetRectRgn(HRGN region, int left, int top, int right, int bottom) {
    auto r = RegionOf(region);
    if (!r) return FALSE;
    r->region = Region::FromRect(Normal(left, top, right, bottom));
    return TRUE;
}

PLATAPI int OffsetRgn(HRGN region, int x, int y) {
    auto r = RegionOf(region);
    if (!r) return ERROR;
    r->region.Offset(x, y);
    return r->region.Kind();
}

PLATAPI int GetRgnBox(HRGN region, LPRECT box) {
    auto r = RegionOf(region);
    if (!r) return ERROR;
    if (!box) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return ERROR;
    }
    *box = r->region.Bounds();
    return r->region.Kind();
}

PLATAPI BOOL PtInRegion(HRGN region, int x, int y) {
    auto r = RegionOf(region);
    return r && r->region.Contains(x, y);
}

PLATAPI BOOL RectInRegion(HRGN region, const RECT* rect) {
    auto r = RegionOf(region);
    if (!r || !rect) return FALSE;
    return !r->region.Intersect(Normal(rect->left, rect->top, rect->right, rect->bottom)).Empty();
}

PLATAPI BOOL EqualRgn(HRGN a, HRGN b) {
    auto ra = RegionOf(a), rb = RegionOf(b);
    if (!ra || !rb) return ERROR;
    return ra->region == rb->region;
}

PLATAPI int ExtSelectClipRgn(HDC dc, HRGN region, int mode) {
    auto d = DcOf(dc);
    if (!d) return ERROR;
    DcState& st = d->st;
    // Only RGN_COPY may pass a null region; it removes the clip, which then reports SIMPLEREGION.
    if (!region) {
        if (mode != RGN_COPY) {
            SetLastError(ERROR_INVALID_PARAMETER);
            return ERROR;
        }
        st.clip.reset();
        return SIMPLEREGION;
    }
    auto r = RegionOf(region);
    if (!r) return ERROR;
    if (mode < RGN_AND || mode > RGN_COPY) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return ERROR;
    }
    Surface* t = d->Target();
    // With no clip yet, the current clip is the whole target surface, or a 2^20 square when there
    // is no target, so RGN_AND, RGN_DIFF and the others start from a finite region. RGN_COPY takes
    // the given region as it is.
    RECT all = t ? t->Bounds() : RECT{0, 0, 1 << 20, 1 << 20};
    Region current = st.clip ? *st.clip : Region::FromRect(all);
    st.clip = mode == RGN_COPY ? r->region : Region::Combine(current, r->region, mode);
    return st.clip->Kind();
}

PLATAPI int SelectClipRgn(HDC dc, HRGN region) { return ExtSelectClipRgn(dc, region, RGN_COPY); }

static int ClipRect(HDC dc, int left, int top, int right, int bottom, int mode) {
    auto d = DcOf(dc);
    if (!d) return ERROR;
    DcState& st = d->st;
    // The rectangle is normalised and converted to device units before it is combined with the
    // device-unit clip.
    RECT r = ToDevice(st, Normal(left, top, right, bottom));
    Surface* t = d->Target();
    RECT all = t ? t->Bounds() : RECT{0, 0, 1 << 20, 1 << 20};
    Region current = st.clip ? *st.clip : Region::FromRect(all);
    st.clip = Region::Combine(current, Region::FromRect(r), mode);
    return st.clip->Kind();
}

PLATAPI int IntersectClipRect(HDC dc, int left, int top, int right, int bottom) {
    return ClipRect(dc, left, top, right, bottom, RGN_AND);
}

PLATAPI int ExcludeClipRect(HDC dc, int left, int top, int right, int bottom) {
    return ClipRect(dc, left, top, right, bottom, RGN_DIFF);
}

PLATAPI int GetClipBox(HDC dc, LPRECT box) {
    auto d = DcOf(dc);
    if (!d) return ERROR;
    if (!box) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return ERROR;
    }
    Surface* t = d->Target();
    // With a target, the clip comes from ClipOn for that surface. Without one, it is the stored
    // clip, or an empty region when there is none.
    Region r = t ? ClipOn(d->st, *t) : (d->st.clip ? *d->st.clip : Region());
    RECT b = r.Bounds();
    // The device position of logical (0,0) is subtracted to report the box in logical units.
    // Example: if logical 0 maps to device 10, a device left of 15 is returned as 5.
    POINT o = ToDevice(d->st, 0, 0);
    *box = RECT{b.left - o.x, b.top - o.y, b.right - o.x, b.bottom - o.y};
    return r.Kind();
}

PLATAPI int GetClipRgn(HDC dc, HRGN region) {
    auto d = DcOf(dc);
    if (!d) return -1;
    auto r = RegionOf(region);
    if (!r) return -1;
    // Returns 0 without touching the region when no clip is set, 1 after copying it, and -1 for a
    // bad context or region handle.
    if (!d->st.clip) return 0;
    r->region = *d->st.clip;
    return 1;
}
