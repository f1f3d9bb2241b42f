// CreateFile, ReadFile, WriteFile and the calls on an open file.
#include "files.hpp"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "codepages.hpp"
#include "paths.hpp"

namespace fs = std::filesystem;

namespace plat {

DWORD ErrorFromErrno(int err, const fs::path& path) {
    switch (err) {
    case 0:
        return ERROR_SUCCESS;
    // The parent tells the two errors apart: with /a/b missing, /a/b/c gives ERROR_PATH_NOT_FOUND;
    // with /a/b present, it gives ERROR_FILE_NOT_FOUND. An empty path or one without a parent
    // always gives the latter.
    case ENOENT: {
        std::error_code ec;
        if (!path.empty() && path.has_parent_path() && !fs::is_directory(path.parent_path(), ec))
            return ERROR_PATH_NOT_FOUND;
        return ERROR_FILE_NOT_FOUND;
    }
    case ENOTDIR:
    case ENAMETOOLONG:
        return ERROR_PATH_NOT_FOUND;
    case EACCES:
    case EPERM:
    case EISDIR:
    case EROFS:
        return ERROR_ACCESS_DENIED;
    case EEXIST:
        return ERROR_ALREADY_EXISTS;
    case ENOTEMPTY:
        return ERROR_DIR_NOT_EMPTY;
    case EBADF:
        return ERROR_INVALID_HANDLE;
    case EMFILE:
    case ENFILE:
        return ERROR_TOO_MANY_OPEN_FILES;
    case ENOSPC:
    case EDQUOT:
        return ERROR_DISK_FULL;
    case ENOMEM:
        return ERROR_NOT_ENOUGH_MEMORY;
    case EXDEV:
        return ERROR_NOT_SAME_DEVICE;
    case EINVAL:
        return ERROR_INVALID_PARAMETER;
    case EBUSY:
        return ERROR_BUSY;
    // Any errno not listed here becomes ERROR_GEN_FAILURE.
    default:
        return ERROR_GEN_FAILURE;
    }
}

// Always returns FALSE, so callers can return its result directly as their failure.
BOOL FailWithErrno(int err, const fs::path& path) {
    SetLastError(ErrorFromErrno(err, path));
    return FALSE;
}

FileObject::~FileObject() {
    // A negative descriptor means the object owns none, so it closes nothing.
    if (fd_ >= 0) close(fd_);
}

bool FileObject::Read(void* buffer, DWORD toRead, DWORD& read) {
    read = 0;
    if (!canRead_) {
        SetLastError(ERROR_ACCESS_DENIED);
        return false;
    }
    auto* p = static_cast<char*>(buffer);
    // Short reads are repeated until toRead bytes arrive or the file ends, and a signal
    // interrupting read is retried. After a failure, read still holds the bytes gotten so far.
    while (read < toRead) {
        ssize_t n = ::read(fd_, p + read, toRead - read);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return FailWithErrno(errno);
        if (n == 0) break; // end of file: success with what was read
        read += static_cast<DWORD>(n);
    }
    return true;
}

bool FileObject::Write(const void* buffer, DWORD toWrite, DWORD& written) {
    written = 0;
    if (!canWrite_) {
        SetLastError(ERROR_ACCESS_DENIED);
        return false;
    }
    auto* p = static_cast<const char*>(buffer);
    // A write is repeated until every byte is written, retrying on EINTR; a failure leaves written
    // at the bytes written so far.
    while (written < toWrite) {
        ssize_t n = ::write(fd_, p + written, toWrite - written);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return FailWithErrno(errno);
        written += static_cast<DWORD>(n);
    }
    return true;
}

bool FileObject::Seek(LONGLONG distance, DWORD method, ULONGLONG& position) {
    int whence = method == FILE_BEGIN     ? SEEK_SET
                 : method == FILE_CURRENT ? SEEK_CUR
                 : method == FILE_END     ? SEEK_END
                                          : -1;
    if (whence < 0) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return false;
    }
    // The base is read without moving the pointer, so a refused move leaves it where it was.
    off_t base = 0;
    // FILE_BEGIN keeps base 0; FILE_END takes the size from fstat.
    if (whence == SEEK_CUR) {
        base = lseek(fd_, 0, SEEK_CUR);
    } else if (whence == SEEK_END) {
        struct stat st {};
        base = fstat(fd_, &st) == 0 ? st.st_size : -1;
    }
    if (base < 0) return FailWithErrno(errno);
    // A move before the start is refused: with base 10, distance -20 fails, while -10 reaches
    // position 0.
    if (distance < 0 && base < -distance) {
        SetLastError(ERROR_NEGATIVE_SEEK);
        return false;
    }
    // The new position is always set absolutely from base plus distance.
    off_t r = lseek(fd_, base + distance, SEEK_SET);
    if (r < 0) return FailWithErrno(errno);
    position = static_cast<ULONGLONG>(r);
    return true;
}

bool FileObject::Size(ULONGLONG& size) {
    struct stat st {};
    if (fstat(fd_, &st) != 0) return FailWithErrno(errno);
    size = static_cast<ULONGLONG>(st.st_size);
    return true;
}

bool FileObject::Flush() {
    if (!canWrite_) {
        SetLastError(ERROR_ACCESS_DENIED);
        return false;
    }
    // fsync is what makes flushing need write access here; it fails on a handle opened only for
    // reading.
    if (fsync(fd_) != 0) return FailWithErrno(errno);
    return true;
}

bool FileObject::SetEnd() {
    if (!canWrite_) {
        SetLastError(ERROR_ACCESS_DENIED);
        return false;
    }
    // The file is cut or extended to the current position, which Seek or earlier reads and writes
    // set.
    off_t here = lseek(fd_, 0, SEEK_CUR);
    if (here < 0 || ftruncate(fd_, here) != 0) return FailWithErrno(errno);
    return true;
}

} // namespace plat

using namespace plat;

namespace {

std::shared_ptr<FileObject> FileOf(HANDLE h) {
    auto object = LookupHandle(h);
    // Only file objects (and the streams derived from them) are of the file kind.
    auto file = object && object->Kind() == ObjectKind::File
                    ? std::static_pointer_cast<FileObject>(std::move(object))
                    : nullptr;
    if (!file) SetLastError(ERROR_INVALID_HANDLE);
    return file;
}

int OpenFile(const fs::path& path, int flags, mode_t mode) {
    int fd;
    do {
        // O_CLOEXEC keeps the descriptor from passing to programs the process starts. An
        // interrupted open is retried.
        fd = ::open(path.c_str(), flags | O_CLOEXEC, mode);
    } while (fd < 0 && errno == EINTR);
    return fd;
}

} // namespace

PLATAPI HANDLE CreateFileW(LPCWSTR name, DWORD access, DWORD share, LPSECURITY_ATTRIBUTES sa,
                           DWORD disposition, DWORD flags, HANDLE templateFile) {
    if (!name || !*name) {
        SetLastError(!name ? ERROR_INVALID_PARAMETER : ERROR_PATH_NOT_FOUND);
        return INVALID_HANDLE_VALUE;
    }
    // GENERIC_ALL grants both reading and writing.
    bool canRead = (access & (GENERIC_READ | GENERIC_ALL)) != 0;
    bool canWrite = (access & (GENERIC_WRITE | GENERIC_ALL)) != 0;
    // This check assumes the five dispositions are consecutive values from CREATE_NEW to
    // TRUNCATE_EXISTING.
    if (disposition < CREATE_NEW || disposition > TRUNCATE_EXISTING ||
        (disposition == TRUNCATE_EXISTING && !canWrite)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return INVALID_HANDLE_VALUE;
    }
    fs::path path = MapPath(name);
    std::error_code ec;
    if (fs::is_directory(path, ec)) { // directories are not opened as files
        SetLastError(ERROR_ACCESS_DENIED);
        return INVALID_HANDLE_VALUE;
    }
    // Truncation needs write access on the host even when the caller asked only to read.
    bool truncates = disposition == CREATE_ALWAYS || disposition == TRUNCATE_EXISTING;
    // With GENERIC_READ and CREATE_ALWAYS, the file opens O_RDWR so it can be truncated, but
    // canWrite stays false, so writes through the handle are still refused.
    int mode = (canWrite || truncates) ? (canRead || truncates ? O_RDWR : O_WRONLY) : O_RDONLY;
    // The read-only attribute sets the permissions only when the file is created; an existing file
    // keeps its own.
    mode_t perms = (flags & FILE_ATTRIBUTE_READONLY) ? 0444 : 0666;

    bool existed = false;
    int fd = -1;
    switch (disposition) {
    case CREATE_NEW:
        fd = OpenFile(path, mode | O_CREAT | O_EXCL, perms);
        if (fd < 0 && errno == EEXIST) {
            SetLastError(ERROR_FILE_EXISTS);
            return INVALID_HANDLE_VALUE;
        }
        break;
    case CREATE_ALWAYS:
    case OPEN_ALWAYS:
        // O_EXCL is tried first to learn whether the file existed. If it did, a second open
        // without O_CREAT follows, truncating only for CREATE_ALWAYS.
        fd = OpenFile(path, mode | O_CREAT | O_EXCL, perms);
        if (fd < 0 && errno == EEXIST) {
            existed = true;
            fd = OpenFile(path, mode | (disposition == CREATE_ALWAYS ? O_TRUNC : 0), perms);
        }
        break;
    case OPEN_EXISTING:
        fd = OpenFile(path, mode, 0);
        break;
    case TRUNCATE_EXISTING:
        fd = OpenFile(path, mode | O_TRUNC, 0);
        break;
    }
    if (fd < 0) {
        FailWithErrno(errno, path);
        return INVALID_HANDLE_VALUE;
    }
    // The FileObject takes ownership of fd and closes it when the last holder of the handle lets
    // go.
    HANDLE h = AddHandle(std::make_shared<FileObject>(fd, canRead, canWrite, path));
    if (!h) {
        SetLastError(ERROR_TOO_MANY_OPEN_FILES);
        return INVALID_HANDLE_VALUE;
    }
    // CREATE_ALWAYS and OPEN_ALWAYS tell whether the file was there before.
    SetLastError(existed ? ERROR_ALREADY_EXISTS : ERROR_SUCCESS);
    return h;
}

PLATAPI HANDLE CreateFileA(LPCSTR name, DWORD access, DWORD share, LPSECURITY_ATTRIBUTES sa,
                           DWORD disposition, DWORD flags, HANDLE templateFile) {
    if (!name) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return INVALID_HANDLE_VALUE;
    }
    // The name is converted through the process's ANSI page, and the wide form does all the work.
    std::u16string wide = AnsiToWide(name);
    return CreateFileW(wide.c_str(), access, share, sa, disposition, flags, templateFile);
}

PLATAPI BOOL ReadFile(HANDLE file, LPVOID buffer, DWORD toRead, LPDWORD read, LPVOID overlapped) {
    if (read) *read = 0;
    auto f = FileOf(file);
    if (!f) return FALSE;
    // A null buffer is accepted only for a zero-byte read.
    if (!buffer && toRead) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    DWORD n = 0;
    bool ok = f->Read(buffer, toRead, n);
    // The count is reported even on failure, covering the bytes read before the error.
    if (read) *read = n;
    return ok;
}

PLATAPI BOOL WriteFile(HANDLE file, LPCVOID buffer, DWORD toWrite, LPDWORD written,
                       LPVOID overlapped) {
    if (written) *written = 0;
    auto f = FileOf(file);
    if (!f) return FALSE;
    if (!buffer && toWrite) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    DWORD n = 0;
    bool ok = f->Write(buffer, toWrite, n);
    if (written) *written = n;
    return ok;
}

PLATAPI DWORD SetFilePointer(HANDLE file, LONG distance, PLONG distanceHigh, DWORD method) {
    auto f = FileOf(file);
    if (!f) return INVALID_SET_FILE_POINTER;
    // distanceHigh supplies the upper 32 bits, so high -1 with low 0xFFFFFFF6 moves by -10.
    // Without it, distance is sign-extended as a 32-bit move.
    LONGLONG move = distanceHigh
                        ? static_cast<LONGLONG>(
                              (static_cast<ULONGLONG>(static_cast<DWORD>(*distanceHigh)) << 32) |
                              static_cast<DWORD>(distance))
                        : distance;
    ULONGLONG position = 0;
    if (!f->Seek(move, method, position)) return INVALID_SET_FILE_POINTER;
    // The high part of the new position is written back through the same pointer the caller passed
    // in.
    if (distanceHigh) *distanceHigh = static_cast<LONG>(position >> 32);
    // A position whose low part is 0xFFFFFFFF is told apart from failure by the last error.
    SetLastError(NO_ERROR);
    return static_cast<DWORD>(position);
}

PLATAPI DWORD GetFileSize(HANDLE file, LPDWORD sizeHigh) {
    auto f = FileOf(file);
    ULONGLONG size = 0;
    if (!f || !f->Size(size)) return INVALID_FILE_SIZE;
    if (sizeHigh) *sizeHigh = static_cast<DWORD>(size >> 32);
    // The last error is cleared so that a size whose low part is 0xFFFFFFFF can be told apart from
    // failure, as SetFilePointer does for positions.
    SetLastError(NO_ERROR);
    return static_cast<DWORD>(size);
}

PLATAPI BOOL FlushFileBuffers(HANDLE file) {
    auto f = FileOf(file);
    // A lookup failure has already set ERROR_INVALID_HANDLE, and the method sets its own errors.
    return f && f->Flush();
}

PLATAPI BOOL SetEndOfFile(HANDLE file) {
    auto f = FileOf(file);
    // Truncates or extends at the current file pointer, so callers move the pointer with
    // SetFilePointer first.
    return f && f->SetEnd();
}
