// The layer's image object: BMP, PNG and JPEG files decoded with their resolution, their size
// and drawing into a rectangle of a device context. It stands in for the platform's image library
// where the SDK draws image files onto its canvases.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "kernel.h"
#include "types.h"

namespace plat {

class PLATCXX Image {
public:
    // Largest side and largest area of an image the loader decodes, in pixels (four bytes each
    // once decoded).
    static constexpr UINT kMaxSide = 1u << 15;
    static constexpr ULONGLONG kMaxPixels = 64ull * 1000 * 1000;

    // Decodes a file (platform or host path) whole; nullptr with the last error set when the file
    // cannot be read (the file system's error), is not a whole image of the three formats (empty,
    // cut short, damaged or of no size: ERROR_BAD_FORMAT), or states a side or an area above the
    // limits (ERROR_FILE_TOO_LARGE, refused before anything is decoded).
    static std::unique_ptr<Image> Load(const std::u16string& path);
    static std::unique_ptr<Image> FromMemory(const void* data, size_t size);

    UINT Width() const { return width_; }
    UINT Height() const { return height_; }
    // Dots per inch that the file states; 96 when it states none.
    double DpiX() const { return dpiX_; }
    double DpiY() const { return dpiY_; }
    bool HasAlpha() const { return alpha_; }
    // Pixels top-down, four bytes each: blue, green, red, alpha (not premultiplied).
    const std::vector<BYTE>& Pixels() const { return pixels_; }

    // Draws the whole image scaled into the rectangle (x, y, width, height) of the context in
    // its logical units, blending by the image's alpha. FALSE with the last error on failure.
    BOOL Draw(HDC dc, int x, int y, int width, int height) const;

    Image(UINT width, UINT height, std::vector<BYTE> pixels, double dpiX, double dpiY, bool alpha);

private:
    UINT width_, height_;
    std::vector<BYTE> pixels_;
    double dpiX_, dpiY_;
    bool alpha_;
};

} // namespace plat
