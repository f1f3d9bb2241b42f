// Alpha blending and gradients. Both compose their result in a 32-bit surface and copy it onto
// the destination, so that a printer context's driver receives them as copies.
#include <algorithm>
#include <cmath>

#include "gdi/draw_common.hpp"
#include "gdi/stretch.hpp"
#include "plat/kernel.h"

using namespace plat::gdi;
using namespace plat::engine;

namespace {

// Copies a 32-bit composition (top-left at dst's device point) onto the destination.
BOOL Deliver(DrawCall& c, Surface& comp, POINT at, const Region* only = nullptr) {
    // The translation converts the 32-bit composition into the target's pixel format. When `only`
    // is given, the copy is clipped by c.ClipTo(*only) instead of the call's clip, so pixels of
    // the bounding box outside that region are not written.
    Xlate xl = Xlate::Build(comp, *c.target, 0xFFFFFF, 0, 0xFFFFFF);
    XlateImpl xo(xl, comp, *c.target);
    RECTL rl{at.x, at.y, at.x + comp.width, at.y + comp.height};
    POINTL sp{0, 0};
    std::unique_ptr<ClipImpl> clip;
    if (only) clip = c.ClipTo(*only);
    return CallCopyBits(&c.target->so, &comp.so, clip ? &clip->pub : c.Clip(), &xo.pub, &rl, &sp);
}

// Points outside the surface read as black; a monochrome DDB reads a nonzero pixel as white and
// zero as black.
void ReadColour(const Surface& s, LONG x, LONG y, BYTE* r, BYTE* g, BYTE* b) {
    if (x < 0 || y < 0 || x >= s.width || y >= s.height) {
        *r = *g = *b = 0;
        return;
    }
    uint32_t v = s.Get(x, y);
    COLORREF c = s.monoDdb ? (v ? RGB(255, 255, 255) : 0) : s.ToColor(v);
    *r = GetRValue(c);
    *g = GetGValue(c);
    *b = GetBValue(c);
}

} // namespace

// Each destination pixel takes the nearest source sample, mixes it with the current destination
// colour, and writes the result into a 32-bit composition, which Deliver then copies onto the
// destination.
PLATAPI BOOL AlphaBlend(HDC dst, int xDst, int yDst, int wDst, int hDst, HDC src, int xSrc,
                        int ySrc, int wSrc, int hSrc, BLENDFUNCTION blend) {
    DrawCall c;
    if (!c.Begin(dst)) return FALSE;
    auto sdc = DcOf(src);
    if (!sdc) return FALSE;
    Surface* ss = sdc->Target();
    if (!ss) {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    POINT s0 = ToDevice(sdc->st, xSrc, ySrc);
    // The source rectangle must lie wholly inside the source surface, and the destination size is
    // capped at kMaxSurfaceSide so that the composition can be made.
    if (blend.BlendOp != AC_SRC_OVER || wDst <= 0 || hDst <= 0 || wSrc <= 0 || hSrc <= 0 ||
        s0.x < 0 || s0.y < 0 || s0.x + wSrc > ss->width || s0.y + hSrc > ss->height ||
        wDst > kMaxSurfaceSide || hDst > kMaxSurfaceSide) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    // Per-pixel alpha is used only for a 32-bit source; with any other source the AC_SRC_ALPHA
    // flag is ignored.
    bool perPixel = (blend.AlphaFormat & AC_SRC_ALPHA) && ss->bpp == 32;
    POINT d0 = ToDevice(c.dc->st, xDst, yDst);
    auto comp = MakeSurface(wDst, hDst, 32);
    if (!comp) return FALSE;
    unsigned sca = blend.SourceConstantAlpha;
    for (int y = 0; y < hDst; ++y) {
        // Samples are taken at pixel centres: with hSrc 4 and hDst 2, y 0 gives 4/4 = 1 and y 1
        // gives 12/4 = 3, so source rows 1 and 3 are used.
        LONG sy = s0.y + LONG((int64_t(2 * y + 1) * hSrc) / (2 * hDst));
        for (int x = 0; x < wDst; ++x) {
            LONG sx = s0.x + LONG((int64_t(2 * x + 1) * wSrc) / (2 * wDst));
            BYTE sr, sg, sb, dr, dg, db;
            ReadColour(*ss, sx, sy, &sr, &sg, &sb);
            ReadColour(*c.target, d0.x + x, d0.y + y, &dr, &dg, &db);
            unsigned a = sca;
            // The per-pixel alpha is scaled by the constant alpha: source alpha 128 with a
            // constant of 128 gives 64.
            if (perPixel) a = (ss->Get(sx, sy) >> 24) * sca / 255;
            // A source with per-pixel alpha holds premultiplied colours.
            auto mix = [&](unsigned s, unsigned d) {
                // Without per-pixel alpha, a equals the constant: source 100, destination 200 and
                // a of 128 give 100*128/255 + 200*127/255 = 50 + 99 = 149.
                unsigned sv = perPixel ? s * sca / 255 : s * a / 255;
                unsigned v = sv + d * (255 - a) / 255;
                return static_cast<BYTE>(std::min(255u, v));
            };
            BYTE* px = comp->Row(y) + x * 4;
            px[0] = mix(sb, db);
            px[1] = mix(sg, dg);
            px[2] = mix(sr, dr);
            // The alpha byte of the composition is always written as 0.
            px[3] = 0;
        }
    }
    return Deliver(c, *comp, d0);
}

// Each mesh element gets its own composition, cut to the clip's bounds and delivered on its own; a
// bad index stops the call, but elements drawn before it stay drawn.
PLATAPI BOOL GradientFill(HDC dc, TRIVERTEX* vertices, ULONG vertexCount, PVOID mesh,
                          ULONG meshCount, ULONG mode) {
    DrawCall c;
    if (!c.Begin(dc)) return FALSE;
    if (!vertices || !mesh || vertexCount == 0 || vertexCount > 0x100000 || meshCount > 0x100000 ||
        mode > GRADIENT_FILL_TRIANGLE) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    std::vector<POINT> pts(vertexCount);
    // Vertices are converted to device coordinates once, and every mesh element reuses them.
    for (ULONG i = 0; i < vertexCount; ++i) pts[i] = ToDevice(c.dc->st, vertices[i].x, vertices[i].y);
    RECT limit = c.clip.Bounds();
    for (ULONG m = 0; m < meshCount; ++m) {
        if (mode != GRADIENT_FILL_TRIANGLE) {
            auto& gr = static_cast<GRADIENT_RECT*>(mesh)[m];
            if (gr.UpperLeft >= vertexCount || gr.LowerRight >= vertexCount) {
                SetLastError(ERROR_INVALID_PARAMETER);
                return FALSE;
            }
            const TRIVERTEX &v0 = vertices[gr.UpperLeft], &v1 = vertices[gr.LowerRight];
            POINT p0 = pts[gr.UpperLeft], p1 = pts[gr.LowerRight];
            RECT r{std::min(p0.x, p1.x), std::min(p0.y, p1.y), std::max(p0.x, p1.x), std::max(p0.y, p1.y)};
            RECT vis{std::max(r.left, limit.left), std::max(r.top, limit.top),
                     std::min(r.right, limit.right), std::min(r.bottom, limit.bottom)};
            if (vis.right <= vis.left || vis.bottom <= vis.top) continue;
            auto comp = MakeSurface(vis.right - vis.left, vis.bottom - vis.top, 32);
            if (!comp) return FALSE;
            bool vertical = mode == GRADIENT_FILL_RECT_V;
            // i is the pixel's distance from the start of the span. It is mirrored when the
            // UpperLeft vertex lies right of, or below, the LowerRight one, so v0's colour stays
            // at p0's side: with span 10, i 0 becomes 9.
            LONG span = vertical ? r.bottom - r.top : r.right - r.left;
            bool flip = vertical ? p0.y > p1.y : p0.x > p1.x;
            for (LONG y = vis.top; y < vis.bottom; ++y)
                for (LONG x = vis.left; x < vis.right; ++x) {
                    LONG i = vertical ? y - r.top : x - r.left;
                    if (flip) i = span - 1 - i;
                    auto ch = [&](COLOR16 a, COLOR16 b) {
                        // Channels are interpolated at 16 bits and the high byte is kept: 0 to
                        // 0xFF00 at i 5 of span 10 gives 0x7F80, which becomes 0x7F.
                        return static_cast<BYTE>((a + (int64_t(b) - a) * i / std::max<LONG>(span, 1)) >> 8);
                    };
                    BYTE* px = comp->Row(y - vis.top) + (x - vis.left) * 4;
                    px[0] = ch(v0.Blue, v1.Blue);
                    px[1] = ch(v0.Green, v1.Green);
                    px[2] = ch(v0.Red, v1.Red);
                }
            if (!Deliver(c, *comp, POINT{vis.left, vis.top})) return FALSE;
        } else {
            auto& gt = static_cast<GRADIENT_TRIANGLE*>(mesh)[m];
            if (gt.Vertex1 >= vertexCount || gt.Vertex2 >= vertexCount || gt.Vertex3 >= vertexCount) {
                SetLastError(ERROR_INVALID_PARAMETER);
                return FALSE;
            }
            const TRIVERTEX* v[3] = {&vertices[gt.Vertex1], &vertices[gt.Vertex2], &vertices[gt.Vertex3]};
            POINT p[3] = {pts[gt.Vertex1], pts[gt.Vertex2], pts[gt.Vertex3]};
            Path path;
            path.AddPolygon(p, 3, true);
            // The triangle's coverage is intersected with the clip, and the bounds of that area
            // set the composition's size.
            Region area = Region::Combine(FillCoverage(path, FP_ALTERNATEMODE, limit), c.clip, RGN_AND);
            if (area.Empty()) continue;
            RECT b = area.Bounds();
            auto comp = MakeSurface(b.right - b.left, b.bottom - b.top, 32);
            if (!comp) return FALSE;
            double det = double(p[1].y - p[2].y) * (p[0].x - p[2].x) + double(p[2].x - p[1].x) * (p[0].y - p[2].y);
            // A zero determinant means the three points lie on one line; the triangle is skipped.
            if (det == 0) continue;
            for (LONG y = b.top; y < b.bottom; ++y)
                for (LONG x = b.left; x < b.right; ++x) {
                    // w0, w1 and w2 are the barycentric weights of the pixel relative to the three
                    // vertices; inside the triangle each lies between 0 and 1 and they sum to 1.
                    double w0 = (double(p[1].y - p[2].y) * (x - p[2].x) + double(p[2].x - p[1].x) * (y - p[2].y)) / det;
                    double w1 = (double(p[2].y - p[0].y) * (x - p[2].x) + double(p[0].x - p[2].x) * (y - p[2].y)) / det;
                    double w2 = 1 - w0 - w1;
                    auto ch = [&](COLOR16 TRIVERTEX::*f) {
                        double val = w0 * (v[0]->*f) + w1 * (v[1]->*f) + w2 * (v[2]->*f);
                        // The value is clamped to the 16-bit range and its high byte taken: 0xFF00
                        // gives 255.
                        return static_cast<BYTE>(std::clamp(val, 0.0, 65535.0) / 256.0);
                    };
                    BYTE* px = comp->Row(y - b.top) + (x - b.left) * 4;
                    px[0] = ch(&TRIVERTEX::Blue);
                    px[1] = ch(&TRIVERTEX::Green);
                    px[2] = ch(&TRIVERTEX::Red);
                }
            // The area is passed as the clip, so corners of the bounding box outside the triangle
            // are left untouched.
            if (!Deliver(c, *comp, POINT{b.left, b.top}, &area)) return FALSE;
        }
    }
    return TRUE;
}
