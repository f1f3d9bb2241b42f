// A card printed on a family-3 network printer through the whole path (trvctl sets up the root,
// trvprint prints as an application does, the spooler service sends the job through TRVMON) carries
// in its "VER" word the firmware that the monitor read from the printer; trvctl shows what the
// monitor keeps about the printer.
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>

#include "monitor_fixture.h"

extern char** environ;

namespace {

int RunProgram(const std::string& program, std::vector<std::string> args, const std::string& output = "/dev/null") {
    std::string path = std::string(TRV_OUT_DIR) + "/" + program;
    std::vector<char*> argv{path.data()};
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, output.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    pid_t pid = 0;
    int rc = posix_spawn(&pid, path.c_str(), &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (rc != 0) return -1;
    int status = 0;
    waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

TEST(FirmwareWord, NetworkCardCarriesThePrintersFirmware) {
    char pattern[] = "/tmp/trv-firmware-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    fs::path base = pattern;
    std::string root = (base / "root").string(), cards = (base / "cards").string();
    setenv("TRV_OUT_DIR", TRV_OUT_DIR, 1);
    trvsim::SimulatorOptions options;
    options.printTimeMs = 0;
    options.outDir = cards;
    std::string address;
    auto sim = StartOnOwnLoopbackAddress(options, &address);
    ASSERT_NE(sim, nullptr);
    ASSERT_TRUE(sim->printer().Control("set firmware V7.20").find("OK") != std::string::npos);
    ASSERT_EQ(RunProgram("trvctl", {"--root", root, "init"}), 0);
    // The printer's error below starts the status utility, which would wait for a user: its
    // stand-in takes its place.
    fs::copy_file(fs::path(TRV_OUT_DIR) / "trvstatus_standin",
                  fs::path(root) / "c/windows/system32/spool/drivers/x64/3/status",
                  fs::copy_options::overwrite_existing);
    ASSERT_EQ(RunProgram("trvctl", {"--root", root, "printer", "add", "Network", "--model", "Trelvo M200 (V2)",
                                    "--port", "IP_" + address}),
              0);

    ASSERT_TRUE(TrvSetRoot(root.c_str()));
    ASSERT_TRUE(TrvCreateMachineRoot());
    TrvSetIdentity(TRV_IDENTITY_ADMINISTRATOR);
    ASSERT_TRUE(TrvStartSpoolerService());
    HANDLE printer = nullptr;
    ASSERT_TRUE(OpenPrinterW(const_cast<LPWSTR>(u"Network"), &printer, nullptr));
    auto firmware = [&] {
        char16_t text[32] = {};
        DWORD type = 0, needed = 0;
        GetPrinterDataW(printer, const_cast<LPWSTR>(u"RS_FWVersion"), &type, reinterpret_cast<LPBYTE>(text),
                        sizeof text - 2, &needed);
        return std::u16string(text);
    };
    // The monitor's first poll reads the printer's full status.
    auto end = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (firmware() != u"V7.20" && std::chrono::steady_clock::now() < end)
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    std::u16string read = firmware();
    ClosePrinter(printer);
    ASSERT_EQ(read, u"V7.20");

    ASSERT_EQ(RunProgram("trvprint", {"--root", root, "Network"}), 0);
    ASSERT_TRUE(sim->printer().WaitForJobs(1, 120000));
    std::ifstream in(cards + "/job-0001/summary.json");
    std::string summary{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    EXPECT_NE(summary.find("VER2.0.22.0-V7.20"), std::string::npos) << summary.substr(0, 2000);

    // What the monitor keeps, as trvctl shows it; state and message come from the running service.
    ASSERT_TRUE(sim->printer().Control("error 12 3").find("OK") != std::string::npos);
    std::string status = (base / "status.txt").string(), shown;
    end = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    // The state and the message each come from a poll their own request starts: asked until both
    // show the error (under load one poll may end after its request looked).
    do {
        ASSERT_EQ(RunProgram("trvctl", {"--root", root, "printer", "status", "Network"}, status), 0);
        std::ifstream shownFile(status);
        shown.assign(std::istreambuf_iterator<char>(shownFile), std::istreambuf_iterator<char>());
    } while ((shown.find("&&&RSL0012,0003") == std::string::npos ||
              shown.find("  state          error\n") == std::string::npos) &&
             std::chrono::steady_clock::now() < end);
    for (const char* line : {"  state          error\n",
                             "  message        &&&RSL0012,0003 RFID PCB MISSING Reconnect PCB to continue. Code - 12:03\n",
                             "  firmware       V7.20\n", "  panels         colour 299, resin 299, overcoat 300\n",
                             "  cleaning due   no\n", "  head position  50\n"})
        EXPECT_NE(shown.find(line), std::string::npos) << line << shown;

    TrvStopSpoolerService();
    sim.reset();
    TrvSetRoot((base.string() + "-closed").c_str());
    std::error_code ec;
    fs::remove_all(base, ec);
}

} // namespace
