// The advanced settings as a user drives them: the classic Advanced page and the modern Image and
// Advanced tabs with their lists, slider and boxes reaching the record and the monitor flags, the
// printhead power, dye film and colour-adjustment dialogs, the colour profile chosen for the
// control-panel colour correction, and the second family's colour-adjustment panel with its
// sample pictures.
#include <filesystem>

#include "plat/debug.hpp"
#include "plat/htui.h"
#include "sheets_options_fixture.h"

namespace {

using namespace sheettest;

constexpr const char16_t* kGc = u"GC";       // model 10, line GC, family 3
constexpr const char16_t* kOlder = u"Older"; // model 0, family 1
constexpr const char16_t* kSarnet = u"Sarnet"; // model 53, family 4

class Advanced : public SheetTest {
protected:
    void SetUp() override {
        SheetTest::SetUp();
        ASSERT_TRUE(AddPrinter(kGc, u"Trelvo D400 (V2)"));
        ASSERT_TRUE(AddPrinter(kOlder, u"Trelvo K100 (V2)"));
        ASSERT_TRUE(AddPrinter(kSarnet, u"Trelvo N800 (V2)"));
    }
    // The document sheet on the printer's defaults, closed with OK after the handler ran; the
    // record the caller gets.
    std::vector<BYTE> Run(const std::u16string& printer, const std::function<void(au::Dialog&)>& body) {
        std::vector<BYTE> out;
        OpenDocumentSheet(printer, DM_IN_PROMPT | DM_OUT_BUFFER,
                          [&](au::Dialog& d, const au::DialogEvent&) {
                              body(d);
                              d.End(IDOK);
                          },
                          &out);
        return out;
    }
    static std::vector<std::u16string> Entries(const au::Dialog& d, int id) {
        std::vector<std::u16string> entries;
        const int count = int(d.SendItem(id, CB_GETCOUNT));
        for (int i = 0; i < count; ++i) {
            WCHAR text[128] = {};
            d.SendItem(id, CB_GETLBTEXT, WPARAM(i), reinterpret_cast<LPARAM>(text));
            entries.push_back(text);
        }
        return entries;
    }
    static bool Shown(const au::Dialog& d, int id) {
        HWND control = d.Find(id);
        return control && IsWindowVisible(control);
    }
    static bool ApplyEnabled(const au::Dialog& d) { return IsWindowEnabled(d.Item(12321)); }
    static bool Enabled(const au::Dialog& d, int id) {
        HWND control = d.Find(id);
        return control && IsWindowEnabled(control);
    }
    static bool Checked(const au::Dialog& d, int id) { return d.SendItem(id, BM_GETCHECK) == BST_CHECKED; }
    // The printer's monitor flags as an administrator left them.
    static void StoreFlags(const std::u16string& printer, DWORD polling, DWORD firmware) {
        HANDLE admin = MachineRoot::Open(printer, PRINTER_ALL_ACCESS);
        ASSERT_TRUE(WriteDword(admin, u"bPollingDisable", polling));
        ASSERT_TRUE(WriteDword(admin, u"DisableFWCheck", firmware));
        ClosePrinter(admin);
    }
    static std::vector<std::string> MonitorFlagLines() {
        std::vector<std::string> lines;
        for (const auto& line : plat::DebugLines())
            if (line.rfind("LM - *** Writing to Registry", 0) == 0) lines.push_back(line);
        return lines;
    }
};

TEST_F(Advanced, ClassicPageChoicesReachTheRecordAndTheMonitorFlags) {
    UseClassicLook();
    plat::ClearDebugLines();
    const std::vector<BYTE> out = Run(kGc, [&](au::Dialog& d) {
        ASSERT_TRUE(SelectPage(d, u"Advanced"));
        EXPECT_EQ(Entries(d, 22017).size(), 9u); // the GC line adds colour management and intents
        EXPECT_EQ(Entries(d, 22018), (std::vector<std::u16string>{u"High speed", u"Normal speed"}));
        EXPECT_FALSE(Shown(d, 10771)); // Huetrue is the older family's
        EXPECT_TRUE(d.Select(22017, 2));
        EXPECT_TRUE(d.Select(22018, 0));
        EXPECT_TRUE(d.SetPosition(10830, 2));
        EXPECT_EQ(d.Text(10831), u"2");
        EXPECT_TRUE(d.Check(10520, false));
        // Disable status polling reaches the printer at once, written and logged once.
        EXPECT_TRUE(d.Check(10763, true));
        DWORD polling = 0;
        EXPECT_TRUE(PrinterDword(kGc, u"bPollingDisable", &polling));
        EXPECT_EQ(polling, 1u);
        EXPECT_TRUE(d.Check(10764, true));
        EXPECT_TRUE(ApplyEnabled(d));
    });
    const CardDevmode& r = Record(out);
    EXPECT_EQ(r.Private.ColourCorrection, 2);
    EXPECT_EQ(r.Private.PrintSpeed, 0);
    EXPECT_EQ(r.Private.Sharpness, 2);
    EXPECT_EQ(r.Private.AppOrientation, 0);
    EXPECT_EQ(r.Private.DisableStatusPolling, 1);
    DWORD firmware = 0;
    EXPECT_TRUE(PrinterDword(kGc, u"DisableFWCheck", &firmware));
    EXPECT_EQ(firmware, 1u);
    // The polling flag was written once, when clicked; saving it again with the same value
    // neither writes nor logs.
    EXPECT_EQ(MonitorFlagLines(), (std::vector<std::string>{"LM - *** Writing to Registry: bPollingDisable ON ***",
                                                            "LM - *** Writing to Registry: DisableFWCheck ON ***"}));
}

// The two monitor flags need the right to administer the printer. A standard user's sheet shows
// them as the printer holds them, greyed like the other controls the user may not change, in
// either look; OK stores nothing and says nothing.
TEST_F(Advanced, AStandardUserSeesTheMonitorFlagsAsStoredAndGreyed) {
    StoreFlags(kGc, 1, 0);
    struct Case {
        const char* look;
        bool modern;
    } cases[] = {{"classic", false}, {"modern", true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.look);
        c.modern ? UseModernLook() : UseClassicLook();
        MessageBoxes boxes;
        boxes.Answer(IDOK);
        TrvSetIdentity(TRV_IDENTITY_STANDARD_USER);
        std::vector<BYTE> out;
        OpenDocumentSheet(kGc, DM_IN_PROMPT | DM_OUT_BUFFER,
                          [&](au::Dialog& d, const au::DialogEvent&) {
                              EXPECT_TRUE(c.modern ? d.Click(22006) : SelectPage(d, u"Advanced"));
                              EXPECT_TRUE(Enabled(d, 10520)); // the user's own choices stay open
                              EXPECT_FALSE(Enabled(d, 10763));
                              EXPECT_FALSE(Enabled(d, 10764));
                              EXPECT_TRUE(Checked(d, 10763));
                              EXPECT_FALSE(Checked(d, 10764));
                              EXPECT_FALSE(d.Click(10764));
                              d.End(IDOK);
                          },
                          &out, nullptr, PRINTER_ACCESS_USE);
        TrvSetIdentity(TRV_IDENTITY_ADMINISTRATOR);
        EXPECT_TRUE(boxes.texts.empty());
        EXPECT_EQ(Record(out).Private.DisableStatusPolling, 1); // as the printer holds it
        DWORD polling = 9, firmware = 9;
        EXPECT_TRUE(PrinterDword(kGc, u"bPollingDisable", &polling));
        EXPECT_TRUE(PrinterDword(kGc, u"DisableFWCheck", &firmware));
        EXPECT_EQ(polling, 1u);
        EXPECT_EQ(firmware, 0u);
        au::Remove(boxes.id);
    }
}

// Where a flag's write still fails (the user's rights went while the sheet was open), the user is
// told, as the status utility tells of an answer it could not pass on, and the box shows what the
// printer holds: at the click of "Disable status polling", and at OK for "Disable firmware
// updates".
TEST_F(Advanced, AFlagThePrinterDidNotTakeIsToldAndShownAsStored) {
    UseClassicLook();
    StoreFlags(kGc, 0, 0);
    MessageBoxes boxes;
    boxes.Answer(IDOK);
    bool shownAsStored = false;
    std::vector<BYTE> out;
    OpenDocumentSheet(kGc, DM_IN_PROMPT | DM_OUT_BUFFER,
                      [&](au::Dialog& d, const au::DialogEvent&) {
                          EXPECT_TRUE(SelectPage(d, u"Advanced"));
                          EXPECT_TRUE(d.Check(10764, true));
                          TrvSetIdentity(TRV_IDENTITY_STANDARD_USER);
                          EXPECT_TRUE(d.Click(10763));
                          shownAsStored = !Checked(d, 10763);
                          EXPECT_EQ(boxes.texts.size(), 1u);
                          d.End(IDOK);
                      },
                      &out);
    TrvSetIdentity(TRV_IDENTITY_ADMINISTRATOR);
    EXPECT_TRUE(shownAsStored);
    ASSERT_EQ(boxes.texts.size(), 2u); // the click, then OK
    for (size_t i = 0; i < boxes.texts.size(); ++i) {
        EXPECT_NE(boxes.texts[i].find(u"right to administer the printer"), std::u16string::npos);
        EXPECT_EQ(boxes.captions[i], u"Advanced");
    }
    DWORD polling = 9, firmware = 9;
    EXPECT_TRUE(PrinterDword(kGc, u"bPollingDisable", &polling));
    EXPECT_TRUE(PrinterDword(kGc, u"DisableFWCheck", &firmware));
    EXPECT_EQ(polling, 0u);
    EXPECT_EQ(firmware, 0u);
    EXPECT_EQ(Record(out).Private.DisableStatusPolling, 0);
    au::Remove(boxes.id);
}

// The monitor flags are the printer's: an administrator's sheet shows them as the printer holds
// them, whatever the caller's record says, and OK writes only what the user changed, so that a
// sheet closed without a change never undoes what was set (before it opened, or while it was
// open), in either look.
TEST_F(Advanced, OkWritesOnlyTheMonitorFlagsTheUserChanged) {
    std::vector<BYTE> caller = RecordWithoutSheet(kGc);
    reinterpret_cast<CardDevmode*>(caller.data())->Private.DisableStatusPolling = 0; // the caller's old copy
    struct Case {
        const char* what;
        bool modern;
        bool clickFirmware;       // the user ticks "Disable firmware updates" off
        DWORD pollingMeanwhile;   // what another program stores while the sheet is open
        DWORD polling, firmware;  // what the printer holds afterwards
    } cases[] = {
        {"classic, nothing changed", false, false, 1, 1, 1},
        {"modern, nothing changed", true, false, 1, 1, 1},
        {"classic, set meanwhile", false, false, 0, 0, 1},
        {"modern, firmware changed", true, true, 0, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        c.modern ? UseModernLook() : UseClassicLook();
        StoreFlags(kGc, 1, 1); // "trvctl data set GC bPollingDisable --dword 1"
        plat::ClearDebugLines();
        bool shown = false;
        std::vector<BYTE> out;
        OpenDocumentSheet(kGc, DM_IN_BUFFER | DM_IN_PROMPT | DM_OUT_BUFFER,
                          [&](au::Dialog& d, const au::DialogEvent&) {
                              EXPECT_TRUE(c.modern ? d.Click(22006) : SelectPage(d, u"Advanced"));
                              shown = Checked(d, 10763) && Checked(d, 10764);
                              HANDLE other = MachineRoot::Open(kGc, PRINTER_ALL_ACCESS);
                              EXPECT_TRUE(WriteDword(other, u"bPollingDisable", c.pollingMeanwhile));
                              ClosePrinter(other);
                              if (c.clickFirmware) EXPECT_TRUE(d.Click(10764));
                              d.End(IDOK);
                          },
                          &out, reinterpret_cast<const DEVMODEW*>(caller.data()));
        EXPECT_TRUE(shown) << "the boxes show the printer's flags";
        DWORD polling = 9, firmware = 9;
        EXPECT_TRUE(PrinterDword(kGc, u"bPollingDisable", &polling));
        EXPECT_TRUE(PrinterDword(kGc, u"DisableFWCheck", &firmware));
        EXPECT_EQ(polling, c.polling);
        EXPECT_EQ(firmware, c.firmware);
        EXPECT_EQ(MonitorFlagLines().size(), c.clickFirmware ? 1u : 0u);
        EXPECT_EQ(Record(out).Private.DisableStatusPolling, 1) << "the record's copy as the sheet showed it";
    }
}

// A flag the printer did not take for a reason other than the user's rights (here the printer
// went while its sheet was open) is told once, with that reason, though both modern tabs save the
// model.
TEST_F(Advanced, AFlagThePrinterDidNotTakeIsToldOnceWithItsReason) {
    UseModernLook();
    ASSERT_TRUE(AddPrinter(u"Gone", u"Trelvo D400 (V2)"));
    MessageBoxes boxes;
    boxes.Answer(IDOK);
    std::vector<BYTE> out;
    OpenDocumentSheet(u"Gone", DM_IN_PROMPT | DM_OUT_BUFFER,
                      [&](au::Dialog& d, const au::DialogEvent&) {
                          EXPECT_TRUE(d.Click(22006));
                          HANDLE admin = MachineRoot::Open(u"Gone", PRINTER_ALL_ACCESS);
                          EXPECT_TRUE(DeletePrinter(admin));
                          ClosePrinter(admin);
                          EXPECT_TRUE(d.Click(10764));
                          d.End(IDOK);
                      },
                      &out);
    ASSERT_EQ(boxes.texts.size(), 1u) << "told once";
    EXPECT_EQ(boxes.texts[0], u"This did not reach the printer, which goes on as it was.\nThe reason: The printer name is not valid.");
    EXPECT_EQ(boxes.captions[0], u"Advanced");
    au::Remove(boxes.id);
}

// The sheet's commands to the printer: where each is reached (printer "Single" is an S300) and the
// dialog that gives it.
struct PrinterCommand {
    const char16_t* printer;
    const char16_t* page;
    int opener;
    WORD dialog;
    int command;
    const char16_t* caption;
};
const PrinterCommand kPrinterCommands[] = {
    {u"Single", u"Printer", 10541, 21260, 12670, u"Cleaning Instructions"}, // Clean
    {kGc, u"Advanced", 10775, 21130, 11212, u"Rewritable cards"},           // Erase now
};

// A command that does not reach the printer (no monitor takes it: the spooler does not run) is
// told once, with the reason; the dialog stays open.
TEST_F(Advanced, ACommandThatDoesNotReachThePrinterIsToldOnceWithItsReason) {
    UseClassicLook();
    ASSERT_TRUE(AddPrinter(u"Single", u"Trelvo S300 (V2)"));
    for (const PrinterCommand& c : kPrinterCommands) {
        SCOPED_TRACE(c.dialog);
        MessageBoxes boxes;
        boxes.Answer(IDOK);
        bool stayed = false;
        au::OnDialog(au::Match::Template(c.dialog), [&](au::Dialog& dialog, const au::DialogEvent&) {
            EXPECT_TRUE(dialog.Click(c.command));
            stayed = IsWindowVisible(dialog.Window());
            dialog.Click(IDCANCEL);
        });
        std::vector<BYTE> out;
        OpenDocumentSheet(c.printer, DM_IN_PROMPT | DM_OUT_BUFFER,
                          [&](au::Dialog& d, const au::DialogEvent&) {
                              EXPECT_TRUE(SelectPage(d, c.page));
                              EXPECT_TRUE(d.Click(c.opener));
                              d.End(IDCANCEL);
                          },
                          &out);
        EXPECT_TRUE(stayed);
        ASSERT_EQ(boxes.texts.size(), 1u);
        EXPECT_EQ(boxes.texts[0], u"This did not reach the printer, which goes on as it was.\nThe reason: no monitor of "
                                  u"the printer's port took it (the spooler does not run, or the port is not the "
                                  u"printer's).");
        EXPECT_EQ(boxes.captions[0], c.caption);
        au::Remove(boxes.id);
    }
}

// Cleaning and erasing are commands to the printer, which need the right to administer it: a
// standard user finds their buttons greyed, an administrator does not.
TEST_F(Advanced, ThePrintersCommandsAreGreyedForAStandardUser) {
    UseClassicLook();
    ASSERT_TRUE(AddPrinter(u"Single", u"Trelvo S300 (V2)"));
    for (const PrinterCommand& c : kPrinterCommands)
        for (int identity : {TRV_IDENTITY_ADMINISTRATOR, TRV_IDENTITY_STANDARD_USER}) {
            SCOPED_TRACE(std::to_string(c.dialog) + (identity == TRV_IDENTITY_ADMINISTRATOR ? " administrator" : " user"));
            int offered = -1;
            au::OnDialog(au::Match::Template(c.dialog), [&](au::Dialog& dialog, const au::DialogEvent&) {
                offered = Enabled(dialog, c.command) ? 1 : 0;
                dialog.Click(IDCANCEL);
            });
            TrvSetIdentity(identity);
            std::vector<BYTE> out;
            OpenDocumentSheet(c.printer, DM_IN_PROMPT | DM_OUT_BUFFER,
                              [&](au::Dialog& d, const au::DialogEvent&) {
                                  EXPECT_TRUE(SelectPage(d, c.page));
                                  EXPECT_TRUE(d.Click(c.opener));
                                  d.End(IDCANCEL);
                              },
                              &out, nullptr,
                              identity == TRV_IDENTITY_ADMINISTRATOR ? PRINTER_ALL_ACCESS : PRINTER_ACCESS_USE);
            TrvSetIdentity(TRV_IDENTITY_ADMINISTRATOR);
            EXPECT_EQ(offered, identity == TRV_IDENTITY_ADMINISTRATOR ? 1 : 0);
        }
}

TEST_F(Advanced, TheOlderFamilyShowsHuetrueAndTheDyeFilmAndHidesSpeedAndPolling) {
    UseClassicLook();
    const std::vector<BYTE> out = Run(kOlder, [&](au::Dialog& d) {
        ASSERT_TRUE(SelectPage(d, u"Advanced"));
        EXPECT_TRUE(Shown(d, 10771));
        EXPECT_TRUE(Shown(d, 10776));
        EXPECT_FALSE(Shown(d, 22018));
        EXPECT_FALSE(Shown(d, 10775));
        EXPECT_FALSE(Shown(d, 10763));
        EXPECT_EQ(Entries(d, 22017).size(), 3u);
        EXPECT_TRUE(d.Check(10771, true));
        // The dye film dialog: a choice kept on OK, none on Cancel.
        for (INT_PTR answer : {IDCANCEL, IDOK}) {
            au::OnDialog(au::Match::Template(21125), [answer](au::Dialog& film, const au::DialogEvent& e) {
                EXPECT_EQ(e.caption, u"Dye Film Options");
                EXPECT_EQ(Entries(film, 22017).size(), 5u);
                EXPECT_TRUE(film.Select(22017, answer == IDOK ? 3 : 1));
                film.Click(int(answer));
            });
            EXPECT_TRUE(d.Click(10776));
        }
    });
    const CardDevmode& r = Record(out);
    EXPECT_EQ(r.Private.Huetrue, 1);
    EXPECT_EQ(r.Private.DyeFilm, 3);
}

TEST_F(Advanced, PrintheadPowersAreLimitedToTheFamilysRange) {
    UseClassicLook();
    struct Case {
        const char16_t* printer;
        const char16_t* typed[3];
        SHORT stored[3];
        const char16_t* title;
    };
    const Case cases[] = {
        {kGc, {u"250", u"-5", u"abc"}, {100, 0, 0}, u"Printhead power"},
        {kSarnet, {u"99999", u"-12000", u"1234"}, {9999, -9999, 1234}, u"Printhead power adjustment"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.printer, c.printer + 2));
        const std::vector<BYTE> out = Run(c.printer, [&](au::Dialog& d) {
            ASSERT_TRUE(SelectPage(d, u"Advanced"));
            au::OnDialog(au::Match::Template(21110), [&](au::Dialog& power, const au::DialogEvent&) {
                WCHAR title[64] = {};
                GetWindowTextW(power.Window(), title, 64);
                EXPECT_EQ(std::u16string(title), c.title);
                for (int i = 0; i < 3; ++i) EXPECT_TRUE(power.SetText(22050 + i, c.typed[i]));
                power.Click(IDOK);
            });
            EXPECT_TRUE(d.Click(10767));
            EXPECT_TRUE(ApplyEnabled(d));
        });
        const CardDevmode& r = Record(out);
        EXPECT_EQ(r.Private.ColourPower, c.stored[0]);
        EXPECT_EQ(r.Private.ResinPower, c.stored[1]);
        EXPECT_EQ(r.Private.OvercoatPower, c.stored[2]);
    }
    // The slider follows the edit, and the second family's slider moves 100 by page.
    Run(kSarnet, [&](au::Dialog& d) {
        ASSERT_TRUE(SelectPage(d, u"Advanced"));
        au::OnDialog(au::Match::Template(21110), [](au::Dialog& power, const au::DialogEvent&) {
            EXPECT_TRUE(power.SetText(22050, u"300"));
            EXPECT_EQ(power.SendItem(11065, TBM_GETPOS), 300);
            EXPECT_EQ(power.SendItem(11065, TBM_GETPAGESIZE), 100);
            power.Click(IDCANCEL);
        });
        EXPECT_TRUE(d.Click(10767));
    });
}

TEST_F(Advanced, TheColourAdjustmentDialogEditsTheRecordsAdjustment) {
    UseClassicLook();
    const std::vector<BYTE> out = Run(kGc, [&](au::Dialog& d) {
        ASSERT_TRUE(SelectPage(d, u"Advanced"));
        au::OnDialog(au::Match::Any(), [](au::Dialog& adjust, const au::DialogEvent& e) {
            EXPECT_EQ(e.caption, u"Trelvo D400 (V2) - Color Adjustment");
            EXPECT_TRUE(adjust.SetPosition(HTUI_CONTRAST, -40));
            EXPECT_TRUE(adjust.SetPosition(HTUI_BLUE_GAMMA, 150));
            adjust.Click(IDOK);
        });
        EXPECT_FALSE(ApplyEnabled(d));
        EXPECT_TRUE(d.Click(10757));
        EXPECT_TRUE(ApplyEnabled(d));
    });
    const COLORADJUSTMENT& ca = Record(out).Private.ColourAdjustment;
    EXPECT_EQ(ca.caContrast, -40);
    EXPECT_EQ(ca.caBlueGamma, 15000);
    EXPECT_EQ(ca.caSize, 24);
}

} // namespace

namespace {

// An ICC profile of 200 bytes: the header's big-endian size and "acsp" at byte 36.
std::vector<BYTE> IccProfile() {
    std::vector<BYTE> bytes(200, 0);
    bytes[3] = 200;
    std::memcpy(bytes.data() + 36, "acsp", 4);
    return bytes;
}

std::u16string PrinterText(const std::u16string& printer, const char16_t* value) {
    HANDLE handle = MachineRoot::Open(printer, PRINTER_ACCESS_USE);
    std::u16string text(256, u'\0'), name = value;
    DWORD type = 0, needed = 0;
    const DWORD status = GetPrinterDataW(handle, name.data(), &type, reinterpret_cast<LPBYTE>(text.data()),
                                         DWORD(text.size() * 2), &needed);
    ClosePrinter(handle);
    if (status != ERROR_SUCCESS) return u"(missing)";
    text.resize(needed / 2);
    return text;
}

TEST_F(Advanced, TheControlPanelColourCorrectionInstallsAndAssociatesTheChosenProfile) {
    UseClassicLook();
    const std::string profile = (RootFolder() / "Glossy Cards.icc").string();
    PutFile(profile, IccProfile());
    const fs::path installed = RootFolder() / "c/windows/system32/spool/drivers/color/glossy cards.icc";
    const std::vector<BYTE> out = Run(kGc, [&](au::Dialog& d) {
        ASSERT_TRUE(SelectPage(d, u"Advanced"));
        FileDialogSeen seen;
        AnswerNextFileDialog(profile, &seen);
        EXPECT_TRUE(d.Select(22017, 4)); // "Colour management (From Control Panel)"
        EXPECT_EQ(seen.filter, u"ICC Profiles (*.icc)");
        EXPECT_TRUE(fs::exists(installed));
        EXPECT_EQ(PrinterText(kGc, u"ColorProfiles"), std::u16string(u"Glossy Cards.icc\0\0", 18));
        // Any other choice takes the profile away from the printer again; its file stays.
        EXPECT_TRUE(d.Select(22017, 1));
        EXPECT_EQ(PrinterText(kGc, u"ColorProfiles"), std::u16string(u"\0", 1));
        EXPECT_TRUE(fs::exists(installed));
        // Cancelling the file dialog leaves the printer without a profile.
        AnswerNextFileDialog("", &seen);
        EXPECT_TRUE(d.Select(22017, 4));
        EXPECT_EQ(PrinterText(kGc, u"ColorProfiles"), std::u16string(u"\0", 1));
    });
    EXPECT_EQ(Record(out).Private.ColourCorrection, 4);
}

TEST_F(Advanced, TheModernImageTabEnablesApplyAndCarriesTheImageChoices) {
    const std::vector<BYTE> out = Run(kGc, [&](au::Dialog& d) {
        EXPECT_TRUE(d.Click(22005)); // Image
        d.Pump();
        EXPECT_TRUE(ApplyEnabled(d)); // opening the tab counts as a change
        EXPECT_EQ(d.Text(10767), u"Options...");
        EXPECT_EQ(d.Text(10757), u"Options...");
        EXPECT_TRUE(d.Select(22017, 3));
        EXPECT_TRUE(d.SetPosition(10830, -1));
        EXPECT_TRUE(d.Click(22006)); // Advanced
        EXPECT_FALSE(Shown(d, 10773)); // image positions live on the Image tab
        EXPECT_TRUE(d.Check(10520, false));
    });
    const CardDevmode& r = Record(out);
    EXPECT_EQ(r.Private.ModernLook, 1);
    EXPECT_EQ(r.Private.ColourCorrection, 3);
    EXPECT_EQ(r.Private.Sharpness, -1);
    EXPECT_EQ(r.Private.AppOrientation, 0);
}

TEST_F(Advanced, TheSecondFamilysPanelEditsTheAdjustmentInPlace) {
    const std::vector<BYTE> out = Run(kSarnet, [&](au::Dialog& d) {
        EXPECT_TRUE(d.Click(22005)); // Image
        d.Pump();
        // Page 0: contrast to tint, the boxes and the sample list; page 1 the gammas.
        EXPECT_TRUE(Shown(d, 10815));
        EXPECT_FALSE(Shown(d, 10819));
        EXPECT_FALSE(IsWindowEnabled(d.Find(10812)));
        EXPECT_TRUE(d.SetPosition(10815, 25));
        EXPECT_EQ(d.Text(10778), u"25");
        EXPECT_TRUE(d.Check(10786, true));
        EXPECT_TRUE(d.Click(10813));
        EXPECT_TRUE(Shown(d, 10819));
        EXPECT_FALSE(Shown(d, 10815));
        EXPECT_TRUE(d.SetPosition(10819, 2200));
        EXPECT_EQ(d.Text(10807), u"2.200");
        EXPECT_EQ(d.Text(10809), u"1.000"); // green keeps its own value
        EXPECT_TRUE(d.Select(22021, 6));
    });
    const COLORADJUSTMENT& ca = Record(out).Private.ColourAdjustment;
    EXPECT_EQ(ca.caContrast, 25);
    EXPECT_EQ(ca.caFlags, CA_NEGATIVE);
    EXPECT_EQ(ca.caRedGamma, 22000);
    EXPECT_EQ(ca.caIlluminantIndex, 6);

    // "Default" gives the neutral record and its labels.
    const std::vector<BYTE> reset = Run(kSarnet, [&](au::Dialog& d) {
        EXPECT_TRUE(d.Click(22005));
        d.Pump();
        EXPECT_TRUE(d.SetPosition(10816, -10));
        EXPECT_TRUE(d.Click(10814));
        EXPECT_EQ(d.Text(10782), u"0");
        EXPECT_EQ(d.Text(10807), u"1.000");
        EXPECT_EQ(d.Text(10802), u"0.000");
        EXPECT_EQ(d.Text(10804), u"1.000");
    });
    EXPECT_EQ(Record(reset).Private.ColourAdjustment.caBrightness, 0);
    EXPECT_EQ(Record(reset).Private.ColourAdjustment.caReferenceWhite, 10000);
}

TEST_F(Advanced, CustomSamplePicturesAreKeptWithThePrinter) {
    // A 2 x 2 bitmap file to choose.
    const std::string picture = (RootFolder() / "badge.bmp").string();
    {
        std::vector<BYTE> file(54 + 16, 0);
        file[0] = 'B';
        file[1] = 'M';
        Put<DWORD>(file, 2, DWORD(file.size()));
        Put<DWORD>(file, 10, 54);
        const BITMAPINFOHEADER header = {sizeof(BITMAPINFOHEADER), 2, 2, 1, 24, BI_RGB, 16, 0, 0, 0, 0};
        std::memcpy(file.data() + 14, &header, sizeof header);
        PutFile(picture, file);
    }
    const std::u16string widePath(picture.begin(), picture.end());
    const std::vector<BYTE> out = Run(kSarnet, [&](au::Dialog& d) {
        EXPECT_TRUE(d.Click(22005));
        d.Pump();
        EXPECT_EQ(Entries(d, 22022), (std::vector<std::u16string>{u"Hospital card", u"Airport card", u"Custom"}));
        // Cancelled: nothing is kept, and the sample chosen before stays chosen.
        AnswerNextFileDialog("");
        EXPECT_TRUE(d.Select(22022, 2));
        EXPECT_EQ(PrinterText(kSarnet, u"CACustomImages"), u"(missing)");
        EXPECT_EQ(d.SendItem(22022, CB_GETCURSEL), 0);
        // Chosen: the name and path join the printer's list, which the sample list shows.
        FileDialogSeen seen;
        AnswerNextFileDialog(picture, &seen);
        EXPECT_TRUE(d.Select(22022, 2));
        EXPECT_EQ(seen.filter, u"Image files (*.bmp)");
        EXPECT_EQ(Entries(d, 22022),
                  (std::vector<std::u16string>{u"Hospital card", u"Airport card", u"badge.bmp", u"Custom"}));
        EXPECT_TRUE(d.Select(22022, 2));
    });
    DWORD count = 0;
    EXPECT_TRUE(PrinterDword(kSarnet, u"CANoCustomImages", &count));
    EXPECT_EQ(count, 1u);
    EXPECT_EQ(PrinterText(kSarnet, u"CACustomImages"), u"badge.bmp," + widePath + std::u16string(1, u'\0'));
    EXPECT_EQ(Record(out).Private.PreviewImage, 2);

    // A standard user sees the printer's pictures and may choose them, but is not offered "Custom",
    // which would add one.
    TrvSetIdentity(TRV_IDENTITY_STANDARD_USER);
    std::vector<BYTE> user;
    OpenDocumentSheet(kSarnet, DM_IN_PROMPT | DM_OUT_BUFFER,
                      [&](au::Dialog& d, const au::DialogEvent&) {
                          EXPECT_TRUE(d.Click(22005));
                          d.Pump();
                          EXPECT_EQ(Entries(d, 22022),
                                    (std::vector<std::u16string>{u"Hospital card", u"Airport card", u"badge.bmp"}));
                          EXPECT_TRUE(d.Select(22022, 2));
                          d.End(IDOK);
                      },
                      &user, nullptr, PRINTER_ACCESS_USE);
    TrvSetIdentity(TRV_IDENTITY_ADMINISTRATOR);
    EXPECT_EQ(Record(user).Private.PreviewImage, 2);
}

} // namespace

namespace {

// The TRVCOLPRV class, which no page creates: a window of it draws the colour sample through the
// adjustment its messages set.
TEST_F(Advanced, TheColourPreviewClassDrawsItsSampleThroughItsAdjustment) {
    UseClassicLook();
    Run(kGc, [&](au::Dialog& d) {
        static int creationParameter = 1;
        HWND preview = CreateWindowExW(0, u"TRVCOLPRV", u"", WS_POPUP | WS_VISIBLE, 0, 0, 120, 80,
                                       d.Window(), nullptr, nullptr, &creationParameter);
        ASSERT_NE(preview, nullptr);
        // The sum of one line of the sample as drawn.
        auto drawn = [&] {
            d.Pump();
            HDC dc = GetDC(preview);
            long sum = 0;
            for (int x = 0; x < 100; ++x) {
                const COLORREF c = GetPixel(dc, x, 40);
                sum += GetRValue(c) + GetGValue(c) + GetBValue(c);
            }
            ReleaseDC(preview, dc);
            return sum;
        };
        SendMessageW(preview, 0x1126 /* PM_SET_PICTURE */, 1, 0);
        const long plain = drawn();
        SendMessageW(preview, 4507, 0, 40); // brightness
        const long brighter = drawn();
        EXPECT_GT(brighter, plain);
        SendMessageW(preview, 4507, 0, 0);
        SendMessageW(preview, 4509, 0, -2); // red gamma step -2: gamma 0.8
        EXPECT_NE(drawn(), plain);
        SendMessageW(preview, 4509, 0, 0);
        EXPECT_EQ(drawn(), plain);
        DestroyWindow(preview);
    });
}

} // namespace
