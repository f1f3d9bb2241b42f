// Jobs on printers that do not take them, as users meet them: a machine root that trvctl makes, the
// spooler service as its own program (trvspool), cards printed with trvprint, the queue seen and
// changed with trvctl job, and a simulated printer on a loopback address of its own or behind a USB
// device socket, whose decoder shows what it printed. The port's job time-out is set small.
//
// A printer that reads nothing of the job, one that keeps the connection open talking after the
// last byte, and one too slow for the bound: the job is never counted printed and never prints
// cut; once the printer takes jobs again the card arrives whole, once. A job deleted while it is
// sent never reaches the printer as a card. The service stops on SIGTERM while a worker waits on a
// printer that never reads, and the job prints whole at the next start.
#include <sstream>

#include "../guard_wait.h"
#include "../run_program.h"
#include "../service_program.h"
#include "monitor_fixture.h"

namespace {

constexpr const char* kPrinter = "Card Printer";
// The job time-out of the tests' port monitor while a printer does not take the job: beyond what
// a printer that takes it needs, short for one that does not.
constexpr DWORD kJobTimeoutMs = 3000;
// The job time-out while the printer takes jobs (however loaded the machine), and one that only an
// abort ends.
constexpr DWORD kTakenMs = 120000;
constexpr DWORD kEndlessMs = 600000;

class JobBounds : public ::testing::TestWithParam<bool> {
protected:
    bool Network() const { return GetParam(); }

    void SetUp() override {
        char pattern[] = "/tmp/trv-jobbounds-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        base_ = pattern;
        root_ = (base_ / "root").string();
        setenv("TRV_OUT_DIR", TRV_OUT_DIR, 1);
        trvsim::SimulatorOptions options;
        options.printTimeMs = 0;
        if (Network()) {
            std::string address;
            sim_ = StartOnOwnLoopbackAddress(options, &address);
            ASSERT_NE(sim_, nullptr);
            port_ = "IP_" + address;
        } else {
            options.jobPort = options.statusPort = -1;
            options.devicePath = (base_ / "usb001.sock").string();
            sim_ = std::make_unique<trvsim::Simulator>(options);
            std::string why;
            ASSERT_TRUE(sim_->Start(&why)) << why;
            port_ = "USB001";
        }
        ASSERT_EQ(Trvctl({"init"}).code, 0);
        fs::copy_file(fs::path(TRV_OUT_DIR) / "trvstatus_standin",
                      fs::path(root_) / "c/windows/system32/spool/drivers/x64/3/status",
                      fs::copy_options::overwrite_existing);
        ASSERT_EQ(Trvctl({"printer", "add", kPrinter, "--model", "Trelvo M200 (V2)", "--port", port_}).code, 0);
        if (!Network()) ASSERT_EQ(Trvctl({"port", "device", "USB001", options.devicePath}).code, 0);
        StartService();
    }

    void TearDown() override {
        if (service_.Running()) EXPECT_TRUE(service_.StopWithin(kGuardWaitMs));
        sim_.reset();
        std::error_code ec;
        fs::remove_all(base_, ec);
    }

    void StartService() { ASSERT_EQ(service_.Start(root_), "trvspool: serving " + root_); }

    ProgramRun Trvctl(std::vector<std::string> words) {
        words.insert(words.begin(), {"--root", root_});
        return RunProgram("trvctl", std::move(words), {}, (base_ / "trvctl.err").string());
    }

    // The key of the printer's port monitor, and of its port.
    std::string PortMonitorKey() const {
        return std::string("HKLM\\SYSTEM\\CurrentControlSet\\Control\\Print\\Monitors\\") +
               (Network() ? "Standard TCP/IP Port" : "USB Monitor");
    }
    std::string PortKey() const { return PortMonitorKey() + "\\Ports\\" + port_; }

    void SetJobTimeout(const std::string& key, DWORD ms) {
        ASSERT_EQ(Trvctl({"reg", "set", key, "JobTimeout", "--dword", std::to_string(ms)}).code, 0);
    }

    // Prints a card as a user does; answers what trvprint said and its exit code.
    ProgramRun PrintCard() {
        return RunProgram("trvprint", {"--root", root_, kPrinter, "--name", "ALEX SAMPLE"}, {},
                          (base_ / "trvprint.err").string());
    }

    bool Sim(const std::string& command) { return sim_->printer().Control(command).find("OK") != std::string::npos; }

    // The queue as `trvctl job list` shows it.
    std::string Queue() { return Trvctl({"job", "list", kPrinter}).out; }

    // The id of the one job in the queue ("" when there is none).
    std::string QueuedJobId() {
        std::istringstream lines(Queue());
        std::string header, id;
        if (!std::getline(lines, header) || header.rfind("ID", 0) != 0) return {};
        lines >> id;
        return id;
    }

    // Waits until the printer's log has a line with the text.
    bool PrinterSays(const std::string& text) { return sim_->printer().WaitForLogLine(text, kGuardWaitMs); }

    // What the printer logs when a job reaches it and it takes nothing of it.
    std::string StalledLine() const {
        return Network() ? "job connection open, the printer takes nothing of it" : "device document start";
    }

    // What the printer logs when it drops a job it did not take whole.
    std::string DroppedLine() const { return Network() ? "job lost" : "device document lost after"; }

    // The printer decoded exactly `count` jobs, each one whole card without a fault.
    void ExpectCardsPrinted(size_t count) {
        auto jobs = sim_->printer().Jobs();
        ASSERT_EQ(jobs.size(), count);
        for (const auto& job : jobs) {
            EXPECT_EQ(job.cards, 1u);
            EXPECT_EQ(job.violations, 0u);
        }
    }

    fs::path base_;
    std::string root_, port_;
    std::unique_ptr<trvsim::Simulator> sim_;
    ServiceProgram service_;
};

INSTANTIATE_TEST_SUITE_P(Connection, JobBounds, ::testing::Values(true, false),
                         [](const ::testing::TestParamInfo<bool>& info) { return info.param ? "Network" : "Usb"; });

// Each way of not taking a job: the job waits in the queue with the spooler's error (trvprint says
// so and fails), the printer drops every attempt, and once the printer takes jobs again the card
// prints whole, once, and the queue empties.
TEST_P(JobBounds, JobThePrinterDoesNotTakeWaitsAndPrintsWholeOnceItDoes) {
    struct Fault {
        const char* on;
        const char* off;
        bool networkOnly;
    } faults[] = {{"stall-jobs on", "stall-jobs off", false},
                  {"talk-jobs 200", "talk-jobs 0", true},
                  {"slow-jobs 2000", "slow-jobs 0", false}};
    size_t printed = 0;
    for (const Fault& fault : faults) {
        if (fault.networkOnly && !Network()) continue;
        SCOPED_TRACE(fault.on);
        SetJobTimeout(PortMonitorKey(), kJobTimeoutMs);
        ASSERT_TRUE(Sim(fault.on));
        ProgramRun said = PrintCard();
        EXPECT_EQ(said.code, 1) << said.out << said.err;
        EXPECT_NE(said.err.find("on \"Card Printer\" did not print: Error - "), std::string::npos) << said.err;
        EXPECT_NE(said.err.find("the job stays in the queue"), std::string::npos) << said.err;
        EXPECT_EQ(said.out.find("printed"), std::string::npos) << said.out;
        EXPECT_NE(Queue().find("Error - "), std::string::npos) << "the error stays while the job goes again";
        ASSERT_TRUE(PrinterSays(DroppedLine()));
        EXPECT_EQ(sim_->printer().Jobs().size(), printed) << "a job the printer did not take never prints";

        // The attempt on its way keeps its pace and its bound; the next one is taken.
        ASSERT_TRUE(Sim(fault.off));
        SetJobTimeout(PortMonitorKey(), kTakenMs);
        ASSERT_TRUE(WaitUntil([&] { return Queue() == "no jobs\n"; }));
        ++printed;
        ASSERT_TRUE(sim_->printer().WaitForJobs(printed, kGuardWaitMs));
        ExpectCardsPrinted(printed);
        ASSERT_TRUE(Sim("log-clear"));
    }
}

// A job deleted with trvctl while the printer takes nothing of it (the port's own time-out far
// away): it leaves the queue at once, is aborted on the wire and never decodes as a card; the next
// card prints whole. An unknown job or printer is an error.
TEST_P(JobBounds, JobDeletedWhileItIsSentNeverPrints) {
    SetJobTimeout(PortKey(), kEndlessMs); // the port's own setting: only the abort ends its waits
    ASSERT_TRUE(Sim("stall-jobs on"));
    std::thread user([&] { PrintCard(); }); // trvprint waits for the job
    ASSERT_TRUE(PrinterSays(StalledLine()));
    std::string id = QueuedJobId();
    ASSERT_FALSE(id.empty());
    EXPECT_NE(Queue().find("printing"), std::string::npos);
    EXPECT_EQ(Queue().find("Error"), std::string::npos) << "the printer's own bound is far away";

    ProgramRun deleted = Trvctl({"job", "delete", kPrinter, id});
    EXPECT_EQ(deleted.code, 0) << deleted.err;
    ASSERT_TRUE(WaitUntil([&] { return Queue() == "no jobs\n"; }));
    user.join();
    ASSERT_TRUE(PrinterSays(DroppedLine()));
    EXPECT_TRUE(sim_->printer().Jobs().empty()) << "a deleted job never prints";

    ProgramRun again = Trvctl({"job", "delete", kPrinter, id});
    EXPECT_EQ(again.code, 1);
    EXPECT_NE(again.err.find("no job " + id), std::string::npos) << again.err;
    ProgramRun nobody = Trvctl({"job", "list", "No Such Printer"});
    EXPECT_EQ(nobody.code, 1);
    EXPECT_NE(nobody.err.find("no such printer"), std::string::npos) << nobody.err;

    ASSERT_TRUE(Sim("stall-jobs off"));
    ProgramRun printed = PrintCard();
    EXPECT_EQ(printed.code, 0) << printed.err;
    EXPECT_NE(printed.out.find("printed on \"Card Printer\""), std::string::npos) << printed.out;
    ASSERT_TRUE(sim_->printer().WaitForJobs(1, kGuardWaitMs));
    ExpectCardsPrinted(1);
}

// The printer removed while its job is sent to a printer that takes nothing of it: the job is
// aborted on the wire and never prints, and the service goes on (it stops when asked).
TEST_P(JobBounds, PrinterRemovedWhileItsJobIsSentNeverPrintsIt) {
    SetJobTimeout(PortKey(), kEndlessMs);
    ASSERT_TRUE(Sim("stall-jobs on"));
    std::thread user([&] { PrintCard(); });
    ASSERT_TRUE(PrinterSays(StalledLine()));
    ProgramRun removed = Trvctl({"printer", "remove", kPrinter});
    EXPECT_EQ(removed.code, 0) << removed.err;
    user.join();
    ASSERT_TRUE(PrinterSays(DroppedLine()));
    EXPECT_TRUE(sim_->printer().Jobs().empty());
    EXPECT_TRUE(service_.Running());
}

// SIGTERM while a worker waits on a printer that never reads (the port's own time-out far away):
// the service ends, the job is aborted on the wire and stays queued without an error, and the next
// service prints it whole, once.
TEST_P(JobBounds, ServiceStopsWhileAWorkerWaitsOnAPrinterThatNeverReads) {
    SetJobTimeout(PortKey(), kEndlessMs);
    ASSERT_TRUE(Sim("stall-jobs on"));
    std::thread user([&] { PrintCard(); });
    ASSERT_TRUE(PrinterSays(StalledLine()));
    ASSERT_NE(Queue().find("printing"), std::string::npos);

    EXPECT_TRUE(service_.StopWithin(kGuardWaitMs)) << "trvspool did not end on SIGTERM";
    ASSERT_TRUE(PrinterSays(DroppedLine()));
    EXPECT_TRUE(sim_->printer().Jobs().empty());
    std::string queue = Queue();
    EXPECT_NE(queue.find("queued"), std::string::npos) << queue;
    EXPECT_EQ(queue.find("Error"), std::string::npos) << queue;

    ASSERT_TRUE(Sim("stall-jobs off"));
    StartService();
    ASSERT_TRUE(WaitUntil([&] { return Queue() == "no jobs\n"; }));
    user.join();
    ASSERT_TRUE(sim_->printer().WaitForJobs(1, kGuardWaitMs));
    ExpectCardsPrinted(1);
}

} // namespace
