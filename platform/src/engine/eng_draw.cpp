// Engine drawing services on engine surfaces: what a driver's hooks end with, and what GDI calls
// when the surface does not hook an operation. Every service clips to its clip object and to the
// surface, and refuses a missing surface or rectangle with ERROR_INVALID_PARAMETER.
#include <algorithm>
#include <map>

#include "engine/ddi_objects.hpp"
#include "gdi/stretch.hpp"
#include "plat/kernel.h"

using namespace plat::gdi;
using namespace plat::engine;

namespace {

// Sets ERROR_INVALID_PARAMETER only for a SURFOBJ that is not an engine surface; callers that also
// check rectangles may set it again.
Surface* Dst(SURFOBJ* so) {
    Surface* s = SurfaceFromObj(so);
    if (!s) SetLastError(ERROR_INVALID_PARAMETER);
    return s;
}

// Rectangles may arrive with swapped sides: {10, 5, 2, 1} becomes {2, 1, 10, 5}.
RECT Ordered(const RECTL& r) {
    return RECT{std::min(r.left, r.right), std::min(r.top, r.bottom), std::max(r.left, r.right),
                std::max(r.top, r.bottom)};
}

// Only the low byte of the MIX, the foreground mix, is used; it is turned from a ROP2 into a ROP3
// for Paint.
BYTE MixRop(MIX mix) { return Rop2ToRop3(static_cast<int>(mix & 0xFF)); }

// Common ending of every path, line, paint and text service. A brush that BrushFrom cannot read
// fails the call before any pixel changes.
BOOL PaintArea(Surface& dst, const Region& area, BRUSHOBJ* bo, POINTL* org, MIX mix) {
    Brush brush;
    if (!BrushFrom(bo, org, &brush)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    PaintOp op;
    op.rop = MixRop(mix);
    op.brush = &brush;
    Paint(dst, area, op);
    return TRUE;
}

} // namespace

PLATAPI BOOL EngBitBlt(SURFOBJ* dstObj, SURFOBJ* srcObj, SURFOBJ* maskObj, CLIPOBJ* clip,
                       XLATEOBJ* xlate, RECTL* dstRect, POINTL* srcPoint, POINTL* maskPoint,
                       BRUSHOBJ* brush, POINTL* brushOrigin, ROP4 rop4) {
    Surface* dst = Dst(dstObj);
    if (!dst || !dstRect) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    // The low byte is the foreground ROP3, the high byte the background ROP3; 0xCCCC gives 0xCC
    // for both.
    BYTE fg = static_cast<BYTE>(rop4 & 0xFF), bg = static_cast<BYTE>((rop4 >> 8) & 0xFF);
    Surface* src = srcObj ? SurfaceFromObj(srcObj) : nullptr;
    Surface* mask = maskObj ? SurfaceFromObj(maskObj) : nullptr;
    // A source is demanded only when either ROP reads it, so a pattern or destination-only ROP may
    // pass a null source.
    if ((RopUsesSource(fg) || RopUsesSource(bg)) && (!src || !srcPoint)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    // A mask that is not 1 bpp is dropped, and the call then behaves as if no mask had been given.
    if (mask && mask->bpp != 1) mask = nullptr;
    RECT r = Ordered(*dstRect);
    // The drawn area is the clip object's region, already limited to the surface, intersected with
    // the ordered destination rectangle.
    Region area = ClipRegion(clip, *dst).Intersect(r);
    Brush b;
    bool usesP = RopUsesPattern(fg) || (mask && RopUsesPattern(bg));
    // The brush is read only when a used ROP reads the pattern; a brush that cannot be read
    // becomes a default Brush rather than failing the blit.
    if (usesP && !BrushFrom(brush, brushOrigin, &b)) b = Brush();
    Xlate xl = XlateFrom(xlate);
    PaintOp op;
    op.rop = fg;
    // Without a mask the background ROP is ignored and every pixel uses the foreground ROP.
    op.ropBack = mask ? bg : fg;
    op.brush = &b;
    if (src && srcPoint) {
        op.src = src;
        // Offsets are taken from the ordered rectangle: a left edge of 100 and a source x of 20
        // give srcDx = -80, so destination x maps to source x - 80.
        op.srcDx = srcPoint->x - r.left;
        op.srcDy = srcPoint->y - r.top;
        op.xlate = &xl;
    }
    if (mask) {
        // A missing mask point means the mask is read from its own origin.
        POINTL mp = maskPoint ? *maskPoint : POINTL{0, 0};
        op.mask = mask;
        op.maskDx = mp.x - r.left;
        op.maskDy = mp.y - r.top;
    }
    Paint(*dst, area, op);
    return TRUE;
}

PLATAPI BOOL EngCopyBits(SURFOBJ* dst, SURFOBJ* src, CLIPOBJ* clip, XLATEOBJ* xlate,
                         RECTL* dstRect, POINTL* srcPoint) {
    // A copy is a blit with no mask or brush and a source-copy ROP in both bytes.
    return EngBitBlt(dst, src, nullptr, clip, xlate, dstRect, srcPoint, nullptr, nullptr, nullptr,
                     0xCCCC);
}

PLATAPI BOOL EngStretchBlt(SURFOBJ* dstObj, SURFOBJ* srcObj, SURFOBJ* maskObj, CLIPOBJ* clip,
                           XLATEOBJ* xlate, COLORADJUSTMENT* adjustment, POINTL* halftoneOrigin,
                           RECTL* dstRect, RECTL* srcRect, POINTL* maskPoint, ULONG mode) {
    Surface* dst = Dst(dstObj);
    Surface* src = srcObj ? SurfaceFromObj(srcObj) : nullptr;
    if (!dst || !src || !dstRect || !srcRect) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    Xlate xl = XlateFrom(xlate);
    StretchParams p;
    p.dst = *dstRect;
    p.src = *srcRect;
    // Any mode outside BLACKONWHITE..HALFTONE is treated as COLORONCOLOR.
    p.mode = mode >= BLACKONWHITE && mode <= HALFTONE ? static_cast<int>(mode) : COLORONCOLOR;
    p.adjust = adjustment;
    p.xlate = xlate ? &xl : nullptr;
    // Only for a 1 bpp indexed source with a non-identity translation of at least two entries:
    // entries 0 and 1 become the destination colours for the two bit values.
    if (src->Indexed() && xlate && !xl.Identity() && xl.Table().size() >= 2 && src->bpp == 1) {
        // A monochrome source converts through the caller's translation.
        p.dstText = dst->ToColor(xl(0));
        p.dstBk = dst->ToColor(xl(1));
    }
    Surface* mask = maskObj ? SurfaceFromObj(maskObj) : nullptr;
    // As in EngBitBlt, only a 1 bpp mask is used; a missing mask point means (0, 0).
    if (mask && mask->bpp == 1) {
        p.mask = mask;
        p.maskOrigin = maskPoint ? *maskPoint : POINTL{0, 0};
    }
    // The destination rectangle travels in p, so only the clip region is passed here.
    Stretch(*dst, *src, ClipRegion(clip, *dst), p);
    return TRUE;
}

PLATAPI BOOL EngFillPath(SURFOBJ* dstObj, PATHOBJ* path, CLIPOBJ* clip, BRUSHOBJ* brush,
                         POINTL* brushOrigin, MIX mix, FLONG options) {
    Surface* dst = Dst(dstObj);
    // A PATHOBJ that PathFrom does not resolve makes the call fail like a missing surface.
    const Path* p = PathFrom(path);
    if (!dst || !p) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    Region clipRgn = ClipRegion(clip, *dst);
    // Any options value other than FP_WINDINGMODE fills with the alternate rule. Coverage is
    // computed only within the clip's bounding box.
    Region cover = FillCoverage(*p, options == FP_WINDINGMODE ? FP_WINDINGMODE : FP_ALTERNATEMODE,
                                clipRgn.Bounds());
    // The coverage is limited only to the clip's box, so it is ANDed with the clip region itself
    // before painting.
    return PaintArea(*dst, Region::Combine(cover, clipRgn, RGN_AND), brush, brushOrigin, mix);
}

PLATAPI BOOL EngStrokePath(SURFOBJ* dstObj, PATHOBJ* path, CLIPOBJ* clip, XFORMOBJ* xform,
                           BRUSHOBJ* brush, POINTL* brushOrigin, LINEATTRS* line, MIX mix) {
    Surface* dst = Dst(dstObj);
    const Path* p = PathFrom(path);
    if (!dst || !p) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    Region clipRgn = ClipRegion(clip, *dst);
    // The stroke width and style come from the LINEATTRS through StyleFrom.
    Region cover = StrokeCoverage(*p, StyleFrom(line), clipRgn.Bounds());
    return PaintArea(*dst, Region::Combine(cover, clipRgn, RGN_AND), brush, brushOrigin, mix);
}

PLATAPI BOOL EngStrokeAndFillPath(SURFOBJ* dstObj, PATHOBJ* path, CLIPOBJ* clip, XFORMOBJ* xform,
                                  BRUSHOBJ* stroke, LINEATTRS* line, BRUSHOBJ* fill,
                                  POINTL* brushOrigin, MIX mixFill, FLONG options) {
    Surface* dst = Dst(dstObj);
    const Path* p = PathFrom(path);
    if (!dst || !p) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    Region clipRgn = ClipRegion(clip, *dst);
    Region strokeArea = StrokeCoverage(*p, StyleFrom(line), clipRgn.Bounds());
    Region fillArea = FillCoverage(*p, options == FP_WINDINGMODE ? FP_WINDINGMODE : FP_ALTERNATEMODE,
                                   clipRgn.Bounds());
    // The interior is what the pen does not cover, so that no pixel is drawn twice.
    fillArea = Region::Combine(Region::Combine(fillArea, strokeArea, RGN_DIFF), clipRgn, RGN_AND);
    // The fill is painted first; if the fill brush cannot be read, the call fails before the
    // stroke is drawn. Both parts use mixFill.
    if (!PaintArea(*dst, fillArea, fill, brushOrigin, mixFill)) return FALSE;
    // The stroke area is painted whole, including pixels outside the fill.
    return PaintArea(*dst, Region::Combine(strokeArea, clipRgn, RGN_AND), stroke, brushOrigin,
                     mixFill);
}

PLATAPI BOOL EngPaint(SURFOBJ* dstObj, CLIPOBJ* clip, BRUSHOBJ* brush, POINTL* brushOrigin,
                      MIX mix) {
    Surface* dst = Dst(dstObj);
    // With no rectangle, the paint covers the whole clip region on the surface.
    if (!dst) return FALSE;
    return PaintArea(*dst, ClipRegion(clip, *dst), brush, brushOrigin, mix);
}

PLATAPI BOOL EngLineTo(SURFOBJ* dstObj, CLIPOBJ* clip, BRUSHOBJ* brush, LONG x1, LONG y1, LONG x2,
                       LONG y2, RECTL* bounds, MIX mix) {
    Surface* dst = Dst(dstObj);
    if (!dst) return FALSE;
    // A two-point path stroked with the default style; the brush origin is not used.
    Path p;
    p.MoveTo(x1, y1);
    p.LineTo(x2, y2);
    Region clipRgn = ClipRegion(clip, *dst);
    Region cover = StrokeCoverage(p, StrokeStyle(), clipRgn.Bounds());
    return PaintArea(*dst, Region::Combine(cover, clipRgn, RGN_AND), brush, nullptr, mix);
}

PLATAPI BOOL EngTextOut(SURFOBJ* dstObj, STROBJ* str, FONTOBJ* font, CLIPOBJ* clip, RECTL* extra,
                        RECTL* opaque, BRUSHOBJ* fore, BRUSHOBJ* back, POINTL* brushOrigin,
                        MIX mix) {
    Surface* dst = Dst(dstObj);
    if (!dst || !str) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    Region clipRgn = ClipRegion(clip, *dst);
    // The opaque box is painted with the background brush as a plain copy, whatever the mix, and
    // before the glyphs so that they land on top of it.
    if (opaque && back) {
        Region box = clipRgn.Intersect(Ordered(*opaque));
        if (!PaintArea(*dst, box, back, brushOrigin, R2_COPYPEN)) return FALSE;
    }
    // The glyph bits at their positions, row by row.
    std::map<LONG, std::vector<Span>> rows;
    RealizedFont* rf = FontFrom(font);
    ULONG count = 0;
    GLYPHPOS* gp = nullptr;
    // A filled pgp array is used as it stands; otherwise a single STROBJ_bEnum call supplies the
    // count and the array.
    if (str->pgp) {
        count = str->cGlyphs;
        gp = str->pgp;
    } else {
        STROBJ_vEnumStart(str);
        STROBJ_bEnum(str, &count, &gp);
    }
    for (ULONG i = 0; gp && i < count; ++i) {
        // Glyph bits come from the glyph's GLYPHDEF when it has one, else from the realized font
        // by handle; a glyph with neither is skipped.
        GLYPHBITS* gb = gp[i].pgdf ? gp[i].pgdf->pgb : nullptr;
        if (!gb && rf) gb = rf->Glyph(gp[i].hg)->Bits();
        if (!gb) continue;
        // Top-left pixel of the glyph bitmap: a position of (100, 50) with ptlOrigin (0, -12)
        // gives (100, 38).
        LONG ox = gp[i].ptl.x + gb->ptlOrigin.x, oy = gp[i].ptl.y + gb->ptlOrigin.y;
        LONG w = gb->sizlBitmap.cx, h = gb->sizlBitmap.cy;
        // Glyph rows are 1 bpp, most significant bit first, each padded to a whole byte: a width
        // of 10 gives 2 bytes; a negative width counts as 0.
        size_t rowBytes = (size_t(std::max<LONG>(w, 0)) + 7) / 8;
        for (LONG y = 0; y < h; ++y) {
            const BYTE* bits = gb->aj + rowBytes * size_t(y);
            LONG x = 0;
            while (x < w) {
                while (x < w && !(bits[x >> 3] & (0x80 >> (x & 7)))) ++x;
                if (x >= w) break;
                LONG start = x;
                while (x < w && (bits[x >> 3] & (0x80 >> (x & 7)))) ++x;
                // Spans are half-open: the bits 0b01110000 in the first byte give the span [ox +
                // 1, ox + 4).
                rows[oy + y].push_back(Span{ox + start, ox + x});
            }
        }
    }
    Region::Builder b;
    for (auto& [y, spans] : rows) {
        // Neighbouring glyphs can overlap, so spans are sorted and spans that overlap or touch are
        // merged. The std::map gives the builder its rows in rising y.
        std::sort(spans.begin(), spans.end(), [](const Span& a, const Span& c) { return a.x0 < c.x0; });
        std::vector<Span> merged;
        for (const Span& s : spans) {
            if (!merged.empty() && s.x0 <= merged.back().x1) merged.back().x1 = std::max(merged.back().x1, s.x1);
            else merged.push_back(s);
        }
        b.AddRow(y, std::move(merged));
    }
    // Holds the merged glyph rows, to which any underline and strikeout rectangles are then added.
    Region glyphs = b.Finish();
    // Underline and strikeout rectangles, up to one whose sides are all zero.
    for (RECTL* r = extra; r && !(r->left == 0 && r->top == 0 && r->right == 0 && r->bottom == 0); ++r)
        glyphs = Region::Combine(glyphs, Region::FromRect(Ordered(*r)), RGN_OR);
    // A missing foreground brush is found only here, after the opaque box may already have been
    // painted.
    if (!fore) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    // Glyphs and extra rectangles are painted together in one pass with the caller's mix.
    return PaintArea(*dst, Region::Combine(glyphs, clipRgn, RGN_AND), fore, brushOrigin, mix);
}
