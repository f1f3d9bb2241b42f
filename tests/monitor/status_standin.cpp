// A stand-in for the status utility, which the monitor starts in the user's session while the
// utility itself is not built yet. It writes one line to "status-standin.log" in the machine
// root (its arguments, who it runs as, and the status key it was started for), and like the
// utility it holds its single-instance mutex while a printer message stands, so that the monitor
// starts it once per message.
#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "plat/platform.h"

namespace {

std::string Narrow(const char16_t* text) {
    std::string out;
    for (; text && *text; ++text) out.push_back(*text < 0x80 ? static_cast<char>(*text) : '?');
    return out;
}

std::string KeyText(HKEY key, const char16_t* name) {
    char16_t text[300] = {};
    DWORD type = 0, size = sizeof text - sizeof(char16_t);
    if (RegQueryValueExW(key, name, nullptr, &type, reinterpret_cast<LPBYTE>(text), &size) != ERROR_SUCCESS)
        return "-";
    return Narrow(text);
}

DWORD KeyDword(HKEY key, const char16_t* name) {
    DWORD value = 0, type = 0, size = sizeof value;
    RegQueryValueExW(key, name, nullptr, &type, reinterpret_cast<LPBYTE>(&value), &size);
    return value;
}

DWORD StatusCode() {
    HKEY key = nullptr;
    if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, u"Software\\Velmor\\Status", 0, KEY_READ, &key) != ERROR_SUCCESS) return 0;
    DWORD code = KeyDword(key, u"StatusCode");
    RegCloseKey(key);
    return code;
}

} // namespace

int main(int argc, char** argv) {
    HANDLE mutex = CreateMutexW(nullptr, TRUE, u"Global\\{9DA0BDED-7148-451a-B27D-C0419BDD378D}");
    char root[1024] = {};
    TrvGetRoot(root, sizeof root);
    char16_t user[128] = {};
    DWORD chars = 128;
    GetUserNameW(user, &chars);
    const char* identity = std::getenv("TRV_IDENTITY");
    const char* session = std::getenv("TRV_SESSION");
    std::string line = "args=" + std::to_string(argc - 1) + " printer=" + (argc > 1 ? argv[1] : "") +
                       " user=" + Narrow(user) + " identity=" + (identity ? identity : "-") +
                       " session=" + (session ? session : "-");
    HKEY key = nullptr;
    if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, u"Software\\Velmor\\Status", 0, KEY_READ, &key) == ERROR_SUCCESS) {
        line += " descriptor=" + KeyText(key, u"StatusDescriptor") +
                " code=" + std::to_string(KeyDword(key, u"StatusCode")) +
                " fwcheck=" + std::to_string(KeyDword(key, u"FWCheck"));
        RegCloseKey(key);
    }
    line += "\n";
    std::FILE* log = std::fopen((std::string(root) + "/status-standin.log").c_str(), "a");
    if (!log) return 1;
    std::fputs(line.c_str(), log);
    std::fclose(log);

    // The message stands until the printer's error is answered, or its machine root is gone (a
    // minute at most). The test's output pipes are not held meanwhile.
    int null = open("/dev/null", O_RDWR);
    if (null >= 0) {
        dup2(null, 1);
        dup2(null, 2);
        close(null);
    }
    for (int i = 0; i < 1200 && StatusCode() == 6 && access(root, F_OK) == 0; ++i) Sleep(50);
    CloseHandle(mutex);
    return 0;
}
