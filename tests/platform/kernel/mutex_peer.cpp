// A second process for the named-mutex tests, on the machine root given by TRV_ROOT.
//   trv_mutex_peer open NAME    exit 0 when OpenMutexW finds NAME, 1 when it reports
//                               ERROR_FILE_NOT_FOUND, 2 otherwise
//   trv_mutex_peer create NAME  CreateMutexW, print "created" or "exists", then hold the mutex
//                               until standard input closes
#include <cstdio>
#include <cstring>
#include <string>
#include <unistd.h>

#include "plat/kernel.h"

namespace {
std::u16string Widen(const char* s) {
    std::u16string out;
    for (; *s; ++s)
        out.push_back(static_cast<unsigned char>(*s));
    return out;
}
} // namespace

int main(int argc, char** argv) {
    if (argc != 3) return 2;
    std::u16string name = Widen(argv[2]);
    if (std::strcmp(argv[1], "open") == 0) {
        HANDLE h = OpenMutexW(SYNCHRONIZE, FALSE, name.c_str());
        if (h) {
            CloseHandle(h);
            return 0;
        }
        return GetLastError() == ERROR_FILE_NOT_FOUND ? 1 : 2;
    }
    if (std::strcmp(argv[1], "create") == 0) {
        HANDLE h = CreateMutexW(nullptr, FALSE, name.c_str());
        if (!h) return 2;
        std::printf("%s\n", GetLastError() == ERROR_ALREADY_EXISTS ? "exists" : "created");
        std::fflush(stdout);
        char c;
        while (read(STDIN_FILENO, &c, 1) > 0) {
        }
        CloseHandle(h);
        return 0;
    }
    return 2;
}
