/*
 * Creates surfaces that either own zero-filled bits or wrap caller memory, after checking the size
 * against the layer's limits. A mutex-guarded set of live SURFOBJ addresses maps a SURFOBJ pointer
 * back to its Surface: each surface is registered once SyncSurfObj has filled the record, and its
 * destructor removes it. Get and Set read and write raw pixel values for each depth, and ToColor
 * and ToPixel convert those values to and from COLORREF through the palette or the byte order.
 */
#include "gdi/surface.hpp"

#include <atomic>
#include <cstring>
#include <mutex>
#include <unordered_set>

#include "plat/kernel.h"

namespace plat::gdi {
namespace {

struct Registry {
    std::mutex lock;
    std::unordered_set<const SURFOBJ*> live;
};
Registry& Reg() {
    // Allocated once and never deleted, so a Surface destroyed during static teardown still finds
    // the lock and the set.
    static Registry* r = new Registry;
    return *r;
}

void Register(Surface* s) {
    std::lock_guard<std::mutex> g(Reg().lock);
    Reg().live.insert(&s->so);
}

// Each SyncSurfObj takes the next value, so iUniq changes whenever the record is refreshed.
std::atomic<ULONG> g_uniq{1};

void DefaultPalette(Surface& s) {
    if (s.bpp > 8) return;
    int n = 1 << s.bpp;
    s.palette.resize(n);
    for (int i = 0; i < n; ++i) {
        // An even grey ramp: 1 bit gives 0 and 255, and 4 bits give steps of 17.
        BYTE v = static_cast<BYTE>(n == 1 ? 0 : i * 255 / (n - 1));
        s.palette[i] = RGBQUAD{v, v, v, 0};
    }
}

bool ValidBpp(int bpp) { return bpp == 1 || bpp == 4 || bpp == 8 || bpp == 24 || bpp == 32; }

} // namespace

Surface::~Surface() {
    std::lock_guard<std::mutex> g(Reg().lock);
    Reg().live.erase(&so);
}

Surface* SurfaceFromObj(const SURFOBJ* so) {
    if (!so) return nullptr;
    std::lock_guard<std::mutex> g(Reg().lock);
    if (!Reg().live.count(so)) return nullptr;
    // The set lookup rejects pointers that were never handed out or whose surface is gone. The
    // cast holds because so is the first member.
    return reinterpret_cast<Surface*>(const_cast<SURFOBJ*>(so));
}

size_t DibStride(int width, int bpp) {
    if (width <= 0 || width > kMaxSurfaceSide || (!ValidBpp(bpp) && bpp != 16)) return 0;
    // Bits are rounded up to whole 32-bit words: width 3 at 24 bits is 72 bits, three words, so 12
    // bytes.
    return ((static_cast<size_t>(width) * bpp + 31) / 32) * 4;
}

int FormatToBpp(ULONG bmf) {
    switch (bmf) {
    case BMF_1BPP: return 1;
    case BMF_4BPP: return 4;
    case BMF_8BPP: return 8;
    case BMF_24BPP: return 24;
    case BMF_32BPP: return 32;
    default: return 0;
    }
}

ULONG BppToFormat(int bpp) {
    switch (bpp) {
    case 1: return BMF_1BPP;
    case 4: return BMF_4BPP;
    case 8: return BMF_8BPP;
    case 24: return BMF_24BPP;
    case 32: return BMF_32BPP;
    default: return 0;
    }
}

static bool CheckSize(int width, int height, int bpp, size_t* stride) {
    if (!ValidBpp(bpp) || width <= 0 || height <= 0) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return false;
    }
    if (width > kMaxSurfaceSide || height > kMaxSurfaceSide) {
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return false;
    }
    *stride = DibStride(width, bpp);
    // Bad parameters are reported as ERROR_INVALID_PARAMETER and sizes beyond the limits as
    // ERROR_NOT_ENOUGH_MEMORY.
    if (*stride == 0 || *stride * static_cast<size_t>(height) > kMaxSurfaceBytes) {
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return false;
    }
    return true;
}

std::shared_ptr<Surface> MakeSurface(int width, int height, int bpp) {
    size_t stride = 0;
    if (!CheckSize(width, height, bpp, &stride)) return nullptr;
    auto s = std::make_shared<Surface>();
    try {
        s->own.assign(stride * static_cast<size_t>(height), 0);
    } catch (...) {
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return nullptr;
    }
    s->width = width;
    s->height = height;
    s->bpp = bpp;
    s->stride = stride;
    s->delta = static_cast<ptrdiff_t>(stride);
    s->scan0 = s->own.data();
    DefaultPalette(*s);
    s->SyncSurfObj();
    Register(s.get());
    return s;
}

std::shared_ptr<Surface> WrapSurface(int width, int height, int bpp, void* bits, size_t stride,
                                     bool bottomUp) {
    size_t natural = 0;
    if (!bits) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    if (!CheckSize(width, height, bpp, &natural)) return nullptr;
    // The caller's stride needs only to hold one packed line, not a 4-byte-aligned one: width 3 at
    // 4 bits needs 2 bytes.
    if (stride < (size_t(width) * bpp + 7) / 8 || stride * size_t(height) > kMaxSurfaceBytes) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    auto s = std::make_shared<Surface>();
    s->width = width;
    s->height = height;
    s->bpp = bpp;
    s->stride = stride;
    BYTE* base = static_cast<BYTE*>(bits);
    if (bottomUp) {
        // For bottom-up memory, Row(0) is the last line in memory and a negative delta walks back
        // toward the start.
        s->scan0 = base + stride * static_cast<size_t>(height - 1);
        s->delta = -static_cast<ptrdiff_t>(stride);
    } else {
        s->scan0 = base;
        s->delta = static_cast<ptrdiff_t>(stride);
    }
    DefaultPalette(*s);
    s->SyncSurfObj();
    Register(s.get());
    return s;
}

void Surface::SyncSurfObj() {
    so.hsurf = reinterpret_cast<HSURF>(handle);
    so.hdev = hdev;
    so.sizlBitmap = SIZEL{width, height};
    so.cjBits = static_cast<ULONG>(stride * static_cast<size_t>(height));
    // pvBits is the lowest address of the bits, which for bottom-up memory is back at the caller's
    // base pointer.
    so.pvBits = delta >= 0 ? scan0 : scan0 + delta * (height - 1);
    so.pvScan0 = scan0;
    so.lDelta = static_cast<LONG>(delta);
    so.iUniq = g_uniq++;
    so.iBitmapFormat = BppToFormat(bpp);
    so.iType = STYPE_BITMAP;
    so.fjBitmap = delta >= 0 ? BMF_TOPDOWN : 0;
}

uint32_t Surface::Get(int x, int y) const {
    const BYTE* r = Row(y);
    switch (bpp) {
    // Bits are packed from the most significant end: x = 0 is bit 7 of byte 0.
    case 1: return (r[x >> 3] >> (7 - (x & 7))) & 1;
    // The even pixel is in the high nibble.
    case 4: return (x & 1) ? (r[x >> 1] & 0x0F) : (r[x >> 1] >> 4);
    case 8: return r[x];
    case 24: {
        const BYTE* p = r + x * 3;
        return p[0] | (p[1] << 8) | (uint32_t(p[2]) << 16);
    }
    default: {
        uint32_t v;
        // memcpy reads a 32-bit value from a line that need not be aligned.
        std::memcpy(&v, r + x * 4, 4);
        return v;
    }
    }
}

void Surface::Set(int x, int y, uint32_t v) {
    BYTE* r = Row(y);
    switch (bpp) {
    case 1: {
        BYTE bit = static_cast<BYTE>(0x80 >> (x & 7));
        if (v & 1) r[x >> 3] |= bit;
        else r[x >> 3] &= static_cast<BYTE>(~bit);
        break;
    }
    case 4: {
        BYTE& b = r[x >> 1];
        if (x & 1) b = static_cast<BYTE>((b & 0xF0) | (v & 0x0F));
        else b = static_cast<BYTE>((b & 0x0F) | ((v & 0x0F) << 4));
        break;
    }
    case 8: r[x] = static_cast<BYTE>(v); break;
    case 24: {
        BYTE* p = r + x * 3;
        p[0] = static_cast<BYTE>(v);
        p[1] = static_cast<BYTE>(v >> 8);
        p[2] = static_cast<BYTE>(v >> 16);
        break;
    }
    default: std::memcpy(r + x * 4, &v, 4); break;
    }
}

COLORREF Surface::ToColor(uint32_t pixel) const {
    if (Indexed()) {
        // An index past the palette reads as black.
        if (pixel >= palette.size()) return 0;
        const RGBQUAD& q = palette[pixel];
        return RGB(q.rgbRed, q.rgbGreen, q.rgbBlue);
    }
    pixel &= 0xFFFFFF;
    // With rgbOrder, the low three bytes already have the COLORREF layout; otherwise red and blue
    // swap places.
    if (rgbOrder) return pixel;
    return RGB((pixel >> 16) & 0xFF, (pixel >> 8) & 0xFF, pixel & 0xFF);
}

uint32_t Surface::ToPixel(COLORREF color) const {
    BYTE r = GetRValue(color), g = GetGValue(color), b = GetBValue(color);
    if (!Indexed()) {
        return rgbOrder ? (r | (g << 8) | (uint32_t(b) << 16))
                        : (b | (g << 8) | (uint32_t(r) << 16));
    }
    // The palette entry nearest by squared RGB distance. Ties keep the lower index, an exact match
    // stops the search, and an empty palette yields 0.
    uint32_t best = 0;
    long bestDist = -1;
    for (size_t i = 0; i < palette.size(); ++i) {
        const RGBQUAD& q = palette[i];
        long dr = long(q.rgbRed) - r, dg = long(q.rgbGreen) - g, db = long(q.rgbBlue) - b;
        long d = dr * dr + dg * dg + db * db;
        if (bestDist < 0 || d < bestDist) {
            bestDist = d;
            best = static_cast<uint32_t>(i);
            if (d == 0) break;
        }
    }
    return best;
}

} // namespace plat::gdi
