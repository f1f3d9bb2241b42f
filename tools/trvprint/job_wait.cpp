#include "job_wait.hpp"

#include <vector>

#include "plat/kernel.h"

namespace {

constexpr DWORD kLookEveryMs = 100;

enum class Look { Queued, Gone, PrinterGone, Unknown };

// The job's level-1 record; Gone when the queue answers without it, PrinterGone when the printer
// was removed (its jobs with it), Unknown when the queue could not be read (the next look tries
// again).
Look LookAt(HANDLE printer, DWORD job, std::vector<BYTE>* info) {
    DWORD needed = 0;
    GetJobW(printer, job, 1, nullptr, 0, &needed);
    if (needed) {
        info->assign(needed, 0);
        if (GetJobW(printer, job, 1, info->data(), needed, &needed)) return Look::Queued;
    }
    // Not found, or not readable: the whole queue tells which.
    DWORD returned = 0;
    needed = 0;
    EnumJobsW(printer, 0, 0xFFFFFFFF, 1, nullptr, 0, &needed, &returned);
    std::vector<BYTE> all(needed ? needed : 1);
    if (!EnumJobsW(printer, 0, 0xFFFFFFFF, 1, all.data(), needed, &needed, &returned))
        return GetLastError() == ERROR_PRINTER_DELETED ? Look::PrinterGone : Look::Unknown;
    const auto* jobs = reinterpret_cast<const JOB_INFO_1W*>(all.data());
    for (DWORD i = 0; i < returned; ++i)
        if (jobs[i].JobId == job) return Look::Unknown; // there, but its record could not be read
    return Look::Gone;
}

} // namespace

JobEnd WaitForJob(const std::u16string& printer, DWORD job, DWORD limitMs, std::u16string* status) {
    HANDLE handle = nullptr;
    PRINTER_DEFAULTSW defaults = {nullptr, nullptr, PRINTER_ACCESS_USE};
    if (!OpenPrinterW(const_cast<LPWSTR>(printer.c_str()), &handle, &defaults))
        // The printer took the job a moment ago: a name no longer known is a printer removed since.
        return GetLastError() == ERROR_INVALID_PRINTER_NAME ? JobEnd::PrinterRemoved : JobEnd::TimedOut;
    const ULONGLONG start = GetTickCount64();
    bool deleting = false;
    JobEnd end = JobEnd::TimedOut;
    for (;;) {
        std::vector<BYTE> info;
        const Look look = LookAt(handle, job, &info);
        if (look == Look::PrinterGone) {
            end = JobEnd::PrinterRemoved;
            break;
        }
        if (look == Look::Gone) {
            end = deleting ? JobEnd::Deleted : JobEnd::Printed;
            break;
        }
        if (look == Look::Queued) {
            const auto* record = reinterpret_cast<const JOB_INFO_1W*>(info.data());
            const DWORD bits = record->Status;
            deleting = deleting || (bits & (JOB_STATUS_DELETING | JOB_STATUS_DELETED));
            if (bits & JOB_STATUS_ERROR) {
                *status = record->pStatus && *record->pStatus ? record->pStatus : u"Error";
                // A job still on its way is tried again; one the service let go of waits for the user.
                end = bits & JOB_STATUS_PRINTING ? JobEnd::InError : JobEnd::Held;
                break;
            }
            if (bits & (JOB_STATUS_PRINTED | JOB_STATUS_COMPLETE)) {
                end = JobEnd::Printed;
                break;
            }
        }
        if (GetTickCount64() - start >= limitMs) break;
        Sleep(kLookEveryMs);
    }
    ClosePrinter(handle);
    return end;
}
