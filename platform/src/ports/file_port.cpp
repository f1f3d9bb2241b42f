// FILE: and file-path ports. FILE: writes each document to a file of its own: the output file of
// its document information, else $ROOT/output/job-<id>.prn. A file-path port appends every
// document to its one file, as a printer that keeps everything it received.
//
// A card's job holds its owner's data (the tracks' text), and the service writes with the root
// owner's rights: a port writes only to a regular file of the root's owner, never through a
// symbolic link, and makes a new file for the owner alone (0600). A link, a file of another user
// and anything but a regular file (a device, a pipe, a folder) are refused, each with its own
// error, and nothing is written to them.
//
// A document is delivered whole or not at all: one that cannot be written to its end (the disk is
// full) or is aborted is lost, and the file is cut back to where the document began, so that the
// job, sent again, follows what the file held before it. Every later write of a lost document
// fails, and so does its end. Where the document began is stored with its job before its first
// byte is written, so that a service that ends half-way (killed) has the next service cut the
// file back too (CutBackDocumentsLeftOnTheirWay).
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <filesystem>
#include <utility>

#include "kernel/paths.hpp"
#include "ports/port_backend.hpp"
#include "process_settings.hpp"
#include "store/document_starts.hpp"

namespace plat::ports {
namespace {

DWORD ErrorOfOpen(int e) {
    switch (e) {
    case ENOENT: return ERROR_PATH_NOT_FOUND;
    case EACCES:
    case EPERM: return ERROR_ACCESS_DENIED;
    case ELOOP: return TRV_ERROR_PORT_FILE_IS_LINK; // opened without following one
    case EISDIR:
    case ENXIO: // a pipe or socket without a reader
        return TRV_ERROR_PORT_FILE_NOT_REGULAR;
    case ENOSPC:
    case EDQUOT: return ERROR_DISK_FULL;
    case EMFILE:
    case ENFILE: return ERROR_TOO_MANY_OPEN_FILES;
    default: return ERROR_OPEN_FAILED;
    }
}

// The Unix user the port's files must belong to: the machine root's owner.
uid_t RootOwner() {
    struct stat st {};
    return ::stat(RootPath().c_str(), &st) == 0 ? st.st_uid : ::geteuid();
}

// Why a file the port found may not be written to; ERROR_SUCCESS when it may.
DWORD RefusalOf(const struct stat& st) {
    if (S_ISLNK(st.st_mode)) return TRV_ERROR_PORT_FILE_IS_LINK;
    if (!S_ISREG(st.st_mode)) return TRV_ERROR_PORT_FILE_NOT_REGULAR;
    if (st.st_uid != RootOwner()) return TRV_ERROR_PORT_FILE_OF_ANOTHER_USER;
    return ERROR_SUCCESS;
}

void SayRefused(const std::filesystem::path& path, DWORD error) {
    const char* why = error == TRV_ERROR_PORT_FILE_IS_LINK          ? "it is a symbolic link"
                      : error == TRV_ERROR_PORT_FILE_OF_ANOTHER_USER ? "it belongs to another user than the root's owner"
                                                                      : "it is no regular file";
    OutputDebugStringA(("FILE port: " + path.string() + " refused: " + why + "\n").c_str());
}

// Opens the port's file for writing (appending or not; made when it is not there and `create`),
// under the rules above; -1 with *error set when it cannot be opened or is refused. A file that is
// there is looked at before it is opened (opening a device may act on it), and what was opened is
// looked at again (the path may have changed between the two). Never blocks: a pipe without a
// reader is refused.
int OpenPortFile(const std::filesystem::path& path, bool append, bool create, DWORD* error) {
    struct stat st {};
    if (::lstat(path.c_str(), &st) == 0) {
        if ((*error = RefusalOf(st)) != ERROR_SUCCESS) {
            SayRefused(path, *error);
            return -1;
        }
    } else if (errno != ENOENT) {
        *error = ErrorOfOpen(errno);
        return -1;
    }
    int fd = ::open(path.c_str(),
                    O_WRONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK | (append ? O_APPEND : 0) | (create ? O_CREAT : 0),
                    0600);
    if (fd < 0) {
        *error = ErrorOfOpen(errno);
        if (*error == TRV_ERROR_PORT_FILE_IS_LINK || *error == TRV_ERROR_PORT_FILE_NOT_REGULAR) SayRefused(path, *error);
        return -1;
    }
    if (::fstat(fd, &st) != 0 || (*error = RefusalOf(st)) != ERROR_SUCCESS) {
        if (*error == ERROR_SUCCESS) *error = ERROR_OPEN_FAILED;
        else SayRefused(path, *error);
        ::close(fd);
        return -1;
    }
    const int flags = ::fcntl(fd, F_GETFL);
    if (flags < 0 || ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) != 0) {
        ::close(fd);
        *error = ERROR_OPEN_FAILED;
        return -1;
    }
    return fd;
}

// Cuts the file back to `start` when it holds more: a file that is shorter (it was emptied
// meanwhile) is never lengthened.
bool CutFileBack(int fd, off_t start) {
    struct stat st {};
    return ::fstat(fd, &st) == 0 && (st.st_size <= start || ::ftruncate(fd, start) == 0);
}

class FilePort : public PortBackend {
public:
    explicit FilePort(const PortRecord& record) : record_(record) {}
    ~FilePort() override { Abandon(); }

    BOOL StartDoc(const std::u16string&, DWORD jobId, const DOC_INFO_1W* doc) override {
        Abandon();
        lostError_ = 0;
        aborted_ = false;
        jobId_ = jobId;
        std::filesystem::path path;
        const bool append = !record_.address.empty();
        if (append) {
            path = MapPath(record_.address);
        } else if (doc && doc->pOutputFile && *doc->pOutputFile) {
            path = MapPath(doc->pOutputFile);
        } else {
            path = RootPath() / "output" / ("job-" + std::to_string(jobId) + ".prn");
            MakeRootFolder(path.parent_path());
        }
        DWORD error = ERROR_SUCCESS;
        int fd = OpenPortFile(path, append, true, &error);
        if (fd < 0) {
            SetLastError(error);
            return FALSE;
        }
        const off_t start = append ? ::lseek(fd, 0, SEEK_END) : 0; // where this document begins
        // Stored before anything of the document is written (and before an output of its own is
        // emptied): a document the store cannot keep the start of is not begun.
        error = start < 0                                                  ? ERROR_OPEN_FAILED
                : !store::RecordDocumentStart(jobId, path.string(), start) ? ERROR_CANTWRITE
                : !append && ::ftruncate(fd, 0) != 0                       ? ERROR_WRITE_FAULT
                                                                           : ERROR_SUCCESS;
        if (error != ERROR_SUCCESS) {
            ::close(fd);
            SetLastError(error);
            return FALSE;
        }
        fd_ = fd;
        start_ = start;
        return TRUE;
    }

    BOOL Write(const BYTE* data, DWORD size, DWORD* written) override {
        *written = 0;
        if (fd_ < 0) {
            SetLastError(ERROR_INVALID_HANDLE); // no document
            return FALSE;
        }
        if (aborted_) return Lost(ERROR_OPERATION_ABORTED);
        if (lostError_) return Lost(lostError_);
        DWORD done = 0;
        while (done < size) {
            ssize_t n = ::write(fd_, data + done, size - done);
            if (n < 0 && errno == EINTR) continue;
            if (n <= 0) return Lost(n < 0 && (errno == ENOSPC || errno == EDQUOT) ? ERROR_DISK_FULL : ERROR_WRITE_FAULT);
            done += static_cast<DWORD>(n);
        }
        *written = done;
        return TRUE;
    }

    BOOL Read(BYTE*, DWORD, DWORD* read) override {
        *read = 0;
        SetLastError(ERROR_NOT_SUPPORTED); // a file sends nothing back
        return FALSE;
    }

    BOOL EndDoc() override {
        if (fd_ >= 0 && (aborted_ || lostError_)) {
            DWORD error = aborted_ ? static_cast<DWORD>(ERROR_OPERATION_ABORTED) : lostError_;
            Abandon();
            SetLastError(error);
            return FALSE;
        }
        if (fd_ < 0) return TRUE;
        const bool ok = ::close(std::exchange(fd_, -1)) == 0;
        if (!ok) {
            SetLastError(ERROR_WRITE_FAULT);
            return FALSE;
        }
        // Whole in the file: nothing of it is cut after this.
        store::ForgetDocumentStart(jobId_);
        return TRUE;
    }

    // The document is aborted: nothing more of it is written, and its end cuts it off the file.
    // Only a flag: the call in progress, if any, ends on its own (a file write does not wait).
    void Cancel() override { aborted_ = true; }

private:
    // The document cannot go on: what it wrote is cut off the file, and the error stays for every
    // later call until the next document.
    BOOL Lost(DWORD error) {
        if (!lostError_) {
            lostError_ = error;
            CutBack();
        }
        SetLastError(lostError_);
        return FALSE;
    }
    // A document that did not end (lost, aborted, or left open when the port closes) is cut off
    // the file, which is let go of.
    void Abandon() {
        if (fd_ < 0) return;
        CutBack();
        ::close(std::exchange(fd_, -1));
    }
    void CutBack() {
        if (fd_ >= 0 && !CutFileBack(fd_, start_))
            OutputDebugStringA("FILE port: a lost document could not be cut off its file\n");
    }
    PortRecord record_;
    int fd_ = -1;
    DWORD jobId_ = 0;
    off_t start_ = 0;                // the file's length when the document began
    DWORD lostError_ = 0;            // the error that lost the document; 0 while it goes on
    std::atomic<bool> aborted_{false}; // set by Cancel, from any thread
};

} // namespace

std::unique_ptr<PortBackend> MakeFilePort(const PortRecord& record) {
    return std::make_unique<FilePort>(record);
}

void CutBackDocumentsLeftOnTheirWay() {
    for (const store::DocumentStart& left : store::DocumentsLeftOnTheirWay()) {
        DWORD error = ERROR_SUCCESS;
        int fd = OpenPortFile(left.path, true, false, &error);
        const bool cut = fd >= 0 && CutFileBack(fd, static_cast<off_t>(left.start));
        if (fd >= 0) ::close(fd);
        // A file that is gone holds nothing of the document; one that cannot be cut is said.
        if (!cut && error != ERROR_PATH_NOT_FOUND)
            OutputDebugStringA(("FILE port: job " + std::to_string(left.job) + ": its cut document could not be cut off " +
                                left.path + "\n")
                                   .c_str());
    }
}

} // namespace plat::ports
