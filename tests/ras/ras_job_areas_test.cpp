// Card areas where the user put them: a black-resin area on each side of a card of each printer
// family, printed over a page of dark grey and read back by the printer simulator, prints its
// resin exactly in the square the area dialog shows (x from the left edge, y up from the bottom
// edge, on the family's own card), and nowhere else.
#include <string>

#include "common/card_area_geometry.h"
#include "roundtrip_fixture.h"

namespace {

class CardAreas : public RoundTrip {
protected:
    // Dark grey over the whole page: outside a resin area it prints with the three colours.
    static void DarkPage(HDC dc) {
        HBRUSH brush = CreateSolidBrush(RGB(40, 40, 40));
        RECT r = {0, 0, 2000, 2000};
        FillRect(dc, &r, brush);
        DeleteObject(brush);
    }
    // The share of resin dots (black in the decoded resin panel) in the picture's box of columns
    // [left, right) and rows [top, bottom), kept inside the picture.
    static double ResinShare(const trvsim::Picture& k, long left, long top, long right, long bottom) {
        long dots = 0, inked = 0;
        for (long y = std::max(top, 0L); y < std::min<long>(bottom, k.height); ++y)
            for (long x = std::max(left, 0L); x < std::min<long>(right, k.width); ++x) {
                ++dots;
                if (k.At(int(x), int(y))[0] == 0) ++inked;
            }
        return dots ? double(inked) / double(dots) : 0.0;
    }
};

struct FamilyCase {
    const char* name;
    const char16_t* driver;
    int family;
    int model;
};

const FamilyCase kFamilies[] = {
    {"family 1", u"Trelvo K100 (V2)", 1, 0},
    {"family 3", MODEL_FAMILY3, 3, 7},
    {"second family", MODEL_FAMILY4, 4, 53},
};

TEST_F(CardAreas, AResinAreaOnEachSideOfEachFamilyPrintsWhereTheDialogPutsIt) {
    // A small area low on the front and one high on the back, away from the middle, so that an
    // area turned top to bottom, or measured on another family's card, misses its square.
    const Rect front = {120, 160, 40, 50};
    const Rect back = {640, 200, 520, 60};
    for (const FamilyCase& f : kFamilies) {
        SCOPED_TRACE(f.name);
        const trvsim::DecodeResult r = Print(
            f.driver,
            [&](CardDevmode& d) {
                BothSides(d);
                d.Private.FrontResinArea[0] = front;
                d.Private.FrontResinAreaCount = 1;
                d.Private.BackResinArea[0] = back;
                d.Private.BackResinAreaCount = 1;
                d.Private.BackOrientation = DMORIENT_LANDSCAPE;
            },
            {DarkPage, DarkPage});
        EXPECT_EQ(r.violations.size(), 0u) << Violations(r);
        ASSERT_EQ(r.cards.size(), 1u);
        ASSERT_EQ(r.cards[0].sides.size(), 2u);
        const card_area::CardSize card = card_area::CardOf(f.family, f.model);
        for (int s = 0; s < 2; ++s) {
            const Rect& area = s == 0 ? front : back;
            SCOPED_TRACE(s == 0 ? "front" : "back");
            const trvsim::SidePictures pictures = trvsim::BuildSidePictures(f.family, r.cards[0].sides[s], 50);
            ASSERT_EQ(pictures.panels.count('K'), 1u);
            const trvsim::Picture& k = pictures.panels.at('K');
            ASSERT_EQ(k.height, card.Height);
            const card_area::Span rows = card_area::RowsOf(area.y, area.height, card.Height);
            const long left = area.x, right = area.x + area.width;
            // Inside the square, a few dots in from its edges, the grey is all resin.
            EXPECT_GT(ResinShare(k, left + 3, long(rows.Begin) + 3, right - 3, long(rows.End) - 3), 0.9);
            // Its square turned top to bottom, and the whole card around it, carry none.
            EXPECT_LT(ResinShare(k, left, area.y, right, area.y + area.height), 0.05);
            const double all = ResinShare(k, 0, 0, k.width, k.height);
            const double square = double(area.width) * area.height / (double(k.width) * k.height);
            EXPECT_LT(all, square * 1.1);
        }
    }
}

// The printer lays the overcoat over the user's areas and leaves the user's holes bare, each with
// y up from the bottom edge as the job's area words carry it.
TEST_F(CardAreas, OvercoatAreasAndHolesLieWhereTheDialogPutsThem) {
    const Rect area = {100, 400, 0, 642};
    const Rect hole = {200, 100, 400, 150};
    const trvsim::DecodeResult r = Print(
        MODEL_FAMILY3,
        [&](CardDevmode& d) {
            d.Private.FrontOvercoat = 1;
            d.Private.FrontOvercoatAreasOn = 1;
            d.Private.FrontOvercoatArea[0] = area;
            d.Private.FrontHolePreset = 5;
            d.Private.FrontHole[0] = hole;
        },
        {DarkPage});
    EXPECT_EQ(r.violations.size(), 0u) << Violations(r);
    ASSERT_EQ(r.cards.size(), 1u);
    const trvsim::SidePictures pictures = trvsim::BuildSidePictures(3, r.cards[0].sides[0], 50);
    const trvsim::Picture& overcoat = pictures.overcoat;
    ASSERT_EQ(overcoat.height, 642);
    auto laid = [&](long x, long y) { return overcoat.At(int(x), int(y))[0] != 255; };
    // Rows from the top: the hole's 642 - 550 to 642 - 400.
    EXPECT_TRUE(laid(150, 321)) << "inside the area, outside the hole";
    EXPECT_FALSE(laid(250, 642 - 475)) << "inside the hole";
    EXPECT_TRUE(laid(250, 475)) << "the hole's square turned top to bottom is laid";
    EXPECT_FALSE(laid(50, 642 - 350)) << "left of the area";
}

} // namespace
