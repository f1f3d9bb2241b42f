// FILE: and file-path ports. FILE: writes each document to a file of its own: the output file of
// its document information, else $ROOT/output/job-<id>.prn. A file-path port appends every
// document to its one file, as a printer that keeps everything it received.
//
// A document is delivered whole or not at all: one that cannot be written to its end (the disk is
// full) or is aborted is lost, and the file is cut back to where the document began, so that the
// job, sent again, follows what the file held before it. Every later write of a lost document
// fails, and so does its end.
#include <fcntl.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <filesystem>
#include <utility>

#include "kernel/paths.hpp"
#include "ports/port_backend.hpp"
#include "process_settings.hpp"

namespace plat::ports {
namespace {

DWORD ErrorOfOpen(int e) {
    switch (e) {
    case ENOENT: return ERROR_PATH_NOT_FOUND;
    case EACCES:
    case EPERM:
    case EISDIR: return ERROR_ACCESS_DENIED;
    case ENOSPC: return ERROR_DISK_FULL;
    default: return ERROR_OPEN_FAILED;
    }
}

class FilePort : public PortBackend {
public:
    explicit FilePort(const PortRecord& record) : record_(record) {}
    ~FilePort() override { Abandon(); }

    BOOL StartDoc(const std::u16string&, DWORD jobId, const DOC_INFO_1W* doc) override {
        Abandon();
        lostError_ = 0;
        aborted_ = false;
        std::filesystem::path path;
        int flags = O_WRONLY | O_CREAT | O_CLOEXEC;
        if (!record_.address.empty()) {
            path = MapPath(record_.address);
            flags |= O_APPEND;
        } else if (doc && doc->pOutputFile && *doc->pOutputFile) {
            path = MapPath(doc->pOutputFile);
            flags |= O_TRUNC;
        } else {
            path = RootPath() / "output" / ("job-" + std::to_string(jobId) + ".prn");
            MakeRootFolder(path.parent_path());
            flags |= O_TRUNC;
        }
        // A card's job holds its owner's data (the tracks' text): the file is the owner's alone.
        fd_ = ::open(path.c_str(), flags, 0600);
        if (fd_ < 0) {
            SetLastError(ErrorOfOpen(errno));
            return FALSE;
        }
        start_ = ::lseek(fd_, 0, SEEK_END); // where this document begins
        if (start_ < 0) {
            ::close(std::exchange(fd_, -1));
            SetLastError(ERROR_OPEN_FAILED);
            return FALSE;
        }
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
            if (n <= 0) return Lost(errno == ENOSPC ? ERROR_DISK_FULL : ERROR_WRITE_FAULT);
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
        bool ok = fd_ < 0 || ::close(fd_) == 0;
        fd_ = -1;
        if (!ok) SetLastError(ERROR_WRITE_FAULT);
        return ok ? TRUE : FALSE;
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
        if (fd_ >= 0 && ::ftruncate(fd_, start_) != 0)
            OutputDebugStringA("FILE port: a lost document could not be cut off its file\n");
    }
    PortRecord record_;
    int fd_ = -1;
    off_t start_ = 0;                // the file's length when the document began
    DWORD lostError_ = 0;            // the error that lost the document; 0 while it goes on
    std::atomic<bool> aborted_{false}; // set by Cancel, from any thread
};

} // namespace

std::unique_ptr<PortBackend> MakeFilePort(const PortRecord& record) {
    return std::make_unique<FilePort>(record);
}

} // namespace plat::ports
