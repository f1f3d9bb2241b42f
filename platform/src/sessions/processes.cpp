// Processes: the built programs of this system started with posix_spawn and an argument vector
// (never a shell), as the caller or as a token's user, with waitable process and thread handles
// and exit codes.
#include <dlfcn.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "kernel/codepages.hpp"
#include "kernel/layer_threads.hpp"
#include "kernel/modules.hpp"
#include "kernel/paths.hpp"
#include "kernel/waitable.hpp"
#include "process_settings.hpp"
#include "sessions/command_line.hpp"
#include "sessions/session_table.hpp"
#include "sessions/tokens.hpp"
#include "text.hpp"

// The host environment, copied whole into the child when the caller passes no block.
extern char** environ;

namespace plat::sessions {
namespace {

// What the layer knows of a child; exited and exitCode change under SyncLock.
struct Child {
    pid_t pid = 0;
    bool exited = false;
    // Stays STILL_ACTIVE until the watcher thread stores the child's final status.
    DWORD exitCode = STILL_ACTIVE;
    // Set with terminateCode by TerminateProcess before it sends SIGKILL, so the watcher reports
    // the caller's code rather than one derived from the signal.
    bool terminated = false;
    DWORD terminateCode = 0;
};

// Handle object for a started child; it shares one Child with the watcher thread and the thread
// handle, and becomes signalled once exited is set.
class ProcessObject : public Waitable {
public:
    explicit ProcessObject(std::shared_ptr<Child> c) : child(std::move(c)) {}
    ObjectKind Kind() const override { return ObjectKind::Process; }
    bool IsSignaled(DWORD) const override { return child->exited; }
    std::shared_ptr<Child> child;
};

// The child's first thread: signalled with the process.
class ChildThreadObject : public Waitable {
public:
    explicit ChildThreadObject(std::shared_ptr<Child> c) : child(std::move(c)) {}
    ObjectKind Kind() const override { return ObjectKind::Other; }
    bool IsSignaled(DWORD) const override { return child->exited; }
    std::shared_ptr<Child> child;
};

BOOL Fail(DWORD error) {
    SetLastError(error);
    return FALSE;
}

// Who the child runs as.
struct RunAs {
    std::u16string user;
    bool administrator = false;
    DWORD session = 0;
};

// The calling process's own identity, used by the plain CreateProcess calls and as the reference
// RunAsToken compares a token with.
RunAs Caller() { return {UserName(), IsAdministrator(), ProcessSession()}; }

bool EndsWithNoCase(std::u16string_view s, std::u16string_view tail) {
    return s.size() >= tail.size() && EqualsNoCase(s.substr(s.size() - tail.size()), tail);
}

// Where the programs of this system live: the machine root (the driver directory and the rest of
// its platform folders), the build's output folder and the folder of the layer itself.
bool InProgramFolder(const std::filesystem::path& file) {
    // Candidate roots: the machine root always, TRV_OUT_DIR when set and non-empty, and the folder
    // of the shared object that contains this function, found with dladdr.
    std::vector<std::filesystem::path> folders{RootPath()};
    if (const char* out = std::getenv("TRV_OUT_DIR"); out && *out) folders.emplace_back(out);
    Dl_info info{};
    if (dladdr(reinterpret_cast<void*>(&InProgramFolder), &info) && info.dli_fname)
        folders.push_back(std::filesystem::path(info.dli_fname).parent_path());
    std::error_code ec;
    // weakly_canonical resolves links and dot parts of the existing prefix, so a file reached
    // through a link is judged by where it really is; a resolution error rejects the file.
    std::filesystem::path real = std::filesystem::weakly_canonical(file, ec);
    if (ec) return false;
    for (const auto& folder : folders) {
        std::filesystem::path base = std::filesystem::weakly_canonical(std::filesystem::absolute(folder), ec);
        if (ec) continue;
        // Matching is by whole path components: base /sys/bin accepts /sys/bin/x.exe but not
        // /sys/binx/x.exe.
        auto mismatch = std::mismatch(base.begin(), base.end(), real.begin(), real.end());
        if (mismatch.first == base.end()) return true;
    }
    return false;
}

// The host file of a program name: names without an extension are taken as ".exe".
std::filesystem::path ProgramFile(std::u16string name, DWORD* error) {
    // Only the last path part is tested for a dot, so tools\v2.1\run gets .exe appended while
    // run.cmd keeps its extension and is refused below; the suffix test ignores case, so APP.EXE
    // passes.
    size_t cut = name.find_last_of(u"\\/");
    std::u16string_view last = cut == std::u16string::npos ? std::u16string_view(name)
                                                           : std::u16string_view(name).substr(cut + 1);
    if (last.find(u'.') == std::u16string_view::npos) name += u".exe";
    if (!EndsWithNoCase(name, u".exe")) {
        *error = ERROR_BAD_EXE_FORMAT; // libraries and documents are not programs
        return {};
    }
    std::filesystem::path file = FindModuleFile(name);
    if (file.empty()) {
        *error = ERROR_FILE_NOT_FOUND;
        return {};
    }
    if (!InProgramFolder(file)) {
        *error = ERROR_ACCESS_DENIED; // a host program of the machine, not one of this system
        return {};
    }
    // A file without the host's execute permission is reported as a bad format, not as access
    // denied.
    if (::access(file.c_str(), X_OK) != 0) {
        *error = ERROR_BAD_EXE_FORMAT;
        return {};
    }
    return file;
}

// The environment block of the caller, or the one given ("NAME=value" strings ending with an
// empty one), with the layer's settings for the child on top.
std::vector<std::string> ChildEnvironment(const void* block, bool wide, const RunAs& as) {
    std::vector<std::string> env;
    // No block: the host environment is copied unchanged before the TRV_ variables are applied.
    if (!block) {
        for (char** e = environ; e && *e; ++e) env.emplace_back(*e);
    } else if (wide) {
        // Both block forms are walked string by string until the empty one; ANSI strings go
        // through the code page to UTF-16 and then to UTF-8 like the wide ones.
        for (auto* p = static_cast<const char16_t*>(block); *p; p += std::char_traits<char16_t>::length(p) + 1)
            env.push_back(Utf16ToUtf8(p));
    } else {
        for (auto* p = static_cast<const char*>(block); *p; p += std::strlen(p) + 1)
            env.push_back(Utf16ToUtf8(AnsiToWide(p)));
    }
    // Replaces the first entry whose text starts with name and '=', or appends one; the '=' keeps
    // TRV_USER from matching TRV_USERS=x, and the match is case-sensitive.
    auto set = [&env](const std::string& name, const std::string& value) {
        for (auto& e : env)
            if (e.compare(0, name.size() + 1, name + "=") == 0) {
                e = name + "=" + value;
                return;
            }
        env.push_back(name + "=" + value);
    };
    set("TRV_ROOT", std::filesystem::absolute(RootPath()).string());
    set("TRV_USER", Utf16ToUtf8(as.user));
    set("TRV_IDENTITY", as.administrator ? "administrator" : "user");
    set("TRV_SESSION", std::to_string(as.session));
    // TRV_CA_FILE is set only when a file is known; otherwise a value inherited or passed in is
    // left as it is.
    if (std::string certificates = TrustedCertificatesFile(); !certificates.empty())
        set("TRV_CA_FILE", certificates);
    return env;
}

// posix_spawn returns an errno value rather than setting errno; codes not listed here are all
// reported as out of memory.
DWORD ErrorOfSpawn(int error) {
    switch (error) {
    case ENOENT: return ERROR_FILE_NOT_FOUND;
    case EACCES:
    case EPERM: return ERROR_ACCESS_DENIED;
    case ENOEXEC: return ERROR_BAD_EXE_FORMAT;
    case ENOTDIR: return ERROR_DIRECTORY;
    default: return ERROR_NOT_ENOUGH_MEMORY;
    }
}

// The watcher only waits for the child.
constexpr size_t kWatcherStackBytes = 256 * 1024;

// False when no thread can watch the child (the process has no room for one).
bool WatchChild(std::shared_ptr<Child> child) {
    // The lambda owns a copy of the shared_ptr, so the Child lives at least until the watcher has
    // stored its status, whatever happens to the handles.
    return StartDetachedThread([child] {
        int status = 0;
        // waitpid blocks until the child ends and is called again only when a signal interrupts
        // it.
        while (::waitpid(child->pid, &status, 0) < 0 && errno == EINTR) {
        }
        UpdateWaitState([&] {
            child->exited = true;
            // A child ended by TerminateProcess reports the caller's code; a normal exit reports
            // its status, and a child killed by signal 9 otherwise reports 128 + 9 = 137.
            if (child->terminated) child->exitCode = child->terminateCode;
            else if (WIFEXITED(status)) child->exitCode = static_cast<DWORD>(WEXITSTATUS(status));
            else if (WIFSIGNALED(status)) child->exitCode = 128 + static_cast<DWORD>(WTERMSIG(status));
            else child->exitCode = 1;
        });
    }, kWatcherStackBytes);
}

BOOL Spawn(const std::u16string* application, const std::u16string* commandLine,
           DWORD flags, const void* environment, bool wideEnvironment,
           const std::u16string* directory, const RunAs& as, LPPROCESS_INFORMATION info) {
    if (!info) return Fail(ERROR_INVALID_PARAMETER);
    *info = PROCESS_INFORMATION{};
    if (flags & (CREATE_SUSPENDED | DEBUG_PROCESS)) return Fail(ERROR_INVALID_PARAMETER);
    SplitCommandLine split;
    if (commandLine) split = SplitCommand(*commandLine);
    // An explicit, non-empty application name wins over the command line's first word; the command
    // line still supplies the arguments, and its first word, if any, becomes argv[0].
    std::u16string programName = application && !application->empty() ? *application : split.program;
    if (programName.empty()) return Fail(ERROR_INVALID_PARAMETER);
    DWORD error = 0;
    std::filesystem::path file = ProgramFile(programName, &error);
    if (file.empty()) return Fail(error);

    std::vector<std::string> args;
    args.push_back(Utf16ToUtf8(split.program.empty() ? programName : split.program));
    for (const auto& a : split.arguments) args.push_back(Utf16ToUtf8(a));
    std::vector<std::string> env = ChildEnvironment(environment, wideEnvironment, as);
    // argv and envp hold pointers into args and env, so those vectors must stay alive and
    // unchanged until posix_spawn returns.
    std::vector<char*> argv, envp;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    for (auto& e : env) envp.push_back(e.data());
    envp.push_back(nullptr);

    std::string folder;
    if (directory && !directory->empty()) {
        // MapPath turns the platform path into a host path, which must already be a directory.
        folder = MapPath(*directory).string();
        std::error_code ec;
        if (!std::filesystem::is_directory(folder, ec)) return Fail(ERROR_DIRECTORY);
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // Both _np calls are non-portable extensions: the child first changes to folder, then closes
    // every descriptor from 3 up, keeping only the standard three.
    if (!folder.empty()) posix_spawn_file_actions_addchdir_np(&actions, folder.c_str());
    posix_spawn_file_actions_addclosefrom_np(&actions, 3); // no descriptor of ours leaks over
    posix_spawnattr_t attr;
    posix_spawnattr_init(&attr);
    // The child starts with no signal blocked and with SIGPIPE, SIGINT and SIGTERM at their
    // default action, whatever this process blocks or handles.
    sigset_t none, defaults;
    sigemptyset(&none);
    sigemptyset(&defaults);
    sigaddset(&defaults, SIGPIPE);
    sigaddset(&defaults, SIGINT);
    sigaddset(&defaults, SIGTERM);
    posix_spawnattr_setsigmask(&attr, &none);
    posix_spawnattr_setsigdefault(&attr, &defaults);
    posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);
    pid_t pid = 0;
    int rc = posix_spawn(&pid, file.c_str(), &actions, &attr, argv.data(), envp.data());
    posix_spawnattr_destroy(&attr);
    posix_spawn_file_actions_destroy(&actions);
    if (rc != 0) return Fail(ErrorOfSpawn(rc));

    auto child = std::make_shared<Child>();
    child->pid = pid;
    // Unwatched, the child's end would never be seen: it runs on, and the start is reported failed.
    if (!WatchChild(child)) return Fail(ERROR_NOT_ENOUGH_MEMORY);
    HANDLE process = AddHandle(std::make_shared<ProcessObject>(child));
    // The thread handle is only tried once the process handle exists; if it fails the process
    // handle is removed, so the caller gets either both handles or none.
    HANDLE thread = process ? AddHandle(std::make_shared<ChildThreadObject>(child)) : nullptr;
    if (!process || !thread) {
        if (process) RemoveHandle(process);
        return Fail(ERROR_NOT_ENOUGH_MEMORY); // the child runs on; only our handles are missing
    }
    info->hProcess = process;
    info->hThread = thread;
    // The thread id is given the pid too, so both ids are the same number.
    info->dwProcessId = static_cast<DWORD>(pid);
    info->dwThreadId = static_cast<DWORD>(pid);
    return TRUE;
}

// Null, with ERROR_INVALID_HANDLE, when h is not a process handle of this layer.
std::shared_ptr<ProcessObject> ProcessOf(HANDLE h) {
    auto p = LookupHandleAs<ProcessObject>(h, ObjectKind::Process);
    if (!p) SetLastError(ERROR_INVALID_HANDLE);
    return p;
}

std::u16string Ansi(LPCSTR s) { return AnsiToWide(s); }

// The token's user, when the caller may start a program as that user.
bool RunAsToken(HANDLE token, RunAs* as) {
    // TokenOf is asked for TOKEN_ASSIGN_PRIMARY access; when it returns null, the failure stands
    // as it left it.
    auto t = TokenOf(token, TOKEN_ASSIGN_PRIMARY);
    if (!t) return false;
    if (t->data->type != TokenPrimary) {
        SetLastError(ERROR_BAD_TOKEN_TYPE);
        return false;
    }
    RunAs self = Caller();
    // The token is the caller's own when user (ignoring case), session and administrator flag all
    // match; any other identity needs a caller that is an administrator.
    bool own = EqualsNoCase(t->data->user, self.user) && t->data->session == self.session &&
               t->data->administrator == self.administrator;
    if (!own && !IsAdministrator()) {
        SetLastError(ERROR_PRIVILEGE_NOT_HELD);
        return false;
    }
    *as = {t->data->user, t->data->administrator, t->data->session};
    return true;
}

} // namespace
} // namespace plat::sessions

using namespace plat;
using namespace plat::sessions;

PLATAPI BOOL CreateProcessW(LPCWSTR lpApplicationName, LPWSTR lpCommandLine,
                            LPSECURITY_ATTRIBUTES, LPSECURITY_ATTRIBUTES, BOOL,
                            DWORD dwCreationFlags, LPVOID lpEnvironment,
                            LPCWSTR lpCurrentDirectory, LPSTARTUPINFOW,
                            LPPROCESS_INFORMATION lpProcessInformation) {
    // Security attributes, the inherit flag and the startup information are unnamed and ignored;
    // CREATE_UNICODE_ENVIRONMENT tells Spawn whether lpEnvironment is UTF-16 or ANSI, and null
    // arguments reach Spawn as null pointers.
    std::u16string app = Wide(lpApplicationName), line = Wide(lpCommandLine), dir = Wide(lpCurrentDirectory);
    return Spawn(lpApplicationName ? &app : nullptr, lpCommandLine ? &line : nullptr, dwCreationFlags,
                 lpEnvironment, (dwCreationFlags & CREATE_UNICODE_ENVIRONMENT) != 0,
                 lpCurrentDirectory ? &dir : nullptr, Caller(), lpProcessInformation);
}

PLATAPI BOOL CreateProcessA(LPCSTR lpApplicationName, LPSTR lpCommandLine, LPSECURITY_ATTRIBUTES,
                            LPSECURITY_ATTRIBUTES, BOOL, DWORD dwCreationFlags,
                            LPVOID lpEnvironment, LPCSTR lpCurrentDirectory, LPSTARTUPINFOA,
                            LPPROCESS_INFORMATION lpProcessInformation) {
    // A null string is replaced by an empty one only for the conversion; Spawn still receives null
    // for it.
    std::u16string app = Ansi(lpApplicationName ? lpApplicationName : ""),
                   line = Ansi(lpCommandLine ? lpCommandLine : ""),
                   dir = Ansi(lpCurrentDirectory ? lpCurrentDirectory : "");
    return Spawn(lpApplicationName ? &app : nullptr, lpCommandLine ? &line : nullptr, dwCreationFlags,
                 lpEnvironment, (dwCreationFlags & CREATE_UNICODE_ENVIRONMENT) != 0,
                 lpCurrentDirectory ? &dir : nullptr, Caller(), lpProcessInformation);
}

PLATAPI BOOL CreateProcessAsUserW(HANDLE hToken, LPCWSTR lpApplicationName, LPWSTR lpCommandLine,
                                  LPSECURITY_ATTRIBUTES, LPSECURITY_ATTRIBUTES, BOOL,
                                  DWORD dwCreationFlags, LPVOID lpEnvironment,
                                  LPCWSTR lpCurrentDirectory, LPSTARTUPINFOW,
                                  LPPROCESS_INFORMATION lpProcessInformation) {
    RunAs as;
    // The token is checked first: a refused token fails before lpProcessInformation is touched.
    if (!RunAsToken(hToken, &as)) return FALSE;
    std::u16string app = Wide(lpApplicationName), line = Wide(lpCommandLine), dir = Wide(lpCurrentDirectory);
    return Spawn(lpApplicationName ? &app : nullptr, lpCommandLine ? &line : nullptr, dwCreationFlags,
                 lpEnvironment, (dwCreationFlags & CREATE_UNICODE_ENVIRONMENT) != 0,
                 lpCurrentDirectory ? &dir : nullptr, as, lpProcessInformation);
}

PLATAPI BOOL CreateProcessAsUserA(HANDLE hToken, LPCSTR lpApplicationName, LPSTR lpCommandLine,
                                  LPSECURITY_ATTRIBUTES, LPSECURITY_ATTRIBUTES, BOOL,
                                  DWORD dwCreationFlags, LPVOID lpEnvironment,
                                  LPCSTR lpCurrentDirectory, LPSTARTUPINFOA,
                                  LPPROCESS_INFORMATION lpProcessInformation) {
    RunAs as;
    if (!RunAsToken(hToken, &as)) return FALSE;
    std::u16string app = Ansi(lpApplicationName ? lpApplicationName : ""),
                   line = Ansi(lpCommandLine ? lpCommandLine : ""),
                   dir = Ansi(lpCurrentDirectory ? lpCurrentDirectory : "");
    return Spawn(lpApplicationName ? &app : nullptr, lpCommandLine ? &line : nullptr, dwCreationFlags,
                 lpEnvironment, (dwCreationFlags & CREATE_UNICODE_ENVIRONMENT) != 0,
                 lpCurrentDirectory ? &dir : nullptr, as, lpProcessInformation);
}

PLATAPI BOOL GetExitCodeProcess(HANDLE hProcess, LPDWORD lpExitCode) {
    if (!lpExitCode) return Fail(ERROR_INVALID_PARAMETER);
    // The current-process pseudo-handle always reports STILL_ACTIVE, since this process is
    // running.
    if (hProcess == GetCurrentProcess()) {
        *lpExitCode = STILL_ACTIVE;
        return TRUE;
    }
    auto p = ProcessOf(hProcess);
    if (!p) return FALSE;
    // Read under SyncLock, which the struct comment names as the lock exitCode changes under, so
    // the value is STILL_ACTIVE or the final code.
    std::lock_guard<std::mutex> g(SyncLock());
    *lpExitCode = p->child->exitCode;
    return TRUE;
}

PLATAPI BOOL TerminateProcess(HANDLE hProcess, UINT uExitCode) {
    auto p = ProcessOf(hProcess);
    if (!p) return FALSE;
    {
        std::lock_guard<std::mutex> g(SyncLock());
        // A child the watcher already saw end cannot be terminated; the call fails with access
        // denied.
        if (p->child->exited) return Fail(ERROR_ACCESS_DENIED);
        // Recorded under the lock before the kill, so the watcher, checking terminated first,
        // reports uExitCode instead of a signal-derived code.
        p->child->terminated = true;
        p->child->terminateCode = uExitCode;
    }
    ::kill(p->child->pid, SIGKILL);
    return TRUE;
}

PLATAPI DWORD GetProcessId(HANDLE hProcess) {
    // The pseudo-handle gives this process's own host pid; an unknown handle gives 0 with the
    // error set by ProcessOf.
    if (hProcess == GetCurrentProcess()) return static_cast<DWORD>(::getpid());
    auto p = ProcessOf(hProcess);
    return p ? static_cast<DWORD>(p->child->pid) : 0;
}
