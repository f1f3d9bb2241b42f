// The secondary dialogs of the card pages driven from the pages: black resin options and areas,
// overcoat options with the areas and holes drawn on the card preview, security options with the
// patch position and the watermark map, and the About page and dialog. Each choice is checked in
// the record the sheet returns and, where the job carries it, in the printed card.
#include "../driver_files.h"
#include "card_sheet_fixture.h"
#include "plat/commctrl.h"
#include "window_snapshot.h"
#include "src/pages/security_slot_previews.h"

namespace {

using namespace cardsheet;

constexpr const char16_t* kPrinter = u"M200";
constexpr const char16_t* kDriver = u"Trelvo M200 (V2)"; // model 7, family 3

constexpr WORD kResinOptions = 21160;
constexpr WORD kResinAreas = 21185;
constexpr WORD kOvercoatOptions = 21170;
constexpr WORD kDefineAreas = 21180;
constexpr WORD kSecurityOptions = 21190;
constexpr WORD kWatermarkMap = 21200;

std::vector<std::u16string> TreeTexts(const au::Dialog& d, int id) {
    std::vector<std::u16string> texts;
    HWND tree = d.Find(id);
    for (auto item = reinterpret_cast<HTREEITEM>(SendMessageW(tree, TVM_GETNEXTITEM, TVGN_ROOT, 0)); item;
         item = reinterpret_cast<HTREEITEM>(SendMessageW(tree, TVM_GETNEXTITEM, TVGN_NEXT, reinterpret_cast<LPARAM>(item)))) {
        WCHAR text[128] = {};
        TVITEMW data = {};
        data.mask = TVIF_TEXT | TVIF_HANDLE;
        data.hItem = item;
        data.pszText = text;
        data.cchTextMax = 128;
        SendMessageW(tree, TVM_GETITEMW, 0, reinterpret_cast<LPARAM>(&data));
        texts.push_back(text);
    }
    return texts;
}

// The rectangle the four edits of an area dialog show.
Rect EditedRect(const au::Dialog& d) {
    auto value = [&](int id) {
        const std::u16string text = d.Text(id);
        const std::string digits(text.begin(), text.end());
        return digits.empty() || digits.find_first_not_of("0123456789") != std::string::npos ? LONG(-1)
                                                                                             : LONG(std::stol(digits));
    };
    return Rect{value(22053), value(22051), value(22052), value(22050)};
}

// Types a rectangle into the edits of an area dialog: x and width, then y and height.
void TypeRect(const au::Dialog& d, const Rect& r) {
    auto set = [&](int id, LONG v) {
        const std::string text = std::to_string(v);
        d.SetText(id, std::u16string(text.begin(), text.end()));
    };
    set(22053, r.x);
    set(22051, r.width);
    set(22052, r.y);
    set(22050, r.height);
}

bool SameRect(const Rect& a, const Rect& b) {
    return a.x == b.x && a.width == b.width && a.y == b.y && a.height == b.height;
}
::testing::AssertionResult RectIs(const Rect& got, const Rect& want) {
    if (SameRect(got, want)) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "{" << got.x << ", " << got.width << ", " << got.y << ", " << got.height
                                         << "} is not {" << want.x << ", " << want.width << ", " << want.y << ", "
                                         << want.height << "}";
}

class CardDialogs : public CardSheetTest {
protected:
    void SetUp() override {
        CardSheetTest::SetUp();
        // Every message box is answered (their captions and texts are in the log).
        au::OnDialog(au::Match::Kind(au::DialogKind::MessageBox),
                     [](au::Dialog& d, const au::DialogEvent&) { d.End(IDOK); }, 0);
    }
};

// ---- black resin options ------------------------------------------------------------------------

TEST_F(CardDialogs, BlackResinOptionsOfferWhatTheSidesColourFormatUses) {
    ASSERT_TRUE(AddPrinter(kPrinter, kDriver));
    const CardDevmode defaults = Defaults(kPrinter);
    ASSERT_EQ(defaults.Private.FrontColourFormat, COLOUR_FORMAT_YMCK);

    // K only, chosen on the page and not yet saved: only the halftoning can be changed.
    OnTemplate(kResinOptions, [](au::Dialog& r) {
        EXPECT_TRUE(Enabled(r, 11320) && Enabled(r, 11330));
        for (int id : {22017, 11370, 11380, 11390, 11400}) EXPECT_FALSE(Enabled(r, id)) << id;
        EXPECT_TRUE(r.Click(11330));
        r.Click(IDOK);
    });
    Drive(kPrinter, [](au::Dialog& d) {
        GoTo(d, kFrontPage);
        EXPECT_TRUE(d.Click(10600));
        EXPECT_TRUE(d.Click(10610));
        d.End(IDCANCEL);
    });

    // Resin black: "K" offers only "Pictures use YMC only"; "YMC" offers the three resin
    // exceptions and clears it.
    OnTemplate(kResinOptions, [](au::Dialog& r) {
        EXPECT_FALSE(Enabled(r, 11320));
        EXPECT_TRUE(Enabled(r, 11370));
        EXPECT_FALSE(Enabled(r, 11380));
        EXPECT_TRUE(r.Check(11370, true));
        EXPECT_TRUE(r.Select(22017, 1)); // YMC
        EXPECT_FALSE(Checked(r, 11370));
        EXPECT_FALSE(Enabled(r, 11370));
        for (int id : {11380, 11390, 11400}) EXPECT_TRUE(Enabled(r, id)) << id;
        EXPECT_TRUE(r.Check(11380, false));
        EXPECT_TRUE(r.Click(3));
        r.Click(IDOK);
    });
    const CardDevmode out = Drive(kPrinter, [](au::Dialog& d) {
        GoTo(d, kFrontPage);
        EXPECT_TRUE(d.Click(10610));
        EXPECT_TRUE(IsWindowEnabled(d.Item(12321))); // the dialog changed the record: Apply
        d.End(IDOK);
    });
    EXPECT_EQ(out.Private.FrontBlackPrintedWith, 1);
    EXPECT_EQ(out.Private.FrontPicturesYmcOnly, 0);
    EXPECT_EQ(out.Private.FrontTextUsesResin, 0);
    EXPECT_EQ(out.Private.FrontMonoBitmapsUseResin, 1);
    EXPECT_EQ(out.Private.FrontColourFormat, COLOUR_FORMAT_YMCK);
    const auto help = au::HelpRequests();
    ASSERT_EQ(help.size(), 1u);
    EXPECT_EQ(help[0].topic, u"all-black-images-printed-with-ymc.htm");
}

// Areas drawn and typed reach the record; the printed card's black inside them is resin.
TEST_F(CardDialogs, BlackResinAreasAreDrawnTypedAndPrintedWithResin) {
    ASSERT_TRUE(AddPrinter(kPrinter, kDriver));
    const trvsim::DecodeResult plain = PrintCard(kPrinter, Defaults(kPrinter));
    ASSERT_EQ(plain.cards.size(), 1u);
    EXPECT_NE(PlaneTags(plain.cards[0].sides[0]).find('R'), std::string::npos); // colour, without areas

    OnTemplate(kResinOptions, [](au::Dialog& r) {
        EXPECT_TRUE(r.Click(11402));
        r.Click(IDCANCEL); // the areas are written by their own dialog
    });
    OnTemplate(kResinAreas, [](au::Dialog& a) {
        EXPECT_EQ(a.Text(22030), u"Front area 1");
        const auto items = TreeTexts(a, 11630);
        ASSERT_EQ(items.size(), 10u);
        EXPECT_EQ(items[9], u"Front area 10");
        // A drag from the preview's lower left to its upper right covers the card.
        RECT preview;
        GetClientRect(a.Find(22085), &preview);
        EXPECT_TRUE(a.Drag(22085, POINT{0, preview.bottom - 1}, POINT{preview.right - 1, 0}));
        const Rect whole = EditedRect(a);
        EXPECT_LE(whole.x, 10);
        EXPECT_LE(whole.y, 10);
        EXPECT_GE(whole.width, 1000);
        EXPECT_GE(whole.height, 630);
        EXPECT_LE(whole.x + whole.width, 1016);
        EXPECT_LE(whole.y + whole.height, 642);
        // Typed: sizes are cut at the card's edges; a position off the card is refused.
        EXPECT_TRUE(a.Select(11630, 1));
        EXPECT_EQ(a.Text(22030), u"Front area 2");
        TypeRect(a, Rect{500, 9999, 600, 100});
        EXPECT_TRUE(RectIs(EditedRect(a), Rect{500, 516, 600, 42}));
        EXPECT_TRUE(a.SetText(22052, u"700"));
        EXPECT_TRUE(RectIs(EditedRect(a), Rect{500, 516, 600, 42}));
        EXPECT_TRUE(a.SetText(22053, u"12x"));
        EXPECT_EQ(a.Text(22053), u"500");
        a.Click(IDOK);
    });
    CardDevmode out = Drive(kPrinter, [](au::Dialog& d) {
        GoTo(d, kFrontPage);
        EXPECT_TRUE(d.Click(10610));
        d.End(IDOK);
    });
    const auto boxes = MessageBoxes();
    ASSERT_EQ(boxes.size(), 2u);
    EXPECT_EQ(boxes[0].text, u"Bottom (y) (0 - 641)");
    EXPECT_EQ(boxes[0].caption, u"Black resin areas");
    EXPECT_EQ(boxes[1].text, u"Left (x) (0 - 1015)");
    EXPECT_EQ(out.Private.FrontResinAreaCount, 10);
    EXPECT_EQ(out.Private.BackResinAreaCount, 10);
    EXPECT_GE(out.Private.FrontResinArea[0].width, 1000);
    EXPECT_TRUE(RectIs(out.Private.FrontResinArea[1], Rect{500, 516, 600, 42}));

    const trvsim::DecodeResult job = PrintCard(kPrinter, out);
    ASSERT_EQ(job.cards.size(), 1u);
    EXPECT_EQ(PlaneTags(job.cards[0].sides[0]), "K");
}

// An area typed in card dots (y up from the bottom edge) turns what the card draws inside it into
// resin: the printed square (page dots 100 to 200 from the top left of the 1016 x 642 landscape
// card, so card y 442 to 542) is resin where an area covers it and colour elsewhere.
struct ResinAreaCase {
    const char* name;
    Rect area;
    const char* planes; // of the printed side
};
class ResinAreaPrints : public CardDialogs, public ::testing::WithParamInterface<ResinAreaCase> {};

TEST_P(ResinAreaPrints, TheSquareIsResinWhereATypedAreaCoversIt) {
    const ResinAreaCase& c = GetParam();
    ASSERT_TRUE(AddPrinter(kPrinter, kDriver));
    OnTemplate(kResinOptions, [](au::Dialog& r) {
        EXPECT_TRUE(r.Click(11402));
        r.Click(IDOK);
    });
    OnTemplate(kResinAreas, [&](au::Dialog& a) {
        TypeRect(a, c.area);
        EXPECT_TRUE(RectIs(EditedRect(a), c.area));
        a.Click(IDOK);
    });
    const CardDevmode out = Drive(kPrinter, [](au::Dialog& d) {
        GoTo(d, kFrontPage);
        EXPECT_TRUE(d.Click(10610));
        d.End(IDOK);
    });
    EXPECT_TRUE(RectIs(out.Private.FrontResinArea[0], c.area));
    const trvsim::DecodeResult job = PrintCard(kPrinter, out);
    ASSERT_EQ(job.cards.size(), 1u);
    EXPECT_EQ(PlaneTags(job.cards[0].sides[0]), c.planes);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ResinAreaPrints,
    ::testing::Values(ResinAreaCase{"CoveringTheSquare", {90, 120, 432, 120}, "K"},
                      ResinAreaCase{"BelowTheSquare", {90, 120, 300, 130}, "BGR"},
                      ResinAreaCase{"OverItsLowerHalf", {90, 120, 400, 92}, "BGRK"}),
    [](const ::testing::TestParamInfo<ResinAreaCase>& info) { return std::string(info.param.name); });

// The card preview's picture draws the card inside a margin. The card as drawn is found in the
// preview's pixels (its outline, its edges and its shadow are darker than the backdrop), and both
// ways between the dialog and the preview keep to it: a whole-card area is painted over the drawn
// card and nowhere else, and a drag over the drawn card covers the card.
struct PixelBox {
    int left = -1, top = -1, right = -1, bottom = -1; // the last pixels inside, included
};

// The box of the pixels that pass the test, looked for along the middle row (left and right) and
// the middle column (top and bottom): the dialog's axis labels reach into the preview's corners.
PixelBox BoxOf(const plat::Image& image, const std::function<bool(const BYTE*)>& inside) {
    const int w = int(image.Width()), h = int(image.Height());
    auto passes = [&](int x, int y) { return inside(image.Pixels().data() + (size_t(y) * size_t(w) + size_t(x)) * 4); };
    PixelBox box;
    for (int x = 0; x < w; ++x)
        if (passes(x, h / 2)) {
            if (box.left < 0) box.left = x;
            box.right = x;
        }
    for (int y = 0; y < h; ++y)
        if (passes(w / 2, y)) {
            if (box.top < 0) box.top = y;
            box.bottom = y;
        }
    return box;
}

// The card as the preview draws it.
PixelBox DrawnCard(HWND preview) {
    const auto plain = WindowSnapshot(preview);
    EXPECT_NE(plain, nullptr);
    return plain ? BoxOf(*plain, [](const BYTE* p) { return p[2] < 200; }) : PixelBox{};
}

TEST_F(CardDialogs, ThePreviewKeepsAreasOnTheDrawnCard) {
    ASSERT_TRUE(AddPrinter(kPrinter, kDriver));
    OnTemplate(kResinOptions, [](au::Dialog& r) {
        EXPECT_TRUE(r.Click(11402));
        r.Click(IDCANCEL);
    });
    OnTemplate(kResinAreas, [](au::Dialog& a) {
        HWND preview = a.Find(22085);
        // The drawn card: what is darker than the light backdrop.
        const PixelBox card = DrawnCard(preview);
        RECT client;
        GetClientRect(preview, &client);
        ASSERT_GT(card.left, 2) << "the picture has a margin around the card";
        ASSERT_GT(card.top, 2);
        ASSERT_LT(card.right, client.right - 3);
        ASSERT_LT(card.bottom, client.bottom - 3);

        TypeRect(a, Rect{0, 1016, 0, 642});
        const auto painted = WindowSnapshot(preview);
        ASSERT_NE(painted, nullptr);
        const PixelBox area = BoxOf(*painted, [](const BYTE* p) { return p[0] == 0 && p[1] == 0 && p[2] == 0; });
        EXPECT_NEAR(area.left, card.left, 2);
        EXPECT_NEAR(area.top, card.top, 2);
        EXPECT_NEAR(area.right, card.right, 2);
        EXPECT_NEAR(area.bottom, card.bottom, 2);

        // From the drawn card's top left corner to its middle: the card's upper left quarter.
        EXPECT_TRUE(a.Drag(22085, POINT{card.left, card.top},
                           POINT{(card.left + card.right) / 2, (card.top + card.bottom) / 2}));
        const Rect quarter = EditedRect(a);
        EXPECT_NEAR(quarter.x, 0, 8);
        EXPECT_NEAR(quarter.width, 508, 12);
        EXPECT_NEAR(quarter.y + quarter.height, 642, 8);
        EXPECT_NEAR(quarter.height, 321, 12);
        // From corner to corner over the whole drawn card: the whole card.
        EXPECT_TRUE(a.Drag(22085, POINT{card.left - 1, card.bottom + 1}, POINT{card.right + 1, card.top - 1}));
        EXPECT_TRUE(RectIs(EditedRect(a), Rect{0, 1016, 0, 642}));
        a.Click(IDCANCEL);
    });
    Drive(kPrinter, [](au::Dialog& d) {
        GoTo(d, kFrontPage);
        EXPECT_TRUE(d.Click(10610));
        d.End(IDCANCEL);
    });
}

// Keys typed into an area's boxes, one at a time, are what the box holds and what is stored; a
// box is written by the dialog only when its value had to change (a size cut at the card's edge).
void TypeKeys(const au::Dialog& d, int id, const std::u16string& keys) {
    d.SendItem(id, EM_SETSEL, 0, -1);
    EXPECT_TRUE(d.Type(id, keys));
}

TEST_F(CardDialogs, KeysTypedIntoTheAreaBoxesAreStored) {
    ASSERT_TRUE(AddPrinter(kPrinter, kDriver));
    const auto typeArea = [](au::Dialog& a) {
        TypeKeys(a, 22053, u"250");
        TypeKeys(a, 22051, u"900");
        TypeKeys(a, 22052, u"300");
        TypeKeys(a, 22050, u"120");
        EXPECT_EQ(a.Text(22053), u"250");
        EXPECT_EQ(a.Text(22051), u"766") << "cut at the card's right edge";
        EXPECT_TRUE(RectIs(EditedRect(a), Rect{250, 766, 300, 120}));
        a.Click(IDOK);
    };
    OnTemplate(kResinOptions, [](au::Dialog& r) {
        EXPECT_TRUE(r.Click(11402));
        r.Click(IDCANCEL);
    });
    OnTemplate(kResinAreas, typeArea);
    OnTemplate(kOvercoatOptions, [](au::Dialog& o) {
        EXPECT_TRUE(o.Click(11500));
        EXPECT_TRUE(o.Click(11510));
        o.Click(IDOK);
    });
    OnTemplate(kDefineAreas, typeArea);
    const CardDevmode out = Drive(kPrinter, [](au::Dialog& d) {
        GoTo(d, kFrontPage);
        EXPECT_TRUE(d.Click(10610));
        EXPECT_TRUE(d.Click(10640));
        d.End(IDOK);
    });
    EXPECT_TRUE(RectIs(out.Private.FrontResinArea[0], Rect{250, 766, 300, 120}));
    EXPECT_TRUE(RectIs(out.Private.FrontHole[0], Rect{250, 766, 300, 120}));
}

TEST_F(CardDialogs, OpeningTheAreasCountsThemInUseEvenWhenCancelled) {
    ASSERT_TRUE(AddPrinter(kPrinter, kDriver));
    OnTemplate(kResinOptions, [](au::Dialog& r) {
        EXPECT_TRUE(r.Click(11402));
        r.Click(IDCANCEL);
    });
    OnTemplate(kResinAreas, [](au::Dialog& a) { a.Click(IDCANCEL); });
    const CardDevmode out = Drive(kPrinter, [](au::Dialog& d) {
        GoTo(d, kFrontPage);
        EXPECT_FALSE(IsWindowEnabled(d.Item(12321)));
        EXPECT_TRUE(d.Click(10610));
        EXPECT_TRUE(IsWindowEnabled(d.Item(12321)));
        d.End(IDOK);
    });
    EXPECT_EQ(out.Private.FrontResinAreaCount, 10);
    EXPECT_EQ(out.Private.BackResinAreaCount, 10);
}

TEST_F(CardDialogs, TheSecondFamilysAreasSpanItsLargerCard) {
    ASSERT_TRUE(AddPrinter(u"N800", u"Trelvo N800 (V2)"));
    OnTemplate(kResinOptions, [](au::Dialog& r) {
        EXPECT_TRUE(r.Click(11402));
        r.Click(IDCANCEL);
    });
    OnTemplate(kResinAreas, [](au::Dialog& a) {
        EXPECT_EQ(a.Text(11670), u"663");
        EXPECT_EQ(a.Text(11690), u"1035");
        EXPECT_FALSE(Shown(a, 11700));
        int low = -1, high = -1;
        a.SendItem(22072, UDM_GETRANGE32, reinterpret_cast<WPARAM>(&low), reinterpret_cast<LPARAM>(&high));
        EXPECT_EQ(high, 664);
        a.SendItem(22073, UDM_GETRANGE32, reinterpret_cast<WPARAM>(&low), reinterpret_cast<LPARAM>(&high));
        EXPECT_EQ(high, 1036);
        TypeRect(a, Rect{1000, 100, 650, 100});
        EXPECT_TRUE(RectIs(EditedRect(a), Rect{1000, 36, 650, 14}));
        a.Click(IDOK);
    });
    const CardDevmode out = Drive(u"N800", [](au::Dialog& d) {
        GoTo(d, kFrontPage);
        EXPECT_TRUE(d.Click(10610));
        d.End(IDOK);
    });
    EXPECT_TRUE(RectIs(out.Private.FrontResinArea[0], Rect{1000, 36, 650, 14}));
}

// ---- overcoat options, areas and holes -------------------------------------------------------------

struct OvercoatCase {
    const char* name;
    bool areas;          // "User defined areas" checked
    int holeRadio;       // the hole radio chosen
    int define;          // the Define button pressed
    std::vector<std::u16string> listed;
    std::vector<Rect> typed; // one per listed item, in list order
    SHORT preset;
    std::vector<std::string> pct, nct; // the job's words
};

class OvercoatDialogs : public CardDialogs, public ::testing::WithParamInterface<OvercoatCase> {};

TEST_P(OvercoatDialogs, AreasAndHolesReachTheRecordAndTheJob) {
    const OvercoatCase& c = GetParam();
    ASSERT_TRUE(AddPrinter(kPrinter, kDriver));
    CardDevmode in = Defaults(kPrinter);
    // Stored rectangles that the define dialog does not list are written as zero.
    in.Private.FrontOvercoatArea[0] = in.Private.FrontHole[0] = Rect{1, 2, 3, 4};
    OnTemplate(kOvercoatOptions, [&](au::Dialog& o) {
        EXPECT_FALSE(Enabled(o, 11430));
        EXPECT_FALSE(Enabled(o, 11510));
        EXPECT_TRUE(o.Check(11420, c.areas));
        EXPECT_EQ(Enabled(o, 11430), c.areas);
        EXPECT_TRUE(o.Click(c.holeRadio));
        EXPECT_EQ(Enabled(o, 11510), c.holeRadio == 11500);
        EXPECT_TRUE(o.Click(c.define));
        o.Click(IDOK);
    });
    OnTemplate(kDefineAreas, [&](au::Dialog& a) {
        EXPECT_EQ(TreeTexts(a, 11630), c.listed);
        EXPECT_EQ(a.Text(22030), c.listed.front());
        for (size_t i = 0; i < c.typed.size(); ++i) {
            EXPECT_TRUE(a.Select(11630, int(i)));
            EXPECT_EQ(a.Text(22030), c.listed[i]);
            TypeRect(a, c.typed[i]);
        }
        a.Click(IDOK);
    });
    const CardDevmode out = Drive(
        kPrinter,
        [](au::Dialog& d) {
            GoTo(d, kFrontPage);
            EXPECT_TRUE(d.Click(10640));
            d.End(IDOK);
        },
        &in);
    EXPECT_EQ(out.Private.FrontHolePreset, c.preset);
    EXPECT_EQ(out.Private.FrontOvercoatAreasOn, c.areas ? 1 : 0);
    // The record's rectangles in the list's order; those not listed are written as zero.
    const Rect* record[4] = {&out.Private.FrontOvercoatArea[0], &out.Private.FrontOvercoatArea[1],
                             &out.Private.FrontHole[0], &out.Private.FrontHole[1]};
    const size_t first = c.areas ? 0 : 2;
    for (size_t i = 0; i < 4; ++i) {
        const bool listed = i >= first && i - first < c.typed.size();
        EXPECT_TRUE(RectIs(*record[i], listed ? c.typed[i - first] : Rect{})) << i;
    }

    const trvsim::DecodeResult job = PrintCard(kPrinter, out);
    ASSERT_EQ(job.cards.size(), 1u);
    EXPECT_EQ(Words(job.cards[0].sides[0], "PCT"), c.pct);
    EXPECT_EQ(Words(job.cards[0].sides[0], "NCT"), c.nct);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, OvercoatDialogs,
    ::testing::Values(
        OvercoatCase{"UserHoles", false, 11500, 11510, {u"Front hole 1", u"Front hole 2"},
                     {{100, 200, 300, 100}, {600, 50, 50, 60}}, 5, {"0,0,1015,641"},
                     {"100,300,300,400", "600,50,650,110"}},
        OvercoatCase{"AreasWithTheChipHole", true, 11460, 11430, {u"Front area 1", u"Front area 2"},
                     {{50, 300, 50, 200}, {0, 0, 0, 0}}, 1, {"50,50,350,250"}, {"90,295,260,450"}},
        OvercoatCase{"AreasAndUserHoles", true, 11500, 11430,
                     {u"Front area 1", u"Front area 2", u"Front hole 1", u"Front hole 2"},
                     {{0, 1016, 0, 321}, {0, 1016, 400, 242}, {900, 116, 500, 142}, {0, 0, 0, 0}}, 5,
                     {"0,0,1016,321", "0,400,1016,642"}, {"900,500,1016,642"}}),
    [](const ::testing::TestParamInfo<OvercoatCase>& info) { return std::string(info.param.name); });

// A hole dragged on the card preview: the middle half of the drawn card is the middle half of the
// card, and the job leaves that rectangle without overcoat.
TEST_F(CardDialogs, AHoleDraggedOnThePreviewReachesTheJob) {
    ASSERT_TRUE(AddPrinter(kPrinter, kDriver));
    OnTemplate(kOvercoatOptions, [](au::Dialog& o) {
        EXPECT_TRUE(o.Click(11500));
        EXPECT_TRUE(o.Click(11510));
        o.Click(IDOK);
    });
    Rect dragged{};
    OnTemplate(kDefineAreas, [&](au::Dialog& a) {
        EXPECT_EQ(a.Text(22030), u"Front hole 1");
        const PixelBox card = DrawnCard(a.Find(22085));
        const LONG w = card.right - card.left, h = card.bottom - card.top;
        EXPECT_TRUE(a.Drag(22085, POINT{card.left + w / 4, card.top + h * 3 / 4},
                           POINT{card.left + w * 3 / 4, card.top + h / 4}));
        dragged = EditedRect(a);
        a.Click(IDOK);
    });
    const CardDevmode out = Drive(kPrinter, [](au::Dialog& d) {
        GoTo(d, kFrontPage);
        EXPECT_TRUE(d.Click(10640));
        d.End(IDOK);
    });
    // A quarter of the card from its left and its bottom edge, half of it wide and high (the
    // preview's scale leaves a few dots either way).
    EXPECT_NEAR(dragged.x, 254, 12);
    EXPECT_NEAR(dragged.width, 508, 12);
    EXPECT_NEAR(dragged.y, 160, 12);
    EXPECT_NEAR(dragged.height, 321, 12);
    EXPECT_EQ(out.Private.FrontHolePreset, 5);
    EXPECT_TRUE(RectIs(out.Private.FrontHole[0], dragged));

    const trvsim::DecodeResult job = PrintCard(kPrinter, out);
    ASSERT_EQ(job.cards.size(), 1u);
    const std::string hole = std::to_string(dragged.x) + "," + std::to_string(dragged.y) + "," +
                             std::to_string(dragged.x + dragged.width) + "," +
                             std::to_string(dragged.y + dragged.height);
    EXPECT_EQ(Words(job.cards[0].sides[0], "NCT"), std::vector<std::string>{hole});
}

TEST_F(CardDialogs, ClearThenOkWritesFourEmptyRectangles) {
    ASSERT_TRUE(AddPrinter(kPrinter, kDriver));
    CardDevmode in = Defaults(kPrinter);
    in.Private.FrontOvercoatAreasOn = 1;
    in.Private.FrontHolePreset = 5;
    for (int i = 0; i < 2; ++i) in.Private.FrontOvercoatArea[i] = in.Private.FrontHole[i] = Rect{10, 20, 30, 40};
    OnTemplate(kOvercoatOptions, [](au::Dialog& o) {
        EXPECT_TRUE(Checked(o, 11420));
        EXPECT_TRUE(Checked(o, 11500));
        EXPECT_TRUE(o.Click(11430));
        o.Click(IDCANCEL); // the rectangles are the define dialog's to write
    });
    OnTemplate(kDefineAreas, [](au::Dialog& a) {
        EXPECT_TRUE(RectIs(EditedRect(a), Rect{10, 20, 30, 40}));
        EXPECT_TRUE(a.Click(11784));
        EXPECT_TRUE(RectIs(EditedRect(a), Rect{}));
        a.Click(IDOK);
    });
    const CardDevmode out = Drive(
        kPrinter,
        [](au::Dialog& d) {
            GoTo(d, kFrontPage);
            EXPECT_TRUE(d.Click(10640));
            d.End(IDOK);
        },
        &in);
    for (int i = 0; i < 2; ++i) {
        EXPECT_TRUE(RectIs(out.Private.FrontOvercoatArea[i], Rect{}));
        EXPECT_TRUE(RectIs(out.Private.FrontHole[i], Rect{}));
    }
    EXPECT_EQ(out.Private.FrontHolePreset, 5); // options cancelled: the choice stays
}

// ---- security options and the watermark map ----------------------------------------------------

TEST_F(CardDialogs, SecurityChoicesAndThePatchPositionReachTheJob) {
    ASSERT_TRUE(AddPrinter(u"K100", u"Trelvo K100 (V2)")); // family 1: every control shown
    OnTemplate(kSecurityOptions, [](au::Dialog& s) {
        EXPECT_EQ(ComboCount(s, 22017), 3);
        EXPECT_EQ(ComboText(s, 22017, 2), u"Lumaseal® Flex");
        EXPECT_EQ(ComboCount(s, 22018), 4);
        EXPECT_TRUE(Shown(s, 11890));
        EXPECT_TRUE(Shown(s, 12150));
        EXPECT_TRUE(Enabled(s, 12150)); // the page's patch box is on
        EXPECT_TRUE(s.Select(22017, 2));
        EXPECT_TRUE(s.Select(22018, 3));
        EXPECT_TRUE(s.Check(11890, true));
        EXPECT_TRUE(s.Click(12158)); // tile 9
        EXPECT_EQ(s.Text(12112), u"Area Selected: Area 9");
        EXPECT_TRUE(s.Check(12108, true)); // the colour hole of the patch stock
        EXPECT_TRUE(s.Check(11880, true));
        s.Click(IDOK);
    });
    const CardDevmode out = Drive(u"K100", [](au::Dialog& d) {
        GoTo(d, kFrontPage);
        EXPECT_TRUE(d.Check(10630, true));
        EXPECT_TRUE(d.Check(10655, true));
        EXPECT_TRUE(d.Check(10660, true));
        EXPECT_TRUE(d.Click(10680));
        d.End(IDOK);
    });
    const auto boxes = MessageBoxes();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].caption, u"Use with laminate");
    const PrivateSettings& s = out.Private;
    EXPECT_EQ(s.FrontLumasealType, 2);
    EXPECT_EQ(s.FrontLumasealRotation, 3);
    EXPECT_EQ(s.FrontCustomKeyDisable, 1);
    EXPECT_EQ(s.FrontLumasealWithLaminate, 1);
    EXPECT_EQ(s.FrontLumapatchMask, 0x100u);
    EXPECT_EQ(s.FrontLumapatch, 1);
    EXPECT_EQ(s.FrontColourHole, 1);

    const trvsim::DecodeResult job = PrintCard(u"K100", out);
    ASSERT_EQ(job.cards.size(), 1u);
    const trvsim::DecodedSide& front = job.cards[0].sides[0];
    EXPECT_EQ(Words(front, "LST"), std::vector<std::string>{"3"});
    EXPECT_EQ(Words(front, "CKI"), std::vector<std::string>{"OFF"});
    EXPECT_EQ(Words(front, "TRO"), std::vector<std::string>{"270"});
    EXPECT_EQ(Words(front, "NNN"), std::vector<std::string>{"ON"});
    EXPECT_EQ(Words(front, "PAT"), std::vector<std::string>{"9"});
    EXPECT_EQ(Words(front, "LPA"), std::vector<std::string>{"ON"});
}

// A patch tile that takes no click (the card page's patch box off) is drawn washed out, unlike one
// that does.
TEST_F(CardDialogs, DisabledPatchTilesLookDisabled) {
    ASSERT_TRUE(AddPrinter(u"K100", u"Trelvo K100 (V2)"));
    std::vector<COLORREF> pixels[2];
    for (int patch = 0; patch < 2; ++patch) {
        OnTemplate(kSecurityOptions, [&pixels, patch](au::Dialog& s) {
            EXPECT_EQ(Enabled(s, 12150), patch == 1);
            s.Pump();
            HWND tile = s.Find(12150);
            RECT r{};
            GetClientRect(tile, &r);
            DrawDuePaints(tile);
            HDC dc = GetDC(tile);
            for (int y = 0; y < r.bottom; ++y)
                for (int x = 0; x < r.right; ++x) pixels[patch].push_back(GetPixel(dc, x, y));
            ReleaseDC(tile, dc);
            s.Click(IDCANCEL);
        });
        Drive(u"K100", [patch](au::Dialog& d) {
            GoTo(d, kFrontPage);
            EXPECT_TRUE(d.Check(10630, true));
            EXPECT_TRUE(d.Check(10655, true));
            EXPECT_TRUE(d.Check(10660, patch == 1));
            EXPECT_TRUE(d.Click(10680));
            d.End(IDCANCEL);
        });
    }
    ASSERT_EQ(pixels[0].size(), pixels[1].size());
    ASSERT_FALSE(pixels[0].empty());
    size_t differ = 0;
    for (size_t i = 0; i < pixels[0].size(); ++i) differ += pixels[0][i] != pixels[1][i];
    EXPECT_GT(differ, pixels[0].size() / 2) << "the disabled tile is drawn like the enabled one";
}

TEST_F(CardDialogs, SecurityListsFollowTheModelsBrand) {
    struct Case {
        const char16_t* driver;
        std::vector<std::u16string> designs;
        const char16_t* mapButton;
        bool customKey;
    } cases[] = {
        {u"Trelvo M200 SC (V2)",
         {u"Trustkey® Key", u"Interlocking rings", u"Globe", u"Waves", u"Corvane"}, u"Shieldcoat Map ", false},
        {u"Trelvo Q640 (V2)", {u"Lumaseal® Padlock", u"Interlocking rings", u"Globe", u"Waves"}, u"Lumaseal® map ", false},
        {u"Trelvo S340 (V2)",
         {u"Lumaseal® Ondrell", u"Lumaseal® Flex", u"Interlocking rings", u"Globe", u"Waves"}, u"Lumaseal® map ", true},
        {u"Trelvo M200 LG (V2)", {u"Tessara Logo", u"Seal", u"Eagle", u"Globe"}, u"Lumagraph map ", false},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.driver, c.driver + std::char_traits<char16_t>::length(c.driver)));
        const std::u16string printer = u"P" + std::u16string(1, char16_t(u'0' + n++));
        ASSERT_TRUE(AddPrinter(printer, c.driver));
        OnTemplate(kSecurityOptions, [&](au::Dialog& s) {
            std::vector<std::u16string> designs;
            for (int i = 0; i < ComboCount(s, 22017); ++i) designs.push_back(ComboText(s, 22017, i));
            EXPECT_EQ(designs, c.designs);
            EXPECT_EQ(s.Text(12102), c.mapButton);
            EXPECT_EQ(Shown(s, 11890), c.customKey);
            EXPECT_FALSE(Shown(s, 12150)); // no patch position on these models
            s.Click(IDCANCEL);
        });
        CardDevmode in = Defaults(printer);
        in.Private.FrontOvercoat = in.Private.FrontLumaseal = 1;
        Drive(
            printer,
            [](au::Dialog& d) {
                GoTo(d, kFrontPage);
                EXPECT_TRUE(d.Click(10680));
                d.End(IDCANCEL);
            },
            &in);
    }
}

// The second family lists the watermark slots installed in the printer; the chosen slot and its
// rotation travel in the job record's side block.
TEST_F(CardDialogs, TheSecondFamilyChoosesAnInstalledWatermarkSlot) {
    ASSERT_TRUE(InstallDriverFiles({"TRVIOX.dll"}));
    ASSERT_TRUE(AddPrinter(u"N800", u"Trelvo N800 (V2)"));
    OnTemplate(kSecurityOptions, [](au::Dialog& s) {
        ASSERT_EQ(ComboCount(s, 22017), 10);
        EXPECT_EQ(ComboText(s, 22017, 9), u"Slot 10");
        ASSERT_EQ(ComboCount(s, 22018), 2);
        EXPECT_EQ(ComboText(s, 22018, 1), u"180°");
        for (int id : {11880, 11890, 12102, 12150, 12108}) EXPECT_FALSE(Shown(s, id)) << id;
        EXPECT_TRUE(s.Select(22017, 2));
        EXPECT_TRUE(s.Select(22018, 1));
        s.Click(IDOK);
    });
    const CardDevmode out = Drive(u"N800", [](au::Dialog& d) {
        GoTo(d, kFrontPage);
        EXPECT_TRUE(d.Check(10669, true));
        EXPECT_TRUE(d.Click(10680));
        d.End(IDOK);
    });
    EXPECT_EQ(out.Private.FrontLumaseal, 1);
    EXPECT_EQ(out.Private.FrontLumasealType, 2);
    EXPECT_EQ(out.Private.FrontLumasealRotation, 1);

    const trvsim::DecodeResult job = PrintCard(u"N800", out);
    ASSERT_EQ(job.cards.size(), 1u);
    const trvsim::DecodedSide& front = job.cards[0].sides[0];
    EXPECT_TRUE(front.watermark);
    EXPECT_EQ(front.watermarkSlot, 2u);
    EXPECT_EQ(front.watermarkRotation, 180u);
}

COLORREF CentreOf(HWND window) {
    UpdateWindow(window);
    RECT r;
    GetClientRect(window, &r);
    HDC dc = GetDC(window);
    const COLORREF colour = GetPixel(dc, r.right / 2, r.bottom / 2);
    ReleaseDC(window, dc);
    return colour;
}

// The printer's monitor answers "LumasealPreviews" with slot 2's watermark covering its mask and
// slot 3 empty: slot 2 shows its preview (the watermark in silver), slot 3 the default picture.
TEST_F(CardDialogs, TheSecondFamilyShowsThePreviewsOfTheInstalledSlots) {
    ASSERT_TRUE(AddReportingPrinter(u"N800", u"Trelvo N800 (V2)", MainStatus(false)));
    std::vector<BYTE> block(SLOT_PREVIEW_BLOB_SIZE, 0);
    block[0] = BYTE(SLOT_PREVIEW_BLOB_SIZE), block[1] = BYTE(SLOT_PREVIEW_BLOB_SIZE >> 8);
    block[4 * 2] = 44; // slot 2's record, its mask all watermark (0 bits)
    SheetMonitor::SetReply(u"LumasealPreviews", block.data(), DWORD(block.size()));
    COLORREF installed = 0, empty = 0, first = 0;
    OnTemplate(kSecurityOptions, [&](au::Dialog& s) {
        HWND picture = s.Find(22092); // the design picture, made before the rotation preview
        ASSERT_NE(picture, nullptr);
        first = CentreOf(picture);
        EXPECT_TRUE(s.Select(22017, 1));
        installed = CentreOf(picture);
        EXPECT_TRUE(s.Select(22017, 2));
        empty = CentreOf(picture);
        s.Click(IDCANCEL);
    });
    Drive(u"N800", [](au::Dialog& d) {
        GoTo(d, kFrontPage);
        EXPECT_TRUE(d.Check(10669, true));
        EXPECT_TRUE(d.Click(10680));
        d.End(IDCANCEL);
    });
    EXPECT_NE(SheetMonitor::Requests().find(u"LumasealPreviews"), std::u16string::npos);
    EXPECT_EQ(installed, RGB(0xC0, 0xC0, 0xC0));
    EXPECT_NE(empty, installed);
    EXPECT_EQ(empty, first); // slots 1 and 3: the default picture
}

// The map has a tab per printed side; each tab switches its own side's tiles.
TEST_F(CardDialogs, TheWatermarkMapEditsEachSidesTiles) {
    DisableDynamicUi();
    ASSERT_TRUE(AddPrinter(kPrinter, kDriver));
    CardDevmode in = Defaults(kPrinter);
    in.Public.dmFields |= DM_DUPLEX;
    in.Public.dmDuplex = DMDUP_VERTICAL;
    in.Private.FrontOvercoat = in.Private.FrontLumaseal = 1;
    in.Private.BackOvercoat = in.Private.BackLumaseal = 1;
    in.Private.BackColourFormat = COLOUR_FORMAT_YMCK;
    OnTemplate(kSecurityOptions, [](au::Dialog& s) {
        EXPECT_TRUE(s.Click(12102));
        s.Click(IDOK);
    });
    OnTemplate(kWatermarkMap, [](au::Dialog& m) {
        EXPECT_EQ(m.SendItem(12245, TCM_GETITEMCOUNT), 2);
        EXPECT_EQ(m.Text(12290), u"Print Lumaseal® in Area");
        EXPECT_TRUE(m.Click(12150)); // front tile 1 off
        EXPECT_TRUE(m.Select(12245, 1));
        EXPECT_TRUE(m.Click(12151)); // back tiles 2 and 3 off
        EXPECT_TRUE(m.Click(12152));
        EXPECT_TRUE(m.Click(3));
        m.Click(IDOK);
    });
    const CardDevmode out = Drive(
        kPrinter,
        [](au::Dialog& d) {
            GoTo(d, kFrontPage);
            EXPECT_TRUE(d.Click(10680));
            d.End(IDOK);
        },
        &in);
    EXPECT_EQ(out.Private.FrontLumasealMask, 0xFFFFFEu);
    EXPECT_EQ(out.Private.BackLumasealMask, 0xFFFFF9u);
    const auto help = au::HelpRequests();
    ASSERT_EQ(help.size(), 1u);
    EXPECT_EQ(help[0].topic, u"lumaseal-map1.htm");

    const trvsim::DecodeResult job = PrintCard(kPrinter, out);
    ASSERT_EQ(job.cards.size(), 1u);
    ASSERT_EQ(job.cards[0].sides.size(), 2u);
    EXPECT_EQ(Words(job.cards[0].sides[0], "LSM"), std::vector<std::string>{"FFFFFE"});
    EXPECT_EQ(Words(job.cards[0].sides[1], "LSM"), std::vector<std::string>{"FFFFF9"});
}

// ---- the back side -------------------------------------------------------------------------------

// Opened from the back page, the three dialogs edit the back's settings, leave the front's alone and
// show the back's help topics; the printed back carries the changes.
TEST_F(CardDialogs, TheBackPagesDialogsEditTheBackSide) {
    DisableDynamicUi();
    ASSERT_TRUE(AddPrinter(kPrinter, kDriver));
    CardDevmode in = Defaults(kPrinter);
    in.Public.dmFields |= DM_DUPLEX;
    in.Public.dmDuplex = DMDUP_VERTICAL;
    in.Private.Duplex = SIDES_BOTH;
    ASSERT_EQ(in.Private.BackColourFormat, COLOUR_FORMAT_K);
    OnTemplate(kResinOptions, [](au::Dialog& r) {
        EXPECT_TRUE(r.Click(11330)); // line art
        EXPECT_TRUE(r.Click(3));
        r.Click(IDOK);
    });
    OnTemplate(kOvercoatOptions, [](au::Dialog& o) {
        WCHAR title[64] = {};
        GetWindowTextW(o.Window(), title, 64);
        EXPECT_EQ(std::u16string(title), u"Overcoat options - back");
        EXPECT_TRUE(o.Click(11490)); // magnetic stripe, wide
        EXPECT_TRUE(o.Click(3));
        o.Click(IDOK);
    });
    OnTemplate(kSecurityOptions, [](au::Dialog& s) {
        EXPECT_FALSE(Shown(s, 12150)); // no patch position on the back
        EXPECT_TRUE(s.Select(22018, 2));
        EXPECT_TRUE(s.Click(3));
        s.Click(IDOK);
    });
    const CardDevmode out = Drive(
        kPrinter,
        [](au::Dialog& d) {
            GoTo(d, kBackPage);
            EXPECT_TRUE(d.Check(10630, true));
            EXPECT_TRUE(d.Check(10655, true));
            EXPECT_TRUE(d.Click(10610));
            EXPECT_TRUE(d.Click(10640));
            EXPECT_TRUE(d.Click(10680));
            d.End(IDOK);
        },
        &in);
    std::vector<std::u16string> topics;
    for (const auto& request : au::HelpRequests()) topics.push_back(request.topic);
    EXPECT_EQ(topics, (std::vector<std::u16string>{u"monochrome-k-only1.htm", u"overcoat-options1.htm",
                                                   u"security-options1.htm"}));
    const PrivateSettings& s = out.Private;
    EXPECT_EQ(s.BackResinHalftone, 1);
    EXPECT_EQ(s.BackHolePreset, 4);
    EXPECT_EQ(s.BackLumasealRotation, 2);
    EXPECT_EQ(s.FrontResinHalftone, in.Private.FrontResinHalftone);
    EXPECT_EQ(s.FrontHolePreset, in.Private.FrontHolePreset);
    EXPECT_EQ(s.FrontLumasealRotation, in.Private.FrontLumasealRotation);

    const trvsim::DecodeResult job = PrintCard(kPrinter, out);
    ASSERT_EQ(job.cards.size(), 1u);
    ASSERT_EQ(job.cards[0].sides.size(), 2u);
    const trvsim::DecodedSide& back = job.cards[0].sides[1];
    EXPECT_EQ(Words(back, "NCT"), std::vector<std::string>{"0,400,1025,610"});
    EXPECT_EQ(Words(back, "TRO"), std::vector<std::string>{"180"});
    EXPECT_TRUE(Words(job.cards[0].sides[0], "NCT").empty());
}

// ---- About ---------------------------------------------------------------------------------------

TEST_F(CardDialogs, AboutShowsTheVersionAndTheModelsPicture) {
    ASSERT_TRUE(AddPrinter(kPrinter, kDriver));
    auto checkAbout = [](const au::Dialog& a) {
        EXPECT_EQ(a.Text(10110), u"Version 2.0.22.0");
        HWND picture = a.Find(22088);
        ASSERT_NE(picture, nullptr);
        RECT r;
        GetClientRect(picture, &r);
        EXPECT_EQ(r.right, 344);
        EXPECT_EQ(r.bottom, 180);
    };
    Drive(kPrinter, [&](au::Dialog& d) {
        GoTo(d, 6); // the classic About page
        checkAbout(d);
        d.End(IDCANCEL);
    });
    UseModernLook();
    OnTemplate(21500, [&](au::Dialog& a) {
        checkAbout(a);
        a.Click(IDOK);
    });
    Drive(kPrinter, [](au::Dialog& d) {
        EXPECT_TRUE(d.Click(5130));
        d.End(IDCANCEL);
    });
    bool shown = false;
    for (const au::Opened& opened : au::Log())
        if (opened.event.templateId == 21500) shown = opened.answered && opened.event.caption == u"About";
    EXPECT_TRUE(shown);
}

} // namespace
