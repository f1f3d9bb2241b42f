// The programs on a machine root they cannot use, as users and an administrator meet it: a root
// that another Unix user made (root's programs refuse it, naming the owner, and leave nothing of
// theirs in it), a spooler service that cannot start (trvprint says so and why, at once), a root
// without its spool folder and a spool folder on a full disk (the message names what happened).
// The other user is a bare number with no account, run from this test when it runs as root.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "../run_program.h"
#include "../service_program.h"

namespace fs = std::filesystem;

namespace {

constexpr uid_t kOwner = 4242; // no account has it

class RootRefusals : public ::testing::Test {
protected:
    void SetUp() override {
        char pattern[] = "/tmp/trv-refusals-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        base_ = pattern;
        root_ = (base_ / "root").string();
    }
    void TearDown() override {
        if (!mounted_.empty()) umount2(mounted_.c_str(), MNT_DETACH);
        std::error_code ec;
        fs::remove_all(base_, ec);
    }

    // Runs a built program on the root, as the Unix user given (-1: as the test runs).
    ProgramRun Run(const std::string& program, std::vector<std::string> args, uid_t user = static_cast<uid_t>(-1)) {
        args.insert(args.begin(), {"--root", root_});
        return RunProgram(program, std::move(args),
                          {{"TRV_OUT_DIR", TRV_OUT_DIR}, {"HOME", base_.c_str()}, {"TRV_ROOT", nullptr}},
                          (base_ / "err.txt").string(), user);
    }
    // A root made by the user given, with a printer on FILE: unless none is asked for.
    void MakeRoot(uid_t user = static_cast<uid_t>(-1), bool printer = true) {
        if (user != static_cast<uid_t>(-1)) ASSERT_EQ(chown(base_.c_str(), user, user), 0);
        ASSERT_EQ(Run("trvctl", {"init"}, user).code, 0);
        if (printer)
            ASSERT_EQ(
                Run("trvctl", {"printer", "add", "Card", "--model", "Trelvo M200 (V2)", "--port", "FILE:"}, user).code, 0);
    }
    // Every file and folder of the root that is not the user's.
    std::vector<std::string> NotOwnedBy(uid_t user) const {
        std::vector<std::string> others;
        for (const auto& entry : fs::recursive_directory_iterator(root_)) {
            struct stat st {};
            if (lstat(entry.path().c_str(), &st) == 0 && st.st_uid != user) others.push_back(entry.path().string());
        }
        return others;
    }

    fs::path base_;
    std::string root_;
    std::string mounted_; // a file system the test mounted, let go of at the end
};

// root runs the programs on a root that another user made: each refuses before it does anything,
// naming the owner, and the root holds nothing that is not the owner's. The owner then prints
// through a service of his own, and the card's output is his.
TEST_F(RootRefusals, ARootOfAnotherUserIsRefusedNamingItsOwner) {
    if (geteuid() != 0) GTEST_SKIP() << "needs root to make a root as another user";
    MakeRoot(kOwner);
    const std::string refusal = "the machine root " + root_ + " belongs to uid 4242: only its owner may use it";
    const std::vector<std::vector<std::string>> commands = {
        {"trvprint", "Card"}, {"trvctl", "printer", "list"}, {"trvctl", "init"}};
    for (const auto& command : commands) {
        SCOPED_TRACE(command[0] + " " + command[1]);
        ProgramRun run = Run(command[0], {command.begin() + 1, command.end()});
        EXPECT_EQ(run.code, 1);
        EXPECT_NE(run.err.find(refusal), std::string::npos) << run.err;
        EXPECT_EQ(NotOwnedBy(kOwner), std::vector<std::string>{});
    }
    { // the service ends at once (a service that served would say so and run on)
        ServiceProgram service;
        EXPECT_EQ(service.Start(root_, {}, true), "");
        EXPECT_TRUE(service.WaitForDebugLine("trvspool: " + refusal));
        EXPECT_FALSE(service.Running());
        EXPECT_EQ(NotOwnedBy(kOwner), std::vector<std::string>{});
    }
    ProgramRun printed = Run("trvprint", {"Card"}, kOwner);
    EXPECT_EQ(printed.code, 0) << printed.err;
    EXPECT_EQ(NotOwnedBy(kOwner), std::vector<std::string>{});
    size_t outputs = 0;
    for (const auto& entry : fs::directory_iterator(fs::path(root_) / "output")) {
        struct stat st {};
        ASSERT_EQ(stat(entry.path().c_str(), &st), 0);
        EXPECT_EQ(st.st_mode & 07777, 0600u);
        ++outputs;
    }
    EXPECT_EQ(outputs, 1u);
}

// A root whose run folder root made (as an earlier version left it): the owner's service cannot
// start there. trvprint says so at once, with the reason, and the job stays queued; it does not
// wait for a job that nothing prints.
TEST_F(RootRefusals, TrvprintSaysWhyTheServiceCouldNotStart) {
    if (geteuid() != 0) GTEST_SKIP() << "needs root to make a root as another user";
    MakeRoot(kOwner);
    const fs::path run = fs::path(root_) / "run";
    ASSERT_TRUE(fs::create_directory(run));
    ASSERT_EQ(chmod(run.c_str(), 0700), 0); // root's, as the test is
    ProgramRun printed = Run("trvprint", {"Card"}, kOwner);
    EXPECT_EQ(printed.code, 1);
    EXPECT_NE(printed.err.find("is queued, but the spooler service could not be started: access is denied (error 5); "
                               "the job stays in the queue"),
              std::string::npos)
        << printed.err;
    EXPECT_EQ(printed.err.find("did not finish"), std::string::npos) << printed.err;
    ProgramRun queue = Run("trvctl", {"job", "list"}, kOwner);
    EXPECT_NE(queue.out.find("Sample card"), std::string::npos) << queue.out;
}

// A root without its spool folder: trvprint names the folder that is missing before it starts a
// document, and init makes it again.
TEST_F(RootRefusals, AMissingSpoolFolderIsNamed) {
    MakeRoot(static_cast<uid_t>(-1), false);
    fs::remove_all(fs::path(root_) / "spool");
    ProgramRun run = Run("trvprint", {"Card"});
    EXPECT_EQ(run.code, 1);
    EXPECT_NE(run.err.find("trvprint: the machine root " + root_ + ": its folder " + root_ +
                           "/spool is missing (trvctl init makes it again)\n"),
              std::string::npos)
        << run.err;
    ASSERT_EQ(Run("trvctl", {"init"}).code, 0);
    EXPECT_TRUE(fs::is_directory(fs::path(root_) / "spool"));
}

// The spool folder lies on a disk that is full (a small memory file system, filled, in a mount
// namespace of the test's own): the card is refused with the disk named full, and no job is left.
TEST_F(RootRefusals, AFullSpoolFolderIsSaidToBeFull) {
    MakeRoot();
    const fs::path spool = fs::path(root_) / "spool";
    if (geteuid() != 0 || unshare(CLONE_NEWNS) != 0 || mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0 ||
        mount("tmpfs", spool.c_str(), "tmpfs", 0, "size=256k,mode=0700") != 0)
        GTEST_SKIP() << "needs root in a mount namespace of its own to fill a disk";
    mounted_ = spool.string();
    {
        int fd = open((spool / "filler").c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0600);
        ASSERT_GE(fd, 0);
        const std::string block(4096, 'f');
        while (write(fd, block.data(), block.size()) > 0) {
        }
        close(fd);
    }
    ProgramRun printed = Run("trvprint", {"Card"});
    EXPECT_EQ(printed.code, 1);
    EXPECT_NE(printed.err.find("there is not enough space on the disk (error 112)"), std::string::npos) << printed.err;
    ProgramRun queue = Run("trvctl", {"job", "list"});
    EXPECT_EQ(queue.out.find("Sample card"), std::string::npos) << queue.out;
}

} // namespace
