// Picture files for the suites of every path that takes an image file (the layer's loader, the
// SDK's image drawing, trvprint's photo): a small whole PNG, and a table of files that are not a
// picture read whole, made byte by byte as their formats lay them out, each with the last error
// the loader gives for it.
#pragma once

#include <cstdint>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace picture_files {

using Bytes = std::vector<uint8_t>;

inline void PutBig32(Bytes& b, uint32_t v) {
    for (int i = 3; i >= 0; --i) b.push_back(uint8_t(v >> (8 * i)));
}
inline void PutLittle(Bytes& b, uint32_t v, int bytes) {
    for (int i = 0; i < bytes; ++i) b.push_back(uint8_t(v >> (8 * i)));
}

inline uint32_t Crc32(const uint8_t* p, size_t n) {
    uint32_t c = 0xFFFFFFFFu;
    for (size_t i = 0; i < n; ++i) {
        c ^= p[i];
        for (int k = 0; k < 8; ++k) c = (c >> 1) ^ (0xEDB88320u & (0u - (c & 1u)));
    }
    return ~c;
}

inline void PngChunk(Bytes& png, const char* type, const Bytes& data) {
    PutBig32(png, uint32_t(data.size()));
    const size_t start = png.size();
    png.insert(png.end(), type, type + 4);
    png.insert(png.end(), data.begin(), data.end());
    PutBig32(png, Crc32(png.data() + start, png.size() - start));
}

// A PNG whose header states width x height (8-bit RGB) and whose image data hold the rows of a
// width x rows picture of one colour (a zlib stream of one stored block), rows <= height.
inline Bytes Png(uint32_t width, uint32_t height, uint32_t rows) {
    Bytes png = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};
    Bytes ihdr;
    PutBig32(ihdr, width);
    PutBig32(ihdr, height);
    ihdr.insert(ihdr.end(), {8, 2, 0, 0, 0});
    PngChunk(png, "IHDR", ihdr);
    Bytes raw;
    for (uint32_t y = 0; y < rows; ++y) {
        raw.push_back(0); // no filter
        for (uint32_t x = 0; x < width; ++x) raw.insert(raw.end(), {200, 30, 40});
    }
    Bytes idat = {0x78, 0x01, 0x01};
    PutLittle(idat, uint32_t(raw.size()), 2);
    PutLittle(idat, uint32_t(~raw.size()), 2);
    idat.insert(idat.end(), raw.begin(), raw.end());
    uint32_t a = 1, b = 0;
    for (uint8_t v : raw) {
        a = (a + v) % 65521;
        b = (b + a) % 65521;
    }
    PutBig32(idat, (b << 16) | a);
    PngChunk(png, "IDAT", idat);
    PngChunk(png, "IEND", {});
    return png;
}

// A whole picture: 4 x 3 pixels of one colour.
inline Bytes GoodPng() { return Png(4, 3, 3); }

// A 24-bit BMP header stating width x height, followed by the bits of `rows` rows.
inline Bytes Bmp(uint32_t width, uint32_t height, uint32_t rows) {
    const uint32_t stride = (width * 3 + 3) & ~3u;
    Bytes bmp = {'B', 'M'};
    PutLittle(bmp, 54 + stride * rows, 4);
    PutLittle(bmp, 0, 4);
    PutLittle(bmp, 54, 4);
    PutLittle(bmp, 40, 4);
    PutLittle(bmp, width, 4);
    PutLittle(bmp, height, 4);
    PutLittle(bmp, 1, 2);
    PutLittle(bmp, 24, 2);
    for (int i = 0; i < 6; ++i) PutLittle(bmp, 0, 4);
    bmp.insert(bmp.end(), size_t(stride) * rows, 0x80);
    return bmp;
}

// The 16 x 8 JPEG of the layer's suite, cut two bytes into its image data.
inline Bytes JpegCutShort() {
    std::ifstream in(std::string(TRV_SOURCE_DIR) + "/tests/platform/graphics/data/red_150dpi.jpg", std::ios::binary);
    Bytes jpeg{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    for (size_t i = 2; i + 3 < jpeg.size(); ++i)
        if (jpeg[i] == 0xFF && jpeg[i + 1] == 0xDA) {
            const size_t data = i + 2 + ((size_t(jpeg[i + 2]) << 8) | jpeg[i + 3]);
            jpeg.resize(data + 2);
            return jpeg;
        }
    return {}; // no scan: the fixture is not the JPEG it should be
}

// A 16 x 16 JPEG of a colour gradient whose first byte of image data is changed: the decoder
// reads the damaged data to a picture of other colours and only warns of bytes left over before
// the file's end marker.
inline Bytes JpegDamagedInItsScan() {
    std::ifstream in(std::string(TRV_SOURCE_DIR) + "/tests/platform/graphics/data/gradient_16.jpg", std::ios::binary);
    Bytes jpeg{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    for (size_t i = 2; i + 3 < jpeg.size(); ++i)
        if (jpeg[i] == 0xFF && jpeg[i + 1] == 0xDA) {
            const size_t data = i + 2 + ((size_t(jpeg[i + 2]) << 8) | jpeg[i + 3]);
            if (data >= jpeg.size() || jpeg[data] != 0xF8) return {}; // not the fixture it should be
            jpeg[data] = 0x28;
            return jpeg;
        }
    return {};
}

// The loader's errors (the platform's values).
constexpr uint32_t kNotFound = 2;     // ERROR_FILE_NOT_FOUND
constexpr uint32_t kBadFormat = 11;   // ERROR_BAD_FORMAT
constexpr uint32_t kTooLarge = 223;   // ERROR_FILE_TOO_LARGE

struct BadPicture {
    const char* name;
    const char* file; // its name in the test's folder
    bool exists;
    Bytes bytes;
    uint32_t error; // what the loader answers
};

// The files that are no picture read whole: missing, not an image, empty, of no size, cut short,
// damaged (its structure, or its image data as the decoder reports), or stating more pixels than
// the loader holds (64 million; a small file can state 32000 x 32000, whose pixels take 4 GB).
inline std::vector<BadPicture> BadPictures() {
    const Bytes good = GoodPng();
    Bytes cut(good.begin(), good.begin() + 8 + 25 + 20); // into the image data
    Bytes offPastEnd = Bmp(2, 2, 2);
    offPastEnd[10] = 0xFF; // the bits start past the file's end
    offPastEnd[11] = 0xFF;
    return {
        {"missing file", "missing.png", false, {}, kNotFound},
        {"text file", "names.txt", true, {'N', 'a', 'm', 'e', ',', 'P', 'h', 'o', 't', 'o', '\n'}, kBadFormat},
        {"empty PNG", "empty.png", true, {}, kBadFormat},
        {"0 x 0 PNG", "nothing.png", true, Png(0, 0, 0), kBadFormat},
        {"PNG cut short", "cut.png", true, cut, kBadFormat},
        {"BMP whose bits lie past its end", "bad.bmp", true, offPastEnd, kBadFormat},
        {"BMP cut short", "short.bmp", true, Bmp(4, 4, 2), kBadFormat},
        {"JPEG cut short", "cut.jpg", true, JpegCutShort(), kBadFormat},
        {"JPEG damaged in its image data", "damaged.jpg", true, JpegDamagedInItsScan(), kBadFormat},
        {"PNG of 32000 x 32000", "huge.png", true, Png(32000, 32000, 0), kTooLarge},
    };
}

// Writes the case's file into folder (nothing for a missing one); its path.
inline std::string Write(const std::string& folder, const BadPicture& c) {
    const std::string path = folder + "/" + c.file;
    if (c.exists) {
        std::ofstream out(path, std::ios::binary);
        out.write(reinterpret_cast<const char*>(c.bytes.data()), std::streamsize(c.bytes.size()));
    }
    return path;
}

} // namespace picture_files
