// The card geometry fixed at enable, case by case in the order the cases are tested.
#include <gtest/gtest.h>

#include "ras/card_geometry.h"

namespace {

TEST(CardGeometryTable, EachCaseGivesItsDotsAndTenthsOfMillimetres) {
    struct {
        const char* what;
        CardGeometryInput in;
        CardGeometry out;
    } cases[] = {
        {"family 4", {4, 53, 0, 0, 261, 300, 300}, {1036, 664, 1036, 664, 0, 0, 877, 562}},
        // Family 4 comes first, whatever its paper.
        {"family 4 paper 258", {4, 54, 3, 2000, 258, 300, 300}, {1036, 664, 1036, 664, 0, 0, 877, 562}},
        // ImageLength 2000 tenths: 2000 x 300 / 254 + 0.5 = 2362.7 dots, truncated.
        {"model 1 long card", {1, 1, 3, 2000, 261, 300, 300}, {2362, 642, 2362, 642, 0, 0, 1999, 544}},
        {"model 22 long card", {3, 22, 4, 1000, 261, 300, 300}, {1181, 642, 1181, 642, 0, 0, 999, 544}},
        {"model 41 short card", {3, 41, 2, 2000, 258, 300, 300}, {1016, 642, 1016, 642, 0, 0, 860, 544}},
        // Long card types of other models are ordinary cards.
        {"model 7 image type 3", {3, 7, 3, 2000, 261, 300, 300}, {1016, 642, 1016, 642, 0, 0, 860, 544}},
        {"paper 258", {3, 7, 0, 0, 258, 300, 300}, {986, 596, 1016, 642, 15, 23, 834, 504}},
        {"model 0 paper 258", {1, 0, 0, 0, 258, 300, 300}, {986, 596, 1016, 642, 15, 23, 834, 504}},
        {"any other", {3, 10, 0, 0, 261, 300, 300}, {1016, 642, 1016, 642, 0, 0, 860, 544}},
        {"600 dpi", {3, 10, 0, 0, 261, 600, 600}, {1016, 642, 1016, 642, 0, 0, 430, 544}},
        {"family 4 at 600 x 150 dpi", {4, 53, 0, 0, 261, 600, 150}, {1036, 664, 1036, 664, 0, 0, 438, 1124}},
        // A resolution of 0 would divide by zero: it counts as 300 dpi.
        {"no resolution", {3, 10, 0, 0, 261, 0, -5}, {1016, 642, 1016, 642, 0, 0, 860, 544}},
    };
    for (const auto& c : cases) {
        const CardGeometry g = ComputeCardGeometry(c.in);
        EXPECT_EQ(g.PrintableLength, c.out.PrintableLength) << c.what;
        EXPECT_EQ(g.PrintableWidth, c.out.PrintableWidth) << c.what;
        EXPECT_EQ(g.PhysicalLength, c.out.PhysicalLength) << c.what;
        EXPECT_EQ(g.PhysicalWidth, c.out.PhysicalWidth) << c.what;
        EXPECT_EQ(g.OffsetLength, c.out.OffsetLength) << c.what;
        EXPECT_EQ(g.OffsetWidth, c.out.OffsetWidth) << c.what;
        EXPECT_EQ(g.LongTenths, c.out.LongTenths) << c.what;
        EXPECT_EQ(g.ShortTenths, c.out.ShortTenths) << c.what;
    }
}

} // namespace
