// "Job scheduled" wake-ups: the job functions tell the spooler service when a job becomes ready
// to print (scheduled, resumed or restarted), or when a job that prints is deleted, after their
// change is committed.
#pragma once

#include <functional>

#include "plat/kernel.h"

namespace plat::store {

using JobReadyListener = std::function<void(DWORD jobId)>;
// Installs the listener (the service in this process, or the link to the service of another
// process); an empty function removes it.
void SetJobReadyListener(JobReadyListener listener);
void NotifyJobReady(DWORD jobId);

} // namespace plat::store
