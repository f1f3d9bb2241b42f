// The card front and back pages in both looks, driven as a user drives them: the choices reaching
// the record and the printed card, the overcoat's dependants and its warning, the pages of a side
// that is not printed, the film rules, the brands' labels and the side selector of the
// extended-card models.
#include "card_sheet_fixture.h"
#include "common/sarnet_protocol.h"

namespace {

using namespace cardsheet;

// Queue name the M200 tests add and drive; the driver string after it is what AddPrinter installs
// under that name.
constexpr const char16_t* kPrinter = u"M200";
constexpr const char16_t* kDriver = u"Trelvo M200 (V2)"; // model 7, family 3

// The defaults of the printer with both sides printed.
CardDevmode BothSides(CardDevmode record) {
    // The public duplex field and the private side selection are set together here; the
    // greyed-side test later pulls them apart per case.
    record.Public.dmFields |= DM_DUPLEX;
    record.Public.dmDuplex = DMDUP_VERTICAL;
    record.Private.Duplex = SIDES_BOTH;
    return record;
}

// The bool parameter picks the look: false runs the classic pages, true switches on the modern
// look, and the instantiation names them Classic and Modern.
class CardPages : public CardSheetTest, public ::testing::WithParamInterface<bool> {
protected:
    bool Modern() const { return GetParam(); }
    void SetUp() override {
        CardSheetTest::SetUp();
        if (Modern()) UseModernLook();
        // Every warning is answered.
        au::OnDialog(au::Match::Kind(au::DialogKind::MessageBox),
                     [](au::Dialog& d, const au::DialogEvent&) { d.End(IDOK); }, 0);
    }
};

TEST_P(CardPages, ChoicesOfBothSidesReachTheRecordAndThePrintedCard) {
    // Dynamic UI off, so the film the printer reports cannot override the choices below; the film
    // rules test shows that with it on, a K-only film forces K only.
    DisableDynamicUi();
    ASSERT_TRUE(AddPrinter(kPrinter, kDriver));
    // The starting record is handed to Drive as the dialog's input; out is the record the dialog
    // hands back after IDOK.
    const CardDevmode in = BothSides(Defaults(kPrinter));
    const CardDevmode out = Drive(
        kPrinter,
        [&](au::Dialog& d) {
            GoTo(d, kFrontPage);
            // Traced through the checks after Drive: 10600 yields FrontColourFormat K, 10720
            // yields FrontRotate180 1, and unchecking 10655 yields FrontLumaseal 0.
            EXPECT_TRUE(d.Click(10600)); // K only
            EXPECT_TRUE(d.Check(10720, true));
            EXPECT_TRUE(d.Check(10655, false));
            GoTo(d, kBackPage);
            // The same control ids on the back page write the Back fields: 10581 gives YMC, 10630
            // BackOvercoat and 10655 BackLumaseal, while the front's settings must survive the
            // page switch.
            EXPECT_TRUE(d.Click(10581)); // YMC
            EXPECT_TRUE(d.Check(10630, true));
            EXPECT_TRUE(d.Check(10655, true));
            // Leaving the page and coming back shows what was left.
            GoTo(d, kFrontPage);
            EXPECT_TRUE(Checked(d, 10600));
            EXPECT_TRUE(Checked(d, 10720));
            d.End(IDOK);
        },
        &in);
    EXPECT_EQ(out.Private.FrontColourFormat, COLOUR_FORMAT_K);
    EXPECT_EQ(out.Private.FrontRotate180, 1);
    EXPECT_EQ(out.Private.FrontLumaseal, 0);
    EXPECT_EQ(out.Private.BackColourFormat, COLOUR_FORMAT_YMC);
    EXPECT_EQ(out.Private.BackOvercoat, 1);
    EXPECT_EQ(out.Private.BackLumaseal, 1);
    EXPECT_EQ(out.Private.BackLumapatch, 0);

    // PrintCard turns the record into a job and decodes it again; one card comes back with one
    // decoded side per printed side, front at index 0.
    const trvsim::DecodeResult job = PrintCard(kPrinter, out);
    ASSERT_EQ(job.cards.size(), 1u);
    ASSERT_EQ(job.cards[0].sides.size(), 2u);
    const trvsim::DecodedSide& front = job.cards[0].sides[0];
    const trvsim::DecodedSide& back = job.cards[0].sides[1];
    EXPECT_EQ(Words(front, "IMF"), std::vector<std::string>{"K"});
    EXPECT_EQ(Words(front, "USF"), std::vector<std::string>{"OFF"});
    // The YMC choice is written to the job as the word "BGR", so record format names and job words
    // do not match one for one.
    EXPECT_EQ(Words(back, "IMF"), std::vector<std::string>{"BGR"});
    EXPECT_EQ(Words(back, "OVR"), std::vector<std::string>{"ON"});
    EXPECT_EQ(Words(back, "USF"), std::vector<std::string>{"ON"});
}

// Dynamic UI stays on here, and the default record starts with 10630 checked, which the first
// assertion requires before anything is changed.
TEST_P(CardPages, TheOvercoatTurnedOffGreysItsDependantsAndWarnsEveryTime) {
    ASSERT_TRUE(AddPrinter(kPrinter, kDriver));
    const CardDevmode out = Drive(kPrinter, [&](au::Dialog& d) {
        GoTo(d, kFrontPage);
        ASSERT_TRUE(Checked(d, 10630));
        EXPECT_TRUE(d.Check(10630, false));
        // With 10630 off all four dependants grey; once it is back on, 10680 is enabled only while
        // 10655 or 10660 is checked.
        for (int id : {10655, 10660, 10640, 10680}) EXPECT_FALSE(Enabled(d, id)) << id;
        EXPECT_TRUE(d.Check(10630, true));
        for (int id : {10655, 10660, 10640}) EXPECT_TRUE(Enabled(d, id)) << id;
        EXPECT_EQ(Enabled(d, 10680), Checked(d, 10655) || Checked(d, 10660));
        EXPECT_TRUE(d.Check(10630, false));
        // A colour format with composite or resin black prints the overcoat again; K only does not.
        EXPECT_TRUE(d.Click(10581));
        EXPECT_TRUE(Checked(d, 10630));
        EXPECT_FALSE(Enabled(d, 10610)); // no black options for composite black
        EXPECT_TRUE(d.Check(10630, false));
        EXPECT_TRUE(d.Click(10600));
        EXPECT_FALSE(Checked(d, 10630));
        EXPECT_TRUE(Enabled(d, 10610));
        d.End(IDOK);
    });
    // Three boxes, one for each Check(10630, false); neither colour format click raises one.
    const auto boxes = MessageBoxes();
    ASSERT_EQ(boxes.size(), 3u); // every time the overcoat was turned off
    EXPECT_EQ(boxes[0].caption, u"Overcoat");
    EXPECT_EQ(boxes[0].style & MB_ICONWARNING, UINT(MB_ICONWARNING));
    // The warning box is expected to have no owner window, and its style must carry the warning
    // icon.
    EXPECT_EQ(boxes[0].owner, nullptr);
    EXPECT_EQ(out.Private.FrontOvercoat, 0);
    EXPECT_EQ(out.Private.FrontColourFormat, COLOUR_FORMAT_K);

    const trvsim::DecodeResult job = PrintCard(kPrinter, out);
    ASSERT_EQ(job.cards.size(), 1u);
    // The decoded front side says OVR OFF and carries no LST words at all.
    EXPECT_EQ(Words(job.cards[0].sides[0], "OVR"), std::vector<std::string>{"OFF"});
    EXPECT_TRUE(Words(job.cards[0].sides[0], "LST").empty());
}

TEST_P(CardPages, TheSideThatIsNotPrintedIsGreyedButForHelpAndNavigation) {
    DisableDynamicUi();
    ASSERT_TRUE(AddPrinter(kPrinter, kDriver));
    struct Case {
        SHORT sides;
        int greyedPage, shownPage;
    } cases[] = {{SIDES_FRONT_ONLY, kBackPage, kFrontPage}, {SIDES_BACK_ONLY, kFrontPage, kBackPage}};
    for (const Case& c : cases) {
        CardDevmode in = BothSides(Defaults(kPrinter));
        // Only front-only turns the public duplex to simplex; back-only keeps DMDUP_VERTICAL from
        // BothSides and changes only the private field.
        if (c.sides == SIDES_FRONT_ONLY) in.Public.dmDuplex = DMDUP_SIMPLEX;
        in.Private.Duplex = c.sides;
        Drive(
            kPrinter,
            [&](au::Dialog& d) {
                GoTo(d, c.greyedPage);
                for (int id : {10581, 10590, 10600, 10610, 10630, 10655, 10640, 10680, 10720})
                    EXPECT_FALSE(Enabled(d, id)) << c.sides << " " << id;
                // Help and navigation stay usable on the greyed page: the modern look's seven
                // navigation buttons 22001 to 22007, or in the classic look control 3, the button
                // the help test clicks.
                if (Modern()) {
                    for (int id = 22001; id <= 22007; ++id) EXPECT_TRUE(Enabled(d, id)) << id;
                } else {
                    EXPECT_TRUE(Enabled(d, 3));
                }
                GoTo(d, c.shownPage);
                EXPECT_TRUE(Enabled(d, 10630));
                EXPECT_TRUE(Enabled(d, 10590));
                // Cancelled, so the returned record is ignored; only the enabled states are
                // checked.
                d.End(IDCANCEL);
            },
            &in);
    }
}

INSTANTIATE_TEST_SUITE_P(Looks, CardPages, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool>& info) { return info.param ? "Modern" : "Classic"; });

// No parameter and no UseModernLook call, so these rules are checked in the classic look only.
class CardPageRules : public CardSheetTest {};

// The film the printer reports decides what the card pages offer while the dynamic UI is on.
TEST_F(CardPageRules, TheFittedFilmRulesBothSides) {
    struct Case {
        const char* name;
        DWORD colourLength, overlayLength;
        bool dynamicOff;
        bool kOnly, noOvercoat;
    } cases[] = {
        {"K-only film", 0, 250, false, true, false},
        {"film without overcoat", 250, 0, false, false, true},
        {"K-only film, dynamic UI off", 0, 0, true, false, false},
    };
    ASSERT_TRUE(AddReportingPrinter(kPrinter, kDriver, MainStatus(true)));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The DisableDynamicUI user value is written on every pass, so a case never inherits the
        // previous case's setting.
        const DWORD off = c.dynamicOff ? 1 : 0;
        SetUserValue(u"DisableDynamicUI", nullptr, &off);
        SheetMonitor::SetReply(u"ReadRastelStatus", nullptr, 0);
        // A length of zero means the film lacks that panel: colour length 0 forces K only, overlay
        // length 0 removes the overcoat; the third case has both at 0 yet, with dynamic UI off,
        // nothing is forced.
        const RastelStatus status = MainStatus(true, c.colourLength, c.overlayLength);
        SheetMonitor::SetReply(u"ReadRastelStatus", &status, sizeof status);
        // Both sides resin black with the overcoat, as far as the film lets them.
        CardDevmode in = BothSides(Defaults(kPrinter));
        // Both sides ask for YMCK with the overcoat, so any K-only or no-overcoat result in out
        // can only come from the film.
        in.Private.FrontColourFormat = in.Private.BackColourFormat = COLOUR_FORMAT_YMCK;
        in.Private.FrontOvercoat = in.Private.BackOvercoat = 1;
        const CardDevmode out = Drive(
            kPrinter,
            [&](au::Dialog& d) {
                // Each rule must hold on both pages, because the film covers both sides.
                for (int page : {kFrontPage, kBackPage}) {
                    GoTo(d, page);
                    EXPECT_EQ(Checked(d, 10600), c.kOnly) << page;
                    EXPECT_EQ(Enabled(d, 10590), !c.kOnly) << page;
                    EXPECT_EQ(Checked(d, 10630), !c.noOvercoat) << page;
                    EXPECT_EQ(Enabled(d, 10630), !c.noOvercoat) << page;
                    EXPECT_EQ(Enabled(d, 10655), !c.noOvercoat) << page;
                }
                d.End(IDOK);
            },
            &in);
        if (c.kOnly) {
            EXPECT_EQ(out.Private.FrontColourFormat, COLOUR_FORMAT_K);
            EXPECT_EQ(out.Private.BackColourFormat, COLOUR_FORMAT_K);
        }
        if (c.noOvercoat) {
            EXPECT_EQ(out.Private.FrontOvercoat, 0);
            EXPECT_EQ(out.Private.FrontLumaseal, 0);
            EXPECT_EQ(out.Private.FrontLumapatch, 0);
            EXPECT_EQ(out.Private.BackOvercoat, 0);
        }
        // With dynamic UI off the record keeps the YMCK it came in with, although the reported
        // film has neither panel.
        if (c.dynamicOff) EXPECT_EQ(out.Private.FrontColourFormat, in.Private.FrontColourFormat);
    }
}

// A second-family printer whose film has no overcoat panel ("YMCKS") prints no watermark.
TEST_F(CardPageRules, ASarnetFilmWithoutTheWatermarkPanelSwitchesTheWatermarkOff) {
    // A monitored printer with a port file; the identity, usage and cleaning replies stay fixed,
    // and only the media reply changes per film.
    ASSERT_TRUE(AddMonitoredPrinter(u"N800", u"Trelvo N800 (V2)", (RootFolder() / "port.prn").string()));
    PrinterIdentity identity = {};
    std::snprintf(identity.Model, sizeof identity.Model, "N800");
    PrinterUsage usage = {};
    PrinterCleaning cleaning = {};
    SheetMonitor::SetReply(u"ReadIdentity", &identity, sizeof identity);
    SheetMonitor::SetReply(u"ReadUsage", &usage, sizeof usage);
    SheetMonitor::SetReply(u"ReadClean", &cleaning, sizeof cleaning);
    for (const char* film : {"YMCKS-300", "YMCK-300"}) {
        SCOPED_TRACE(film);
        PrinterMedia media = {};
        std::snprintf(media.DyeFilmType, sizeof media.DyeFilmType, "%s", film);
        media.YmcLength = 300;
        media.OvercoatLength = 300;
        SheetMonitor::SetReply(u"ReadMedia", &media, sizeof media);
        CardDevmode in = Defaults(u"N800");
        in.Private.FrontLumaseal = 1;
        // film[4] is the fifth character: "YMCKS-300" gives 'S', so the watermark is allowed;
        // "YMCK-300" gives '-', so it is not.
        const bool allowed = film[4] == 'S';
        const CardDevmode out = Drive(
            u"N800",
            [&](au::Dialog& d) {
                GoTo(d, kFrontPage);
                EXPECT_EQ(Enabled(d, 10669), allowed);
                EXPECT_EQ(Checked(d, 10669), allowed);
                EXPECT_EQ(Enabled(d, 10680), allowed);
                d.End(IDOK);
            },
            &in);
        // FrontLumaseal goes in as 1 and comes out 1 only for the S film; otherwise the sheet
        // clears it.
        EXPECT_EQ(out.Private.FrontLumaseal, allowed ? 1 : 0);
    }
}

TEST_F(CardPageRules, TheWatermarkBrandNamesTheBoxes) {
    struct Case {
        const char16_t* driver;
        const char16_t* watermark;
        const char16_t* patch;
    } cases[] = {
        {u"Trelvo M200 (V2)", u"Lumaseal®", u"Lumapatch"},
        {u"Trelvo M200 LG (V2)", u"Lumagraph", u"Lumapatch"},
        {u"Trelvo M200 SC (V2)", u"Shieldcoat Overlay", u"Shieldcoat patch"},
        {u"Trelvo Q600 CM (V2)", u"Certimark", u"Certipatch"},
    };
    // n numbers the queues P0 to P3, one per case; the single-digit name works only for up to ten
    // cases.
    int n = 0;
    for (const Case& c : cases) {
        const std::u16string printer = u"P" + std::u16string(1, char16_t(u'0' + n++));
        ASSERT_TRUE(AddPrinter(printer, c.driver));
        Drive(printer, [&](au::Dialog& d) {
            GoTo(d, kFrontPage);
            // 10655 and 10660 carry the brand's names for the watermark and the patch, which
            // differ by driver string only.
            EXPECT_EQ(d.Text(10655), c.watermark);
            EXPECT_EQ(d.Text(10660), c.patch);
            d.End(IDCANCEL);
        });
    }
}

// Models 22 and 41 edit both sides on one page: the side selector follows the Printer page's card
// type, and the second side's choices go to the back.
TEST_F(CardPageRules, TheExtendedCardPageEditsTheSideItsSelectorChooses) {
    ASSERT_TRUE(AddPrinter(u"X500", u"Trelvo X500 (V2)"));
    struct Case {
        int cardType;
        std::vector<std::u16string> entries;
    } cases[] = {
        {0, {u"Side 1"}},
        {1, {u"Side 1", u"Side 2"}},
        {2, {u"Section 1", u"Section 2"}},
        {3, {u"Side 1"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.cardType);
        CardDevmode in = Defaults(u"X500");
        in.Private.BackOvercoat = 1;
        const CardDevmode out = Drive(
            u"X500",
            [&](au::Dialog& d) {
                // The card type is picked on the first page before the front page is opened; there
                // selector 22027 lists one entry for types 0 and 3 and two for types 1 and 2.
                EXPECT_TRUE(d.Select(22018, c.cardType));
                GoTo(d, kFrontPage);
                ASSERT_EQ(ComboCount(d, 22027), int(c.entries.size()));
                for (size_t i = 0; i < c.entries.size(); ++i) EXPECT_EQ(ComboText(d, 22027, int(i)), c.entries[i]);
                EXPECT_TRUE(Shown(d, 10660));
                // Picking the second entry hides 10660, and unchecking 10630 there edits the back,
                // not the front.
                if (c.entries.size() == 2) {
                    EXPECT_TRUE(d.Select(22027, 1));
                    EXPECT_FALSE(Shown(d, 10660));
                    EXPECT_TRUE(d.Check(10630, false));
                }
                d.End(IDOK);
            },
            &in);
        // Types with one entry never touch the back, so BackOvercoat stays at the 1 it came in
        // with; FrontOvercoat is unchanged in every case.
        EXPECT_EQ(out.Private.BackOvercoat, c.entries.size() == 2 ? 0 : 1);
        EXPECT_EQ(out.Private.FrontOvercoat, in.Private.FrontOvercoat);
    }
}

TEST_F(CardPageRules, HelpShowsTheTopicOfTheSide) {
    ASSERT_TRUE(AddPrinter(kPrinter, kDriver));
    Drive(kPrinter, [&](au::Dialog& d) {
        GoTo(d, kFrontPage);
        EXPECT_TRUE(d.Click(3));
        GoTo(d, kBackPage); // not printed: its Help still works
        EXPECT_TRUE(d.Click(3));
        d.End(IDCANCEL);
    });
    const auto help = au::HelpRequests();
    // One help request per click, in click order, each naming the topic of the page it came from.
    ASSERT_EQ(help.size(), 2u);
    EXPECT_EQ(help[0].topic, u"card-front-tab.htm");
    EXPECT_EQ(help[1].topic, u"card-back-tab.htm");
}

} // namespace
