// A fresh machine root in a temporary folder for each test, the caller an administrator.
#pragma once

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>

#include "plat/platform.h"

class StoreTest : public ::testing::Test {
protected:
    void SetUp() override {
        char pattern[] = "/tmp/trv-store-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        root_ = pattern;
        ASSERT_TRUE(TrvSetRoot(root_.c_str()));
        ASSERT_TRUE(TrvCreateMachineRoot());
        TrvSetIdentity(TRV_IDENTITY_ADMINISTRATOR);
        TrvSetUserName(u"tester");
    }
    void TearDown() override {
        TrvSetIdentity(TRV_IDENTITY_ADMINISTRATOR);
        std::error_code ec;
        std::filesystem::remove_all(root_, ec);
    }
    // Runs `body` in a forked child process on the same root; its result is the child's exit code.
    static int InChildProcess(const std::function<int()>& body) {
        pid_t pid = fork();
        if (pid == 0) _exit(body());
        int status = 0;
        waitpid(pid, &status, 0);
        return WIFEXITED(status) ? WEXITSTATUS(status) : 255;
    }
    std::string root_;
};
