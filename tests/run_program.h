// Runs a built program of TRV_OUT_DIR the way a user starts it, for the tests of whole programs.
// Returns once the program and every process it left running (trvctl's detached initialise event)
// have ended: they all inherit the write end of a pipe, whose end of file tells that the last one
// is gone. So nothing a program started still works on the test's machine root afterwards.
#pragma once

#include <fcntl.h>
#include <grp.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

extern char** environ;

struct ProgramRun {
    int code = -1; // the exit code, -1 when it did not exit normally
    std::string out, err;
};

// The test's environment with the settings changed for a program (a null value removes one). Made
// before the fork: between fork and exec the child calls only what is safe there, whatever other
// threads of the test held at the fork.
inline std::vector<std::string> ProgramEnvironment(
    const std::vector<std::pair<std::string, const char*>>& env) {
    std::vector<std::string> settings;
    for (char** e = environ; *e; ++e) {
        std::string entry = *e;
        bool changed = false;
        for (const auto& change : env) changed |= entry.rfind(change.first + "=", 0) == 0;
        if (!changed) settings.push_back(entry);
    }
    for (const auto& [name, value] : env)
        if (value) settings.push_back(name + "=" + value);
    return settings;
}

// env: settings changed for the program only; a null value removes the setting. The standard error
// goes through errFile (empty: inherited from the test). user: the Unix user (and group of the
// same number) the program runs as, when the test runs as root; -1 runs it as the test runs.
inline ProgramRun RunProgram(const std::string& program, std::vector<std::string> args,
                             const std::vector<std::pair<std::string, const char*>>& env = {},
                             const std::string& errFile = {}, uid_t user = static_cast<uid_t>(-1)) {
    ProgramRun run;
    int out[2], lifetime[2];
    if (pipe2(out, O_CLOEXEC) != 0) return run;
    if (pipe2(lifetime, O_CLOEXEC) != 0) {
        close(out[0]);
        close(out[1]);
        return run;
    }
    std::string path = std::string(TRV_OUT_DIR) + "/" + program;
    std::vector<char*> argv{path.data()};
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    std::vector<std::string> settings = ProgramEnvironment(env);
    std::vector<char*> envp;
    for (auto& entry : settings) envp.push_back(entry.data());
    envp.push_back(nullptr);
    pid_t pid = fork();
    if (pid == 0) {
        dup2(out[1], STDOUT_FILENO);
        dup2(lifetime[1], 3);
        fcntl(3, F_SETFD, 0); // kept across exec by the program and its children
        if (!errFile.empty()) dup2(open(errFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600), 2);
        if (user != static_cast<uid_t>(-1) &&
            (setgroups(0, nullptr) != 0 || setgid(static_cast<gid_t>(user)) != 0 || setuid(user) != 0))
            _exit(126);
        execve(path.c_str(), argv.data(), envp.data());
        _exit(127);
    }
    close(out[1]);
    close(lifetime[1]);
    char buffer[4096];
    ssize_t n;
    while ((n = read(out[0], buffer, sizeof buffer)) > 0) run.out.append(buffer, size_t(n));
    close(out[0]);
    int status = 0;
    if (pid > 0) waitpid(pid, &status, 0);
    while (read(lifetime[0], buffer, sizeof buffer) > 0) {
    }
    close(lifetime[0]);
    if (pid > 0 && WIFEXITED(status)) run.code = WEXITSTATUS(status);
    if (!errFile.empty()) {
        std::ifstream in(errFile);
        run.err.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    return run;
}
