// BMP files: a file header, an information header (40, 108 or 124 bytes), a colour table and the
// bits; 1, 4, 8, 16, 24 and 32 bits per pixel, uncompressed or with bit fields. Every offset and
// size is checked against the file before it is used.
#include <cstring>

#include "gdi/image/codecs.hpp"
#include "gdi/objects.hpp"

namespace plat::gdi {

std::unique_ptr<Image> DecodeBmp(const BYTE* data, size_t size, DWORD* why) {
    if (size < sizeof(BITMAPFILEHEADER) + sizeof(BITMAPINFOHEADER) || data[0] != 'B' || data[1] != 'M')
        return nullptr;
    BITMAPFILEHEADER fh;
    std::memcpy(&fh, data, sizeof(fh));
    BITMAPINFOHEADER ih;
    std::memcpy(&ih, data + sizeof(fh), sizeof(ih));
    if (ih.biSize < sizeof(BITMAPINFOHEADER) || ih.biSize > 1024 || sizeof(fh) + ih.biSize > size) return nullptr;
    LONG w = ih.biWidth, h = ih.biHeight == INT32_MIN ? 0 : (ih.biHeight < 0 ? -ih.biHeight : ih.biHeight);
    if (w <= 0 || !DecodableSize(ULONGLONG(w), ULONGLONG(h), why)) return nullptr;
    size_t stride = DibStride(w, ih.biBitCount);
    if (stride == 0 || fh.bfOffBits >= size || stride * size_t(h) > size - fh.bfOffBits) return nullptr;
    size_t colours = ih.biBitCount <= 8 ? (ih.biClrUsed ? ih.biClrUsed : (size_t(1) << ih.biBitCount)) : 0;
    size_t masks = ih.biCompression == BI_BITFIELDS && ih.biSize == sizeof(BITMAPINFOHEADER) ? 12 : 0;
    size_t infoSize = ih.biSize + masks + colours * 4;
    if (colours > 256 || sizeof(fh) + infoSize > size) return nullptr;
    // The information block as one aligned BITMAPINFO, with the fields of a bigger header's masks.
    std::vector<BYTE> info(std::max(infoSize, sizeof(BITMAPINFO)) + 12, 0);
    std::memcpy(info.data(), data + sizeof(fh), infoSize);
    auto* bi = reinterpret_cast<BITMAPINFO*>(info.data());
    if (ih.biCompression == BI_BITFIELDS && ih.biSize > sizeof(BITMAPINFOHEADER)) {
        // Bigger headers keep their masks right after the 40-byte part.
        std::vector<BYTE> rebuilt(sizeof(BITMAPINFOHEADER) + 12);
        std::memcpy(rebuilt.data(), info.data(), sizeof(BITMAPINFOHEADER) + 12);
        reinterpret_cast<BITMAPINFOHEADER*>(rebuilt.data())->biSize = sizeof(BITMAPINFOHEADER);
        info = rebuilt;
        bi = reinterpret_cast<BITMAPINFO*>(info.data());
    } else if (ih.biSize > sizeof(BITMAPINFOHEADER)) {
        // Move the colour table behind a 40-byte header.
        std::vector<BYTE> rebuilt(sizeof(BITMAPINFOHEADER) + colours * 4 + 4, 0);
        std::memcpy(rebuilt.data(), info.data(), sizeof(BITMAPINFOHEADER));
        std::memcpy(rebuilt.data() + sizeof(BITMAPINFOHEADER), info.data() + ih.biSize, colours * 4);
        reinterpret_cast<BITMAPINFOHEADER*>(rebuilt.data())->biSize = sizeof(BITMAPINFOHEADER);
        info = rebuilt;
        bi = reinterpret_cast<BITMAPINFO*>(info.data());
    }
    auto s = SurfaceFromDib(bi, data + fh.bfOffBits, DIB_RGB_COLORS, nullptr, true, 0, size - fh.bfOffBits);
    if (!s) return nullptr;
    std::vector<BYTE> px(size_t(w) * h * 4);
    bool alpha = false;
    for (LONG y = 0; y < h; ++y)
        for (LONG x = 0; x < w; ++x) {
            BYTE* p = &px[(size_t(y) * w + x) * 4];
            uint32_t v = s->Get(x, y);
            COLORREF c = s->ToColor(v);
            p[0] = GetBValue(c);
            p[1] = GetGValue(c);
            p[2] = GetRValue(c);
            p[3] = s->bpp == 32 ? BYTE(v >> 24) : 255;
            alpha |= s->bpp == 32 && p[3] != 0;
        }
    // A 32-bit file whose alpha bytes are all zero has no alpha.
    if (s->bpp == 32 && !alpha)
        for (size_t i = 3; i < px.size(); i += 4) px[i] = 255;
    double dpiX = ih.biXPelsPerMeter > 0 ? ih.biXPelsPerMeter * 0.0254 : 96.0;
    double dpiY = ih.biYPelsPerMeter > 0 ? ih.biYPelsPerMeter * 0.0254 : 96.0;
    bool anyAlpha = false;
    for (size_t i = 3; i < px.size(); i += 4) anyAlpha |= px[i] != 255;
    return std::make_unique<Image>(UINT(w), UINT(h), std::move(px), dpiX, dpiY, anyAlpha);
}

} // namespace plat::gdi
