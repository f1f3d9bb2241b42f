// Card jobs through TRVMON in the spooler service that the printer does not take: a network printer
// that refuses the job connection or cuts it off in the middle, a USB printer that goes away. The
// job is never reported printed: it stays queued with the error the spooler shows and reaches the
// printer once, whole, when the printer takes it again.
#include "../run_program.h"
#include "monitor_fixture.h"

namespace {

// A one-card job of the main range without planes: the preamble, the header words, the end.
std::vector<BYTE> CardJob() {
    return CommandFrame("NOC1,VER2.0.22.0,LANENG,TDT1,KEE,AS2,DPXOFF,PAG1,IMFK,WID4,HGT642,OVROFF,ICC0,");
}

JOB_INFO_1W* JobInfo(HANDLE printer, DWORD id, std::vector<BYTE>* buffer) {
    DWORD needed = 0;
    GetJobW(printer, id, 1, nullptr, 0, &needed);
    buffer->assign(needed, 0);
    if (!needed || !GetJobW(printer, id, 1, buffer->data(), needed, &needed)) return nullptr;
    return reinterpret_cast<JOB_INFO_1W*>(buffer->data());
}

// The job shows an error of the spooler ("Error - ...") and is still queued.
bool ShowsError(const std::u16string& printer, DWORD id) {
    HANDLE h = nullptr;
    OpenPrinterW(const_cast<LPWSTR>(printer.c_str()), &h, nullptr);
    std::vector<BYTE> buffer;
    JOB_INFO_1W* job = JobInfo(h, id, &buffer);
    bool shows = job && (job->Status & JOB_STATUS_ERROR) && job->pStatus &&
                 std::u16string(job->pStatus).rfind(u"Error - ", 0) == 0;
    ClosePrinter(h);
    return shows;
}

class Delivery : public MonitorTest, public ::testing::WithParamInterface<bool> {
protected:
    void SetUp() override {
        MonitorTest::SetUp();
        if (HasFatalFailure()) return;
        sim_ = ServePrinter(kName, Network());
        ASSERT_NE(sim_, nullptr);
    }
    bool Network() const { return GetParam(); }
    bool Control(const std::string& command) { return sim_->printer().Control(command).find("OK") != std::string::npos; }
    DWORD Print(const std::vector<BYTE>& bytes) {
        HANDLE h = Open(kName);
        DOC_INFO_1W doc{const_cast<LPWSTR>(u"Card"), nullptr, const_cast<LPWSTR>(u"RAW")};
        DWORD job = StartDocPrinterW(h, 1, reinterpret_cast<LPBYTE>(&doc));
        DWORD written = 0;
        EXPECT_TRUE(WritePrinter(h, const_cast<BYTE*>(bytes.data()), DWORD(bytes.size()), &written));
        EXPECT_TRUE(EndDocPrinter(h));
        ClosePrinter(h);
        return job;
    }
    DWORD QueuedJobs() {
        HANDLE h = Open(kName);
        DWORD needed = 0, returned = 0;
        EnumJobsW(h, 0, 100, 1, nullptr, 0, &needed, &returned);
        std::vector<BYTE> buffer(needed + 1);
        EnumJobsW(h, 0, 100, 1, buffer.data(), needed, &needed, &returned);
        ClosePrinter(h);
        return returned;
    }

    static constexpr const char16_t* kName = u"Card Printer";
    trvsim::Simulator* sim_ = nullptr;
};

INSTANTIATE_TEST_SUITE_P(Connection, Delivery, ::testing::Values(true, false),
                         [](const ::testing::TestParamInfo<bool>& info) { return info.param ? "Network" : "Usb"; });

// The printer refuses the job (a network printer its job connection, a USB printer is unplugged):
// the job waits with the error. Once back, the printer cuts the first attempt off after a few
// bytes: that attempt does not count either, and the job then arrives whole, once.
TEST_P(Delivery, JobThePrinterDidNotTakeStaysQueuedAndArrivesWhole) {
    ASSERT_TRUE(Control(Network() ? "refuse-jobs on" : "unplugged on"));
    std::vector<BYTE> card = CardJob();
    DWORD job = Print(card);
    ASSERT_NE(job, 0u);
    ASSERT_TRUE(WaitFor([&] { return ShowsError(kName, job); }));
    EXPECT_TRUE(sim_->printer().Jobs().empty());
    EXPECT_EQ(QueuedJobs(), 1u);

    ASSERT_TRUE(Control("drop-job 10"));
    ASSERT_TRUE(Control(Network() ? "refuse-jobs off" : "unplugged off"));
    ASSERT_TRUE(sim_->printer().WaitForJobs(1, 60000));
    EXPECT_TRUE(WaitFor([&] { return QueuedJobs() == 0; }));
    auto jobs = sim_->printer().Jobs();
    ASSERT_EQ(jobs.size(), 1u);
    EXPECT_EQ(jobs[0].bytes, card.size());
    EXPECT_EQ(jobs[0].cards, 1u);
    EXPECT_TRUE(Received(sim_, Network() ? "job connection cut" : "device gone after"));
}

// A printer that is off line (a USB printer takes no byte, a network printer no connection): the
// job shows the error meanwhile, and arrives whole once the printer is back.
TEST_P(Delivery, JobOfAnOfflinePrinterArrivesWhenItIsBack) {
    ASSERT_TRUE(Control("offline on"));
    std::vector<BYTE> card = CardJob();
    DWORD job = Print(card);
    ASSERT_TRUE(WaitFor([&] { return ShowsError(kName, job); }));
    ASSERT_TRUE(Control("offline off"));
    ASSERT_TRUE(sim_->printer().WaitForJobs(1, 60000));
    EXPECT_EQ(sim_->printer().Jobs()[0].bytes, card.size());
    EXPECT_TRUE(WaitFor([&] { return QueuedJobs() == 0; }));
}

// A machine root that trvctl makes, as a user's (the monitors' fixture's waits, not its root).
class PrintWhileOffline : public MonitorTest {
protected:
    void SetUp() override {}
    void TearDown() override {}
};

// trvprint prints to a network printer that is off line: the job stays queued with an error that
// the spooler shows, and once the printer is back the card reaches it.
TEST_F(PrintWhileOffline, TrvprintLeavesTheJobQueuedWithAnErrorUntilThePrinterIsBack) {
    char pattern[] = "/tmp/trv-offline-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    fs::path base = pattern;
    std::string root = (base / "root").string();
    setenv("TRV_OUT_DIR", TRV_OUT_DIR, 1);
    trvsim::SimulatorOptions options;
    options.printTimeMs = 0;
    std::string address;
    auto sim = StartOnOwnLoopbackAddress(options, &address);
    ASSERT_NE(sim, nullptr);
    ASSERT_NE(sim->printer().Control("offline on").find("OK"), std::string::npos);
    ASSERT_EQ(RunProgram("trvctl", {"--root", root, "init"}).code, 0);
    fs::copy_file(fs::path(TRV_OUT_DIR) / "trvstatus_standin",
                  fs::path(root) / "c/windows/system32/spool/drivers/x64/3/status",
                  fs::copy_options::overwrite_existing);
    ASSERT_EQ(RunProgram("trvctl", {"--root", root, "printer", "add", "Network", "--model", "Trelvo M200 (V2)",
                                    "--port", "IP_" + address})
                  .code,
              0);
    ASSERT_TRUE(TrvSetRoot(root.c_str()));
    ASSERT_TRUE(TrvCreateMachineRoot());
    TrvSetIdentity(TRV_IDENTITY_ADMINISTRATOR);
    ASSERT_TRUE(TrvStartSpoolerService());

    ASSERT_EQ(RunProgram("trvprint", {"--root", root, "Network", "--name", "ALEX SAMPLE"}).code, 0);
    HANDLE h = nullptr;
    ASSERT_TRUE(OpenPrinterW(const_cast<LPWSTR>(u"Network"), &h, nullptr));
    DWORD needed = 0, returned = 0;
    std::vector<BYTE> jobs;
    auto firstJob = [&]() -> JOB_INFO_1W* {
        EnumJobsW(h, 0, 10, 1, nullptr, 0, &needed, &returned);
        jobs.assign(needed + 1, 0);
        if (!EnumJobsW(h, 0, 10, 1, jobs.data(), needed, &needed, &returned) || returned == 0) return nullptr;
        return reinterpret_cast<JOB_INFO_1W*>(jobs.data());
    };
    ASSERT_TRUE(WaitFor([&] {
        JOB_INFO_1W* job = firstJob();
        return job && ShowsError(u"Network", job->JobId);
    }));
    EXPECT_EQ(returned, 1u);
    EXPECT_TRUE(sim->printer().Jobs().empty());

    ASSERT_NE(sim->printer().Control("offline off").find("OK"), std::string::npos);
    ASSERT_TRUE(sim->printer().WaitForJobs(1, 120000));
    EXPECT_EQ(sim->printer().Jobs()[0].cards, 1u);
    EXPECT_EQ(sim->printer().Jobs()[0].violations, 0u);
    EXPECT_TRUE(WaitFor([&] { return firstJob() == nullptr; }));
    ClosePrinter(h);

    TrvStopSpoolerService();
    sim.reset();
    TrvSetRoot((base.string() + "-closed").c_str());
    std::error_code ec;
    fs::remove_all(base, ec);
}

} // namespace
