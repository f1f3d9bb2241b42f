// Bitmaps, icons and version blocks of a module.
#include "sample_module.h"

#include <cstring>

#include "plat/gdi.h"

namespace {

TEST(BitmapResources, DibViewOfTheSampleBitmap) {
    plat::DibView dib;
    ASSERT_TRUE(plat::LoadDibResource(SampleModule(), MAKEINTRESOURCEW(20), &dib));
    // A 40-byte header is a BITMAPINFOHEADER, so the colour table follows it directly at offset
    // 40.
    EXPECT_EQ(dib.headerSize, 40u);
    EXPECT_EQ(dib.width, 5);
    EXPECT_EQ(dib.height, 3);
    EXPECT_EQ(dib.bitCount, 8);
    EXPECT_EQ(dib.colourCount, 4u);
    // Each row of 5 pixels at 8 bits takes 5 bytes and is padded to a multiple of 4, giving 8;
    // three rows give 24 bytes of bits, and the packed size adds the 40-byte header and 4 colours
    // of 4 bytes each (16).
    EXPECT_EQ(dib.strideBytes, 8u);
    EXPECT_EQ(dib.bitsSize, 24u);
    EXPECT_EQ(dib.packedSize, 40u + 16u + 24u);
    // Colour table: black, red, green, blue (blue, green, red, 0 in memory).
    const BYTE table[] = {0, 0, 0, 0, 0, 0, 255, 0, 0, 255, 0, 0, 255, 0, 0, 0};
    // Only the 4 table entries are compared, 16 bytes, so anything after the table does not affect
    // the result.
    EXPECT_EQ(std::memcmp(dib.colourTable, table, sizeof table), 0);
    // Rows are stored bottom-up; the pixel (x, y) from the top holds (x + y) % 4.
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 5; ++x)
            EXPECT_EQ(dib.bits[(2 - y) * 8 + x], (x + y) % 4) << x << "," << y;
}

TEST(BitmapResources, LoadBitmapMakesABitmapOfThatSize) {
    HBITMAP bitmap = LoadBitmapW(SampleModule(), MAKEINTRESOURCEW(20));
    ASSERT_NE(bitmap, nullptr) << GetLastError();
    BITMAP info{};
    // GetObjectW returns the number of bytes it wrote, so a full sizeof(BITMAP) shows the whole
    // structure was filled before its fields are read.
    ASSERT_EQ(GetObjectW(bitmap, sizeof info, &info), int(sizeof info));
    EXPECT_EQ(info.bmWidth, 5);
    EXPECT_EQ(info.bmHeight, 3);
    // The bitmap is deleted before the failure cases so that no handle is left behind if a later
    // expectation fails.
    DeleteObject(bitmap);
    // Id 21 is absent from the sample module and the empty module has no resources, so both loads
    // yield null.
    EXPECT_EQ(LoadBitmapW(SampleModule(), MAKEINTRESOURCEW(21)), nullptr);
    EXPECT_EQ(LoadBitmapW(EmptyModule(), MAKEINTRESOURCEW(20)), nullptr);
}

TEST(IconResources, GroupDirectoryAndBestFit) {
    auto group = ResourceBytes(SampleModule(), MAKEINTRESOURCEW(1), RT_GROUP_ICON);
    ASSERT_FALSE(group.empty());
    std::vector<plat::IconDirEntry> entries;
    ASSERT_TRUE(plat::ParseIconDirectory(group.data(), group.size(), &entries));
    // The group holds a 16-pixel and a 32-pixel image, in that order; the size cases below rely on
    // this order.
    ASSERT_EQ(entries.size(), 2u);
    EXPECT_EQ(entries[0].width, 16);
    EXPECT_EQ(entries[1].width, 32);
    EXPECT_EQ(entries[1].bitCount, 32);

    struct Case {
        int cx, cy;
        WORD id;
    } cases[] = {{16, 16, entries[0].id}, {32, 32, entries[1].id}, {0, 0, entries[1].id},
                 {20, 20, entries[0].id}, {48, 48, entries[1].id}};
    // Exact sizes pick their own image; 0 × 0 is expected to pick the 32-pixel image, 20 the
    // 16-pixel one (4 away versus 12), and 48 the larger 32-pixel one.
    for (const auto& c : cases)
        EXPECT_EQ(LookupIconIdFromDirectoryEx(group.data(), TRUE, c.cx, c.cy, LR_DEFAULTCOLOR), c.id)
            << c.cx;
    // The chosen image is the 32-bit one, its header counting both masks in its height.
    auto image = ResourceBytes(SampleModule(), MAKEINTRESOURCEW(entries[1].id), RT_ICON);
    ASSERT_GE(image.size(), 40u);
    LONG height;
    // Offset 8 of the image header is its height field; 64 is twice the 32-pixel width because the
    // colour mask and the transparency mask are stacked in one image.
    std::memcpy(&height, image.data() + 8, 4);
    EXPECT_EQ(height, 64);
}

TEST(VersionBlocks, FixedPartStringsAndTranslation) {
    // The handle starts at 1 so that the later check for 0 proves the call wrote it.
    DWORD handle = 1;
    DWORD size = GetFileVersionInfoSizeW(u"trvrestest.dll", &handle);
    ASSERT_GT(size, 0u);
    EXPECT_EQ(handle, 0u);
    std::vector<BYTE> block(size);
    ASSERT_TRUE(GetFileVersionInfoW(u"trvrestest.dll", 0, size, block.data()));

    void* value = nullptr;
    UINT length = 0;
    // The root path "\\" yields the fixed part, which must be exactly one VS_FIXEDFILEINFO long.
    ASSERT_TRUE(VerQueryValueW(block.data(), u"\\", &value, &length));
    ASSERT_EQ(length, sizeof(VS_FIXEDFILEINFO));
    VS_FIXEDFILEINFO fixed;
    std::memcpy(&fixed, value, sizeof fixed);
    EXPECT_EQ(fixed.dwSignature, 0xFEEF04BDu);
    // The MS word holds the major number in its high half and the minor in its low half, so
    // 0x00020000 reads as 2.0; in the LS word 0x0016 = 22 gives 22.0.
    EXPECT_EQ(fixed.dwFileVersionMS, 0x00020000u); // 2.0
    EXPECT_EQ(fixed.dwFileVersionLS, 0x00160000u); // 22.0

    ASSERT_TRUE(VerQueryValueW(block.data(), u"\\StringFileInfo\\040904B0\\FileVersion", &value, &length));
    EXPECT_EQ(std::u16string(static_cast<const WCHAR*>(value)), u"2.0.22.0");
    ASSERT_TRUE(VerQueryValueW(block.data(), u"\\VarFileInfo\\Translation", &value, &length));
    ASSERT_EQ(length, 4u);
    DWORD translation;
    std::memcpy(&translation, value, 4);
    // The low word is the language 0x0409 and the high word the code page 0x04B0, the same pair
    // that names the string table queried above.
    EXPECT_EQ(translation, 0x04B00409u);

    EXPECT_FALSE(VerQueryValueW(block.data(), u"\\StringFileInfo\\040904B0\\NoSuchValue", &value, &length));
    // A path that continues below a leaf value finds nothing.
    EXPECT_FALSE(VerQueryValueW(block.data(), u"\\StringFileInfo\\040904B0\\FileVersion\\x\\y", &value, &length));

    plat::VersionInfoData parsed;
    ASSERT_TRUE(plat::ParseVersionInfo(block.data(), block.size(), &parsed));
    // The key is stored in lower case, yet the upper-case query above succeeded, so the lookup
    // does not depend on case.
    EXPECT_EQ(parsed.stringTableKey, u"040904b0");
    ASSERT_EQ(parsed.strings.size(), 3u);
    // Strings keep their stored order; OriginalFilename is the third of the three.
    EXPECT_EQ(parsed.strings[2].first, u"OriginalFilename");
    EXPECT_EQ(parsed.strings[2].second, u"trvrestest.dll");
}

TEST(VersionBlocks, ShortBufferAndMissingBlockAreRefused) {
    DWORD size = GetFileVersionInfoSizeW(u"trvrestest.dll", nullptr);
    ASSERT_GT(size, 8u);
    // A cut copy would leave the block's lengths pointing past the buffer.
    std::vector<BYTE> block(size - 4);
    SetLastError(0);
    EXPECT_FALSE(GetFileVersionInfoW(u"trvrestest.dll", 0, size - 4, block.data()));
    // The short buffer is refused outright with ERROR_INSUFFICIENT_BUFFER, rather than returning a
    // partial block.
    EXPECT_EQ(GetLastError(), DWORD(ERROR_INSUFFICIENT_BUFFER));
    // A module without a version block and a module that does not exist both report size 0.
    EXPECT_EQ(GetFileVersionInfoSizeW(u"trvresnone.dll", nullptr), 0u);
    EXPECT_EQ(GetFileVersionInfoSizeW(u"no-such-module.dll", nullptr), 0u);
}

} // namespace
