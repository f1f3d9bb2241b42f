// The wait for a spooled job of trvprint: it ends when the job is printed or stopped, never on a
// job that merely left the ready queue, so that a job the printer did not take is not reported
// printed.
#pragma once

#include <string>

#include "plat/spooler.h"

enum class JobEnd {
    Printed,  // the printer took the job whole: it left the queue, or is marked sent or printed
    InError,  // the job shows an error (the spooler's status text); it stays queued
    Deleted,  // the job was deleted before it printed
    PrinterRemoved, // the printer was removed, with its jobs, before the job printed
    TimedOut, // the limit passed with the job still on its way; it stays queued
};

// Looks at the job through the layer's clock until it ends or limitMs pass. *status receives the
// job's status text for InError.
JobEnd WaitForJob(const std::u16string& printer, DWORD job, DWORD limitMs, std::u16string* status);
