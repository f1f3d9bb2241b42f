// Sessions of the machine: the list of sessions, the token of a session's user, the console
// session and messages sent to a session. A program may also reach these functions
// by loading "WTSAPI32.DLL" by name: the layer serves that module itself.
//
// The sessions are a setting of the layer (TrvSetSessions). Without one, the machine has a single
// session: id 1, "Console", active, attached to the console, its user the process's user
// (TrvSetUserName) with the process's identity.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "kernel.h"
#include "types.h"

#define WTS_CURRENT_SERVER_HANDLE ((HANDLE) nullptr)
#define WTS_CURRENT_SESSION ((DWORD)-1)

enum WTS_CONNECTSTATE_CLASS {
    WTSActive,
    WTSConnected,
    WTSConnectQuery,
    WTSShadow,
    WTSDisconnected,
    WTSIdle,
    WTSListen,
    WTSReset,
    WTSDown,
    WTSInit
};

struct WTS_SESSION_INFOW {
    DWORD SessionId;
    LPWSTR pWinStationName;
    WTS_CONNECTSTATE_CLASS State;
};
typedef WTS_SESSION_INFOW* PWTS_SESSION_INFOW;

// Answers of WTSSendMessageW beside the message-box results (IDOK, IDCANCEL, ...).
#define IDTIMEOUT 32000
#define IDASYNC 32001

#ifndef ERROR_NO_TOKEN
#define ERROR_NO_TOKEN 1008L
#endif
#ifndef ERROR_PRIVILEGE_NOT_HELD
#define ERROR_PRIVILEGE_NOT_HELD 1314L
#endif
#ifndef ERROR_CTX_WINSTATION_NOT_FOUND
#define ERROR_CTX_WINSTATION_NOT_FOUND 7022L
#endif

// The sessions of the local server (hServer WTS_CURRENT_SERVER_HANDLE, Reserved 0, Version 1)
// in one block that WTSFreeMemory releases.
PLATAPI BOOL WTSEnumerateSessionsW(HANDLE hServer, DWORD Reserved, DWORD Version,
                                   PWTS_SESSION_INFOW* ppSessionInfo, DWORD* pCount);
PLATAPI void WTSFreeMemory(PVOID pMemory);
// A primary token of the user logged on to the session. Only an administrator may ask
// (ERROR_PRIVILEGE_NOT_HELD otherwise); ERROR_CTX_WINSTATION_NOT_FOUND for a session that does
// not exist, ERROR_NO_TOKEN for one without a user. The token is closed with CloseHandle.
PLATAPI BOOL WTSQueryUserToken(ULONG SessionId, PHANDLE phToken);
// The session attached to the console, or 0xFFFFFFFF when none is.
PLATAPI DWORD WTSGetActiveConsoleSessionId(void);
// A message box shown to a session's user. Title and message lengths are in bytes. With bWait
// the answer is the user's (IDTIMEOUT when Timeout seconds pass first); without, IDASYNC. The
// layer hands each message to the hook below; FALSE with ERROR_CTX_WINSTATION_NOT_FOUND for a
// session that does not exist.
PLATAPI BOOL WTSSendMessageW(HANDLE hServer, DWORD SessionId, LPWSTR pTitle, DWORD TitleLength,
                             LPWSTR pMessage, DWORD MessageLength, DWORD Style, DWORD Timeout,
                             DWORD* pResponse, BOOL bWait);

// ---- layer settings ----------------------------------------------------------------------------
struct TRV_SESSION_W {
    DWORD SessionId;
    LPCWSTR pWinStationName; // "Console", "RDP-Tcp#0", "Services"...
    DWORD State;             // a WTS_CONNECTSTATE_CLASS value
    LPCWSTR pUserName;       // the logged-on user; null or empty: nobody is logged on
    BOOL Administrator;      // the user's identity in the processes started with its token
    BOOL Console;            // attached to the console (WTSGetActiveConsoleSessionId)
};

// Replaces the machine's sessions (count 0 leaves none); TrvResetSessions returns to the single
// default session.
PLATAPI BOOL TrvSetSessions(const TRV_SESSION_W* sessions, DWORD count);
PLATAPI void TrvResetSessions(void);

namespace plat {

// One message of WTSSendMessageW as the session's user would see it.
struct SessionMessage {
    DWORD session = 0;
    std::u16string title, text;
    DWORD style = 0, timeoutSeconds = 0;
    bool wait = false;
};

// The user's side of WTSSendMessageW: the hook answers a message that is waited for (its result
// is the response; IDTIMEOUT when the user lets the time pass). Without a hook a waited-for
// message is answered IDOK. Every message is also kept (SessionMessages) and written to the
// debug sink.
using SessionMessageHook = std::function<DWORD(const SessionMessage&)>;
PLATCXX void SetSessionMessageHook(SessionMessageHook hook);
PLATCXX std::vector<SessionMessage> SessionMessages();
PLATCXX void ClearSessionMessages();

} // namespace plat
