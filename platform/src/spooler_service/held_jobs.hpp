// Jobs whose outcome the service could not store (the store could not be written when a job's
// document had reached the printer, or could not be sent). Such a job must not be sent again by
// itself: the store still shows it printing, which keeps this service off it and makes the next
// service hold it; meanwhile this service stores it as held, with the reason, at its next looks,
// where it waits for a person to restart or delete it.
#pragma once

#include <map>
#include <mutex>
#include <string>

#include "plat/types.h"

namespace plat::spooler {

class HeldJobs {
public:
    void Hold(DWORD jobId, const std::u16string& reason);
    // The job is taken to print again: a person restarted it before its hold could be stored.
    void Forget(DWORD jobId);
    // Stores each held job it can: held with its reason, removed when it is being deleted, or let
    // go of when a person restarted it meanwhile.
    void Store();

private:
    std::mutex lock_; // the map, and a pass of Store: a job is never held once it is taken again
    std::map<DWORD, std::u16string> jobs_; // by id, with the reason
};

} // namespace plat::spooler
