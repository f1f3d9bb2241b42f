/*
 * Keeps the process's settings (machine root, identity, user name, code page, language, locale,
 * country and certificate file) in one shared record behind its mutex. Most are filled at their
 * first read from TRV_ environment variables or from defaults, so a Trv setter called before that
 * read wins. A caller's identity is its thread's client's while a ClientIdentityScope lives, else
 * the lower of the process's setting and what its Unix user may have on the root. A root change
 * raises a counter, then calls the registered listeners outside the lock.
 */
#include "process_settings.hpp"

#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <vector>

#include "plat/kernel.h"
#include "plat/process.h"
#include "text.hpp"

namespace plat {
namespace {

// Every field but rootChanges is read and written under lock; a field without a Set flag of its
// own counts as not set while it is zero or empty.
struct Settings {
    std::mutex lock;
    bool rootSet = false;
    std::filesystem::path root;
    std::atomic<uint64_t> rootChanges{0}; // counted with the root's change, under the lock
    int identity = 0; // the process's setting; 0: not set yet, taken from TRV_IDENTITY
    std::u16string user;
    UINT codePage = 0; // 0: not set yet, taken from TRV_ACP or 1252
    LANGID language = 0;
    LCID locale = 0;
    DWORD geo = 0;
    // A flag of its own, since an empty name is a real choice (the host's store) and must not
    // count as not set.
    bool certificatesSet = false;
    std::string certificates;
    std::vector<std::function<void()>> rootListeners;
};

Settings& S() {
    // Made at the first call and never destroyed, so it is ready for TakeIdentityAtStart before
    // main, whatever the order of other static initializers, and still there during exit.
    static Settings* s = new Settings;
    return *s;
}

// The identity of the client the calling thread serves (ClientIdentityScope); 0: the process's.
thread_local int t_clientIdentity = 0;

// The identity named by TRV_IDENTITY: "administrator" or "user", an administrator when it is not
// set (the machine's owner running trvctl or the demo; a user who is not an administrator of the
// root is held to a standard user's rights whatever the setting says, see TrvGetIdentity). Any other value stops the program with a
// message: running a mistyped identity as an administrator would give it every right.
int IdentityFromEnvironment() {
    const char* env = std::getenv("TRV_IDENTITY");
    if (!env || std::strcmp(env, "administrator") == 0) return TRV_IDENTITY_ADMINISTRATOR;
    if (std::strcmp(env, "user") == 0) return TRV_IDENTITY_STANDARD_USER;
    std::fprintf(stderr,
                 "TRV_IDENTITY=\"%s\" is not a known identity: use \"administrator\" or \"user\" "
                 "(not set means administrator)\n",
                 env);
    // _Exit flushes no stdio stream and runs no exit handlers, so the message is flushed first.
    std::fflush(stderr);
    std::_Exit(2);
}

// The process's identity setting (TrvSetIdentity, else TRV_IDENTITY).
int IdentitySetting() {
    Settings& s = S();
    std::lock_guard<std::mutex> g(s.lock);
    if (s.identity == 0) s.identity = IdentityFromEnvironment();
    return s.identity;
}

// Every program of the system takes its identity as it starts, so that a bad value stops it
// before it has done anything rather than at its first checked call.
[[gnu::constructor]] void TakeIdentityAtStart() { IdentitySetting(); }

std::filesystem::path DefaultRoot() {
    // An empty TRV_ROOT or HOME counts as unset: with neither set, the root is
    // /tmp/.local/share/trv.
    if (const char* env = std::getenv("TRV_ROOT"); env && *env) return env;
    const char* home = std::getenv("HOME");
    return std::filesystem::path(home && *home ? home : "/tmp") / ".local/share/trv";
}

} // namespace

std::filesystem::path RootPath() {
    Settings& s = S();
    std::lock_guard<std::mutex> g(s.lock);
    if (!s.rootSet) {
        s.root = DefaultRoot();
        s.rootSet = true;
    }
    return s.root;
}

bool RootIsAnotherUsers(uid_t* owner) {
    struct stat st {};
    if (::stat(RootPath().c_str(), &st) != 0 || st.st_uid == ::geteuid()) return false;
    if (owner) *owner = st.st_uid;
    return true;
}

bool MakeRootFolder(const std::filesystem::path& folder) {
    std::error_code ec;
    const std::filesystem::path root = std::filesystem::absolute(RootPath(), ec).lexically_normal();
    const std::filesystem::path inside = std::filesystem::absolute(folder, ec).lexically_normal().lexically_relative(root);
    // Example with root /r: /r/spool/jobs gives spool/jobs; /x gives ../x and is refused; /r
    // itself gives ".", which makes nothing and only checks that /r is a folder.
    if (inside.empty() || *inside.begin() == "..") return false;
    struct stat st {};
    if (::stat(root.c_str(), &st) != 0 || !S_ISDIR(st.st_mode) || st.st_uid != ::geteuid()) return false;
    std::filesystem::path at = root;
    for (const auto& name : inside) {
        if (name == ".") continue;
        at /= name;
        // Made from the root down; EEXIST lets an existing step pass, and the closing stat catches
        // a last step that exists but is no folder.
        if (::mkdir(at.c_str(), 0700) != 0 && errno != EEXIST) return false;
    }
    return ::stat(folder.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

bool IsAdministrator() { return TrvGetIdentity() == TRV_IDENTITY_ADMINISTRATOR; }

int IdentityOfUser(uid_t uid) {
    if (uid == 0) return TRV_IDENTITY_ADMINISTRATOR;
    struct stat root {};
    // While the root is not there, anyone counts as an administrator, since whoever makes it will
    // own it.
    if (::stat(RootPath().c_str(), &root) != 0) return TRV_IDENTITY_ADMINISTRATOR;
    return root.st_uid == uid ? TRV_IDENTITY_ADMINISTRATOR : TRV_IDENTITY_STANDARD_USER;
}

// Any value other than the administrator's, unknown ones included, gives a standard user.
int LowerIdentity(int a, int b) {
    return a == TRV_IDENTITY_ADMINISTRATOR && b == TRV_IDENTITY_ADMINISTRATOR
               ? TRV_IDENTITY_ADMINISTRATOR
               : TRV_IDENTITY_STANDARD_USER;
}

// Saves the thread's previous client identity, so nested scopes each restore the one outside them.
ClientIdentityScope::ClientIdentityScope(int identity) : saved_(t_clientIdentity) {
    t_clientIdentity = identity;
}

ClientIdentityScope::~ClientIdentityScope() { t_clientIdentity = saved_; }

std::u16string UserName() {
    Settings& s = S();
    std::lock_guard<std::mutex> g(s.lock);
    // TrvSetUserName with null or an empty name leads back here: TRV_USER, or "user" when that is
    // unset or empty.
    if (s.user.empty()) {
        const char* env = std::getenv("TRV_USER");
        s.user = Utf8ToUtf16(env && *env ? env : "user");
    }
    return s.user;
}

UINT AnsiCodePage() {
    Settings& s = S();
    std::lock_guard<std::mutex> g(s.lock);
    if (s.codePage == 0) {
        const char* env = std::getenv("TRV_ACP");
        // A non-number or "0" gives 0, which falls to 1252: TRV_ACP=abc gives 1252, TRV_ACP=437
        // gives 437; TrvSetAnsiCodePage(0) makes the next call read it again.
        s.codePage = env && *env ? static_cast<UINT>(std::strtoul(env, nullptr, 10)) : 1252;
        if (s.codePage == 0) s.codePage = 1252;
    }
    return s.codePage;
}

LANGID UserLanguage() {
    Settings& s = S();
    std::lock_guard<std::mutex> g(s.lock);
    return s.language ? s.language : 0x0809;
}

LCID ThreadLocale() {
    Settings& s = S();
    std::lock_guard<std::mutex> g(s.lock);
    return s.locale ? s.locale : (s.language ? s.language : 0x0809);
}

DWORD CountryGeoId() {
    Settings& s = S();
    std::lock_guard<std::mutex> g(s.lock);
    return s.geo ? s.geo : 242; // United Kingdom
}

std::string TrustedCertificatesFile() {
    Settings& s = S();
    std::lock_guard<std::mutex> g(s.lock);
    if (!s.certificatesSet) {
        const char* env = std::getenv("TRV_CA_FILE");
        s.certificates = env ? env : "";
        s.certificatesSet = true;
    }
    return s.certificates;
}

// Read without the lock; the acquire pairs with TrvSetRoot's release, so a reader that sees the
// new count also sees the new root.
uint64_t RootChanges() { return S().rootChanges.load(std::memory_order_acquire); }

void OnRootChanged(std::function<void()> listener) {
    Settings& s = S();
    std::lock_guard<std::mutex> g(s.lock);
    s.rootListeners.push_back(std::move(listener));
}

} // namespace plat

using namespace plat;

PLATAPI BOOL TrvSetRoot(LPCSTR hostPath) {
    // Any non-empty path is taken as it stands, not checked to exist.
    if (!hostPath || !*hostPath) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    std::vector<std::function<void()>> listeners;
    {
        Settings& s = S();
        std::lock_guard<std::mutex> g(s.lock);
        s.root = hostPath;
        s.rootSet = true;
        s.rootChanges.fetch_add(1, std::memory_order_release);
        // Copied under the lock and called after its release, so a listener may call RootPath or
        // OnRootChanged, which take this non-recursive mutex; the count has already risen when
        // they run.
        listeners = s.rootListeners;
    }
    for (auto& l : listeners) l();
    return TRUE;
}

PLATAPI DWORD TrvGetRoot(LPSTR buffer, DWORD size) {
    std::string root = RootPath().string();
    // A 21-character root with size 21 returns 22, the size needed with the terminator; with size
    // 22 it copies 22 bytes and returns 21.
    if (!buffer || size <= root.size()) return static_cast<DWORD>(root.size() + 1);
    std::memcpy(buffer, root.c_str(), root.size() + 1);
    return static_cast<DWORD>(root.size());
}

PLATAPI void TrvSetIdentity(int identity) {
    Settings& s = S();
    std::lock_guard<std::mutex> g(s.lock);
    s.identity = identity;
}

PLATAPI int TrvGetIdentity(void) {
    // A thread serving a client answers with the client's identity alone, whatever the process's
    // setting.
    if (t_clientIdentity != 0) return t_clientIdentity;
    // The setting may lower the process's rights, never raise them above its user's.
    return LowerIdentity(IdentitySetting(), IdentityOfUser(::geteuid()));
}

PLATAPI void TrvSetUserName(LPCWSTR name) {
    Settings& s = S();
    std::lock_guard<std::mutex> g(s.lock);
    s.user = name ? std::u16string(name) : std::u16string();
}

PLATAPI BOOL GetUserNameW(LPWSTR buffer, LPDWORD size) {
    if (!size) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    std::u16string name = UserName();
    DWORD needed = static_cast<DWORD>(name.size() + 1);
    // *size counts UTF-16 units with the terminator: "user" needs 5, so a size of 4 fails and is
    // set to 5.
    if (!buffer || *size < needed) {
        *size = needed;
        SetLastError(ERROR_INSUFFICIENT_BUFFER);
        return FALSE;
    }
    std::memcpy(buffer, name.c_str(), needed * sizeof(WCHAR));
    *size = needed;
    return TRUE;
}

PLATAPI void TrvSetAnsiCodePage(UINT codePage) {
    Settings& s = S();
    std::lock_guard<std::mutex> g(s.lock);
    s.codePage = codePage;
}

PLATAPI void TrvSetLocale(LANGID userLanguage, LCID threadLocale) {
    Settings& s = S();
    std::lock_guard<std::mutex> g(s.lock);
    s.language = userLanguage;
    s.locale = threadLocale;
}

PLATAPI void TrvSetCountry(DWORD geoId) {
    Settings& s = S();
    std::lock_guard<std::mutex> g(s.lock);
    s.geo = geoId;
}

PLATAPI void TrvSetTrustedCertificates(LPCSTR pemFile) {
    Settings& s = S();
    std::lock_guard<std::mutex> g(s.lock);
    s.certificates = pemFile ? pemFile : "";
    s.certificatesSet = true;
}

PLATAPI UINT GetACP(void) { return AnsiCodePage(); }
PLATAPI LANGID GetUserDefaultLangID(void) { return UserLanguage(); }
PLATAPI LANGID GetUserDefaultUILanguage(void) { return UserLanguage(); }
PLATAPI LANGID GetSystemDefaultLangID(void) { return UserLanguage(); }
PLATAPI LCID GetThreadLocale(void) { return ThreadLocale(); }
PLATAPI LCID GetUserDefaultLCID(void) { return UserLanguage(); }
