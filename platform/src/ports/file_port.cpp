// FILE: and file-path ports. FILE: writes each document to a file of its own: the output file of
// its document information, else $ROOT/output/job-<id>.prn. A file-path port appends every
// document to its one file, as a printer that keeps everything it received.
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>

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
    ~FilePort() override { CloseFile(); }

    BOOL StartDoc(const std::u16string&, DWORD jobId, const DOC_INFO_1W* doc) override {
        CloseFile();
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
        return TRUE;
    }

    BOOL Write(const BYTE* data, DWORD size, DWORD* written) override {
        *written = 0;
        if (fd_ < 0) {
            SetLastError(ERROR_INVALID_HANDLE); // no document
            return FALSE;
        }
        while (*written < size) {
            ssize_t n = ::write(fd_, data + *written, size - *written);
            if (n < 0 && errno == EINTR) continue;
            if (n <= 0) {
                SetLastError(errno == ENOSPC ? ERROR_DISK_FULL : ERROR_WRITE_FAULT);
                return FALSE;
            }
            *written += static_cast<DWORD>(n);
        }
        return TRUE;
    }

    BOOL Read(BYTE*, DWORD, DWORD* read) override {
        *read = 0;
        SetLastError(ERROR_NOT_SUPPORTED); // a file sends nothing back
        return FALSE;
    }

    BOOL EndDoc() override {
        bool ok = fd_ < 0 || ::close(fd_) == 0;
        fd_ = -1;
        if (!ok) SetLastError(ERROR_WRITE_FAULT);
        return ok ? TRUE : FALSE;
    }

private:
    void CloseFile() {
        if (fd_ >= 0) ::close(fd_);
        fd_ = -1;
    }
    PortRecord record_;
    int fd_ = -1;
};

} // namespace

std::unique_ptr<PortBackend> MakeFilePort(const PortRecord& record) {
    return std::make_unique<FilePort>(record);
}

} // namespace plat::ports
