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
    // Stores each held job it can: held with its reason, or removed when it is being deleted.
    void Store();

private:
    std::mutex lock_;
    std::map<DWORD, std::u16string> jobs_; // by id, with the reason
};

} // namespace plat::spooler
