// A program for the process tests. With TRV_PEER_REPORT set it writes its arguments and the
// layer's settings it was started with to that file, one per line, and ends with 0. Otherwise
// "exit N" ends with code N and "sleep" waits until it is killed.
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <fstream>

int main(int argc, char** argv) {
    if (const char* report = std::getenv("TRV_PEER_REPORT"); report && *report) {
        std::ofstream out(report);
        for (int i = 1; i < argc; ++i) out << "arg=" << argv[i] << "\n";
        for (const char* name : {"TRV_ROOT", "TRV_USER", "TRV_IDENTITY", "TRV_SESSION", "FOO"}) {
            const char* value = std::getenv(name);
            out << name << "=" << (value ? value : "(unset)") << "\n";
        }
        char cwd[4096] = {};
        if (getcwd(cwd, sizeof cwd)) out << "cwd=" << cwd << "\n";
        return 0;
    }
    if (argc >= 3 && std::strcmp(argv[1], "exit") == 0) return std::atoi(argv[2]);
    if (argc >= 2 && std::strcmp(argv[1], "sleep") == 0)
        for (;;) pause();
    return 99;
}
