// Colour separation and resin extraction: where a page pixel lands on the printhead, which pixels
// go to resin by the side's rules, K areas, colour matching choice, and the film the printer
// reports.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>

#include "../common/machine_root.h"
#include "colour_table_fixture.h"
#include "pipeline_fixture.h"
#include "plat/spooler.h"
#include "ras/pipeline/external_colour_table.h"
#include "ras/pipeline/hsv_match.h"
#include "ras/pipeline/page_tiles.h"
#include "ras/pipeline/separation.h"
#include "ras/pipeline/wide_forms.h"
#include "ras/render_api.h"

using namespace ras_test;

namespace {

// A small card side: the page 6 dots long and 4 wide, with page planes, object map and K image of
// the family's work geometry.
struct SmallSide {
    // Test device built for the model. Its card geometry, work geometry, planes and surfaces are
    // all set up by the constructor below.
    TestPdev pdev;
    TestSurface page, map, rotated, kImage;
    std::vector<BYTE> planes;

    // The page is 6 wide and 4 tall in landscape, and 4 wide and 6 tall in portrait. The object
    // map has the page's size, while the turned map and the K image have the work size. The planes
    // vector holds PAGE_PLANE_COUNT zeroed planes of work size, laid end to end.
    SmallSide(SHORT model, BOOL landscape, SHORT format = COLOUR_FORMAT_YMCK)
        : pdev(model), page(landscape ? 6 : 4, landscape ? 4 : 6, 24, 255), map(landscape ? 6 : 4, landscape ? 4 : 6, 8),
          rotated(WorkWidth(model), WorkHeight(model), 8), kImage(WorkWidth(model), WorkHeight(model), 8, 255),
          planes(size_t(PAGE_PLANE_COUNT * WorkWidth(model) * WorkHeight(model)), 0) {
        pdev.SetCardGeometry(6, 4);
        pdev->WorkWidth = static_cast<SHORT>(WorkWidth(model));
        pdev->WorkHeight = static_cast<SHORT>(WorkHeight(model));
        pdev->Devmode.Public.dmOrientation = landscape ? DMORIENT_LANDSCAPE : DMORIENT_PORTRAIT;
        pdev->SideFormat = format;
        // The line width equals the work width, so Cmyk can index each plane as y * LineWidth + x.
        pdev->LineWidth = pdev->WorkWidth;
        for (int i = 0; i < PAGE_PLANE_COUNT; ++i)
            pdev->PagePlanes[i] = planes.data() + size_t(i * WorkWidth(model) * WorkHeight(model));
        pdev->ObjectMap = &map.so;
        pdev->RotatedMap = &rotated.so;
        pdev->KImage = &kImage.so;
        pdev->ResinRulesActive = 1;
        pdev.settings().ColourCorrection = 0; // no matching unless a test asks for it
    }
    // Models 53 and up (family 4 in these tests) work 6 dots wide and 4 tall. Lower models work 4
    // wide and 6 tall.
    static int WorkWidth(SHORT model) { return model >= 53 ? 6 : 4; }
    static int WorkHeight(SHORT model) { return model >= 53 ? 4 : 6; }
    // The separated levels of work position (x, y): cyan, magenta, yellow and the resin of a
    // K-only pixel.
    std::vector<BYTE> Cmyk(int x, int y) {
        // Every plane shares one layout, so a single offset reads the same work dot from all four
        // planes.
        const size_t at = size_t(y * pdev->LineWidth + x);
        return {pdev->PagePlanes[PLANE_CYAN][at], pdev->PagePlanes[PLANE_MAGENTA][at], pdev->PagePlanes[PLANE_YELLOW][at],
                pdev->PagePlanes[PLANE_RESIN][at]};
    }
    BYTE KDot(int x, int y) { return kImage.Row(y)[x]; }
    // Marks page row r, column c in both the object map and the page. The map is indexed by row
    // first, but SetRgb takes column first.
    void Mark(int r, int c, BYTE kind, BYTE red, BYTE green, BYTE blue) {
        map.Row(r)[c] = kind;
        page.SetRgb(c, r, red, green, blue);
    }
};

// One expected landing spot for page pixel (column 1, row 0), for each model, orientation and half
// turn.
struct MappingCase {
    const char* what;
    SHORT model;
    BOOL landscape, rotate180;
    int x, y; // work position of page row 0, column 1
};

// A single black page pixel on a YMCK side must produce full resin at exactly one work dot and
// nothing in any colour plane anywhere. For example, on a family 3 landscape side the page is 6 by
// 4 and the work is 4 by 6, and page (1, 0) lands at (3, 1).
TEST(ras_pipeline_separation, PagePixelsLandWhereTheirFamilyPrintsThem) {
    const MappingCase cases[] = {
        {"family 3, landscape: a quarter turn", 9, TRUE, FALSE, 3, 1},
        {"family 3, landscape turned: the other quarter", 9, TRUE, TRUE, 0, 4},
        {"family 3, portrait: unchanged", 9, FALSE, FALSE, 1, 0},
        {"family 3, portrait turned: half a turn", 9, FALSE, TRUE, 2, 5},
        {"family 4, landscape: mirrored top to bottom", 53, TRUE, FALSE, 1, 3},
        {"family 4, landscape turned: mirrored left to right", 53, TRUE, TRUE, 4, 0},
        {"family 4, portrait: transposed", 53, FALSE, FALSE, 0, 1},
        {"family 4, portrait turned", 53, FALSE, TRUE, 5, 2},
    };
    for (const MappingCase& c : cases) {
        SmallSide side(c.model, c.landscape);
        side.pdev->Rotate180 = c.rotate180;
        side.page.SetRgb(1, 0, 0, 0, 0); // pure black: K only on a YMCK side
        ASSERT_TRUE(SeparateColours(side.pdev.get(), &side.page.so)) << c.what;
        // Full resin is 255 on family 4 but six bits on family 3: 255 >> 2 = 63.
        const BYTE full = c.model >= 53 ? 255 : 63;
        for (int y = 0; y < side.pdev->WorkHeight; ++y)
            for (int x = 0; x < side.pdev->WorkWidth; ++x) {
                std::vector<BYTE> expected = x == c.x && y == c.y ? std::vector<BYTE>{0, 0, 0, full}
                                                                  : std::vector<BYTE>{0, 0, 0, 0};
                EXPECT_EQ(side.Cmyk(x, y), expected) << c.what << " at " << x << "," << y;
            }
    }
}

TEST(ras_pipeline_separation, RowSpansHoldEveryPixelOfTheMapping) {
    // Every family, orientation and turn, with surfaces smaller and larger than the work geometry:
    // a row's span is exactly the columns whose pixel lands inside, at the mapped position.
    for (int family : {PRINTER_FAMILY_MAIN, PRINTER_FAMILY_SARNET})
        for (BOOL landscape : {TRUE, FALSE})
            for (BOOL rotate : {TRUE, FALSE})
                for (int limit : {5, 7, 9}) {
                    // The row and column counts of this mapping bound the loops below. The three
                    // limits give work surfaces both smaller and larger than the mapping.
                    const PageMapping m = {family, landscape, rotate, 6, 8, 7, 9};
                    for (int r = 0; r < m.Rows; ++r) {
                        const PageRowSpan span = MapPageRow(m, r, limit, limit - 1);
                        for (int c = 0; c < m.Columns; ++c) {
                            int x, y;
                            const bool lands = MapPagePixel(m, r, c, &x, &y) && x < limit && y < limit - 1;
                            // Landing columns must form exactly the half-open range [First, Last),
                            // so the columns that land are contiguous. Inside it, the position is
                            // linear in c.
                            ASSERT_EQ(lands, c >= span.First && c < span.Last) << family << landscape << rotate << r << c;
                            if (!lands) continue;
                            EXPECT_EQ(x, span.X0 + span.DX * c);
                            EXPECT_EQ(y, span.Y0 + span.DY * c);
                        }
                    }
                }
}

// One pixel, the side settings it is separated under, and the levels expected in the work planes.
struct PixelCase {
    const char* what;
    SHORT model, format, blackPrintedWith;
    BOOL inArea;
    BYTE r, g, b;
    BYTE c, m, y, k; // work levels: six-bit for family 3 (the 8-bit value shifted right by 2)
};

// Sixteen rows of sixteen pixels turned: byte b of pixel j of row i lands in byte i (15 - i when
// the rows run backward) of bytes[3 j + b], in the wide turning (processors with AVX-512) and in
// the sixteen-byte one alike; a tile of white is reported as such, one byte short of white is
// not. Where the processor lacks the wide turning both runs take the sixteen-byte path.
TEST(ras_pipeline_separation, TurnedPixelRowsHoldEachRowInItsByte) {
    // A 16 by 16 tile of packed 3-byte pixels, filled with pseudo-random bytes.
    BYTE pixels[TILE_SIZE][3 * TILE_SIZE];
    uint32_t state = 11;
    for (auto& row : pixels)
        for (BYTE& b : row) {
            // Linear congruential step with a fixed seed of 11, so every run turns the same tile.
            // The top byte is taken as the pixel value.
            state = state * 1664525u + 1013904223u;
            b = BYTE(state >> 24);
        }
    BYTE white[TILE_SIZE][3 * TILE_SIZE];
    memset(white, 255, sizeof white);
    BYTE nearlyWhite[TILE_SIZE][3 * TILE_SIZE];
    memset(nearlyWhite, 255, sizeof nearlyWhite);
    // A single byte of 254 deep inside the tile. The white report must cover every byte, not only
    // the first ones.
    nearlyWhite[9][47] = 254;
    struct Case {
        const char* what;
        BYTE (*tile)[3 * TILE_SIZE];
        BOOL white;
    } cases[] = {{"pixels", pixels, FALSE}, {"white", white, TRUE}, {"one byte short of white", nearlyWhite, FALSE}};
    for (const Case& c : cases)
        for (BOOL backward : {FALSE, TRUE})
            for (BOOL wide : {TRUE, FALSE}) {
                const BYTE* rows[TILE_SIZE];
                for (int i = 0; i < TILE_SIZE; ++i) rows[i] = c.tile[i];
                Bytes16 turned[3 * TILE_SIZE];
                // Wide forms are a global switch. It is put back to TRUE straight after the call
                // so later cases and tests start from the default.
                AllowWideForms(wide);
                const BOOL isWhite = TurnPixelRows(rows, backward, turned);
                AllowWideForms(TRUE);
                EXPECT_EQ(isWhite, c.white) << c.what << (wide ? " wide" : "");
                for (int p = 0; p < 3 * TILE_SIZE; ++p) {
                    BYTE line[TILE_SIZE];
                    Store16(line, turned[p]);
                    // Row i of the source must sit at byte i of turned byte p, or at byte 15 - i
                    // when the rows run backward.
                    for (int i = 0; i < TILE_SIZE; ++i)
                        ASSERT_EQ(line[backward ? TILE_SIZE - 1 - i : i], c.tile[i][p])
                            << c.what << (wide ? " wide" : "") << (backward ? " backward" : "") << " byte " << p << " row " << i;
                }
            }
}

TEST(ras_pipeline_separation, PixelRulesForResinAreasBlackAndMatching) {
    // Clears the global table flag before parsing, so the parse starts from an unloaded table.
    ExternalTable.Loaded = FALSE;
    std::vector<unsigned char> table = TableRecords(false);
    // Parses the fixture's table records. The file name and Loaded flag are then set by hand so
    // that lookups use this table.
    ASSERT_TRUE(ParseExternalColourTable(table.data(), table.size(), FALSE));
    std::snprintf(ExternalTable.File, sizeof ExternalTable.File, "%s", "TRVIOX.dll");
    ExternalTable.Loaded = TRUE;
    const PixelCase cases[] = {
        {"pure black goes to resin", 9, COLOUR_FORMAT_YMCK, 0, FALSE, 0, 0, 0, 0, 0, 0, 63},
        {"near black stays colour: 245", 9, COLOUR_FORMAT_YMCK, 0, FALSE, 10, 10, 10, 61, 61, 61, 0},
        {"inside a K area dark becomes resin", 9, COLOUR_FORMAT_YMCK, 0, TRUE, 10, 10, 10, 0, 0, 0, 63},
        {"inside a K area a channel at 255 prints nothing", 9, COLOUR_FORMAT_YMCK, 0, TRUE, 255, 0, 0, 0, 0, 0, 0},
        {"black printed with resin only by objects: 255", 9, COLOUR_FORMAT_YMCK, 1, TRUE, 0, 0, 0, 63, 63, 63, 0},
        {"a YMC side has no resin", 9, COLOUR_FORMAT_YMC, 0, TRUE, 0, 0, 0, 63, 63, 63, 0},
        {"GDQ built-in matching: black on a YMC side, 202 233 255", 24, COLOUR_FORMAT_YMC, 0, FALSE, 0, 0, 0, 50, 58, 63, 0},
        {"GDQ built-in matching: grey 8, 197 228 250", 24, COLOUR_FORMAT_YMC, 0, FALSE, 8, 8, 8, 49, 57, 62, 0},
        {"resin is never matched", 24, COLOUR_FORMAT_YMCK, 0, FALSE, 0, 0, 0, 0, 0, 0, 63},
        {"second family in a K area, matched with rounding", 53, COLOUR_FORMAT_YMCK, 0, TRUE, 255, 0, 0, 128, 0, 0, 0},
    };
    for (const PixelCase& c : cases) {
        SmallSide side(c.model, FALSE, c.format);
        // Model 53 uses correction 1 and the rest use 3. By the matching-choice test, correction 3
        // gives built-in HSV matching on the GDQ line (model 24).
        side.pdev.settings().ColourCorrection = c.model == 53 ? 1 : 3;
        side.pdev->BlackPrintedWith = c.blackPrintedWith;
        // Resin areas are half open on their right and bottom edges, so this one covers page
        // columns 0–1 and rows 0–1.
        side.pdev->ResinAreaRects[0] = {0, 0, 2, 2};
        side.pdev->ResinAreaRectCount = 1;
        // Page row 1 lies in the area, row 3 does not; column 1.
        const int row = c.inArea ? 1 : 3;
        side.page.SetRgb(1, row, c.r, c.g, c.b);
        ASSERT_TRUE(SeparateColours(side.pdev.get(), &side.page.so)) << c.what;
        // Family 4 portrait transposes the page, so page (1, row) lands at work (row, 1). Family 3
        // portrait leaves it at (1, row).
        const int x = c.model >= 53 ? row : 1, y = c.model >= 53 ? 1 : row;
        EXPECT_EQ(side.Cmyk(x, y), (std::vector<BYTE>{c.c, c.m, c.y, c.k})) << c.what;
    }
    // ExternalTable is global, so the loaded flag is cleared for the tests that follow.
    ExternalTable.Loaded = FALSE;
}

// Area rectangles are left, top, right and bottom edges. Left and top are inside; right and bottom
// are outside.
TEST(ras_pipeline_separation, ResinAreasIncludeTheirTopLeftOnly) {
    TestPdev pdev(9);
    pdev->ResinAreaRects[0] = {10, 20, 30, 40};
    pdev->ResinAreaRects[1] = {100, 100, 101, 101};
    pdev->ResinAreaRectCount = 2;
    EXPECT_TRUE(IsInResinArea(pdev.get(), 10, 20));
    EXPECT_TRUE(IsInResinArea(pdev.get(), 29, 39));
    EXPECT_FALSE(IsInResinArea(pdev.get(), 30, 39));
    EXPECT_FALSE(IsInResinArea(pdev.get(), 29, 40));
    EXPECT_TRUE(IsInResinArea(pdev.get(), 100, 100));
    // Only the first ResinAreaRectCount rectangles are checked, so lowering the count drops the
    // second area.
    pdev->ResinAreaRectCount = 1;
    EXPECT_FALSE(IsInResinArea(pdev.get(), 100, 100));
}

struct ChoiceCase {
    const char* what;
    SHORT model, correction;
    BOOL film4;
    ColourMatchKind kind;
    int variant, table;
};

// Each case sets only the model and correction; film4 stands for a reported film type 4.
TEST(ras_pipeline_separation, MatchingFollowsLineCorrectionAndFilm) {
    const ChoiceCase cases[] = {
        {"GDQ line, built-in", 24, 3, FALSE, MATCH_HSV, 0, HSV_TABLE_GDQ},
        {"GC line, built-in with the other table", 10, 3, FALSE, MATCH_HSV, 0, HSV_TABLE_OTHER},
        {"film type 4 takes the table's fifth intent", 10, 3, TRUE, MATCH_EXTERNAL, 4, HSV_TABLE_OTHER},
        {"rendering intents 5 to 8", 22, 6, FALSE, MATCH_EXTERNAL, 1, HSV_TABLE_OTHER},
        {"correction 4 matches nothing", 24, 4, FALSE, MATCH_NONE, 0, HSV_TABLE_OTHER},
        {"GB line needs no table", 9, 3, FALSE, MATCH_NONE, 0, HSV_TABLE_OTHER},
        {"older model 1, built-in", 1, 3, FALSE, MATCH_HSV, 0, HSV_TABLE_OTHER},
        {"older model 1 has no film type 4", 1, 3, TRUE, MATCH_HSV, 0, HSV_TABLE_OTHER},
        {"older model 0 matches nothing", 0, 3, FALSE, MATCH_NONE, 0, HSV_TABLE_OTHER},
        {"second family, intents 1 to 4 rounded", 53, 2, FALSE, MATCH_EXTERNAL_ROUNDED, 1, HSV_TABLE_OTHER},
        {"second family, correction 0", 54, 0, FALSE, MATCH_NONE, 0, HSV_TABLE_OTHER},
        {"second family, correction 5", 54, 5, FALSE, MATCH_NONE, 0, HSV_TABLE_OTHER},
    };
    for (const ChoiceCase& c : cases) {
        TestPdev pdev(c.model);
        pdev.settings().ColourCorrection = c.correction;
        ColourMatchChoice choice = ChooseColourMatch(&pdev->Devmode, c.film4);
        EXPECT_EQ(choice.Kind, c.kind) << c.what;
        // Variant is compared only when some matching is chosen, and the HSV table only for
        // built-in matching.
        if (c.kind != MATCH_NONE) EXPECT_EQ(choice.Variant, c.variant) << c.what;
        if (c.kind == MATCH_HSV) EXPECT_EQ(choice.HsvTable, c.table) << c.what;
    }
}

TEST(ras_pipeline_separation, UnknownIntentPrintsPlainColourNotOtherMemory) {
    SmallSide side(10, FALSE, COLOUR_FORMAT_YMC);
    // Intent 7 is outside the parsed table, so the pixel must fall back to plain inversion and not
    // read past the records.
    side.pdev.settings().ColourCorrection = 12; // intent 7: the table holds intents 0 to 4
    std::vector<unsigned char> table = TableRecords(false);
    ASSERT_TRUE(ParseExternalColourTable(table.data(), table.size(), FALSE));
    std::snprintf(ExternalTable.File, sizeof ExternalTable.File, "%s", "TRVIRX.dll");
    ExternalTable.Loaded = TRUE;
    side.page.SetRgb(0, 0, 10, 20, 30);
    ASSERT_TRUE(SeparateColours(side.pdev.get(), &side.page.so));
    // Plain inversion 255 - rgb, shifted to six bits: 10, 20 and 30 give 245 >> 2 = 61, 235 >> 2 =
    // 58 and 225 >> 2 = 56.
    EXPECT_EQ(side.Cmyk(0, 0), (std::vector<BYTE>{245 >> 2, 235 >> 2, 225 >> 2, 0}));
    ExternalTable.Loaded = FALSE;
}

// K-only sides write one byte per dot to the K image. Family 3 writes lightness and family 4
// writes 255 minus it.
TEST(ras_pipeline_separation, KOnlySidesWriteGreyThroughTheMapping) {
    struct Case {
        SHORT model;
        BYTE r, g, b, expected;
    } cases[] = {
        {9, 255, 255, 255, 255}, {53, 255, 255, 255, 0}, // lightness for family 3, resin for family 4
        {9, 0, 0, 0, 0},         {53, 0, 0, 0, 255},
        {9, 100, 150, 200, 140}, {53, 100, 150, 200, 115}, // (74 r + 155 g + 27 b) >> 8 = 140
    };
    for (const Case& c : cases) {
        SmallSide side(c.model, TRUE, COLOUR_FORMAT_K);
        side.page.SetRgb(1, 0, c.r, c.g, c.b);
        ASSERT_TRUE(SeparateColours(side.pdev.get(), &side.page.so));
        // Landscape page (1, 0) lands at (3, 1) on family 3 and, mirrored top to bottom, at (1, 3)
        // on family 4.
        const int x = c.model >= 53 ? 1 : 3, y = c.model >= 53 ? 3 : 1;
        EXPECT_EQ(side.kImage.Row(y)[x], c.expected) << c.model << " " << int(c.r);
    }
}

TEST(ras_pipeline_separation, KOnlyDotsThatNoPagePixelReachesPrintNoResin) {
    for (SHORT model : {9, 53}) {
        SmallSide side(model, TRUE, COLOUR_FORMAT_K);
        side.pdev->OffsetLength = 1; // one page column fewer is visited
        // Every dot starts at 77, so any dot the separation leaves untouched would still read 77.
        std::fill(side.kImage.bits.begin(), side.kImage.bits.end(), BYTE(77));
        ASSERT_TRUE(SeparateColours(side.pdev.get(), &side.page.so));
        // The work row or column that no page pixel reaches must hold the no-resin level: 255
        // lightness on family 3, 0 amount on family 4.
        if (model == 9)
            for (int x = 0; x < 4; ++x) EXPECT_EQ(side.kImage.Row(5)[x], 255) << "lightness of white, dot " << x;
        else
            for (int y = 0; y < 4; ++y) EXPECT_EQ(side.kImage.Row(y)[5], 0) << "no resin, line " << y;
    }
}

// Resin extraction must run before separation. It whitens the page pixels it moves into the K
// image.
TEST(ras_pipeline_separation, BlackObjectsGoToResinByTheSideRules) {
    SmallSide side(9, FALSE);
    side.pdev->BlackPrintedWith = 1;
    side.pdev->TextToResin = 1;
    side.pdev->PolygonsToResin = 0;
    side.Mark(2, 1, OBJECT_BLACK_TEXT, 0, 0, 0);
    side.Mark(3, 1, OBJECT_BLACK_VECTOR, 0, 0, 0);
    ASSERT_TRUE(ExtractResin(side.pdev.get(), &side.page.so));
    ASSERT_TRUE(SeparateColours(side.pdev.get(), &side.page.so));
    // Portrait family 3 maps page (column 1, row 2) to work (1, 2).
    EXPECT_EQ(side.KDot(1, 2), 255) << "black text to resin";
    EXPECT_EQ(side.Cmyk(1, 2), (std::vector<BYTE>{0, 0, 0, 0})) << "and out of the colour planes";
    EXPECT_EQ(side.KDot(1, 3), 0) << "black vectors stay colour without their rule";
    // Black printed with 1 keeps separation from sending pure black to resin, so the vector prints
    // full six-bit colour: 255 >> 2 = 63.
    EXPECT_EQ(side.Cmyk(1, 3), (std::vector<BYTE>{63, 63, 63, 0}));
    // Extraction clears the K image, which the constructor had filled with 255.
    EXPECT_EQ(side.KDot(0, 0), 0) << "the K image starts empty";
}

// With pictures kept to YMC, black inside a colour picture is nudged off pure black during
// extraction. It then separates to 255 - 1 = 254 in each channel and never reaches the resin rule.
TEST(ras_pipeline_separation, BlackInsideColourPicturesStaysComposite) {
    SmallSide side(53, TRUE);
    side.pdev->BlackPrintedWith = 0;
    side.pdev->PicturesYmcOnly = 1;
    side.Mark(0, 1, OBJECT_COLOUR_PICTURE, 0, 0, 0);
    side.page.SetRgb(2, 0, 0, 0, 0); // black outside any picture
    ASSERT_TRUE(ExtractResin(side.pdev.get(), &side.page.so));
    ASSERT_TRUE(SeparateColours(side.pdev.get(), &side.page.so));
    EXPECT_EQ(side.Cmyk(1, 3), (std::vector<BYTE>{254, 254, 254, 0}));
    // The black pixel outside the picture, at page (2, 0), still meets the pure-black rule. It
    // lands at work (2, 3) as full resin.
    EXPECT_EQ(side.Cmyk(2, 3), (std::vector<BYTE>{0, 0, 0, 255}));
}

// A grey picture pixel becomes a resin amount of 255 - grey. For example, 100 becomes 155, and the
// page pixel is turned white.
TEST(ras_pipeline_separation, GreyPicturesBecomeResinLevels) {
    SmallSide side(9, FALSE);
    side.pdev->BlackPrintedWith = 1;
    side.pdev->TextToResin = 1;
    side.pdev->MonoBitmapsToResin = 1;
    side.Mark(0, 0, OBJECT_GREY_PICTURE, 100, 100, 100);
    side.Mark(0, 1, OBJECT_GREY_PICTURE, 100, 90, 100); // not grey: stays colour
    // A masked grey picture over black text: the dot keeps the text's resin.
    side.Mark(0, 2, OBJECT_GREY_PICTURE | OBJECT_BLACK_TEXT, 0, 0, 0);
    ASSERT_TRUE(ExtractResin(side.pdev.get(), &side.page.so));
    // Set once any grey picture pixel has been moved to resin.
    EXPECT_TRUE(side.pdev->MonoBitmapK);
    EXPECT_EQ(side.KDot(0, 0), 155);
    EXPECT_EQ(side.KDot(1, 0), 0);
    // A dot marked both grey picture and black text takes the text rule: full resin.
    EXPECT_EQ(side.KDot(2, 0), 255);
    const BYTE* moved = side.page.Pixel(0, 0, 3);
    EXPECT_EQ((std::vector<BYTE>{moved[0], moved[1], moved[2]}), (std::vector<BYTE>{255, 255, 255}));
}

// On a family 3 landscape side, extraction turns the object map into work orientation and swaps it
// in as the side's map.
TEST(ras_pipeline_separation, LandscapeObjectMapTurnsWithThePage) {
    SmallSide side(9, TRUE);
    side.pdev->BlackPrintedWith = 1;
    side.pdev->TextToResin = 1;
    side.Mark(0, 1, OBJECT_BLACK_TEXT, 0, 0, 0);
    ASSERT_TRUE(ExtractResin(side.pdev.get(), &side.page.so));
    // Page (1, 0) lands at work (3, 1), so the text's resin appears there.
    EXPECT_EQ(side.KDot(3, 1), 255);
    EXPECT_EQ(side.pdev->ObjectMap, &side.rotated.so) << "the turned map serves as the side's object map";
    EXPECT_EQ(side.pdev->ObjectMap->pvScan0, side.rotated.so.pvScan0);

    // Without a resin step the side's object map serves as an empty K source.
    SmallSide plain(9, TRUE);
    plain.pdev->BlackPrintedWith = 0;
    plain.pdev->PicturesYmcOnly = 0;
    plain.pdev->MonoBitmapsToResin = 0;
    // No resin rule applies here, so the mark must not reach the turned map.
    plain.Mark(0, 1, OBJECT_BLACK_TEXT, 0, 0, 0);
    ASSERT_TRUE(ExtractResin(plain.pdev.get(), &plain.page.so));
    // The turned map is still the one swapped in, and it reads as all zeros.
    EXPECT_EQ(plain.pdev->ObjectMap, &plain.rotated.so);
    for (int y = 0; y < plain.rotated.so.sizlBitmap.cy; ++y)
        for (int x = 0; x < plain.rotated.so.sizlBitmap.cx; ++x) EXPECT_EQ(plain.rotated.Row(y)[x], 0) << x << ", " << y;
    EXPECT_EQ(plain.KDot(3, 1), 0);
}

// Registers a model 9 printer on a test machine root, whose printer data the side-format reads
// consult.
class SideFormatTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(root_.AddPrinter(u"Card Printer", DriverNameOfModel(9))); }
    // Writes one 4-byte DWORD value under the test printer and fails the test if the write is not
    // accepted.
    void SetData(const char16_t* name, DWORD value) {
        HANDLE h = MachineRoot::Open(u"Card Printer");
        ASSERT_EQ(SetPrinterDataW(h, const_cast<LPWSTR>(name), REG_DWORD, reinterpret_cast<LPBYTE>(&value), 4),
                  DWORD(ERROR_SUCCESS));
        ClosePrinter(h);
    }
    MachineRoot root_;
};

// A family 3 side becomes K only when the printer reports resin film but no colour film, and only
// while the dynamic rules are on. Both the front and the back are checked against the same
// expectation.
TEST_F(SideFormatTest, OnlyResinFilmMakesFamily3SidesKOnly) {
    struct Case {
        const char* what;
        SHORT model;
        LONG disableDynamicUi;
        DWORD colourLength, resinLength;
        SHORT expected;
    } cases[] = {
        {"resin film only", 9, 0, 0, 500, COLOUR_FORMAT_K},
        {"the settings win with the dynamic rules off", 9, 1, 0, 500, COLOUR_FORMAT_YMCK},
        {"colour film loaded", 9, 0, 100, 500, COLOUR_FORMAT_YMCK},
        {"no film reported", 9, 0, 0, 0, COLOUR_FORMAT_YMCK},
        {"family 1 takes its setting", 0, 0, 0, 500, COLOUR_FORMAT_YMCK},
    };
    for (const Case& c : cases) {
        // The film lengths are printer data read through the spooler, so they are written before
        // the device is made.
        SetData(u"RS_ColourLength", c.colourLength);
        SetData(u"RS_ResinLength", c.resinLength);
        TestPdev pdev(c.model);
        pdev.settings().FrontColourFormat = COLOUR_FORMAT_YMCK;
        pdev.settings().BackColourFormat = COLOUR_FORMAT_YMCK;
        pdev.settings().DisableDynamicUi = c.disableDynamicUi;
        EXPECT_EQ(GetSideColourFormat(pdev.get(), FALSE), c.expected) << c.what;
        EXPECT_EQ(GetSideColourFormat(pdev.get(), TRUE), c.expected) << c.what;
    }
    // This printer was never added, so its film reads come back as 0 and the side keeps its
    // configured format.
    TestPdev elsewhere(9, u"No Such Printer");
    elsewhere.settings().FrontColourFormat = COLOUR_FORMAT_YMC;
    EXPECT_EQ(GetSideColourFormat(elsewhere.get(), FALSE), COLOUR_FORMAT_YMC) << "an unreachable printer reads 0";
}

} // namespace
