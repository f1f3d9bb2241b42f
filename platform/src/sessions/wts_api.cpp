// The session functions on the layer's session setting, and the user's side of the
// messages sent to a session (a hook that tests install).
#include <cstring>
#include <mutex>
#include <new>

#include "plat/debug.hpp"
#include "plat/wts.h"
#include "process_settings.hpp"
#include "sessions/session_table.hpp"
#include "sessions/tokens.hpp"
#include "text.hpp"

namespace plat {
namespace {

// Records every message sent to a session together with the hook that answers them; one lock
// guards both.
struct MessageBoard {
    std::mutex lock;
    SessionMessageHook hook;
    std::vector<SessionMessage> sent;
};

MessageBoard& Board() {
    // Allocated once and never deleted, so it is not destroyed at exit.
    static auto* board = new MessageBoard;
    return *board;
}

// A text given with its length in bytes; a terminator inside ends it early.
std::u16string TextOfBytes(LPCWSTR text, DWORD bytes) {
    if (!text) return {};
    // The length is in bytes, so an odd count loses its last byte: 11 bytes give 5 characters.
    std::u16string s(text, bytes / sizeof(WCHAR));
    if (size_t nul = s.find(u'\0'); nul != std::u16string::npos) s.resize(nul);
    return s;
}

// Only WTS_CURRENT_SERVER_HANDLE names a server; any other handle fails with ERROR_INVALID_HANDLE.
bool LocalServer(HANDLE server) {
    if (server == WTS_CURRENT_SERVER_HANDLE) return true;
    SetLastError(ERROR_INVALID_HANDLE);
    return false;
}

} // namespace

// An empty hook makes WTSSendMessageW answer IDOK.
void SetSessionMessageHook(SessionMessageHook hook) {
    std::lock_guard<std::mutex> g(Board().lock);
    Board().hook = std::move(hook);
}

std::vector<SessionMessage> SessionMessages() {
    std::lock_guard<std::mutex> g(Board().lock);
    return Board().sent;
}

void ClearSessionMessages() {
    std::lock_guard<std::mutex> g(Board().lock);
    Board().sent.clear();
}

} // namespace plat

using namespace plat;
using namespace plat::sessions;

PLATAPI BOOL WTSEnumerateSessionsW(HANDLE hServer, DWORD Reserved, DWORD Version,
                                   PWTS_SESSION_INFOW* ppSessionInfo, DWORD* pCount) {
    // The outputs are cleared only after these checks, so a failing server check still leaves a
    // null pointer and a count of 0.
    if (!ppSessionInfo || !pCount || Reserved != 0 || Version != 1) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    *ppSessionInfo = nullptr;
    *pCount = 0;
    if (!LocalServer(hServer)) return FALSE;
    std::vector<SessionRecord> sessions = Current();
    // One block: the records, then their station names.
    size_t bytes = sessions.size() * sizeof(WTS_SESSION_INFOW);
    for (const auto& s : sessions) bytes += (s.station.size() + 1) * sizeof(WCHAR);
    // A list with no sessions still gets a non-null block, and WTSFreeMemory can release it like
    // any other.
    auto* block = static_cast<BYTE*>(::operator new(bytes ? bytes : 1, std::nothrow));
    if (!block) {
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return FALSE;
    }
    auto* records = reinterpret_cast<WTS_SESSION_INFOW*>(block);
    // The names start right after the last record, and each record points into that same block, so
    // one WTSFreeMemory call frees everything.
    auto* names = reinterpret_cast<WCHAR*>(block + sessions.size() * sizeof(WTS_SESSION_INFOW));
    for (size_t i = 0; i < sessions.size(); ++i) {
        const SessionRecord& s = sessions[i];
        std::memcpy(names, s.station.c_str(), (s.station.size() + 1) * sizeof(WCHAR));
        records[i].SessionId = s.id;
        records[i].pWinStationName = names;
        records[i].State = static_cast<WTS_CONNECTSTATE_CLASS>(s.state);
        names += s.station.size() + 1;
    }
    *ppSessionInfo = records;
    *pCount = static_cast<DWORD>(sessions.size());
    return TRUE;
}

// Takes only blocks returned by WTSEnumerateSessionsW, which come from operator new.
PLATAPI void WTSFreeMemory(PVOID pMemory) { ::operator delete(pMemory); }

PLATAPI BOOL WTSQueryUserToken(ULONG SessionId, PHANDLE phToken) {
    if (!phToken) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    *phToken = nullptr;
    // Only the machine's own services (administrators here) may take another user's token.
    if (!IsAdministrator()) {
        SetLastError(ERROR_PRIVILEGE_NOT_HELD);
        return FALSE;
    }
    SessionRecord session;
    if (!Find(SessionId, &session)) {
        SetLastError(ERROR_CTX_WINSTATION_NOT_FOUND);
        return FALSE;
    }
    if (session.user.empty()) {
        SetLastError(ERROR_NO_TOKEN);
        return FALSE;
    }
    // The token describes the session's user and session id, not the calling process, and its
    // handle has every right.
    HANDLE h = NewTokenHandle(MakeToken(session.user, session.administrator, session.id),
                              TOKEN_ALL_ACCESS);
    if (!h) return FALSE;
    *phToken = h;
    return TRUE;
}

PLATAPI DWORD WTSGetActiveConsoleSessionId(void) {
    // The first record marked as the console wins; with the default list the answer is always 1.
    for (const auto& s : Current())
        if (s.console) return s.id;
    return 0xFFFFFFFFu;
}

PLATAPI BOOL WTSSendMessageW(HANDLE hServer, DWORD SessionId, LPWSTR pTitle, DWORD TitleLength,
                             LPWSTR pMessage, DWORD MessageLength, DWORD Style, DWORD Timeout,
                             DWORD* pResponse, BOOL bWait) {
    if (!pResponse) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    if (!LocalServer(hServer)) return FALSE;
    // WTS_CURRENT_SESSION becomes the process's own session before the look-up, and the resolved
    // id is what gets recorded.
    if (SessionId == WTS_CURRENT_SESSION) SessionId = ProcessSession();
    SessionRecord session;
    if (!Find(SessionId, &session)) {
        SetLastError(ERROR_CTX_WINSTATION_NOT_FOUND);
        return FALSE;
    }
    SessionMessage message;
    message.session = SessionId;
    message.title = TextOfBytes(pTitle, TitleLength);
    message.text = TextOfBytes(pMessage, MessageLength);
    message.style = Style;
    message.timeoutSeconds = Timeout;
    message.wait = bWait != FALSE;
    std::string line = "WTSSendMessage session " + std::to_string(SessionId) + ": " +
                       Utf16ToUtf8(message.title) + ": " + Utf16ToUtf8(message.text);
    // Every message is also written to the debug output, whether or not a hook is installed.
    OutputDebugStringA(line.c_str());
    SessionMessageHook hook;
    {
        std::lock_guard<std::mutex> g(Board().lock);
        Board().sent.push_back(message);
        // The hook is copied out under the lock and called after the lock is released, so a hook
        // can call SessionMessages without deadlocking on the non-recursive mutex.
        hook = Board().hook;
    }
    DWORD answer = hook ? hook(message) : 1 /* IDOK */;
    *pResponse = message.wait ? answer : IDASYNC;
    return TRUE;
}
