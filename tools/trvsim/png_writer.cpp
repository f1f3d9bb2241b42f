/*
 * Encodes a Picture as an 8-bit PNG file through libpng. WritePng first checks that the pixel
 * buffer holds exactly width × height × channels bytes, then opens the file and hands it to
 * WriteRows. WriteRows writes the header and then each row, starting from y = 0. A libpng error
 * jumps back to the setjmp point and ends as a false return.
 */
#include "png_writer.h"

#include <png.h>

#include <cstdio>

namespace trvsim {

namespace {

// libpng reports errors by longjmp; this function keeps no object with a destructor alive across it.
bool WriteRows(FILE* file, const Picture& picture) {
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    if (!png) return false;
    png_infop info = png_create_info_struct(png);
    if (!info) {
        png_destroy_write_struct(&png, nullptr);
        return false;
    }
    // libpng jumps back here on any later error; both structs are freed and false is returned, and
    // WritePng still closes the file.
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        return false;
    }
    png_init_io(png, file);
    png_set_IHDR(png, info, png_uint_32(picture.width), png_uint_32(picture.height), 8,
                 picture.channels == 3 ? PNG_COLOR_TYPE_RGB : PNG_COLOR_TYPE_GRAY, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    size_t stride = size_t(picture.width) * size_t(picture.channels);
    for (int y = 0; y < picture.height; ++y)
        png_write_row(png, const_cast<png_bytep>(picture.pixels.data() + size_t(y) * stride));
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return true;
}

}  // namespace

bool WritePng(const std::string& path, const Picture& picture) {
    if (picture.width <= 0 || picture.height <= 0 ||
        picture.pixels.size() != size_t(picture.width) * size_t(picture.height) * size_t(picture.channels))
        return false;
    FILE* file = std::fopen(path.c_str(), "wb");
    if (!file) return false;
    bool ok = WriteRows(file, picture);
    // fclose is evaluated first, so the file is closed even when writing failed; the result is
    // true only when both succeeded.
    ok = std::fclose(file) == 0 && ok;
    return ok;
}

}  // namespace trvsim
