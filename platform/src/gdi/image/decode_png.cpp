// PNG files through libpng, expanded to 8-bit blue, green, red, alpha; the resolution from the
// pHYs chunk when it is in pixels per metre.
#include <png.h>

#include <cstring>

#include "gdi/image/codecs.hpp"

namespace plat::gdi {
namespace {

// The file's bytes and the read position; DecodePng hands this to libpng as the I/O pointer, and
// ReadBytes is the only code that advances `at`.
struct Reader {
    const BYTE* data;
    size_t size;
    size_t at;
};

// A read past the end calls png_error, which goes through Fail and jumps back to the setjmp in
// DecodePng. Because `at` only grows by amounts already checked, `size - at` cannot wrap.
void ReadBytes(png_structp png, png_bytep out, png_size_t n) {
    auto* r = static_cast<Reader*>(png_get_io_ptr(png));
    if (n > r->size - r->at) png_error(png, "short file");
    std::memcpy(out, r->data + r->at, n);
    r->at += n;
}

// Damaged files are refused quietly: no message on stderr.
void Fail(png_structp png, png_const_charp) { png_longjmp(png, 1); }
// Warnings are dropped and decoding continues; only errors refuse the file.
void Warn(png_structp, png_const_charp) {}

} // namespace

std::unique_ptr<Image> DecodePng(const BYTE* data, size_t size, DWORD* why) {
    if (size < 8 || png_sig_cmp(data, 0, 8) != 0) return nullptr;
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, Fail, Warn);
    if (!png) return nullptr;
    png_infop info = png_create_info_struct(png);
    Reader reader{data, size, 0};
    std::vector<BYTE> px;
    std::vector<png_bytep> rows;
    png_uint_32 w = 0, h = 0;
    double dpiX = 96, dpiY = 96;
    // Every later png_error returns here, whether from a short file, the size or layout checks, or
    // the library itself through Fail. px and rows are declared before the setjmp, so they are
    // still in scope after a jump and this return frees them.
    if (!info || setjmp(png_jmpbuf(png))) {
        png_destroy_read_struct(&png, &info, nullptr);
        return nullptr;
    }
    png_set_read_fn(png, &reader, ReadBytes);
    png_read_info(png, info);
    w = png_get_image_width(png, info);
    h = png_get_image_height(png, info);
    // The stated size is checked before any pixel memory is allocated; DecodableSize has already
    // set *why when the jump reaches the cleanup.
    if (!DecodableSize(w, h, why)) png_error(png, "size");
    png_uint_32 resX = 0, resY = 0;
    int unit = 0;
    // Only metre units are used: 3780 pixels per metre times 0.0254 gives about 96 dpi. An absent
    // pHYs chunk, another unit, or a zero value keeps 96.
    if (png_get_pHYs(png, info, &resX, &resY, &unit) && unit == PNG_RESOLUTION_METER && resX && resY) {
        dpiX = resX * 0.0254;
        dpiY = resY * 0.0254;
    }
    // Together these transforms give every pixel 4 bytes in the order blue, green, red, alpha.
    // Palette, grey and low-depth images are expanded, 16-bit samples cut to 8, grey copied to
    // RGB, and opaque alpha added where the file has none. Interlaced images are assembled by
    // png_read_image.
    png_set_expand(png);
    png_set_strip_16(png);
    png_set_gray_to_rgb(png);
    png_set_bgr(png);
    png_set_add_alpha(png, 0xFF, PNG_FILLER_AFTER);
    png_set_interlace_handling(png);
    png_read_update_info(png, info);
    // The row must come out at exactly 4 bytes per pixel, so a width of 100 needs 400 bytes; any
    // other layout is refused.
    if (png_get_rowbytes(png, info) != size_t(w) * 4) png_error(png, "layout");
    px.assign(size_t(w) * h * 4, 0);
    rows.resize(h);
    for (png_uint_32 y = 0; y < h; ++y) rows[y] = &px[size_t(y) * w * 4];
    png_read_image(png, rows.data());
    png_read_end(png, nullptr);
    png_destroy_read_struct(&png, &info, nullptr);
    bool alpha = false;
    // The image is flagged as having alpha only if at least one pixel is not fully opaque.
    for (size_t i = 3; i < px.size(); i += 4) alpha |= px[i] != 255;
    return std::make_unique<Image>(w, h, std::move(px), dpiX, dpiY, alpha);
}

} // namespace plat::gdi
