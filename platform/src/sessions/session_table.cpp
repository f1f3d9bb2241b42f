/*
 * Keeps the process-wide list of sessions the layer reports: either a list installed with
 * TrvSetSessions or, while none is installed, one console session built for the process's own
 * user. Current copies the list under the table's lock, so Find, ProcessSession and other callers
 * each work on their own snapshot. TrvResetSessions drops the installed list and brings the
 * default back.
 */
#include "sessions/session_table.hpp"

#include <cstdlib>
#include <mutex>
#include <optional>

#include "plat/process.h"
#include "process_settings.hpp"

namespace plat::sessions {
namespace {

// The optional tells "nothing installed" apart from "an empty list installed": an installed empty
// vector makes Current answer no sessions at all, while an empty optional makes it answer the
// default.
struct Table {
    std::mutex lock;
    std::optional<std::vector<SessionRecord>> set; // empty optional: the default session
};

Table& TheTable() {
    // The table is allocated once and never deleted, so it is not destroyed at exit and calls made
    // during other statics' teardown still find it.
    static auto* table = new Table;
    return *table;
}

// Built anew on every call, so the user name and administrator flag follow the process settings as
// they are at the time of the call.
std::vector<SessionRecord> Default() {
    SessionRecord console;
    console.id = 1;
    console.station = u"Console";
    console.state = WTSActive;
    console.user = UserName();
    console.administrator = IsAdministrator();
    console.console = true;
    return {console};
}

} // namespace

std::vector<SessionRecord> Current() {
    Table& t = TheTable();
    std::lock_guard<std::mutex> g(t.lock);
    // Answers a copy, so the lock is released before the caller walks the list.
    if (t.set) return *t.set;
    return Default();
}

bool Find(DWORD id, SessionRecord* out) {
    // The first matching record wins; an installed list cannot hold the same id twice because
    // TrvSetSessions refuses that.
    for (const auto& s : Current()) {
        if (s.id != id) continue;
        *out = s;
        return true;
    }
    return false;
}

DWORD ProcessSession() {
    // The whole variable must be decimal digits: "3" gives session 3, while "3x" or an empty value
    // falls through to the console session.
    if (const char* env = std::getenv("TRV_SESSION"); env && *env) {
        char* end = nullptr;
        unsigned long id = std::strtoul(env, &end, 10);
        if (end && *end == 0) return static_cast<DWORD>(id);
    }
    DWORD console = WTSGetActiveConsoleSessionId();
    // WTSGetActiveConsoleSessionId answers 0xFFFFFFFF when no record is marked as the console;
    // session 1 stands in for that case.
    return console == 0xFFFFFFFFu ? 1 : console;
}

} // namespace plat::sessions

using namespace plat;
using namespace plat::sessions;

// Every record is checked before the table is touched, so a refused call leaves the earlier
// setting in place; count 0 installs an empty list, which is not the same as TrvResetSessions.
PLATAPI BOOL TrvSetSessions(const TRV_SESSION_W* sessions, DWORD count) {
    if (count && !sessions) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    std::vector<SessionRecord> records;
    for (DWORD i = 0; i < count; ++i) {
        const TRV_SESSION_W& s = sessions[i];
        if (s.State > WTSInit) {
            SetLastError(ERROR_INVALID_PARAMETER);
            return FALSE;
        }
        for (const auto& r : records)
            if (r.id == s.SessionId) {
                SetLastError(ERROR_INVALID_PARAMETER);
                return FALSE;
            }
        SessionRecord r;
        r.id = s.SessionId;
        // Null names become empty strings; an empty user means nobody is logged on, and
        // WTSQueryUserToken then answers ERROR_NO_TOKEN.
        r.station = s.pWinStationName ? s.pWinStationName : u"";
        r.state = s.State;
        r.user = s.pUserName ? s.pUserName : u"";
        r.administrator = s.Administrator != FALSE;
        r.console = s.Console != FALSE;
        records.push_back(std::move(r));
    }
    Table& t = TheTable();
    std::lock_guard<std::mutex> g(t.lock);
    t.set = std::move(records);
    return TRUE;
}

PLATAPI void TrvResetSessions(void) {
    Table& t = TheTable();
    std::lock_guard<std::mutex> g(t.lock);
    t.set.reset();
}
