// The status utility run as the monitors start it: once per machine, for the printer the status
// record names, with a desktop alert that shows the printer's message, sends the user's answer,
// follows the record every 400 ms and closes once the printer is ready; and its tray menu.
#include <thread>

#include "plat/process.h"
#include "status_fixture.h"

namespace {

using namespace statustest;

const char16_t* const kInitialText = u"The printer has been sent a job";

// Reads back the answer stored under SM_Action for the printer. It returns 0xFFFFFFFF both when
// the printer cannot be opened and when the value cannot be read, so a check against 0, 1 or 2
// fails in either case.
DWORD SmAction(const std::u16string& printer) {
    HANDLE h = MachineRoot::Open(printer);
    DWORD value = 0xFFFFFFFF;
    if (h) {
        // On a failed read the sentinel is set again, whatever ReadDword left in value.
        if (!ReadDword(h, u"SM_Action", &value)) value = 0xFFFFFFFF;
        // The handle is closed only on the path where Open returned one.
        ClosePrinter(h);
    }
    return value;
}

// An empty subclass: all setup and the Run helper come from StatusUtilityTest, and these tests get
// their own suite name.
class StatusUtility : public StatusUtilityTest {};

// A named mutex held elsewhere makes the utility end before any window or tray icon appears. Once
// the mutex is released, the next start opens normally.
TEST_F(StatusUtility, ASecondStartFindsTheMutexAndEnds) {
    WriteStatusRecord({.descriptor = "&&&RSL0012,0003"});
    // FALSE leaves the mutex unowned, so the utility ending here shows it reacts to the mutex
    // merely existing, not to who owns it.
    HANDLE running = CreateMutexW(nullptr, FALSE, STATUS_UTILITY_MUTEX);
    ASSERT_TRUE(running);
    Run(u"Card Printer");
    EXPECT_FALSE(opened_) << "no window of a second utility ever opens";
    EXPECT_TRUE(au::TrayIcons().empty());
    // Closing the test's only handle destroys the named mutex, so the next Run finds none.
    CloseHandle(running);

    // Alone on the machine it runs, and leaves no mutex behind.
    Run(u"Card Printer");
    EXPECT_TRUE(opened_);
    // Opening by name must fail after the run. The test's handle is closed, so only a handle the
    // utility kept could keep the name alive.
    HANDLE left = OpenMutexW(SYNCHRONIZE, FALSE, STATUS_UTILITY_MUTEX);
    EXPECT_EQ(left, nullptr);
    // Closed only on the failing path, so the mutex does not outlive this test and block later
    // ones.
    if (left) CloseHandle(left);
}

// A second process started while the first alert is up must end on its own with code 0. The first
// alert's text must stay as it was.
TEST_F(StatusUtility, ASecondProgramEndsAtOnceAndTheFirstAlertStays) {
    WriteStatusRecord({.descriptor = "&&&RSL0012,0003"});
    // Places the status program in the driver folder that the command line below points to;
    // without it CreateProcessW fails.
    ASSERT_TRUE(InstallDriverFiles({"status"}));
    std::u16string before, after;
    DWORD exitCode = STILL_ACTIVE;
    // The lambda runs while the first utility's alert is up. Run's result says whether the utility
    // ended by itself.
    bool ended = Run(u"Card Printer", [&](AlertView& a) {
        before = a.Text(IDC_MESSAGE_TEXT);
        // The program as a monitor starts it: the printer's name in double quotes.
        char16_t commandLine[] = u"C:\\Windows\\System32\\spool\\drivers\\x64\\3\\status.exe \"Card Printer\"";
        // cb must carry the structure's size before CreateProcessW reads it.
        STARTUPINFOW si = {};
        si.cb = sizeof si;
        PROCESS_INFORMATION pi = {};
        // commandLine is a writable array because CreateProcessW may change the command-line
        // buffer it is given.
        ASSERT_TRUE(CreateProcessW(nullptr, commandLine, nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si, &pi))
            << GetLastError();
        // Real time: a child that kept running would show an alert of its own and never end.
        for (int i = 0; i < 600 && exitCode == STILL_ACTIVE; ++i) {
            // Polls at most 600 times at 50 ms, about 30 s of wall time. The loop stops as soon as
            // the exit code is no longer STILL_ACTIVE.
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
            GetExitCodeProcess(pi.hProcess, &exitCode);
        }
        // A child still running after the wait is killed with code 1, so the exit-code check below
        // fails instead of the test hanging.
        if (exitCode == STILL_ACTIVE) TerminateProcess(pi.hProcess, 1);
        CloseHandle(pi.hThread);
        CloseHandle(pi.hProcess);
        // Lets the first alert handle anything that arrived while the child ran, before checking
        // that it is still shown.
        a.Pump();
        EXPECT_TRUE(a.Shown());
        after = a.Text(IDC_MESSAGE_TEXT);
    });
    // 0, not 1, shows the child ended by itself and not through TerminateProcess above.
    EXPECT_EQ(exitCode, 0u);
    EXPECT_EQ(after, before);
    // false means the first utility never ended on its own while the lambda ran.
    EXPECT_FALSE(ended) << "the first utility kept its alert until the suite ended it";
}

// Records naming some other printer than the argument: a different name, an empty argument, and a
// name that differs only in letter case. The third case shows the comparison is case-sensitive.
TEST_F(StatusUtility, ARecordOfAnotherPrinterShowsNothing) {
    struct Case {
        const char16_t* recordPrinter;
        const char16_t* argument;
    };
    const Case cases[] = {{u"B", u"A"}, {u"Card Printer", u""}, {u"Card Printer", u"card printer"}};
    for (const Case& c : cases) {
        WriteStatusRecord({.printer = c.recordPrinter, .descriptor = "&&&RSL0012,0003"});
        // alert starts true, so a case passes only if the lambda actually runs and finds no alert
        // window.
        bool trayIcon = false, alert = true;
        bool ended = Run(c.argument, [&](AlertView& a) {
            trayIcon = !au::TrayIcons().empty();
            alert = a.alert != nullptr;
        });
        EXPECT_TRUE(ended) << "the utility ends by itself";
        EXPECT_FALSE(trayIcon);
        EXPECT_FALSE(alert);
        // The same two calls are made between runs wherever one test starts the utility more than
        // once.
        au::Reset();
        au::Enable(true);
    }
}

// Each descriptor maps to a message and to which of the two answer buttons show, with their
// captions.
TEST_F(StatusUtility, MainRangeMessagesWithTheirButtons) {
    struct Case {
        const char* descriptor;
        const char16_t* text;
        const char16_t* caption1; // nullptr: hidden
        const char16_t* caption2;
        // File to save a picture of the alert into, or nullptr to save none.
        const char* png;
    };
    // A descriptor without the &&&RSL form is shown as it stands ("Printer offline"). The
    // 0000,0000 code leaves the initial text in place.
    const Case cases[] = {
        {"&&&RSL0012,0003", u"RFID PCB MISSING\nReconnect PCB to continue.\nCode - 12:03", nullptr, nullptr,
         "main_range_no_buttons.png"},
        {"&&&RSL0021,0000", u"CLEAN REQUIRED\nPlease clean rollers to avoid deterioration.\nCode - 21:00", u"Clean Now",
         u"Clean Later", "main_range_clean.png"},
        {"&&&RSL0002,0001", u"OUT OF CARDS\nPlease refill hopper, and ensure cards are separated.\nCode - 02:01", u"Retry",
         u"Cancel", "main_range_retry.png"},
        {"&&&RSL0010,0000",
         u"WRONG FILM TYPE\nPlease load different film to continue, or press Cancel to clear the print job.\nCode - 10:00",
         nullptr, u"Cancel", "main_range_cancel.png"},
        {"&&&RSL0000,0000", kInitialText, nullptr, nullptr, nullptr},
        {"Printer offline", u"Printer offline", nullptr, nullptr, nullptr},
    };
    for (const Case& c : cases) {
        // The port name and status code are the same for every case, so only the descriptor
        // varies. The port is set so the port field can be checked.
        WriteStatusRecord({.port = u"IP_10.0.0.7", .descriptor = c.descriptor, .statusCode = 6});
        Run(u"Card Printer", [&](AlertView& a) {
            // An ASSERT inside the lambda returns only from the lambda. The checks after Run still
            // run for the case.
            ASSERT_TRUE(a.Shown()) << c.descriptor;
            EXPECT_EQ(a.Caption(), u"Trelvo Printer Status");
            EXPECT_EQ(a.Text(IDC_MESSAGE_LABEL), u"Status Message:");
            EXPECT_EQ(a.Text(IDC_PRINTER_NAME), u"Card Printer");
            EXPECT_EQ(a.Text(IDC_PORT_NAME), u"IP_10.0.0.7");
            EXPECT_EQ(a.Text(IDC_MESSAGE_TEXT), c.text) << c.descriptor;
            EXPECT_EQ(a.Visible(IDC_ANSWER1_BUTTON), c.caption1 != nullptr) << c.descriptor;
            EXPECT_EQ(a.Visible(IDC_ANSWER2_BUTTON), c.caption2 != nullptr) << c.descriptor;
            if (c.caption1) EXPECT_EQ(a.Text(IDC_ANSWER1_BUTTON), c.caption1);
            if (c.caption2) EXPECT_EQ(a.Text(IDC_ANSWER2_BUTTON), c.caption2);
            EXPECT_FALSE(a.Visible(IDC_INSTALL_BUTTON));
            // A nonzero STM_GETIMAGE result means the picture control holds a bitmap.
            EXPECT_TRUE(SendDlgItemMessageW(a.content, IDC_PRINTER_PICTURE, STM_GETIMAGE, IMAGE_BITMAP, 0));
            auto icons = au::TrayIcons();
            ASSERT_EQ(icons.size(), 1u);
            EXPECT_EQ(icons[0].tip, u"Velmor Trelvo Status Utility");
            EXPECT_EQ(icons[0].callbackMessage, 0x402u);
            // The utility has a main dialog window of its own, but only the alert is ever visible.
            EXPECT_FALSE(IsWindowVisible(a.main)) << "the main dialog is never shown";
            // The alert sits in the bottom-right corner of the screen's work area.
            RECT r, work;
            // The window's right and bottom edges must equal those of the work area returned by
            // SPI_GETWORKAREA.
            GetWindowRect(a.alert, &r);
            ASSERT_TRUE(SystemParametersInfoW(SPI_GETWORKAREA, 0, &work, 0));
            EXPECT_EQ(r.right, work.right);
            EXPECT_EQ(r.bottom, work.bottom);
            // A picture is saved only for cases that name a file.
            if (c.png) EXPECT_TRUE(a.SavePng(c.png));
        });
        // Both the icon and the alert window class must be gone once Run returns, before the next
        // case writes its record.
        EXPECT_TRUE(au::TrayIcons().empty()) << "the icon goes with the utility";
        EXPECT_EQ(FindWindowW(ALERT_CLASS_NAME, nullptr), nullptr);
    }
}

// For second-family drivers the message comes from the status code, not the descriptor. The
// picture depends on how the driver name parses.
TEST_F(StatusUtility, SecondFamilyMessagesAndPictures) {
    struct Case {
        const char16_t* driver;
        const char* descriptor;
        DWORD statusCode;
        const char16_t* text;
        SHORT picture; // the bitmap shown, 0 for none
        const char* png;
    };
    // The status code packs two numbers: 1030u << 16 | 7 puts 1030 in the high 16 bits and 7 in
    // the low, shown as "1030.7". 2050u << 16 | 4 likewise gives "2050.4".
    const Case cases[] = {
        {u"Trelvo N800 (V2)", "", 1030u << 16 | 7, u"Heated roller cam error.\nCode - 1030.7", 176, "second_family.png"},
        {u"Trelvo N810 (V2) (Branch)", "", 2050u << 16 | 4, u"The printer is too hot to clean.\nCode - 2050.4", 191,
         nullptr},
        // A descriptor but no status code: nothing to show, the first text stays.
        {u"Trelvo N800 (V2)", "&&&RSL0012,0003", 0, kInitialText, 176, nullptr},
        // A driver name whose bracket is no version: no picture.
        {u"Trelvo M200 (X)", "&&&RSL0012,0003", 6, u"RFID PCB MISSING\nReconnect PCB to continue.\nCode - 12:03", 0,
         nullptr},
        // A driver name no model carries: a main-range printer with the unknown printer's picture,
        // not that of the model whose code it shares.
        {u"Other Maker 9 (V2)", "&&&RSL0012,0003", 6, u"RFID PCB MISSING\nReconnect PCB to continue.\nCode - 12:03",
         IDB_UNKNOWN_PRINTER, "unknown_printer.png"},
    };
    for (const Case& c : cases) {
        // The record's printer field keeps its default member value, and the argument to Run stays
        // "Card Printer" throughout.
        WriteStatusRecord({.driver = c.driver, .descriptor = c.descriptor, .statusCode = c.statusCode});
        Run(u"Card Printer", [&](AlertView& a) {
            ASSERT_TRUE(a.Shown());
            EXPECT_EQ(a.Text(IDC_MESSAGE_TEXT), c.text);
            // Compares presence only: a loaded bitmap must go with a nonzero expected picture id,
            // and none with 0.
            EXPECT_EQ(SendDlgItemMessageW(a.content, IDC_PRINTER_PICTURE, STM_GETIMAGE, IMAGE_BITMAP, 0) != 0,
                      c.picture != 0);
            ASSERT_TRUE(StatusProgram.Alert);
            // Reads the picture id straight from the running utility's alert content. 0 means no
            // picture, matching the STM_GETIMAGE check above.
            EXPECT_EQ(static_cast<CDisplayDlg*>(StatusProgram.Alert->Content())->PictureId, c.picture);
            if (c.png) EXPECT_TRUE(a.SavePng(c.png));
        });
    }
}

// Clicking an answer button stores 1 for the first button or 2 for the second under SM_Action, and
// the utility then ends. A standard user's click shows a box instead and stores nothing.
TEST_F(StatusUtility, AnswersGoToThePrinterAndEndTheUtility) {
    // The printer must exist on the machine so SM_Action can be written before and read after each
    // run.
    ASSERT_TRUE(machine_.AddPrinter(u"Card Printer", u"Trelvo M200 (V2)"));
    struct Case {
        const char* descriptor;
        int button;
        DWORD answer;
    };
    const Case cases[] = {
        {"&&&RSL0021,0000", IDC_ANSWER1_BUTTON, 1}, // clean now
        {"&&&RSL0021,0000", IDC_ANSWER2_BUTTON, 2}, // clean later
        {"&&&RSL0002,0001", IDC_ANSWER1_BUTTON, 1}, // retry
        {"&&&RSL0002,0001", IDC_ANSWER2_BUTTON, 2}, // cancel
    };
    for (const Case& c : cases) {
        HANDLE h = MachineRoot::Open(u"Card Printer");
        // SM_Action is reset to 0 before every case, so a 1 or 2 afterwards can only come from
        // this click.
        ASSERT_TRUE(WriteDword(h, u"SM_Action", 0));
        ClosePrinter(h);
        WriteStatusRecord({.descriptor = c.descriptor, .statusCode = 6});
        bool ended = Run(u"Card Printer", [&](AlertView& a) {
            ASSERT_TRUE(a.Click(c.button));
            // Checked straight after the click, while the lambda is still running, to show the
            // icon is removed before the utility has ended.
            EXPECT_TRUE(au::TrayIcons().empty()) << "the icon goes at once";
        });
        EXPECT_TRUE(ended);
        // SmAction opens the printer again after Run, so it reads what the utility stored, not
        // anything cached.
        EXPECT_EQ(SmAction(u"Card Printer"), c.answer) << c.descriptor;
    }

    // A standard user may not store the answer: the user is told, and nothing is stored.
    HANDLE h = MachineRoot::Open(u"Card Printer");
    ASSERT_TRUE(WriteDword(h, u"SM_Action", 0));
    ClosePrinter(h);
    std::u16string told;
    // Answers the box the utility shows with OK and keeps its caption and text for the comparison
    // below.
    au::OnDialog(au::Match::Kind(au::DialogKind::MessageBox), [&](au::Dialog& d, const au::DialogEvent& e) {
        told = e.caption + u": " + e.text;
        d.End(IDOK);
    });
    WriteStatusRecord({.descriptor = "&&&RSL0002,0001", .statusCode = 6});
    // As a standard user the stored answer is refused. The identity goes back to administrator
    // right after Run so SmAction can read the value.
    TrvSetIdentity(TRV_IDENTITY_STANDARD_USER);
    bool ended = Run(u"Card Printer", [&](AlertView& a) { ASSERT_TRUE(a.Click(IDC_ANSWER1_BUTTON)); });
    TrvSetIdentity(TRV_IDENTITY_ADMINISTRATOR);
    EXPECT_TRUE(ended);
    EXPECT_EQ(told, u"Trelvo Printer Status: Your answer could not be passed to the printer: answering needs the right "
                    u"to administer the printer.\nPlease ask your administrator, or answer on the printer itself.");
    // Still the 0 written above: the refused answer left nothing behind.
    EXPECT_EQ(SmAction(u"Card Printer"), 0u);
}

// A standard user's answer cannot be stored, and a box says so; meanwhile the printer turns
// ready, or the user picks Exit in the tray. The alert stays until the box returns (the code of
// the box's owner is still running), then the utility ends.
TEST_F(StatusUtility, AnEndAskedForWhileABoxIsOpenComesAfterTheBox) {
    ASSERT_TRUE(machine_.AddPrinter(u"Card Printer", u"Trelvo M200 (V2)"));
    // The utility's refresh timers run on the virtual clock, which box.RunFor below moves forward.
    UseVirtualClock();
    // Every tray menu opened in this test answers Exit.
    au::OnMenu([](HMENU, HWND) -> UINT { return ID_APP_EXIT; });
    enum class Meanwhile { PrinterReady, TrayExit };
    for (Meanwhile meanwhile : {Meanwhile::PrinterReady, Meanwhile::TrayExit}) {
        const char* name = meanwhile == Meanwhile::PrinterReady ? "printer ready" : "tray exit";
        WriteStatusRecord({.descriptor = "&&&RSL0002,0001", .statusCode = 6});
        // iconStayed starts true and is checked only in the tray-exit pass, where it must turn
        // false.
        bool boxShown = false, alertStayed = false, iconStayed = true;
        au::OnDialog(au::Match::Kind(au::DialogKind::MessageBox), [&](au::Dialog& box, const au::DialogEvent&) {
            boxShown = true;
            if (meanwhile == Meanwhile::PrinterReady) {
                TrvSetIdentity(TRV_IDENTITY_ADMINISTRATOR); // as the monitor writes it
                // An empty descriptor with status code 1 is the ready record, as in the ready test
                // below.
                WriteStatusRecord({.descriptor = "", .statusCode = 1});
                TrvSetIdentity(TRV_IDENTITY_STANDARD_USER);
                box.RunFor(3000); // refreshes fall due, and the ready pause with them
            } else {
                auto icons = au::TrayIcons();
                ASSERT_EQ(icons.size(), 1u);
                // A right-button release on the icon opens the tray menu, which the menu hook
                // answers with Exit.
                ASSERT_TRUE(au::ClickTrayIcon(icons[0].window, icons[0].id, WM_RBUTTONUP));
                box.Pump();
                // Read while the box is still open: Exit removes the icon at once, even though the
                // utility's end waits for the box.
                iconStayed = !au::TrayIcons().empty();
            }
            HWND alert = FindWindowW(ALERT_CLASS_NAME, nullptr);
            // Both the alert frame and its content child must still exist while the box is open.
            alertStayed = alert && IsWindow(alert) && IsWindow(GetDlgItem(alert, ALERT_CONTENT_ID));
            box.End(IDOK);
        });
        // A standard user, so the click's answer cannot be stored and the box appears.
        TrvSetIdentity(TRV_IDENTITY_STANDARD_USER);
        bool ended = Run(u"Card Printer", [&](AlertView& a) { ASSERT_TRUE(a.Click(IDC_ANSWER1_BUTTON)); });
        TrvSetIdentity(TRV_IDENTITY_ADMINISTRATOR);
        EXPECT_TRUE(boxShown) << name;
        EXPECT_TRUE(alertStayed) << name << ": the alert and its content outlive the box";
        if (meanwhile == Meanwhile::TrayExit) EXPECT_FALSE(iconStayed) << "the icon goes at once";
        EXPECT_TRUE(ended) << name;
        EXPECT_TRUE(au::TrayIcons().empty()) << name;
        EXPECT_EQ(FindWindowW(ALERT_CLASS_NAME, nullptr), nullptr) << name;
        au::Reset();
        au::Enable(true);
        // The Exit hook is registered again after the reset, as it was before the loop, for the
        // next pass.
        au::OnMenu([](HMENU, HWND) -> UINT { return ID_APP_EXIT; });
    }
}

TEST_F(StatusUtility, TheAlertFollowsTheRecordAndClosesOnceThePrinterIsReady) {
    auto clock = UseVirtualClock();
    WriteStatusRecord({.descriptor = "&&&RSL0012,0003", .statusCode = 6});
    bool ended = Run(u"Card Printer", [&](AlertView& a) {
        // Baseline for repaints of the right half. The later checks count only changes made after
        // this point.
        const DWORD repaints = StatusProgram.RightHalfRepaints;
        // One 400 ms refresh with the same record must not repaint.
        a.RunFor(400);
        EXPECT_EQ(StatusProgram.RightHalfRepaints, repaints) << "the same message needs no repaint";
        WriteStatusRecord({.descriptor = "&&&RSL0021,0000", .statusCode = 6});
        a.RunFor(400);
        // One refresh after the new record, the message and the first answer button have already
        // changed.
        EXPECT_EQ(a.Text(IDC_MESSAGE_TEXT), u"CLEAN REQUIRED\nPlease clean rollers to avoid deterioration.\nCode - 21:00");
        EXPECT_TRUE(a.Visible(IDC_ANSWER1_BUTTON));
        // Three more refreshes of the same record add nothing, so the total stays at baseline + 1.
        a.RunFor(1200);
        EXPECT_EQ(StatusProgram.RightHalfRepaints, repaints + 1) << "one repaint for one change";
        // Ready again: the ready text, a moment's pause, and the utility ends.
        WriteStatusRecord({.descriptor = "", .statusCode = 1});
        const ULONGLONG before = GetTickCount64();
        a.RunFor(400);
        // The pause before ending makes this 400 ms step take at least 1000 ms of tick count.
        EXPECT_GE(GetTickCount64() - before, 1000u);
        a.Pump();
        // One more pump processes the close, and the alert is gone.
        EXPECT_TRUE(a.Gone());
        EXPECT_TRUE(au::TrayIcons().empty());
    });
    EXPECT_TRUE(ended);
}

// Once the status record names another printer, the alert's message is no longer the record's:
// the alert closes at its next refresh (as it does when that is so on its first pass), so that
// the other printer's alert, started for that printer's error, can show.
TEST_F(StatusUtility, TheAlertClosesWhenTheRecordNamesAnotherPrinterWhoseAlertThenShows) {
    UseVirtualClock();
    WriteStatusRecord({.printer = u"Front Desk", .descriptor = "&&&RSL0012,0003", .statusCode = 6});
    std::u16string before;
    bool ended = Run(u"Front Desk", [&](AlertView& a) {
        before = a.Text(IDC_MESSAGE_TEXT);
        // The record now names another printer. The Front Desk alert must close at its next
        // refresh, 400 ms on.
        WriteStatusRecord({.printer = u"Back Office", .descriptor = "&&&RSL0002,0001", .statusCode = 6});
        a.RunFor(400);
        a.Pump();
        EXPECT_TRUE(a.Gone());
        EXPECT_TRUE(au::TrayIcons().empty());
    });
    EXPECT_EQ(before, u"RFID PCB MISSING\nReconnect PCB to continue.\nCode - 12:03");
    EXPECT_TRUE(ended) << "the utility ends by itself";

    au::Reset();
    au::Enable(true);
    std::u16string shown;
    // A fresh run for the printer the record now names shows that printer's message and its answer
    // buttons.
    ended = Run(u"Back Office", [&](AlertView& a) {
        shown = a.Text(IDC_MESSAGE_TEXT);
        EXPECT_EQ(a.Text(IDC_PRINTER_NAME), u"Back Office");
        EXPECT_TRUE(a.Visible(IDC_ANSWER1_BUTTON));
    });
    EXPECT_EQ(shown, u"OUT OF CARDS\nPlease refill hopper, and ensure cards are separated.\nCode - 02:01");
}

TEST_F(StatusUtility, NothingToReportShowsTheReadyTextUntilTheFirstRefresh) {
    UseVirtualClock();
    // No record at all: the utility still starts.
    bool ended = Run(u"Card Printer", [&](AlertView& a) {
        ASSERT_TRUE(a.Shown());
        // With no record at all, the alert shows the ready text and an empty printer name.
        EXPECT_EQ(a.Text(IDC_MESSAGE_TEXT), u"Printer is ready.");
        EXPECT_EQ(a.Text(IDC_PRINTER_NAME), u"");
        // The first refresh, 400 ms on, still finds nothing to report and closes the alert.
        a.RunFor(400);
        a.Pump();
        EXPECT_TRUE(a.Gone());
    });
    EXPECT_TRUE(ended);
}

TEST_F(StatusUtility, TheTrayMenuHasFiveEntriesAndOnlyExitActs) {
    WriteStatusRecord({.descriptor = "&&&RSL0012,0003", .statusCode = 6});
    std::vector<std::u16string> entries;
    // The command the menu hook returns. It starts on Open and is set again before each click.
    UINT choice = ID_TRAY_OPEN;
    // Collects the top-level entry texts each time the menu opens. The last opening, for Exit,
    // leaves the list compared at the end.
    au::OnMenu([&](HMENU menu, HWND) -> UINT {
        entries.clear();
        for (int i = 0; i < GetMenuItemCount(menu); ++i) {
            WCHAR text[64] = {};
            GetMenuStringW(menu, UINT(i), text, 64, MF_BYPOSITION);
            entries.push_back(text);
        }
        // The second top-level entry opens a submenu of four items, whose fourth has the id
        // ID_TRAY_ITEM4.
        HMENU items = GetSubMenu(menu, 1);
        EXPECT_EQ(GetMenuItemCount(items), 4);
        EXPECT_EQ(GetMenuItemID(items, 3), UINT(ID_TRAY_ITEM4));
        // Returning an id picks that command as if the user had chosen it.
        return choice;
    });
    bool ended = Run(u"Card Printer", [&](AlertView& a) {
        auto icons = au::TrayIcons();
        ASSERT_EQ(icons.size(), 1u);
        // Open, the second item and About each leave the alert shown and the one icon in place.
        for (UINT command : {UINT(ID_TRAY_OPEN), UINT(ID_TRAY_ITEM2), UINT(ID_APP_ABOUT)}) {
            choice = command;
            ASSERT_TRUE(au::ClickTrayIcon(icons[0].window, icons[0].id, WM_RBUTTONUP));
            a.Pump();
            EXPECT_TRUE(a.Shown()) << command;
            EXPECT_EQ(au::TrayIcons().size(), 1u);
        }
        // A double click leaves everything as it was.
        ASSERT_TRUE(au::ClickTrayIcon(icons[0].window, icons[0].id, WM_LBUTTONDBLCLK));
        a.Pump();
        EXPECT_TRUE(a.Shown());
        // Only Exit, chosen last, removes the alert and the icon.
        choice = ID_APP_EXIT;
        ASSERT_TRUE(au::ClickTrayIcon(icons[0].window, icons[0].id, WM_RBUTTONUP));
        a.Pump();
        EXPECT_TRUE(a.Gone());
        EXPECT_TRUE(au::TrayIcons().empty());
    });
    EXPECT_TRUE(ended);
    // The empty string is the separator, whose text GetMenuStringW leaves as the zeroed buffer.
    const std::vector<std::u16string> expected = {u"&Open....", u"&Items", u"&About....", u"", u"E&xit"};
    EXPECT_EQ(entries, expected);
}

} // namespace
