// A job being spooled belongs to the process that spools it: that process holds a lock on the
// job's spool file from the moment the job is made until it is scheduled, ended or dropped, and the
// system lets go of the lock when the process ends, however it ends. So a job still spooling
// whose spool file nobody locks was left by a client that is gone: the spooler service removes
// such jobs, with their spool files, when it starts and at each of its looks.
#pragma once

#include <cstddef>
#include <string>

namespace plat::store {

// Makes the spool file (empty) and locks it for this process; the open descriptor (for writing,
// appending), or -1 with errno set. The lock lasts as long as the descriptor is open.
int CreateLockedSpoolFile(const std::string& path);
// Keeps the locked descriptor of a job spooled through its path (AddJobW) until ReleaseSpoolFile.
void KeepSpoolFileLocked(const std::string& path, int fd);
// Lets go of a kept lock (the job was scheduled or removed); nothing when none is kept.
void ReleaseSpoolFile(const std::string& path);

// The service's part: removes every job still spooling whose spool file is gone or locked by no
// process. A file that cannot be looked at now (no descriptor to open it with, say) keeps its job
// until a look can be made. Answers how many went.
size_t RemoveAbandonedJobs();

} // namespace plat::store
