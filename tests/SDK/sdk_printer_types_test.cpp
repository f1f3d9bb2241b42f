// What each export offers to each printer type: the second family (3), an unknown printer (255)
// and the earlier printer types (0, 1) that no monitor of this package reports. The printer's
// monitor is the property-sheet suites' stub, which answers "GetOEMID" as the test asks, so that
// every type can be had; what the main range's monitor answers is sdk_transport's.
#include <functional>

#include "../src/sheet_fixture.h"
#include "sdk_fixture.h"
#include "../driver_record.h"

namespace {

using sheettest::SheetMonitor;

class SdkPrinterTypes : public SdkPrinter, public ::testing::WithParamInterface<DWORD> {
protected:
    static constexpr const char16_t* kTyped = u"Typed Printer";

    void SetUp() override {
        SdkPrinter::SetUp();
        if (HasFatalFailure()) return;
        SheetMonitor::Reset();
        MONITOR_INFO_2W monitor{const_cast<LPWSTR>(SheetMonitor::kName), nullptr, const_cast<LPWSTR>(u"trvsheetlm.dll")};
        ASSERT_TRUE(AddMonitorW(nullptr, 2, reinterpret_cast<LPBYTE>(&monitor)));
        // A port of its own: the first printer of a port decides its monitor.
        const std::string jobFile = Folder() + "/typed.prn";
        const char16_t* driver = u"Trelvo N800 (V2)";
        std::u16string port(jobFile.begin(), jobFile.end());
        ASSERT_TRUE(TrvAddPortW(port.c_str()));
        ASSERT_TRUE(AddTestDriverRecord({driver, SheetMonitor::kName, u"TRVU.dll", u"TRVUI.dll", u"TRVUI.dll"}));
        ASSERT_TRUE(AddTestPrinter(kTyped, driver, port.c_str()));
        ASSERT_TRUE(TrvStartSpoolerService());

        const DWORD type = GetParam();
        if (type != OEM_UNKNOWN) SheetMonitor::SetReply(u"GetOEMID", &type, sizeof(type));
        const DWORD usb = CONNECTION_USB;
        SheetMonitor::SetReply(u"ConnectionType", &usb, sizeof(usb));
        SheetMonitor::SetReply(u"PrinterMessage", "PAPER OUT", 10);
        for (const char16_t* empty : {u"APISession", u"APISessionEnd", u"SendGeneralCommand", u"EjectCard", u"FeedCard"})
            SheetMonitor::SetReply(empty, nullptr, 0);
        // A monitor of the earlier types takes commands: it reports none pending. The second
        // family's monitor has no command transport and does not know the name.
        const DWORD nonePending = 0;
        if (type <= 1) SheetMonitor::SetReply(u"GeneralCommandPend", &nonePending, sizeof(nonePending));
        typedDc_ = CreateDCW(u"WINSPOOL", kTyped, nullptr, nullptr);
        ASSERT_NE(typedDc_, nullptr);
        ASSERT_EQ(ID_OpenSession(typedDc_, &session_, SESSION_NORMAL), SDK_OK);
    }
    void TearDown() override {
        if (session_) ID_CloseSession(session_);
        session_ = nullptr;
        if (typedDc_) DeleteDC(typedDc_);
        TrvStopSpoolerService();
        SdkPrinter::TearDown();
    }
    HDC typedDc_ = nullptr;
};

TEST_P(SdkPrinterTypes, ExportsOfferedByPrinterType) {
    const DWORD type = GetParam();
    CApiSession* s = session_;
    BYTE byte = 1;
    char text[64] = {};
    WCHAR wide[64] = {};
    DWORD size = sizeof(text);
    RastelStatus status = {};
    const bool second = type == OEM_SARNET, earlier = type <= 1;
    // Expected results: second family, unknown printer, earlier types.
    auto pick = [&](long sarnet, long unknown, long older) { return second ? sarnet : earlier ? older : unknown; };
    struct Case {
        const char* name;
        std::function<long()> call;
        long expected;
    };
    const std::vector<Case> cases = {
        {"GetPrinterType", [&] { return GetPrinterType(s); }, long(type)},
        {"ID_PrinterType", [&] { return ID_PrinterType(s); }, long(type)},
        {"ID_PrinterModel", [&] { return ID_PrinterModel(s); }, SDK_FAILED},
        {"ID_ConnectionType", [&] { return ID_ConnectionType(s); }, CONNECTION_USB},
        {"ID_PrintSpeed with no record", [&] { return ID_PrintSpeed(s, SDK_READ, nullptr); },
         pick(SDK_UNSUPPORTED_PRINTER, SDK_BAD_ARGUMENT, SDK_BAD_ARGUMENT)},
        {"ID_Rewritable with no record", [&] { return ID_Rewritable(s, SDK_WRITE, nullptr); },
         pick(SDK_UNSUPPORTED_PRINTER, SDK_BAD_ARGUMENT, SDK_BAD_ARGUMENT)},
        {"ID_HandFeed", [&] { return ID_HandFeed(s, SDK_READ, &byte); }, pick(SDK_UNSUPPORTED_PRINTER, SDK_FAILED, SDK_FAILED)},
        {"ID_SmartOffset", [&] { return ID_SmartOffset(s, SDK_READ, &byte); },
         pick(SDK_UNSUPPORTED_PRINTER, SDK_FAILED, SDK_FAILED)},
        {"ID_SmartMode", [&] { return ID_SmartMode(s, SDK_READ, &byte); }, pick(SDK_UNSUPPORTED_PRINTER, SDK_FAILED, SDK_FAILED)},
        {"ID_EraseSpeed", [&] { return ID_EraseSpeed(s, SDK_READ, &byte); }, pick(SDK_UNSUPPORTED_PRINTER, SDK_FAILED, SDK_FAILED)},
        {"ID_HorzEject", [&] { return ID_HorzEject(s, SDK_READ, &byte); }, pick(SDK_UNSUPPORTED_PRINTER, SDK_FAILED, SDK_FAILED)},
        // No printer-type test: the read needs a main-range status; the write is sent, and fails
        // where no monitor takes commands.
        {"ID_EjectMode read", [&] { return ID_EjectMode(s, SDK_READ, &byte); }, SDK_FAILED},
        {"ID_EjectMode write", [&] { return ID_EjectMode(s, SDK_WRITE, &byte); }, pick(SDK_FAILED, SDK_FAILED, SDK_OK)},
        {"ID_LastMessageW", [&] { return ID_LastMessageW(s, wide, &size); }, pick(SDK_UNSUPPORTED_PRINTER, SDK_FAILED, SDK_UNSUPPORTED_PRINTER)},
        {"ID_LastMessageA", [&] { return ID_LastMessageA(s, nullptr, &size); },
         pick(SDK_UNSUPPORTED_PRINTER, SDK_FAILED, SDK_UNSUPPORTED_PRINTER)},
        {"GetLastRastelMessage", [&] { return GetLastRastelMessage(s, wide, &size); }, SDK_NOT_SUPPORTED},
        {"GetRastelInfo", [&] { return GetRastelInfo(s, &status); }, SDK_NOT_SUPPORTED},
        {"FlipCard", [&] { return FlipCard(s); }, SDK_FAILED},
        // The main range's wrapped commands: refused for types above 2.
        {"ID_FeedCard", [&] { return ID_FeedCard(s, 0, 0); }, pick(SDK_FAILED, SDK_FAILED, SDK_OK)},
        {"ID_EjectCard", [&] { return ID_EjectCard(s); }, pick(SDK_FAILED, SDK_FAILED, SDK_OK)},
        {"ID_GeneralCommandA", [&] { return ID_GeneralCommandA(s, "TST"); }, pick(SDK_FAILED, SDK_FAILED, SDK_OK)},
        {"ID_PrintTestCard", [&] { return ID_PrintTestCard(s); }, pick(SDK_FAILED, SDK_FAILED, SDK_OK)},
        {"ID_CleanPrinter", [&] { return ID_CleanPrinter(s); }, pick(SDK_FAILED, SDK_FAILED, SDK_OK)},
        {"ID_RestartPrinter", [&] { return ID_RestartPrinter(s); }, pick(SDK_FAILED, SDK_FAILED, SDK_OK)},
        {"ID_EraseCard", [&] { return ID_EraseCard(s, 1, 0, 0, 0, 0); }, pick(SDK_FAILED, SDK_FAILED, SDK_OK)},
        {"ID_PrinterInfo", [&] { return ID_PrinterInfo(s, &status); }, pick(SDK_FAILED, SDK_FAILED, SDK_NOT_SUPPORTED)},
        {"ID_PrinterStatus", [&] { return ID_PrinterStatus(s); }, pick(SDK_FAILED, SDK_FAILED, PRINTER_IN_ERROR)},
        {"ID_FlipCard", [&] { return ID_FlipCard(s); }, SDK_FAILED},
        // The settings of the device context serve every type.
        {"ID_ColourCorrection", [&] { return ID_ColourCorrection(s, SDK_READ, &byte); }, SDK_OK},
    };
    for (const Case& c : cases) EXPECT_EQ(c.call(), c.expected) << c.name << ", printer type " << type;

    // The earlier types' message is the monitor's ANSI text.
    size = 4;
    EXPECT_EQ(GetLastPrinterMessage(s, text, &size), earlier ? SDK_FAILED : SDK_NOT_SUPPORTED);
    if (earlier) {
        EXPECT_EQ(size, 10u) << "the bytes needed";
        size = sizeof(text);
        EXPECT_EQ(GetLastPrinterMessage(s, text, &size), SDK_OK);
        EXPECT_STREQ(text, "PAPER OUT");
    }
    // A command goes to the monitor as a stored frame and a send request, and is done once the
    // monitor reports it sent; a monitor that reports no pending command is never asked to send
    // one. Nothing stays stored.
    const std::u16string requests = SheetMonitor::Requests();
    if (earlier)
        EXPECT_NE(requests.find(u"GeneralCommandPend\nSendGeneralCommand\nGeneralCommandPend\n"), std::u16string::npos);
    else
        EXPECT_EQ(requests.find(u"SendGeneralCommand"), std::u16string::npos) << "no command was stored for sending";
    HANDLE printer = nullptr;
    PRINTER_DEFAULTSW defaults = {nullptr, nullptr, PRINTER_ALL_ACCESS};
    std::u16string name = kTyped;
    ASSERT_TRUE(OpenPrinterW(name.data(), &printer, &defaults));
    for (DWORD i = 0;; ++i) {
        char16_t value[128];
        BYTE data[512];
        DWORD nameNeeded = 0, valueType = 0, dataNeeded = 0;
        if (EnumPrinterDataW(printer, i, value, sizeof value, &nameNeeded, &valueType, data, sizeof data, &dataNeeded) !=
            ERROR_SUCCESS)
            break;
        EXPECT_NE(std::u16string(value), u"GeneralCommand");
    }
    ClosePrinter(printer);
}

INSTANTIATE_TEST_SUITE_P(Types, SdkPrinterTypes, ::testing::Values(DWORD(OEM_SARNET), DWORD(OEM_UNKNOWN), DWORD(1)),
                         [](const ::testing::TestParamInfo<DWORD>& info) {
                             return info.param == OEM_SARNET ? "SecondFamily"
                                    : info.param == OEM_UNKNOWN ? "Unknown"
                                                                : "Earlier";
                         });

} // namespace
