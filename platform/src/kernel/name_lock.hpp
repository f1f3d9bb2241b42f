// A name held on the machine root by every process that has it open: a lock file under
// $ROOT/run/ that each holder keeps a shared lock on. The name exists while any process holds a
// lock; a file left by a process that died holds no lock and counts as absent.
#pragma once

#include <filesystem>
#include <memory>
#include <string>

namespace plat {

class NameLock {
  public:
    // Takes a hold on the name's lock file. With create, makes the name when no process has it
    // (existed tells whether one did); without create, nullptr when no process has it.
    // nullptr with create means the file could not be made (the name then works in-process).
    static std::unique_ptr<NameLock> Acquire(const std::filesystem::path& file, bool create,
                                             bool& existed);
    // The lock file of a named object kind ("mutex") and name under the current root.
    static std::filesystem::path FileFor(const std::string& kind, const std::u16string& name);
    ~NameLock(); // gives up the hold and removes the file when it was the last one

    NameLock(const NameLock&) = delete;
    NameLock& operator=(const NameLock&) = delete;

  private:
    NameLock(int fd, std::filesystem::path path) : fd_(fd), path_(std::move(path)) {}
    int fd_;
    std::filesystem::path path_;
};

} // namespace plat
