// The rules of a page's start: which side it prints and whether a back follows, and the side's
// turn. Where a side's K areas land is looked at on printed cards (ras_job_areas).
#include <gtest/gtest.h>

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

} // namespace
