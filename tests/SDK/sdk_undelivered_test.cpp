// Commands that cannot reach the printer fail: with the spooler service stopped, with the printer
// deleted, with the printer itself gone from its port (network or USB), and on the second family,
// whose monitor has no command transport. Each command export is asked under each condition on a printer of either
// family; none reports done, none leaves its frame (a password among them) in the printer's data,
// and nothing reaches the printer.
#include <functional>
#include <tuple>

#include "sdk_monitor_fixture.h"

namespace {

// What is taken away: nothing, the spooler service, the printer (deleted), or the printer itself
// from its port (a network printer, or a USB printer).
enum class Gone { Nothing, SpoolerService, Printer, Device, UsbDevice };
using Param = std::tuple<trvsim::Family, Gone>;

class SdkUndelivered : public SdkOnMonitor, public ::testing::WithParamInterface<Param> {
protected:
    SdkUndelivered() {
        if (SecondFamily()) UseSecondFamily();
    }
    void SetUp() override {
        SdkOnMonitor::SetUp();
        if (HasFatalFailure()) return;
        // A command the monitor cannot send waits half a second, not the default 30 s.
        HKEY key = nullptr;
        ASSERT_EQ(RegCreateKeyExW(HKEY_LOCAL_MACHINE, u"Software\\Velmor\\SDK", 0, nullptr, 0, KEY_ALL_ACCESS,
                                  nullptr, &key, nullptr),
                  ERROR_SUCCESS);
        const DWORD waitMs = 500;
        RegSetValueExW(key, u"CommandWaitTime", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&waitMs), sizeof waitMs);
        RegCloseKey(key);
    }
    bool SecondFamily() const { return std::get<0>(GetParam()) == trvsim::Family::Sarnet; }
    Gone What() const { return std::get<1>(GetParam()); }
    bool UsbWanted() const override { return What() == Gone::UsbDevice; }

    // Takes away what the condition names.
    void TakeAway() {
        switch (What()) {
        case Gone::Nothing: break;
        case Gone::SpoolerService: TrvStopSpoolerService(); break;
        case Gone::Printer: {
            HANDLE printer = Open(kName);
            ASSERT_NE(printer, nullptr);
            ASSERT_TRUE(DeletePrinter(printer)) << GetLastError();
            ClosePrinter(printer);
            break;
        }
        case Gone::Device:
        case Gone::UsbDevice:
            printers_.clear();
            sim_ = nullptr;
            break;
        }
    }

    // What every command gives: a deleted printer, or one its monitor finds off line (a USB
    // printer no longer on its port), is no printer; without a monitor that takes commands the
    // command fails; a network printer that went away is busy to its monitor, which keeps the
    // command: it is not sent within the wait.
    long Expected() const {
        if (What() == Gone::Printer) return SDK_NO_PRINTER;
        if (SecondFamily()) return SDK_FAILED;
        if (What() == Gone::UsbDevice) return SDK_NO_PRINTER;
        if (What() == Gone::Device) return SDK_TIMEOUT;
        return SDK_FAILED;
    }
};

TEST_P(SdkUndelivered, NoCommandReportsDone) {
    const long expected = Expected();
    BYTE one = 1;
    const BYTE track[] = "1234567890";
    MagEncodeRequestA encode = {MAG_ISO, 0, 0, {{10, "1234567890", 0, 0, 0, 0}, {}, {}}};
    struct Case {
        const char* name;
        std::function<long()> call;
        long result;
    };
    // The ID_ family's wrappers of main-range commands refuse the second family before sending.
    const long mainRangeOnly = SecondFamily() ? SDK_FAILED : expected;
    const std::vector<Case> cases = {
        {"GeneralCommand", [&] { return GeneralCommand(session, "TST"); }, expected},
        {"PrintTestCard", [&] { return PrintTestCard(session); }, expected},
        {"SetEjectMode", [&] { return SetEjectMode(session, 1); }, expected},
        {"ID_EjectMode write", [&] { return ID_EjectMode(session, SDK_WRITE, &one); }, expected},
        {"ID_PasswordA", [&] { return ID_PasswordA(session, 1, "secret", ""); }, expected},
        {"EjectCardA", [&] { return EjectCardA(session); }, expected},
        {"FeedCardA", [&] { return FeedCardA(session, 0, 0); }, expected},
        {"ErrorResponse", [&] { return ErrorResponse(session, 0); }, expected},
        {"EncodeMagStripe", [&] { return EncodeMagStripe(session, 1, 10, track, 0, 0, 0, 0, 0, 0, 0); }, expected},
        {"ID_EncodeMagA", [&] { return ID_EncodeMagA(session, &encode); }, expected},
        {"ID_PrintTestCard", [&] { return ID_PrintTestCard(session); }, mainRangeOnly},
        {"ID_GeneralCommandA", [&] { return ID_GeneralCommandA(session, "TST"); }, mainRangeOnly},
    };
    TakeAway();
    if (HasFatalFailure()) return;
    for (const Case& c : cases) EXPECT_EQ(c.call(), c.result) << c.name;

    if (What() != Gone::Printer) {
        HANDLE printer = Open(kName);
        for (DWORD i = 0;; ++i) {
            char16_t value[128];
            BYTE data[512];
            DWORD nameNeeded = 0, type = 0, dataNeeded = 0;
            if (EnumPrinterDataW(printer, i, value, sizeof value, &nameNeeded, &type, data, sizeof data,
                                 &dataNeeded) != ERROR_SUCCESS)
                break;
            EXPECT_NE(std::u16string(value), u"GeneralCommand") << "no command stays stored";
        }
        ClosePrinter(printer);
    }
    if (sim_) {
        for (const std::string& line : sim_->printer().Log())
            for (const char* command : {"TST", "EEJ", "PWD", "EJT", "CHPDWN", "OKY", "MAG1"})
                EXPECT_EQ(line.find(command), std::string::npos) << line;
    }
}

const Param kConditions[] = {
    {trvsim::Family::Main, Gone::SpoolerService},   {trvsim::Family::Main, Gone::Printer},
    {trvsim::Family::Main, Gone::Device},           {trvsim::Family::Main, Gone::UsbDevice},
    {trvsim::Family::Sarnet, Gone::Nothing},
    {trvsim::Family::Sarnet, Gone::SpoolerService}, {trvsim::Family::Sarnet, Gone::Printer},
    {trvsim::Family::Sarnet, Gone::Device},
};

std::string ConditionName(const ::testing::TestParamInfo<Param>& info) {
    static const char* const gone[] = {"Nothing", "SpoolerStopped", "PrinterDeleted", "PrinterUnplugged",
                                       "UsbPrinterUnplugged"};
    return std::string(std::get<0>(info.param) == trvsim::Family::Sarnet ? "SecondFamily" : "MainRange") +
           gone[int(std::get<1>(info.param))];
}

INSTANTIATE_TEST_SUITE_P(Conditions, SdkUndelivered, ::testing::ValuesIn(kConditions), ConditionName);

} // namespace
