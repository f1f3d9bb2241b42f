// Processes: programs found by their platform names, command lines split into argument vectors,
// exit codes, waits on process and thread handles, termination, and the settings a child gets.
#include <cstdlib>
#include <filesystem>

#include "../store_fixture.hpp"
#include "kernel/paths.hpp"
#include "process_helpers.hpp"

namespace {

class Processes : public StoreTest {
protected:
    void SetUp() override {
        StoreTest::SetUp();
        report_ = std::filesystem::path(root_) / "report.txt";
    }
    void TearDown() override {
        unsetenv("TRV_PEER_REPORT");
        StoreTest::TearDown();
    }
    // Starts the command line with the peer reporting; answers what it reported.
    PeerReport Report(const std::u16string& commandLine, LPCWSTR directory = nullptr) {
        setenv("TRV_PEER_REPORT", report_.c_str(), 1);
        std::filesystem::remove(report_);
        std::u16string line = commandLine;
        STARTUPINFOW si{};
        si.cb = sizeof si;
        PROCESS_INFORMATION pi{};
        EXPECT_TRUE(CreateProcessW(nullptr, line.data(), nullptr, nullptr, FALSE, 0, nullptr,
                                   directory, &si, &pi))
            << GetLastError();
        if (pi.hProcess) EXPECT_EQ(FinishProcess(pi), 0u);
        unsetenv("TRV_PEER_REPORT");
        return ReadReport(report_);
    }
    std::filesystem::path report_;
};

TEST_F(Processes, CommandLinesSplitIntoArgumentsAsTheRuntimeDoes) {
    struct Case {
        std::u16string arguments;
        std::vector<std::string> expected;
    } cases[] = {
        {u"\"Card Printer GA\"", {"Card Printer GA"}},
        {u"a  b\t c ", {"a", "b", "c"}},
        {u"a\\\\b c\\", {"a\\\\b", "c\\"}},                // backslashes before no quote stay
        {u"\\\"quoted\\\"", {"\"quoted\""}},               // \" is a quote
        {u"\"a\\\\\" b", {"a\\", "b"}},                     // \\" is a backslash, the quote closes
        {u"\"say \"\"hi\"\"\"", {"say \"hi\""}},            // "" inside quotes is a quote
        {u"\"\" x", {"", "x"}},                             // an empty quoted argument counts
        {u"x\"y z\"w", {"xy zw"}},                          // quotes group within a word
    };
    for (const auto& c : cases) {
        PeerReport r = Report(u"trvprocpeer.exe " + c.arguments);
        EXPECT_EQ(r.args, c.expected) << std::string(c.arguments.begin(), c.arguments.end());
    }
}

TEST_F(Processes, ProgramIsFoundByItsPlatformPathInTheDriverDirectory) {
    // The monitors start the status utility by its path in the driver directory.
    std::filesystem::path folder = plat::MapPath(u"C:\\Windows\\System32\\spool\\drivers\\x64\\3\\");
    std::filesystem::create_directories(folder);
    std::filesystem::copy_file(std::string(TRV_OUT_DIR) + "/trvprocpeer", folder / "status");
    PeerReport r = Report(u"C:\\WINDOWS\\system32\\spool\\drivers\\x64\\3\\status.exe \"Card Printer GA\"");
    EXPECT_EQ(r.args, std::vector<std::string>{"Card Printer GA"});
    // A quoted program path with blanks takes the whole quoted text as the program.
    std::filesystem::path spaced = std::filesystem::path(root_) / "c" / "program files";
    std::filesystem::create_directories(spaced);
    std::filesystem::copy_file(std::string(TRV_OUT_DIR) + "/trvprocpeer", spaced / "tool");
    r = Report(u"\"C:\\Program Files\\tool.exe\" one");
    EXPECT_EQ(r.args, std::vector<std::string>{"one"});
}

TEST_F(Processes, ChildSharesTheRootAndRunsAsTheCallerInTheGivenFolder) {
    std::filesystem::create_directories(std::filesystem::path(root_) / "c" / "work");
    PeerReport r = Report(u"trvprocpeer", u"C:\\Work");
    EXPECT_EQ(r.settings["TRV_ROOT"], std::filesystem::absolute(root_).string());
    EXPECT_EQ(r.settings["TRV_USER"], "tester");
    EXPECT_EQ(r.settings["TRV_IDENTITY"], "administrator");
    EXPECT_EQ(r.settings["cwd"], (std::filesystem::path(root_) / "c" / "work").string());
}

// A program takes its identity from TRV_IDENTITY: only the two names the layer itself hands its
// children count; anything else stops the program (exit code 2) instead of running it with some
// identity, least of all an administrator's.
TEST_F(Processes, UnknownIdentitySettingStopsTheProgram) {
    constexpr int kStopped = -1;
    struct Case {
        const char* value; // nullptr: not set
        int expected;      // the identity, or kStopped
    } cases[] = {
        {nullptr, TRV_IDENTITY_ADMINISTRATOR}, {"administrator", TRV_IDENTITY_ADMINISTRATOR},
        {"user", TRV_IDENTITY_STANDARD_USER},  {"bogus", kStopped},
        {"admin", kStopped},                   {"Administrator", kStopped},
        {"", kStopped},                        {"user ", kStopped},
    };
    for (const auto& c : cases) {
        int code = InChildProcess([&] {
            if (c.value) setenv("TRV_IDENTITY", c.value, 1);
            else unsetenv("TRV_IDENTITY");
            TrvSetIdentity(0); // forget the set identity: take it from the setting again
            return 10 + TrvGetIdentity();
        });
        EXPECT_EQ(code, c.expected == kStopped ? 2 : 10 + c.expected) << (c.value ? c.value : "(not set)");
    }
}

// The setting lowers a process's rights and never raises them: a Unix user who neither is root
// nor owns the machine root stays a standard user, whatever it says (TRV_IDENTITY) or sets
// (TrvSetIdentity).
TEST_F(Processes, IdentitySettingCannotRaiseAUserAboveItsRights) {
    if (geteuid() != 0) GTEST_SKIP() << "needs root to run a child as another user";
    constexpr int A = TRV_IDENTITY_ADMINISTRATOR, U = TRV_IDENTITY_STANDARD_USER;
    struct Case {
        uid_t uid;
        const char* setting;
        int taken, set; // the identity from the setting, then after TrvSetIdentity(administrator)
    } cases[] = {
        {0, "administrator", A, A}, {0, "user", U, A}, {65534, "administrator", U, U}, {65534, "user", U, U},
    };
    for (const auto& c : cases) {
        int code = InChildProcess([&] {
            setenv("TRV_IDENTITY", c.setting, 1);
            TrvSetIdentity(0);
            if (c.uid != 0 && setuid(c.uid) != 0) return 1;
            int taken = TrvGetIdentity();
            TrvSetIdentity(TRV_IDENTITY_ADMINISTRATOR);
            return 10 * taken + TrvGetIdentity();
        });
        EXPECT_EQ(code, 10 * c.taken + c.set) << c.uid << " " << c.setting;
    }
}

TEST_F(Processes, EnvironmentBlockIsGivenButCannotChangeWhoTheChildIs) {
    setenv("TRV_PEER_REPORT", report_.c_str(), 1);
    std::string block = "FOO=bar";
    block += '\0';
    block += "TRV_USER=mallory";
    block += '\0';
    block += "TRV_PEER_REPORT=" + report_.string();
    block += '\0';
    block += '\0';
    char line[] = "trvprocpeer.exe";
    STARTUPINFOA si{};
    PROCESS_INFORMATION pi{};
    ASSERT_TRUE(CreateProcessA(nullptr, line, nullptr, nullptr, FALSE, 0, block.data(), nullptr,
                               &si, &pi));
    EXPECT_EQ(FinishProcess(pi), 0u);
    PeerReport r = ReadReport(report_);
    EXPECT_EQ(r.settings["FOO"], "bar");
    EXPECT_EQ(r.settings["TRV_USER"], "tester");
}

TEST_F(Processes, ExitCodesWaitsAndTermination) {
    char line[] = "trvprocpeer exit 7";
    STARTUPINFOA si{};
    PROCESS_INFORMATION pi{};
    ASSERT_TRUE(CreateProcessA(nullptr, line, nullptr, nullptr, FALSE, NORMAL_PRIORITY_CLASS,
                               nullptr, nullptr, &si, &pi));
    EXPECT_NE(pi.dwProcessId, 0u);
    EXPECT_EQ(GetProcessId(pi.hProcess), pi.dwProcessId);
    EXPECT_EQ(FinishProcess(pi), 7u);

    char sleeper[] = "trvprocpeer.exe sleep";
    ASSERT_TRUE(CreateProcessA(nullptr, sleeper, nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si, &pi));
    EXPECT_EQ(WaitForSingleObject(pi.hProcess, 0), static_cast<DWORD>(WAIT_TIMEOUT));
    DWORD code = 0;
    EXPECT_TRUE(GetExitCodeProcess(pi.hProcess, &code));
    EXPECT_EQ(code, static_cast<DWORD>(STILL_ACTIVE));
    EXPECT_TRUE(TerminateProcess(pi.hProcess, 42));
    HANDLE both[] = {pi.hProcess, pi.hThread};
    EXPECT_EQ(WaitForMultipleObjects(2, both, TRUE, INFINITE), static_cast<DWORD>(WAIT_OBJECT_0));
    EXPECT_FALSE(TerminateProcess(pi.hProcess, 1)); // it has ended
    EXPECT_EQ(FinishProcess(pi), 42u);
}

TEST_F(Processes, RefusedStarts) {
    struct Case {
        const char16_t* line;
        DWORD flags;
        DWORD error;
    } cases[] = {
        {u"nosuchprogram.exe", 0, ERROR_FILE_NOT_FOUND},
        {u"trvtestmod.dll", 0, ERROR_BAD_EXE_FORMAT}, // a library is not a program
        {u"/bin/sh.exe -c true", 0, ERROR_ACCESS_DENIED}, // nor is a program of the host
        {u"", 0, ERROR_INVALID_PARAMETER},
        {u"   ", 0, ERROR_INVALID_PARAMETER},
        {u"trvprocpeer.exe exit 0", CREATE_SUSPENDED, ERROR_INVALID_PARAMETER},
    };
    for (const auto& c : cases) {
        std::u16string line = c.line;
        STARTUPINFOW si{};
        PROCESS_INFORMATION pi{};
        SetLastError(0);
        EXPECT_FALSE(CreateProcessW(nullptr, line.data(), nullptr, nullptr, FALSE, c.flags, nullptr,
                                    nullptr, &si, &pi));
        EXPECT_EQ(GetLastError(), c.error) << std::string(line.begin(), line.end());
        EXPECT_EQ(pi.hProcess, nullptr);
    }
    std::u16string line = u"trvprocpeer.exe";
    STARTUPINFOW si{};
    PROCESS_INFORMATION pi{};
    EXPECT_FALSE(CreateProcessW(nullptr, line.data(), nullptr, nullptr, FALSE, 0, nullptr,
                                u"C:\\no\\such\\folder", &si, &pi));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_DIRECTORY));
    DWORD code = 0;
    EXPECT_FALSE(GetExitCodeProcess(reinterpret_cast<HANDLE>(0x1234), &code));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_HANDLE));
}

} // namespace
