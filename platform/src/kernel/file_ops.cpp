// Operations on files and folders by name.
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "files.hpp"
#include "paths.hpp"

namespace fs = std::filesystem;
using namespace plat;

namespace {

// Maps a name, failing with ERROR_INVALID_PARAMETER / ERROR_PATH_NOT_FOUND for none or empty.
bool MapName(LPCWSTR name, fs::path& path) {
    // A null name is an invalid parameter, while an empty name is a path that cannot be found.
    if (!name || !*name) {
        SetLastError(!name ? ERROR_INVALID_PARAMETER : ERROR_PATH_NOT_FOUND);
        return false;
    }
    path = MapPath(name);
    return true;
}

BOOL CopyContents(const fs::path& from, const fs::path& to) {
    std::error_code ec;
    fs::copy_file(from, to, fs::copy_options::overwrite_existing, ec);
    if (ec) return FailWithErrno(ec.value(), to);
    // The copy keeps the source's time of last write, as the platform's copy does.
    fs::last_write_time(to, fs::last_write_time(from, ec), ec);
    return TRUE;
}

} // namespace

PLATAPI BOOL DeleteFileW(LPCWSTR name) {
    fs::path path;
    if (!MapName(name, path)) return FALSE;
    struct stat st {};
    // lstat judges a symbolic link itself, and unlink then removes the link, not its target.
    if (lstat(path.c_str(), &st) != 0) return FailWithErrno(errno, path);
    // Read-only here means the owner's write bit is clear.
    if (S_ISDIR(st.st_mode) || !(st.st_mode & S_IWUSR)) { // folders and read-only files stay
        SetLastError(ERROR_ACCESS_DENIED);
        return FALSE;
    }
    if (unlink(path.c_str()) != 0) return FailWithErrno(errno, path);
    return TRUE;
}

PLATAPI BOOL CopyFileW(LPCWSTR from, LPCWSTR to, BOOL failIfExists) {
    fs::path src, dst;
    if (!MapName(from, src) || !MapName(to, dst)) return FALSE;
    struct stat st {};
    // stat follows links, so copying a link copies the file it points to.
    if (stat(src.c_str(), &st) != 0) return FailWithErrno(errno, src);
    if (S_ISDIR(st.st_mode)) {
        SetLastError(ERROR_ACCESS_DENIED);
        return FALSE;
    }
    struct stat target {};
    if (stat(dst.c_str(), &target) == 0) {
        if (failIfExists) {
            SetLastError(ERROR_FILE_EXISTS);
            return FALSE;
        }
        if (S_ISDIR(target.st_mode)) {
            SetLastError(ERROR_ACCESS_DENIED);
            return FALSE;
        }
        if (target.st_dev == st.st_dev && target.st_ino == st.st_ino) {
            SetLastError(ERROR_SHARING_VIOLATION); // copying a file onto itself
            return FALSE;
        }
    }
    return CopyContents(src, dst);
}

PLATAPI BOOL MoveFileExW(LPCWSTR from, LPCWSTR to, DWORD flags) {
    fs::path src, dst;
    if (!MapName(from, src) || !MapName(to, dst)) return FALSE;
    struct stat st {};
    if (lstat(src.c_str(), &st) != 0) return FailWithErrno(errno, src);
    struct stat target {};
    // A target that is the same file as the source, such as another name for it, skips these
    // checks, and the rename goes ahead.
    if (lstat(dst.c_str(), &target) == 0 &&
        !(st.st_dev == target.st_dev && st.st_ino == target.st_ino)) {
        if (!(flags & MOVEFILE_REPLACE_EXISTING)) {
            SetLastError(ERROR_ALREADY_EXISTS);
            return FALSE;
        }
        if (S_ISDIR(target.st_mode) || S_ISDIR(st.st_mode)) {
            SetLastError(ERROR_ACCESS_DENIED);
            return FALSE;
        }
    }
    if (rename(src.c_str(), dst.c_str()) == 0) return TRUE;
    if (errno != EXDEV) return FailWithErrno(errno, dst);
    // Across devices only files can be moved, by copying and then unlinking the source, and only
    // when the caller allows copying.
    if (!(flags & MOVEFILE_COPY_ALLOWED) || S_ISDIR(st.st_mode)) {
        SetLastError(ERROR_NOT_SAME_DEVICE);
        return FALSE;
    }
    if (!CopyContents(src, dst)) return FALSE;
    if (unlink(src.c_str()) != 0) return FailWithErrno(errno, src);
    return TRUE;
}

PLATAPI BOOL CreateDirectoryW(LPCWSTR name, LPSECURITY_ATTRIBUTES sa) {
    fs::path path;
    if (!MapName(name, path)) return FALSE;
    if (mkdir(path.c_str(), 0777) == 0) return TRUE;
    // A missing parent always gives ERROR_PATH_NOT_FOUND, whatever the parent check in
    // ErrorFromErrno would find.
    if (errno == ENOENT) {
        SetLastError(ERROR_PATH_NOT_FOUND);
        return FALSE;
    }
    return FailWithErrno(errno, path);
}

PLATAPI BOOL RemoveDirectoryW(LPCWSTR name) {
    fs::path path;
    if (!MapName(name, path)) return FALSE;
    if (rmdir(path.c_str()) == 0) return TRUE;
    // Removing something that is not a folder reports ERROR_DIRECTORY rather than a path error.
    if (errno == ENOTDIR) {
        SetLastError(ERROR_DIRECTORY);
        return FALSE;
    }
    return FailWithErrno(errno, path);
}

PLATAPI DWORD GetFileAttributesW(LPCWSTR name) {
    fs::path path;
    if (!MapName(name, path)) return INVALID_FILE_ATTRIBUTES;
    struct stat st {};
    if (stat(path.c_str(), &st) != 0) {
        FailWithErrno(errno, path);
        return INVALID_FILE_ATTRIBUTES;
    }
    // Anything that is neither a folder nor a file (a pipe, a socket, a device) is a device:
    // opening it for reading may wait for a writer.
    DWORD attributes = S_ISDIR(st.st_mode)   ? FILE_ATTRIBUTE_DIRECTORY
                       : S_ISREG(st.st_mode) ? FILE_ATTRIBUTE_ARCHIVE
                                             : FILE_ATTRIBUTE_DEVICE;
    // Read-only is judged by the owner's write bit, as DeleteFileW does.
    if (!(st.st_mode & S_IWUSR)) attributes |= FILE_ATTRIBUTE_READONLY;
    return attributes;
}
