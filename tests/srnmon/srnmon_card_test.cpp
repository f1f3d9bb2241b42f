// A second-family card printed through the whole path: trvctl sets up the root and leads the USB
// port to a simulated printer's device socket, trvprint prints as an application does, the spooler
// service sends the job through SRNMON, and the simulator's decoder (written from the printer's
// side) finds a valid card. trvctl then shows what the monitor answers about the printer.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <thread>

#include "../run_program.h"
#include "plat/monitor.h"
#include "plat/platform.h"
#include "simulator.h"

namespace fs = std::filesystem;

namespace {

ProgramRun Program(const std::string& program, std::vector<std::string> args) {
    return RunProgram(program, std::move(args), {{"TRV_OUT_DIR", TRV_OUT_DIR}});
}

// Runs trvctl until its output holds the text (the monitor acts on its own threads), bounded.
bool ShowsWithin(const std::vector<std::string>& args, const std::string& text, std::string* shown) {
    auto end = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    do {
        *shown = Program("trvctl", args).out;
        if (shown->find(text) != std::string::npos) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    } while (std::chrono::steady_clock::now() < end);
    return false;
}

TEST(SarnetCard, PrintsThroughTheServiceAndTheMonitorAnswersForThePrinter) {
    char pattern[] = "/tmp/trv-sarnet-card-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    fs::path base = pattern;
    std::string root = (base / "root").string(), cards = (base / "cards").string();
    std::string socket = (base / "printer.sock").string();

    trvsim::SimulatorOptions options;
    options.family = trvsim::Family::Sarnet;
    options.jobPort = options.statusPort = -1;
    options.devicePath = socket;
    options.outDir = cards;
    options.printTimeMs = 0;
    trvsim::Simulator sim(options);
    std::string why;
    ASSERT_TRUE(sim.Start(&why)) << why;

    ASSERT_EQ(Program("trvctl", {"--root", root, "init"}).code, 0);
    // The printer's error below starts the status utility, which would wait for a user: its
    // stand-in takes its place.
    fs::copy_file(fs::path(TRV_OUT_DIR) / "trvstatus_standin", fs::path(root) / "c/windows/system32/spool/drivers/x64/3/status",
                  fs::copy_options::overwrite_existing);
    ASSERT_EQ(Program("trvctl", {"--root", root, "printer", "add", "Card Printer SN", "--model", "Trelvo N800 (V2)",
                             "--port", "USB001"})
                  .code,
              0);
    ASSERT_EQ(Program("trvctl", {"--root", root, "port", "device", "USB001", socket}).code, 0);

    ASSERT_TRUE(TrvSetRoot(root.c_str()));
    ASSERT_TRUE(TrvCreateMachineRoot());
    TrvSetIdentity(TRV_IDENTITY_ADMINISTRATOR);
    ASSERT_TRUE(TrvStartSpoolerService());

    ASSERT_EQ(Program("trvprint", {"--root", root, "Card Printer SN", "--name", "ALEX SAMPLE"}).code, 0);
    ASSERT_TRUE(sim.printer().WaitForJobs(1, 120000));
    trvsim::JobRecord job = sim.printer().Jobs()[0];
    EXPECT_EQ(job.channel, "device");
    EXPECT_EQ(job.cards, 1u);
    EXPECT_EQ(job.violations, 0u);
    EXPECT_EQ(job.status, "printed");
    EXPECT_TRUE(fs::exists(fs::path(job.dir) / "summary.json"));

    std::string shown;
    const std::vector<std::string> status = {"--root", root, "printer", "status", "Card Printer SN"};
    EXPECT_TRUE(ShowsWithin(status, "  cards printed  1\n", &shown)) << shown;
    for (const char* line : {"  state          ready\n", "  model          Trelvo SIM\n", "  firmware       1.05\n",
                             "  dye film       YMCKO, 299 of 300 prints left\n",
                             "  cleaning due   no (1 cards since the last cleaning)\n"})
        EXPECT_NE(shown.find(line), std::string::npos) << line << shown;
    ProgramRun report = Program("trvctl", {"--root", root, "printer", "report", "Card Printer SN"});
    EXPECT_EQ(report.code, 0);
    EXPECT_NE(report.out.find("\nPrinter Identity data\n\nPrinter manufacturer\t\t Velmor\n"), std::string::npos)
        << report.out;
    EXPECT_NE(report.out.find("\nTotal cards printed\t\t 1\n"), std::string::npos) << report.out;

    ASSERT_TRUE(sim.printer().Control("error 1012 7").find("OK") != std::string::npos);
    EXPECT_TRUE(ShowsWithin(status, "  state          error 1012, context 7\n", &shown)) << shown;

    TrvStopSpoolerService();
    sim.Stop();
    TrvSetRoot((base.string() + "-closed").c_str());
    std::error_code ec;
    fs::remove_all(base, ec);
}

} // namespace
