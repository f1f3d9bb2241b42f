/*
 * Gathers what one drawing call needs from a device context: its surface, its clip region and clip
 * object, and the selected brush and pen turned into the engine's records. Begin must succeed
 * before any other member is used, because the others read dc, target and clip without checking
 * them. Brushes are realised against the context's current text and background colours, background
 * mode and DC brush colour. RealizePen maps the selected pen to line attributes, either cosmetic
 * with pixel style runs or geometric with caps, joins and a width.
 */
#include "gdi/draw_common.hpp"

#include "plat/kernel.h"

namespace plat::gdi {

bool DrawCall::Begin(HDC h) {
    dc = DcOf(h);
    if (!dc) return false;
    target = dc->Target();
    if (!target) {
        SetLastError(ERROR_INVALID_HANDLE);
        return false;
    }
    // ClipOn needs the surface, which is why the target check comes first; clipObj wraps this
    // region over the surface bounds and is what Clip() hands out.
    clip = ClipOn(dc->st, *target);
    clipObj = std::make_unique<engine::ClipImpl>(clip, target->Bounds());
    // The brush origin is in device units.
    brushOrg = POINTL{dc->st.brushOrg.x, dc->st.brushOrg.y};
    return true;
}

std::unique_ptr<engine::ClipImpl> DrawCall::ClipTo(const Region& r) const {
    // Intersecting with the context's clip means the returned clip never reaches outside it,
    // whatever r covers.
    return std::make_unique<engine::ClipImpl>(Region::Combine(clip, r, RGN_AND), target->Bounds());
}

std::unique_ptr<engine::BrushImpl> DrawCall::BrushFromHandle(HBRUSH h) const {
    auto o = FindObject(h);
    if (!o || o->Type() != OBJ_BRUSH) return nullptr;
    const BrushObj& b = static_cast<const BrushObj&>(*o);
    Brush br;
    const DcState& st = dc->st;
    // A handle that is not a brush, or a brush that fails to realise, gives nullptr.
    if (!RealizeBrush(b, *target, ResolveColor(st, st.text), ResolveColor(st, st.bk), st.bkMode,
                      ResolveColor(st, st.dcBrush), &br))
        return nullptr;
    if (!br.solid) br.origin = POINT{brushOrg.x, brushOrg.y};
    // The colour passed with the record: for a solid brush, its resolved colour, or the context's
    // DC brush colour when the brush follows it; for a hatched brush, its own colour unresolved;
    // for any other style, a fixed value.
    COLORREF rgb = b.lb.lbStyle == BS_SOLID ? ResolveColor(st, b.dcBrush ? st.dcBrush : b.lb.lbColor)
                                            : b.lb.lbStyle == BS_HATCHED ? b.lb.lbColor : 0xFFFFFFFF;
    if (b.lb.lbStyle == BS_SOLID) br.pixel = target->ToPixel(rgb);
    return std::make_unique<engine::BrushImpl>(br, rgb);
}

std::unique_ptr<engine::BrushImpl> DrawCall::SelectedBrush() const {
    // No selected brush, or a BS_NULL one, gives nullptr; otherwise the brush is looked up again
    // by its handle, so a handle that no longer resolves also gives nullptr.
    if (!dc->st.brush || dc->st.brush->lb.lbStyle == BS_NULL) return nullptr;
    return BrushFromHandle(dc->st.hbrush);
}

std::unique_ptr<engine::BrushImpl> DrawCall::SolidBrush(COLORREF c) const {
    Brush br;
    c = ResolveColor(dc->st, c);
    br.solid = true;
    br.pixel = target->ToPixel(c);
    return std::make_unique<engine::BrushImpl>(br, c);
}

PenAttrs RealizePen(const DcObj& dc) {
    PenAttrs p;
    const PenObj* pen = dc.st.pen.get();
    if (!pen) return p;
    DWORD kind = pen->style & PS_STYLE_MASK;
    if (kind == PS_NULL) return p;
    p.null = false;
    p.color = ResolveColor(dc.st, pen->dcPen ? dc.st.dcPen : pen->color);
    // A pen not made by the extended call is geometric only when wider than one. For example, a
    // plain PS_DASH pen of width 3 takes the geometric branch and gets no style runs.
    bool geometric = pen->ext ? (pen->style & PS_TYPE_MASK) == PS_GEOMETRIC : pen->width > 1;
    p.width = pen->width > 1 ? LONG(pen->width) : 1;
    p.cosmetic = !geometric || p.width <= 1;
    p.insideFrame = kind == PS_INSIDEFRAME;
    if (p.cosmetic) {
        p.la.fl = 0;
        p.la.elWidth.l = 1;
        // Cosmetic style runs in pixels; wider pens are drawn solid.
        static const std::vector<LONG> kDash{18, 6}, kDot{3, 3}, kDashDot{9, 6, 3, 6},
            kDashDotDot{9, 3, 3, 3, 3, 3};
        const std::vector<LONG>* runs = nullptr;
        switch (kind) {
        case PS_DASH: runs = &kDash; break;
        case PS_DOT: runs = &kDot; break;
        case PS_DASHDOT: runs = &kDashDot; break;
        case PS_DASHDOTDOT: runs = &kDashDotDot; break;
        default: break;
        }
        if (runs) {
            for (LONG v : *runs) {
                FLOAT_LONG fl;
                fl.l = v;
                p.style.push_back(fl);
            }
            p.styled = true;
            p.la.fl |= LA_STYLED;
            p.la.cstyle = static_cast<ULONG>(p.style.size());
            // pstyle points into p.style's storage, so p.style must not be changed after this.
            p.la.pstyle = p.style.data();
        }
    } else {
        p.la.fl = LA_GEOMETRIC;
        p.la.elWidth.e = static_cast<FLOATL>(p.width);
        DWORD cap = pen->style & PS_ENDCAP_MASK, join = pen->style & PS_JOIN_MASK;
        // Cap and join bits that are not listed fall through to round.
        p.la.iEndCap = cap == PS_ENDCAP_SQUARE ? ENDCAP_SQUARE : cap == PS_ENDCAP_FLAT ? ENDCAP_BUTT : ENDCAP_ROUND;
        p.la.iJoin = join == PS_JOIN_BEVEL ? JOIN_BEVEL : join == PS_JOIN_MITER ? JOIN_MITER : JOIN_ROUND;
        p.la.eMiterLimit = 10.0f;
    }
    return p;
}

} // namespace plat::gdi
