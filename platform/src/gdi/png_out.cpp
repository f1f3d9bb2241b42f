// PNG output of any bitmap or device context's surface, for tests and for looking at what the
// layer drew.
#include <png.h>

#include <cstdio>
#include <vector>

#include "gdi/dc.hpp"
#include "plat/kernel.h"

using namespace plat::gdi;

namespace plat::gdi {

// Writes the surface as an 8-bit RGB PNG, one row at a time. On failure it returns false and sets
// the last error: ERROR_PATH_NOT_FOUND when the file can't be opened, ERROR_WRITE_FAULT otherwise.
bool WritePng(const Surface& s, const char* path) {
    FILE* f = std::fopen(path, "wb");
    if (!f) {
        SetLastError(ERROR_PATH_NOT_FOUND);
        return false;
    }
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    // libpng reports errors by a long jump back to this setjmp, so a failure in any later png_
    // call also lands here, where the write struct and the file are released.
    if (!png || !info || setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        std::fclose(f);
        SetLastError(ERROR_WRITE_FAULT);
        return false;
    }
    png_init_io(png, f);
    png_set_IHDR(png, info, s.width, s.height, 8, PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    std::vector<png_byte> row(size_t(s.width) * 3);
    for (int y = 0; y < s.height; ++y) {
        for (int x = 0; x < s.width; ++x) {
            uint32_t v = s.Get(x, y);
            // A 1-bit device bitmap has no colour table, so any nonzero pixel is written white and
            // zero is written black.
            COLORREF c = s.monoDdb ? (v ? RGB(255, 255, 255) : 0) : s.ToColor(v);
            row[size_t(x) * 3] = GetRValue(c);
            row[size_t(x) * 3 + 1] = GetGValue(c);
            row[size_t(x) * 3 + 2] = GetBValue(c);
        }
        png_write_row(png, row.data());
    }
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    // The result of fclose counts, because buffered data may only fail to reach the file at close.
    bool ok = std::fclose(f) == 0;
    if (!ok) SetLastError(ERROR_WRITE_FAULT);
    return ok;
}

} // namespace plat::gdi

PLATAPI BOOL TrvSaveBitmapPng(HBITMAP bitmap, LPCSTR hostPath) {
    auto bm = BitmapOf(bitmap);
    if (!bm) return FALSE;
    if (!hostPath) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    return WritePng(*bm->surface, hostPath);
}

PLATAPI BOOL TrvSaveDCPng(HDC dc, LPCSTR hostPath) {
    auto d = DcOf(dc);
    if (!d) return FALSE;
    Surface* s = d->Target();
    // A context with no target surface fails with ERROR_INVALID_HANDLE; a null path fails with
    // ERROR_INVALID_PARAMETER.
    if (!s || !hostPath) {
        SetLastError(!s ? ERROR_INVALID_HANDLE : ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    return WritePng(*s, hostPath);
}
