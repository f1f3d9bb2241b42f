// The image object: BMP, PNG and JPEG files with their resolution, drawing into a rectangle with
// alpha, and damaged or missing files refused with the platform's error.
#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <vector>

#include "../../picture_files.h"
#include "../../scratch_folder.h"
#include "plat/gdi.h"
#include "plat/image.hpp"
#include "plat/kernel.h"

namespace {

void Put16(std::vector<BYTE>& v, WORD x) {
    v.push_back(BYTE(x));
    v.push_back(BYTE(x >> 8));
}
void Put32(std::vector<BYTE>& v, DWORD x) {
    for (int i = 0; i < 4; ++i) v.push_back(BYTE(x >> (8 * i)));
}

// A BMP file as the format lays it out: file header, 40-byte information header, colour table,
// then rows bottom-up, each padded to four bytes.
std::vector<BYTE> Bmp(LONG w, LONG h, WORD bpp, const std::vector<DWORD>& colours,
                      const std::vector<BYTE>& rows, LONG pelsPerMetre) {
    std::vector<BYTE> f;
    DWORD offBits = 14 + 40 + DWORD(colours.size()) * 4;
    f.push_back('B');
    f.push_back('M');
    Put32(f, offBits + DWORD(rows.size()));
    Put32(f, 0);
    Put32(f, offBits);
    Put32(f, 40);
    Put32(f, DWORD(w));
    Put32(f, DWORD(h));
    Put16(f, 1);
    Put16(f, bpp);
    Put32(f, BI_RGB);
    Put32(f, DWORD(rows.size()));
    Put32(f, DWORD(pelsPerMetre));
    Put32(f, DWORD(pelsPerMetre));
    Put32(f, DWORD(colours.size()));
    Put32(f, 0);
    for (DWORD c : colours) Put32(f, c);
    f.insert(f.end(), rows.begin(), rows.end());
    return f;
}

DWORD PixelAt(const plat::Image& img, UINT x, UINT y) {
    const BYTE* p = &img.Pixels()[(size_t(y) * img.Width() + x) * 4];
    return DWORD(p[0]) | DWORD(p[1]) << 8 | DWORD(p[2]) << 16 | DWORD(p[3]) << 24;
}

TEST(ImageObject, BmpFilesWithTheirResolutionAndRowOrder) {
    // 24-bit, 2 x 2, bottom row first: bottom blue, white; top red, green. 5906 pixels per metre
    // is 150 dots per inch.
    std::vector<BYTE> rows = {255, 0, 0, 255, 255, 255, 0, 0, 0, 0, 255, 0, 255, 0, 0, 0};
    auto img = plat::Image::FromMemory(Bmp(2, 2, 24, {}, rows, 5906).data(), 14 + 40 + 16);
    ASSERT_NE(img, nullptr);
    EXPECT_EQ(img->Width(), 2u);
    EXPECT_EQ(img->Height(), 2u);
    EXPECT_NEAR(img->DpiX(), 150.0, 0.05);
    EXPECT_EQ(PixelAt(*img, 0, 0), 0xFFFF0000u); // red (alpha 255, red, green, blue)
    EXPECT_EQ(PixelAt(*img, 1, 0), 0xFF00FF00u);
    EXPECT_EQ(PixelAt(*img, 0, 1), 0xFF0000FFu);
    EXPECT_FALSE(img->HasAlpha());
    // 8-bit with a colour table, and no resolution stated: 96 dots per inch.
    auto pal = Bmp(1, 1, 8, {0x00000000, 0x00123456}, {1, 0, 0, 0}, 0);
    auto img8 = plat::Image::FromMemory(pal.data(), pal.size());
    ASSERT_NE(img8, nullptr);
    EXPECT_EQ(PixelAt(*img8, 0, 0), 0xFF123456u);
    EXPECT_EQ(img8->DpiY(), 96.0);
}

TEST(ImageObject, DamagedAndMissingFilesAreRefused) {
    std::vector<BYTE> rows(16, 0);
    auto good = Bmp(2, 2, 24, {}, rows, 0);
    struct {
        const char* name;
        std::vector<BYTE> bytes;
        DWORD error;
    } cases[] = {
        {"truncated bits", std::vector<BYTE>(good.begin(), good.end() - 5), ERROR_BAD_FORMAT},
        {"header only", std::vector<BYTE>(good.begin(), good.begin() + 20), ERROR_BAD_FORMAT},
        {"huge size", [&] {
             auto b = good;
             b[18] = 0xFF; // width 0xFF...
             b[21] = 0x7F;
             return b;
         }(), ERROR_FILE_TOO_LARGE},
        {"bits offset past the end", [&] {
             auto b = good;
             b[10] = 0xFF;
             b[11] = 0xFF;
             return b;
         }(), ERROR_BAD_FORMAT},
        {"png signature only", {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A, 0, 0}, ERROR_BAD_FORMAT},
        {"jpeg start only", {0xFF, 0xD8, 0xFF, 0xE0, 0, 16}, ERROR_BAD_FORMAT},
        {"not an image", {'h', 'e', 'l', 'l', 'o'}, ERROR_BAD_FORMAT},
        {"empty", {}, ERROR_BAD_FORMAT},
    };
    for (auto& c : cases) {
        SetLastError(0);
        EXPECT_EQ(plat::Image::FromMemory(c.bytes.data(), c.bytes.size()), nullptr) << c.name;
        EXPECT_EQ(GetLastError(), c.error) << c.name;
    }
    EXPECT_EQ(plat::Image::Load(u"/nonexistent-folder/card.png"), nullptr);
    EXPECT_NE(GetLastError(), static_cast<DWORD>(ERROR_SUCCESS));
}

// Every file that is not a picture read whole is refused with the reason, never taken for a part
// of one; a size whose pixels the loader cannot hold is refused from the header, before anything
// is decoded. The same files go through the SDK's and trvprint's suites.
TEST(ImageObject, PicturesThatCannotBeReadWholeAreRefusedWithTheReason) {
    ScratchFolder folder;
    const std::string dir = folder.File("");
    ASSERT_FALSE(picture_files::JpegCutShort().empty()) << "the suite's JPEG is missing";
    ASSERT_FALSE(picture_files::JpegDamagedInItsScan().empty()) << "the suite's gradient JPEG is missing";
    for (const picture_files::BadPicture& c : picture_files::BadPictures()) {
        const std::string path = picture_files::Write(dir, c);
        SetLastError(0);
        EXPECT_EQ(plat::Image::Load(std::u16string(path.begin(), path.end())), nullptr) << c.name;
        EXPECT_EQ(GetLastError(), c.error) << c.name;
    }
    // A folder is no file to read, and says so as the file system does.
    SetLastError(0);
    EXPECT_EQ(plat::Image::Load(std::u16string(dir.begin(), dir.end())), nullptr);
    EXPECT_EQ(GetLastError(), DWORD(ERROR_ACCESS_DENIED));
    const picture_files::Bytes good = picture_files::GoodPng();
    auto whole = plat::Image::FromMemory(good.data(), good.size());
    ASSERT_NE(whole, nullptr) << "the files above are cut from a whole picture";
    EXPECT_EQ(PixelAt(*whole, 3, 2), 0xFFC81E28u);

    // The area's bound, 64 million pixels, from headers alone (their bits are missing): 8000 x 8000
    // is decoded (and found short), 8001 x 8000 is refused at once; so is a side above 32768.
    struct {
        picture_files::Bytes bytes;
        DWORD error;
    } bounds[] = {
        {picture_files::Bmp(8000, 8000, 0), ERROR_BAD_FORMAT},
        {picture_files::Bmp(8001, 8000, 0), ERROR_FILE_TOO_LARGE},
        {picture_files::Bmp(32769, 1, 0), ERROR_FILE_TOO_LARGE},
        {picture_files::Png(8001, 8000, 0), ERROR_FILE_TOO_LARGE},
    };
    for (auto& b : bounds) {
        SetLastError(0);
        EXPECT_EQ(plat::Image::FromMemory(b.bytes.data(), b.bytes.size()), nullptr);
        EXPECT_EQ(GetLastError(), b.error);
    }
}

TEST(ImageObject, PngAndJpegFiles) {
    // A PNG written by the layer's own PNG output comes back pixel for pixel.
    HDC dc = CreateCompatibleDC(nullptr);
    HBITMAP bm = CreateBitmap(3, 2, 1, 32, nullptr);
    SelectObject(dc, bm);
    PatBlt(dc, 0, 0, 3, 2, WHITENESS);
    SetPixel(dc, 2, 1, RGB(10, 20, 30));
    ScratchFolder folder;
    std::string path = folder.File("image_test.png");
    ASSERT_TRUE(TrvSaveDCPng(dc, path.c_str()));
    auto png = plat::Image::Load(std::u16string(path.begin(), path.end()));
    ASSERT_NE(png, nullptr);
    EXPECT_EQ(png->Width(), 3u);
    EXPECT_EQ(png->Height(), 2u);
    EXPECT_EQ(PixelAt(*png, 2, 1), 0xFF0A141Eu);
    EXPECT_EQ(PixelAt(*png, 0, 0), 0xFFFFFFFFu);
    EXPECT_EQ(png->DpiX(), 96.0);
    // A JPEG of 16 x 8 pixels at 150 dots per inch, a solid colour (lossy, so nearly).
    std::string jpg = std::string(TRV_SOURCE_DIR) + "/tests/platform/graphics/data/red_150dpi.jpg";
    auto j = plat::Image::Load(std::u16string(jpg.begin(), jpg.end()));
    ASSERT_NE(j, nullptr);
    EXPECT_EQ(j->Width(), 16u);
    EXPECT_EQ(j->Height(), 8u);
    EXPECT_EQ(j->DpiX(), 150.0);
    DWORD p = PixelAt(*j, 5, 5);
    EXPECT_NEAR(int((p >> 16) & 0xFF), 200, 4);
    EXPECT_NEAR(int((p >> 8) & 0xFF), 30, 4);
    EXPECT_NEAR(int(p & 0xFF), 40, 4);
    DeleteDC(dc);
    DeleteObject(bm);
}

TEST(ImageObject, DrawScalesIntoTheRectangleAndBlendsAlpha) {
    BITMAPINFO bi{};
    bi.bmiHeader = {sizeof(BITMAPINFOHEADER), 4, -2, 1, 32, BI_RGB, 0, 0, 0, 0, 0};
    DWORD* bits = nullptr;
    HDC dc = CreateCompatibleDC(nullptr);
    HBITMAP bm = CreateDIBSection(dc, &bi, DIB_RGB_COLORS, reinterpret_cast<void**>(&bits), nullptr, 0);
    SelectObject(dc, bm);
    PatBlt(dc, 0, 0, 4, 2, WHITENESS);
    // Two pixels, red and blue, drawn twice their size.
    std::vector<BYTE> px = {0, 0, 255, 255, 255, 0, 0, 255};
    plat::Image img(2, 1, px, 96, 96, false);
    ASSERT_TRUE(img.Draw(dc, 0, 0, 4, 2));
    EXPECT_EQ(std::vector<DWORD>(bits, bits + 4), (std::vector<DWORD>{0xFF0000, 0xFF0000, 0x0000FF, 0x0000FF}));
    EXPECT_EQ(bits[4] & 0xFFFFFF, 0xFF0000u);
    // Black at half alpha over white gives mid grey; a transparent pixel leaves the white.
    PatBlt(dc, 0, 0, 4, 2, WHITENESS);
    plat::Image half(2, 1, {0, 0, 0, 128, 0, 0, 0, 0}, 96, 96, true);
    ASSERT_TRUE(half.Draw(dc, 0, 0, 2, 1));
    EXPECT_EQ(bits[0] & 0xFFFFFF, 0x7F7F7Fu);
    EXPECT_EQ(bits[1] & 0xFFFFFF, 0xFFFFFFu);
    DeleteDC(dc);
    DeleteObject(bm);
}

} // namespace
