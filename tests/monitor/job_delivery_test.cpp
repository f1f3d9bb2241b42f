// Card jobs through TRVMON in the spooler service that the printer does not take: a network printer
// that refuses the job connection or cuts it off in the middle, a USB printer that goes away. The
// job is never reported printed, neither by the spooler nor by trvprint: it stays queued with the
// error the spooler shows and reaches the printer once, whole, when the printer takes it again.
#include <functional>
#include <map>
#include <thread>

#include "../guard_wait.h"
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

// trvprint as a user runs it: a root that trvctl made, a printer of it on a simulated network
// printer, the card spooled and printed by the root's spooler service (here the test's, or
// trvprint's own when none runs). trvprint waits until its job is printed or stopped: it reports
// a job printed (exit 0) only when the printer took it whole; a job that waits in error is reported
// with the spooler's error and that it stays queued (exit 1).
class TrvprintSpooled : public MonitorTest {
protected:
    void SetUp() override {
        char pattern[] = "/tmp/trv-trvprint-spooled-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        base_ = pattern;
        root_ = (base_ / "root").string();
        setenv("TRV_OUT_DIR", TRV_OUT_DIR, 1);
        ASSERT_EQ(RunProgram("trvctl", {"--root", root_, "init"}).code, 0);
        // A printer that is off line starts the status utility, which would wait for a user.
        fs::copy_file(fs::path(TRV_OUT_DIR) / "trvstatus_standin",
                      fs::path(root_) / "c/windows/system32/spool/drivers/x64/3/status",
                      fs::copy_options::overwrite_existing);
        ASSERT_TRUE(TrvSetRoot(root_.c_str()));
        TrvSetIdentity(TRV_IDENTITY_ADMINISTRATOR);
    }
    void TearDown() override {
        TrvStopSpoolerService();
        printers_.clear();
        TrvSetRoot((base_.string() + "-closed").c_str());
        std::error_code ec;
        fs::remove_all(base_, ec);
    }
    // A simulated network printer of the main range and a printer of the root on it.
    trvsim::Simulator* NetworkPrinter(const std::string& name) {
        trvsim::SimulatorOptions options;
        options.printTimeMs = 0;
        std::string address;
        auto sim = StartOnOwnLoopbackAddress(options, &address);
        if (!sim) return nullptr;
        if (RunProgram("trvctl", {"--root", root_, "printer", "add", name, "--model", "Trelvo M200 (V2)", "--port",
                                  "IP_" + address})
                .code != 0)
            return nullptr;
        printers_.push_back(std::move(sim));
        return printers_.back().get();
    }
    ProgramRun Trvprint(const std::string& printer) {
        return RunProgram("trvprint", {"--root", root_, printer}, {}, (base_ / (printer + ".err")).string());
    }
    static std::vector<JOB_INFO_1W> Jobs(const std::string& printer, std::vector<BYTE>* buffer) {
        std::u16string name(printer.begin(), printer.end());
        HANDLE h = Open(name, PRINTER_ACCESS_USE);
        DWORD needed = 0, returned = 0;
        EnumJobsW(h, 0, 100, 1, nullptr, 0, &needed, &returned);
        buffer->assign(needed + 1, 0);
        std::vector<JOB_INFO_1W> jobs;
        if (EnumJobsW(h, 0, 100, 1, buffer->data(), needed, &needed, &returned))
            jobs.assign(reinterpret_cast<JOB_INFO_1W*>(buffer->data()),
                        reinterpret_cast<JOB_INFO_1W*>(buffer->data()) + returned);
        ClosePrinter(h);
        return jobs;
    }
    // trvprint while its job is held in the queue (the printer paused): once the job is spooled
    // whole, `meanwhile` runs, then the printer is resumed (when it is still there). *spooled says
    // whether the job was seen spooled.
    ProgramRun TrvprintWhileHeld(const std::string& name, bool* spooled, const std::function<void()>& meanwhile) {
        const std::u16string wide(name.begin(), name.end());
        HANDLE printer = Open(wide);
        EXPECT_TRUE(SetPrinterW(printer, 0, nullptr, PRINTER_CONTROL_PAUSE));
        ClosePrinter(printer);
        ProgramRun run;
        std::thread user([&] { run = Trvprint(name); });
        std::vector<BYTE> buffer;
        *spooled = WaitFor(
            [&] {
                std::vector<JOB_INFO_1W> jobs = Jobs(name, &buffer);
                return jobs.size() == 1 && !(jobs[0].Status & JOB_STATUS_SPOOLING);
            },
            kGuardWaitMs / 1000);
        if (*spooled) meanwhile();
        printer = nullptr;
        PRINTER_DEFAULTSW defaults = {nullptr, nullptr, PRINTER_ALL_ACCESS};
        if (OpenPrinterW(const_cast<LPWSTR>(wide.c_str()), &printer, &defaults)) {
            EXPECT_TRUE(SetPrinterW(printer, 0, nullptr, PRINTER_CONTROL_RESUME));
            ClosePrinter(printer);
        }
        user.join();
        return run;
    }
    static bool Says(trvsim::Simulator* sim, const std::string& what) {
        return sim->printer().Control(what).find("OK") != std::string::npos;
    }

    fs::path base_;
};

TEST_F(TrvprintSpooled, EachEndOfTheJobIsReportedAsItIs) {
    struct Case {
        const char* printer;
        const char* control; // what the simulated printer is told first (none: it takes jobs)
        bool ownService;     // trvprint runs the service (none runs on the root)
        int code;
        const char* says;    // on standard output (exit 0) or standard error
        size_t received;     // cards the printer received
    };
    const Case cases[] = {
        // The service that trvprint runs hands its job back when it stops: still queued.
        {"Refusing alone", "refuse-jobs on", true, 1, "did not print: Error - ", 0},
        {"Taking", nullptr, false, 0, "printed on \"Taking\"", 1},
        {"Refusing", "refuse-jobs on", false, 1, "did not print: Error - ", 0},
        {"Off line", "offline on", false, 1, "did not print: Error - ", 0},
    };
    std::map<std::string, trvsim::Simulator*> sims;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.printer);
        trvsim::Simulator* sim = NetworkPrinter(c.printer);
        ASSERT_NE(sim, nullptr);
        sims[c.printer] = sim;
        if (c.control) ASSERT_TRUE(Says(sim, c.control));
        if (!c.ownService && !TrvSpoolerServiceRunning()) ASSERT_TRUE(TrvStartSpoolerService());
        const ProgramRun run = Trvprint(c.printer);
        EXPECT_EQ(run.code, c.code) << run.out << run.err;
        EXPECT_NE((c.code == 0 ? run.out : run.err).find(c.says), std::string::npos) << run.out << run.err;
        std::vector<BYTE> buffer;
        const std::vector<JOB_INFO_1W> queued = Jobs(c.printer, &buffer);
        if (c.code == 0) {
            EXPECT_TRUE(queued.empty());
            EXPECT_TRUE(sim->printer().WaitForJobs(c.received, kGuardWaitMs));
        } else {
            EXPECT_NE(run.err.find("stays in the queue"), std::string::npos) << run.err;
            EXPECT_EQ(run.out.find("printed"), std::string::npos) << run.out;
            EXPECT_EQ(queued.size(), 1u) << "the job stays queued";
        }
        EXPECT_EQ(sim->printer().Jobs().size(), c.received);
    }
    // Back on line, the printer gets the card that waited, whole.
    trvsim::Simulator* offline = sims["Off line"];
    ASSERT_TRUE(Says(offline, "offline off"));
    ASSERT_TRUE(offline->printer().WaitForJobs(1, kGuardWaitMs));
    EXPECT_EQ(offline->printer().Jobs()[0].cards, 1u);
    EXPECT_EQ(offline->printer().Jobs()[0].violations, 0u);
    std::vector<BYTE> buffer;
    EXPECT_TRUE(WaitFor([&] { return Jobs("Off line", &buffer).empty(); }, kGuardWaitMs / 1000));
}

// A job whose spool file the service cannot read (a folder where the file was) fails for good: the
// spooler shows the error on it, and trvprint reports it held, staying queued for the user.
TEST_F(TrvprintSpooled, AJobWhoseSpoolFileCannotBeReadIsReported) {
    trvsim::Simulator* sim = NetworkPrinter("Network");
    ASSERT_NE(sim, nullptr);
    ASSERT_TRUE(TrvStartSpoolerService());
    bool spooled = false;
    const ProgramRun run = TrvprintWhileHeld("Network", &spooled, [&] {
        std::vector<fs::path> files;
        for (const auto& entry : fs::directory_iterator(fs::path(root_) / "spool")) files.push_back(entry.path());
        EXPECT_EQ(files.size(), 1u);
        for (const fs::path& file : files) {
            fs::remove(file);
            fs::create_directory(file);
        }
    });
    ASSERT_TRUE(spooled);
    EXPECT_EQ(run.code, 1) << run.out << run.err;
    EXPECT_NE(run.err.find("is held: Error - "), std::string::npos) << run.err;
    EXPECT_NE(run.err.find("spool file"), std::string::npos) << run.err;
    EXPECT_NE(run.err.find("stays in the queue until it is restarted or deleted"), std::string::npos) << run.err;
    std::vector<BYTE> buffer;
    EXPECT_EQ(Jobs("Network", &buffer).size(), 1u);
    EXPECT_TRUE(sim->printer().Jobs().empty());
}

// The printer removed, with its queue, while trvprint waits for its job: the wait ends at once
// with the reason, never as a card printed, and the printer never gets the card.
TEST_F(TrvprintSpooled, APrinterRemovedWhileItsJobWaitsIsReported) {
    trvsim::Simulator* sim = NetworkPrinter("Network");
    ASSERT_NE(sim, nullptr);
    ASSERT_TRUE(TrvStartSpoolerService());
    bool spooled = false;
    const ProgramRun run = TrvprintWhileHeld("Network", &spooled, [&] {
        HANDLE printer = Open(u"Network");
        EXPECT_TRUE(DeletePrinter(printer));
        ClosePrinter(printer);
    });
    ASSERT_TRUE(spooled);
    EXPECT_EQ(run.code, 1) << run.out << run.err;
    EXPECT_NE(run.err.find("the printer \"Network\" was removed before job "), std::string::npos) << run.err;
    EXPECT_EQ(run.out.find("printed"), std::string::npos) << run.out;
    EXPECT_TRUE(sim->printer().Jobs().empty());
}

} // namespace
