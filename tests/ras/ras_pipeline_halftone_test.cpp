// Halftoning and sharpening: error diffusion and ordered patterns of the resin, colour under the
// edges of resin, and the 3-tap sharpening of the colour planes. Expected dots are worked out by
// hand from the documented steps (thresholds from the documented pseudo-random sequence).
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "pipeline_fixture.h"
#include "ras/pipeline/colour_planes.h"
#include "ras/pipeline/sharpening.h"
#include "ras/pipeline/k_halftone.h"
#include "ras/render_api.h"

using namespace ras_test;

namespace {

using Grid = std::vector<std::vector<int>>;

// Width comes from the first row and height from the row count; each value is cut to a byte on the
// way in.
TestSurface SurfaceOf(const Grid& grid) {
    TestSurface s(int(grid[0].size()), int(grid.size()), 8);
    for (size_t y = 0; y < grid.size(); ++y)
        for (size_t x = 0; x < grid[y].size(); ++x) s.Row(int(y))[x] = BYTE(grid[y][x]);
    return s;
}

// Reads every row back as ints, sized from the surface's own bitmap size, so that EXPECT_EQ
// compares whole grids and prints them when they differ.
Grid GridOf(TestSurface& s) {
    Grid g(size_t(s.so.sizlBitmap.cy), std::vector<int>(size_t(s.so.sizlBitmap.cx)));
    for (size_t y = 0; y < g.size(); ++y)
        for (size_t x = 0; x < g[y].size(); ++x) g[y][x] = s.Row(int(y))[x];
    return g;
}

// Input levels and the dots expected after diffusion, as grids of the same shape.
struct DiffuseCase {
    const char* what;
    Grid input, dots;
};

TEST(ras_pipeline_halftone, DiffusionGivesTheDocumentedDots) {
    // Thresholds of the sequence: 66, -7, 10, 57, 183, -36, 79, -22, -23, 83, 1, 112, ...; the left
    // column takes the first ones, the right column the next, the top row the rest.
    const DiffuseCase cases[] = {
        {"grey 50 % of 6 x 5",
         Grid(5, std::vector<int>(6, 128)),
         {{255, 0, 255, 0, 255, 0},
          {255, 0, 255, 0, 255, 0},
          {0, 255, 0, 255, 0, 255},
          {0, 255, 0, 255, 0, 255},
          {0, 255, 0, 255, 0, 0}}},
        {"mixed levels of 6 x 4",
         {{30, 60, 90, 120, 150, 180}, {200, 170, 140, 110, 80, 50}, {255, 0, 255, 0, 255, 0}, {64, 64, 64, 64, 64, 64}},
         {{255, 0, 0, 0, 255, 255}, {255, 255, 255, 0, 0, 255}, {255, 0, 255, 0, 255, 0}, {0, 0, 0, 0, 0, 255}}},
        // The second threshold is -7: an edge that holds nothing must still print nothing.
        {"no resin stays no resin", Grid(5, std::vector<int>(6, 0)), Grid(5, std::vector<int>(6, 0))},
        {"full resin stays full", Grid(3, std::vector<int>(4, 255)), Grid(3, std::vector<int>(4, 255))},
    };
    // Each case runs DiffuseK twice on fresh surfaces. If the threshold sequence carried its state
    // from one call to the next, the second run would give other dots.
    for (const DiffuseCase& c : cases) {
        TestSurface s = SurfaceOf(c.input);
        ASSERT_TRUE(DiffuseK(&s.so)) << c.what;
        EXPECT_EQ(GridOf(s), c.dots) << c.what;
        // The sequence restarts for every surface: the same input gives the same dots.
        TestSurface again = SurfaceOf(c.input);
        ASSERT_TRUE(DiffuseK(&again.so));
        EXPECT_EQ(GridOf(again), c.dots) << c.what;
    }
}

// Both blocks start from a page of grey 128 and check the K surface written by the ordered
// patterns against the bytes worked out for that level.
TEST(ras_pipeline_halftone, OrderedPatternsFollowTheLevelAndTheFamily) {
    // Grey 128 is darkness level 3: bytes 88 FF 00 FF 22 FF by column.
    {
        // Second family, landscape page: pattern rows count from the K surface's last line.
        TestPdev pdev(53);
        // A 6 by 4 page and K surface, landscape, as the second family sees it.
        pdev.SetCardGeometry(6, 4);
        TestSurface page(6, 4, 24, 128), k(6, 4, 8);
        OrderedDitherK(PageMappingOf(pdev.get(), &page.so), &page.so, &k.so);
        const Grid expected = {{0, 255, 0, 255, 0, 255},
                               {0, 255, 0, 255, 255, 255},
                               {0, 255, 0, 255, 0, 255},
                               {255, 255, 0, 255, 0, 255}};
        EXPECT_EQ(GridOf(k), expected);
    }
    {
        // Family 3, portrait: 255 and 0 stay, grey turns to resin (0) where the bit is set.
        TestPdev pdev(9);
        pdev.SetCardGeometry(6, 4);
        // Portrait here: the page and K surfaces are 4 wide and 6 high, and WorkWidth is set to
        // match their width.
        pdev->WorkWidth = 4;
        TestSurface page(4, 6, 24, 128), k(4, 6, 8, 100);
        // The rest of the K surface starts at 100. These two extremes at the top left must come
        // out as 255 and 0 again, as the first row of the expected grid shows.
        k.Row(0)[0] = 255;
        k.Row(0)[1] = 0;
        OrderedDitherKLevels(PageMappingOf(pdev.get(), &page.so), &page.so, &k.so);
        const Grid expected = {{255, 0, 255, 0}, {255, 0, 255, 0}, {255, 0, 255, 0},
                               {255, 0, 255, 0}, {0, 0, 255, 0},   {255, 0, 255, 0}};
        EXPECT_EQ(GridOf(k), expected);
    }
}

// A 3 by 3 resin block with radius 1. Every resin dot within one dot of white is marked 255. The
// centre dot has resin all round, so it stays 0. Every byte starts at 77, so the all-zero border
// also shows that BuildUnderKMask writes every position.
TEST(ras_pipeline_halftone, UnderKMaskMarksResinNearItsEdge) {
    const int w = 5, h = 5;
    std::vector<BYTE> resin(w * h, 0), mask(w * h, 77);
    for (int y = 1; y <= 3; ++y)
        for (int x = 1; x <= 3; ++x) resin[size_t(y * w + x)] = 255;
    BuildUnderKMask(resin.data(), mask.data(), w, h, 1);
    const std::vector<BYTE> expected = {0, 0,   0,   0,   0, //
                                        0, 255, 255, 255, 0, //
                                        0, 255, 0,   255, 0, //
                                        0, 255, 255, 255, 0, //
                                        0, 0,   0,   0,   0};
    EXPECT_EQ(mask, expected);
}

// The square spans columns and rows 10 to 109. The mask checks put the edge band 25 dots deep: x
// 34 is the 25th dot from the left edge and is marked, x 35 is not. Rows 85 and 84 show the same
// from the bottom edge, 109.
TEST(ras_pipeline_halftone, ColourGoesUnderTheEdgesOfLargeResin) {
    // A 100 x 100 resin square in a 120 x 120 field of colour 40; the square itself has no colour.
    const int size = 120, from = 10, to = 109;
    std::vector<BYTE> resin(size * size, 0), mask(size * size), colour(size * size, 40);
    for (int y = from; y <= to; ++y)
        for (int x = from; x <= to; ++x) {
            resin[size_t(y * size + x)] = 255;
            colour[size_t(y * size + x)] = 0;
        }
    BuildUnderKMask(resin.data(), mask.data(), size, size, UNDER_K_RADIUS);
    auto at = [&](std::vector<BYTE>& plane, int x, int y) { return int(plane[size_t(y * size + x)]); };
    EXPECT_EQ(at(mask, 34, 60), 255) << "25 dots in from the edge";
    EXPECT_EQ(at(mask, 35, 60), 0) << "26 dots in";
    EXPECT_EQ(at(mask, 60, 85), 255);
    EXPECT_EQ(at(mask, 60, 84), 0);
    EXPECT_EQ(at(mask, 5, 5), 0) << "no resin, no mask";

    // After the fill, colour 40 reaches into the marked band on every side. The unmarked middle
    // keeps its 0, and positions outside the square keep their 40.
    FillUnderK(colour.data(), mask.data(), size, size);
    EXPECT_EQ(at(colour, 60, 60), 0) << "the middle of the square stays without colour";
    EXPECT_EQ(at(colour, 60, 100), 40) << "bottom border";
    EXPECT_EQ(at(colour, 20, 60), 40) << "left border";
    EXPECT_EQ(at(colour, 100, 60), 40) << "right border";
    EXPECT_EQ(at(colour, 60, from), 40) << "the line under the top edge";
    EXPECT_EQ(at(colour, 5, 5), 40) << "outside the square nothing changes";
}

// The lone dot is all edge, so the mask marks it. With no colour around it there is nothing to
// carry under it, and the plane stays all zero.
TEST(ras_pipeline_halftone, LoneResinDotInWhiteChangesNothing) {
    const int w = 5, h = 5;
    std::vector<BYTE> resin(w * h, 0), mask(w * h), colour(w * h, 0);
    resin[12] = 255;
    BuildUnderKMask(resin.data(), mask.data(), w, h, UNDER_K_RADIUS);
    EXPECT_EQ(mask[12], 255);
    FillUnderK(colour.data(), mask.data(), w, h);
    EXPECT_EQ(colour, std::vector<BYTE>(w * h, 0));
}

// (10 + 21) / 2 gives 15, truncated. A zero neighbour is left out, and when both are zero the
// third argument is returned.
TEST(ras_pipeline_halftone, AverageNeighboursTakesTheNonZeroOnes) {
    EXPECT_EQ(AverageNeighbours(10, 21, 7), 15);
    EXPECT_EQ(AverageNeighbours(0, 21, 7), 21);
    EXPECT_EQ(AverageNeighbours(10, 0, 7), 10);
    EXPECT_EQ(AverageNeighbours(0, 0, 7), 7);
}

// limit is one past the largest output value: 64 for six-bit planes, 256 for eight-bit ones.
struct SharpenCase {
    const char* what;
    int sharpness, limit;
    Grid input, output;
};

// Worked case one: the vertical pass gives (4·30 − 10 − 10) / 2 = 50. Along the line, (4·50 − 10 −
// 10) / 2 = 90. The border rows and columns keep their values.
TEST(ras_pipeline_halftone, SharpeningKernelsPassesAndLimits) {
    const SharpenCase cases[] = {
        {"sharpness 0: (4 v - above - below) / 2, then along the line", 0, 256,
         {{10, 10, 10}, {10, 30, 10}, {10, 10, 10}},
         {{10, 10, 10}, {10, 90, 10}, {10, 10, 10}}},
        {"the value above is the one before this pass; negatives become 0", 2, 256,
         {{20}, {10}, {30}, {20}},
         {{20}, {0}, {60}, {20}}},
        {"six-bit 63 next to 0 with sharpness 2: 189 limited to 63", 2, 64, {{0, 63, 0}}, {{0, 63, 0}}},
        {"eight-bit: 189 kept", 2, 256, {{0, 63, 0}}, {{0, 189, 0}}},
        {"sharpness -1: (6 v - above - below) / 4", -1, 256, {{0, 0, 0}, {0, 10, 0}, {0, 0, 0}}, {{0, 0, 0}, {0, 22, 0}, {0, 0, 0}}},
        {"sharpness 1: (10 v - 3 (above + below)) / 4", 1, 256, {{4}, {8}, {4}}, {{4}, {14}, {4}}},
        {"sharpness -2 leaves the plane", -2, 256, {{0, 63, 0}}, {{0, 63, 0}}},
        {"sharpness 3 leaves the plane", 3, 256, {{0, 63, 0}}, {{0, 63, 0}}},
    };
    for (const SharpenCase& c : cases) {
        const int w = int(c.input[0].size()), h = int(c.input.size());
        std::vector<BYTE> plane;
        for (const auto& row : c.input)
            for (int v : row) plane.push_back(BYTE(v));
        SharpenKernel kernel;
        // SharpenKernelOf fails for sharpness −2 and 3. The plane is then left as it was, which
        // the last two cases expect.
        if (SharpenKernelOf(c.sharpness, &kernel)) SharpenPlaneBytes(plane.data(), w, h, kernel, c.limit);
        std::vector<BYTE> expected;
        for (const auto& row : c.output)
            for (int v : row) expected.push_back(BYTE(v));
        EXPECT_EQ(plane, expected) << c.what;
    }
}

// SharpenLine, both passes, against the documented formula clamp((c v - a (left + right)) / b,
// 0, limit - 1), division truncated toward zero, for every centre value and every sum of the
// neighbours (EveryValueLines). Each kernel, six-bit and eight-bit.
TEST(ras_pipeline_halftone, SharpenedLinesFollowTheFormulaForEveryValue) {
    // EveryValueLines supplies an above, a centre and a below line. Each combination of sharpness,
    // bit depth and edge or inner line is checked against the formula.
    const EveryValueLines lines;
    const int width = int(lines.line.size());
    std::vector<BYTE> out(width), scratch(width), vertical(width);
    const BYTE *a = lines.above.data(), *l = lines.line.data(), *b = lines.below.data(), *v = vertical.data();
    for (int sharpness : {-1, 0, 1, 2})
        for (int limit : {64, 256})
            for (BOOL inner : {FALSE, TRUE}) {
                SharpenKernel k;
                ASSERT_TRUE(SharpenKernelOf(sharpness, &k));
                auto formula = [&](int centre, int one, int other) {
                    const int value = (k.Centre * centre - k.Neighbour * (one + other)) / k.Divisor;
                    return BYTE(std::clamp(value, 0, limit - 1));
                };
                // For an edge line, null is passed for above and below, so only the pass along the
                // line should run.
                SharpenLine(inner ? a : nullptr, l, inner ? b : nullptr, out.data(), scratch.data(), width, k, limit);
                // The expected result of the vertical pass. An edge line keeps its values
                // unchanged.
                for (int x = 0; x < width; ++x) vertical[size_t(x)] = inner ? formula(l[x], a[x], b[x]) : l[x];
                // Only the first differing position is kept, so each combination reports at most
                // one failure.
                int wrong = -1;
                for (int x = 0; x < width && wrong < 0; ++x) {
                    // The two ends of the line keep their vertical value. Inner positions take
                    // their neighbours from the vertical result, not from the original line.
                    const BYTE expected = x == 0 || x == width - 1 ? v[x] : formula(v[x], v[x - 1], v[x + 1]);
                    if (out[size_t(x)] != expected) wrong = x;
                }
                EXPECT_EQ(wrong, -1) << "sharpness " << sharpness << " limit " << limit
                                     << (inner ? ", inner line" : ", edge line");
            }
}

} // namespace
