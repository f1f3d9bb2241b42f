// The message goes to the session attached to the console, without waiting for an answer.
#include "ras/console_message.h"

#include "plat/kernel.h"
#include "plat/wts.h"

namespace {
const DWORD kNoSession = 0xFFFFFFFF;
const DWORD kIconInformation = 0x00000040; // MB_ICONINFORMATION
} // namespace

BOOL ShowConsoleMessage(LPCWSTR title, LPCWSTR text) {
    const DWORD session = WTSGetActiveConsoleSessionId();
    if (session == kNoSession) return FALSE;
    WCHAR titleCopy[128], textCopy[512];
    lstrcpynW(titleCopy, title, 128);
    lstrcpynW(textCopy, text, 512);
    DWORD response = 0;
    WTSSendMessageW(WTS_CURRENT_SERVER_HANDLE, session, titleCopy,
                    static_cast<DWORD>(lstrlenW(titleCopy) * sizeof(WCHAR)), textCopy,
                    static_cast<DWORD>(lstrlenW(textCopy) * sizeof(WCHAR)), kIconInformation, 0,
                    &response, FALSE);
    return TRUE;
}
