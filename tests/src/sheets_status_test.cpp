// The printer status dialogs opened from the Printer page, with the printer's status answered by
// the sheet suites' monitor: the banner for each state of the printer, the three pages of each
// family with what the records hold, the tabs, "Refresh", and the user's OK or Cancel in the
// record.
#include <cstdio>
#include <cstring>

#include "common/rastel_status.h"
#include "common/sarnet_protocol.h"
#include "plat/spooler.h"
#include "sheets_options_fixture.h"
#include "src/pages/status_dialog.h"

namespace {

using namespace sheettest;

// Both printers are added with monitored ports in SetUp; a test picks one by name and opens the
// status template that fits it, 21210 for this one and 21211 for the second family.
constexpr const char16_t* kMain = u"M200";   // family 3
constexpr const char16_t* kSarnet = u"N800"; // family 4
// The Printer page's "Printer status..." button, which OpenStatus clicks on the open sheet.
constexpr int kStatusButton = 10561;

// The main range's status record with every field the three pages show filled in, on a zeroed
// record. With film capacity 300 and 75 shots used, the Statistics tab shows 75%. 89 cards since
// the last clean, against 1000 between cleans, keeps the banner green.
RastelStatus MainStatus() {
    RastelStatus s = {};
    s.Valid = 1;
    std::snprintf(s.ModelName, sizeof s.ModelName, "Trelvo M200");
    std::snprintf(s.PrinterSerial, sizeof s.PrinterSerial, "SN-4711");
    std::snprintf(s.PrintheadSerial, sizeof s.PrintheadSerial, "PH-0815");
    // The firmware version is a UTF-16 field, so it is copied with memcpy, and sizeof takes in the
    // terminator. The narrow fields are filled with snprintf, which truncates to the field and
    // ends it.
    std::memcpy(s.FirmwareVersion, u"V3.12", sizeof(u"V3.12"));
    std::snprintf(s.FilmType, sizeof s.FilmType, "YMCKO");
    s.HandFeed = 1;
    s.FilmCapacity = 300;
    s.FilmShotsUsed = 75;
    s.TotalCardsPrinted = 1234;
    s.CardsOnPrinthead = 567;
    s.CardsSinceClean = 89;
    s.PanelsSinceClean = 356;
    s.CardsBetweenCleans = 1000;
    s.CleansSinceShipped = 4;
    s.ColourLength = s.ResinLength = s.OverlayLength = 300;
    return s;
}

// The four records a second-family printer is read through; Report answers each request name with
// its own record.
struct SarnetStatus {
    PrinterIdentity identity = {};
    PrinterUsage usage = {};
    PrinterMedia media = {};
    PrinterCleaning cleaning = {};
};
// The second family's records, with values that each tab can tell apart. 130 of 500 dye-film shots
// remaining is expected to show as 100%, and the transfer bar is expected at 42.
SarnetStatus SarnetRecords() {
    SarnetStatus s;
    std::snprintf(s.identity.Model, sizeof s.identity.Model, "N800");
    std::snprintf(s.identity.SerialNumber, sizeof s.identity.SerialNumber, "N8-0001");
    std::snprintf(s.identity.PrintheadSerial, sizeof s.identity.PrintheadSerial, "PH-N8");
    std::snprintf(s.identity.FirmwareVersion, sizeof s.identity.FirmwareVersion, "1.05");
    // Aggregate order: the Statistics tab expects the first and third values, 2000 and 300, in
    // fields 22032 and 22033.
    s.usage = {2000, 5000, 300, 900};
    std::snprintf(s.media.DyeFilmType, sizeof s.media.DyeFilmType, "YMCKK-500");
    s.media.DyeFilmTotal = 500;
    s.media.DyeFilmRemaining = 130;
    std::snprintf(s.media.TransferFilmType, sizeof s.media.TransferFilmType, "CLEAR-1000");
    s.media.TransferFilmTotal = 1000;
    s.media.TransferFilmRemaining = 42;
    s.media.YmcLength = s.media.OvercoatLength = 300;
    // The Cleaning tab expects the last three values, 12, 48 and 3; the overdue case sets
    // CleaningOverdue on a copy.
    s.cleaning = {0, 12, 48, 3};
    return s;
}

// What a handler saw of the open status dialog.
struct Seen {
    // A copy of the state the banner window keeps through the pointer in its extra bytes at offset
    // 0; it stays zeroed if that pointer is null.
    StatusBannerState banner = {};
    // The band's colour, read at x = 4 halfway down; it stays 0 when the dialog has no banner.
    COLORREF bannerPixel = 0;
};

// Each test adds two monitored printers in the classic look, one per family, each with a port file
// in the suite's folder.
class StatusDialogs : public SheetTest {
protected:
    void SetUp() override {
        SheetTest::SetUp();
        UseClassicLook();
        ASSERT_TRUE(AddMonitoredPrinter(kMain, u"Trelvo M200 (V2)", (RootFolder() / "m200.prn").string()));
        ASSERT_TRUE(AddMonitoredPrinter(kSarnet, u"Trelvo N800 (V2)", (RootFolder() / "n800.prn").string()));
    }
    // The monitor's replies must be set before the dialog opens or before Refresh is clicked,
    // because each read takes the reply set at that moment. The poll is answered with no data; the
    // whole record comes from the read.
    static void Report(const RastelStatus& status) {
        SheetMonitor::SetReply(u"PollRastelStatus", nullptr, 0);
        SheetMonitor::SetReply(u"ReadRastelStatus", &status, sizeof status);
    }
    static void Report(const SarnetStatus& s) {
        SheetMonitor::SetReply(u"ReadIdentity", &s.identity, sizeof s.identity);
        SheetMonitor::SetReply(u"ReadUsage", &s.usage, sizeof s.usage);
        SheetMonitor::SetReply(u"ReadMedia", &s.media, sizeof s.media);
        SheetMonitor::SetReply(u"ReadClean", &s.cleaning, sizeof s.cleaning);
    }
    // The banner's state and the colour of its band beside the text.
    static Seen Look(au::Dialog& status) {
        // When the banner is missing, the default Seen is returned after the failed expectation,
        // so callers compare against zeros instead of crashing.
        Seen seen;
        HWND banner = status.Item(STATUS_BANNER_ID);
        EXPECT_NE(banner, nullptr);
        if (!banner) return seen;
        if (auto* state = reinterpret_cast<const StatusBannerState*>(GetWindowLongPtrW(banner, 0)))
            seen.banner = *state;
        // The state is copied before painting. Pumping, then drawing the due paints, makes the
        // sampled pixel show the banner as it is now rather than a stale or undrawn band.
        status.Pump();
        RECT client = {};
        GetClientRect(banner, &client);
        DrawDuePaints(banner);
        HDC dc = GetDC(banner);
        seen.bannerPixel = GetPixel(dc, 4, client.bottom / 2);
        ReleaseDC(banner, dc);
        return seen;
    }
    // The text of a field of the page on show.
    static std::u16string Field(const au::Dialog& status, int id) { return status.Text(id); }

    // The document sheet; the Printer page's "Printer status..." runs handler on the status dialog
    // of the template; the sheet is closed with OK. The record the caller gets. beforeClick runs on
    // the open sheet.
    std::vector<BYTE> OpenStatus(const std::u16string& printer, WORD templateId,
                                 const std::function<void(au::Dialog&)>& handler,
                                 const std::function<void()>& beforeClick = {}) {
        // Counts the status dialogs matched by the template. Expecting exactly one catches a wrong
        // template id, a button that opened nothing, and a dialog opened twice.
        int opened = 0;
        // Registered before the sheet opens, so the status dialog opened from within the sheet's
        // handler is matched when it appears.
        au::OnDialog(au::Match::Template(templateId), [&](au::Dialog& d, const au::DialogEvent&) {
            ++opened;
            handler(d);
        });
        std::vector<BYTE> out;
        OpenDocumentSheet(printer, DM_IN_PROMPT | DM_OUT_BUFFER,
                          [&](au::Dialog& d, const au::DialogEvent&) {
                              // Runs on the open sheet just before the click, after the sheet
                              // itself has started talking to the monitor.
                              if (beforeClick) beforeClick();
                              EXPECT_TRUE(d.Click(kStatusButton));
                              // Each handler closes the status dialog with OK or Cancel. The sheet
                              // is then ended with OK, so its record reaches out.
                              d.End(IDOK);
                          },
                          &out);
        EXPECT_EQ(opened, 1);
        return out;
    }
};

TEST_F(StatusDialogs, TheBannerSaysWhatStateThePrinterIsIn) {
    struct Case {
        const char* name;
        bool answers;
        DWORD cardsSinceClean;
        StatusBannerState banner;
        COLORREF band;
    };
    const Case cases[] = {
        {"connected", true, 999, {BANNER_GREEN, 1, 12550}, RGB(0, 255, 0)},
        {"clean due at the limit", true, 1000, {BANNER_RED, 1, 12552}, RGB(255, 0, 0)},
        {"no answer", false, 0, {BANNER_RED, 0, 12554}, RGB(255, 0, 0)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Clears the replies left by the previous case; the "no answer" case relies on this, since
        // it sets none.
        SheetMonitor::Reset();
        if (c.answers) {
            RastelStatus status = MainStatus();
            status.CardsSinceClean = c.cardsSinceClean;
            // A count of 999 stays under the 1000 between cleans: green banner, text 12550. A
            // count of exactly 1000 turns it red with 12552, so the limit itself counts as due.
            Report(status);
        }
        OpenStatus(kMain, 21210, [&](au::Dialog& d) {
            const Seen seen = Look(d);
            EXPECT_EQ(seen.banner.ColourKind, c.banner.ColourKind);
            EXPECT_EQ(seen.banner.Bold, c.banner.Bold);
            EXPECT_EQ(seen.banner.TextId, c.banner.TextId);
            EXPECT_EQ(seen.bannerPixel, c.band);
            d.Click(IDCANCEL);
        });
    }
}

TEST_F(StatusDialogs, ARemotePrinterIsNotAskedAndShowsTheYellowBanner) {
    Report(MainStatus());
    HANDLE printer = MachineRoot::Open(kMain, PRINTER_ALL_ACCESS);
    DWORD needed = 0;
    GetPrinterW(printer, 2, nullptr, 0, &needed);
    std::vector<BYTE> info(needed);
    ASSERT_TRUE(GetPrinterW(printer, 2, info.data(), needed, &needed));
    // Marks the printer shared and on the network, which the dialog treats as remote.
    reinterpret_cast<PRINTER_INFO_2W*>(info.data())->Attributes |=
        PRINTER_ATTRIBUTE_SHARED | PRINTER_ATTRIBUTE_NETWORK;
    ASSERT_TRUE(SetPrinterW(printer, 2, info.data(), 0));
    ClosePrinter(printer);
    // Reading the request log here is done so that the check inside the dialog sees only what the
    // dialog itself asked, not the sheet's earlier polls.
    const auto forgetTheSheetsRequests = [] { SheetMonitor::Requests(); };
    OpenStatus(kMain, 21210, [&](au::Dialog& d) {
        EXPECT_EQ(SheetMonitor::Requests().find(u"PollRastelStatus"), std::u16string::npos);
        const Seen seen = Look(d);
        EXPECT_EQ(seen.banner.ColourKind, DWORD(BANNER_YELLOW));
        EXPECT_EQ(seen.banner.Bold, 0u);
        EXPECT_EQ(seen.banner.TextId, 12556u);
        EXPECT_EQ(seen.bannerPixel, RGB(255, 255, 0));
        // "Refresh" asks whatever the printer is.
        EXPECT_TRUE(d.Click(STATUS_REFRESH_BUTTON));
        // Refresh polls even a remote printer, yet the banner keeps the remote text 12556.
        EXPECT_NE(SheetMonitor::Requests().find(u"PollRastelStatus"), std::u16string::npos);
        EXPECT_EQ(Look(d).banner.TextId, 12556u);
        d.Click(IDCANCEL);
    }, forgetTheSheetsRequests);
}

TEST_F(StatusDialogs, TheMainRangePagesShowTheStatusRecord) {
    Report(MainStatus());
    OpenStatus(kMain, 21210, [&](au::Dialog& d) {
        const std::vector<std::u16string> details = {u"Trelvo M200", u"SN-4711", u"PH-0815",
                                                     u"V3.12",       u"YMCKO",   u"Yes"};
        // Field ids 22030 onward are reused on every tab, so the same ids read a different page
        // after each Select. "Yes" comes from HandFeed = 1.
        for (int i = 0; i < 6; ++i) EXPECT_EQ(Field(d, 22030 + i), details[size_t(i)]) << i;

        EXPECT_TRUE(d.Select(STATUS_TAB_CONTROL, 1));
        EXPECT_EQ(Field(d, 22030), u"YMCKO");
        EXPECT_EQ(Field(d, 22031), u"300");
        EXPECT_EQ(d.SendItem(STATUS_DYE_FILM_BAR, PBM_GETPOS), 75); // (300 - 75) x 100 / 300
        EXPECT_EQ(Field(d, STATUS_DYE_FILM_PERCENT), u"75%");
        EXPECT_EQ(Field(d, 22032), u"1234");
        EXPECT_EQ(Field(d, 22033), u"567");

        EXPECT_TRUE(d.Select(STATUS_TAB_CONTROL, 2));
        const std::vector<std::u16string> cleaning = {u"89", u"356", u"1000", u"4"};
        for (int i = 0; i < 4; ++i) EXPECT_EQ(Field(d, 22030 + i), cleaning[size_t(i)]) << i;

        // Exactly one page shows at a time.
        int shown = 0;
        // The tab control's child windows are its pages; counting the visible ones proves that
        // reused ids can only be read from the page on show.
        for (HWND page = GetWindow(d.Item(STATUS_TAB_CONTROL), GW_CHILD); page; page = GetWindow(page, GW_HWNDNEXT))
            shown += IsWindowVisible(page) ? 1 : 0;
        EXPECT_EQ(shown, 1);
        d.Click(IDOK);
    });
}

TEST_F(StatusDialogs, RefreshShowsTheNewStatusOnTheSameTab) {
    Report(MainStatus());
    OpenStatus(kMain, 21210, [&](au::Dialog& d) {
        // The Cleaning tab is selected before Refresh, to show that Refresh redraws in place
        // instead of going back to the first tab.
        EXPECT_TRUE(d.Select(STATUS_TAB_CONTROL, 2));
        RastelStatus later = MainStatus();
        later.CardsSinceClean = 1500;
        // A capacity of 0 must give 0% rather than a division by zero; 1500 cards since the last
        // clean is over the 1000 limit, so the banner turns red with 12552.
        later.FilmCapacity = 0; // no capacity: nothing remains
        Report(later);
        EXPECT_TRUE(d.Click(STATUS_REFRESH_BUTTON));
        EXPECT_EQ(d.SendItem(STATUS_TAB_CONTROL, TCM_GETCURSEL), 2);
        EXPECT_EQ(Field(d, 22030), u"1500");
        EXPECT_EQ(Look(d).banner.TextId, 12552u);
        EXPECT_TRUE(d.Select(STATUS_TAB_CONTROL, 1));
        EXPECT_EQ(Field(d, STATUS_DYE_FILM_PERCENT), u"0%");
        // More shots counted than the film holds: nothing remains (not a wrapped-around share).
        later.FilmCapacity = 300;
        // With 301 shots used of 300, the remaining count would wrap if taken unsigned; the dialog
        // shows 0% and an empty bar.
        later.FilmShotsUsed = 301;
        Report(later);
        EXPECT_TRUE(d.Click(STATUS_REFRESH_BUTTON));
        EXPECT_EQ(Field(d, STATUS_DYE_FILM_PERCENT), u"0%");
        EXPECT_EQ(d.SendItem(STATUS_DYE_FILM_BAR, PBM_GETPOS), 0);
        d.Click(IDCANCEL);
    });
}

TEST_F(StatusDialogs, OkIsNotedInTheRecordAndCancelIsNot) {
    Report(MainStatus());
    for (const INT_PTR answer : {IDOK, IDCANCEL}) {
        // Each pass opens a fresh sheet; only OK sets StatusDialogFlag in the returned record, and
        // Cancel leaves it 0.
        const std::vector<BYTE> out = OpenStatus(kMain, 21210, [&](au::Dialog& d) { d.Click(int(answer)); });
        EXPECT_EQ(Record(out).Private.StatusDialogFlag, answer == IDOK ? 1 : 0);
    }
}

TEST_F(StatusDialogs, TheSecondFamilyShowsItsFourRecords) {
    Report(SarnetRecords());
    OpenStatus(kSarnet, 21211, [&](au::Dialog& d) {
        // Green with 12550, the same text as a connected main-range printer. The Details page
        // holds both film types in its last two fields.
        EXPECT_EQ(Look(d).banner.TextId, 12550u);
        const std::vector<std::u16string> details = {u"N800", u"N8-0001",   u"PH-N8",
                                                     u"1.05", u"YMCKK-500", u"CLEAR-1000"};
        for (int i = 0; i < 6; ++i) EXPECT_EQ(Field(d, 22030 + i), details[size_t(i)]) << i;

        EXPECT_TRUE(d.Select(STATUS_TAB_CONTROL, 1));
        EXPECT_EQ(Field(d, 22031), u"500");
        EXPECT_EQ(Field(d, STATUS_DYE_FILM_PERCENT), u"100%"); // 130 shown as 100
        EXPECT_EQ(Field(d, 22034), u"CLEAR-1000");
        EXPECT_EQ(Field(d, 22035), u"1000");
        EXPECT_EQ(d.SendItem(STATUS_TRANSFER_FILM_BAR, PBM_GETPOS), 42);
        EXPECT_EQ(Field(d, 22032), u"2000");
        EXPECT_EQ(Field(d, 22033), u"300");

        EXPECT_TRUE(d.Select(STATUS_TAB_CONTROL, 2));
        const std::vector<std::u16string> cleaning = {u"12", u"48", u"3"};
        for (int i = 0; i < 3; ++i) EXPECT_EQ(Field(d, 22030 + i), cleaning[size_t(i)]) << i;
        d.Click(IDCANCEL);
    });
}

TEST_F(StatusDialogs, TheSecondFamilyWithoutAModelOrWithCleaningOverdue) {
    SarnetStatus noModel = SarnetRecords();
    noModel.identity.Model[0] = 0;
    Report(noModel);
    OpenStatus(kSarnet, 21211, [&](au::Dialog& d) {
        // An empty model name gives text 12554, the same text as a printer that does not answer.
        // The Details page stays empty, while the other tabs still show their records.
        EXPECT_EQ(Look(d).banner.TextId, 12554u);
        EXPECT_EQ(Field(d, 22031), u""); // the Details page stays empty
        EXPECT_TRUE(d.Select(STATUS_TAB_CONTROL, 2));
        EXPECT_EQ(Field(d, 22030), u"12"); // the other pages show the records
        d.Click(IDCANCEL);
    });
    SarnetStatus overdue = SarnetRecords();
    overdue.cleaning.CleaningOverdue = 1;
    Report(overdue);
    OpenStatus(kSarnet, 21211, [&](au::Dialog& d) {
        const Seen seen = Look(d);
        EXPECT_EQ(seen.banner.TextId, 12552u);
        // The overdue flag alone turns the banner red and bold with 12552, with the same counts
        // that gave green before.
        EXPECT_EQ(seen.banner.Bold, 1u);
        EXPECT_EQ(seen.bannerPixel, RGB(255, 0, 0));
        d.Click(IDCANCEL);
    });
}

// The pages' place in the tab control follows the screen's DPI class; Help opens the selected
// tab's topic.
TEST_F(StatusDialogs, PagesSitByTheScreensDpiClassAndHelpFollowsTheTab) {
    Report(MainStatus());
    const struct {
        int dpi;
        POINT details, others;
    } cases[] = {{96, {4, 25}, {4, 25}}, {120, {7, 30}, {7, 30}}, {144, {8, 36}, {8, 40}}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.dpi);
        TrvSetScreen(1280, 1024, c.dpi);
        int placed = 0;
        OpenStatus(kMain, 21210, [&](au::Dialog& d) {
            HWND tab = d.Item(STATUS_TAB_CONTROL);
            for (HWND page = GetWindow(tab, GW_CHILD); page; page = GetWindow(page, GW_HWNDNEXT)) {
                RECT rect = {};
                GetWindowRect(page, &rect);
                MapWindowPoints(nullptr, tab, reinterpret_cast<LPPOINT>(&rect), 2);
                // The Details page is told apart from the others by whether it holds control
                // 12502.
                const POINT expected = GetDlgItem(page, 12502) ? c.details : c.others; // 12502: "Model:"
                EXPECT_EQ(rect.left, expected.x);
                EXPECT_EQ(rect.top, expected.y);
                ++placed;
            }
            d.Click(IDCANCEL);
        });
        EXPECT_EQ(placed, 3);
    }
    // Restores the 96 DPI screen, so the Help part and the later tests run at the default scale.
    TrvSetScreen(1280, 1024, 96);
    const std::u16string topics[] = {u"details.htm", u"statistics.htm", u"cleaning.htm"};
    OpenStatus(kMain, 21210, [&](au::Dialog& d) {
        // The tabs are walked from 2 down to 0, so the help requests arrive in reverse order;
        // hence topics[2 - i] below.
        for (int tab = 2; tab >= 0; --tab) {
            EXPECT_TRUE(d.Select(STATUS_TAB_CONTROL, tab));
            EXPECT_TRUE(d.Click(3));
        }
        d.Click(IDCANCEL);
    });
    const auto help = au::HelpRequests();
    ASSERT_EQ(help.size(), 3u);
    for (int i = 0; i < 3; ++i) EXPECT_EQ(help[size_t(i)].topic, topics[2 - i]);
}

// The modern look's dialogs show the same records on a white dialog and white pages, and give the
// sheet's buttons the look's font.
TEST_F(StatusDialogs, TheModernDialogsShowTheRecordsOnWhite) {
    const std::u16string modern = u"2";
    // A UITYPE user value of "2" gives the modern look, whose templates are 21661 and 21670.
    SetUserValue(u"UITYPE", &modern, nullptr);
    Report(MainStatus());
    // Both families are answered at once, so either case's dialog finds its records.
    Report(SarnetRecords());
    const auto white = [](HWND window) {
        RECT client = {};
        GetClientRect(window, &client);
        DrawDuePaints(window);
        HDC dc = GetDC(window);
        // Sampled 3 pixels in from the bottom-right corner, away from the controls, after the due
        // paints are drawn.
        const COLORREF pixel = GetPixel(dc, client.right - 3, client.bottom - 3);
        ReleaseDC(window, dc);
        return pixel == RGB(255, 255, 255);
    };
    const struct {
        const char16_t* printer;
        WORD templateId;
        const char16_t* model;
    } cases[] = {{kMain, 21661, u"Trelvo M200"}, {kSarnet, 21670, u"N800"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.templateId);
        OpenStatus(c.printer, c.templateId, [&](au::Dialog& d) {
            d.Pump();
            EXPECT_EQ(Field(d, 22030), c.model);
            EXPECT_EQ(Look(d).banner.TextId, 12550u);
            EXPECT_TRUE(white(d.Window()));
            HWND tab = d.Item(STATUS_TAB_CONTROL);
            // Only the visible page is checked, because hidden pages are not painted.
            for (HWND page = GetWindow(tab, GW_CHILD); page; page = GetWindow(page, GW_HWNDNEXT))
                if (IsWindowVisible(page)) EXPECT_TRUE(white(page));
            d.Click(IDOK);
        });
    }
}

} // namespace
