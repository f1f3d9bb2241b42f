// The machine root as a whole: making it (trvctl init, and nothing else) and the check that every
// program of the root makes before its work (the store opens and each of its pages holds), with
// the message they all print.
#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "kernel/error_text.hpp"
#include "kernel/files.hpp"
#include "plat/kernel.h"
#include "plat/process.h"
#include "process_settings.hpp"
#include "store/database.hpp"

namespace fs = std::filesystem;
using namespace plat;

namespace {

// The folders of a root beside the store: spool files, the file port's outputs and the driver
// directory that init installs the modules into.
const char* const kRootFolders[] = {"spool", "output", "c/windows/system32/spool/drivers/x64/3"};
// Those of them that printing needs and that nothing else makes again when they are missing (the
// file port makes its output folder).
const char* const kFoldersOnlyInitMakes[] = {"spool", "c/windows/system32/spool/drivers/x64/3"};

// A folder for its owner alone, made or (when an earlier version made it) mended.
bool OwnerOnlyFolder(const fs::path& folder) {
    if (::mkdir(folder.c_str(), 0700) == 0) return true;
    struct stat st {};
    if (errno != EEXIST || ::stat(folder.c_str(), &st) != 0) return false;
    if (!S_ISDIR(st.st_mode)) {
        errno = ENOTDIR;
        return false;
    }
    return (st.st_mode & 07777) == 0700 || ::chmod(folder.c_str(), 0700) == 0;
}

// The store file for its owner alone: made empty when it is not there (SQLite makes a new file
// readable by everyone), or mended with its log and index (which SQLite makes with the store's
// mode).
bool OwnerOnlyStore(const fs::path& store) {
    int fd = ::open(store.c_str(), O_CREAT | O_EXCL | O_WRONLY | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd >= 0) return ::close(fd) == 0;
    if (errno != EEXIST || ::chmod(store.c_str(), 0600) != 0) return false;
    for (const char* part : {"-wal", "-shm"}) {
        fs::path file = store.string() + part;
        if (::chmod(file.c_str(), 0600) != 0 && errno != ENOENT) return false;
    }
    return true;
}

// A Unix user as a message names it: "user NAME (uid N)", or "uid N" for a number no account has.
std::string UserNamed(uid_t uid) {
    std::vector<char> buffer(16384);
    passwd entry{}, *found = nullptr;
    const std::string number = "uid " + std::to_string(uid);
    if (::getpwuid_r(uid, &entry, buffer.data(), buffer.size(), &found) != 0 || !found || !found->pw_name)
        return number;
    return "user " + std::string(found->pw_name) + " (" + number + ")";
}

// The first folder that printing needs, that only init makes and that the root lacks (its host
// path); empty when none.
std::string MissingFolder() {
    for (const char* folder : kFoldersOnlyInitMakes) {
        struct stat st {};
        const fs::path at = RootPath() / folder;
        if (::stat(at.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) return at.string();
    }
    return {};
}

void CopyMessage(const std::string& text, LPSTR buffer, DWORD size) {
    if (!buffer || size == 0) return;
    size_t n = std::min<size_t>(text.size(), size - 1);
    std::memcpy(buffer, text.data(), n);
    buffer[n] = 0;
}

} // namespace

PLATAPI BOOL TrvCreateMachineRoot(void) {
    const fs::path root = RootPath();
    std::error_code ec;
    if (root.has_parent_path()) fs::create_directories(root.parent_path(), ec); // the user's own folders
    // A folder of another user is left as it is: nothing of this user's goes into it.
    if (RootIsAnotherUsers()) {
        SetLastError(TRV_ERROR_ROOT_OF_ANOTHER_USER);
        return FALSE;
    }
    if (!OwnerOnlyFolder(root)) return FailWithErrno(errno, root);
    for (const char* folder : kRootFolders) {
        fs::path at = root;
        for (const auto& name : fs::path(folder)) {
            at /= name;
            if (!OwnerOnlyFolder(at)) return FailWithErrno(errno, at);
        }
    }
    const fs::path store = root / "system.db";
    if (!OwnerOnlyStore(store)) return FailWithErrno(errno, store);
    if (DWORD error = store::MakeStore(); error != ERROR_SUCCESS) {
        SetLastError(error);
        return FALSE;
    }
    return TRUE;
}

PLATAPI BOOL TrvCheckMachineRoot(LPSTR message, DWORD size) {
    DWORD error;
    {
        store::Session s;
        error = store::CheckStorePages(s);
    }
    if (error == ERROR_SUCCESS) return TRUE;
    const std::string root = RootPath().string();
    std::string text;
    if (error == TRV_ERROR_NO_MACHINE_ROOT) {
        text = "no machine root at " + root + " (trvctl init makes one)";
    } else if (uid_t owner = 0; error == TRV_ERROR_ROOT_OF_ANOTHER_USER && RootIsAnotherUsers(&owner)) {
        text = "the machine root " + root + " belongs to " + UserNamed(owner) +
               ": only its owner may use it (run this as that user)";
    } else {
        std::string why = ErrorText(error);
        if (why.empty()) why = "the store cannot be opened (error " + std::to_string(error) + ")";
        text = "the machine root " + root + ": " + why;
    }
    CopyMessage(text, message, size);
    SetLastError(error);
    return FALSE;
}

PLATAPI BOOL TrvCheckPrintFolders(LPSTR message, DWORD size) {
    const std::string missing = MissingFolder();
    if (missing.empty()) return TRUE;
    CopyMessage("the machine root " + RootPath().string() + ": its folder " + missing +
                    " is missing (trvctl init makes it again)",
                message, size);
    SetLastError(ERROR_PATH_NOT_FOUND);
    return FALSE;
}
