/*
 * Models access tokens as TokenData objects reached through TokenObject handles, each handle
 * carrying the access rights it was opened with. MakeToken fills a token's held privileges from
 * the fixed privilege table, NewTokenHandle registers a TokenObject in the handle table, and
 * TokenOf looks one up and checks its rights; the exported functions are built from these three.
 * Handles made on the same TokenData see each other's privilege changes, while DuplicateTokenEx
 * gives its new handle a separate copy of the data. Privileges are identified only by the low part
 * of their LUID.
 */
#include "sessions/tokens.hpp"

#include <cstring>

#include "process_settings.hpp"
#include "sessions/session_table.hpp"
#include "text.hpp"

namespace plat::sessions {
namespace {

// A known privilege: its name for look-ups, the number used as its LUID low part, and whether only
// administrator tokens hold it.
struct Privilege {
    const char16_t* name;
    DWORD luid;
    bool administratorsOnly;
};

// The privileges the layer knows, with the platform's numbers.
const Privilege kPrivileges[] = {
    {u"SeAssignPrimaryTokenPrivilege", 3, true},
    {u"SeIncreaseQuotaPrivilege", 5, true},
    {u"SeTcbPrivilege", 7, true},
    {u"SeSecurityPrivilege", 8, true},
    {u"SeShutdownPrivilege", 19, false},
    {u"SeDebugPrivilege", 20, true},
    {u"SeChangeNotifyPrivilege", 23, false},
};

} // namespace

// A non-administrator token holds only 19 and 23, an administrator token holds all seven, and in
// both only 23 starts enabled.
std::shared_ptr<TokenData> MakeToken(const std::u16string& user, bool administrator, DWORD session) {
    auto token = std::make_shared<TokenData>();
    token->user = user;
    token->administrator = administrator;
    token->session = session;
    for (const auto& p : kPrivileges)
        if (administrator || !p.administratorsOnly) token->held.insert(p.luid);
    // Number 23 is held by every token because its administratorsOnly is false, so the enabled set
    // stays a subset of the held set.
    token->enabled.insert(23); // change-notify is on in every token
    return token;
}

HANDLE NewTokenHandle(std::shared_ptr<TokenData> token, DWORD access) {
    // MAXIMUM_ALLOWED anywhere in the mask widens the handle to TOKEN_ALL_ACCESS; any other bits
    // are stored as asked.
    if (access & MAXIMUM_ALLOWED) access = TOKEN_ALL_ACCESS;
    HANDLE h = AddHandle(std::make_shared<TokenObject>(std::move(token), access));
    if (!h) SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return h;
}

std::shared_ptr<TokenObject> TokenOf(HANDLE h, DWORD needed) {
    auto token = LookupHandleAs<TokenObject>(h, ObjectKind::Token);
    if (!token) {
        SetLastError(ERROR_INVALID_HANDLE);
        return nullptr;
    }
    // Every bit of needed must be present; a needed mask of 0 always passes.
    if ((token->access & needed) != needed) {
        SetLastError(ERROR_ACCESS_DENIED);
        return nullptr;
    }
    return token;
}

// Names compare without regard to case, so "setcbprivilege" gives 7.
bool LookupPrivilege(std::u16string_view name, DWORD* luid) {
    for (const auto& p : kPrivileges)
        if (EqualsNoCase(name, p.name)) {
            *luid = p.luid;
            return true;
        }
    return false;
}

} // namespace plat::sessions

using namespace plat;
using namespace plat::sessions;

// The token is built fresh on each call, so two calls give independent tokens and privileges
// adjusted through one do not show in the other.
PLATAPI BOOL OpenProcessToken(HANDLE ProcessHandle, DWORD DesiredAccess, PHANDLE TokenHandle) {
    if (!TokenHandle) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    *TokenHandle = nullptr;
    // Only the current-process pseudo handle is accepted; any other process handle is refused with
    // ERROR_ACCESS_DENIED.
    if (ProcessHandle != GetCurrentProcess()) {
        SetLastError(ERROR_ACCESS_DENIED);
        return FALSE;
    }
    HANDLE h = NewTokenHandle(MakeToken(UserName(), IsAdministrator(), ProcessSession()),
                              DesiredAccess);
    if (!h) return FALSE;
    *TokenHandle = h;
    return TRUE;
}

PLATAPI BOOL DuplicateTokenEx(HANDLE hExistingToken, DWORD dwDesiredAccess,
                              LPSECURITY_ATTRIBUTES lpTokenAttributes,
                              SECURITY_IMPERSONATION_LEVEL ImpersonationLevel,
                              TOKEN_TYPE TokenType, PHANDLE phNewToken) {
    if (!phNewToken) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    *phNewToken = nullptr;
    // The handle and its TOKEN_DUPLICATE right are checked before the type and level, so a bad
    // handle reports ERROR_INVALID_HANDLE even when the other arguments are wrong too.
    auto existing = TokenOf(hExistingToken, TOKEN_DUPLICATE);
    if (!existing) return FALSE;
    if ((TokenType != TokenPrimary && TokenType != TokenImpersonation) ||
        ImpersonationLevel < SecurityAnonymous || ImpersonationLevel > SecurityDelegation) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    // An impersonation token cannot be raised above the level it was made with.
    if (existing->data->type == TokenImpersonation && ImpersonationLevel > existing->data->level) {
        SetLastError(ERROR_BAD_IMPERSONATION_LEVEL);
        return FALSE;
    }
    // The copy constructor copies both privilege sets, so adjusting the duplicate leaves the
    // original token unchanged.
    auto copy = std::make_shared<TokenData>(*existing->data);
    copy->type = TokenType;
    copy->level = ImpersonationLevel;
    // A desired access of 0 gives the new handle the same rights as the existing handle.
    HANDLE h = NewTokenHandle(std::move(copy), dwDesiredAccess ? dwDesiredAccess : existing->access);
    if (!h) return FALSE;
    *phNewToken = h;
    return TRUE;
}

PLATAPI BOOL LookupPrivilegeValueW(LPCWSTR lpSystemName, LPCWSTR lpName, PLUID lpLuid) {
    if (!lpName || !lpLuid) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    DWORD luid = 0;
    if (!LookupPrivilege(lpName, &luid)) {
        SetLastError(ERROR_NO_SUCH_PRIVILEGE);
        return FALSE;
    }
    // HighPart is always 0, which matches AdjustTokenPrivileges skipping any LUID with a nonzero
    // high part.
    lpLuid->LowPart = luid;
    lpLuid->HighPart = 0;
    return TRUE;
}

PLATAPI BOOL LookupPrivilegeValueA(LPCSTR lpSystemName, LPCSTR lpName, PLUID lpLuid) {
    if (!lpName) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    std::u16string name = Utf8ToUtf16(lpName);
    // A null lpLuid is refused by the wide version after the name has been converted.
    return LookupPrivilegeValueW(nullptr, name.c_str(), lpLuid);
}

PLATAPI BOOL AdjustTokenPrivileges(HANDLE TokenHandle, BOOL DisableAllPrivileges,
                                   PTOKEN_PRIVILEGES NewState, DWORD BufferLength,
                                   PTOKEN_PRIVILEGES PreviousState, PDWORD ReturnLength) {
    auto token = TokenOf(TokenHandle, TOKEN_ADJUST_PRIVILEGES);
    if (!token) return FALSE;
    if (!DisableAllPrivileges && !NewState) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    TokenData& t = *token->data;
    // The previous state is always reported as empty: the required length is only the size of the
    // count field, and the count is written only when the buffer has room for it.
    if (PreviousState || ReturnLength) {
        // The earlier state of the privileges changed: the layer reports none.
        if (ReturnLength) *ReturnLength = sizeof(DWORD);
        if (PreviousState && BufferLength >= sizeof(DWORD)) PreviousState->PrivilegeCount = 0;
    }
    // NewState is ignored here, and the held set is left alone, so the privileges can be enabled
    // again later.
    if (DisableAllPrivileges) {
        t.enabled.clear();
        SetLastError(ERROR_SUCCESS);
        return TRUE;
    }
    bool allAssigned = true;
    for (DWORD i = 0; i < NewState->PrivilegeCount; ++i) {
        const LUID_AND_ATTRIBUTES& p = NewState->Privileges[i];
        // Privileges the token does not hold are skipped rather than refused: a non-administrator
        // asking for 19 and 20 gets 19 switched on, and the call answers TRUE with
        // ERROR_NOT_ALL_ASSIGNED.
        if (p.Luid.HighPart != 0 || !t.held.count(p.Luid.LowPart)) {
            allAssigned = false;
            continue;
        }
        // Any attributes without SE_PRIVILEGE_ENABLED, including 0, switch the privilege off.
        if (p.Attributes & SE_PRIVILEGE_ENABLED) t.enabled.insert(p.Luid.LowPart);
        else t.enabled.erase(p.Luid.LowPart);
    }
    // The last error is set even on success, since ERROR_NOT_ALL_ASSIGNED can only be read from it
    // after a TRUE answer.
    SetLastError(allAssigned ? ERROR_SUCCESS : ERROR_NOT_ALL_ASSIGNED);
    return TRUE;
}
