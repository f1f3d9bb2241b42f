// The bounds of a document on a printer's port: how long the printer may take one write of a job
// and, at the job's end, the rest of it (a port setting), and the waits on the port's descriptor
// that end at that deadline or at once when the port is aborted.
//
// The setting: "JobTimeout" (REG_DWORD, milliseconds) under HKLM
// SYSTEM\CurrentControlSet\Control\Print\Monitors\<port monitor>\Ports\<port> for one port, else
// under ...\Monitors\<port monitor> for every port of that monitor ("Standard TCP/IP Port", "USB
// Monitor", "Local Port"), else kDefaultJobTimeoutMs. A port reads it at each document's start.
#pragma once

#include "plat/kernel.h"
#include "ports/port_backend.hpp"

namespace plat::ports {

// Three minutes: longer than a printer takes to print the card before (two sides, encoded and
// laminated), so that a printer still busy with it takes the next job within the bound; short
// enough that a printer that stopped reading shows an error and the job goes again.
constexpr DWORD kDefaultJobTimeoutMs = 180000;

DWORD JobTimeoutOf(const PortRecord& record);

// A deadline on the layer's clock, milliseconds from now.
ULONGLONG DeadlineAfter(DWORD milliseconds);

// An abort that wakes a wait at once: an event descriptor that stays signalled until Clear.
class AbortSignal {
public:
    AbortSignal();
    ~AbortSignal();
    AbortSignal(const AbortSignal&) = delete;
    AbortSignal& operator=(const AbortSignal&) = delete;
    void Signal();
    void Clear();
    bool Signalled() const;
    int Fd() const { return fd_; }

private:
    int fd_ = -1;
};

enum class Waited { Ready, TimedOut, Aborted };

// Waits until fd is readable (or writable), has an error or hang-up to report, abortFd (an
// AbortSignal's descriptor; -1: none) is signalled, or the deadline on the layer's clock passes.
// fd -1 waits for the abort or the deadline only.
Waited WaitUntil(int fd, bool writable, int abortFd, ULONGLONG deadline);

} // namespace plat::ports
