// The spooler service of a test's machine root in a process of its own (the trvspool program), as
// a machine runs it, for the tests whose fault lies between processes: the test process and the
// programs it runs are then the service's clients. It runs as the test does (an administrator);
// the object stops it (SIGTERM) when it goes, or kills it when a test stopped early.
#pragma once

#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "guard_wait.h"
#include "run_program.h"

class ServiceProgram {
public:
    ServiceProgram() = default;
    ServiceProgram(const ServiceProgram&) = delete;
    ServiceProgram& operator=(const ServiceProgram&) = delete;
    ~ServiceProgram() {
        if (pid_ > 0) {
            kill(pid_, SIGKILL);
            waitpid(pid_, nullptr, 0);
        }
        if (lines_ >= 0) close(lines_);
        if (debugReader_.joinable()) debugReader_.join(); // the program's end closed the pipe
    }

    // Starts the service on the root and returns the line it says once it serves (empty when it
    // ended first); env: settings changed for the program only. With keepDebugLines the service
    // runs with TRV_DEBUG and its debug output is kept for WaitForDebugLine.
    std::string Start(const std::string& root,
                      const std::vector<std::pair<std::string, const char*>>& env = {},
                      bool keepDebugLines = false) {
        int lines[2], debug[2] = {-1, -1};
        if (pipe2(lines, O_CLOEXEC) != 0) return {};
        if (keepDebugLines && pipe2(debug, O_CLOEXEC) != 0) return {};
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, lines[1], STDOUT_FILENO);
        if (keepDebugLines) posix_spawn_file_actions_adddup2(&actions, debug[1], STDERR_FILENO);
        std::string program = std::string(TRV_OUT_DIR) + "/trvspool";
        std::string rootArg = root;
        std::vector<char*> argv{program.data(), const_cast<char*>("--root"), rootArg.data(), nullptr};
        std::vector<std::pair<std::string, const char*>> changed = env;
        if (keepDebugLines) changed.emplace_back("TRV_DEBUG", "1");
        std::vector<std::string> settings = ProgramEnvironment(changed);
        std::vector<char*> envp;
        for (auto& entry : settings) envp.push_back(entry.data());
        envp.push_back(nullptr);
        int spawned = posix_spawn(&pid_, program.c_str(), &actions, nullptr, argv.data(), envp.data());
        posix_spawn_file_actions_destroy(&actions);
        close(lines[1]);
        lines_ = lines[0]; // kept open: the program may still write to its output
        if (keepDebugLines) {
            close(debug[1]);
            // Read as it comes, so that the program never waits on a full pipe.
            debugReader_ = std::thread([this, fd = debug[0]] {
                char buffer[4096];
                ssize_t n;
                while ((n = read(fd, buffer, sizeof buffer)) > 0) {
                    std::lock_guard<std::mutex> g(debugLock_);
                    debugText_.append(buffer, size_t(n));
                    debugChanged_.notify_all();
                }
                close(fd);
            });
        }
        if (spawned != 0) {
            pid_ = 0;
            return {};
        }
        // The test reads the line rather than trying the service until it answers.
        std::string said;
        char c;
        while (read(lines_, &c, 1) == 1 && c != '\n') said.push_back(c);
        return said;
    }

    // Waits until the service's debug output (Start with keepDebugLines) holds the text, at most
    // the guard wait: false when it did not come.
    bool WaitForDebugLine(const std::string& text) {
        std::unique_lock<std::mutex> g(debugLock_);
        return debugChanged_.wait_for(g, std::chrono::milliseconds(kGuardWaitMs),
                                      [&] { return debugText_.find(text) != std::string::npos; });
    }

    // The program's process id while it runs (0 before and after), for the limits a test sets on it.
    pid_t Pid() const { return pid_; }

    // Whether the program still runs (it has not ended, by a signal or otherwise).
    bool Running() {
        if (pid_ <= 0) return false;
        int status = 0;
        if (waitpid(pid_, &status, WNOHANG) == 0) return true;
        pid_ = 0;
        return false;
    }

    // Stops the service; true when it ended as asked (exit code 0).
    bool Stop() {
        if (pid_ <= 0 || kill(pid_, SIGTERM) != 0) return false;
        int status = 0;
        pid_t ended = waitpid(pid_, &status, 0);
        pid_ = 0;
        return ended > 0 && WIFEXITED(status) && WEXITSTATUS(status) == 0;
    }

    // Stops the service and waits for it at most guardMs of real time (a guard for a service that
    // would hang, not a measure): true when it ended as asked; one that did not is killed.
    bool StopWithin(unsigned guardMs) {
        if (pid_ <= 0 || kill(pid_, SIGTERM) != 0) return false;
        for (unsigned waited = 0;; waited += 10) {
            int status = 0;
            pid_t ended = waitpid(pid_, &status, WNOHANG);
            if (ended == pid_) {
                pid_ = 0;
                return WIFEXITED(status) && WEXITSTATUS(status) == 0;
            }
            if (ended < 0 || waited >= guardMs) break;
            usleep(10000);
        }
        return false; // the destructor kills it
    }

private:
    pid_t pid_ = 0;
    int lines_ = -1;
    std::thread debugReader_;
    std::mutex debugLock_;
    std::condition_variable debugChanged_;
    std::string debugText_;
};
