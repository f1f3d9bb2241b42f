// File objects behind the handles that CreateFile returns, and the errno-to-last-error mapping
// that every file service of the layer shares.
#pragma once

#include <filesystem>

#include "handles.hpp"
#include "plat/kernel.h"

namespace plat {

// An open host file. Services that put other streams behind file handles (pipes, devices)
// derive from it and override the operations they serve differently.
class FileObject : public KernelObject {
  public:
    FileObject(int fd, bool canRead, bool canWrite, std::filesystem::path path)
        : fd_(fd), canRead_(canRead), canWrite_(canWrite), path_(std::move(path)) {}
    ~FileObject() override;
    ObjectKind Kind() const override { return ObjectKind::File; }

    // Each returns false with the thread's last error set.
    virtual bool Read(void* buffer, DWORD toRead, DWORD& read);
    virtual bool Write(const void* buffer, DWORD toWrite, DWORD& written);
    virtual bool Seek(LONGLONG distance, DWORD method, ULONGLONG& position);
    virtual bool Size(ULONGLONG& size);
    virtual bool Flush();
    virtual bool SetEnd();

    int fd() const { return fd_; }
    const std::filesystem::path& path() const { return path_; }

  protected:
    int fd_;
    bool canRead_;
    bool canWrite_;
    std::filesystem::path path_;
};

// The last-error value for an errno of a call on path: ENOENT is ERROR_PATH_NOT_FOUND when the
// folder that should hold path is missing too.
DWORD ErrorFromErrno(int err, const std::filesystem::path& path = {});
// Sets the thread's last error from errno and returns FALSE.
BOOL FailWithErrno(int err, const std::filesystem::path& path = {});

} // namespace plat
