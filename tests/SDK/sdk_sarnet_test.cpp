// The SDK on a printer of the second family: its language monitor SRNMON in the spooler service and
// a simulated printer of that family, on USB (the port's device socket) and on the network. The
// session learns the printer's type and connection from the monitor, the exports that serve only
// the main range refuse, and a card drawn on canvases is printed through the monitor and decoded
// by the printer. That a command fails, SRNMON having no command transport, is sdk_undelivered's.
#include "sdk_monitor_fixture.h"

namespace {

class SdkOnSarnet : public SdkOnMonitor, public ::testing::WithParamInterface<bool> {
protected:
    SdkOnSarnet() { UseSecondFamily(); }
    void SetUp() override {
        SdkOnMonitor::SetUp();
        if (HasFatalFailure()) return;
        // The second family's colour table, as trvctl init installs it.
        ASSERT_TRUE(InstallDriverFiles({"TRVIOX.dll"}));
    }
    bool Network() const { return GetParam(); }
    bool UsbWanted() const override { return !Network(); }
};

TEST_P(SdkOnSarnet, SessionTypeConnectionAndTheExportsOffered) {
    CApiSession* s = session;
    const long connection = Network() ? CONNECTION_NETWORK : CONNECTION_USB;
    BYTE byte = 1;
    WCHAR wide[64] = {};
    DWORD size = sizeof wide;
    struct Case {
        const char* name;
        long result, expected;
    };
    const Case cases[] = {
        {"GetPrinterType", GetPrinterType(s), OEM_SARNET},
        {"ID_PrinterType", ID_PrinterType(s), OEM_SARNET},
        {"ID_ConnectionType", ID_ConnectionType(s), connection},
        {"GetConnectionType", GetConnectionType(s), connection},
        // Not offered for the second family.
        {"ID_PrintSpeed", ID_PrintSpeed(s, SDK_READ, nullptr), SDK_UNSUPPORTED_PRINTER},
        {"ID_HandFeed", ID_HandFeed(s, SDK_READ, &byte), SDK_UNSUPPORTED_PRINTER},
        {"ID_LastMessageW", ID_LastMessageW(s, wide, &size), SDK_UNSUPPORTED_PRINTER},
        // The main range's status and commands: SRNMON answers neither "PrinterStatus" nor the
        // command names, and the wrapped commands refuse a printer type above 2.
        {"ID_PrinterStatus", ID_PrinterStatus(s), SDK_FAILED},
        {"ID_EjectCard", ID_EjectCard(s), SDK_FAILED},
        {"GetRastelInfo", [&] {
             RastelStatus status = {};
             return long(GetRastelInfo(s, &status));
         }(), SDK_NOT_SUPPORTED},
    };
    for (const Case& c : cases) EXPECT_EQ(c.result, c.expected) << c.name;
}

// A card drawn on the front colour and resin canvases, printed through the spooler service and
// SRNMON, decodes as one valid card of the second family.
TEST_P(SdkOnSarnet, CardPrintedThroughTheMonitor) {
    for (BYTE slot : {BYTE(CANVAS_FRONT_COLOUR), BYTE(CANVAS_FRONT_RESIN)}) {
        HDC canvas = nullptr;
        ASSERT_EQ(ID_CanvasInit(session, &canvas, slot), SDK_OK);
    }
    const ShapeItem box = {SHAPE_RECTANGLE, RGB(200, 30, 30), 1, RGB(200, 30, 30), 50, 50, 400, 300, {}};
    ASSERT_EQ(ID_DrawShape(session, CANVAS_FRONT_COLOUR, &box), SDK_OK);
    const TextItemW text = {u"ALEX SAMPLE", 100, 500, 0, u"DejaVu Sans", 24, RGB(0, 0, 0), 0};
    ASSERT_EQ(ID_DrawTextW(session, CANVAS_FRONT_RESIN, &text), SDK_OK);
    ASSERT_EQ(ID_PrintCard(session), SDK_OK);

    ASSERT_TRUE(sim_->printer().WaitForJobs(1, 120000));
    const trvsim::JobRecord job = sim_->printer().Jobs()[0];
    EXPECT_EQ(job.channel, Network() ? "job" : "device");
    EXPECT_EQ(job.cards, 1u);
    EXPECT_EQ(job.violations, 0u);
    EXPECT_EQ(job.status, "printed");
}

INSTANTIATE_TEST_SUITE_P(Connection, SdkOnSarnet, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool>& info) { return info.param ? "Network" : "Usb"; });

} // namespace
