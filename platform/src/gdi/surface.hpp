// A raster surface of 1, 4, 8, 24 or 32 bits per pixel: the one kind of bits that GDI bitmaps,
// engine surfaces and device-context targets share. The driver-visible SURFOBJ is its first member
// so that the engine finds the surface behind a SURFOBJ pointer it handed out.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "plat/gdi.h"
#include "plat/winddi.h"

namespace plat::gdi {

// Largest surface the layer allocates (bytes of bits), and the largest side in pixels.
constexpr size_t kMaxSurfaceBytes = size_t(512) << 20;
constexpr int kMaxSurfaceSide = 1 << 16;

struct Surface {
    SURFOBJ so{}; // must stay first
    int width = 0;
    int height = 0;
    int bpp = 0;
    BYTE* scan0 = nullptr;  // top scan line
    ptrdiff_t delta = 0;    // bytes from one line to the next (negative for bottom-up memory)
    size_t stride = 0;      // absolute line length in bytes
    std::vector<BYTE> own;  // the bits when the surface owns them
    std::vector<RGBQUAD> palette; // colour table of an indexed surface
    bool rgbOrder = false;  // 24/32 bits: red in the pixel value's low byte (device palette)
    bool monoDdb = false;   // 1-bit device bitmap: converts through the DC's text/background
    bool dibSection = false;
    HBITMAP handle = nullptr;
    HDEV hdev = nullptr;    // the engine device it is associated with
    FLONG hooks = 0;

    ~Surface();
    Surface() = default;
    Surface(const Surface&) = delete;
    Surface& operator=(const Surface&) = delete;

    BYTE* Row(int y) const { return scan0 + delta * y; }
    uint32_t PixelMask() const { return bpp >= 32 ? 0xFFFFFFFFu : ((1u << bpp) - 1u); }
    uint32_t Get(int x, int y) const;
    void Set(int x, int y, uint32_t v);
    // Colour of a pixel value and the pixel value nearest to a colour (0x00BBGGRR).
    COLORREF ToColor(uint32_t pixel) const;
    uint32_t ToPixel(COLORREF color) const;
    bool Indexed() const { return bpp <= 8; }
    RECT Bounds() const { return RECT{0, 0, width, height}; }
    // Refreshes the driver-visible record after the bits or association changed.
    void SyncSurfObj();
};

// A new surface with its own zero-filled bits; nullptr with the last error set when the size is
// zero, negative or too large, or the format unknown. Indexed surfaces get a grey ramp (1 bit:
// black and white) until a palette is set.
std::shared_ptr<Surface> MakeSurface(int width, int height, int bpp);
// A surface over bits the caller keeps (DIBs, user memory): line length stride, bottom-up when
// bottomUp is set.
std::shared_ptr<Surface> WrapSurface(int width, int height, int bpp, void* bits, size_t stride,
                                     bool bottomUp);
// Bytes per scan line of a DIB of this width and depth (4-byte aligned), 0 on overflow.
size_t DibStride(int width, int bpp);
int FormatToBpp(ULONG bmf);
ULONG BppToFormat(int bpp);

// The engine's registry of live surfaces: the surface behind a SURFOBJ pointer, or nullptr.
Surface* SurfaceFromObj(const SURFOBJ* so);

} // namespace plat::gdi
