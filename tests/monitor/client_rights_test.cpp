// A client's rights across processes: the spooler service runs in a process of its own, started by
// an administrator, and trvctl asks it as a standard user (TRV_IDENTITY=user) from a process of
// its own. The service runs the request as that client, so the monitor's check "may this client
// administer the printer" holds: the stored printer command (it may carry a password) is neither
// read nor sent for a standard user, and is sent for an administrator.
#include "served_by_program.h"

namespace {

class ClientRights : public ServedByProgram<MonitorTest> {
protected:
    void SetUp() override {
        MonitorTest::SetUp();
        if (HasFatalFailure()) return;
        std::u16string port;
        sim_ = StartNetworkPrinter(&port);
        ASSERT_NE(sim_, nullptr);
        AddPrinter(kName, port);
        StartService();
        if (HasFatalFailure()) return;
        // The service's monitor has polled the printer once.
        ASSERT_TRUE(WaitFor([] { return ReadText(kName, u"RS_FWVersion") == u"V3.12"; }));
    }
    ProgramRun DataGet(const char* value, bool user) {
        return Trvctl({"data", "get", "Card Printer", value}, user);
    }
    static bool CommandStored() {
        HANDLE h = Open(kName);
        DWORD type = 0, needed = 0;
        DWORD rc = GetPrinterDataW(h, const_cast<LPWSTR>(u"GeneralCommand"), &type, nullptr, 0, &needed);
        ClosePrinter(h);
        return rc == ERROR_MORE_DATA;
    }

    static constexpr const char16_t* kName = u"Card Printer";
    trvsim::Simulator* sim_ = nullptr;
};

TEST_F(ClientRights, StoredCommandIsSentOnlyForAnAdministrator) {
    std::vector<BYTE> command = CommandFrame("REQ,MOD,DYN1,");
    HANDLE h = Open(kName);
    ASSERT_EQ(SetPrinterDataA(h, const_cast<LPSTR>("GeneralCommand"), REG_SZ, command.data(), DWORD(command.size())),
              static_cast<DWORD>(ERROR_SUCCESS));
    ClosePrinter(h);

    ProgramRun read = DataGet("GeneralCommand", true);
    EXPECT_NE(read.code, 0);
    EXPECT_NE(read.err.find("access denied"), std::string::npos) << read.err;
    EXPECT_EQ(read.out, "");

    ProgramRun send = DataGet("SendGeneralCommand", true);
    EXPECT_NE(send.code, 0) << send.out;
    EXPECT_NE(send.err.find("access denied"), std::string::npos) << send.err;
    // Refused before anything was queued: nothing waits for the printer, the command stays.
    EXPECT_EQ(Ask(kName, u"GeneralCommandPend", 4).Dword(), 0u);
    EXPECT_TRUE(CommandStored());
    EXPECT_FALSE(Received(sim_, "MOD DYN1"));

    ProgramRun admin = DataGet("SendGeneralCommand", false);
    EXPECT_EQ(admin.code, 0) << admin.err;
    EXPECT_TRUE(WaitFor([&] { return Received(sim_, "MOD DYN1"); }));
    EXPECT_TRUE(WaitFor([] { return !CommandStored(); }));
}

} // namespace
