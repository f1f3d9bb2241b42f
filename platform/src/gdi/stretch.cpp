/*
 * Scales a source rectangle onto a destination through a temporary surface the size of the clipped
 * destination box, then paints that surface with the raster operation, brush, colour translation
 * and optional mask. HALFTONE fills a 32-bit temporary with area-averaged, colour-adjusted
 * colours, or first tries a byte-table copy for unscaled 24-bit work. The other modes fill a
 * temporary in the source's format with nearest or AND/OR-merged raw pixel values. Axis normalises
 * each dimension to a positive start and length and records in flip whether exactly one side was
 * reversed.
 */
#include "gdi/stretch.hpp"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "gdi/channel_tables.hpp"
#include "gdi/coloradjust.hpp"

namespace plat::gdi {
namespace {

struct Axis {
    LONG dst0 = 0, dstLen = 0; // destination start and length (normalised)
    LONG src0 = 0, srcLen = 0; // source start and length (normalised)
    bool flip = false;
};

// A reversed side covers the pixels after its end up to its start: d0 = 10, d1 = 0 gives dst0 = 1
// and dstLen = 10. Reversing both sides cancels out, so flip is false.
Axis MakeAxis(LONG d0, LONG d1, LONG s0, LONG s1) {
    Axis a;
    bool fd = d1 < d0, fs = s1 < s0;
    a.dst0 = fd ? d1 + 1 : d0;
    a.dstLen = fd ? d0 - d1 : d1 - d0;
    a.src0 = fs ? s1 + 1 : s0;
    a.srcLen = fs ? s0 - s1 : s1 - s0;
    a.flip = fd != fs;
    return a;
}

// Source index of destination index i (0-based within the destination), nearest.
LONG Nearest(const Axis& a, LONG i) {
    if (a.flip) i = a.dstLen - 1 - i;
    // The sample is taken at the destination pixel's centre, floor((i + 0.5) * srcLen / dstLen),
    // in 64 bits. With dstLen 4 and srcLen 2, i = 0..3 gives sources 0, 0, 1, 1.
    return a.src0 + static_cast<LONG>((static_cast<int64_t>(2 * i + 1) * a.srcLen) / (2 * a.dstLen));
}

// The source range [first, last] that destination index i covers.
void Range(const Axis& a, LONG i, LONG* first, LONG* last) {
    if (a.flip) i = a.dstLen - 1 - i;
    int64_t f = static_cast<int64_t>(i) * a.srcLen / a.dstLen;
    // first = floor(i * srcLen / dstLen) and last = ceil((i + 1) * srcLen / dstLen) - 1. With
    // srcLen 10, dstLen 4 and i = 1 this gives [2, 4], the pixels under [2.5, 5). When enlarging,
    // the max keeps last no lower than first.
    int64_t l = (static_cast<int64_t>(i + 1) * a.srcLen + a.dstLen - 1) / a.dstLen - 1;
    *first = a.src0 + static_cast<LONG>(f);
    *last = a.src0 + static_cast<LONG>(std::max(f, l));
}

// Clamps into [0, n - 1], so source rectangles that reach past the surface repeat its edge pixels.
LONG ClampTo(LONG v, LONG n) { return v < 0 ? 0 : (v >= n ? n - 1 : v); }

struct Weight {
    LONG index;
    float w;
};
// Area weights of the source pixels that destination index i covers.
std::vector<std::vector<Weight>> AreaWeights(const Axis& a, LONG from, LONG to, LONG srcSize) {
    std::vector<std::vector<Weight>> out(size_t(to - from));
    double scale = double(a.srcLen) / a.dstLen;
    for (LONG i = from; i < to; ++i) {
        LONG k = a.flip ? a.dstLen - 1 - i : i;
        double s0 = k * scale, s1 = (k + 1) * scale;
        auto& ws = out[size_t(i - from)];
        // Scale 0.5 with k = 3 gives [1.5, 2), centre 1.75, so source pixel 1 takes weight 1.
        if (scale <= 1.0) { // enlarging: the one source pixel under the centre
            LONG idx = a.src0 + static_cast<LONG>(std::floor((s0 + s1) / 2));
            ws.push_back(Weight{ClampTo(idx, srcSize), 1.0f});
            continue;
        }
        double total = 0;
        for (LONG s = static_cast<LONG>(std::floor(s0)); s < s1; ++s) {
            double w = std::min<double>(s + 1, s1) - std::max<double>(s, s0);
            if (w <= 0) continue;
            ws.push_back(Weight{ClampTo(a.src0 + s, srcSize), float(w)});
            total += w;
        }
        for (Weight& w : ws) w.w = float(w.w / total);
    }
    return out;
}

void ColourAt(const Surface& src, LONG x, LONG y, const StretchParams& p, BYTE* r, BYTE* g,
              BYTE* b) {
    uint32_t v = src.Get(x, y);
    COLORREF c;
    // A one-bit device bitmap has no colours of its own: a set bit takes the background colour and
    // a clear bit the text colour.
    if (src.monoDdb) c = v ? p.dstBk : p.dstText;
    else c = src.ToColor(v);
    *r = GetRValue(c);
    *g = GetGValue(c);
    *b = GetBValue(c);
}

// An unscaled, unmirrored HALFTONE copy between 24-bit surfaces of one byte order, with a plain
// copy and an adjustment of each channel on its own: every byte goes through its channel's table,
// a line at a time, where the general path converts each pixel to a colour and back. False (with
// nothing drawn) when the copy is not of that kind or reaches outside the source.
bool UnscaledChannelHalftone(Surface& dst, const Surface& src, const Region& area, const Axis& ax, const Axis& ay,
                             const StretchParams& p, const ColorAdjuster& adjust) {
    if (ax.srcLen != ax.dstLen || ay.srcLen != ay.dstLen || ax.flip || ay.flip) return false;
    if (p.rop != kRopSrcCopy || p.mask || src.bpp != 24 || dst.bpp != 24 || src.rgbOrder != dst.rgbOrder ||
        !adjust.ChannelOnly())
        return false;
    // The offset from a destination pixel to its source pixel.
    const LONG dx = ax.src0 - ax.dst0, dy = ay.src0 - ay.dst0;
    // In place only where every pixel is its own source.
    if (&src == &dst && (dx != 0 || dy != 0)) return false;
    const std::vector<RECT> rects = area.Rects();
    // Every rectangle is checked before any bytes are written, so a refusal leaves the destination
    // untouched for the general path.
    for (const RECT& r : rects)
        if (r.left + dx < 0 || r.top + dy < 0 || r.right + dx > src.width || r.bottom + dy > src.height) return false;
    // An in-place copy through identity tables would rewrite every byte with itself.
    if (&src == &dst && adjust.Identity()) return true;
    // Byte 0 of a pixel is red in the device's order, blue otherwise.
    const ChannelTables tables{{adjust.Table(src.rgbOrder ? 0 : 2).data(), adjust.Table(1).data(),
                                adjust.Table(src.rgbOrder ? 2 : 0).data()}};
    for (const RECT& r : rects)
        for (LONG y = r.top; y < r.bottom; ++y)
            MapChannelBytes(src.Row(y + dy) + size_t(r.left + dx) * 3, dst.Row(y) + size_t(r.left) * 3,
                            size_t(r.right - r.left), tables);
    return true;
}

} // namespace

void Stretch(Surface& dst, const Surface& src, const Region& clip, const StretchParams& p) {
    Axis ax = MakeAxis(p.dst.left, p.dst.right, p.src.left, p.src.right);
    Axis ay = MakeAxis(p.dst.top, p.dst.bottom, p.src.top, p.src.bottom);
    // A zero-sized side on either axis draws nothing.
    if (ax.dstLen <= 0 || ay.dstLen <= 0 || ax.srcLen <= 0 || ay.srcLen <= 0) return;
    RECT dstRect{ax.dst0, ay.dst0, ax.dst0 + ax.dstLen, ay.dst0 + ay.dstLen};
    // Only pixels inside the clip, the destination rectangle and the surface are drawn. The
    // temporary covers just their bounding box, which is why the paint step shifts by -box.left
    // and -box.top.
    Region area = clip.Intersect(dstRect).Intersect(dst.Bounds());
    if (area.Empty()) return;
    RECT box = area.Bounds();
    LONG bw = box.right - box.left, bh = box.bottom - box.top;

    std::shared_ptr<Surface> tmp;
    Xlate xl;
    if (p.mode == HALFTONE) {
        const ColorAdjuster adjust = ColorAdjuster::Of(p.adjust);
        if (UnscaledChannelHalftone(dst, src, area, ax, ay, p, adjust)) return;
        // The temporary holds bytes blue, green, red, 0 with rgbOrder left false, so Xlate::Build
        // converts from it as from any 32-bit surface.
        tmp = MakeSurface(bw, bh, 32);
        if (!tmp) return;
        if (ax.srcLen == ax.dstLen && ay.srcLen == ay.dstLen && !ax.flip && !ay.flip) {
            // Unscaled: each pixel's colour, adjusted.
            for (LONG j = 0; j < bh; ++j) {
                LONG sy = ay.src0 + (box.top - ay.dst0) + j;
                BYTE* drow = tmp->Row(j);
                for (LONG i = 0; i < bw; ++i) {
                    LONG sx = ax.src0 + (box.left - ax.dst0) + i;
                    BYTE r = 0, g = 0, b = 0;
                    // A source pixel outside the source stays black before the adjustment.
                    if (sx >= 0 && sy >= 0 && sx < src.width && sy < src.height) ColourAt(src, sx, sy, p, &r, &g, &b);
                    adjust.Apply(r, g, b);
                    BYTE* px = drow + size_t(i) * 4;
                    px[0] = b;
                    px[1] = g;
                    px[2] = r;
                    px[3] = 0;
                }
            }
            xl = Xlate::Build(*tmp, dst, p.srcBk, p.dstText, p.dstBk);
            // Skips the filtered path, since both share the painting below.
            goto paint;
        }
        auto wx = AreaWeights(ax, box.left - ax.dst0, box.right - ax.dst0, src.width);
        auto wy = AreaWeights(ay, box.top - ay.dst0, box.bottom - ay.dst0, src.height);
        // Colours of the source rows that the box needs, filtered horizontally.
        LONG rowLo = src.height, rowHi = -1;
        for (auto& ws : wy)
            for (const Weight& w : ws) {
                rowLo = std::min(rowLo, w.index);
                rowHi = std::max(rowHi, w.index);
            }
        // Three floats (red, green, blue) per box column for each needed source row.
        std::vector<float> rows(size_t(rowHi - rowLo + 1) * size_t(bw) * 3, 0.0f);
        for (LONG sy = rowLo; sy <= rowHi; ++sy) {
            float* out = &rows[size_t(sy - rowLo) * size_t(bw) * 3];
            for (LONG i = 0; i < bw; ++i) {
                float acc[3] = {0, 0, 0};
                for (const Weight& w : wx[size_t(i)]) {
                    BYTE r, g, b;
                    ColourAt(src, w.index, sy, p, &r, &g, &b);
                    acc[0] += w.w * r;
                    acc[1] += w.w * g;
                    acc[2] += w.w * b;
                }
                std::memcpy(out + size_t(i) * 3, acc, sizeof(acc));
            }
        }
        for (LONG j = 0; j < bh; ++j) {
            BYTE* drow = tmp->Row(j);
            for (LONG i = 0; i < bw; ++i) {
                float acc[3] = {0, 0, 0};
                for (const Weight& w : wy[size_t(j)]) {
                    const float* in = &rows[(size_t(w.index - rowLo) * size_t(bw) + size_t(i)) * 3];
                    acc[0] += w.w * in[0];
                    acc[1] += w.w * in[1];
                    acc[2] += w.w * in[2];
                }
                // Adding 0.5 rounds, and the min stops a weighted sum that lands just above 255
                // from wrapping in the BYTE cast.
                BYTE r = static_cast<BYTE>(std::min(255.0f, acc[0] + 0.5f));
                BYTE g = static_cast<BYTE>(std::min(255.0f, acc[1] + 0.5f));
                BYTE b = static_cast<BYTE>(std::min(255.0f, acc[2] + 0.5f));
                adjust.Apply(r, g, b);
                BYTE* px = drow + size_t(i) * 4;
                px[0] = b;
                px[1] = g;
                px[2] = r;
                px[3] = 0;
            }
        }
        xl = Xlate::Build(*tmp, dst, p.srcBk, p.dstText, p.dstBk);
    } else {
        // The temporary shares the source's format, palette and byte order, so raw values are
        // copied unchanged and converted only once, when painting.
        tmp = MakeSurface(bw, bh, src.bpp);
        if (!tmp) return;
        tmp->palette = src.palette;
        tmp->rgbOrder = src.rgbOrder;
        tmp->monoDdb = src.monoDdb;
        bool shrinkX = ax.srcLen > ax.dstLen, shrinkY = ay.srcLen > ay.dstLen;
        // The AND/OR merge applies only when shrinking along at least one axis. Otherwise these
        // modes fall back to the nearest pixel, like COLORONCOLOR.
        bool merge = (p.mode == BLACKONWHITE || p.mode == WHITEONBLACK) && (shrinkX || shrinkY);
        for (LONG j = 0; j < bh; ++j) {
            LONG dj = box.top + j - ay.dst0;
            for (LONG i = 0; i < bw; ++i) {
                LONG di = box.left + i - ax.dst0;
                uint32_t v;
                if (!merge) {
                    v = src.Get(ClampTo(Nearest(ax, di), src.width), ClampTo(Nearest(ay, dj), src.height));
                } else {
                    LONG x0, x1, y0, y1;
                    Range(ax, di, &x0, &x1);
                    Range(ay, dj, &y0, &y1);
                    // AND starts from all bits set and OR from none, so the first merged pixel
                    // passes through unchanged.
                    v = p.mode == BLACKONWHITE ? 0xFFFFFFFFu : 0;
                    for (LONG sy = y0; sy <= y1; ++sy)
                        for (LONG sx = x0; sx <= x1; ++sx) {
                            uint32_t s = src.Get(ClampTo(sx, src.width), ClampTo(sy, src.height));
                            v = p.mode == BLACKONWHITE ? (v & s) : (v | s);
                        }
                    // Limits the result to the bits of one pixel.
                    v &= src.PixelMask();
                }
                tmp->Set(i, j, v);
            }
        }
        // A caller's translation takes precedence over the one built from the context's colours.
        xl = p.xlate ? *p.xlate : Xlate::Build(*tmp, dst, p.srcBk, p.dstText, p.dstBk);
    }
paint:
    PaintOp op;
    op.rop = p.rop;
    op.brush = p.brush;
    op.src = tmp.get();
    // Destination coordinates map to temporary coordinates by subtracting the box's top-left
    // corner.
    op.srcDx = -box.left;
    op.srcDy = -box.top;
    op.xlate = &xl;
    if (p.mask) {
        op.mask = p.mask;
        op.ropBack = kRopDst;
        // The unstretched mask is aligned to the normalised destination rectangle's top-left
        // corner. Where the mask selects the background operation, kRopDst leaves the destination
        // as it was.
        op.maskDx = p.maskOrigin.x - dstRect.left;
        op.maskDy = p.maskOrigin.y - dstRect.top;
    }
    Paint(dst, area, op);
}

} // namespace plat::gdi
