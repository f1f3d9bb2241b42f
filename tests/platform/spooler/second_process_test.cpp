// The spooler service in a process of its own (the trvspool program) serving this process over
// the root's transport: wake-ups for the jobs scheduled here, and printer-data requests that its
// monitor answers.
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include "service_fixture.hpp"

extern char** environ;

namespace {

class ServiceProcess : public ServiceRoot {
protected:
    void TearDown() override {
        if (pid_ > 0) { // a test that stopped early leaves no service behind
            kill(pid_, SIGKILL);
            waitpid(pid_, nullptr, 0);
        }
        ServiceRoot::TearDown();
    }
    pid_t pid_ = 0;
};

TEST_F(ServiceProcess, TrvspoolServesTheOtherProcessesOfItsRoot) {
    std::string path = Path("monitored.prn");
    AddPrinter(u"Monitored", std::u16string(path.begin(), path.end()), kMonitored);
    std::vector<BYTE> out;
    DWORD needed = 0;
    EXPECT_EQ(Ask(u"Monitored", u"Echo", &out, 4, &needed), static_cast<DWORD>(ERROR_FILE_NOT_FOUND));

    // The program says when its service runs; the test reads that line rather than trying the
    // service until it answers.
    int lines[2];
    ASSERT_EQ(pipe(lines), 0);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, lines[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&actions, lines[0]);
    std::string program = std::string(TRV_OUT_DIR) + "/trvspool";
    std::vector<char*> argv{program.data(), const_cast<char*>("--root"), root_.data(), nullptr};
    ASSERT_EQ(posix_spawn(&pid_, program.c_str(), &actions, nullptr, argv.data(), environ), 0);
    posix_spawn_file_actions_destroy(&actions);
    close(lines[1]);
    std::string said;
    char c;
    while (read(lines[0], &c, 1) == 1 && c != '\n') said.push_back(c);
    close(lines[0]);
    ASSERT_EQ(said, "trvspool: serving " + root_);
    ASSERT_EQ(Ask(u"Monitored", u"Echo", &out, 4, &needed), static_cast<DWORD>(ERROR_SUCCESS));
    EXPECT_EQ(out, (std::vector<BYTE>{'E', 'T', 'M', 'L'}));
    EXPECT_EQ(Ask(u"Monitored", u"Echo", &out, 3, &needed), static_cast<DWORD>(ERROR_MORE_DATA));
    EXPECT_EQ(needed, 4u);
    { // this process on another root, which no service serves, does not ask this root's service
        const std::string first = root_, other = root_ + "/other";
        ASSERT_TRUE(TrvSetRoot(other.c_str()));
        AddDriver(kPlain, nullptr);
        AddPrinter(u"Monitored", u"FILE:", kPlain);
        EXPECT_EQ(Ask(u"Monitored", u"Echo", &out, 4, &needed), static_cast<DWORD>(ERROR_FILE_NOT_FOUND));
        ASSERT_TRUE(TrvSetRoot(first.c_str()));
        EXPECT_EQ(Ask(u"Monitored", u"Echo", &out, 4, &needed), static_cast<DWORD>(ERROR_SUCCESS));
    }
    EXPECT_FALSE(TrvStartSpoolerService());
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_SERVICE_ALREADY_RUNNING));

    DWORD job = PrintRaw(u"Monitored", Bytes("printed elsewhere"));
    ASSERT_TRUE(TrvWaitSpoolerIdle(kGuardWaitMs));
    EXPECT_EQ(FileText(path), "printed elsewhere");
    EXPECT_EQ(JobCount(u"Monitored"), 0u);
    std::string log = CallLog(u"Monitored");
    EXPECT_NE(log.find("start " + std::to_string(job) + " Card 1\nend " + std::to_string(job) + " 17\n"),
              std::string::npos)
        << log;

    ASSERT_EQ(kill(pid_, SIGTERM), 0);
    int status = 0;
    ASSERT_EQ(waitpid(pid_, &status, 0), pid_);
    pid_ = 0;
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
    EXPECT_EQ(Ask(u"Monitored", u"Echo", &out, 4, &needed), static_cast<DWORD>(ERROR_FILE_NOT_FOUND));
    // With the other service gone, this process may run one.
    EXPECT_TRUE(TrvStartSpoolerService());
}

} // namespace
