// The image object: reading the file through the layer's files, choosing the decoder by the
// file's first bytes, and drawing into a device context.
#include "plat/image.hpp"

#include <cstring>

#include "gdi/image/codecs.hpp"
#include "plat/gdi.h"

namespace plat {

namespace {
// 256 << 20 is 268,435,456 bytes, the largest file Load will read.
constexpr DWORD kMaxImageFile = 256u << 20;
}

Image::Image(UINT width, UINT height, std::vector<BYTE> pixels, double dpiX, double dpiY, bool alpha)
    : width_(width), height_(height), pixels_(std::move(pixels)), dpiX_(dpiX), dpiY_(dpiY), alpha_(alpha) {}

namespace gdi {

// A zero side reports ERROR_BAD_FORMAT; a side above kMaxSide, or an area above kMaxPixels,
// reports ERROR_FILE_TOO_LARGE. The product is computed only after both sides have passed their
// check.
bool DecodableSize(ULONGLONG width, ULONGLONG height, DWORD* why) {
    if (width == 0 || height == 0) {
        *why = ERROR_BAD_FORMAT;
        return false;
    }
    if (width > Image::kMaxSide || height > Image::kMaxSide || width * height > Image::kMaxPixels) {
        *why = ERROR_FILE_TOO_LARGE;
        return false;
    }
    return true;
}

} // namespace gdi

// The decoder is chosen by the first byte ("BM", 0x89 or 0xFF), and each decoder checks its full
// signature again. why starts as ERROR_BAD_FORMAT, so that error is reported for null data, fewer
// than 2 bytes, an unknown first byte, or a decoder that refuses without setting *why.
std::unique_ptr<Image> Image::FromMemory(const void* data, size_t size) {
    auto* p = static_cast<const BYTE*>(data);
    std::unique_ptr<Image> img;
    DWORD why = ERROR_BAD_FORMAT;
    if (p && size >= 2) {
        if (p[0] == 'B' && p[1] == 'M') img = gdi::DecodeBmp(p, size, &why);
        else if (p[0] == 0x89) img = gdi::DecodePng(p, size, &why);
        else if (p[0] == 0xFF) img = gdi::DecodeJpeg(p, size, &why);
    }
    if (!img) SetLastError(why);
    return img;
}

std::unique_ptr<Image> Image::Load(const std::u16string& path) {
    HANDLE f = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                           FILE_ATTRIBUTE_NORMAL, nullptr);
    if (f == INVALID_HANDLE_VALUE) return nullptr;
    DWORD high = 0;
    DWORD size = GetFileSize(f, &high);
    // Failure to get the size, a size of 4 GiB or more (the high word is set), or a file above
    // kMaxImageFile are all reported as ERROR_BAD_FORMAT.
    if (size == INVALID_FILE_SIZE || high || size > kMaxImageFile) {
        CloseHandle(f);
        SetLastError(ERROR_BAD_FORMAT);
        return nullptr;
    }
    std::vector<BYTE> data(size);
    DWORD read = 0;
    // An empty file skips ReadFile and reaches FromMemory with size 0, which reports
    // ERROR_BAD_FORMAT.
    BOOL ok = size == 0 || ReadFile(f, data.data(), size, &read, nullptr);
    // The read error is captured before CloseHandle can overwrite it.
    DWORD err = GetLastError();
    CloseHandle(f);
    if (!ok || read != size) {
        // A read that succeeded but came up short has no error of its own, so it is reported as
        // ERROR_READ_FAULT.
        SetLastError(ok ? ERROR_READ_FAULT : err);
        return nullptr;
    }
    return FromMemory(data.data(), data.size());
}

BOOL Image::Draw(HDC dc, int x, int y, int width, int height) const {
    // A zero width or height draws nothing and counts as success.
    if (width == 0 || height == 0) return TRUE;
    BITMAPINFO bi{};
    // The negative height makes the DIB top-down, which matches pixels_, where row 0 is the top
    // row.
    bi.bmiHeader = {sizeof(BITMAPINFOHEADER), LONG(width_), -LONG(height_), 1, 32, BI_RGB, 0, 0, 0, 0, 0};
    if (!alpha_) {
        // Opaque images are stretched with HALFTONE, and the previous mode is restored afterwards.
        int oldMode = SetStretchBltMode(dc, HALFTONE);
        if (!oldMode) return FALSE;
        int lines = StretchDIBits(dc, x, y, width, height, 0, 0, int(width_), int(height_),
                                  pixels_.data(), &bi, DIB_RGB_COLORS, SRCCOPY);
        SetStretchBltMode(dc, oldMode);
        return lines > 0;
    }
    // Blending by alpha: a premultiplied copy, alpha-blended into the rectangle.
    HDC mem = CreateCompatibleDC(dc);
    if (!mem) return FALSE;
    void* bits = nullptr;
    HBITMAP bm = CreateDIBSection(mem, &bi, DIB_RGB_COLORS, &bits, nullptr, 0);
    if (!bm) {
        DeleteDC(mem);
        return FALSE;
    }
    auto* out = static_cast<BYTE*>(bits);
    // The copy is premultiplied for AlphaBlend: blue 200 with alpha 128 becomes 200*128/255 = 100.
    for (size_t i = 0; i < pixels_.size(); i += 4) {
        BYTE a = pixels_[i + 3];
        out[i] = BYTE(pixels_[i] * a / 255);
        out[i + 1] = BYTE(pixels_[i + 1] * a / 255);
        out[i + 2] = BYTE(pixels_[i + 2] * a / 255);
        out[i + 3] = a;
    }
    HGDIOBJ old = SelectObject(mem, bm);
    // A constant alpha of 255 together with AC_SRC_ALPHA means only the per-pixel alpha weighs the
    // blend.
    BLENDFUNCTION blend{AC_SRC_OVER, 0, 255, AC_SRC_ALPHA};
    BOOL ok = AlphaBlend(dc, x, y, width, height, mem, 0, 0, int(width_), int(height_), blend);
    // The bitmap is deselected before DeleteObject, because a bitmap still selected into a DC is
    // not deleted.
    SelectObject(mem, old);
    DeleteObject(bm);
    DeleteDC(mem);
    return ok;
}

} // namespace plat
