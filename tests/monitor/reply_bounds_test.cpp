// Printers whose replies misbehave, of both families and on both connections (the network status
// channel, the USB device socket with its reads, status bytes and vendor requests), served by the
// root's spooler service and seen through trvctl as a user sees them:
// - a printer whose every reply runs on beyond its record: nothing of such a reply is shown, the
//   report and the status say that the printer's reply was out of step and fail, and once the
//   printer answers in step again everything is read whole;
// - a printer that answers slowly or trickles: the status comes at once from the last poll, with
//   its age, and says that the printer does not answer; a value that talks to the printer says so
//   within the monitor's deadline of a reply; a value that does not, answers at once;
// - a second-family printer that turns slow after its last poll answered: its status shows that
//   state at once, and each record the printer does not give within the command's own bound says
//   so, whatever the deadline of a reply.
// The deadline of a reply is set short here (ReplyTimeout), and the misbehaving printer takes
// longer than it: what is checked is what the user is told, never how long it took.
#include <future>

#include "../run_program.h"
#include "monitor_fixture.h"

namespace {

struct Kind {
    trvsim::Family family;
    bool network;
};

class ReplyBounds : public MonitorTest, public ::testing::WithParamInterface<Kind> {
protected:
    static constexpr const char16_t* kName = u"Card Printer";
    // The monitors' deadline of a whole reply here, and a slow printer's pause before each answer.
    static constexpr DWORD kShortReplyMs = 2000;
    static constexpr const char* kSlow = "slow 5000";

    ReplyBounds() {
        if (Sarnet()) {
            monitor_ = u"SRNMON";
            driver_ = u"Trelvo N800 (V2)";
            family_ = trvsim::Family::Sarnet;
        }
        clock_ = nullptr; // a slow printer is slow in real time
    }
    void SetUp() override {
        MonitorTest::SetUp();
        if (HasFatalFailure()) return;
        SetMonitorDword(u"ReplyTimeout", kShortReplyMs);
        if (HasFatalFailure()) return;
        sim_ = ServePrinter(kName, GetParam().network, driver_.c_str());
        ASSERT_NE(sim_, nullptr);
        ASSERT_TRUE(WaitFor([&] { return PolledState(kName).answer == kPollAnswered; }));
    }
    bool Sarnet() const { return GetParam().family == trvsim::Family::Sarnet; }
    bool Control(const std::string& command) { return sim_->printer().Control(command).find("OK") != std::string::npos; }

    // trvctl on the test's root, as a user runs it; a run that does not come back is a hang.
    ProgramRun Trvctl(std::vector<std::string> args) {
        args.insert(args.begin(), {"--root", root_});
        auto run = std::async(std::launch::async, [&] {
            return RunProgram("trvctl", args, {{"TRV_OUT_DIR", TRV_OUT_DIR}}, root_ + "/trvctl.err");
        });
        if (run.wait_for(std::chrono::seconds(90)) != std::future_status::ready) {
            ADD_FAILURE() << "trvctl did not come back";
            return {};
        }
        return run.get();
    }
    // The status block's state line shows the text (trvctl printer status).
    bool StatusShows(const std::string& state, ProgramRun* run) {
        *run = Trvctl({"printer", "status", "Card Printer"});
        return run->out.find("  state          " + state + "\n") != std::string::npos;
    }
    // A value that talks to the printer: the second family's usage record, the main range's
    // network settings.
    std::string ValueFromThePrinter() const { return Sarnet() ? "ReadUsage" : "ReadIPSettings"; }

    trvsim::Simulator* sim_ = nullptr;
};

INSTANTIATE_TEST_SUITE_P(Printers, ReplyBounds,
                         ::testing::Values(Kind{trvsim::Family::Main, true}, Kind{trvsim::Family::Main, false},
                                           Kind{trvsim::Family::Sarnet, true}, Kind{trvsim::Family::Sarnet, false}),
                         [](const ::testing::TestParamInfo<Kind>& info) {
                             return std::string(info.param.family == trvsim::Family::Main ? "Main" : "Sarnet") +
                                    (info.param.network ? "Network" : "Usb");
                         });

const std::string kOutOfStep = "the printer's reply was out of step";
const std::string kNoAnswer = "the printer does not answer";

// Every reply runs on beyond its record (4 bytes on the second family, 10 on the main range). The
// report shows nothing and fails, the status says so and fails, a record a client reads is not
// given, and a magnetic record is not given shifted. Before, the second family's report showed
// "FPGA version a5a5a5a5" and stopped after 23 of its lines with exit code 0, and a main-range USB
// printer's magnetic record was shown with every field 10 bytes off.
TEST_P(ReplyBounds, BytesBeyondEveryReplyAreNeverShown) {
    ASSERT_TRUE(Control(Sarnet() ? "excess 4" : "excess 10"));

    ProgramRun report = Trvctl({"printer", "report", "Card Printer"});
    EXPECT_EQ(report.code, 1);
    EXPECT_EQ(report.out, "");
    EXPECT_NE(report.err.find(kOutOfStep), std::string::npos) << report.err;

    ProgramRun status;
    EXPECT_TRUE(WaitFor([&] { return StatusShows("not known (" + kOutOfStep + ")", &status); })) << status.out;
    EXPECT_EQ(status.code, 1);

    if (Sarnet()) {
        ProgramRun usage = Trvctl({"data", "get", "Card Printer", "ReadUsage"});
        EXPECT_EQ(usage.code, 1);
        EXPECT_EQ(usage.out, "");
        EXPECT_NE(usage.err.find(kOutOfStep), std::string::npos) << usage.err;
    } else {
        ASSERT_TRUE(Control("set mag1 %TRELVO DEMO?"));
        ASSERT_EQ(Trvctl({"data", "get", "Card Printer", "Request_ISO_Data"}).code, 0);
        ProgramRun record;
        EXPECT_TRUE(WaitFor([&] {
            record = Trvctl({"data", "get", "Card Printer", "ReadMagData"});
            return record.err.find(kOutOfStep) != std::string::npos;
        })) << record.out << record.err;
        EXPECT_EQ(record.code, 1);
        EXPECT_EQ(record.out, "");
    }

    // In step again: everything is read whole.
    ASSERT_TRUE(Control("excess 0"));
    EXPECT_TRUE(WaitFor([&] { return StatusShows("ready", &status); })) << status.out;
    EXPECT_EQ(status.code, 0);
    report = Trvctl({"printer", "report", "Card Printer"});
    EXPECT_EQ(report.code, 0) << report.err;
    if (Sarnet()) {
        EXPECT_NE(report.out.find("\nFPGA version\t\t 10203\n"), std::string::npos) << report.out;
        EXPECT_NE(report.out.find("\nTouchscreen calibration data\n"), std::string::npos) << report.out;
        EXPECT_EQ(Trvctl({"data", "get", "Card Printer", "ReadUsage"}).code, 0);
    } else {
        EXPECT_NE(report.out.find("Model: Trelvo SIM \nSerial: SIM0000001 \n"), std::string::npos) << report.out;
    }
}

// A printer that answers slowly, or trickles its replies, past the deadline of a reply: the status
// answers at once from the last poll, says how old that is and that the printer does not answer,
// and fails; a value read from the printer says that it does not answer; a value that does not
// talk to the printer answers. Once the printer answers at speed, its status is ready again.
// Before, the status took 45 s to over 4 minutes, a USB vendor request waited 40 s whatever the
// deadline, and a slow second-family printer was said to have "no spooler service or monitor".
TEST_P(ReplyBounds, ASlowOrTricklingPrinterIsAnsweredFromTheLastPoll) {
    std::vector<std::pair<std::string, std::string>> troubles = {{kSlow, "slow 0"}};
    // A second-family USB printer's state and records come by vendor requests, which do not trickle.
    if (!(Sarnet() && !GetParam().network)) troubles.push_back({"trickle 600", "trickle 0"});
    // A main-range USB printer gives its state byte at once: its full status is what is read late.
    const bool fullStatus = !Sarnet() && !GetParam().network;
    for (const auto& [trouble, undo] : troubles) {
        SCOPED_TRACE(trouble);
        if (fullStatus) ASSERT_TRUE(Control("error 12 3"));
        ASSERT_TRUE(Control(trouble));
        ProgramRun status;
        EXPECT_TRUE(WaitFor([&] { return StatusShows("not known (" + kNoAnswer + ")", &status); })) << status.out;
        EXPECT_EQ(status.code, 1);
        EXPECT_NE(status.out.find("\n  polled         "), std::string::npos) << status.out;

        if (trouble == kSlow) {
            // Record reads that an earlier status gave up on may still hold the printer a while
            // (each to its reply's deadline); a value asked meanwhile is told so, then that the
            // printer does not answer.
            ProgramRun value;
            EXPECT_TRUE(WaitFor([&] {
                value = Trvctl({"data", "get", "Card Printer", ValueFromThePrinter()});
                return value.err.find(kNoAnswer) != std::string::npos;
            })) << value.err;
            EXPECT_EQ(value.code, 1);
        }
        ProgramRun oem = Trvctl({"data", "get", "Card Printer", "GetOEMID"});
        EXPECT_EQ(oem.code, 0) << oem.err;
        EXPECT_EQ(oem.out, Sarnet() ? "REG_BINARY 03000000\n" : "REG_BINARY 02000000\n");

        ASSERT_TRUE(Control(undo));
        if (fullStatus) ASSERT_TRUE(Control("clear"));
        EXPECT_TRUE(WaitFor([&] { return StatusShows("ready", &status); }, 60)) << status.out;
        EXPECT_EQ(status.code, 0);
    }
}

// A second-family network printer that turns slow after its last poll answered, and no poll runs
// meanwhile: the state of that poll shows at once, and the records, whose reads would each take
// up to the deadline of a reply (a minute here), say that they were not read within the command's
// bound; the command fails. Before, the status took 38 to 100 s. What is checked is what the user
// is told. (The bound is the client's: the connection makes no difference to it.)
class SlowRecords : public MonitorTest {
protected:
    static constexpr const char16_t* kName = u"Card Printer";
    SlowRecords() {
        monitor_ = u"SRNMON";
        driver_ = u"Trelvo N800 (V2)";
        family_ = trvsim::Family::Sarnet;
    }
    void SetUp() override {
        MonitorTest::SetUp();
        if (HasFatalFailure()) return;
        const DWORD asleep = 600000, reply = 60000; // one poll at the start, then none; long replies
        for (const char16_t* name : {u"IdleWaitTime", u"ErrorWaitTime"}) SetMonitorDword(name, asleep);
        SetMonitorDword(u"ReplyTimeout", reply);
        if (HasFatalFailure()) return;
        sim_ = ServePrinter(kName, true, driver_.c_str());
        ASSERT_NE(sim_, nullptr);
        ASSERT_TRUE(WaitFor([&] { return PolledState(kName).answer == kPollAnswered; }));
    }

    trvsim::Simulator* sim_ = nullptr;
};

TEST_F(SlowRecords, StatusShowsTheLastPollAndRecordsNotReadInTime) {
    // Slower than the command's bound (5 s), so that the one record read it leaves behind ends soon.
    ASSERT_NE(sim_->printer().Control("slow 6000").find("OK"), std::string::npos);
    auto run = std::async(std::launch::async, [&] {
        return RunProgram("trvctl", {"--root", root_, "printer", "status", "Card Printer"}, {{"TRV_OUT_DIR", TRV_OUT_DIR}},
                          root_ + "/trvctl.err");
    });
    ASSERT_EQ(run.wait_for(std::chrono::seconds(90)), std::future_status::ready) << "trvctl did not come back";
    ProgramRun status = run.get();
    EXPECT_EQ(status.code, 1) << status.out;
    EXPECT_NE(status.out.find("  state          ready\n"), std::string::npos) << status.out;
    for (const char* line : {"  identity       not known (not read within 5 s)\n",
                             "  cards printed  not known (not read within 5 s)\n",
                             "  dye film       not known (not read within 5 s)\n",
                             "  cleaning due   not known (not read within 5 s)\n"})
        EXPECT_NE(status.out.find(line), std::string::npos) << line << status.out;
}

} // namespace
