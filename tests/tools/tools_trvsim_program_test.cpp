// The trvsim program: decode's exit codes and output files, and serve's start in one command, its
// listener lines and its clean stop on a signal.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "trvsim_clients.h"

using namespace trvsim_test;
namespace fs = std::filesystem;

// The process environment, handed to posix_spawn so that serve runs with the test's environment.
extern char** environ;

namespace {

// The program under test is found in the build output directory named by TRV_OUT_DIR.
const std::string kProgram = std::string(TRV_OUT_DIR) + "/trvsim";

// Each test gets its own fresh directory under /tmp for input files, decode output and the control
// socket, and it is removed after the test.
class TrvsimProgram : public ::testing::Test {
protected:
    void SetUp() override {
        // mkdtemp rewrites the XXXXXX in place, so the template has to be a writable array and not
        // a string literal.
        char tmpl[] = "/tmp/trvsim-prog-XXXXXX";
        ASSERT_NE(mkdtemp(tmpl), nullptr);
        dir_ = tmpl;
    }
    void TearDown() override { fs::remove_all(dir_); }
    // Returns the full path so the test can pass it straight to the program.
    std::string WriteFile(const std::string& name, const Bytes& bytes) {
        std::ofstream out(dir_ + "/" + name, std::ios::binary);
        out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
        return dir_ + "/" + name;
    }
    // Output is discarded, and only the exit code is returned. If the program ended by a signal,
    // the result is -1, which matches no expected code.
    int Run(const std::string& args) {
        int status = std::system((kProgram + " " + args + " >/dev/null 2>&1").c_str());
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    std::string dir_;
};

// A file that cannot be opened reads as an empty string, so the find checks fail instead of
// throwing.
std::string ReadText(const std::string& path) {
    std::ifstream in(path);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

}  // namespace

// Decode's exit code sorts what it found: 0 for a clean job, 1 for a job with violations, and 2
// for a file it could not read.
TEST_F(TrvsimProgram, DecodeExitsByWhatItFound) {
    Bytes card = SideFrame("NOC1,VER2.0.22.0,LANENG,TDT1,KEE,AS2,SLWOFF,DPXOFF,PAG1,IMFK,XCO0,YCO0,WID4,HGT642,OVRON,NNNOFF,USFOFF,"
                           "PCT0,0,1025,641,NCT90,295,260,450,ICC0,",
                           {{'K', PackPlane(1, 1, 4, 0, {{3, 1}})}});
    std::string good = WriteFile("good.prn", card);
    // Dropping the last byte removes the closing 0x03. The violation is reported at cut.size(),
    // one past the last byte: a 500-byte card cut to 499 bytes reports at offset 499.
    Bytes cut(card.begin(), card.end() - 1);
    std::string broken = WriteFile("broken.prn", cut);

    EXPECT_EQ(Run("decode " + good + " --out " + dir_ + "/good"), 0);
    std::string summary = ReadText(dir_ + "/good/summary.json");
    EXPECT_NE(summary.find("\"family\":1"), std::string::npos) << summary;
    EXPECT_NE(summary.find("\"violations\":[]"), std::string::npos);
    for (const char* png : {"card1-front-resin.png", "card1-front-composite.png", "card1-front-overcoat.png"})
        EXPECT_TRUE(fs::exists(dir_ + "/good/" + png)) << png;

    EXPECT_EQ(Run("decode " + broken + " --out " + dir_ + "/broken"), 1);
    summary = ReadText(dir_ + "/broken/summary.json");
    EXPECT_NE(summary.find("{\"offset\":" + std::to_string(cut.size()) + ",\"message\":\"file ends without the closing byte 0x03\"}"),
              std::string::npos)
        << summary;

    EXPECT_EQ(Run("decode " + dir_ + "/missing.prn --out " + dir_ + "/missing"), 2);
}

// What decode cannot read, and an option it refuses, get a message on the error output and exit 2.
TEST_F(TrvsimProgram, DecodeSaysWhatItCannotReadAndWhichOptionItRefuses) {
    // A header-only frame with no planes is enough here, since these cases fail on the input path
    // or the options.
    const std::string good = WriteFile("good.prn", SideFrame("NOC1,VER2.0.22.0,LANENG,TDT1,KEE,", {}));
    struct Case {
        std::string args;
        std::string message;
    };
    const Case cases[] = {
        {"decode " + dir_ + " --out " + dir_ + "/out", "trvsim: cannot read " + dir_ + ": not a file"},
        {"decode " + dir_ + "/missing.prn --out " + dir_ + "/out", "no such file"},
        {"decode " + good + " --out " + dir_ + "/out --head-position 99999", "--head-position takes"},
        {"decode " + good + " --out " + dir_ + "/out --head-position fifty", "--head-position takes"},
        {"decode " + good + " --out " + dir_ + "/out --family 2", "--family takes 1 or 3"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args);
        const std::string err = dir_ + "/err.txt";
        // The error output goes to a file so its message can be checked, while normal output is
        // thrown away.
        const int status = std::system((kProgram + " " + c.args + " >/dev/null 2>" + err).c_str());
        ASSERT_TRUE(WIFEXITED(status));
        EXPECT_EQ(WEXITSTATUS(status), 2);
        EXPECT_NE(ReadText(err).find(c.message), std::string::npos) << ReadText(err);
    }
}

TEST_F(TrvsimProgram, ServePrintsItsListenersAndStopsOnASignal) {
    int out[2];
    ASSERT_EQ(pipe(out), 0);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // In the child, the pipe's write end becomes standard output and the read end is closed. The
    // parent then sees end of file once the child's output closes.
    posix_spawn_file_actions_adddup2(&actions, out[1], 1);
    posix_spawn_file_actions_addclose(&actions, out[0]);
    std::string control = dir_ + "/control";
    // Port 0 lets the system choose free ports. The program's listener lines report the ports it
    // got, and the test reads the status port from there.
    std::vector<std::string> args = {kProgram, "serve", "--family", "main", "--job-port", "0", "--status-port", "0",
                                     "--control", control};
    std::vector<char*> argv;
    // argv points into the strings of args, so args must outlive the posix_spawn call.
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    pid_t pid;
    ASSERT_EQ(posix_spawn(&pid, kProgram.c_str(), &actions, nullptr, argv.data(), environ), 0);
    posix_spawn_file_actions_destroy(&actions);
    // The parent closes its write end. Otherwise reads would never see end of file after the child
    // exits.
    close(out[1]);

    // The program prints one line per listener once it answers.
    std::string text;
    // Reads until three lines have arrived, one per listener, or until Readable reports nothing
    // more or read returns end of file or an error.
    while (std::count(text.begin(), text.end(), '\n') < 3 && Readable(out[0])) {
        char buf[256];
        ssize_t n = read(out[0], buf, sizeof buf);
        if (n <= 0) break;
        text.append(buf, size_t(n));
    }
    EXPECT_NE(text.find("listening job 127.0.0.1:"), std::string::npos) << text;
    EXPECT_NE(text.find("listening control " + control), std::string::npos) << text;
    size_t at = text.find("listening status 127.0.0.1:");
    ASSERT_NE(at, std::string::npos) << text;
    int port = std::stoi(text.substr(at + 27));
    {
        StatusClient c{uint16_t(port)};
        ASSERT_TRUE(c.ok());
        Bytes reply = c.Ask(Request("GPS"));
        EXPECT_EQ(reply, (Bytes{0x01, 'G', 'P', 'S', '0', 0x03}));
    }
    // Every ctl command must be accepted and exit 0 while serve runs. "talk-jobs soon" must be
    // refused with a non-zero exit.
    EXPECT_EQ(system((kProgram + " ctl --socket " + control + " error 7 0 >/dev/null").c_str()), 0);
    for (const char* mode : {"stall-jobs on", "slow-jobs 1000", "talk-jobs 200"})
        EXPECT_EQ(system((kProgram + " ctl --socket " + control + " " + mode + " >/dev/null").c_str()), 0) << mode;
    EXPECT_NE(system((kProgram + " ctl --socket " + control + " talk-jobs soon >/dev/null 2>&1").c_str()), 0);

    // SIGTERM must make serve stop with exit code 0 rather than die by the signal.
    ASSERT_EQ(kill(pid, SIGTERM), 0);
    int status = 0;
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    EXPECT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
    char buf[256];
    ssize_t n;
    while ((n = read(out[0], buf, sizeof buf)) > 0) text.append(buf, size_t(n));
    close(out[0]);
    EXPECT_NE(text.find("stopped (SIGTERM)"), std::string::npos) << text;
    EXPECT_FALSE(fs::exists(control));  // the control socket is removed on the way out
}
