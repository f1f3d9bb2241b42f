/*
 * Converts a drawn cairo image surface into a Windows device-independent bitmap file or an icon
 * file. WriteBmp reads every premultiplied ARGB pixel and, depending on the Backdrop, turns it
 * into a straight colour, keeps it premultiplied or flags it as transparent. It then copies the
 * pixels into 24- or 32-bit rows, or maps each one to the nearest entry of a fixed 256- or
 * 16-colour palette, and puts the file header, info header and colour table in front. WriteIco
 * builds one 32-bit image with a one-bit mask for each surface, plus a directory that points at
 * each image in turn. Both functions build the whole file in memory and write it with a single
 * fwrite.
 */
#include "dib_file.hpp"

#include <array>
#include <cstdint>
#include <cstdio>
#include <vector>

namespace trvbmps {

namespace {

// Channels run from 0 to 255 and are held as int so that the distance sums in Nearest work without
// casts.
struct Rgb {
    int r, g, b;
};

// The palette of 8-bit pictures: a 6x6x6 colour cube, sixteen greys, the key colour and a few
// shades that the drawings use often.
std::vector<Rgb> Palette256() {
    std::vector<Rgb> p;
    // Cube levels are 0, 51, 102, 153, 204 and 255, and entry r*36 + g*6 + b sits at that index,
    // so the cube fills indices 0 to 215.
    for (int r = 0; r < 6; ++r)
        for (int g = 0; g < 6; ++g)
            for (int b = 0; b < 6; ++b) p.push_back({r * 51, g * 51, b * 51});
    // Greys 8, 24, ... 248 take indices 216 to 231.
    for (int i = 0; i < 16; ++i) {
        int v = 8 + i * 16;
        p.push_back({v, v, v});
    }
    // This lands at index 232, which WriteBmp hard-codes as 216 + 16; inserting entries before it
    // would shift the key.
    p.push_back({kKeyRed, kKeyGreen, kKeyBlue});
    // These nineteen entries take indices 233 to 251, and white padding fills the remaining four
    // up to 256.
    const Rgb extra[] = {{240, 240, 240}, {230, 235, 245}, {40, 60, 90},  {90, 120, 160},
                         {200, 60, 40},   {250, 200, 60},  {30, 140, 200}, {220, 220, 210},
                         {120, 130, 140}, {180, 185, 190}, {60, 70, 80},   {245, 245, 250},
                         {250, 120, 30},  {0, 90, 160},    {190, 30, 120}, {250, 230, 160},
                         {210, 225, 240}, {150, 160, 175}, {100, 110, 120}};
    for (const auto& e : extra) p.push_back(e);
    while (p.size() < 256) p.push_back({255, 255, 255});
    return p;
}

// The sixteen standard colours of 4-bit pictures (index 2 is the key colour).
std::vector<Rgb> Palette16() {
    // Entry 2 (0, 128, 0) equals kKeyRed/Green/Blue, which is why WriteBmp uses 2 as the key index
    // for 4-bit output.
    return {{0, 0, 0},       {128, 0, 0},   {0, 128, 0},   {128, 128, 0},
            {0, 0, 128},     {128, 0, 128}, {0, 128, 128}, {192, 192, 192},
            {128, 128, 128}, {255, 0, 0},   {0, 255, 0},   {255, 255, 0},
            {0, 0, 255},     {255, 0, 255}, {0, 255, 255}, {255, 255, 255}};
}

// Returns the palette index with the smallest weighted squared distance, with green weighted 4,
// red 3 and blue 2. On a tie the lower index wins because the comparison is strict. Example: the
// nudged colour (0, 129, 0) in the 256-colour palette is closest to cube entry (0, 153, 0) at
// distance 24*24*4 = 2304, so it maps to index 18.
int Nearest(const std::vector<Rgb>& palette, const Rgb& c, bool isKey, int keyIndex) {
    if (isKey) return keyIndex;
    int best = 0;
    long bestDistance = 1L << 40;
    for (size_t i = 0; i < palette.size(); ++i) {
        if (static_cast<int>(i) == keyIndex) continue; // only transparent pixels take the key
        long dr = palette[i].r - c.r, dg = palette[i].g - c.g, db = palette[i].b - c.b;
        long d = dr * dr * 3 + dg * dg * 4 + db * db * 2;
        if (d < bestDistance) bestDistance = d, best = static_cast<int>(i);
    }
    return best;
}

// Little-endian byte order, low byte first, as the BMP and ICO headers require.
void Put16(std::vector<uint8_t>& v, uint32_t x) {
    v.push_back(uint8_t(x)), v.push_back(uint8_t(x >> 8));
}
void Put32(std::vector<uint8_t>& v, uint32_t x) { Put16(v, x & 0xFFFF), Put16(v, x >> 16); }

} // namespace

bool WriteBmp(cairo_surface_t* surface, int bitCount, Backdrop backdrop, const std::string& path) {
    // The surface must be flushed before its pixel memory is read directly, or pending drawing may
    // be missing.
    cairo_surface_flush(surface);
    const int w = cairo_image_surface_get_width(surface);
    const int h = cairo_image_surface_get_height(surface);
    const int stride = cairo_image_surface_get_stride(surface);
    const unsigned char* data = cairo_image_surface_get_data(surface);

    // Straight colours (and a transparent flag) of every pixel, top row first.
    std::vector<Rgb> colours(size_t(w) * h);
    std::vector<uint8_t> alpha(size_t(w) * h);
    std::vector<bool> transparent(size_t(w) * h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            // Cairo's ARGB32 pixel is one native 32-bit word with alpha in the top byte, so
            // reading it as a uint32_t gives the right channels on either byte order.
            uint32_t px = *reinterpret_cast<const uint32_t*>(data + y * stride + x * 4);
            int a = px >> 24, r = (px >> 16) & 0xFF, g = (px >> 8) & 0xFF, b = px & 0xFF;
            size_t i = size_t(y) * w + x;
            alpha[i] = uint8_t(a);
            if (backdrop == Backdrop::Alpha) {
                // 32-bit output keeps the premultiplied channels, and no key nudge is applied in
                // this mode.
                colours[i] = {r, g, b}; // stays premultiplied, as alpha blending wants it
                continue;
            }
            // Pixels below a quarter alpha become the key colour. Semi-transparent edge pixels at
            // or above 64 become fully opaque after un-premultiplying.
            if (backdrop == Backdrop::KeyColour && a < 64) {
                transparent[i] = true;
                colours[i] = {kKeyRed, kKeyGreen, kKeyBlue};
                continue;
            }
            // Un-premultiplies with truncating division. Example: a = 128 and r = 64 give
            // 64*255/128 = 127. In Opaque mode an undrawn pixel has a = 0 and r = g = b = 0, so it
            // comes out black.
            if (a > 0 && a < 255) r = r * 255 / a, g = g * 255 / a, b = b * 255 / a;
            // A drawn pixel must never read as transparent.
            if (r == kKeyRed && g == kKeyGreen && b == kKeyBlue) g += 1;
            colours[i] = {r, g, b};
        }

    std::vector<Rgb> palette;
    int keyIndex = -1;
    // For 24- and 32-bit output the palette stays empty and keyIndex stays -1, and Nearest is not
    // called.
    if (bitCount == 8) palette = Palette256(), keyIndex = 216 + 16;
    if (bitCount == 4) palette = Palette16(), keyIndex = 2;

    // Each row is padded to a multiple of four bytes. Example: 4 bits at width 21 is 84 bits, (84
    // + 31) / 32 * 4 = 12 bytes; 24 bits at width 21 is 63 bytes, padded to 64.
    const uint32_t rowBytes = (uint32_t(bitCount) * w + 31) / 32 * 4;
    // The buffer must start zeroed because the 4-bit case ORs nibbles into it.
    std::vector<uint8_t> bits(size_t(rowBytes) * h, 0);
    for (int y = 0; y < h; ++y) {
        // BMP rows with a positive height are stored bottom row first, so source row y goes to row
        // h - 1 - y.
        uint8_t* row = bits.data() + size_t(h - 1 - y) * rowBytes; // bottom-up rows
        for (int x = 0; x < w; ++x) {
            size_t i = size_t(y) * w + x;
            const Rgb& c = colours[i];
            switch (bitCount) {
            case 32:
                row[x * 4] = uint8_t(c.b), row[x * 4 + 1] = uint8_t(c.g);
                row[x * 4 + 2] = uint8_t(c.r), row[x * 4 + 3] = alpha[i];
                break;
            case 24:
                row[x * 3] = uint8_t(c.b), row[x * 3 + 1] = uint8_t(c.g), row[x * 3 + 2] = uint8_t(c.r);
                break;
            case 8:
                row[x] = uint8_t(Nearest(palette, c, transparent[i], keyIndex));
                break;
            case 4: {
                int index = Nearest(palette, c, transparent[i], keyIndex);
                // The even x takes the high nibble and the odd x the low nibble of the same byte.
                row[x / 2] |= uint8_t(x % 2 ? index : index << 4);
                break;
            }
            }
        }
    }

    std::vector<uint8_t> file;
    const uint32_t paletteBytes = uint32_t(palette.size()) * 4;
    // 14-byte file header plus 40-byte info header plus 4 bytes per colour: 1078 for 8-bit, 118
    // for 4-bit and 54 for 24- and 32-bit.
    const uint32_t offBits = 14 + 40 + paletteBytes;
    file.push_back('B'), file.push_back('M');
    // The total file size, followed by the two reserved 16-bit fields written as one zero word.
    Put32(file, offBits + uint32_t(bits.size()));
    Put32(file, 0);
    Put32(file, offBits);
    Put32(file, 40);
    Put32(file, uint32_t(w));
    // The positive height declares the bottom-up row order used above.
    Put32(file, uint32_t(h));
    Put16(file, 1);
    Put16(file, uint16_t(bitCount));
    Put32(file, 0); // BI_RGB
    Put32(file, uint32_t(bits.size()));
    // This is pixels per metre: 96 / 0.0254 is about 3779.5.
    Put32(file, 3780), Put32(file, 3780); // 96 dots per inch
    // Number of colours used; this is 0 for 24- and 32-bit output, which have no table.
    Put32(file, uint32_t(palette.size()));
    Put32(file, 0);
    // Table entries are stored blue, green, red, then a reserved zero byte.
    for (const auto& c : palette) file.push_back(uint8_t(c.b)), file.push_back(uint8_t(c.g)),
        file.push_back(uint8_t(c.r)), file.push_back(0);
    file.insert(file.end(), bits.begin(), bits.end());

    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) return false;
    bool ok = std::fwrite(file.data(), 1, file.size(), f) == file.size();
    // Fails when the file cannot be opened, when fewer bytes are written than built, or when
    // closing fails.
    return std::fclose(f) == 0 && ok;
}

bool WriteIco(cairo_surface_t* const* surfaces, int count, const std::string& path) {
    // Each image: its header (twice the height: colour bits, then the mask), the colour bits with
    // straight alpha bottom-up, and the one-bit mask (1 where the icon is transparent).
    std::vector<std::vector<uint8_t>> images;
    for (int n = 0; n < count; ++n) {
        cairo_surface_t* surface = surfaces[n];
        cairo_surface_flush(surface);
        const int w = cairo_image_surface_get_width(surface), h = cairo_image_surface_get_height(surface);
        const int stride = cairo_image_surface_get_stride(surface);
        const unsigned char* data = cairo_image_surface_get_data(surface);
        // Mask rows are one bit per pixel, padded to four bytes: a width of 16 gives 4 bytes per
        // row.
        const uint32_t maskRow = (uint32_t(w) + 31) / 32 * 4;
        std::vector<uint8_t> image;
        Put32(image, 40);
        Put32(image, uint32_t(w));
        // Icon headers count the colour rows and the mask rows together, hence twice the height.
        Put32(image, uint32_t(h) * 2);
        Put16(image, 1);
        Put16(image, 32);
        Put32(image, 0);
        // 32-bit rows need no padding, so the colour part is exactly w*h*4 bytes.
        Put32(image, uint32_t(w) * h * 4 + maskRow * h);
        // Pixels per metre, colours used and colours important are all zero.
        for (int i = 0; i < 4; ++i) Put32(image, 0);
        std::vector<uint8_t> mask(size_t(maskRow) * h, 0);
        // Walking y from the bottom makes the colour rows bottom-up, matching the mask's h - 1 - y
        // rows.
        for (int y = h - 1; y >= 0; --y)
            for (int x = 0; x < w; ++x) {
                uint32_t px = *reinterpret_cast<const uint32_t*>(data + y * stride + x * 4);
                int a = px >> 24, r = (px >> 16) & 0xFF, g = (px >> 8) & 0xFF, b = px & 0xFF;
                // Same un-premultiplying as WriteBmp: icons store straight alpha.
                if (a > 0 && a < 255) r = r * 255 / a, g = g * 255 / a, b = b * 255 / a;
                image.push_back(uint8_t(b)), image.push_back(uint8_t(g)), image.push_back(uint8_t(r));
                image.push_back(uint8_t(a));
                // Only fully transparent pixels set their mask bit, and the leftmost pixel of each
                // byte is the most significant bit.
                if (a == 0) mask[size_t(h - 1 - y) * maskRow + x / 8] |= uint8_t(0x80 >> (x % 8));
            }
        image.insert(image.end(), mask.begin(), mask.end());
        images.push_back(std::move(image));
    }
    std::vector<uint8_t> file;
    Put16(file, 0);
    Put16(file, 1); // an icon
    Put16(file, uint16_t(count));
    // Image data starts after the 6-byte header and one 16-byte entry per image, in the same order
    // as the entries.
    uint32_t offset = 6 + 16 * uint32_t(count);
    for (int n = 0; n < count; ++n) {
        const int w = cairo_image_surface_get_width(surfaces[n]);
        const int h = cairo_image_surface_get_height(surfaces[n]);
        // A width or height of 256 or more is written as 0.
        file.push_back(uint8_t(w < 256 ? w : 0)), file.push_back(uint8_t(h < 256 ? h : 0));
        // Colour count 0 (no palette) and a reserved byte.
        file.push_back(0), file.push_back(0);
        Put16(file, 1);
        Put16(file, 32);
        Put32(file, uint32_t(images[size_t(n)].size()));
        Put32(file, offset);
        offset += uint32_t(images[size_t(n)].size());
    }
    for (const auto& image : images) file.insert(file.end(), image.begin(), image.end());
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) return false;
    bool ok = std::fwrite(file.data(), 1, file.size(), f) == file.size();
    return std::fclose(f) == 0 && ok;
}

} // namespace trvbmps
