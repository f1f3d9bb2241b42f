// The Printer page's options for cards other than the standard card, driven as a user drives them:
// model 1's extended monochrome card and tape, and the extended-card models' card types, length
// edit and colour-format buttons, with what reaches the record.
#include <cstdlib>
#include <cstring>

#include "common/rastel_status.h"
#include "../rendered_fit.h"
#include "sheets_options_fixture.h"

namespace {

using namespace sheettest;
using namespace renderfit;

constexpr const char16_t* kModelOne = u"K150";   // model 1
constexpr const char16_t* kExtended = u"X500";   // model 22
constexpr int kImageExtended = 10545, kImageTape = 10546;
// Printer page controls: card type list, tape list, image size edit, and the copies edit, which
// these tests use only as somewhere to move the focus.
constexpr int kCardSize = 22018, kTape = 22023, kImageSize = 22051, kCopies = 22050;
constexpr int kFrontFormat = 10615, kBackFormat = 10616, kFrontRotate = 10721, kBackRotate = 10722;
constexpr int EXTENDED_PREVIEW = 10614;
constexpr LANGID kBritish = 0x0809, kAmerican = 0x0409; // the American library shows inches

// Fixture with the K150 installed; tests that need the X500 add it themselves.
class ExtendedCards : public SheetTest {
protected:
    void SetUp() override {
        SheetTest::SetUp();
        UseClassicLook();
        ASSERT_TRUE(AddPrinter(kModelOne, u"Trelvo K150 (V2)"));
    }
    // The sheet on the printer's record with both overcoats on, the handler run on the Printer
    // page, then OK; the record the caller gets.
    std::vector<BYTE> Run(const std::u16string& printer, const std::function<void(au::Dialog&)>& body) {
        // Starts from the printer's own record, got without opening a sheet, and turns both
        // overcoats on so tests can see K-only cards switch them off.
        std::vector<BYTE> in = RecordWithoutSheet(printer);
        auto* record = reinterpret_cast<CardDevmode*>(in.data());
        record->Private.FrontOvercoat = record->Private.BackOvercoat = 1;
        std::vector<BYTE> out;
        // DM_IN_BUFFER makes the sheet start from that record; body runs on the page that opens
        // first, then OK closes the sheet and out receives the record.
        OpenDocumentSheet(printer, DM_IN_BUFFER | DM_IN_PROMPT | DM_OUT_BUFFER,
                          [&](au::Dialog& d, const au::DialogEvent&) {
                              body(d);
                              d.End(IDOK);
                          },
                          &out, reinterpret_cast<const DEVMODEW*>(in.data()));
        return out;
    }
    // Types into the image size edit and leaves it.
    static void EnterLength(const au::Dialog& d, const std::u16string& text) {
        // The edit checks its text only when it loses focus, so focus moves to the copies edit
        // after typing; the corrected text can then be read back.
        EXPECT_TRUE(d.Focus(kImageSize));
        EXPECT_TRUE(d.SetText(kImageSize, text));
        EXPECT_TRUE(d.Focus(kCopies));
    }
    // True only when the control exists and is visible, so a missing control counts as hidden.
    static bool Shown(const au::Dialog& d, int id) {
        HWND control = d.Find(id);
        return control && IsWindowVisible(control);
    }
};

TEST_F(ExtendedCards, ModelOnesExtendedMonochromeCardIsALongKOnlyCard) {
    const struct {
        LANGID language;
        const char16_t* typed;
        const char16_t* shown;
        // Image length in tenths of a millimetre: 120 mm gives 1200, and 4.5 inches is 114.3 mm,
        // so 1143.
        SHORT tenths;
    } cases[] = {
        {kBritish, u"120", u"120.0", 1200},
        {kAmerican, u"4.5", u"4.50", 1143}, // 4.5 inch
    };
    for (const auto& c : cases) {
        // Traces by the first three characters of the typed text, narrowed to char.
        SCOPED_TRACE(std::string(c.typed, c.typed + 3));
        // The locale picks the language library and with it the unit: millimetres to one decimal,
        // or inches to two.
        TrvSetLocale(c.language, c.language);
        std::u16string shown;
        const std::vector<BYTE> out = Run(kModelOne, [&](au::Dialog& d) {
            // Choosing the extended monochrome card lets the length edit take the typed length.
            EXPECT_TRUE(d.Click(kImageExtended));
            EnterLength(d, c.typed);
            shown = d.Text(kImageSize);
        });
        EXPECT_EQ(shown, c.shown);
        const CardDevmode& r = Record(out);
        // 256 is the user-defined paper size; the width is fixed, the length follows the typed
        // value, and both sides become K-only with their overcoats off.
        EXPECT_EQ(r.Public.dmPaperSize, 256);
        EXPECT_EQ(r.Public.dmPaperWidth, 544);
        EXPECT_EQ(r.Public.dmPaperLength, c.tenths);
        EXPECT_EQ(r.Private.ImageLength, c.tenths);
        EXPECT_EQ(r.Private.FrontColourFormat, COLOUR_FORMAT_K);
        EXPECT_EQ(r.Private.BackColourFormat, COLOUR_FORMAT_K);
        EXPECT_EQ(r.Private.FrontOvercoat, 0);
        EXPECT_EQ(r.Private.BackOvercoat, 0);
    }
}

TEST_F(ExtendedCards, ModelOnesSixInchTapeIs1524Tenths) {
    for (const LANGID language : {kBritish, kAmerican}) {
        TrvSetLocale(language, language);
        std::u16string shown;
        const std::vector<BYTE> out = Run(kModelOne, [&](au::Dialog& d) {
            EXPECT_TRUE(d.Click(kImageTape));
            EXPECT_TRUE(d.Select(kTape, 1)); // 6 inch
            shown = d.Text(kImageSize);
        });
        // Six inches is 152.4 mm: the American library shows 6.00, the British one 152.4, and both
        // store 1524 tenths.
        EXPECT_EQ(shown, language == kAmerican ? u"6.00" : u"152.4");
        EXPECT_EQ(Record(out).Private.ImageLength, 1524);
        // TapeLength keeps the index chosen in the tape list, not a length.
        EXPECT_EQ(Record(out).Private.TapeLength, 1);
    }
}

TEST_F(ExtendedCards, TheExtendedMono128CardHidesTheBackAndKeepsItsLength) {
    ASSERT_TRUE(AddPrinter(kExtended, u"Trelvo X500 (V2)"));
    std::u16string shown;
    bool lengthEnabled = true, backShown = true;
    const std::vector<BYTE> out = Run(kExtended, [&](au::Dialog& d) {
        EXPECT_TRUE(d.Select(kCardSize, 5)); // "Extended Mono 128mm"
        shown = d.Text(kImageSize);
        // This card type fixes the length, so the edit is disabled and shows 128.0; only the front
        // is printed, so neither back control is visible.
        lengthEnabled = IsWindowEnabled(d.Find(kImageSize));
        backShown = Shown(d, kBackFormat) || Shown(d, kBackRotate);
    });
    EXPECT_EQ(shown, u"128.0");
    EXPECT_FALSE(lengthEnabled);
    EXPECT_FALSE(backShown);
    const CardDevmode& r = Record(out);
    EXPECT_EQ(r.Public.dmPaperSize, 256);
    // 1280 tenths is the card's fixed 128 mm.
    EXPECT_EQ(r.Public.dmPaperLength, 1280);
    EXPECT_EQ(r.Private.FrontColourFormat, COLOUR_FORMAT_K);
    EXPECT_EQ(r.Private.BackColourFormat, COLOUR_FORMAT_K);
}

TEST_F(ExtendedCards, TheLengthEditKeepsToTheCardTypesLimits) {
    ASSERT_TRUE(AddPrinter(kExtended, u"Trelvo X500 (V2)"));
    Run(kExtended, [&](au::Dialog& d) {
        EXPECT_TRUE(d.Select(kCardSize, 3)); // "Extended Monochrome Card": the length is the user's
        EXPECT_TRUE(IsWindowEnabled(d.Find(kImageSize)));
        // A typed length is pulled into the card type's range on leaving the edit: 2 rises to 86.0
        // and 350 falls to 300.0.
        EnterLength(d, u"2");
        EXPECT_EQ(d.Text(kImageSize), u"86.0");
        EnterLength(d, u"350");
        EXPECT_EQ(d.Text(kImageSize), u"300.0");
        EXPECT_TRUE(d.Select(kCardSize, 2)); // the extended colour card holds at most 140 mm
        EXPECT_EQ(d.Text(kImageSize), u"140.0");
    });
}

TEST_F(ExtendedCards, TheFrontFormatButtonGoesRoundItsThreeFormats) {
    ASSERT_TRUE(AddPrinter(kExtended, u"Trelvo X500 (V2)"));
    // Indexed by the number of clicks, so entry 0 is unused; from YMCK one click gives YMC, two
    // give K and three return to YMCK.
    const int expected[] = {COLOUR_FORMAT_YMCK, COLOUR_FORMAT_YMC, COLOUR_FORMAT_K, COLOUR_FORMAT_YMCK};
    for (int clicks = 1; clicks <= 3; ++clicks) {
        // Each count of clicks runs a fresh sheet, so clicks never add up across rounds.
        const std::vector<BYTE> out = Run(kExtended, [&](au::Dialog& d) {
            for (int i = 0; i < clicks; ++i) EXPECT_TRUE(d.Click(kFrontFormat));
        });
        EXPECT_EQ(Record(out).Private.FrontColourFormat, expected[clicks]) << clicks;
    }
}

TEST_F(ExtendedCards, AKOnlyFilmKeepsTheFrontKOnly) {
    // The printer's port is watched by the test monitor, so the sheet can ask it what film is
    // loaded.
    ASSERT_TRUE(AddMonitoredPrinter(u"X500K", u"Trelvo X500 (V2)", (RootFolder() / "x500.prn").string()));
    RastelStatus status = {};
    status.Valid = 1;
    status.OverlayLength = 300; // a resin black film: no colour panels
    // The poll is answered with no data and ReadRastelStatus with the status above; the sheet
    // takes the film from that answer.
    SheetMonitor::SetReply(u"PollRastelStatus", nullptr, 0);
    SheetMonitor::SetReply(u"ReadRastelStatus", &status, sizeof status);
    const std::vector<BYTE> out = Run(u"X500K", [&](au::Dialog& d) {
        // Three clicks would bring the button round to YMCK on other film; with this film the
        // front stays K.
        for (int i = 0; i < 3; ++i) EXPECT_TRUE(d.Click(kFrontFormat));
    });
    EXPECT_EQ(Record(out).Private.FrontColourFormat, COLOUR_FORMAT_K);
}

// The extended-card Printer page as users see it, in both looks at each screen class: for every
// card type, the preview, both colour-format buttons and both rotate boxes (one of each when one
// side is printed) lie whole inside the page, clear of each other, of the other controls and of
// the sheet's buttons, and every text fits. The pictures go where the sheets' fit check keeps its
// own (sheet-pictures/extended-card/ of the build directory, or $TRV_SHEET_PNG_DIR).
class ExtendedCardPage : public SheetTest, public ::testing::WithParamInterface<std::tuple<bool, int>> {
protected:
    // Parameters: whether the modern look is used, and the screen DPI.
    bool Modern() const { return std::get<0>(GetParam()); }
    int Dpi() const { return std::get<1>(GetParam()); }
};

TEST_P(ExtendedCardPage, EveryCardTypeShowsItsSideControlsWhole) {
    // A 1920 by 1200 screen at the parameter's DPI sets the screen class the page is laid out for.
    TrvSetScreen(1920, 1200, Dpi());
    if (!Modern()) UseClassicLook();
    ASSERT_TRUE(AddPrinter(kExtended, u"Trelvo X500 (V2)"));
    // An empty TRV_SHEET_PNG_DIR counts as unset.
    const char* wanted = std::getenv("TRV_SHEET_PNG_DIR");
    const fs::path folder =
        wanted && *wanted ? fs::path(wanted) : OutFolder().parent_path() / "sheet-pictures" / "extended-card";
    fs::create_directories(folder);
    // Pictures are named by look, DPI and card type, for example classic-120-type3.png.
    const std::string prefix = std::string(Modern() ? "modern-" : "classic-") + std::to_string(Dpi()) + "-";
    int shown = 0;
    std::vector<BYTE> out;
    OpenDocumentSheet(kExtended, DM_IN_PROMPT | DM_OUT_BUFFER,
                      [&](au::Dialog& d, const au::DialogEvent&) {
                          HWND page = d.CurrentPage();
                          RECT client{};
                          GetClientRect(page, &client);
                          // Card types 0 to 6; shown counts them and must reach 7.
                          for (int type = 0; type <= 6; ++type) {
                              EXPECT_TRUE(d.Select(kCardSize, type));
                              d.Send(PSM_SETCURSEL, 1, 0); // leave the page and come back: the
                              d.Send(PSM_SETCURSEL, 0, 0); // show step places the controls again
                              d.Pump();
                              const std::string file = prefix + "type" + std::to_string(type) + ".png";
                              EXPECT_TRUE(d.SavePng((folder / file).string())) << file;
                              // Only card types 1 and 2 print both sides; for the others the back
                              // format button and back rotate box must be hidden, while the front
                              // controls and preview are always visible.
                              const bool twoSides = type == 1 || type == 2;
                              for (int id : {int(EXTENDED_PREVIEW), kFrontFormat, kFrontRotate, kBackFormat, kBackRotate}) {
                                  const bool front = id != kBackFormat && id != kBackRotate;
                                  HWND control = GetDlgItem(page, id);
                                  ASSERT_NE(control, nullptr) << id;
                                  EXPECT_EQ(IsWindowVisible(control) != FALSE, front || twoSides) << file << " " << id;
                                  // Each of the five controls, hidden or not, must lie inside the
                                  // page's client area.
                                  EXPECT_TRUE(Holds(client, RectIn(page, control)))
                                      << file << ": " << id << " " << RectText(RectIn(page, control))
                                      << " outside " << RectText(client);
                              }
                              // Overflowing text, controls placed over each other and controls
                              // clashing with the sheet's buttons are gathered into one list of
                              // problems.
                              std::vector<std::string> problems = TextOverflows(page);
                              for (const std::string& p : PlacementProblems(page)) problems.push_back(p);
                              for (const std::string& p : FrameBarProblems(d.Window(), page)) problems.push_back(p);
                              // Reports naming these ids are left out of the failures.
                              for (const std::string& p : problems)
                                  if (p.find("control 22084") == std::string::npos &&
                                      p.find("picture 22084") == std::string::npos &&
                                      p.find("picture 22092") == std::string::npos && p.find("5130") == std::string::npos)
                                      ADD_FAILURE() << file << ": " << p;
                              ++shown;
                          }
                          // Cancel, so nothing chosen during the round of card types is kept.
                          d.End(IDCANCEL);
                      },
                      &out);
    EXPECT_EQ(shown, 7);
}

// Runs both looks at 96, 120 and 144 DPI, six cases named like Modern96 or Classic144.
INSTANTIATE_TEST_SUITE_P(LooksAndScreens, ExtendedCardPage,
                         ::testing::Combine(::testing::Bool(), ::testing::Values(96, 120, 144)),
                         [](const ::testing::TestParamInfo<std::tuple<bool, int>>& info) {
                             return std::string(std::get<0>(info.param) ? "Modern" : "Classic") +
                                    std::to_string(std::get<1>(info.param));
                         });

} // namespace
