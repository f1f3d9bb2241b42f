// The Printer page in both looks, driven as a user drives it: the status the monitor reports, the
// choices reaching the settings record and the printer's stored default, the enabling rules, the
// modern look's navigation, the cleaning and status dialogs, and help.
#include <cstring>
#include <fstream>

#include "common/rastel_status.h"
#include "plat/htmlhelp.h"
#include "sheet_fixture.h"

namespace {

using namespace sheettest;

constexpr const char16_t* kPrinter = u"M200";
constexpr const char16_t* kDriver = u"Trelvo M200 (V2)"; // model 7, line GA, family 3

// Builds a valid status reply with the given model and name, and both lengths set to 250. The copy
// is bounded by the field's size.
RastelStatus Status(DWORD model, const char* name) {
    RastelStatus status = {};
    status.Valid = 1;
    status.Model = model;
    std::strncpy(status.ModelName, name, sizeof status.ModelName);
    status.ColourLength = 250;
    status.OverlayLength = 250;
    return status;
}

class PrinterPage : public SheetTest {
protected:
    // Every test starts with the monitored printer M200 added. Tests that need another printer add
    // it themselves.
    void SetUp() override {
        SheetTest::SetUp();
        ASSERT_TRUE(AddMonitoredPrinter(kPrinter, kDriver, (RootFolder() / "m200.prn").string()));
    }
    // The poll gets an empty reply and the read gets the status. The first test checks that the
    // sheet asks in this order.
    static void ReportStatus(const RastelStatus& status) {
        SheetMonitor::SetReply(u"PollRastelStatus", nullptr, 0);
        SheetMonitor::SetReply(u"ReadRastelStatus", &status, sizeof status);
    }
    // A control that cannot be found counts as disabled.
    static bool Enabled(const au::Dialog& d, int id) {
        HWND control = d.Find(id);
        return control && IsWindowEnabled(control);
    }
    // CB_GETCURSEL gives -1 when no entry is selected.
    static int Selection(const au::Dialog& d, int id) { return int(d.SendItem(id, CB_GETCURSEL)); }
};

TEST_F(PrinterPage, ChoicesReachTheRecordTheCallerGetsAndTheStoredDefault) {
    UseClassicLook();
    ReportStatus(Status(RASTEL_MODEL_FLIPPER, "Trelvo M200"));
    std::vector<BYTE> out;
    const LONG answer = OpenDocumentSheet(
        kPrinter, DM_IN_PROMPT | DM_OUT_BUFFER,
        [&](au::Dialog& d, const au::DialogEvent&) {
            EXPECT_EQ(d.Text(22030), u"Trelvo M200"); // the monitor's model name
            EXPECT_TRUE(Enabled(d, 22017));           // the printer turns cards over
            EXPECT_TRUE(d.Select(22017, 1));           // both sides
            EXPECT_TRUE(d.Select(22018, 1));           // CR79 card
            EXPECT_TRUE(d.Select(22022, 1));           // landscape
            EXPECT_TRUE(d.SetText(22050, u"5"));
            d.End(IDOK);
        },
        &out);
    // Both sides maps to DMDUP_VERTICAL and SIDES_BOTH. Card entry 1 maps to paper size 260 and
    // CardSize 1. The "5" typed into 22050 becomes dmCopies.
    EXPECT_EQ(answer, IDOK);
    const CardDevmode& record = Record(out);
    EXPECT_EQ(record.Public.dmDuplex, DMDUP_VERTICAL);
    EXPECT_EQ(record.Private.Duplex, SIDES_BOTH);
    EXPECT_EQ(record.Public.dmPaperSize, 260);
    EXPECT_EQ(record.Private.CardSize, 1);
    EXPECT_EQ(record.Public.dmOrientation, DMORIENT_LANDSCAPE);
    EXPECT_EQ(record.Public.dmCopies, 5);
    EXPECT_EQ(record.Private.ResolutionX, 300);
    const std::vector<BYTE> stored = StoredDefault(kPrinter);
    ASSERT_FALSE(stored.empty());
    // The stored default must match the caller's record over the first CARD_DM_RECORD_SIZE bytes.
    EXPECT_EQ(std::memcmp(stored.data(), out.data(), CARD_DM_RECORD_SIZE), 0);
    // The status was asked of the monitor when the sheet opened.
    EXPECT_NE(SheetMonitor::Requests().find(u"PollRastelStatus\nReadRastelStatus\n"), std::u16string::npos);
}

TEST_F(PrinterPage, ALocalPrinterWithoutAFlipperPrintsTheFrontOnly) {
    UseClassicLook();
    struct Case {
        bool answers;
        DWORD model;
        bool sidesEnabled;
    } cases[] = {{true, 0, false}, {false, 0, false}, {true, RASTEL_MODEL_FLIPPER, true}};
    for (const Case& c : cases) {
        // Resetting the monitor between cases keeps a reply from an earlier case from answering a
        // later one.
        SheetMonitor::Reset();
        if (c.answers) ReportStatus(Status(c.model, "Trelvo M200"));
        std::vector<BYTE> in(CARD_DM_BUFFER_SIZE);
        std::vector<BYTE> out;
        bool enabled = false;
        int shown = -1;
        OpenDocumentSheet(kPrinter, DM_IN_PROMPT | DM_OUT_BUFFER,
                          [&](au::Dialog& d, const au::DialogEvent&) {
                              enabled = Enabled(d, 22017);
                              shown = Selection(d, 22017);
                              // The selection is tried even while the list is disabled. For the
                              // disabled cases the record must still come back simplex.
                              d.Select(22017, 1);
                              d.End(IDOK);
                          },
                          &out);
        EXPECT_EQ(enabled, c.sidesEnabled) << c.answers << " " << c.model;
        if (!c.sidesEnabled) {
            EXPECT_EQ(shown, 0);
            EXPECT_EQ(Record(out).Public.dmDuplex, DMDUP_SIMPLEX);
        }
    }
}

// A standard user's sheet reads the printer's lock and its status with the user's own rights:
// the lock holds the users it is meant for, and a printer with a flipper prints both sides for
// them as it does for an administrator.
TEST_F(PrinterPage, AStandardUsersSheetIsHeldByTheLockAndSeesTheFlipper) {
    UseClassicLook();
    ReportStatus(Status(RASTEL_MODEL_FLIPPER, "Trelvo M200"));
    // The lock is written through an administrator's handle. The sheet is then opened as a
    // standard user with only PRINTER_ACCESS_USE. With the lock set, no control on the shown page
    // may be enabled.
    for (DWORD lock : {0u, 1u}) {
        HANDLE admin = MachineRoot::Open(kPrinter);
        ASSERT_TRUE(WriteDword(admin, u"GUIDISABLE", lock));
        ClosePrinter(admin);
        TrvSetIdentity(TRV_IDENTITY_STANDARD_USER);
        int enabled = -1;
        bool sides = false;
        std::vector<BYTE> out;
        OpenDocumentSheet(kPrinter, DM_IN_PROMPT | DM_OUT_BUFFER,
                          [&](au::Dialog& d, const au::DialogEvent&) {
                              enabled = 0;
                              for (HWND control : Controls(d.CurrentPage())) enabled += IsWindowEnabled(control) ? 1 : 0;
                              sides = Enabled(d, 22017);
                              if (sides) d.Select(22017, 1); // both sides
                              d.End(IDOK);
                          },
                          &out, nullptr, PRINTER_ACCESS_USE);
        // The identity is restored before the expectations, so the next iteration's write is made
        // with administrator rights even when an expectation fails.
        TrvSetIdentity(TRV_IDENTITY_ADMINISTRATOR);
        if (lock) {
            EXPECT_EQ(enabled, 0);
        } else {
            EXPECT_TRUE(sides);
            EXPECT_EQ(Record(out).Public.dmDuplex, DMDUP_VERTICAL);
        }
    }
}

TEST_F(PrinterPage, ValuesLeftOnThePageComeBackWhenItIsShownAgain) {
    UseClassicLook();
    ReportStatus(Status(RASTEL_MODEL_FLIPPER, "Trelvo M200"));
    std::vector<BYTE> out;
    OpenDocumentSheet(kPrinter, DM_IN_PROMPT | DM_OUT_BUFFER,
                      [&](au::Dialog& d, const au::DialogEvent&) {
                          // Card entry 2 is chosen, then the page is left and shown again. The
                          // selection must survive the page's hide and show.
                          d.Select(22018, 2);
                          EXPECT_TRUE(d.SelectTab(1));
                          EXPECT_TRUE(d.SelectTab(0));
                          EXPECT_EQ(Selection(d, 22018), 2);
                          d.End(IDCANCEL);
                      },
                      &out);
    EXPECT_TRUE(StoredDefault(kPrinter).empty()); // cancelled: nothing stored
}

TEST_F(PrinterPage, HelpOpensTheLinesHelpFileOrItsWebFolder) {
    UseClassicLook();
    const std::vector<std::pair<bool, bool>> cases = {{false, false}, {true, true}};
    // Without the help file, the help call is not shown and the line's web folder is opened
    // instead. With a file present, the help is shown and nothing is opened through the shell.
    for (const auto& [withFile, shown] : cases) {
        // The logs are reset on each case so that each case sees exactly one help request.
        au::Reset();
        au::Enable(true);
        if (withFile) std::ofstream(DriverFolder() / "GAeng.chm") << "ITSF";
        std::vector<BYTE> out;
        OpenDocumentSheet(kPrinter, DM_IN_PROMPT | DM_OUT_BUFFER,
                          [&](au::Dialog& d, const au::DialogEvent&) {
                              EXPECT_TRUE(d.Click(3));
                              d.End(IDCANCEL);
                          },
                          &out);
        const auto help = au::HelpRequests();
        ASSERT_EQ(help.size(), 1u);
        EXPECT_EQ(help[0].topic, u"printer-tab.htm");
        // Only the file's name, ten characters with its backslash, is compared, not its folder.
        EXPECT_EQ(help[0].file.substr(help[0].file.size() - 10), u"\\GAeng.chm");
        EXPECT_EQ(help[0].shown, shown);
        const auto web = au::ShellRequests();
        if (shown) {
            EXPECT_TRUE(web.empty());
        } else {
            ASSERT_EQ(web.size(), 1u);
            EXPECT_EQ(web[0].verb, u"open");
            EXPECT_EQ(web[0].file, u"https://support.velmor.example/driver-help/GAengWeb/");
        }
    }
}

TEST_F(PrinterPage, TheCleaningDialogAsksTheMonitorForEachClean) {
    UseClassicLook();
    ASSERT_TRUE(AddMonitoredPrinter(u"S300", u"Trelvo S300 (V2)", (RootFolder() / "s300.prn").string()));
    SheetMonitor::SetReply(u"SendCleanCommand", nullptr, 0);
    // Each click on 12670 should send one clean command to the monitor, so two clicks give two
    // requests.
    au::OnDialog(au::Match::Template(21260), [](au::Dialog& d, const au::DialogEvent& e) {
        EXPECT_EQ(e.caption, u"Cleaning Instructions");
        d.Click(12670);
        d.Click(12670);
        d.Send(WM_CLOSE); // the title-bar close ends it as Cancel does
    });
    std::vector<BYTE> out;
    OpenDocumentSheet(u"S300", DM_IN_PROMPT | DM_OUT_BUFFER,
                      [&](au::Dialog& d, const au::DialogEvent&) {
                          // The log is read and dropped before the click. The exact comparison
                          // after the sheet closes expects only the two clean commands.
                          SheetMonitor::Requests();
                          EXPECT_TRUE(d.Click(10541));
                          d.End(IDCANCEL);
                      },
                      &out);
    EXPECT_EQ(SheetMonitor::Requests(), u"SendCleanCommand\nSendCleanCommand\n");
    bool cleaningClosed = false;
    // The last opening of template 21260 decides the result. It must have ended with IDOK and have
    // been answered.
    for (const auto& opened : au::Log())
        if (opened.event.templateId == 21260) cleaningClosed = opened.result == IDOK && opened.answered;
    EXPECT_TRUE(cleaningClosed);
}

TEST_F(PrinterPage, ModelZeroVariantsSwitchTheirControls) {
    UseClassicLook();
    ASSERT_TRUE(AddPrinter(u"K100", u"Trelvo K100 (V2)"));
    std::vector<BYTE> out;
    OpenDocumentSheet(u"K100", DM_IN_PROMPT | DM_OUT_BUFFER,
                      [&](au::Dialog& d, const au::DialogEvent&) {
                          // The K100 has no status reply, so the variant list alone decides what
                          // is enabled. Variant 2 enables the sides list with entry 1 shown.
                          // Variant 1 disables the list and resets it to entry 0.
                          ASSERT_TRUE(d.Select(22019, 1)); // variant 2
                          EXPECT_TRUE(Enabled(d, 22017));
                          EXPECT_TRUE(Enabled(d, 10565));
                          EXPECT_FALSE(Enabled(d, 10563));
                          EXPECT_EQ(Selection(d, 22017), 1);
                          ASSERT_TRUE(d.Select(22019, 0)); // variant 1
                          EXPECT_FALSE(Enabled(d, 22017));
                          EXPECT_EQ(Selection(d, 22017), 0);
                          EXPECT_TRUE(Enabled(d, 10563));
                          ASSERT_TRUE(d.Select(22019, 2)); // variant 3: no eject side
                          EXPECT_FALSE(IsWindowVisible(d.Find(22020)));
                          d.End(IDOK);
                      },
                      &out);
    // List index 2 is stored as variant 3, with paper size 257.
    EXPECT_EQ(Record(out).Private.Family1Variant, 3);
    EXPECT_EQ(Record(out).Public.dmPaperSize, 257);
}

TEST_F(PrinterPage, ModernNavigationGoesToTheChosenPage) {
    // Without UseClassicLook the sheet opens in the modern look, where the tab control is hidden
    // and the page buttons navigate.
    ReportStatus(Status(RASTEL_MODEL_FLIPPER, "Trelvo M200"));
    std::vector<BYTE> out;
    OpenDocumentSheet(kPrinter, DM_IN_PROMPT | DM_OUT_BUFFER,
                      [&](au::Dialog& d, const au::DialogEvent&) {
                          EXPECT_FALSE(IsWindowVisible(d.Item(IDC_PROPSHEET_TABCONTROL)));
                          ASSERT_TRUE(d.Item(5130)); // the About button the look adds
                          // The page index comes from the property sheet's own index for the page
                          // shown now, so it follows the navigation rather than the tab control.
                          auto index = [&] {
                              return d.Send(PSM_HWNDTOINDEX, reinterpret_cast<WPARAM>(d.CurrentPage()));
                          };
                          EXPECT_TRUE(d.Click(22004)); // "Encoding"
                          EXPECT_EQ(index(), 3);
                          EXPECT_TRUE(d.Click(22001));
                          EXPECT_EQ(index(), 0);
                          d.End(IDOK);
                      },
                      &out);
    EXPECT_EQ(Record(out).Private.ModernLook, 1);
}

TEST_F(PrinterPage, ModernCardBackOfTheSingleSidedLineGoesNowhere) {
    ASSERT_TRUE(AddPrinter(u"S300", u"Trelvo S300 (V2)"));
    std::vector<BYTE> out;
    OpenDocumentSheet(u"S300", DM_IN_PROMPT | DM_OUT_BUFFER,
                      [&](au::Dialog& d, const au::DialogEvent&) {
                          // The click on 22003 must leave the shown page as it was. The click on
                          // 22002 must change it.
                          HWND first = d.CurrentPage();
                          EXPECT_TRUE(d.Click(22003));
                          EXPECT_EQ(d.CurrentPage(), first);
                          EXPECT_TRUE(d.Click(22002));
                          EXPECT_NE(d.CurrentPage(), first);
                          d.End(IDCANCEL);
                      },
                      &out);
}

TEST_F(PrinterPage, AReadOnlyModernSheetGreysItsNavigation) {
    // With the lock set, the navigation buttons and the card list are all disabled. OK still
    // returns a record marked as the modern look.
    HANDLE admin = MachineRoot::Open(kPrinter);
    WriteDword(admin, u"GUIDISABLE", 1);
    ClosePrinter(admin);
    std::vector<BYTE> out;
    OpenDocumentSheet(kPrinter, DM_IN_PROMPT | DM_OUT_BUFFER,
                      [&](au::Dialog& d, const au::DialogEvent&) {
                          EXPECT_FALSE(Enabled(d, 22001));
                          EXPECT_FALSE(Enabled(d, 22002));
                          EXPECT_FALSE(Enabled(d, 22018));
                          d.End(IDOK);
                      },
                      &out);
    EXPECT_EQ(Record(out).Private.ModernLook, 1);
}

} // namespace
