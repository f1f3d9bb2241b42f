// A client's rights across processes for the second family: the spooler service runs in a process
// of its own, started by an administrator, and trvctl asks it from a process of its own. A packet
// that another program prepared in "JobPrepare" (a reset cancels the cards held in the printer)
// is sent only for a client that may administer the printer: a standard user's "JobCommand" is
// refused and nothing reaches the printer; an administrator's is sent.
#include "sarnet_fixture.h"
#include "../monitor/served_by_program.h"

namespace {

class SarnetClientRights : public ServedByProgram<SarnetTest> {
protected:
    void SetUp() override {
        SarnetTest::SetUp();
        if (HasFatalFailure()) return;
        std::u16string port;
        sim_ = StartNetworkPrinter(&port);
        ASSERT_NE(sim_, nullptr);
        AddPrinter(kName, port, kSarnetDriver);
        StartService();
        if (HasFatalFailure()) return;
        // The service's monitor has read the printer's error item once.
        ASSERT_TRUE(WaitFor([&] { return Received(sim_, "status JOB_GET item 8"); }));
    }
    unsigned Cleans() { return sim_->printer().Snapshot().cleansSinceShipped; }

    trvsim::Simulator* sim_ = nullptr;
};

TEST_F(SarnetClientRights, PreparedPacketIsSentOnlyForAnAdministrator) {
    StorePrepared(Packet(2, 0)); // JOB_CLEAN
    ProgramRun user = Trvctl({"data", "get", "Card Printer", "JobCommand"}, true);
    EXPECT_NE(user.code, 0);
    EXPECT_NE(user.err.find("access denied"), std::string::npos) << user.err;
    EXPECT_EQ(Cleans(), 0u);
    EXPECT_FALSE(Received(sim_, "JOB_CLEAN"));

    // The port may be busy with a poll: the administrator asks until the packet went.
    EXPECT_TRUE(WaitFor([&] { return Trvctl({"data", "get", "Card Printer", "JobCommand"}, false).code == 0; }));
    EXPECT_EQ(Cleans(), 1u);
    EXPECT_TRUE(Received(sim_, "status JOB_CLEAN"));
}

} // namespace
