// A simulated printer and the machine root of its users, for the tests of jobs as users meet them:
// a root that trvctl makes, the spooler service as its own program (trvspool), cards printed with
// trvprint, the queue seen and changed with trvctl job, and a simulated printer of either family on
// a loopback address of its own or behind a USB device socket, whose decoder shows what it printed.
#pragma once

#include <sstream>

#include "../guard_wait.h"
#include "../run_program.h"
#include "../service_program.h"
#include "monitor_fixture.h"

// Which printer a test of jobs prints on.
struct JobPrinterKind {
    bool network;
    bool sarnet; // the second family (SRNMON), else the main range (TRVMON)
};

inline std::string JobPrinterName(const ::testing::TestParamInfo<JobPrinterKind>& info) {
    return std::string(info.param.sarnet ? "Sarnet" : "") + (info.param.network ? "Network" : "Usb");
}


inline constexpr const char* kPrinter = "Card Printer";
// The job time-out of the tests' port monitor while a printer does not take the job: beyond what
// a printer that takes it needs, short for one that does not.
inline constexpr DWORD kJobTimeoutMs = 3000;
// The job time-out while the printer takes jobs (however loaded the machine), and one that only an
// abort ends.
inline constexpr DWORD kTakenMs = 120000;
inline constexpr DWORD kEndlessMs = 600000;

class JobPrinter : public ::testing::TestWithParam<JobPrinterKind> {
protected:
    bool Network() const { return GetParam().network; }
    bool Sarnet() const { return GetParam().sarnet; }

    void SetUp() override {
        char pattern[] = "/tmp/trv-jobbounds-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        base_ = pattern;
        root_ = (base_ / "root").string();
        setenv("TRV_OUT_DIR", TRV_OUT_DIR, 1);
        trvsim::SimulatorOptions options;
        options.printTimeMs = 0;
        if (Sarnet()) options.family = trvsim::Family::Sarnet;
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
        ASSERT_EQ(Trvctl({"printer", "add", kPrinter, "--model", Sarnet() ? "Trelvo N800 (V2)" : "Trelvo M200 (V2)",
                          "--port", port_})
                      .code,
                  0);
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
