// The machine's sessions: a layer setting (TrvSetSessions), one active console session of the
// process's user by default.
#pragma once

#include <string>
#include <vector>

#include "plat/wts.h"

namespace plat::sessions {

struct SessionRecord {
    DWORD id = 0;
    std::u16string station;
    DWORD state = WTSActive;
    std::u16string user; // empty: nobody logged on
    bool administrator = false;
    bool console = false;
};

std::vector<SessionRecord> Current();
// The session of the given id; false when there is none.
bool Find(DWORD id, SessionRecord* out);
// The session this process runs in: TRV_SESSION when the process was started as a session's
// user, else the console session (1 when there is none).
DWORD ProcessSession();

} // namespace plat::sessions
