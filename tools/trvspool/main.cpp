// trvspool: runs the spooler service of a machine root until it is told to stop (SIGINT or
// SIGTERM). The service loads the language monitors, prints the queued jobs and answers the other
// processes of the root through $ROOT/run/spooler.sock.
//
//   trvspool [--root DIR]
//
// It prints "trvspool: serving ROOT" once the service runs. Exit codes: 0 stopped by a signal,
// 1 the service could not start (no machine root there, a store that does not open whole,
// another service on the root), 2 bad arguments. Only trvctl init makes a root: nothing is made
// here.
#include <signal.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "plat/monitor.h"
#include "plat/platform.h"

namespace {

int Usage() {
    std::fprintf(stderr, "usage: trvspool [--root DIR]\n");
    return 2;
}

} // namespace

int main(int argc, char** argv) {
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--root") == 0 && i + 1 < argc) {
            TrvSetRoot(argv[++i]);
        } else {
            return Usage();
        }
    }
    // The signals are taken by sigwait below, never by a handler.
    sigset_t stop;
    sigemptyset(&stop);
    sigaddset(&stop, SIGINT);
    sigaddset(&stop, SIGTERM);
    pthread_sigmask(SIG_BLOCK, &stop, nullptr);

    char message[8192] = {};
    if (!TrvCheckMachineRoot(message, sizeof message)) {
        std::fprintf(stderr, "trvspool: %s\n", message);
        return 1;
    }
    if (!TrvStartSpoolerService()) {
        const DWORD error = GetLastError();
        if (error == ERROR_SERVICE_ALREADY_RUNNING) {
            std::fprintf(stderr, "trvspool: the service cannot start (another one runs on this root)\n");
            return 1;
        }
        // What happened, as the layer says it, and its number.
        char why[512];
        TrvErrorText(error, why, sizeof why);
        std::fprintf(stderr, "trvspool: the service cannot start: %s (error %u)\n", *why ? why : "no reason given",
                     error);
        return 1;
    }
    char root[4096] = {};
    TrvGetRoot(root, sizeof root);
    std::printf("trvspool: serving %s\n", root);
    std::fflush(stdout);
    int signal = 0;
    sigwait(&stop, &signal);
    TrvStopSpoolerService();
    return 0;
}
