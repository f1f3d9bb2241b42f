// The wait for a spooled job of trvprint: it ends when the job is printed or stopped, never on a
// job that merely left the ready queue, so that a job the printer did not take is not reported
// printed.
#pragma once

#include <string>

#include "plat/spooler.h"

enum class JobEnd {
    Printed,  // the printer took the job whole: it left the queue, or is marked sent or printed
    InError,  // an attempt failed (the spooler's status text): the job stays queued and goes again
    Held,     // the job waits in error for the user to restart or delete it (the status text says
              // why: it could not be sent, or it may have printed)
    Deleted,  // the job was deleted before it printed
    PrinterRemoved, // the printer was removed, with its jobs, before the job printed
    TimedOut, // the limit passed with the job still on its way; it stays queued
};

// Looks at the job through the layer's clock until it ends or limitMs pass. *status receives the
// job's status text for InError and Held.
JobEnd WaitForJob(const std::u16string& printer, DWORD job, DWORD limitMs, std::u16string* status);
