// Colour matching: the hue-saturation-value conversion and grid lookup of the built-in matching,
// the outside colour tables (file choice, loading, inflating, the interpolated lookups).
#include <gtest/gtest.h>

#include <zlib.h>

#include <algorithm>
#include <array>
#include <cfenv>
#include <cmath>
#include <functional>

#include "../common/machine_root.h"
#include "colour_table_fixture.h"
#include "pipeline_fixture.h"
#include "plat/spooler.h"
#include "ras/pipeline/colour_matching.h"
#include "ras/pipeline/colour_matching_wide.h"
#include "ras/pipeline/external_colour_table.h"
#include "ras/pipeline/hsv_match.h"
#include "ras/pipeline/page_tiles.h"
#include "ras/pipeline/wide_forms.h"
#include "ras/render_api.h"

using namespace ras_test;

namespace {

struct HsvCase {
    BYTE r, g, b;
    double hue, saturation, value;
};

TEST(ras_pipeline_colour, RgbToHsvGivesHueInSextantsOf256) {
    const HsvCase cases[] = {
        {0, 0, 0, 255, 0, 0},          // black: hue 255 by convention
        {255, 0, 0, 0, 255, 255},      {0, 255, 0, 512, 255, 255}, {0, 0, 255, 1024, 255, 255},
        {255, 0, 255, 1280, 255, 255}, // negative sextant wraps by 1536
        {128, 64, 64, 0, 127.5, 128},  {64, 128, 96, 640, 127.5, 128},
        {8, 8, 8, 0, 0, 8},            // grey: no hue, red taken as the maximum
    };
    for (const HsvCase& c : cases) {
        double h, s, v;
        RgbToHsv(c.r, c.g, c.b, &h, &s, &v);
        EXPECT_DOUBLE_EQ(h, c.hue) << int(c.r) << "," << int(c.g) << "," << int(c.b);
        EXPECT_DOUBLE_EQ(s, c.saturation);
        EXPECT_DOUBLE_EQ(v, c.value);
    }
}

struct MatchCase {
    const char* what;
    int table, h, s, v;
    int cyan, magenta, yellow;
};

DWORD Packed(int c, int m, int y) { return DWORD(c) << 24 | DWORD(m) << 16 | DWORD(y) << 8; }

TEST(ras_pipeline_colour, HsvMatchReadsTheCalibratedGridPoints) {
    const MatchCase cases[] = {
        {"black, table 1: grid hue 256 and its neighbour 224 agree", 1, 255, 0, 0, 202, 233, 255},
        {"black, table 2", 2, 255, 0, 0, 202, 233, 255},
        {"mid red, table 1", 1, 0, 128, 128, 121, 188, 188},
        {"mid red, table 2", 2, 0, 128, 128, 122, 188, 188},
        {"mid green, table 1", 1, 512, 128, 128, 138, 115, 210},
        {"mid green, table 2", 2, 512, 128, 128, 139, 116, 210},
        {"last record, table 1", 1, 1504, 255, 255, 0, 190, 194},
        {"last record, table 2", 2, 1504, 255, 255, 0, 190, 195},
        {"value 8 lies half way to grid value 16, rounded half up", 1, 0, 0, 8, 197, 228, 250},
        {"the same in table 2", 2, 0, 0, 8, 197, 228, 250},
        {"value 4 rounds to grid 0, a quarter toward 16", 1, 0, 0, 4, 199, 230, 252},
    };
    for (const MatchCase& c : cases)
        EXPECT_EQ(MatchColourHsv(c.h, c.s, c.v, HsvMatchTable(c.table)), Packed(c.cyan, c.magenta, c.yellow)) << c.what;
}

TEST(ras_pipeline_colour, GridsAreBuiltWithoutInvalidArithmetic) {
    // The top value plane stands for value 256, a touch brighter than full: the dye amount there
    // is nil, never the power of a negative amount.
    std::vector<HsvMatchRecord> grid(HSV_RECORDS);
    for (int table : {HSV_TABLE_GDQ, HSV_TABLE_OTHER}) {
        std::feclearexcept(FE_ALL_EXCEPT);
        FillHsvMatchTable(table, grid.data());
        EXPECT_FALSE(std::fetestexcept(FE_INVALID)) << "table " << table;
    }
}

TEST(ras_pipeline_colour, GridRecordsNameTheirPoint) {
    const HsvMatchRecord& r = HsvMatchTable(HSV_TABLE_GDQ)[6928];
    EXPECT_EQ(r.Hue, 512);
    EXPECT_EQ(r.Saturation, 128);
    EXPECT_EQ(r.Value, 128);
    const HsvMatchRecord& last = HsvMatchTable(HSV_TABLE_OTHER)[HSV_RECORDS - 1];
    EXPECT_EQ(last.Hue, 1504);
    EXPECT_EQ(last.Saturation, 255);
    EXPECT_EQ(last.Value, 255);
}

TEST(ras_pipeline_colour, AdjustPercentagesScaleHsvMatchesOnly) {
    CyanAdjustPercent = 50;
    MagentaAdjustPercent = 150;
    YellowAdjustPercent = 99;
    // 202 x 50 % = 101; 233 x 150 % is limited to 255; 255 x 99 % = 252.45, truncated.
    EXPECT_EQ(MatchColourHsv(255, 0, 0, HsvMatchTable(1)), Packed(101, 255, 252));
    // A negative percentage from the registry prints no ink instead of wrapping round.
    CyanAdjustPercent = -50;
    EXPECT_EQ(MatchColourHsv(255, 0, 0, HsvMatchTable(1)) >> 24, 0u);
    CyanAdjustPercent = MagentaAdjustPercent = YellowAdjustPercent = 100;
}

TEST(ras_pipeline_colour, WholeNumberHsvMatchingFollowsTheFormula) {
    // Every fifth level and the levels around the grid's rounding points and its last step.
    std::vector<int> levels;
    for (int l = 0; l < 256; l += 5) levels.push_back(l);
    for (int l : {1, 2, 7, 8, 9, 15, 16, 17, 23, 24, 25, 239, 241, 247, 248, 249, 254}) levels.push_back(l);
    const SHORT percents[][3] = {{100, 100, 100}, {50, 150, 99}};
    for (const auto& percent : percents) {
        CyanAdjustPercent = percent[0];
        MagentaAdjustPercent = percent[1];
        YellowAdjustPercent = percent[2];
        int wrong = 0;
        for (int table : {HSV_TABLE_GDQ, HSV_TABLE_OTHER})
            for (int r : levels)
                for (int g : levels)
                    for (int b : levels) {
                        double h, s, v;
                        RgbToHsv(r, g, b, &h, &s, &v);
                        int wh, ws, wv;
                        WholeRgbToHsv(r, g, b, &wh, &ws, &wv);
                        const BYTE rgb[3] = {BYTE(r), BYTE(g), BYTE(b)};
                        const bool same = wh == int(h) && ws == int(s) && wv == int(v) &&
                                          MatchRgbHsv(rgb, HsvMatchTable(table)) ==
                                              MatchColourHsv(int(h), int(s), int(v), HsvMatchTable(table));
                        if (!same && ++wrong <= 5) ADD_FAILURE() << r << "," << g << "," << b << " table " << table;
                    }
        EXPECT_EQ(wrong, 0);
    }
    CyanAdjustPercent = MagentaAdjustPercent = YellowAdjustPercent = 100;
}

class ExternalTableTest : public ::testing::Test {
protected:
    void SetUp() override {
        ForgetExternalColourTable();
        ASSERT_TRUE(root_.AddPrinter(u"Card Printer", DriverNameOfModel(24)));
        printer_ = MachineRoot::Open(u"Card Printer");
        ASSERT_NE(printer_, nullptr);
    }
    void TearDown() override {
        ClosePrinter(printer_);
        ForgetExternalColourTable();
    }
    void SetFilm(DWORD film) {
        ASSERT_EQ(SetPrinterDataW(printer_, const_cast<LPWSTR>(u"RS_FilmManufacturer"), REG_DWORD,
                                  reinterpret_cast<LPBYTE>(&film), sizeof film),
                  DWORD(ERROR_SUCCESS));
    }
    static BYTE Cyan(BYTE r, BYTE g, BYTE b, int variant) {
        BYTE io[6] = {r, g, b};
        EXPECT_TRUE(LookupExternalColour(io, variant));
        return io[3];
    }

    MachineRoot root_;
    HANDLE printer_ = nullptr;
};

TEST_F(ExternalTableTest, FileFollowsFamilyLineAndFilm) {
    struct Case {
        SHORT model;
        BOOL film4;
        const char* file;
    };
    const Case cases[] = {{24, FALSE, "TRVIEX.dll"}, {24, TRUE, "TRVIEY.dll"}, {10, FALSE, "TRVIRX.dll"},
                          {22, TRUE, "TRVIRY.dll"},  {53, FALSE, "TRVIOX.dll"}, {54, TRUE, "TRVIOX.dll"}};
    for (const Case& c : cases) {
        TestPdev pdev(c.model);
        EXPECT_STREQ(ExternalTableFileName(&pdev->Devmode, c.film4), c.file) << c.model;
    }
}

TEST_F(ExternalTableTest, LoadsOncePerDocumentAndFollowsTheFilm) {
    TestPdev pdev(24);
    EXPECT_FALSE(LoadExternalColourTable(pdev.get(), &pdev->Devmode)) << "no table file yet";

    PutDriverFile("TRVIEX.dll", Compress(TableRecords(false)));
    ASSERT_TRUE(LoadExternalColourTable(pdev.get(), &pdev->Devmode));
    EXPECT_TRUE(ExternalTable.Loaded);
    EXPECT_EQ(Cyan(8, 0, 0, 3), 2 * 2 + 3);

    // Loaded once: the file is not read again within the document.
    std::filesystem::remove(DriverDirectory() / "TRVIEX.dll");
    EXPECT_TRUE(LoadExternalColourTable(pdev.get(), &pdev->Devmode));

    // The next document sees film type 4 and takes the table with the fifth intent.
    ForgetExternalColourTable();
    SetFilm(4);
    PutDriverFile("TRVIEY.dll", Compress(TableRecords(true)));
    ASSERT_TRUE(LoadExternalColourTable(pdev.get(), &pdev->Devmode));
    EXPECT_EQ(Cyan(8, 0, 0, 4), 200 - 2);
    BYTE io[6] = {0, 0, 255};
    ASSERT_TRUE(LookupExternalColour(io, 4));
    EXPECT_EQ(io[5], 200 - 63) << "the blue point 63 of a record of four points";
}

TEST_F(ExternalTableTest, BrokenTablesAreRefusedAndLeaveTheTableAlone) {
    TestPdev pdev(24);
    PutDriverFile("TRVIEX.dll", Compress(TableRecords(false)));
    ASSERT_TRUE(LoadExternalColourTable(pdev.get(), &pdev->Devmode));
    const BYTE before = Cyan(40, 0, 0, 1);

    const std::vector<unsigned char> records = TableRecords(false);
    const std::vector<unsigned char> stream = Compress(records);
    const struct {
        const char* what;
        std::vector<unsigned char> bytes;
    } cases[] = {
        {"stream cut short", std::vector<unsigned char>(stream.begin(), stream.begin() + long(stream.size() / 2))},
        {"not a zlib stream", std::vector<unsigned char>(4096, 0x5A)},
        {"grid step 8", Compress(TableRecords(false, 8))},
        {"records missing", Compress(std::vector<unsigned char>(records.begin(), records.begin() + 1200))},
    };
    for (const auto& c : cases) {
        ForgetExternalColourTable();
        PutDriverFile("TRVIEX.dll", c.bytes);
        EXPECT_FALSE(LoadExternalColourTable(pdev.get(), &pdev->Devmode)) << c.what;
        EXPECT_FALSE(ExternalTable.Loaded) << c.what;
        EXPECT_EQ(Cyan(40, 0, 0, 1), before) << c.what;
    }
}

TEST_F(ExternalTableTest, InflateReportsCutStreamsAndGrowsByChunks) {
    const std::filesystem::path file = DriverDirectory() / "stream.bin";
    auto inflateFile = [&](const std::vector<unsigned char>& bytes, SIZE_T* size) {
        PutDriverFile("stream.bin", bytes);
        std::u16string path;
        for (char ch : file.string()) path.push_back(char16_t(ch));
        HANDLE h = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
        EXPECT_NE(h, INVALID_HANDLE_VALUE);
        HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, INFLATE_CHUNK);
        int result = InflateFileToMemory(h, &block, size);
        EXPECT_GE(GlobalSize(block), *size);
        GlobalFree(block);
        CloseHandle(h);
        return result;
    };
    std::vector<unsigned char> raw(100000);
    for (size_t i = 0; i < raw.size(); ++i) raw[i] = static_cast<unsigned char>(i * 7);
    std::vector<unsigned char> stream = Compress(raw);
    SIZE_T size = 0;
    EXPECT_EQ(inflateFile(stream, &size), 0);
    EXPECT_EQ(size, raw.size());
    EXPECT_EQ(inflateFile(std::vector<unsigned char>(stream.begin(), stream.end() - 8), &size), Z_DATA_ERROR);
    EXPECT_EQ(inflateFile(std::vector<unsigned char>(64, 0xFF), &size), Z_DATA_ERROR);

    // The largest table of the format: the grid step record, 65^3 grid records and the fifth
    // intent's 65 x 65 rows of 17 records. A stream that inflates to more is refused.
    const size_t largest = (1 + 65 * 65 * 65 + 65 * 65 * 17) * 12;
    EXPECT_EQ(inflateFile(Compress(std::vector<unsigned char>(largest, 7)), &size), 0);
    EXPECT_EQ(size, largest);
    EXPECT_EQ(inflateFile(Compress(std::vector<unsigned char>(largest + 1, 7)), &size), Z_DATA_ERROR);
}

struct LookupCase {
    const char* what;
    BYTE r, g, b;
    int variant;
    BYTE truncated[3], rounded[3];
};

TEST_F(ExternalTableTest, LookupInterpolatesEachChannelAlongItsOwnAxis) {
    ExternalTable.Loaded = FALSE;
    std::vector<unsigned char> raw = TableRecords(true);
    ASSERT_TRUE(ParseExternalColourTable(raw.data(), raw.size(), TRUE));
    CyanAdjustPercent = 50; // the percentages belong to the built-in matching only
    const LookupCase cases[] = {
        // cyan 5 -> 7 half way = 6; magenta on the grid (no correction); yellow 17 -> 18 half way.
        {"intent 1", 10, 20, 30, 1, {6, 16, 17}, {6, 16, 18}},
        // intent 4 falls along red and blue: -0.5 truncates to 0 and rounds away from zero to -1.
        {"intent 4", 10, 20, 30, 4, {198, 195, 193}, {197, 195, 192}},
        // red 255: base point 63 and the last grid point 64, three quarters of the way.
        {"red 255", 255, 0, 0, 0, {127, 0, 0}, {128, 0, 0}},
        {"white", 255, 255, 255, 2, {129, 193, 83}, {130, 193, 84}},
    };
    for (const LookupCase& c : cases) {
        BYTE plain[6] = {c.r, c.g, c.b}, round[6] = {c.r, c.g, c.b};
        ASSERT_TRUE(LookupExternalColour(plain, c.variant));
        ASSERT_TRUE(LookupExternalColourRounded(round, c.variant));
        EXPECT_EQ((std::vector<BYTE>(plain + 3, plain + 6)), (std::vector<BYTE>(c.truncated, c.truncated + 3))) << c.what;
        EXPECT_EQ((std::vector<BYTE>(round + 3, round + 6)), (std::vector<BYTE>(c.rounded, c.rounded + 3))) << c.what;
    }
    CyanAdjustPercent = 100;
    BYTE io[6] = {1, 2, 3, 9, 9, 9};
    EXPECT_FALSE(LookupExternalColour(io, 5)) << "an intent outside 0..4 has no entries";
    EXPECT_EQ(io[3], 9);
}

TEST_F(ExternalTableTest, LookupFollowsTheDoublePrecisionFormulaEverywhere) {
    // A table of scattered values, every remainder of every channel, and the Part's formula in
    // double precision: correction (C(diag) - C(base)) x remainder / 4, cut toward zero or
    // rounded half away from zero.
    std::vector<unsigned char> raw = TableRecords(true);
    for (size_t i = 12; i < raw.size(); ++i) raw[i] = static_cast<unsigned char>((i * 2654435761u) >> 13);
    ASSERT_TRUE(ParseExternalColourTable(raw.data(), raw.size(), TRUE));
    auto at = [](const BYTE* channel, int r, int g, int b, int variant) {
        return double(channel[((size_t(r) * 65 + g) * 65 + b) * 5 + variant]);
    };
    uint32_t seed = 7;
    for (int n = 0; n < 4000; ++n) {
        seed = seed * 1664525u + 1013904223u;
        const BYTE rgb[3] = {BYTE(seed >> 8), BYTE(seed >> 16), BYTE(seed >> 24)};
        const int variant = int(seed % 5);
        const BYTE* channel[3] = {ExternalTable.Cyan, ExternalTable.Magenta, ExternalTable.Yellow};
        BYTE plain[6] = {rgb[0], rgb[1], rgb[2]}, round[6] = {rgb[0], rgb[1], rgb[2]};
        ASSERT_TRUE(LookupExternalColour(plain, variant));
        ASSERT_TRUE(LookupExternalColourRounded(round, variant));
        for (int c = 0; c < 3; ++c) {
            const int r = rgb[0] / 4, g = rgb[1] / 4, b = rgb[2] / 4;
            const double base = at(channel[c], r, g, b, variant), diag = at(channel[c], r + 1, g + 1, b + 1, variant);
            const double correction = (diag - base) * (rgb[c] % 4) / 4;
            ASSERT_EQ(plain[3 + c], BYTE(base + std::trunc(correction))) << n;
            ASSERT_EQ(round[3 + c], BYTE(base + std::round(correction))) << n;
        }
    }
}

// Groups of sixteen pixels for the page's matching: every colour of levels around the grids'
// rounding points and last steps (both matchings), then scattered colours; now and then a group of
// one colour.
std::vector<std::array<BYTE, 48>> PixelGroups() {
    const BYTE levels[] = {0, 1, 3, 4, 7, 8, 9, 15, 16, 17, 24, 127, 128, 239, 240, 241, 247, 248, 249, 251, 252, 254, 255};
    std::vector<BYTE> colours;
    for (BYTE r : levels)
        for (BYTE g : levels)
            for (BYTE b : levels) colours.insert(colours.end(), {r, g, b});
    uint32_t seed = 11;
    for (int n = 0; n < 16 * 300; ++n) {
        seed = seed * 1664525u + 1013904223u;
        colours.insert(colours.end(), {BYTE(seed >> 8), BYTE(seed >> 16), BYTE(seed >> 24)});
    }
    std::vector<std::array<BYTE, 48>> groups(colours.size() / 48);
    for (size_t g = 0; g < groups.size(); ++g) {
        std::copy_n(colours.begin() + long(48 * g), 48, groups[g].begin());
        if (g % 11 == 5)
            for (int i = 1; i < 16; ++i) std::copy_n(groups[g].begin(), 3, groups[g].begin() + 3 * i);
    }
    return groups;
}

// The page's matching of sixteen pixels against the documented formula of one pixel, on every
// path the processor has and on the one-pixel path, a row at a time and a tile of rows at once:
// some pixels are K only, some tiles are cut short at the card's edge or end in a row cut short
// (those pixels keep their levels) and some have an odd number of rows.
void ExpectSixteenFollowTheFormula(const ColourMatchChoice& match, const std::function<void(const BYTE*, BYTE*)>& formula) {
    const std::vector<std::array<BYTE, 48>> groups = PixelGroups();
    for (BOOL wide : {TRUE, FALSE})
        for (BOOL byTile : {FALSE, TRUE}) {
            const char* path = wide ? (byTile ? "wide path by tile" : "wide path by row") : (byTile ? "one-pixel path by tile" : "one-pixel path by row");
            AllowWideForms(wide);
            MatchMemo memo(match);
            int wrong = 0;
            for (size_t first = 0, t = 0; first < groups.size(); ++t) {
                const int rows = int(std::min<size_t>(t % 4 == 2 ? 7 : TILE_SIZE, groups.size() - first));
                const int count = t % 5 == 3 ? int(1 + t % 16) : TILE_SIZE;
                const int lastCount = t % 3 == 2 ? int(1 + t % 13) : count;
                auto pixelsIn = [&](int r) { return r == rows - 1 ? lastCount : count; };
                const BYTE* pixels[TILE_SIZE];
                unsigned kOnly[TILE_SIZE];
                alignas(64) Bytes16 levels[TILE_SIZE][4];
                for (int r = 0; r < rows; ++r) {
                    const size_t g = first + size_t(r);
                    pixels[r] = groups[g].data();
                    kOnly[r] = g % 3 == 1 ? unsigned(g * 2654435761u) >> 16 : 0;
                    levels[r][0] = Splat16(0x11), levels[r][1] = Splat16(0x22), levels[r][2] = Splat16(0x33);
                }
                if (byTile)
                    memo.MatchRows(match, pixels, rows, count, lastCount, kOnly, levels);
                else
                    for (int r = 0; r < rows; ++r)
                        memo.MatchSixteen(match, pixels[r], pixelsIn(r), kOnly[r], &levels[r][0], &levels[r][1], &levels[r][2]);
                for (int r = 0; r < rows; ++r) {
                    BYTE got[3][16];
                    for (int c = 0; c < 3; ++c) Store16(got[c], levels[r][c]);
                    for (int i = 0; i < 16; ++i) {
                        BYTE expected[3] = {0x11, 0x22, 0x33};
                        if (i < pixelsIn(r) && !(kOnly[r] >> i & 1)) formula(pixels[r] + 3 * i, expected);
                        for (int c = 0; c < 3; ++c)
                            if (got[c][i] != expected[c] && ++wrong <= 5)
                                ADD_FAILURE() << path << ", group " << first + size_t(r) << " pixel " << i << " channel " << c << ": " << int(got[c][i])
                                              << " for " << int(expected[c]);
                    }
                }
                first += size_t(rows);
            }
            EXPECT_EQ(wrong, 0) << path;
        }
    AllowWideForms(TRUE);
}

TEST(ras_pipeline_colour, SixteenPixelsTakeTheBuiltInFormula) {
    const SHORT percents[][3] = {{100, 100, 100}, {50, 150, 99}, {-20, 100, 250}};
    for (const auto& percent : percents)
        for (int table : {HSV_TABLE_GDQ, HSV_TABLE_OTHER}) {
            SCOPED_TRACE(testing::Message() << "table " << table << ", cyan at " << percent[0] << " %");
            CyanAdjustPercent = percent[0];
            MagentaAdjustPercent = percent[1];
            YellowAdjustPercent = percent[2];
            ExpectSixteenFollowTheFormula({MATCH_HSV, 0, table}, [&](const BYTE* rgb, BYTE* cmy) {
                double h, s, v;
                RgbToHsv(rgb[0], rgb[1], rgb[2], &h, &s, &v);
                const DWORD packed = MatchColourHsv(int(h), int(s), int(v), HsvMatchTable(table));
                for (int c = 0; c < 3; ++c) cmy[c] = BYTE(packed >> (24 - 8 * c));
            });
        }
    CyanAdjustPercent = MagentaAdjustPercent = YellowAdjustPercent = 100;
}

// Sixteen pixels of the colours first to first + 15, red in the top byte of a colour number.
void SixteenColoursFrom(uint32_t first, BYTE pixels[48]) {
    for (uint32_t i = 0; i < 16; ++i) {
        pixels[3 * i] = BYTE((first + i) >> 16);
        pixels[3 * i + 1] = BYTE((first + i) >> 8);
        pixels[3 * i + 2] = BYTE(first + i);
    }
}

TEST(ras_pipeline_colour, EveryColourTakesTheBuiltInFormulaInSixteens) {
    // The wide form's whole-number quotients (divisions rounded down) and its sums in 32nds of
    // a level hold for the numbers that occur: every colour, through both grids. The rows go in
    // runs of fifteen, which the wide form takes two by two and the last one alone.
    if (!WideColourMatching()) GTEST_SKIP() << "no wide matching on this processor";
    constexpr uint32_t kRun = 15, kRows = (1u << 24) / 16;
    for (int table : {HSV_TABLE_GDQ, HSV_TABLE_OTHER}) {
        const WideHsvTable* grid = WideHsvGrid(table);
        int wrong = 0;
        for (uint32_t row = 0; row < kRows; row += kRun) {
            const int n = int(std::min(kRun, kRows - row));
            BYTE pixels[kRun][48];
            Bytes16 levels[kRun][3];
            WideMatchRow rows[kRun];
            for (int r = 0; r < n; ++r) {
                SixteenColoursFrom(16 * (row + uint32_t(r)), pixels[r]);
                levels[r][0] = levels[r][1] = levels[r][2] = Zero16();
                rows[r] = {pixels[r], 0xFFFF, &levels[r][0], &levels[r][1], &levels[r][2]};
            }
            WideHsvMatchRows(grid, rows, n);
            for (int r = 0; r < n; ++r) {
                BYTE got[3][16];
                for (int c = 0; c < 3; ++c) Store16(got[c], levels[r][c]);
                for (int i = 0; i < 16; ++i) {
                    const BYTE* rgb = pixels[r] + 3 * i;
                    double h, s, v;
                    RgbToHsv(rgb[0], rgb[1], rgb[2], &h, &s, &v);
                    const DWORD expected = MatchColourHsv(int(h), int(s), int(v), HsvMatchTable(table));
                    for (int c = 0; c < 3; ++c)
                        if (got[c][i] != BYTE(expected >> (24 - 8 * c)) && ++wrong <= 5)
                            ADD_FAILURE() << "table " << table << ", colour " << std::hex << 16 * (row + uint32_t(r)) + unsigned(i) << " channel " << c;
                }
            }
        }
        EXPECT_EQ(wrong, 0) << "table " << table;
    }
}

TEST_F(ExternalTableTest, SixteenPixelsTakeTheTablesFormula) {
    // Scattered values, so that every difference between neighbouring grid points occurs; the
    // correction (C(diag) - C(base)) x remainder / 4 in double precision, cut toward zero or
    // rounded half away from zero.
    std::vector<unsigned char> raw = TableRecords(true);
    for (size_t i = 12; i < raw.size(); ++i) raw[i] = static_cast<unsigned char>((i * 2654435761u) >> 13);
    ASSERT_TRUE(ParseExternalColourTable(raw.data(), raw.size(), TRUE));
    const BYTE* channel[3] = {ExternalTable.Cyan, ExternalTable.Magenta, ExternalTable.Yellow};
    for (ColourMatchKind kind : {MATCH_EXTERNAL, MATCH_EXTERNAL_ROUNDED})
        for (int variant : {0, 4}) {
            SCOPED_TRACE(testing::Message() << (kind == MATCH_EXTERNAL ? "cut" : "rounded") << ", variant " << variant);
            ExpectSixteenFollowTheFormula({kind, variant, HSV_TABLE_OTHER}, [&](const BYTE* rgb, BYTE* cmy) {
                const size_t base = ((size_t(rgb[0] / 4) * 65 + rgb[1] / 4) * 65 + rgb[2] / 4) * 5 + size_t(variant);
                const size_t diag = base + (65 * 65 + 65 + 1) * 5;
                for (int c = 0; c < 3; ++c) {
                    const double correction = (double(channel[c][diag]) - channel[c][base]) * (rgb[c] % 4) / 4;
                    cmy[c] = BYTE(channel[c][base] + (kind == MATCH_EXTERNAL ? std::trunc(correction) : std::round(correction)));
                }
            });
        }
}

TEST(ras_pipeline_colour, CellsTakeEveryStepOfTheTablesFormula) {
    // Cells whose base and diagonal dyes run through every pair (cell k: base k % 256, diagonal
    // k / 256, in every channel) and the colours of red below 64 that fall in them, with every
    // remainder: the one-pixel and the wide form against the correction (diagonal - base) x
    // remainder / 4 in double precision, cut toward zero or rounded half away from zero.
    std::vector<BYTE> cells(size_t(64 * 64 * 64) * EXTERNAL_CELL_BYTES);
    for (size_t k = 0; k < 65536; ++k)
        for (int c = 0; c < 3; ++c) {
            cells[k * EXTERNAL_CELL_BYTES + size_t(c)] = BYTE(k);
            cells[k * EXTERNAL_CELL_BYTES + EXTERNAL_CELL_DIAGONAL + size_t(c)] = BYTE(k >> 8);
        }
    for (BOOL rounded : {FALSE, TRUE}) {
        int wrong = 0;
        for (uint32_t first = 0; first < 1u << 22; first += 16) {
            BYTE pixels[48];
            SixteenColoursFrom(first, pixels);
            BYTE wide[3][16] = {};
            if (WideColourMatching()) {
                Bytes16 levels[3] = {Zero16(), Zero16(), Zero16()};
                const WideMatchRow row = {pixels, 0xFFFF, &levels[0], &levels[1], &levels[2]};
                WideTableMatchRows(cells.data(), rounded, &row, 1);
                for (int c = 0; c < 3; ++c) Store16(wide[c], levels[c]);
            }
            for (int i = 0; i < 16; ++i) {
                const BYTE* rgb = pixels + 3 * i;
                const BYTE* cell = &cells[GridCell(rgb) * EXTERNAL_CELL_BYTES];
                BYTE one[3];
                CellTableColour(cells.data(), rgb, rounded, one);
                for (int c = 0; c < 3; ++c) {
                    const double correction = (double(cell[EXTERNAL_CELL_DIAGONAL + c]) - cell[c]) * (rgb[c] % 4) / 4;
                    const BYTE expected = BYTE(cell[c] + (rounded ? std::round(correction) : std::trunc(correction)));
                    if ((one[c] != expected || (WideColourMatching() && wide[c][i] != expected)) && ++wrong <= 5)
                        ADD_FAILURE() << (rounded ? "rounded" : "cut") << ", colour " << std::hex << first + unsigned(i) << " channel " << c;
                }
            }
        }
        EXPECT_EQ(wrong, 0) << (rounded ? "rounded" : "cut");
    }
}

} // namespace
