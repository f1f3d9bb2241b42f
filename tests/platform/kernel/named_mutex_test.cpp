// Named mutexes seen from a second process on the same machine root (trv_mutex_peer).
#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>
#include <spawn.h>
#include <string>
#include <vector>
#include <sys/wait.h>
#include <unistd.h>

#include "plat/kernel.h"
#include "temp_root.hpp"

// Passed to posix_spawn so each peer inherits this process's environment, including the TRV_ROOT
// set in SetUp.
extern char** environ;

namespace {

// The wide and narrow names must hold the same characters: the peer widens its argument one byte
// per character, and both processes must reach the same mutex.
const char16_t kName[] = u"Global\\{9DA0BDED-7148-451a-B27D-C0419BDD378D}";
const char kNameNarrow[] = "Global\\{9DA0BDED-7148-451a-B27D-C0419BDD378D}";

// The peer program is expected next to the test binaries, in the build's output folder.
std::string PeerPath() {
    return std::string(TRV_OUT_DIR) + "/trv_mutex_peer";
}

// A peer process; its standard input and output are pipes of ours.
class Peer {
  public:
    // Two pipes are made. The child reads stdin from in[0] and writes stdout to out[1], and this
    // process keeps in[1] and out[0].
    explicit Peer(const std::vector<std::string>& args) {
        int in[2], out[2];
        EXPECT_EQ(pipe(in), 0);
        EXPECT_EQ(pipe(out), 0);
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, in[0], STDIN_FILENO);
        posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
        // Without this close, the child would hold a write end of its own stdin and a create peer
        // would never see end of input.
        posix_spawn_file_actions_addclose(&actions, in[1]);
        posix_spawn_file_actions_addclose(&actions, out[0]);
        std::string path = PeerPath();
        std::vector<char*> argv{path.data()};
        for (const auto& a : args)
            argv.push_back(const_cast<char*>(a.c_str()));
        argv.push_back(nullptr);
        EXPECT_EQ(posix_spawn(&pid_, path.c_str(), &actions, nullptr, argv.data(), environ), 0);
        posix_spawn_file_actions_destroy(&actions);
        close(in[0]);
        // Closing this process's copy of the child's write end lets ReadLine see end of file once
        // the child exits instead of blocking forever.
        close(out[1]);
        stdin_ = in[1];
        stdout_ = out[0];
    }
    // Stdin is closed before waiting, so a create peer drops its handle and exits rather than
    // leaving the wait to hang. Wait is skipped when it already ran.
    ~Peer() {
        if (stdin_ >= 0) close(stdin_);
        close(stdout_);
        if (pid_ > 0) Wait();
    }
    // Reads one byte at a time until a newline, end of file or error. The newline is not kept, and
    // a peer that exits early yields whatever it wrote.
    std::string ReadLine() {
        std::string line;
        char c;
        while (read(stdout_, &c, 1) == 1 && c != '\n')
            line.push_back(c);
        return line;
    }
    // Blocks until the child ends and marks pid_ as reaped, so the destructor does not wait twice.
    // A child ended by a signal, as after Kill, gives -1.
    int Wait() {
        int status = 0;
        waitpid(pid_, &status, 0);
        pid_ = -1;
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    // Closing the write end is the peer's signal to close its mutex handle and exit 0.
    void Finish() {
        close(stdin_);
        stdin_ = -1;
    }
    void Kill() { kill(pid_, SIGKILL); }

  private:
    pid_t pid_ = -1;
    int stdin_ = -1;
    int stdout_ = -1;
};

// 0: the peer found the name, 1: ERROR_FILE_NOT_FOUND.
int PeerOpens() {
    // A temporary Peer is started and waited for. Its exit code is 2 for any other failure, which
    // none of the tests expect.
    return Peer({"open", kNameNarrow}).Wait();
}

class NamedMutex : public testing::Test {
  protected:
    // The peer finds the machine root only through TRV_ROOT, so every spawned peer shares this
    // test's fresh root.
    void SetUp() override { setenv("TRV_ROOT", root.path().c_str(), 1); }
    void TearDown() override { unsetenv("TRV_ROOT"); }
    TempRoot root;
};

TEST_F(NamedMutex, OtherProcessSeesItWhileAHandleIsOpen) {
    // Before creation the peer gets 1. While either of the two handles is open it gets 0, and
    // after the last close it gets 1 again.
    EXPECT_EQ(PeerOpens(), 1);
    HANDLE m = CreateMutexW(nullptr, FALSE, kName);
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_SUCCESS));
    HANDLE second = CreateMutexW(nullptr, FALSE, kName);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ALREADY_EXISTS));
    EXPECT_EQ(PeerOpens(), 0);
    CloseHandle(m);
    EXPECT_EQ(PeerOpens(), 0); // one handle is still open
    CloseHandle(second);
    EXPECT_EQ(PeerOpens(), 1);
}

TEST_F(NamedMutex, NameHeldByAnotherProcess) {
    EXPECT_EQ(OpenMutexW(MUTEX_ALL_ACCESS, FALSE, kName), nullptr);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_FILE_NOT_FOUND));
    {
        Peer holder({"create", kNameNarrow});
        // Reading "created" first guarantees the peer already holds the mutex, so the opens below
        // do not race its creation.
        EXPECT_EQ(holder.ReadLine(), "created");
        HANDLE opened = OpenMutexW(MUTEX_MODIFY_STATE, FALSE, kName);
        EXPECT_NE(opened, nullptr);
        HANDLE created = CreateMutexW(nullptr, FALSE, kName);
        EXPECT_NE(created, nullptr);
        EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ALREADY_EXISTS));
        CloseHandle(opened);
        CloseHandle(created);
        HANDLE again = OpenMutexW(SYNCHRONIZE, FALSE, kName); // the peer still holds it
        EXPECT_NE(again, nullptr);
        CloseHandle(again);
        holder.Finish();
        EXPECT_EQ(holder.Wait(), 0);
    }
    EXPECT_EQ(OpenMutexW(MUTEX_ALL_ACCESS, FALSE, kName), nullptr);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_FILE_NOT_FOUND));
}

TEST_F(NamedMutex, NameOfAProcessThatDiedIsGone) {
    Peer holder({"create", kNameNarrow});
    EXPECT_EQ(holder.ReadLine(), "created");
    EXPECT_EQ(PeerOpens(), 0);
    // SIGKILL gives the peer no chance to call CloseHandle, so the name must still vanish when its
    // process dies.
    holder.Kill();
    holder.Wait();
    EXPECT_EQ(OpenMutexW(MUTEX_ALL_ACCESS, FALSE, kName), nullptr);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_FILE_NOT_FOUND));
    HANDLE m = CreateMutexW(nullptr, FALSE, kName);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_SUCCESS));
    // The new peer's CreateMutexW reports ERROR_ALREADY_EXISTS and prints "exists", because this
    // process still holds m.
    Peer second({"create", kNameNarrow});
    EXPECT_EQ(second.ReadLine(), "exists");
    second.Finish();
    EXPECT_EQ(second.Wait(), 0);
    CloseHandle(m);
}

TEST_F(NamedMutex, NameCannotReachOutsideTheRunFolder) {
    HANDLE m = CreateMutexW(nullptr, FALSE, u"../../escape/..\\x");
    ASSERT_NE(m, nullptr);
    // The whole name is one file of the mutex folder, whatever separators it holds.
    std::vector<std::filesystem::path> made;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(root.path()))
        made.push_back(entry.path());
    // Only three entries are allowed, so no folder may be made for "..", "escape" or the
    // backslash.
    EXPECT_EQ(made.size(), 3u) << made.size(); // run, run/mutex and the lock file
    EXPECT_TRUE(std::filesystem::is_regular_file(root.path() / "run/mutex" /
                                                 "%2E.%2F..%2Fescape%2F..%5Cx"));
    CloseHandle(m);
}

} // namespace
