// Starts the status utility in the first active user session, as that session's user, with the
// printer's name whole on a wide command line. Without an active session or its user's token
// nothing is started: the utility never runs with the rights of the spooler service. The utility
// last started is kept, so that the daily firmware notice can stay until it has been read.
#include "monitor/frame/monitor_frame.h"
#include "monitor/frame/status_key.h"
#include "plat/process.h"
#include "plat/wts.h"

namespace {

typedef BOOL (*EnumerateSessionsProc)(HANDLE, DWORD, DWORD, PWTS_SESSION_INFOW*, DWORD*);
typedef void (*FreeMemoryProc)(PVOID);
typedef BOOL (*QueryUserTokenProc)(ULONG, PHANDLE);

#define COMMAND_LINE_CHARS 1024

// Appends text to a command line of COMMAND_LINE_CHARS; FALSE when it does not fit.
BOOL Append(WCHAR* line, int* used, LPCWSTR text) {
    for (; *text; ++text) {
        if (*used + 1 >= COMMAND_LINE_CHARS) return FALSE;
        line[(*used)++] = *text;
    }
    line[*used] = 0;
    return TRUE;
}

BOOL AppendChar(WCHAR* line, int* used, WCHAR c) {
    WCHAR text[2] = {c, 0};
    return Append(line, used, text);
}

// Text as one quoted argument: a quote inside it, and the backslashes in front of a quote or of
// the closing quote, are escaped, so that a printer name can never end the argument early and
// add arguments of its own.
BOOL AppendQuoted(WCHAR* line, int* used, LPCWSTR text) {
    if (!AppendChar(line, used, u'"')) return FALSE;
    int backslashes = 0;
    for (LPCWSTR c = text; *c; ++c) {
        if (*c == u'\\') {
            ++backslashes;
            continue;
        }
        int copies = *c == u'"' ? backslashes * 2 + 1 : backslashes;
        for (int i = 0; i < copies; ++i)
            if (!AppendChar(line, used, u'\\')) return FALSE;
        backslashes = 0;
        if (!AppendChar(line, used, *c)) return FALSE;
    }
    for (int i = 0; i < backslashes * 2; ++i)
        if (!AppendChar(line, used, u'\\')) return FALSE;
    return AppendChar(line, used, u'"');
}

// The utility's command line: its quoted path and the quoted printer name, whole (wide text: a
// name with characters outside the ANSI code page reaches the utility as it is).
BOOL BuildCommandLine(LPCWSTR printerName, WCHAR* line) {
    WCHAR path[MAX_PATH * 2];
    UINT length = GetSystemDirectoryW(path, MAX_PATH);
    if (length == 0 || length >= MAX_PATH) return FALSE;
    int at = static_cast<int>(length);
    int used = 0;
    line[0] = 0;
    return Append(path, &at, STATUS_UTILITY_FOLDER) && Append(path, &at, STATUS_UTILITY_NAME) &&
           AppendQuoted(line, &used, path) && AppendChar(line, &used, u' ') &&
           AppendQuoted(line, &used, printerName);
}

// A primary token of the user of the first active session; NULL when there is none.
HANDLE ActiveUserToken(HMODULE wts) {
    auto enumerate = reinterpret_cast<EnumerateSessionsProc>(
        reinterpret_cast<void*>(GetProcAddress(wts, "WTSEnumerateSessionsW")));
    auto freeMemory = reinterpret_cast<FreeMemoryProc>(
        reinterpret_cast<void*>(GetProcAddress(wts, "WTSFreeMemory")));
    auto queryToken = reinterpret_cast<QueryUserTokenProc>(
        reinterpret_cast<void*>(GetProcAddress(wts, "WTSQueryUserToken")));
    if (!enumerate || !freeMemory || !queryToken) return nullptr;
    BOOL active = FALSE;
    DWORD sessionId = 0, count = 0;
    PWTS_SESSION_INFOW sessions = nullptr;
    if (enumerate(WTS_CURRENT_SERVER_HANDLE, 0, 1, &sessions, &count)) {
        for (DWORD i = 0; i < count && !active; ++i) {
            if (sessions[i].State == WTSActive) {
                active = TRUE;
                sessionId = sessions[i].SessionId;
            }
        }
        freeMemory(sessions);
    }
    HANDLE user = nullptr, primary = nullptr;
    if (active && queryToken(sessionId, &user)) {
        if (!DuplicateTokenEx(user, MAXIMUM_ALLOWED, nullptr, SecurityIdentification, TokenPrimary,
                              &primary))
            primary = nullptr;
        CloseHandle(user);
    }
    return primary;
}

// The utility this monitor started last, and the port it was started for.
struct StartedUtility {
    const PortRecord* Port;
    HANDLE Process;
};
StartedUtility LastStarted;

// The record is shared by the status threads of every port.
void LockStarted() {
    if (g_Monitor.LockReady) EnterCriticalSection(&g_Monitor.PortListLock);
}
void UnlockStarted() {
    if (g_Monitor.LockReady) LeaveCriticalSection(&g_Monitor.PortListLock);
}

void ReplaceStarted(const PortRecord* port, HANDLE process) {
    LockStarted();
    HANDLE old = LastStarted.Process;
    LastStarted = {port, process};
    UnlockStarted();
    if (old) CloseHandle(old);
}

} // namespace

void ForgetStartedUtility() {
    ReplaceStarted(nullptr, nullptr);
}

UtilityRun StartedUtilityRun(const PortRecord* port) {
    LockStarted();
    UtilityRun run = UTILITY_NOT_STARTED;
    if (LastStarted.Process && LastStarted.Port == port)
        run = WaitForSingleObject(LastStarted.Process, 0) == WAIT_OBJECT_0 ? UTILITY_ENDED : UTILITY_RUNNING;
    UnlockStarted();
    return run;
}

BOOL StartStatusMonitor(PortRecord* port) {
    HMODULE wts = LoadLibraryA("WTSAPI32.DLL");
    if (!wts) return FALSE;
    HANDLE token = ActiveUserToken(wts);
    WCHAR line[COMMAND_LINE_CHARS];
    BOOL started = FALSE;
    if (!token) {
        LmDebugP("No active user session: status monitor not started (%S)\n", port->PrinterName);
    } else if (BuildCommandLine(port->PrinterName, line)) {
        STARTUPINFOW startup = {};
        startup.cb = sizeof startup;
        PROCESS_INFORMATION process = {};
        started = CreateProcessAsUserW(token, nullptr, line, nullptr, nullptr, FALSE,
                                       NORMAL_PRIORITY_CLASS, nullptr, nullptr, &startup, &process);
        if (started) {
            CloseHandle(process.hThread);
            ReplaceStarted(port, process.hProcess);
        } else {
            LmDebugP("Status monitor not started: %d\n", GetLastError());
        }
    }
    if (token) CloseHandle(token);
    FreeLibrary(wts);
    return started;
}
