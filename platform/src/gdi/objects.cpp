/*
 * Keeps one process-wide table that maps handle values to shared GDI objects under a single mutex:
 * AddObject issues handles, FindObject looks them up and RemoveObject drops them. Lookups hand out
 * shared pointers, so an object removed while a caller still holds it stays alive until that
 * caller lets go. The same file turns a brush into a form that can be drawn on a given target
 * surface: a solid pixel, an 8x8 hatch with an optional transparency mask, or a pattern translated
 * to the target's format. It also builds surfaces from device-independent bitmaps, expanding
 * 16-bit and bit-field pixels to 24 bits.
 */
#include "gdi/objects.hpp"

#include <cstring>
#include <mutex>
#include <unordered_map>

#include "plat/kernel.h"

namespace plat::gdi {
namespace {

// Handles start at 0x00100000 and only grow, so a handle is never zero and a removed one is not
// issued again.
struct Table {
    std::mutex lock;
    std::unordered_map<uintptr_t, std::shared_ptr<GdiObject>> objects;
    uintptr_t next = 0x00100000;
};
Table& T() {
    static Table* t = new Table; // never destroyed: objects may be deleted during exit
    return *t;
}

} // namespace

void SetInvalidHandle() { SetLastError(ERROR_INVALID_HANDLE); }

// Stock objects are left out of the count.
size_t ObjectCount() {
    Table& t = T();
    std::lock_guard<std::mutex> g(t.lock);
    size_t count = 0;
    for (const auto& entry : t.objects) count += entry.second->stock ? 0 : 1;
    return count;
}

HGDIOBJ AddObject(std::shared_ptr<GdiObject> object) {
    if (!object) return nullptr;
    Table& t = T();
    std::lock_guard<std::mutex> g(t.lock);
    uintptr_t h = t.next;
    // Handles step by 4: the first is 0x00100000, the next 0x00100004.
    t.next += 4;
    t.objects.emplace(h, std::move(object));
    return reinterpret_cast<HGDIOBJ>(h);
}

std::shared_ptr<GdiObject> FindObject(HGDIOBJ h) {
    Table& t = T();
    std::lock_guard<std::mutex> g(t.lock);
    auto it = t.objects.find(reinterpret_cast<uintptr_t>(h));
    return it == t.objects.end() ? nullptr : it->second;
}

bool RemoveObject(HGDIOBJ h) {
    std::shared_ptr<GdiObject> doomed; // released outside the lock
    Table& t = T();
    // The guard is declared after doomed, so it unlocks first and the last reference to the object
    // drops only after the mutex is free.
    std::lock_guard<std::mutex> g(t.lock);
    auto it = t.objects.find(reinterpret_cast<uintptr_t>(h));
    if (it == t.objects.end()) return false;
    doomed = std::move(it->second);
    t.objects.erase(it);
    return true;
}

HBITMAP AddBitmap(std::shared_ptr<Surface> surface) {
    if (!surface) return nullptr;
    auto b = std::make_shared<BitmapObj>();
    b->surface = surface;
    HBITMAP h = reinterpret_cast<HBITMAP>(AddObject(b));
    // The surface learns its handle only after AddObject has issued it, and SyncSurfObj runs after
    // that so it sees the handle.
    surface->handle = h;
    surface->SyncSurfObj();
    return h;
}

std::shared_ptr<BitmapObj> BitmapOf(HGDIOBJ h) { return ObjectAs<BitmapObj>(h, OBJ_BITMAP); }

std::shared_ptr<RealizedFont> FontObj::Realized() {
    // The font is realized from lf on first use and cached for later calls.
    if (!realized_) realized_ = RealizedFont::Realize(lf);
    return realized_;
}

// ---- brushes -----------------------------------------------------------------------------------

static bool HatchBit(ULONG_PTR hatch, int x, int y) {
    // Each style draws lines in an 8x8 cell on row or column 7 or on the diagonals; HS_BDIAGONAL,
    // for example, sets (0,7) through (7,0). An unknown style sets no bit, leaving the cell all
    // background.
    switch (hatch) {
    case HS_HORIZONTAL: return y == 7;
    case HS_VERTICAL: return x == 7;
    case HS_FDIAGONAL: return x == y;
    case HS_BDIAGONAL: return x + y == 7;
    case HS_CROSS: return x == 7 || y == 7;
    case HS_DIAGCROSS: return x == y || x + y == 7;
    default: return false;
    }
}

bool RealizeBrush(const BrushObj& brush, const Surface& dst, COLORREF text, COLORREF bk,
                  int bkMode, COLORREF dcBrushColor, Brush* out) {
    *out = Brush();
    switch (brush.lb.lbStyle) {
    case BS_NULL: return false;
    case BS_SOLID:
        out->solid = true;
        // A DC-brush object takes the context's brush colour rather than its own.
        out->pixel = dst.ToPixel(brush.dcBrush ? dcBrushColor : brush.lb.lbColor);
        return true;
    case BS_HATCHED: {
        auto pat = MakeSurface(8, 8, dst.bpp);
        if (!pat) return false;
        pat->palette = dst.palette;
        pat->rgbOrder = dst.rgbOrder;
        uint32_t fg = dst.ToPixel(brush.lb.lbColor), bg = dst.ToPixel(bk);
        std::shared_ptr<Surface> mask;
        // In transparent mode, a 1-bit mask marks the hatch-line pixels as foreground.
        if (bkMode == TRANSPARENT) mask = MakeSurface(8, 8, 1);
        for (int y = 0; y < 8; ++y)
            for (int x = 0; x < 8; ++x) {
                bool on = HatchBit(brush.lb.lbHatch, x, y);
                pat->Set(x, y, on ? fg : bg);
                if (mask) mask->Set(x, y, on ? 1 : 0);
            }
        out->solid = false;
        out->pixel = fg;
        out->pattern = pat;
        out->foreground = mask;
        return true;
    }
    default: {
        if (!brush.pattern) return false;
        const Surface& src = *brush.pattern;
        auto pat = MakeSurface(src.width, src.height, dst.bpp);
        if (!pat) return false;
        pat->palette = dst.palette;
        pat->rgbOrder = dst.rgbOrder;
        // Each pattern pixel is mapped to the target's format through an Xlate built from the
        // background and text colours.
        Xlate xl = Xlate::Build(src, *pat, bk, text, bk);
        for (int y = 0; y < src.height; ++y)
            for (int x = 0; x < src.width; ++x) pat->Set(x, y, xl(src.Get(x, y)));
        out->solid = false;
        out->pattern = pat;
        return true;
    }
    }
}

// ---- device-independent bitmaps ----------------------------------------------------------------

static int MaskShift(DWORD m) {
    // Counts the zero bits below the mask's lowest set bit; a mask of 0 gives 0.
    int s = 0;
    while (m && !(m & 1)) {
        m >>= 1;
        ++s;
    }
    return s;
}
static BYTE MaskValue(uint32_t v, DWORD m) {
    if (!m) return 0;
    int s = MaskShift(m);
    uint32_t max = m >> s;
    // Scales the field to 0..255: for mask 0x7C00 the shift is 10 and the maximum 31, so a field
    // of 31 gives 255 and 16 gives 131.
    return static_cast<BYTE>(((v & m) >> s) * 255 / (max ? max : 1));
}

std::shared_ptr<Surface> SurfaceFromDib(const BITMAPINFO* info, const void* bits, UINT usage,
                                        const PaletteObj* palette, bool copy, UINT lines,
                                        size_t bitsSize) {
    (void)copy;
    if (!info || !bits || info->bmiHeader.biSize < sizeof(BITMAPINFOHEADER)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    const BITMAPINFOHEADER& h = info->bmiHeader;
    int bpp = h.biBitCount;
    LONG w = h.biWidth, hgt = h.biHeight;
    bool topDown = hgt < 0;
    // INT32_MIN cannot be negated; it becomes 0 and is then refused as zero rows.
    if (hgt == INT32_MIN) hgt = 0;
    LONG rows = topDown ? -hgt : hgt;
    bool fields = h.biCompression == BI_BITFIELDS && (bpp == 16 || bpp == 32);
    if (w <= 0 || rows <= 0 || h.biPlanes != 1 ||
        !(bpp == 1 || bpp == 4 || bpp == 8 || bpp == 16 || bpp == 24 || bpp == 32) ||
        !(h.biCompression == BI_RGB || fields) || h.biClrUsed > 256) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    size_t stride = DibStride(w, bpp);
    if (stride == 0 || rows > kMaxSurfaceSide) {
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return nullptr;
    }
    // A nonzero `lines` below the height converts only that many rows; the other rows of the
    // surface are left as MakeSurface made them.
    LONG take = lines && LONG(lines) < rows ? LONG(lines) : rows;
    // A bitsSize of 0 skips the length check.
    if (bitsSize && bitsSize < stride * size_t(take)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    // 16-bit and bit-field pixels are expanded to 24 bits; every other depth keeps its own.
    int outBpp = bpp == 16 || fields ? 24 : bpp;
    auto s = MakeSurface(w, rows, outBpp);
    if (!s) return nullptr;
    const BYTE* colours = reinterpret_cast<const BYTE*>(info) + h.biSize;
    if (bpp <= 8) {
        size_t n = h.biClrUsed ? h.biClrUsed : (size_t(1) << bpp);
        // The palette always has 2^bpp entries, and any entry the DIB does not supply stays black.
        // With DIB_PAL_COLORS the entries are 16-bit indices into the given palette, and an index
        // out of range stays black.
        s->palette.assign(size_t(1) << bpp, RGBQUAD{0, 0, 0, 0});
        for (size_t i = 0; i < n && i < s->palette.size(); ++i) {
            if (usage == DIB_PAL_COLORS) {
                WORD idx;
                std::memcpy(&idx, colours + i * 2, 2);
                if (palette && idx < palette->entries.size()) {
                    const PALETTEENTRY& e = palette->entries[idx];
                    s->palette[i] = RGBQUAD{e.peBlue, e.peGreen, e.peRed, 0};
                }
            } else {
                std::memcpy(&s->palette[i], colours + i * 4, 4);
                s->palette[i].rgbReserved = 0;
            }
        }
    }
    // The default masks are 5-5-5 for 16 bits and 8-8-8 for 32; with BI_BITFIELDS, the three masks
    // that follow the header replace them.
    DWORD masks[3] = {0x7C00, 0x03E0, 0x001F};
    if (bpp == 32) {
        masks[0] = 0xFF0000;
        masks[1] = 0xFF00;
        masks[2] = 0xFF;
    }
    if (fields) std::memcpy(masks, colours, sizeof(masks));
    const BYTE* src = static_cast<const BYTE*>(bits);
    for (LONG r = 0; r < take; ++r) {
        // DIB row r counts from the bottom unless the DIB is top-down.
        LONG y = topDown ? r : rows - 1 - r;
        const BYTE* in = src + stride * size_t(r);
        BYTE* out = s->Row(y);
        // Rows of the same depth are copied as they are, so 32-bit pixels keep their fourth byte.
        if (outBpp == bpp && !fields) {
            std::memcpy(out, in, std::min(stride, s->stride));
            continue;
        }
        for (LONG x = 0; x < w; ++x) {
            uint32_t v = 0;
            // 16-bit pixels are read little-endian, and each output pixel is written in the order
            // blue, green, red.
            if (bpp == 16) v = in[x * 2] | (in[x * 2 + 1] << 8);
            else std::memcpy(&v, in + x * 4, 4);
            out[x * 3] = MaskValue(v, masks[2]);
            out[x * 3 + 1] = MaskValue(v, masks[1]);
            out[x * 3 + 2] = MaskValue(v, masks[0]);
        }
    }
    return s;
}

} // namespace plat::gdi
