#include "store/spool_locks.hpp"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <map>
#include <mutex>
#include <vector>

#include "plat/spooler.h"
#include "store/spooler_common.hpp"

namespace plat::store {
namespace {

struct KeptLocks {
    std::mutex lock;
    std::map<std::string, int> fds; // by spool file path
};

KeptLocks& Kept() {
    static auto* kept = new KeptLocks;
    return *kept;
}

// Whether a process holds the spool file's lock (a file that is gone is held by nobody).
bool SpoolFileHeld(const std::string& path) {
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return false;
    int rc;
    while ((rc = ::flock(fd, LOCK_EX | LOCK_NB)) != 0 && errno == EINTR) {
    }
    const bool held = rc != 0 && errno == EWOULDBLOCK;
    ::close(fd);
    return held;
}

} // namespace

int CreateLockedSpoolFile(const std::string& path) {
    int fd = ::open(path.c_str(), O_CREAT | O_TRUNC | O_WRONLY | O_APPEND | O_CLOEXEC, 0600);
    if (fd < 0) return -1;
    int rc;
    while ((rc = ::flock(fd, LOCK_EX | LOCK_NB)) != 0 && errno == EINTR) {
    }
    if (rc != 0) {
        const int error = errno;
        ::close(fd);
        errno = error;
        return -1;
    }
    return fd;
}

void KeepSpoolFileLocked(const std::string& path, int fd) {
    std::lock_guard<std::mutex> g(Kept().lock);
    auto [it, added] = Kept().fds.emplace(path, fd);
    if (!added) {
        ::close(it->second);
        it->second = fd;
    }
}

void ReleaseSpoolFile(const std::string& path) {
    std::lock_guard<std::mutex> g(Kept().lock);
    auto it = Kept().fds.find(path);
    if (it == Kept().fds.end()) return;
    ::close(it->second);
    Kept().fds.erase(it);
}

size_t RemoveAbandonedJobs() {
    Session s;
    if (!s.Ok()) return 0;
    // In one write transaction: a client that ends its spooling clears the state before it lets go
    // of its lock, and cannot do so meanwhile.
    Transaction t(s);
    if (!t.Began()) return 0;
    std::vector<int64_t> abandoned;
    Stmt q(s.Db(), "SELECT id, spool_file FROM jobs WHERE (status & ?1) != 0");
    q.Bind(1, static_cast<int64_t>(JOB_STATUS_SPOOLING));
    while (q.Step())
        if (!SpoolFileHeld(q.Text(1))) abandoned.push_back(q.Int(0));
    for (int64_t id : abandoned) RemoveJob(s, id);
    return t.Commit() ? abandoned.size() : 0;
}

} // namespace plat::store
