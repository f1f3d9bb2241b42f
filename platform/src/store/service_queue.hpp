// The queries of the spooler service: which printers use which port through which monitor, the
// next job of a port, and the job states the service moves through (printing, sent, printed,
// failed). Kept beside the job functions so that the service never writes the tables itself.
#pragma once

#include <string>
#include <vector>

#include "plat/types.h"

namespace plat::store {

struct ServicePrinter {
    std::u16string name, port, driver;
    std::u16string monitor; // the driver's language monitor; empty when it names none
};
std::vector<ServicePrinter> PrintersForService();

struct QueuedJob {
    DWORD id = 0;
    std::u16string printer, document, datatype;
    std::string spoolFile;
};
// The oldest job ready to print on the port (case-insensitive name): scheduled, neither paused,
// failed, printing, sent, printed nor being deleted, of a printer that is not paused.
bool NextJobOnPort(std::u16string_view port, QueuedJob* job);
// Marks the job printing; false when it went away or is being deleted meanwhile.
bool ClaimJob(DWORD id);

// The calls that change a job answer whether the change was stored.
enum class JobState { Gone, Deleting, Printed, Other };
JobState StateOfJob(DWORD id);
// The job has gone to the printer whole: sent (JOB_STATUS_COMPLETE), no longer printing.
bool MarkJobSent(DWORD id);
// The job could not be sent, or is held: JOB_STATUS_ERROR with the reason as its status text, and
// neither printing, printed nor sent (whatever its monitor was told); it waits for the user to
// restart or delete it.
bool MarkJobFailed(DWORD id, const std::u16string& reason);
// A job the service left printing because its outcome could not be stored: held as MarkJobFailed
// has it, unless it is no longer printing as it was left (a person restarted or deleted it); false
// when the store could not be written.
bool HoldJob(DWORD id, const std::u16string& reason);
// An attempt to send the job did not get through and is tried again after a pause: JOB_STATUS_ERROR
// with the reason beside JOB_STATUS_PRINTING (and not printed, whatever a monitor said of the
// attempt), until an attempt gets through (ClearJobError) or the user deletes the job.
void MarkJobRetrying(DWORD id, const std::u16string& reason);
void ClearJobError(DWORD id);
// A job the service let go of half-way (the service stopped before its end went out): ready to
// print again from the start, without the error or the "printed" of an attempt that did not get
// through.
bool ReturnJob(DWORD id);
// Removes a job and its spool file.
bool RemoveServiceJob(DWORD id);
// Removes every printed job that is not printing; answers how many went.
size_t SweepPrintedJobs();
// At the service's start, for the jobs a service left: printed, sent whole or being deleted ones
// are removed; ones still printing (the service ended, or could not store their outcome, while they
// were on their way) may have reached the printer, and are held: JOB_STATUS_ERROR with heldReason,
// neither printing nor sent, until a person restarts or deletes them. (A service that stops in
// order returns the jobs it let go of half-way: ReturnJob.)
void RecoverJobs(const std::u16string& heldReason);
// Whether any scheduled job is still to be printed: ready to print, printing (also while its
// attempts fail), or in error (a job in error is not done: it waits for its printer, or for the
// user to restart or delete it). Jobs the user paused, or whose printer is paused, do not count.
bool JobsPending();

} // namespace plat::store
