// The bitmap library: its bitmaps by number range with their counts, sizes and colour depths,
// its only entry point and its version block.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <vector>

#include "plat/kernel.h"
#include "plat/resource.h"

namespace {

// Opened once and kept for the whole run; as a data file its resources can be read but none of its
// code runs, and the handle is never freed. A null handle is cached too, so every later call sees
// the same failure.
HMODULE BitmapLibrary() {
    static HMODULE module = LoadLibraryExW(u"trvbmps.dll", nullptr, LOAD_LIBRARY_AS_DATAFILE);
    return module;
}

// Size and colour depth of one bitmap, copied from the DIB view that LoadDibResource fills in.
struct Picture {
    LONG width, height;
    WORD bits;
};

// Maps every bitmap id of the library to its size and depth. The ids are collected in a first pass
// over the names and loaded only afterwards, one LoadDibResource call each. Each picture is stored
// even when its load fails, so a bad bitmap shows up as a failed expectation here and again in the
// range checks rather than as a missing id.
std::map<int, Picture> AllPictures() {
    std::map<int, Picture> pictures;
    std::vector<WORD> ids;
    EnumResourceNamesW(
        BitmapLibrary(), RT_BITMAP,
        [](HMODULE, LPCWSTR, LPWSTR name, LONG_PTR p) -> BOOL {
            // The library names its bitmaps by number only; the expectation is non-fatal, so
            // enumeration goes on after a string name.
            EXPECT_TRUE(IS_INTRESOURCE(name));
            reinterpret_cast<std::vector<WORD>*>(p)->push_back(WORD(reinterpret_cast<ULONG_PTR>(name)));
            return TRUE;
        },
        reinterpret_cast<LONG_PTR>(&ids));
    for (WORD id : ids) {
        plat::DibView dib;
        EXPECT_TRUE(plat::LoadDibResource(BitmapLibrary(), MAKEINTRESOURCEW(id), &dib)) << id;
        pictures[id] = {dib.width, dib.height, dib.bitCount};
    }
    return pictures;
}

// One id range, its exact picture count, inclusive bounds for width and height, and the colour
// depths allowed in it.
struct RangeCase {
    int first, last, count;
    int minWidth, maxWidth, minHeight, maxHeight;
    std::vector<WORD> depths;
};

// The ranges of the library. The printer pictures of the classic look (23450 to 23670) are all
// the 51 pictures that the printer pages ask for by model, and the 234 x 31 strip.
const RangeCase kRanges[] = {
    {10760, 11233, 18, 36, 265, 40, 172, {8, 24}},
    {11632, 11634, 2, 32, 32, 18, 18, {4}},
    {11961, 11991, 28, 56, 120, 56, 75, {24}},
    {12000, 12041, 38, 142, 142, 95, 97, {24}},
    {12180, 12193, 8, 21, 44, 21, 44, {24}},
    {12220, 12237, 18, 197, 320, 1, 200, {24}},
    {12302, 12341, 8, 20, 454, 20, 172, {8, 24}},
    {20001, 20027, 18, 330, 360, 170, 195, {8, 24}},
    {23043, 23187, 105, 3, 432, 2, 143, {8, 24}},
    {23450, 23670, 52, 130, 234, 31, 145, {8, 24}},
    {24111, 24176, 33, 72, 180, 19, 38, {8, 24}},
    {24297, 24316, 18, 76, 350, 50, 142, {24, 32}},
    {24317, 24389, 51, 131, 230, 87, 87, {24}},
    {24420, 24482, 14, 141, 152, 95, 105, {24}},
    {24510, 24515, 6, 91, 92, 28, 29, {24}},
    {24530, 24634, 53, 76, 130, 50, 84, {32}},
    {24650, 24676, 14, 30, 167, 30, 105, {24}},
};

TEST(BitmapLibrary, RangesCountsSizesAndDepths) {
    ASSERT_NE(BitmapLibrary(), nullptr) << GetLastError();
    auto pictures = AllPictures();
    size_t inRanges = 0;
    for (const auto& r : kRanges) {
        SCOPED_TRACE(r.first);
        int count = 0;
        // The map is ordered by id, so lower_bound jumps to the first picture at or above the
        // range start, and the walk stops at the first id past its end.
        for (auto it = pictures.lower_bound(r.first); it != pictures.end() && it->first <= r.last; ++it) {
            ++count;
            const Picture& p = it->second;
            EXPECT_GE(p.width, r.minWidth) << it->first;
            EXPECT_LE(p.width, r.maxWidth) << it->first;
            EXPECT_GE(p.height, r.minHeight) << it->first;
            EXPECT_LE(p.height, r.maxHeight) << it->first;
            // The depth must be one of the range's listed bit counts, for example 8 or 24 in the
            // first range.
            EXPECT_NE(std::find(r.depths.begin(), r.depths.end(), p.bits), r.depths.end()) << it->first;
        }
        EXPECT_EQ(count, r.count);
        inRanges += size_t(count);
    }
    EXPECT_EQ(inRanges, pictures.size()); // nothing outside the ranges
    // The counts in kRanges add up to 484 (18 + 2 + 28 + 38 + ... + 53 + 14), so this total agrees
    // with the per-range counts above.
    EXPECT_EQ(pictures.size(), 484u);
}

TEST(BitmapLibrary, PicturesOfStatedSizes) {
    auto pictures = AllPictures();
    struct Case {
        int id;
        LONG width, height;
        WORD bits;
    } cases[] = {
        {11965, 120, 75, 24}, {11974, 120, 75, 24}, {24568, 76, 52, 32}, {24632, 130, 84, 32},
        {24634, 78, 66, 32},  {24310, 76, 50, 32},  {24316, 76, 50, 32}, {11632, 32, 18, 4},
        // Sizes the pages give their pictures' windows.
        {10760, 142, 95, 24}, {10839, 141, 95, 24}, {11148, 265, 172, 24}, {11005, 59, 51, 24},
        {11051, 110, 67, 24}, {24510, 92, 29, 24}, {24513, 91, 28, 24},
    };
    for (const auto& c : cases) {
        // Fatal for each case, so the operator[] lookups below never insert an empty picture for a
        // missing id.
        ASSERT_TRUE(pictures.count(c.id)) << c.id;
        EXPECT_EQ(pictures[c.id].width, c.width) << c.id;
        EXPECT_EQ(pictures[c.id].height, c.height) << c.id;
        EXPECT_EQ(pictures[c.id].bits, c.bits) << c.id;
    }
    // Banners in three sizes: 197, 270 and 320 pixels wide by screen class.
    for (int group = 12220; group <= 12235; group += 3) {
        // The groups start at 12220, 12223, ..., 12235: six triples covering 12220 to 12237, the
        // 18 ids of that range. An id missing here is inserted as a zero-valued picture and fails
        // the width check.
        EXPECT_EQ(pictures[group].width, 197) << group;
        EXPECT_EQ(pictures[group + 1].width, 270) << group;
        EXPECT_EQ(pictures[group + 2].width, 320) << group;
    }
}

TEST(BitmapLibrary, EveryPictureThePagesLoadIsThere) {
    auto pictures = AllPictures();
    // Printer pictures by model in the classic and modern look, printer icons, large pictures,
    // card and option pictures, as the pages name them.
    const int ids[] = {
        20001, 20002, 20003, 20004, 20005, 20006, 20007, 20008, 20009, 20010, 20011, 20012, 20013,
        20014, 20024, 20025, 20026, 20027, 12302, 12303, 23550, 23551, 23552, 23553, 23501, 23502,
        23600, 23450, 23503, 23505, 23507, 23602, 23603, 23508, 23453, 23601, 23504, 23451, 23452,
        23455, 23506, 23510, 23650, 23651, 23509, 23653, 23652, 23454, 23511, 23512, 23654, 23662,
        23664, 23663, 23604, 23665, 23554, 23666, 23667, 23668, 23669, 23670, 23500, 23555, 24350,
        24351, 24352, 24353, 24330, 24331, 24360, 24317, 24332, 24334, 24338, 24362, 24363, 24339,
        24320, 24361, 24333, 24318, 24319, 24374, 23126, 23127, 24341, 24370, 24371, 24340, 24373,
        24372, 24321, 24364, 24342, 24376, 24384, 24385, 24386, 24365, 24387, 24322, 24366, 24388,
        24323, 24324, 24325, 24375, 24389, 23163, 23164, 23165, 23043, 23044, 23045, 23072, 23090,
        23093, 23115, 23122, 23123, 23124, 23157, 23187, 23102, 24111, 24112, 24122, 24142, 24143,
        24144, 24154, 24176, 24566, 24540, 24542, 24568, 24530, 24544, 24548, 24552, 24572, 24574,
        24554, 24536, 24570, 24546, 24532, 24534, 24598, 24550, 24558, 24576, 24578, 24556, 24582,
        24580, 24538, 24588, 24590, 24592, 24595, 24594, 24600, 24602, 24604, 24606, 24608, 24610,
        24614, 24612, 24616, 24618, 24620, 24622, 24624, 24626, 24630, 24631, 24584, 24628, 24560,
        24562, 24564, 24310, 24311, 24312, 24313, 24314, 24315, 24316, 12220, 12237, 24510, 24515,
        24303, 24297, 24302, 24301, 24304, 24306, 24307, 24650, 24652, 24654, 24656, 24658, 24660,
        24662, 24664, 24666, 24668, 24670, 24672, 24674, 24676, 23077, 23078, 23079, 23080, 23083,
        24420, 24423, 24424, 24429, 24480, 24482, 12008, 12015, 11961, 11976, 11973, 11980, 11991,
        12000, 12041, 12180, 12183, 12190, 12193, 11632, 23084, 23085, 23086, 23087, 23088, 10760,
        10838, 10839, 11002, 11004, 11005, 11006, 11007, 11051, 11052, 11053, 11146, 11147, 11148,
        11230, 11231, 11232, 11233,
    };
    // count is used rather than operator[], so a missing id is reported without adding an entry to
    // the map.
    for (int id : ids) EXPECT_TRUE(pictures.count(id)) << id;
}

// Pixel (x, y) from the top of a 24- or 32-bit bitmap as blue, green, red (and alpha).
const BYTE* PixelAt(const plat::DibView& dib, int x, int y) {
    // A positive height means rows are stored bottom-up, so the top row is stored last: for height
    // 3, y = 0 gives row 2 and y = 2 gives row 0. A negative height stores rows top-down, and y is
    // used as it is.
    int row = dib.height > 0 ? dib.height - 1 - y : y;
    // Rows start strideBytes apart and each pixel takes bitCount / 8 bytes, which is 3 at 24 bits
    // and 4 at 32. Other depths would give wrong offsets, so callers assert the depth first.
    return dib.bits + size_t(row) * dib.strideBytes + size_t(x) * (dib.bitCount / 8);
}

TEST(BitmapLibrary, PicturesOnThePagesShowThePageThroughTheKeyColour) {
    // Card and option pictures leave their corners to the page: pure green 0x008000.
    for (int id : {23043, 24301, 24424, 10839, 12000}) {
        plat::DibView dib;
        ASSERT_TRUE(plat::LoadDibResource(BitmapLibrary(), MAKEINTRESOURCEW(id), &dib)) << id;
        // The corner check reads three bytes per pixel, so the picture must be 24-bit.
        ASSERT_EQ(dib.bitCount, 24) << id;
        const BYTE* corner = PixelAt(dib, 0, 0);
        // Bytes are stored blue, green, red, so the key colour reads 0x00, 0x80, 0x00.
        EXPECT_EQ(corner[0], 0) << id;
        EXPECT_EQ(corner[1], 0x80) << id;
        EXPECT_EQ(corner[2], 0) << id;
        const BYTE* middle = PixelAt(dib, dib.width / 2, dib.height / 2);
        // The centre pixel must differ from the key colour, so a picture that is only a
        // key-coloured field fails.
        EXPECT_FALSE(middle[0] == 0 && middle[1] == 0x80 && middle[2] == 0) << id;
    }
}

TEST(BitmapLibrary, IconsCarryRealAlpha) {
    for (int id : {24310, 24530, 24632}) {
        plat::DibView dib;
        ASSERT_TRUE(plat::LoadDibResource(BitmapLibrary(), MAKEINTRESOURCEW(id), &dib)) << id;
        ASSERT_EQ(dib.bitCount, 32) << id;
        int clear = 0, solid = 0, partial = 0;
        // Rows are counted by the absolute height, so a top-down bitmap is walked too; PixelAt
        // turns y into the stored row.
        for (int y = 0; y < (dib.height < 0 ? -dib.height : dib.height); ++y)
            for (int x = 0; x < dib.width; ++x) {
                const BYTE* p = PixelAt(dib, x, y);
                // Alpha is the fourth byte of each 32-bit pixel, after blue, green and red.
                BYTE alpha = p[3];
                // Colours are premultiplied, as alpha blending with source alpha takes them.
                EXPECT_LE(std::max({p[0], p[1], p[2]}), alpha) << id << " at " << x << "," << y;
                if (alpha == 0) ++clear;
                else if (alpha == 255) ++solid;
                else ++partial;
            }
        // All three kinds of alpha must occur: fully clear pixels, fully opaque ones, and at least
        // one in between.
        EXPECT_GT(clear, 0) << id;
        EXPECT_GT(solid, 0) << id;
        EXPECT_GT(partial, 0) << id; // smooth edges
    }
}

TEST(BitmapLibrary, OnlyEntryPointAndVersionBlock) {
    // Loaded normally rather than as a data file, so that GetProcAddress can find the exports.
    HMODULE module = LoadLibraryW(u"trvbmps.dll");
    ASSERT_NE(module, nullptr);
    auto entry = reinterpret_cast<BOOL (*)(HINSTANCE, DWORD, LPVOID)>(GetProcAddress(module, "DllInitialize"));
    ASSERT_NE(entry, nullptr);
    // The entry point is called as the loader would call it for process attach and must report
    // success.
    EXPECT_TRUE(entry(module, DLL_PROCESS_ATTACH, nullptr));
    EXPECT_EQ(GetProcAddress(module, "DllMain"), nullptr);
    // No dialogs and no texts.
    EXPECT_EQ(FindResourceW(module, MAKEINTRESOURCEW(1), RT_STRING), nullptr);
    std::vector<std::pair<UINT, std::u16string>> texts;
    // The return value is ignored; only the resulting list matters, and it must be empty.
    plat::ListStrings(module, &texts);
    EXPECT_TRUE(texts.empty());
    // A size of zero means the file has no version resource or could not be read.
    DWORD size = GetFileVersionInfoSizeW(u"trvbmps.dll", nullptr);
    ASSERT_GT(size, 0u);
    std::vector<BYTE> block(size);
    ASSERT_TRUE(GetFileVersionInfoW(u"trvbmps.dll", 0, size, block.data()));
    plat::VersionInfoData version;
    ASSERT_TRUE(plat::ParseVersionInfo(block.data(), block.size(), &version));
    // In the fixed file info the high and low words of each half give the parts of the version,
    // here 2.0 and 22.0, that is 2.0.22.0.
    EXPECT_EQ(version.fixed.dwFileVersionMS, 0x00020000u);
    EXPECT_EQ(version.fixed.dwFileVersionLS, 0x00160000u);
    FreeLibrary(module);
}

} // namespace
