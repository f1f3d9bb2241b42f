#include "store/spool_locks.hpp"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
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

// What a look at a spooling job's file finds. Only a file that is gone, or whose lock nobody
// holds, tells that its client ended; a look that cannot be made (the service is short of
// descriptors or memory, say) tells nothing, and the job waits for the next look.
enum class SpoolFileLook { Held, Free, Gone, Unknown };

// *error: why a look that tells nothing could not be made.
SpoolFileLook LookAtSpoolFile(const std::string& path, int* error) {
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    *error = errno;
    if (fd < 0) return *error == ENOENT ? SpoolFileLook::Gone : SpoolFileLook::Unknown;
    int rc;
    while ((rc = ::flock(fd, LOCK_EX | LOCK_NB)) != 0 && errno == EINTR) {
    }
    *error = errno;
    ::close(fd);
    if (rc == 0) return SpoolFileLook::Free;
    return *error == EWOULDBLOCK ? SpoolFileLook::Held : SpoolFileLook::Unknown;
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
    while (q.Step()) {
        int error = 0;
        const SpoolFileLook seen = LookAtSpoolFile(q.Text(1), &error);
        if (seen == SpoolFileLook::Free || seen == SpoolFileLook::Gone) abandoned.push_back(q.Int(0));
        if (seen == SpoolFileLook::Unknown)
            OutputDebugStringA(("spooler: job " + std::to_string(q.Int(0)) + ": its spool file cannot be looked at (" +
                                std::strerror(error) + "): kept for the next look\n").c_str());
    }
    for (int64_t id : abandoned) RemoveJob(s, id);
    return t.Commit() ? abandoned.size() : 0;
}

} // namespace plat::store
