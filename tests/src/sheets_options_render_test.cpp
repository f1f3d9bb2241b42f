// The dialogs of the settings pages rendered headless in both looks, in English, German and
// Japanese, with no text overflowing its control: the printer status dialog of each family with
// each of its tabs, and the printhead power, dye film and colour adjustment dialogs. The pictures
// go to $TRV_SHEET_PNG_DIR when it is set (for reviewers), else into the test's own folder.
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "common/rastel_status.h"
#include "common/sarnet_protocol.h"
#include "rendered_fit.h"
#include "sheets_options_fixture.h"

namespace {

using namespace sheettest;

struct Language {
    const char* code;
    LANGID id;
};
// Each entry pairs the code used in picture names and test names with the id given to TrvSetLocale
// as both of its arguments. The instantiation's Range(0, 3) indexes this array, so a fourth entry
// needs that range widened.
const Language kLanguages[] = {{"eng", 0x0809}, {"deu", 0x0407}, {"jpn", 0x0411}};

// The parameter is (modern look, index into kLanguages). Combine makes 2 × 3 = 6 instances of each
// test.
class OptionsDialogRender : public SheetTest, public ::testing::WithParamInterface<std::tuple<bool, int>> {
protected:
    void SetUp() override {
        SheetTest::SetUp();
        // An empty variable counts as unset and falls back to the test's own dialogs folder.
        const char* wanted = std::getenv("TRV_SHEET_PNG_DIR");
        folder_ = wanted && *wanted ? fs::path(wanted) : RootFolder() / "dialogs";
        fs::create_directories(folder_);
        // The look and the locale are set here, before any dialog opens, so every dialog these
        // tests render uses them.
        if (!Modern()) UseClassicLook();
        TrvSetLocale(Lang().id, Lang().id);
        // For example, "classic-deu-" for the classic look in German.
        prefix_ = std::string(Modern() ? "modern-" : "classic-") + Lang().code + "-";
    }
    bool Modern() const { return std::get<0>(GetParam()); }
    const Language& Lang() const { return kLanguages[std::get<1>(GetParam())]; }

    // The file name is the prefix plus the given name, for example "modern-jpn-m200-status-1.png".
    // Each overflow in the given window is its own failure, so one picture can report several
    // problems without stopping the test. rendered_ counts the checks for each test's final count.
    void Check(au::Dialog& d, HWND window, const std::string& name) {
        d.Pump();
        const std::string file = prefix_ + name + ".png";
        EXPECT_TRUE(d.SavePng((folder_ / file).string())) << file;
        for (const std::string& problem : TextOverflows(window)) ADD_FAILURE() << file << ": " << problem;
        ++rendered_;
    }
    // The dialog, and each page of its tab control in turn.
    void RenderTabs(au::Dialog& d, const std::string& name) {
        Check(d, d.Window(), name);
        // The tab control is taken by id 12400, and the loop below assumes three tabs.
        HWND tab = d.Item(12400);
        for (int i = 0; i < 3; ++i) {
            EXPECT_TRUE(d.Select(12400, i));
            // Only the visible child of the tab control is checked after each selection. Each tab
            // therefore adds one picture, named after the tab index.
            for (HWND page = GetWindow(tab, GW_CHILD); page; page = GetWindow(page, GW_HWNDNEXT))
                if (IsWindowVisible(page)) Check(d, page, name + "-" + std::to_string(i));
        }
    }
    // Opens the document sheet and clicks, on the first page that shows it, each button in turn.
    void ClickOnSheet(const std::u16string& printer, std::initializer_list<int> buttons) {
        std::vector<BYTE> out;
        // The sheet's output buffer goes to out, which nothing here reads.
        OpenDocumentSheet(printer, DM_IN_PROMPT | DM_OUT_BUFFER,
                          [&](au::Dialog& d, const au::DialogEvent&) {
                              HWND tab = reinterpret_cast<HWND>(d.Send(PSM_GETTABCONTROL));
                              const int pages = int(SendMessageW(tab, TCM_GETITEMCOUNT, 0, 0));
                              // For each button, the pages are tried in order until one shows the
                              // button and the click succeeds. Later pages are not tried once it
                              // is clicked. The click opens whatever dialog a handler registered
                              // with au::OnDialog beforehand is waiting for.
                              for (int button : buttons) {
                                  bool clicked = false;
                                  for (int i = 0; i < pages && !clicked; ++i) {
                                      d.Send(PSM_SETCURSEL, WPARAM(i), 0);
                                      HWND control = GetDlgItem(d.CurrentPage(), button);
                                      if (control && IsWindowVisible(control)) clicked = d.Click(button);
                                  }
                                  EXPECT_TRUE(clicked) << button;
                              }
                              // The sheet is ended with Cancel only after every button has been
                              // tried.
                              d.End(IDCANCEL);
                          },
                          &out);
    }

    fs::path folder_;
    std::string prefix_;
    int rendered_ = 0;
};

TEST_P(OptionsDialogRender, TheStatusDialogsFitTheirTexts) {
    ASSERT_TRUE(AddMonitoredPrinter(u"m200", u"Trelvo M200 (V2)", (RootFolder() / "m200.prn").string()));
    ASSERT_TRUE(AddMonitoredPrinter(u"n800", u"Trelvo N800 (V2)", (RootFolder() / "n800.prn").string()));
    // The m200 printer reads its state through the Rastel replies. The n800 reads identity, usage,
    // media and cleaning records, so both sets of replies are set before either sheet opens.
    RastelStatus status = {};
    status.Valid = 1;
    std::snprintf(status.ModelName, sizeof status.ModelName, "Trelvo M200");
    std::snprintf(status.FilmType, sizeof status.FilmType, "YMCKO");
    status.FilmCapacity = 300;
    status.FilmShotsUsed = 100;
    status.CardsBetweenCleans = 1000;
    SheetMonitor::SetReply(u"PollRastelStatus", nullptr, 0);
    SheetMonitor::SetReply(u"ReadRastelStatus", &status, sizeof status);
    PrinterIdentity identity = {};
    std::snprintf(identity.Model, sizeof identity.Model, "N800");
    PrinterUsage usage = {};
    PrinterMedia media = {};
    std::snprintf(media.DyeFilmType, sizeof media.DyeFilmType, "YMCKK-500");
    media.DyeFilmRemaining = 60;
    media.TransferFilmRemaining = 30;
    PrinterCleaning cleaning = {1, 0, 0, 0};
    SheetMonitor::SetReply(u"ReadIdentity", &identity, sizeof identity);
    SheetMonitor::SetReply(u"ReadUsage", &usage, sizeof usage);
    SheetMonitor::SetReply(u"ReadMedia", &media, sizeof media);
    SheetMonitor::SetReply(u"ReadClean", &cleaning, sizeof cleaning);

    // The handler is registered before its button is clicked, so the dialog is caught when it
    // opens. The template id depends on the look.
    au::OnDialog(au::Match::Template(Modern() ? 21661 : 21210), [&](au::Dialog& d, const au::DialogEvent&) {
        RenderTabs(d, "m200-status");
        d.Click(IDCANCEL);
    });
    ClickOnSheet(u"m200", {10561});
    au::OnDialog(au::Match::Template(Modern() ? 21670 : 21211), [&](au::Dialog& d, const au::DialogEvent&) {
        RenderTabs(d, "n800-status");
        d.Click(IDCANCEL);
    });
    ClickOnSheet(u"n800", {10561});
    // 8 = two status dialogs × (the dialog itself plus one visible page for each of three tabs).
    EXPECT_EQ(rendered_, 8);
}

TEST_P(OptionsDialogRender, ThePowerFilmAndColourDialogsFitTheirTexts) {
    ASSERT_TRUE(AddPrinter(u"k100", u"Trelvo K100 (V2)")); // family 1: the dye film dialog
    ASSERT_TRUE(AddPrinter(u"n800", u"Trelvo N800 (V2)")); // family 4: its own power range
    // Builds one handler per picture name. The name is captured by value because the handler runs
    // after render returns.
    const auto render = [this](const std::string& name) {
        return [this, name](au::Dialog& d, const au::DialogEvent&) {
            Check(d, d.Window(), name);
            d.Click(IDCANCEL);
        };
    };
    au::OnDialog(au::Match::Template(Modern() ? 21720 : 21110), render("k100-power"));
    au::OnDialog(au::Match::Template(Modern() ? 21730 : 21125), render("k100-dye-film"));
    au::OnDialog(au::Match::Caption(u"Trelvo K100 (V2) - Color Adjustment"), render("k100-colour-adjustment"));
    // The three buttons are clicked in this order, each opening one of the three dialogs
    // registered above. The colour dialog is matched by caption rather than by template.
    ClickOnSheet(u"k100", {10767, 10776, 10757});
    au::OnDialog(au::Match::Template(Modern() ? 21720 : 21110), render("n800-power"));
    ClickOnSheet(u"n800", {10767});
    // 4 = the k100's power, dye film and colour dialogs plus the n800's power dialog.
    EXPECT_EQ(rendered_, 4);
}

// The cleaning dialog shows the bitmap library's cleaning icon in its icon control.
TEST_P(OptionsDialogRender, TheCleaningDialogShowsItsIconAndFitsItsTexts) {
    ASSERT_TRUE(AddPrinter(u"s300", u"Trelvo S300 (V2)")); // the single-sided line cleans from its page
    HICON icon = nullptr;
    au::OnDialog(au::Match::Template(Modern() ? 21750 : 21260), [&](au::Dialog& d, const au::DialogEvent&) {
        // The icon is read before the check and the cancel. After the sheet closes, a non-null
        // value shows that the control held an icon.
        icon = reinterpret_cast<HICON>(d.SendItem(12600, STM_GETICON));
        Check(d, d.Window(), "s300-cleaning");
        d.Click(IDCANCEL);
    });
    ClickOnSheet(u"s300", {10541});
    EXPECT_NE(icon, nullptr);
    EXPECT_EQ(rendered_, 1);
}

INSTANTIATE_TEST_SUITE_P(LooksAndLanguages, OptionsDialogRender,
                         ::testing::Combine(::testing::Bool(), ::testing::Range(0, 3)),
                         [](const ::testing::TestParamInfo<std::tuple<bool, int>>& info) {
                             // Test names join the look and the language code, for example
                             // "Classiceng" or "Modernjpn".
                             return std::string(std::get<0>(info.param) ? "Modern" : "Classic") +
                                    kLanguages[std::get<1>(info.param)].code;
                         });

} // namespace
