// The rules of a page's start: which side it prints and whether a back follows, the side's turn,
// and its user K areas as rectangles.
#include <gtest/gtest.h>

#include <climits>
#include <cstring>

#include "ras/page_side.h"

namespace {

TEST(PageSide, SidesFollowTheSidesPrintedAndTheDocumentsPageCount) {
    struct {
        SHORT duplex, documentPages, model, imageType;
        DWORD page;
        DWORD front, backFollows, secondSide;
    } cases[] = {
        // Both sides, page count unknown: pages pair up, every front waits for a back.
        {1, 0, 7, 0, 1, 1, 1, 0}, {1, 0, 7, 0, 2, 0, 1, 1}, {1, 0, 7, 0, 3, 1, 1, 0},
        // Three pages: the last front is a card of its own.
        {1, 3, 7, 0, 1, 1, 1, 0}, {1, 3, 7, 0, 2, 0, 1, 1}, {1, 3, 7, 0, 3, 1, 0, 0},
        {1, 4, 7, 0, 3, 1, 1, 0}, {1, 4, 7, 0, 4, 0, 1, 1},
        // One page, or a count below 0: a front alone, whatever page number it comes as.
        {1, 1, 7, 0, 1, 1, 0, 0}, {1, -1, 7, 0, 2, 1, 0, 0},
        {2, 0, 7, 0, 1, 0, 0, 0}, {2, 0, 7, 0, 2, 0, 0, 0},
        {0, 0, 7, 0, 2, 1, 0, 0},
        // The two-sided card type (1) of models 22 and 41 prints both sides when the document has
        // more than one page, as the job split pairs its pages; the extended colour card (2) does
        // not.
        {0, 2, 22, 1, 1, 1, 1, 0}, {0, 2, 41, 1, 2, 0, 1, 1}, {0, 1, 22, 1, 1, 1, 0, 0},
        {0, 2, 22, 2, 1, 1, 0, 0}, {0, 2, 7, 1, 1, 1, 0, 0},
    };
    for (const auto& c : cases) {
        const SideChoice s = ChooseSide(c.duplex, c.documentPages, c.model, c.imageType, c.page);
        EXPECT_EQ(s.FrontSide, c.front) << c.duplex << "/" << c.documentPages << " page " << c.page;
        EXPECT_EQ(s.BackFollows, c.backFollows) << c.duplex << "/" << c.documentPages << " page " << c.page;
        EXPECT_EQ(s.SecondSide, c.secondSide) << c.duplex << "/" << c.documentPages << " page " << c.page;
    }
}

TEST(PageSide, TurnBySideFamilyAndLongCards) {
    struct {
        SHORT family, model, imageType, orientation, landscapeRequested;
        bool front;
        LONG frontRotate, backRotate;
        DWORD rotate;
    } cases[] = {
        {3, 7, 0, 2, 1, true, 1, 0, 1},
        {3, 7, 0, 2, 1, true, 0, 1, 0},
        // A back turned over the long edge (a portrait request) has its setting inverted.
        {3, 7, 0, 2, 1, false, 0, 1, 1},
        {3, 7, 0, 1, 0, false, 0, 1, 0},
        {3, 7, 0, 1, 0, false, 0, 0, 1},
        {4, 53, 0, 2, 1, false, 0, 0, 1},
        // Family 1 is inverted once more.
        {1, 0, 0, 2, 1, true, 0, 0, 1},
        {1, 1, 0, 2, 1, false, 0, 1, 0},
        // Long cards: image type above 2 always, type 2 except a portrait front.
        {3, 22, 3, 1, 0, true, 0, 0, 1},
        {3, 41, 2, 1, 0, true, 0, 0, 0},
        {3, 22, 2, 2, 1, true, 0, 0, 1},
        {3, 22, 2, 1, 0, false, 0, 0, 0},
        {3, 7, 2, 2, 1, true, 0, 0, 0},
    };
    for (const auto& c : cases) {
        PrivateSettings ps;
        std::memset(&ps, 0, sizeof(ps));
        ps.PrinterFamily = c.family;
        ps.ModelNumber = c.model;
        ps.ImageType = c.imageType;
        ps.FrontRotate180 = c.frontRotate;
        ps.BackRotate180 = c.backRotate;
        EXPECT_EQ(SideRotate180(ps, c.orientation, c.landscapeRequested, c.front), c.rotate)
            << c.family << "/" << c.model << " front " << c.front;
    }
}

TEST(PageSide, FrontAreasAreMirroredAndEmptyOnesLeftOut) {
    const Rect areas[3] = {{10, 20, 30, 40}, {0, 0, 0, 0}, {100, 5, 600, 42}};
    RECTL out[10];
    ASSERT_EQ(ResinAreaRectangles(areas, 3, false, out), 3);
    EXPECT_EQ(out[0].left, 10);
    EXPECT_EQ(out[0].top, 30);
    EXPECT_EQ(out[0].right, 30);
    EXPECT_EQ(out[0].bottom, 70);
    EXPECT_EQ(out[1].right, 0);
    ASSERT_EQ(ResinAreaRectangles(areas, 3, true, out), 2);
    EXPECT_EQ(out[0].top, 642 - 30 - 40);
    EXPECT_EQ(out[0].bottom, 642 - 30);
    EXPECT_EQ(out[1].left, 100);
    EXPECT_EQ(out[1].top, 0);
    EXPECT_EQ(out[1].right, 105);
    EXPECT_EQ(out[1].bottom, 42);
    const Rect many[11] = {};
    EXPECT_EQ(ResinAreaRectangles(many, 11, false, out), 0);
}

// A settings record may hold any area: edges beyond the 32-bit range stop at its ends, so the
// rectangle still covers what of the card it reaches.
TEST(PageSide, AreasReachingBeyondTheNumberRangeStopAtItsEnds) {
    const Rect areas[2] = {{INT_MAX, INT_MAX, INT_MAX, INT_MAX}, {INT_MIN, -1, INT_MIN, -1}};
    struct {
        bool front;
        RECTL first, second;
    } cases[] = {
        {false, {INT_MAX, INT_MAX, INT_MAX, INT_MAX}, {INT_MIN, INT_MIN, INT_MIN, INT_MIN}},
        {true, {INT_MAX, INT_MIN, INT_MAX, 642 - INT_MAX}, {INT_MIN, INT_MAX, INT_MIN, INT_MAX}},
    };
    for (const auto& c : cases) {
        RECTL out[10];
        ASSERT_EQ(ResinAreaRectangles(areas, 2, c.front, out), 2);
        for (int i = 0; i < 2; ++i) {
            const RECTL& want = i == 0 ? c.first : c.second;
            EXPECT_EQ(out[i].left, want.left) << c.front << i;
            EXPECT_EQ(out[i].top, want.top) << c.front << i;
            EXPECT_EQ(out[i].right, want.right) << c.front << i;
            EXPECT_EQ(out[i].bottom, want.bottom) << c.front << i;
        }
    }
}

} // namespace
