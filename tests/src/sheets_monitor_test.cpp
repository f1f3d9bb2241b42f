// The printer pages with the product's language monitors and a simulated network printer: the
// Printer page shows what the printer reports, the cleaning dialog's "Clean" reaches the printer,
// the printer status dialogs of both families follow the printer, and the Tools page shows the
// printer's report.
#include <random>

#include "sheet_fixture.h"
#include "simulator.h"
#include "src/pages/status_dialog.h"
#include "../driver_record.h"

namespace {

using namespace sheettest;

class SheetsWithMonitor : public SheetTest {
protected:
    static constexpr DWORD kPollMs = 50;

    void SetUp() override {
        SheetTest::SetUp();
        // Both families' monitors, polling often.
        for (std::u16string name : {u"TRVMON", u"SRNMON"}) {
            HKEY key = nullptr;
            const std::u16string path = u"SYSTEM\\CurrentControlSet\\Control\\Print\\Monitors\\" + name;
            ASSERT_EQ(RegCreateKeyExW(HKEY_LOCAL_MACHINE, path.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr,
                                      &key, nullptr),
                      ERROR_SUCCESS);
            for (const char16_t* value : {u"IdleWaitTime", u"ErrorWaitTime"})
                RegSetValueExW(key, value, 0, REG_DWORD, reinterpret_cast<const BYTE*>(&kPollMs), sizeof kPollMs);
            RegCloseKey(key);
            std::u16string module = name + u".dll";
            MONITOR_INFO_2W monitor{name.data(), nullptr, module.data()};
            ASSERT_TRUE(AddMonitorW(nullptr, 2, reinterpret_cast<LPBYTE>(&monitor)));
        }
    }
    // A printer of the driver on a simulated network printer of its own, with the spooler service
    // running; the simulator, or null. The second family's printers use their own monitor.
    trvsim::Simulator* AddNetworkPrinter(const char16_t* printer, const char16_t* driverName,
                                         trvsim::Family family = trvsim::Family::Main) {
        std::u16string port;
        if (!AddTestDriverRecord({driverName, family == trvsim::Family::Main ? u"TRVMON" : u"SRNMON"}) ||
            !StartPrinter(family, &port) || !TrvAddPortW(port.c_str()) || !AddTestPrinter(printer, driverName, port.c_str()))
            return nullptr;
        if (!TrvSpoolerServiceRunning() && !TrvStartSpoolerService()) return nullptr;
        return sims_.back().get();
    }
    void TearDown() override {
        TrvStopSpoolerService();
        sims_.clear();
        SheetTest::TearDown();
    }

    // The simulated printer listens on the real ports of a loopback address of its own, so that
    // suites running at the same time never meet.
    bool StartPrinter(trvsim::Family family, std::u16string* port) {
        std::random_device seed;
        std::mt19937 pick(seed());
        std::uniform_int_distribution<int> part(1, 254);
        for (int attempt = 0; attempt < 50; ++attempt) {
            trvsim::SimulatorOptions options;
            options.family = family;
            options.printTimeMs = 0;
            options.host = "127." + std::to_string(part(pick)) + "." + std::to_string(part(pick)) + "." +
                           std::to_string(part(pick));
            auto sim = std::make_unique<trvsim::Simulator>(options);
            std::string why;
            if (!sim->Start(&why)) continue;
            *port = u"IP_" + std::u16string(options.host.begin(), options.host.end());
            sims_.push_back(std::move(sim));
            return true;
        }
        return false;
    }
    // The document sheet, whose Printer page opens the printer status dialog, closed with OK; the
    // record the caller gets.
    std::vector<BYTE> ClickPrinterStatus(const char16_t* printer) {
        std::vector<BYTE> out;
        OpenDocumentSheet(printer, DM_IN_PROMPT | DM_OUT_BUFFER,
                          [&](au::Dialog& d, const au::DialogEvent&) {
                              EXPECT_TRUE(d.Click(10561));
                              d.End(IDOK);
                          },
                          &out);
        return out;
    }
    // Whether the printer was asked for something that contains part (real time, bounded: the
    // monitor sends on its own thread).
    static bool Received(trvsim::Simulator* sim, const std::string& part) {
        for (int i = 0; i < 3000; ++i) {
            for (const std::string& line : sim->printer().Log())
                if (line.find(part) != std::string::npos) return true;
            Sleep(10);
        }
        return false;
    }

    std::vector<std::unique_ptr<trvsim::Simulator>> sims_;
};

TEST_F(SheetsWithMonitor, ThePrinterPageShowsThePrintersModel) {
    UseClassicLook();
    ASSERT_NE(AddNetworkPrinter(u"M200", u"Trelvo M200 (V2)"), nullptr);
    std::u16string model;
    std::vector<BYTE> out;
    OpenDocumentSheet(u"M200", DM_IN_PROMPT | DM_OUT_BUFFER,
                      [&](au::Dialog& d, const au::DialogEvent&) {
                          model = d.Text(22030);
                          d.End(IDCANCEL);
                      },
                      &out);
    EXPECT_EQ(model, u"Trelvo SIM");
}

TEST_F(SheetsWithMonitor, TheCleaningDialogCleansThePrinter) {
    UseClassicLook();
    trvsim::Simulator* sim = AddNetworkPrinter(u"S300", u"Trelvo S300 (V2)");
    ASSERT_NE(sim, nullptr);
    au::OnDialog(au::Match::Template(21260), [](au::Dialog& d, const au::DialogEvent&) {
        d.Click(12670);
        d.Click(IDCANCEL);
    });
    int boxes = 0;
    au::OnDialog(au::Match::Kind(au::DialogKind::MessageBox), [&](au::Dialog& d, const au::DialogEvent&) {
        ++boxes;
        d.End(IDOK);
    }, 0);
    std::vector<BYTE> out;
    OpenDocumentSheet(u"S300", DM_IN_PROMPT | DM_OUT_BUFFER,
                      [&](au::Dialog& d, const au::DialogEvent&) {
                          EXPECT_TRUE(d.Click(10541)); // "Clean the Printer"
                          d.End(IDCANCEL);
                      },
                      &out);
    EXPECT_TRUE(Received(sim, "CLN"));
    EXPECT_EQ(boxes, 0) << "a command the monitor took needs no word";
}

// The banner's text id of the open status dialog.
DWORD BannerText(const au::Dialog& status) {
    auto* state = reinterpret_cast<const StatusBannerState*>(GetWindowLongPtrW(status.Item(STATUS_BANNER_ID), 0));
    return state ? state->TextId : 0;
}

TEST_F(SheetsWithMonitor, TheStatusDialogFollowsThePrinterAndKeepsTheUsersAnswer) {
    UseClassicLook();
    trvsim::Simulator* sim = AddNetworkPrinter(u"M200", u"Trelvo M200 (V2)");
    ASSERT_NE(sim, nullptr);
    ASSERT_NE(sim->printer().Control("set cards-between-cleans 40").find("OK"), std::string::npos);
    std::u16string serial, capacity;
    DWORD connected = 0, unreachable = 0;
    au::OnDialog(au::Match::Template(21210), [&](au::Dialog& d, const au::DialogEvent&) {
        // The monitor fills the record on its own thread after the poll request: asked again until
        // the answer is there (real time, bounded).
        for (int attempt = 0; attempt < 100 && BannerText(d) != BANNER_CONNECTED_TEXT; ++attempt) d.Click(12410);
        connected = BannerText(d);
        serial = d.Text(22031);
        EXPECT_TRUE(d.Select(STATUS_TAB_CONTROL, 1));
        capacity = d.Text(22031);
        // A printer that stops answering (a reply already on its way may still arrive).
        EXPECT_NE(sim->printer().Control("offline on").find("OK"), std::string::npos);
        for (int attempt = 0; attempt < 100 && BannerText(d) != BANNER_NOT_CONNECTED_TEXT; ++attempt)
            d.Click(12410);
        unreachable = BannerText(d);
        d.Click(IDOK);
    });
    const std::vector<BYTE> out = ClickPrinterStatus(u"M200");
    EXPECT_EQ(connected, DWORD(BANNER_CONNECTED_TEXT));
    EXPECT_EQ(serial, u"SIM0000001");
    EXPECT_EQ(capacity, u"300");
    EXPECT_EQ(unreachable, DWORD(BANNER_NOT_CONNECTED_TEXT));
    EXPECT_EQ(reinterpret_cast<const CardDevmode*>(out.data())->Private.StatusDialogFlag, 1);
}

TEST_F(SheetsWithMonitor, TheSecondFamilysStatusDialogShowsItsRecordsAndTheCleanDue) {
    UseClassicLook();
    trvsim::Simulator* sim = AddNetworkPrinter(u"N800", u"Trelvo N800 (V2)", trvsim::Family::Sarnet);
    ASSERT_NE(sim, nullptr);
    ASSERT_NE(sim->printer().Control("set cards-between-cleans 0").find("OK"), std::string::npos);
    std::u16string model, capacity;
    DWORD banner = 0;
    au::OnDialog(au::Match::Template(21211), [&](au::Dialog& d, const au::DialogEvent&) {
        // The monitor answers once its port's status thread runs (real time, bounded).
        for (int attempt = 0; attempt < 100 && BannerText(d) != BANNER_CLEAN_REQUIRED_TEXT; ++attempt)
            d.Click(12410);
        banner = BannerText(d);
        model = d.Text(22030);
        EXPECT_TRUE(d.Select(STATUS_TAB_CONTROL, 1));
        capacity = d.Text(22031);
        d.Click(IDCANCEL);
    });
    const std::vector<BYTE> out = ClickPrinterStatus(u"N800");
    EXPECT_EQ(banner, DWORD(BANNER_CLEAN_REQUIRED_TEXT));
    EXPECT_EQ(model, u"Trelvo SIM");
    EXPECT_EQ(capacity, u"300");
    EXPECT_EQ(reinterpret_cast<const CardDevmode*>(out.data())->Private.StatusDialogFlag, 0);
}

TEST_F(SheetsWithMonitor, TheToolsPageShowsThePrintersReport) {
    trvsim::Simulator* sim = AddNetworkPrinter(u"M200", u"Trelvo M200 (V2)");
    ASSERT_NE(sim, nullptr);
    // The port's status thread runs (its first poll has asked the printer); from then on the report
    // is answered at the first ask, whenever the poll happens to run.
    ASSERT_TRUE(Received(sim, "status GPS"));
    std::u16string report;
    OpenPrinterSheet(u"M200", PRINTER_ALL_ACCESS, [&](au::Dialog& d, const au::DialogEvent&) {
        d.Click(25260);
        report = d.Text(22032);
        d.End(IDCANCEL);
    });
    EXPECT_NE(report.find(u"Trelvo SIM"), std::u16string::npos) << std::string(report.begin(), report.end());
}

} // namespace
