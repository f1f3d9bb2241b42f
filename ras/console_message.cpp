// The message reaches the console session through the session functions, which the platform
// serves under the module name "WTSAPI32.DLL"; where they are missing, nobody is at the console.
#include "ras/console_message.h"

#include "plat/kernel.h"

namespace {

typedef DWORD (*ActiveConsoleSessionProc)(void);
typedef BOOL (*SendMessageProc)(HANDLE server, DWORD session, LPWSTR title, DWORD titleBytes,
                                LPWSTR text, DWORD textBytes, DWORD style, DWORD timeout,
                                DWORD* response, BOOL wait);

const DWORD kNoSession = 0xFFFFFFFF;
const DWORD kIconInformation = 0x00000040; // MB_ICONINFORMATION

} // namespace

BOOL ShowConsoleMessage(LPCWSTR title, LPCWSTR text) {
    HMODULE sessions = LoadLibraryW(u"WTSAPI32.DLL");
    if (!sessions) return FALSE;
    auto active = reinterpret_cast<ActiveConsoleSessionProc>(
        reinterpret_cast<void*>(GetProcAddress(sessions, "WTSGetActiveConsoleSessionId")));
    auto send = reinterpret_cast<SendMessageProc>(
        reinterpret_cast<void*>(GetProcAddress(sessions, "WTSSendMessageW")));
    const DWORD session = active ? active() : kNoSession;
    BOOL shown = FALSE;
    if (session != kNoSession && send) {
        WCHAR titleCopy[128], textCopy[512];
        lstrcpynW(titleCopy, title, 128);
        lstrcpynW(textCopy, text, 512);
        DWORD response = 0;
        send(nullptr, session, titleCopy, static_cast<DWORD>(lstrlenW(titleCopy) * sizeof(WCHAR)),
             textCopy, static_cast<DWORD>(lstrlenW(textCopy) * sizeof(WCHAR)), kIconInformation, 0,
             &response, FALSE);
        shown = TRUE;
    }
    FreeLibrary(sessions);
    return shown;
}
