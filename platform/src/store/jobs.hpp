// Jobs of the spooler's queue, shared by the job functions and the raw document functions.
#pragma once

#include <string>

#include "store/spooler_common.hpp"

namespace plat::store {

// Makes a job on the handle's printer with an empty spool file, locked for this process
// (spool_locks.hpp) through *spoolFd, which the caller keeps while the job spools; the job id, or 0
// with the last error set. Runs inside the caller's transaction, so that nobody sees the job before
// its spool file is locked.
DWORD CreateJob(Session& s, const PrinterObject& printer, const std::u16string& document,
                const std::u16string& datatype, std::string* spoolFile, int* spoolFd);

// The spool file of a job with the highest id possible: AddJobW reports this size so that both
// of its calls give the same answer.
size_t LongestSpoolPathLength();

} // namespace plat::store
