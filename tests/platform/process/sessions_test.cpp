// Sessions: the session setting behind the session functions, tokens of a session's user, the
// start of a program as that user the way the monitors start the status utility, the module
// "WTSAPI32.DLL" served by the layer, and messages sent to a session.
#include <cstdlib>
#include <filesystem>

#include "../store_fixture.hpp"
#include "plat/wts.h"
#include "process_helpers.hpp"

namespace {

// TearDown undoes everything a test here can change: the session list, the message hook, the
// recorded messages and the report setting. It does this before the store's own teardown, so
// nothing carries into the next test.
class Sessions : public StoreTest {
protected:
    void TearDown() override {
        TrvResetSessions();
        plat::SetSessionMessageHook(nullptr);
        plat::ClearSessionMessages();
        unsetenv("TRV_PEER_REPORT");
        StoreTest::TearDown();
    }
    // Services (no user), a remote session of a standard user, and the console of another user
    // that is connected but not active.
    static void ThreeSessions() {
        // The ids 0, 2 and 3 leave out 1, so the default console session 1 disappears once this
        // list is set.
        const TRV_SESSION_W sessions[] = {
            {0, u"Services", WTSDisconnected, nullptr, FALSE, FALSE},
            {2, u"RDP-Tcp#0", WTSActive, u"alice", FALSE, FALSE},
            {3, u"Console", WTSConnected, u"bob", TRUE, TRUE},
        };
        // A fatal assertion in a helper only returns from the helper, so the calling test goes on
        // even if the list was refused.
        ASSERT_TRUE(TrvSetSessions(sessions, 3));
    }
};

// Listed keeps the compared fields by value; the station is copied into a u16string so it survives
// WTSFreeMemory. The defaulted == lets whole lists be compared in order.
struct Listed {
    DWORD id;
    std::u16string station;
    WTS_CONNECTSTATE_CLASS state;
    bool operator==(const Listed&) const = default;
};

// Enumerate lists with reserved 0 and version 1, copies every entry and frees the buffer. A count
// of 0 gives an empty vector.
std::vector<Listed> Enumerate() {
    PWTS_SESSION_INFOW info = nullptr;
    DWORD count = 0;
    EXPECT_TRUE(WTSEnumerateSessionsW(WTS_CURRENT_SERVER_HANDLE, 0, 1, &info, &count));
    std::vector<Listed> out;
    for (DWORD i = 0; i < count; ++i)
        out.push_back({info[i].SessionId, info[i].pWinStationName, info[i].State});
    WTSFreeMemory(info);
    return out;
}

// With no session setting there is exactly one session, 1, and its user's token can be queried.
TEST_F(Sessions, DefaultIsOneActiveConsoleSessionOfTheUser) {
    EXPECT_EQ(Enumerate(), (std::vector<Listed>{{1, u"Console", WTSActive}}));
    EXPECT_EQ(WTSGetActiveConsoleSessionId(), 1u);
    HANDLE token = nullptr;
    ASSERT_TRUE(WTSQueryUserToken(1, &token));
    EXPECT_TRUE(CloseHandle(token));
}

TEST_F(Sessions, SettingDecidesTheListTheConsoleAndTheTokens) {
    ThreeSessions();
    EXPECT_EQ(Enumerate(), (std::vector<Listed>{{0, u"Services", WTSDisconnected},
                                                {2, u"RDP-Tcp#0", WTSActive},
                                                {3, u"Console", WTSConnected}}));
    // Session 3 is reported as the console even though its state is only WTSConnected.
    EXPECT_EQ(WTSGetActiveConsoleSessionId(), 3u);

    struct Case {
        ULONG session;
        int identity;
        DWORD error;
    } refused[] = {
        {0, TRV_IDENTITY_ADMINISTRATOR, ERROR_NO_TOKEN}, // nobody logged on
        {9, TRV_IDENTITY_ADMINISTRATOR, ERROR_CTX_WINSTATION_NOT_FOUND},
        {2, TRV_IDENTITY_STANDARD_USER, ERROR_PRIVILEGE_NOT_HELD},
    };
    // Each case runs under its own identity. The token is preset to a non-null value to prove that
    // a refusal writes nullptr. Session 0 has no user, session 9 is not listed, and session 2 has
    // a user but a standard user may not take tokens.
    for (const auto& c : refused) {
        TrvSetIdentity(c.identity);
        HANDLE token = reinterpret_cast<HANDLE>(1);
        EXPECT_FALSE(WTSQueryUserToken(c.session, &token));
        EXPECT_EQ(GetLastError(), c.error) << c.session;
        EXPECT_EQ(token, nullptr);
    }
    // This puts the identity back to administrator for the rest of this test.
    TrvSetIdentity(TRV_IDENTITY_ADMINISTRATOR);

    // An array of size zero is not allowed in C++, so a one-element array is passed with a count
    // of 0. The count of 0 empties the list and leaves no console, so the id is 0xFFFFFFFF.
    const TRV_SESSION_W none[1] = {};
    ASSERT_TRUE(TrvSetSessions(none, 0));
    EXPECT_EQ(WTSGetActiveConsoleSessionId(), 0xFFFFFFFFu);
    EXPECT_TRUE(Enumerate().empty());
    PWTS_SESSION_INFOW info = nullptr;
    DWORD count = 0;
    // Version 2 is refused with ERROR_INVALID_PARAMETER even when there is nothing to list.
    EXPECT_FALSE(WTSEnumerateSessionsW(WTS_CURRENT_SERVER_HANDLE, 0, 2, &info, &count));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
}

// The monitors' way to start the status utility: the functions taken from "WTSAPI32.DLL", the
// first active session's user token duplicated as a primary token, then the program started as
// that user with the printer name in quotes.
TEST_F(Sessions, StatusUtilityStartsAsTheFirstActiveSessionsUser) {
    ThreeSessions();
    std::filesystem::path folder = std::filesystem::path(root_) / "c/windows/system32/spool/drivers/x64/3";
    std::filesystem::create_directories(folder);
    std::filesystem::copy_file(std::string(TRV_OUT_DIR) + "/trvprocpeer", folder / "status");
    std::filesystem::path report = std::filesystem::path(root_) / "report.txt";
    setenv("TRV_PEER_REPORT", report.c_str(), 1);

    HMODULE wts = LoadLibraryW(u"WTSAPI32.DLL");
    ASSERT_NE(wts, nullptr);
    using Enum = BOOL (*)(HANDLE, DWORD, DWORD, PWTS_SESSION_INFOW*, DWORD*);
    using Free = void (*)(PVOID);
    using Query = BOOL (*)(ULONG, PHANDLE);
    auto enumerate = reinterpret_cast<Enum>(GetProcAddress(wts, "WTSEnumerateSessionsW"));
    auto freeMemory = reinterpret_cast<Free>(GetProcAddress(wts, "WTSFreeMemory"));
    auto query = reinterpret_cast<Query>(GetProcAddress(wts, "WTSQueryUserToken"));
    ASSERT_TRUE(enumerate && freeMemory && query);
    EXPECT_EQ(reinterpret_cast<void*>(enumerate), reinterpret_cast<void*>(&WTSEnumerateSessionsW));

    PWTS_SESSION_INFOW info = nullptr;
    DWORD count = 0;
    ASSERT_TRUE(enumerate(WTS_CURRENT_SERVER_HANDLE, 0, 1, &info, &count));
    // 0xFFFFFFFF marks "none found", and the loop stops at the first active entry. Session 0 is
    // disconnected and 3 only connected, so the choice must be 2.
    DWORD active = 0xFFFFFFFF;
    for (DWORD i = 0; i < count && active == 0xFFFFFFFF; ++i)
        if (info[i].State == WTSActive) active = info[i].SessionId;
    // The list is freed before the assertion, so it is released even when no active session is
    // found.
    freeMemory(info);
    ASSERT_EQ(active, 2u);
    HANDLE user = nullptr, primary = nullptr;
    ASSERT_TRUE(query(active, &user));
    // CreateProcessAsUserA needs a primary token, so the session token is duplicated as
    // TokenPrimary.
    ASSERT_TRUE(DuplicateTokenEx(user, MAXIMUM_ALLOWED, nullptr, SecurityIdentification,
                                 TokenPrimary, &primary));

    char path[MAX_PATH] = {};
    ASSERT_GT(GetSystemDirectoryA(path, MAX_PATH), 0u);
    std::string line = std::string(path) + "\\spool\\drivers\\x64\\3\\status.exe \"Card Printer GA\"";
    STARTUPINFOA si{};
    si.cb = sizeof si;
    PROCESS_INFORMATION pi{};
    ASSERT_TRUE(CreateProcessAsUserA(primary, nullptr, line.data(), nullptr, nullptr, FALSE,
                                     NORMAL_PRIORITY_CLASS, nullptr, nullptr, &si, &pi))
        << GetLastError();
    EXPECT_EQ(FinishProcess(pi), 0u);
    PeerReport r = ReadReport(report);
    EXPECT_EQ(r.args, std::vector<std::string>{"Card Printer GA"});
    // The child takes its user, identity and session from the token's session (alice, standard
    // user, 2), not from the caller, who is administrator.
    EXPECT_EQ(r.settings["TRV_USER"], "alice");
    EXPECT_EQ(r.settings["TRV_IDENTITY"], "user");
    EXPECT_EQ(r.settings["TRV_SESSION"], "2");

    // The token as it came from the session is an impersonation-free primary token; one
    // duplicated for impersonation cannot start a program.
    HANDLE impersonation = nullptr;
    ASSERT_TRUE(DuplicateTokenEx(user, MAXIMUM_ALLOWED, nullptr, SecurityImpersonation,
                                 TokenImpersonation, &impersonation));
    EXPECT_FALSE(CreateProcessAsUserA(impersonation, nullptr, line.data(), nullptr, nullptr, FALSE,
                                      0, nullptr, nullptr, &si, &pi));
    // A start is refused with ERROR_BAD_TOKEN_TYPE when handed an impersonation token.
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_BAD_TOKEN_TYPE));
    // A standard user may not start programs as someone else.
    TrvSetIdentity(TRV_IDENTITY_STANDARD_USER);
    // The same primary token that worked above is refused with ERROR_PRIVILEGE_NOT_HELD once the
    // caller is a standard user.
    EXPECT_FALSE(CreateProcessAsUserA(primary, nullptr, line.data(), nullptr, nullptr, FALSE, 0,
                                      nullptr, nullptr, &si, &pi));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_PRIVILEGE_NOT_HELD));
    // Administrator is restored before cleanup. All three tokens are still open, because the
    // refused starts did not use them up.
    TrvSetIdentity(TRV_IDENTITY_ADMINISTRATOR);
    for (HANDLE h : {user, primary, impersonation}) EXPECT_TRUE(CloseHandle(h));
    EXPECT_TRUE(FreeLibrary(wts));
}

// Without a user token the monitors start the utility with their own process token after
// enabling SeTcbPrivilege; only an administrator's token holds that privilege.
TEST_F(Sessions, OwnTokenPrivilegesFollowTheIdentity) {
    for (int identity : {TRV_IDENTITY_ADMINISTRATOR, TRV_IDENTITY_STANDARD_USER}) {
        TrvSetIdentity(identity);
        HANDLE token = nullptr;
        ASSERT_TRUE(OpenProcessToken(GetCurrentProcess(),
                                     TOKEN_ASSIGN_PRIMARY | TOKEN_DUPLICATE | TOKEN_QUERY |
                                         TOKEN_ADJUST_PRIVILEGES | TOKEN_ADJUST_DEFAULT |
                                         TOKEN_ADJUST_SESSIONID,
                                     &token));
        TOKEN_PRIVILEGES tp{};
        tp.PrivilegeCount = 1;
        ASSERT_TRUE(LookupPrivilegeValueA(nullptr, SE_TCB_NAME, &tp.Privileges[0].Luid));
        EXPECT_EQ(tp.Privileges[0].Luid.LowPart, 7u);
        tp.Privileges[0].Attributes = SE_PRIVILEGE_ENABLED;
        // AdjustTokenPrivileges returns TRUE even when it grants nothing. Only GetLastError tells
        // the cases apart: ERROR_SUCCESS for an administrator, ERROR_NOT_ALL_ASSIGNED for a
        // standard user.
        EXPECT_TRUE(AdjustTokenPrivileges(token, FALSE, &tp, sizeof tp, nullptr, nullptr));
        EXPECT_EQ(GetLastError(), identity == TRV_IDENTITY_ADMINISTRATOR
                                      ? static_cast<DWORD>(ERROR_SUCCESS)
                                      : static_cast<DWORD>(ERROR_NOT_ALL_ASSIGNED));

        std::filesystem::path report = std::filesystem::path(root_) / "own.txt";
        setenv("TRV_PEER_REPORT", report.c_str(), 1);
        char line[] = "trvprocpeer.exe \"P\"";
        STARTUPINFOA si{};
        PROCESS_INFORMATION pi{};
        // Starting with the process's own token works for both identities. The child reports the
        // caller's identity.
        ASSERT_TRUE(CreateProcessAsUserA(token, nullptr, line, nullptr, nullptr, FALSE, 0, nullptr,
                                         nullptr, &si, &pi));
        EXPECT_EQ(FinishProcess(pi), 0u);
        EXPECT_EQ(ReadReport(report).settings["TRV_IDENTITY"],
                  identity == TRV_IDENTITY_ADMINISTRATOR ? "administrator" : "user");
        CloseHandle(token);
    }
    LUID luid{};
    // An unknown privilege name gives ERROR_NO_SUCH_PRIVILEGE.
    EXPECT_FALSE(LookupPrivilegeValueA(nullptr, "SeMadeUpPrivilege", &luid));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_NO_SUCH_PRIVILEGE));
    HANDLE queryOnly = nullptr;
    // A token opened with TOKEN_QUERY alone can be read but can neither be adjusted nor
    // duplicated.
    ASSERT_TRUE(OpenProcessToken(GetCurrentProcess(), TOKEN_QUERY, &queryOnly));
    TOKEN_PRIVILEGES tp{};
    EXPECT_FALSE(AdjustTokenPrivileges(queryOnly, FALSE, &tp, sizeof tp, nullptr, nullptr));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ACCESS_DENIED));
    HANDLE copy = nullptr;
    EXPECT_FALSE(DuplicateTokenEx(queryOnly, MAXIMUM_ALLOWED, nullptr, SecurityIdentification,
                                  TokenPrimary, &copy));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ACCESS_DENIED));
    CloseHandle(queryOnly);
}

// The rendering library's message box: title and text go to the session's user without waiting.
TEST_F(Sessions, MessagesReachTheSessionsUser) {
    std::vector<plat::SessionMessage> seen;
    // The hook records every message and answers 7. The answer reaches the caller only for a
    // message that is waited for.
    plat::SetSessionMessageHook([&](const plat::SessionMessage& m) -> DWORD {
        seen.push_back(m);
        return 7; // the user's answer (IDNO)
    });
    std::u16string title = u"COLOUR MATCH TABLE";
    std::u16string text = u"External Colour match table not loaded. Aborting";
    const DWORD kIconInformation = 0x40;
    DWORD response = 0;
    DWORD console = WTSGetActiveConsoleSessionId();
    // Title and text lengths are given in bytes, two per char16_t. The 18-character title is
    // passed as 36.
    ASSERT_TRUE(WTSSendMessageW(WTS_CURRENT_SERVER_HANDLE, console, title.data(),
                                static_cast<DWORD>(title.size() * 2), text.data(),
                                static_cast<DWORD>(text.size() * 2), kIconInformation, 0,
                                &response, FALSE));
    // Without waiting the caller gets IDASYNC, yet the hook has already run once by the time the
    // call returns.
    EXPECT_EQ(response, static_cast<DWORD>(IDASYNC));
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].session, console);
    EXPECT_EQ(seen[0].title, title);
    EXPECT_EQ(seen[0].text, text);
    EXPECT_EQ(seen[0].style, kIconInformation);
    EXPECT_FALSE(seen[0].wait);

    // A waited-for message gets the user's answer; a length shorter than the text cuts it.
    ASSERT_TRUE(WTSSendMessageW(WTS_CURRENT_SERVER_HANDLE, console, title.data(), 12, text.data(),
                                static_cast<DWORD>(text.size() * 2), 0, 30, &response, TRUE));
    EXPECT_EQ(response, 7u);
    EXPECT_EQ(seen.back().title, u"COLOUR");
    // The layer keeps its own record of both messages apart from the hook; TearDown clears it.
    EXPECT_EQ(plat::SessionMessages().size(), 2u);

    // Session 77 is not in the list, so sending to it fails with ERROR_CTX_WINSTATION_NOT_FOUND.
    EXPECT_FALSE(WTSSendMessageW(WTS_CURRENT_SERVER_HANDLE, 77, title.data(), 2, text.data(), 2, 0,
                                 0, &response, FALSE));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_CTX_WINSTATION_NOT_FOUND));
}

} // namespace
