// Bitmaps: device-dependent bitmaps, DIB sections, and conversion to and from
// device-independent bits.
#include <cstring>

#include "gdi/dc.hpp"
#include "plat/kernel.h"

using namespace plat::gdi;

namespace {

// Two-entry palette, black then white, in RGBQUAD's blue-green-red order.
const std::vector<RGBQUAD> kMonoPalette = {RGBQUAD{0, 0, 0, 0}, RGBQUAD{255, 255, 255, 0}};

// A device bitmap of the given depth: 1-bit bitmaps take the context's colours when drawn.
std::shared_ptr<Surface> NewDeviceBitmap(int width, int height, int bpp) {
    // 16-bit requests are stored as 32-bit surfaces.
    if (bpp == 16) bpp = 32;
    auto s = MakeSurface(width, height, bpp);
    if (!s) return nullptr;
    // 1-bit results are flagged as monochrome device bitmaps and get the black and white palette.
    if (bpp == 1) {
        s->monoDdb = true;
        s->palette = kMonoPalette;
    }
    return s;
}

// The depth of bitmaps made for a context: a memory context's selected bitmap for compatible
// bitmaps (a fresh memory context makes monochrome ones), its device's depth when deviceOnly.
int CompatibleDepth(HDC dc, bool* rgb, bool deviceOnly = false) {
    *rgb = false;
    // A null context means 32 bits; an unknown handle gives 0, which callers treat as failure.
    if (!dc) return 32;
    auto d = DcOf(dc);
    if (!d) return 0;
    // With deviceOnly, a memory context reports its device's depth rather than its selected
    // bitmap's.
    if (d->kind == DcObj::Kind::Memory && deviceOnly) return d->compatibleBpp;
    if (d->kind == DcObj::Kind::Memory) {
        if (d->bitmap && d->bitmap->surface) {
            *rgb = d->bitmap->surface->rgbOrder;
            return d->bitmap->surface->bpp;
        }
        // A memory context with no bitmap selected yields monochrome, 1 bit.
        return 1;
    }
    if (Surface* t = d->Target()) {
        *rgb = t->rgbOrder;
        return t->bpp;
    }
    return d->compatibleBpp;
}

void ConvertInto(const Surface& src, Surface& dst, LONG dstTop) {
    // One colour translation serves the whole copy, and each source pixel goes through it into the
    // destination.
    Xlate xl = Xlate::Build(src, dst, 0xFFFFFF, 0, 0xFFFFFF);
    for (int y = 0; y < src.height; ++y) {
        LONG dy = dstTop + y;
        // Rows outside the destination are skipped and columns stop at the narrower width, so a
        // negative dstTop drops the source's top rows.
        if (dy < 0 || dy >= dst.height) continue;
        for (int x = 0; x < src.width && x < dst.width; ++x) dst.Set(x, dy, xl(src.Get(x, y)));
    }
}

} // namespace

PLATAPI HBITMAP CreateBitmap(int width, int height, UINT planes, UINT bitsPerPixel,
                             const void* bits) {
    // Only a single plane and the listed depths are accepted.
    if (planes != 1 || !(bitsPerPixel == 1 || bitsPerPixel == 4 || bitsPerPixel == 8 ||
                         bitsPerPixel == 16 || bitsPerPixel == 24 || bitsPerPixel == 32)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    auto s = NewDeviceBitmap(width, height, static_cast<int>(bitsPerPixel));
    if (!s) return nullptr;
    // 16-bit input is not copied, because the surface holding it is 32-bit and the rows would not
    // match.
    if (bits && bitsPerPixel != 16) {
        // Device bitmap rows are padded to 16 bits.
        size_t rowBytes = ((size_t(width) * bitsPerPixel + 15) / 16) * 2;
        const BYTE* in = static_cast<const BYTE*>(bits);
        // Each source row is rowBytes long: 10 pixels at 1 bit take 2 bytes, and 3 pixels at 24
        // bits take 10. At most one surface row is copied per line.
        for (int y = 0; y < height; ++y)
            std::memcpy(s->Row(y), in + rowBytes * size_t(y), std::min(rowBytes, s->stride));
    }
    return AddBitmap(s);
}

PLATAPI HBITMAP CreateBitmapIndirect(const BITMAP* bitmap) {
    if (!bitmap) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    return CreateBitmap(bitmap->bmWidth, bitmap->bmHeight, bitmap->bmPlanes, bitmap->bmBitsPixel,
                        bitmap->bmBits);
}

// Uses the context's depth; the rgbOrder flag is kept only at 24 bits and above.
PLATAPI HBITMAP CreateCompatibleBitmap(HDC dc, int width, int height) {
    bool rgb = false;
    int bpp = CompatibleDepth(dc, &rgb);
    if (!bpp) return nullptr;
    auto s = NewDeviceBitmap(width, height, bpp);
    if (!s) return nullptr;
    s->rgbOrder = rgb && bpp >= 24;
    return AddBitmap(s);
}

PLATAPI HBITMAP CreateDIBitmap(HDC dc, const BITMAPINFOHEADER* header, DWORD init,
                               const void* bits, const BITMAPINFO* info, UINT usage) {
    if (!header || header->biSize < sizeof(BITMAPINFOHEADER)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    bool rgb = false;
    // A device-independent bitmap becomes a bitmap of the context's device format.
    int bpp = CompatibleDepth(dc, &rgb, true);
    if (!bpp) return nullptr;
    // The height's sign gives only the row order; the bitmap uses its magnitude.
    LONG h = header->biHeight < 0 ? -header->biHeight : header->biHeight;
    auto s = NewDeviceBitmap(header->biWidth, h, bpp);
    if (!s) return nullptr;
    s->rgbOrder = rgb && bpp >= 24;
    // Without CBM_INIT the bitmap is left as MakeSurface made it.
    if (init & CBM_INIT) {
        std::shared_ptr<PaletteObj> pal;
        // When a context is given, DIB_PAL_COLORS indices resolve against its selected palette.
        if (dc)
            if (auto d = DcOf(dc)) pal = d->st.palette;
        auto src = SurfaceFromDib(info, bits, usage, pal.get(), true);
        // A DIB that cannot be read fails the call.
        if (!src) return nullptr;
        ConvertInto(*src, *s, 0);
    }
    return AddBitmap(s);
}

PLATAPI HBITMAP CreateDIBSection(HDC dc, const BITMAPINFO* info, UINT usage, void** bits,
                                 HANDLE section, DWORD offset) {
    if (bits) *bits = nullptr;
    if (!info || info->bmiHeader.biSize < sizeof(BITMAPINFOHEADER)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    const BITMAPINFOHEADER& h = info->bmiHeader;
    int bpp = h.biBitCount;
    LONG rows = h.biHeight < 0 ? -h.biHeight : h.biHeight;
    // Refused cases: a height of INT32_MIN, which has no positive row count; more than one plane;
    // compression other than BI_RGB or 32-bit BI_BITFIELDS; and more than 256 colours.
    if (h.biHeight == INT32_MIN || h.biPlanes != 1 ||
        !(h.biCompression == BI_RGB || (h.biCompression == BI_BITFIELDS && bpp == 32)) ||
        h.biClrUsed > 256) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    auto s = MakeSurface(h.biWidth, rows, bpp);
    if (!s) return nullptr;
    // A bottom-up DIB stores its bottom line first, so row 0 starts at the last stored line and
    // rows step backwards through the buffer.
    if (h.biHeight > 0) {
        s->scan0 = s->own.data() + s->stride * size_t(rows - 1);
        s->delta = -static_cast<ptrdiff_t>(s->stride);
    }
    s->dibSection = true;
    // The colour table follows the header at biSize bytes. It holds biClrUsed entries, or 2 to the
    // power bpp when that is zero, and no more are read than the surface palette holds.
    if (bpp <= 8) {
        std::shared_ptr<PaletteObj> pal;
        if (dc)
            if (auto d = DcOf(dc)) pal = d->st.palette;
        const BYTE* colours = reinterpret_cast<const BYTE*>(info) + h.biSize;
        size_t n = h.biClrUsed ? h.biClrUsed : (size_t(1) << bpp);
        for (size_t i = 0; i < n && i < s->palette.size(); ++i) {
            // Palette-index entries are 2-byte indices into the context's palette; with no
            // palette, or an index out of range, that entry is left as it was.
            if (usage == DIB_PAL_COLORS) {
                WORD idx;
                std::memcpy(&idx, colours + i * 2, 2);
                if (pal && idx < pal->entries.size()) {
                    const PALETTEENTRY& e = pal->entries[idx];
                    s->palette[i] = RGBQUAD{e.peBlue, e.peGreen, e.peRed, 0};
                }
            } else {
                // Otherwise each entry is a 4-byte RGBQUAD copied as is.
                std::memcpy(&s->palette[i], colours + i * 4, 4);
            }
        }
    }
    s->SyncSurfObj();
    HBITMAP hb = AddBitmap(s);
    // The caller gets the start of the buffer, which is the first stored line.
    if (hb && bits) *bits = s->own.data();
    return hb;
}

PLATAPI int GetDIBits(HDC dc, HBITMAP bitmap, UINT start, UINT lines, LPVOID bits,
                      BITMAPINFO* info, UINT usage) {
    if (!DcOf(dc)) return 0;
    auto bm = BitmapOf(bitmap);
    if (!bm) return 0;
    if (!info || info->bmiHeader.biSize < sizeof(BITMAPINFOHEADER)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    const Surface& s = *bm->surface;
    BITMAPINFOHEADER& h = info->bmiHeader;
    // Query mode: with biBitCount 0 the header is filled from the bitmap. Then the image size is
    // set, along with the colour table for palette depths under DIB_RGB_COLORS. Returns the height
    // when no buffer is given, else 0.
    if (h.biBitCount == 0 || !bits) {
        if (h.biBitCount == 0) {
            h.biWidth = s.width;
            h.biHeight = s.height;
            h.biPlanes = 1;
            h.biBitCount = static_cast<WORD>(s.bpp);
            h.biCompression = BI_RGB;
        }
        h.biSizeImage = static_cast<DWORD>(DibStride(h.biWidth, h.biBitCount) *
                                           size_t(h.biHeight < 0 ? -h.biHeight : h.biHeight));
        if (h.biBitCount <= 8 && usage == DIB_RGB_COLORS) {
            size_t n = size_t(1) << h.biBitCount;
            // Same-depth requests get the bitmap's palette and others a grey ramp: at 4 bits entry
            // i is i*255/15, so entry 5 is 85.
            for (size_t i = 0; i < n; ++i)
                info->bmiColors[i] = h.biBitCount == s.bpp && i < s.palette.size()
                                         ? s.palette[i]
                                         : RGBQUAD{BYTE(i * 255 / (n - 1)), BYTE(i * 255 / (n - 1)),
                                                   BYTE(i * 255 / (n - 1)), 0};
        }
        return bits ? 0 : s.height;
    }
    int bpp = h.biBitCount;
    // Only uncompressed 1, 4, 8, 24 and 32-bit output is converted.
    if (!(bpp == 1 || bpp == 4 || bpp == 8 || bpp == 24 || bpp == 32) || h.biCompression != BI_RGB) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    bool topDown = h.biHeight < 0;
    size_t stride = DibStride(s.width, bpp);
    // Lines are converted one by one into the caller's buffer.
    std::vector<RGBQUAD> table;
    if (bpp <= 8) {
        size_t n = size_t(1) << bpp;
        for (size_t i = 0; i < n; ++i) {
            if (bpp == s.bpp && i < s.palette.size()) table.push_back(s.palette[i]);
            else {
                BYTE v = BYTE(i * 255 / (n - 1));
                table.push_back(RGBQUAD{v, v, v, 0});
            }
        }
        if (usage == DIB_RGB_COLORS)
            std::memcpy(info->bmiColors, table.data(), table.size() * sizeof(RGBQUAD));
    }
    auto line = MakeSurface(s.width, 1, bpp);
    if (!line) return 0;
    if (bpp <= 8) line->palette = table;
    Xlate xl = Xlate::Build(s, *line, 0xFFFFFF, 0, 0xFFFFFF);
    UINT done = 0;
    // Stops at the bitmap's last scan and returns the count actually converted.
    for (UINT i = 0; i < lines && start + i < UINT(s.height); ++i) {
        UINT scan = start + i; // DIB scan number
        // DIB scan 0 is the bottom line unless the DIB is top-down: in a 100-line bitmap, scan 0
        // reads row 99.
        int y = topDown ? int(scan) : s.height - 1 - int(scan);
        for (int x = 0; x < s.width; ++x) line->Set(x, 0, xl(s.Get(x, y)));
        // Line i of the request lands at stride*i in the buffer, so the buffer begins with scan
        // start.
        std::memcpy(static_cast<BYTE*>(bits) + stride * i, line->Row(0), stride);
        ++done;
    }
    return static_cast<int>(done);
}

PLATAPI int SetDIBits(HDC dc, HBITMAP bitmap, UINT start, UINT lines, const void* bits,
                      const BITMAPINFO* info, UINT usage) {
    auto bm = BitmapOf(bitmap);
    if (!bm) return 0;
    std::shared_ptr<PaletteObj> pal;
    if (dc)
        if (auto d = DcOf(dc)) pal = d->st.palette;
    if (!info) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    // The given lines form a DIB of their own, placed at their scan numbers.
    size_t headerAndColours = info->bmiHeader.biSize +
                              (info->bmiHeader.biBitCount <= 8
                                   ? (info->bmiHeader.biClrUsed ? info->bmiHeader.biClrUsed
                                                                : (1u << info->bmiHeader.biBitCount)) *
                                         (usage == DIB_PAL_COLORS ? 2 : 4)
                                   : 0);
    // The copy holds at most 1064 bytes of header and colour table; only the copy's height is
    // rewritten, so the caller's header is untouched.
    std::vector<BYTE> header(reinterpret_cast<const BYTE*>(info),
                             reinterpret_cast<const BYTE*>(info) + std::min<size_t>(headerAndColours, 40 + 1024));
    auto* hi = reinterpret_cast<BITMAPINFO*>(header.data());
    LONG total = info->bmiHeader.biHeight < 0 ? -info->bmiHeader.biHeight : info->bmiHeader.biHeight;
    // Nothing is set when no lines are asked for or start is past the DIB's height.
    if (lines == 0 || start >= UINT(total)) return 0;
    UINT n = std::min<UINT>(lines, UINT(total) - start);
    bool topDown = info->bmiHeader.biHeight < 0;
    // The copy's height becomes n, so SurfaceFromDib reads only the given lines.
    hi->bmiHeader.biHeight = topDown ? -LONG(n) : LONG(n);
    auto src = SurfaceFromDib(hi, bits, usage, pal.get(), true);
    if (!src) return 0;
    Surface& dst = *bm->surface;
    // Example: a bottom-up DIB of 100 lines with start 10 and 20 lines covers rows 70 to 89. In a
    // 120-row bitmap the next line adds 20, placing them at 90.
    LONG top = topDown ? LONG(start) : total - LONG(start) - LONG(n);
    // Rows of the bitmap and of the whole DIB line up when their heights agree.
    top += dst.height - total;
    ConvertInto(*src, dst, top);
    return static_cast<int>(n);
}

PLATAPI LONG GetBitmapBits(HBITMAP bitmap, LONG size, LPVOID bits) {
    auto bm = BitmapOf(bitmap);
    if (!bm) return 0;
    const Surface& s = *bm->surface;
    // Same 16-bit row padding as CreateBitmap: 10 pixels at 32 bits give 40 bytes per row.
    size_t rowBytes = ((size_t(s.width) * s.bpp + 15) / 16) * 2;
    size_t total = rowBytes * size_t(s.height);
    // A null buffer returns the size needed.
    if (!bits) return static_cast<LONG>(total);
    // A size of zero or less copies nothing; otherwise copying stops after size bytes, possibly
    // partway through a row.
    size_t n = std::min(total, size > 0 ? size_t(size) : 0);
    for (size_t y = 0; y * rowBytes < n; ++y)
        std::memcpy(static_cast<BYTE*>(bits) + y * rowBytes, s.Row(int(y)),
                    std::min(rowBytes, n - y * rowBytes));
    return static_cast<LONG>(n);
}
