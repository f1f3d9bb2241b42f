// Tokens: who a process runs as. A token handle carries the rights it was opened with; the token
// itself carries the user, that user's identity, the session, its type and its privileges.
#pragma once

#include <memory>
#include <set>
#include <string>

#include "handles.hpp"
#include "plat/process.h"

namespace plat::sessions {

struct TokenData {
    std::u16string user;
    bool administrator = false;
    DWORD session = 0;
    TOKEN_TYPE type = TokenPrimary;
    SECURITY_IMPERSONATION_LEVEL level = SecurityAnonymous;
    std::set<DWORD> held;    // privileges the identity holds (LUID low parts)
    std::set<DWORD> enabled; // of those, the ones switched on
};

class TokenObject : public KernelObject {
public:
    TokenObject(std::shared_ptr<TokenData> token, DWORD rights) : data(std::move(token)), access(rights) {}
    ObjectKind Kind() const override { return ObjectKind::Token; }
    std::shared_ptr<TokenData> data;
    DWORD access;
};

// A token of a user with the privileges of that identity.
std::shared_ptr<TokenData> MakeToken(const std::u16string& user, bool administrator, DWORD session);
// A handle for the token with the rights asked (MAXIMUM_ALLOWED and TOKEN_ALL_ACCESS give all);
// nullptr with ERROR_NOT_ENOUGH_MEMORY when the table is full.
HANDLE NewTokenHandle(std::shared_ptr<TokenData> token, DWORD access);
// The token behind a handle, which must carry `needed`; nullptr with ERROR_INVALID_HANDLE or
// ERROR_ACCESS_DENIED.
std::shared_ptr<TokenObject> TokenOf(HANDLE h, DWORD needed);
// The number of a privilege by its name ("SeTcbPrivilege"); false when the layer has none such.
bool LookupPrivilege(std::u16string_view name, DWORD* luid);

} // namespace plat::sessions
