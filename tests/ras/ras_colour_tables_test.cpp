// The colour tables the build makes for the lines GC, GCX, GDQ and the second family: each file
// has the documented form and is read by the driver's reader, greys print balanced in every
// intent, and the intents differ as their names say.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>

#include "colour_table_fixture.h"
#include "ras/pipeline/external_colour_table.h"

using namespace ras_test;

namespace {

struct TableFile {
    const char* name;
    bool film4;
};
const TableFile kFiles[] = {{"TRVIRX.dll", false}, {"TRVIRY.dll", true}, {"TRVIEX.dll", false},
                            {"TRVIEY.dll", true},  {"TRVIOX.dll", false}};

// Variants of the table: perceptual, saturation, relative and absolute colorimetric, and the
// film-4 variant.
enum { PERCEPTUAL, SATURATION, RELATIVE, ABSOLUTE, FILM4 };

std::filesystem::path Built(const char* name) {
    const char* out = std::getenv("TRV_OUT_DIR");
    return std::filesystem::path(out && *out ? out : TRV_OUT_DIR) / name;
}

struct Ink {
    int c, m, y;
    int Spread() const { return std::max({c, m, y}) - std::min({c, m, y}); }
    int Total() const { return c + m + y; }
};

class BuiltTables : public ::testing::TestWithParam<TableFile> {
protected:
    void SetUp() override {
        ExternalTable.Loaded = FALSE;
        const std::vector<unsigned char> records = InflatedFile(Built(GetParam().name));
        ASSERT_TRUE(ParseExternalColourTable(records.data(), records.size(), GetParam().film4));
    }
    void TearDown() override { ExternalTable.Loaded = FALSE; }
    static Ink Lookup(BYTE r, BYTE g, BYTE b, int variant) {
        BYTE io[6] = {r, g, b};
        EXPECT_TRUE(LookupExternalColour(io, variant));
        return {io[3], io[4], io[5]};
    }
    std::vector<int> Variants() const {
        if (GetParam().film4) return {PERCEPTUAL, SATURATION, RELATIVE, ABSOLUTE, FILM4};
        return {PERCEPTUAL, SATURATION, RELATIVE, ABSOLUTE};
    }
};

TEST_P(BuiltTables, HaveTheDocumentedForm) {
    const std::vector<unsigned char> records = InflatedFile(Built(GetParam().name));
    const size_t grid = 65 * 65 * 65, fifth = GetParam().film4 ? 65 * 65 * 17 : 0;
    EXPECT_EQ(records.size(), (1 + grid + fifth) * 12) << "grid step record, grid, fifth variant";
    ASSERT_GE(records.size(), 4u);
    EXPECT_EQ(records[0] | records[1] << 8 | records[2] << 16 | records[3] << 24, 4) << "grid step 4";
}

TEST_P(BuiltTables, WhiteTakesNoInkAndGreysAreBalanced) {
    for (int variant : Variants()) {
        const Ink white = Lookup(255, 255, 255, variant);
        EXPECT_EQ(white.Total(), 0) << "variant " << variant;
        int previous = -1;
        for (int level = 0; level <= 255; level += 17) {
            const Ink grey = Lookup(BYTE(level), BYTE(level), BYTE(level), variant);
            EXPECT_LE(grey.Spread(), 3) << "grey " << level << ", variant " << variant;
            EXPECT_LE(grey.c, previous < 0 ? 255 : previous) << "darker greys take more ink";
            previous = grey.c;
        }
        const Ink black = Lookup(0, 0, 0, variant);
        EXPECT_GE(std::min({black.c, black.m, black.y}), 240) << "variant " << variant;
    }
}

TEST_P(BuiltTables, IntentsDifferAsTheirNamesSay) {
    const struct {
        BYTE r, g, b;
    } saturated[] = {{255, 0, 0}, {0, 255, 0}, {0, 0, 255}, {0, 255, 255}, {255, 0, 255}, {255, 255, 0}, {200, 40, 40}};
    for (const auto& s : saturated) {
        const Ink perceptual = Lookup(s.r, s.g, s.b, PERCEPTUAL), saturation = Lookup(s.r, s.g, s.b, SATURATION);
        EXPECT_GT(saturation.Spread(), perceptual.Spread())
            << "saturation keeps more chroma than perceptual: " << int(s.r) << "," << int(s.g) << "," << int(s.b);
    }
    // The card's white is darker than the source's: absolute colorimetric prints light colours
    // lighter than relative colorimetric, which takes the card's white for white.
    EXPECT_LT(Lookup(220, 220, 220, ABSOLUTE).Total(), Lookup(220, 220, 220, RELATIVE).Total());
    // Colours the film can print are kept by relative colorimetric, while perceptual
    // compresses every colour toward grey a little to make room for those it cannot.
    EXPECT_LT(Lookup(40, 40, 40, PERCEPTUAL).Total(), Lookup(40, 40, 40, RELATIVE).Total())
        << "perceptual keeps shadow detail that relative colorimetric clips";
}

INSTANTIATE_TEST_SUITE_P(EveryFile, BuiltTables, ::testing::ValuesIn(kFiles),
                         [](const ::testing::TestParamInfo<TableFile>& info) {
                             return std::string(info.param.name).substr(0, 6);
                         });

} // namespace
