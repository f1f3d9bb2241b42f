/*
 * Paints regions of surfaces by ROP3 code. Xlate::Build decides once per operation how a source
 * pixel maps into the destination format. Brush gives the pattern pixel and whether it draws, both
 * tiled from the brush origin. Paint clips the area to the destination, source and mask, then uses
 * a span fill or row copy where it can. Otherwise it combines pattern, translated source and
 * destination pixel by pixel, using the background code where the mask pixel is 0.
 */
#include "gdi/paint.hpp"

#include <algorithm>
#include <cstring>

namespace plat::gdi {

BYTE Rop2ToRop3(int rop2) {
    if (rop2 < R2_BLACK || rop2 > R2_WHITE) rop2 = R2_COPYPEN;
    // The binary mix's four result bits are indexed by (pen << 1) | destination.
    int code = rop2 - 1;
    BYTE rop3 = 0;
    // ROP3 bit i is indexed by pattern (bit 2), source (bit 1) and destination (bit 0), and the
    // source bit is ignored. Example: R2_COPYPEN is 13, giving code 1100b, which is set only for
    // pen 1; that sets bits 4 to 7, giving 0xF0.
    for (int i = 0; i < 8; ++i) {
        int p = (i >> 2) & 1, d = i & 1;
        if ((code >> ((p << 1) | d)) & 1) rop3 |= static_cast<BYTE>(1 << i);
    }
    return rop3;
}

// ---- colour translation ------------------------------------------------------------------------

Xlate Xlate::FromTable(std::vector<uint32_t> table) {
    Xlate x;
    x.kind_ = Kind::Table;
    x.table_ = std::move(table);
    return x;
}

Xlate Xlate::Build(const Surface& src, const Surface& dst, COLORREF srcBk, COLORREF dstText,
                   COLORREF dstBk) {
    Xlate x;
    srcBk &= 0xFFFFFF;
    if (src.Indexed()) {
        if (src.bpp == 1 && dst.bpp == 1) return x; // mono to mono copies bits
        size_t n = src.palette.size();
        std::vector<uint32_t> table(n);
        // The table collapses to identity when depth and palette size match and every index maps
        // to itself, which lets Paint use its row copy.
        bool identity = (src.bpp == dst.bpp && src.palette.size() == dst.palette.size());
        for (size_t i = 0; i < n; ++i) {
            COLORREF c = src.ToColor(static_cast<uint32_t>(i));
            // A monochrome device bitmap takes the destination's colours: index 0 becomes dstText
            // and every other index dstBk.
            if (src.monoDdb) c = i == 0 ? dstText : dstBk;
            uint32_t v;
            // Into 1 bpp, the source background colour becomes 1 and every other colour becomes 0.
            if (dst.bpp == 1) v = (c & 0xFFFFFF) == srcBk ? 1 : 0;
            else v = dst.ToPixel(c);
            table[i] = v;
            if (v != i) identity = false;
        }
        if (identity) return x;
        return FromTable(std::move(table));
    }
    x.srcRgb_ = src.rgbOrder;
    if (dst.bpp == 1) {
        x.kind_ = Kind::ToMono;
        x.monoBkPixel_ = src.ToPixel(srcBk) & 0xFFFFFF;
        return x;
    }
    if (!dst.Indexed()) {
        if (src.rgbOrder != dst.rgbOrder) x.kind_ = Kind::SwapRB;
        return x;
    }
    x.kind_ = Kind::Nearest;
    // dst is kept by pointer, so it must outlive this Xlate; the cache sits behind shared_ptr so
    // copies share it and the const operator can fill it.
    x.dst_ = &dst;
    x.cache_ = std::make_shared<std::unordered_map<uint32_t, uint32_t>>();
    return x;
}

uint32_t Xlate::operator()(uint32_t v) const {
    switch (kind_) {
    case Kind::Identity: return v;
    case Kind::Table: return v < table_.size() ? table_[v] : 0;
    case Kind::SwapRB:
        // Swaps bytes 0 and 2 and keeps the rest: 0xAA112233 becomes 0xAA332211.
        return ((v & 0xFF) << 16) | (v & 0xFF00) | ((v >> 16) & 0xFF) | (v & 0xFF000000u);
    case Kind::ToMono: return (v & 0xFFFFFF) == monoBkPixel_ ? 1 : 0;
    case Kind::Nearest: {
        v &= 0xFFFFFF;
        auto it = cache_->find(v);
        if (it != cache_->end()) return it->second;
        // The pixel is taken as a COLORREF unchanged when the source stores RGB order, and with
        // red and blue swapped otherwise. At most 65536 results are cached; later misses are
        // recomputed each time.
        COLORREF c = srcRgb_ ? v : RGB((v >> 16) & 0xFF, (v >> 8) & 0xFF, v & 0xFF);
        uint32_t p = dst_->ToPixel(c);
        if (cache_->size() < 65536) cache_->emplace(v, p);
        return p;
    }
    }
    return v;
}

// ---- brushes -----------------------------------------------------------------------------------

static LONG Wrap(LONG v, LONG n) {
    // % keeps the sign of v, so negatives are shifted into 0..n-1: Wrap(-3, 8) is 5.
    LONG r = v % n;
    return r < 0 ? r + n : r;
}

uint32_t Brush::At(LONG x, LONG y) const {
    if (solid || !pattern) return pixel;
    // With origin.x 2 and an 8-wide pattern, x = 0 reads column 6.
    return pattern->Get(Wrap(x - origin.x, pattern->width), Wrap(y - origin.y, pattern->height));
}

bool Brush::Draws(LONG x, LONG y) const {
    // Without a foreground surface every point draws; otherwise only points where its tiled pixel
    // is nonzero draw.
    if (!foreground) return true;
    return foreground->Get(Wrap(x - origin.x, foreground->width),
                           Wrap(y - origin.y, foreground->height)) != 0;
}

// ---- painting ----------------------------------------------------------------------------------

static void FillSpan(Surface& dst, LONG y, LONG x0, LONG x1, uint32_t pixel) {
    BYTE* row = dst.Row(y);
    switch (dst.bpp) {
    case 8: std::memset(row + x0, static_cast<int>(pixel & 0xFF), size_t(x1 - x0)); return;
    case 24: {
        BYTE* p = row + size_t(x0) * 3;
        BYTE b0 = BYTE(pixel), b1 = BYTE(pixel >> 8), b2 = BYTE(pixel >> 16);
        if (b0 == b1 && b1 == b2) {
            std::memset(p, b0, size_t(x1 - x0) * 3);
            return;
        }
        // One run of the three-byte pattern, kept per thread, copied into each span.
        thread_local std::vector<BYTE> run;
        thread_local uint32_t runPixel = 0;
        size_t bytes = size_t(x1 - x0) * 3;
        // The run only grows, and it is refilled when the colour changes or a longer span arrives;
        // every size is a multiple of 3, so it always holds whole triples.
        if (run.size() < bytes || runPixel != (pixel & 0xFFFFFF)) {
            run.resize(std::max(bytes, run.size()));
            for (size_t i = 0; i + 2 < run.size(); i += 3) {
                run[i] = b0;
                run[i + 1] = b1;
                run[i + 2] = b2;
            }
            runPixel = pixel & 0xFFFFFF;
        }
        std::memcpy(p, run.data(), bytes);
        return;
    }
    case 32: {
        BYTE* p = row + size_t(x0) * 4;
        for (LONG x = x0; x < x1; ++x, p += 4) std::memcpy(p, &pixel, 4);
        return;
    }
    default:
        // Depths below 8 bits go pixel by pixel through Set.
        for (LONG x = x0; x < x1; ++x) dst.Set(x, y, pixel);
    }
}

void FillSolid(Surface& dst, const Region& area, uint32_t pixel) {
    Region clipped = area.Intersect(dst.Bounds());
    ForEachSpan(clipped, [&](LONG y, LONG x0, LONG x1) { FillSpan(dst, y, x0, x1, pixel); });
}

void Paint(Surface& dst, const Region& area, const PaintOp& opIn) {
    PaintOp op = opIn;
    // Without a mask both codes are the same. A source that no code reads is dropped so it no
    // longer limits the area, and with no mask a destination-only code leaves nothing to do.
    BYTE fg = op.rop, bg = op.mask ? op.ropBack : op.rop;
    bool needSrc = RopUsesSource(fg) || RopUsesSource(bg);
    if (!needSrc) op.src = nullptr;
    if (!op.mask && fg == kRopDst) return;

    Region clipped = area.Intersect(dst.Bounds());
    if (op.src) {
        // Destination x reads source x + srcDx, so srcDx 5 and a source width of 20 allow
        // destination x from -5 to 14; the mask clips the area the same way.
        RECT sr{-op.srcDx, -op.srcDy, op.src->width - op.srcDx, op.src->height - op.srcDy};
        clipped = clipped.Intersect(sr);
    }
    if (op.mask) {
        RECT mr{-op.maskDx, -op.maskDy, op.mask->width - op.maskDx, op.mask->height - op.maskDy};
        clipped = clipped.Intersect(mr);
    }
    if (clipped.Empty()) return;

    // Source and destination may be one surface: read from a copy of the source.
    std::shared_ptr<Surface> copy;
    if (op.src == &dst) {
        copy = MakeSurface(dst.width, dst.height, dst.bpp);
        // If the copy cannot be made, nothing is painted.
        if (!copy) return;
        copy->palette = dst.palette;
        copy->rgbOrder = dst.rgbOrder;
        copy->monoDdb = dst.monoDdb;
        for (int y = 0; y < dst.height; ++y)
            std::memcpy(copy->Row(y), dst.Row(y), std::min(copy->stride, dst.stride));
        op.src = copy.get();
    }

    // A missing brush falls back to a default Brush, and a missing translation to the identity.
    static const Brush kBlack;
    const Brush& brush = op.brush ? *op.brush : kBlack;
    static const Xlate kIdentity;
    const Xlate& xl = op.xlate ? *op.xlate : kIdentity;
    uint32_t mask = dst.PixelMask();

    // Fast paths: solid pattern copy and same-format source copy.
    if (!op.mask && fg == kRopPatCopy && brush.solid && !brush.foreground) {
        ForEachSpan(clipped,
                    [&](LONG y, LONG x0, LONG x1) { FillSpan(dst, y, x0, x1, brush.pixel); });
        return;
    }
    // The row copy needs whole-byte pixels and source values that need no translation.
    if (!op.mask && fg == kRopSrcCopy && xl.Identity() && op.src->bpp == dst.bpp &&
        dst.bpp >= 8) {
        size_t bytes = size_t(dst.bpp / 8);
        ForEachSpan(clipped, [&](LONG y, LONG x0, LONG x1) {
            std::memcpy(dst.Row(y) + size_t(x0) * bytes,
                        op.src->Row(y + op.srcDy) + size_t(x0 + op.srcDx) * bytes,
                        size_t(x1 - x0) * bytes);
        });
        return;
    }

    bool usesP = RopUsesPattern(fg) || RopUsesPattern(bg);
    ForEachSpan(clipped, [&](LONG y, LONG x0, LONG x1) {
        for (LONG x = x0; x < x1; ++x) {
            BYTE rop = fg;
            if (op.mask && !op.mask->Get(x + op.maskDx, y + op.maskDy)) rop = bg;
            if (rop == kRopDst) continue;
            // Codes that use the pattern leave points the brush does not draw untouched.
            if (usesP && RopUsesPattern(rop) && !brush.Draws(x, y)) continue;
            uint32_t p = usesP ? brush.At(x, y) : 0;
            uint32_t s = op.src ? xl(op.src->Get(x + op.srcDx, y + op.srcDy)) : 0;
            uint32_t d = dst.Get(x, y);
            uint32_t r = ApplyRop3(rop, p, s, d) & mask;
            // Without a source, a 32 bpp destination keeps its own top byte.
            if (dst.bpp == 32 && !op.src) r = (r & 0xFFFFFF) | (d & 0xFF000000u);
            dst.Set(x, y, r);
        }
    });
}

} // namespace plat::gdi
