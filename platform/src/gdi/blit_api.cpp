// Blits between device contexts and from device-independent bits, with raster operations, masks
// and stretching. A printer context's driver receives them through its bit-block, copy and
// stretch hooks.
#include <algorithm>
#include <cstring>

#include "gdi/draw_common.hpp"
#include "gdi/stretch.hpp"
#include "plat/kernel.h"

using namespace plat::gdi;
using namespace plat::engine;

namespace {

BYTE RopCode(DWORD rop) { return static_cast<BYTE>((rop >> 16) & 0xFF); }

// Copies (or combines with a raster operation) src's rectangle at (sx, sy) into the destination
// rectangle, both in device units, with the given translation.
BOOL BlitDevice(DrawCall& c, Surface& src, const Xlate& xl, RECT dr, LONG sx, LONG sy, BYTE code,
                Surface* mask, POINTL maskPt, BYTE backCode) {
    // The driver receives xo.pub by address, so this local must stay alive until the hook returns.
    XlateImpl xo(xl, src, *c.target);
    RECTL rl = dr;
    POINTL sp{sx, sy};
    // The brush is fetched only when the foreground code, or the background code with a mask,
    // reads the pattern. Otherwise the driver gets no brush.
    auto brush = RopUsesPattern(code) || (mask && RopUsesPattern(backCode)) ? c.SelectedBrush() : nullptr;
    // A plain source copy without a mask goes through the copy hook. Every other code goes through
    // the bit-block hook.
    if (code == 0xCC && !mask)
        return CallCopyBits(&c.target->so, &src.so, c.Clip(), &xo.pub, &rl, &sp);
    // The foreground code goes in the low byte and the background code in the next byte. Without a
    // mask both bytes match, so 0xCC gives 0xCCCC.
    ROP4 rop4 = ROP4(code) | (ROP4(mask ? backCode : code) << 8);
    return CallBitBlt(&c.target->so, &src.so, mask ? &mask->so : nullptr, c.Clip(), &xo.pub, &rl,
                      &sp, mask ? &maskPt : nullptr, brush ? &brush->pub : nullptr, c.BrushOrigin(), rop4);
}

// Stretches src's rectangle into the destination rectangle (device units, possibly mirrored).
BOOL StretchDevice(DrawCall& c, Surface& src, COLORREF srcBk, RECT dr, RECT sr, BYTE code) {
    const DcState& st = c.dc->st;
    Xlate xl = Xlate::Build(src, *c.target, srcBk, ResolveColor(st, st.text), ResolveColor(st, st.bk));
    XlateImpl xo(xl, src, *c.target);
    COLORADJUSTMENT ca = st.adjust;
    // A plain copy is stretched straight onto the target, with a zero halftone origin, no mask and
    // the context's stretch mode.
    if (code == 0xCC) {
        RECTL drl = dr, srl = sr;
        POINTL org{0, 0};
        return CallStretchBlt(&c.target->so, &src.so, nullptr, c.Clip(), &xo.pub, &ca, &org, &drl,
                              &srl, nullptr, ULONG(st.stretchMode));
    }
    // Other operations: stretch into a surface of the destination's format, then combine.
    RECT n{std::min(dr.left, dr.right), std::min(dr.top, dr.bottom), std::max(dr.left, dr.right),
           std::max(dr.top, dr.bottom)};
    // The temporary is sized to the ordered rectangle n, because dr may be mirrored. For example,
    // dr {50,10,20,40} gives n {20,10,50,40}, which is a 30x30 surface.
    auto tmp = MakeSurface(n.right - n.left, n.bottom - n.top, c.target->bpp);
    if (!tmp) return FALSE;
    tmp->palette = c.target->palette;
    tmp->rgbOrder = c.target->rgbOrder;
    StretchParams p;
    // dr is moved into the temporary's coordinates but keeps its orientation, so the stretch does
    // the mirroring. With the example above it becomes {30,0,0,30}.
    p.dst = RECT{dr.left - n.left, dr.top - n.top, dr.right - n.left, dr.bottom - n.top};
    p.src = sr;
    p.mode = st.stretchMode;
    p.adjust = &ca;
    p.srcBk = srcBk;
    p.dstText = ResolveColor(st, st.text);
    p.dstBk = ResolveColor(st, st.bk);
    Stretch(*tmp, src, Region::FromRect(tmp->Bounds()), p);
    // The temporary already has the destination's format and palette, so a default Xlate is used.
    // The raster operation then runs as an unscaled blit at n.
    return BlitDevice(c, *tmp, Xlate(), n, 0, 0, code, nullptr, POINTL{0, 0}, code);
}

// Finds the source context and its target surface and stores the surface in *surface. It returns
// null for an unknown handle, and for a context without a surface it also sets
// ERROR_INVALID_HANDLE.
std::shared_ptr<DcObj> SourceDc(HDC src, Surface** surface) {
    auto s = DcOf(src);
    if (!s) return nullptr;
    *surface = s->Target();
    if (!*surface) {
        SetLastError(ERROR_INVALID_HANDLE);
        return nullptr;
    }
    return s;
}

} // namespace

PLATAPI BOOL MaskBlt(HDC dst, int xDst, int yDst, int width, int height, HDC src, int xSrc,
                     int ySrc, HBITMAP mask, int xMask, int yMask, DWORD rop4) {
    DrawCall c;
    if (!c.Begin(dst)) return FALSE;
    // The foreground code comes from bits 16..23 of rop4 and the background code from bits 24..31.
    BYTE fore = RopCode(rop4), back = static_cast<BYTE>((rop4 >> 24) & 0xFF);
    std::shared_ptr<BitmapObj> maskObj;
    if (mask) {
        maskObj = BitmapOf(mask);
        if (!maskObj) return FALSE;
        // Only one-bit-per-pixel bitmaps are accepted as masks.
        if (maskObj->surface->bpp != 1) {
            SetLastError(ERROR_INVALID_PARAMETER);
            return FALSE;
        }
    } else {
        back = fore;
    }
    // A negative extent moves both the destination and source origins back. For example, xDst 100,
    // xSrc 10 and width -30 become xDst 70, xSrc -20 and width 30.
    if (width < 0) {
        xDst += width;
        xSrc += width;
        width = -width;
    }
    if (height < 0) {
        yDst += height;
        ySrc += height;
        height = -height;
    }
    // Only the origin is mapped to device units. Width and height are used as device pixels
    // unchanged.
    POINT d = ToDevice(c.dc->st, xDst, yDst);
    RECT dr{d.x, d.y, d.x + width, d.y + height};
    bool needSrc = RopUsesSource(fore) || RopUsesSource(back);
    // When neither code reads the source, the source handle is never looked up. The blit combines
    // only the pattern, the mask and the destination.
    if (!needSrc) {
        auto brush = c.SelectedBrush();
        RECTL rl = dr;
        POINTL mp{xMask, yMask};
        return CallBitBlt(&c.target->so, nullptr, maskObj ? &maskObj->surface->so : nullptr, c.Clip(),
                          nullptr, &rl, nullptr, maskObj ? &mp : nullptr, brush ? &brush->pub : nullptr,
                          c.BrushOrigin(), ROP4(fore) | (ROP4(back) << 8));
    }
    Surface* ss = nullptr;
    auto sdc = SourceDc(src, &ss);
    if (!sdc) return FALSE;
    POINT s = ToDevice(sdc->st, xSrc, ySrc);
    const DcState& st = c.dc->st;
    // The translation takes the source context's background and the destination's text and
    // background colours.
    Xlate xl = Xlate::Build(*ss, *c.target, ResolveColor(sdc->st, sdc->st.bk), ResolveColor(st, st.text),
                            ResolveColor(st, st.bk));
    return BlitDevice(c, *ss, xl, dr, s.x, s.y, fore, maskObj ? maskObj->surface.get() : nullptr,
                      POINTL{xMask, yMask}, back);
}

PLATAPI BOOL BitBlt(HDC dst, int x, int y, int cx, int cy, HDC src, int x1, int y1, DWORD rop) {
    DWORD code = RopCode(rop);
    // The single code fills both the foreground and background bytes and no mask is passed.
    // SRCCOPY therefore becomes 0xCCCC0000.
    return MaskBlt(dst, x, y, cx, cy, src, x1, y1, nullptr, 0, 0, (code << 16) | (code << 24));
}

PLATAPI BOOL StretchBlt(HDC dst, int xDst, int yDst, int wDst, int hDst, HDC src, int xSrc,
                        int ySrc, int wSrc, int hSrc, DWORD rop) {
    BYTE code = RopCode(rop);
    // Unscaled copies are plain blits, except in HALFTONE mode, whose colour adjustment applies
    // at any scale.
    auto dd = DcOf(dst);
    if (!dd) return FALSE;
    // Only equal, positive extents become a BitBlt. Negative extents, even equal ones, go on to
    // the stretch so the mirroring is kept.
    if (wDst == wSrc && hDst == hSrc && wDst > 0 && hDst > 0 && dd->st.stretchMode != HALFTONE)
        return BitBlt(dst, xDst, yDst, wDst, hDst, src, xSrc, ySrc, rop);
    // Codes that do not read the source are pattern fills of the destination rectangle, so nothing
    // needs scaling.
    if (!RopUsesSource(code)) return PatBlt(dst, xDst, yDst, wDst, hDst, rop);
    DrawCall c;
    if (!c.Begin(dst)) return FALSE;
    Surface* ss = nullptr;
    auto sdc = SourceDc(src, &ss);
    if (!sdc) return FALSE;
    // A zero source extent cannot be scaled from. It is checked only after the source context has
    // been found.
    if (wSrc == 0 || hSrc == 0) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    POINT d0 = ToDevice(c.dc->st, xDst, yDst), s0 = ToDevice(sdc->st, xSrc, ySrc);
    // Both rectangles keep their signs, so a negative extent reaches StretchDevice as a mirrored
    // rectangle.
    RECT dr{d0.x, d0.y, d0.x + wDst, d0.y + hDst};
    RECT sr{s0.x, s0.y, s0.x + wSrc, s0.y + hSrc};
    return StretchDevice(c, *ss, ResolveColor(sdc->st, sdc->st.bk), dr, sr, code);
}

PLATAPI int StretchDIBits(HDC dc, int xDst, int yDst, int wDst, int hDst, int xSrc, int ySrc,
                          int wSrc, int hSrc, const void* bits, const BITMAPINFO* info,
                          UINT usage, DWORD rop) {
    DrawCall c;
    if (!c.Begin(dc)) return 0;
    auto src = SurfaceFromDib(info, bits, usage, c.dc->st.palette.get(), true);
    if (!src) return 0;
    // Source rows count from the bottom of a bottom-up DIB.
    bool bottomUp = info->bmiHeader.biHeight > 0;
    // A bottom-up DIB counts rows from the bottom. For height 100, ySrc 10 and hSrc 20, top is 100
    // - 10 - 20 = 70, so the rectangle covers rows 70..90 from the top.
    LONG top = bottomUp ? src->height - ySrc - hSrc : ySrc;
    RECT sr{xSrc, top, xSrc + wSrc, top + hSrc};
    if (bottomUp && hSrc < 0) sr = RECT{xSrc, src->height - ySrc, xSrc + wSrc, src->height - ySrc - hSrc};
    POINT d0 = ToDevice(c.dc->st, xDst, yDst);
    RECT dr{d0.x, d0.y, d0.x + wDst, d0.y + hDst};
    BYTE code = RopCode(rop);
    BOOL ok;
    if (wDst == wSrc && hDst == hSrc && wDst > 0 && hDst > 0 && c.dc->st.stretchMode != HALFTONE) {
        const DcState& st = c.dc->st;
        // Here the destination's background serves as both the source background and the
        // destination background.
        Xlate xl = Xlate::Build(*src, *c.target, ResolveColor(st, st.bk), ResolveColor(st, st.text),
                                ResolveColor(st, st.bk));
        ok = BlitDevice(c, *src, xl, dr, sr.left, sr.top, code, nullptr, POINTL{0, 0}, code);
    } else {
        ok = StretchDevice(c, *src, ResolveColor(c.dc->st, c.dc->st.bk), dr, sr, code);
    }
    // Success returns the source scan count |hSrc| and failure returns 0.
    return ok ? std::abs(hSrc) : 0;
}

PLATAPI int SetDIBitsToDevice(HDC dc, int xDst, int yDst, DWORD w, DWORD h, int xSrc, int ySrc,
                              UINT startScan, UINT lines, const void* bits,
                              const BITMAPINFO* info, UINT usage) {
    DrawCall c;
    if (!c.Begin(dc)) return 0;
    // Extents above 0x7FFFFFFF would turn negative when cast to LONG for the rectangle, so they
    // are rejected.
    if (!info || w > 0x7FFFFFFF || h > 0x7FFFFFFF) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    auto src = SurfaceFromDib(info, bits, usage, c.dc->st.palette.get(), true, lines);
    if (!src) return 0;
    bool bottomUp = info->bmiHeader.biHeight > 0;
    // The band holds DIB scans startScan .. startScan + lines - 1 (counted from the bottom of a
    // bottom-up DIB); only the first band of a DIB is placed exactly.
    LONG total = src->height;
    // The returned count is lines limited to the surface height. A lines value of 0 counts the
    // whole surface.
    UINT n = std::min<UINT>(lines ? lines : UINT(total), UINT(total));
    // For a bottom-up surface of 100 rows with ySrc 10 and h 20, top is 70.
    LONG top = bottomUp ? total - ySrc - LONG(h) : ySrc;
    (void)startScan;
    POINT d0 = ToDevice(c.dc->st, xDst, yDst);
    RECT dr{d0.x, d0.y, d0.x + LONG(w), d0.y + LONG(h)};
    Xlate xl = Xlate::Build(*src, *c.target, 0xFFFFFF, ResolveColor(c.dc->st, c.dc->st.text),
                            ResolveColor(c.dc->st, c.dc->st.bk));
    // This is always a plain copy (0xCC) with no raster operation or mask.
    if (!BlitDevice(c, *src, xl, dr, xSrc, top, 0xCC, nullptr, POINTL{0, 0}, 0xCC)) return 0;
    return static_cast<int>(n);
}
