// The port entry points the spooler calls: open and close a port, and the start, writes, reads
// and end of each job. The handle the spooler holds is the PortRecord.
#include "monitor/frame/monitor_frame.h"
#include "monitor/frame/status_transport.h"
#include "plat/spooler.h"

namespace {

LPWSTR CopyName(LPCWSTR name) {
    int length = name ? lstrlenW(name) : 0;
    auto copy = static_cast<LPWSTR>(LocalAlloc(LPTR, (length + 1) * sizeof(WCHAR)));
    if (copy && length) lstrcpyW(copy, name);
    return copy;
}

void FreeRecord(PortRecord* port) {
    if (port->WakeUpEvent) CloseHandle(port->WakeUpEvent);
    if (port->PollDoneEvent) CloseHandle(port->PollDoneEvent);
    if (port->PortAccessEvent) CloseHandle(port->PortAccessEvent);
    if (port->StatusThread) CloseHandle(port->StatusThread);
    if (port->PortName) LocalFree(port->PortName);
    if (port->PrinterName) LocalFree(port->PrinterName);
    DeleteCriticalSection(&port->SessionLock);
    port->Signature = 0;
    LocalFree(port);
}

// Under the port-list lock.
void Unlink(PortRecord* port) {
    for (PortRecord** at = &g_Monitor.Ports; *at; at = &(*at)->Next) {
        if (*at == port) {
            *at = port->Next;
            port->Next = nullptr;
            return;
        }
    }
}

BOOL HasUnderlyingEntries(const MONITOR* m) {
    return m && m->pfnOpenPort && m->pfnStartDocPort && m->pfnWritePort && m->pfnReadPort &&
           m->pfnClosePort;
}

PortRecord* Checked(HANDLE handle) {
    if (!IsPortRecord(handle)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    return static_cast<PortRecord*>(handle);
}

// What the StartDoc logic changes in the session, kept so that a start that fails later can put
// it back: a job that never started must not leave the port "printing".
struct SessionState {
    DWORD Printing, LastState, StatusCode;
};

SessionState SaveState(const PortRecord* port) {
    return {port->Instance->Printing, port->Instance->LastState, port->Status->StatusCode};
}

void RestoreState(PortRecord* port, const SessionState& saved) {
    port->Instance->Printing = saved.Printing;
    port->Instance->LastState = saved.LastState;
    port->Status->StatusCode = saved.StatusCode;
    port->Instance->NeedFullStatus = 1; // the next poll asks the printer how it really is
}

} // namespace

BOOL FrameOpenPortEx(LPWSTR portName, LPWSTR printerName, PHANDLE handle, MONITOR* underlying) {
    if (!HasUnderlyingEntries(underlying)) {
        SetLastError(ERROR_INVALID_PRINT_MONITOR);
        return FALSE;
    }
    if (!handle) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    EnterCriticalSection(&g_Monitor.PortListLock);
    if (portName && portName[0]) {
        for (PortRecord* p = g_Monitor.Ports; p; p = p->Next) {
            if (p->PortName && lstrcmpiW(p->PortName, portName) == 0) {
                LeaveCriticalSection(&g_Monitor.PortListLock);
                SetLastError(ERROR_BUSY);
                return FALSE;
            }
        }
    }
    auto port = static_cast<PortRecord*>(LocalAlloc(LPTR, sizeof(PortRecord)));
    if (!port) {
        LeaveCriticalSection(&g_Monitor.PortListLock);
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return FALSE;
    }
    port->Signature = PORT_RECORD_SIGNATURE;
    InitializeCriticalSection(&port->SessionLock);
    port->WakeUpEvent = CreateEventW(nullptr, FALSE, FALSE, nullptr);
    port->PollDoneEvent = CreateEventW(nullptr, TRUE, TRUE, nullptr);
    port->PortAccessEvent = CreateEventW(nullptr, FALSE, TRUE, nullptr);
    port->PortName = CopyName(portName);
    port->PrinterName = CopyName(printerName);
    if (!port->WakeUpEvent || !port->PollDoneEvent || !port->PortAccessEvent || !port->PortName ||
        !port->PrinterName) {
        FreeRecord(port);
        LeaveCriticalSection(&g_Monitor.PortListLock);
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return FALSE;
    }
    port->Next = g_Monitor.Ports;
    g_Monitor.Ports = port;
    LeaveCriticalSection(&g_Monitor.PortListLock);
    // The session starts outside the lock: a network printer that does not answer the status
    // channel's connection holds up no other port (their jobs and polls take the lock). The port
    // is listed meanwhile, so a second open of its name is refused.
    if (!lmhStartSession(port)) {
        EnterCriticalSection(&g_Monitor.PortListLock);
        Unlink(port);
        LeaveCriticalSection(&g_Monitor.PortListLock);
        FreeRecord(port);
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return FALSE;
    }

    if (!underlying->pfnOpenPort(portName, &port->UnderlyingPort)) {
        DWORD error = GetLastError();
        lmhEndSession(port);
        EnterCriticalSection(&g_Monitor.PortListLock);
        Unlink(port);
        LeaveCriticalSection(&g_Monitor.PortListLock);
        FreeRecord(port);
        SetLastError(error);
        return FALSE;
    }
    *handle = port;
    port->Underlying = *underlying;
    StartStatusThread(port);
    return TRUE;
}

BOOL FrameStartDocPort(HANDLE handle, LPWSTR printerName, DWORD jobId, DWORD level,
                       LPBYTE docInfo) {
    PortRecord* port = Checked(handle);
    if (!port) return FALSE;
    if (!docInfo || !printerName || !printerName[0]) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    if (level != 1) {
        SetLastError(ERROR_INVALID_LEVEL);
        return FALSE;
    }
    if (PortFlag(port, PORT_FLAG_JOB)) {
        SetLastError(ERROR_BUSY);
        return FALSE;
    }
    int length = lstrlenW(printerName);
    auto job = static_cast<JobRecord*>(
        LocalAlloc(LPTR, sizeof(JobRecord) + (length + 1) * sizeof(WCHAR)));
    if (!job) {
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return FALSE;
    }
    job->PrinterName = reinterpret_cast<LPWSTR>(job + 1);
    lstrcpyW(job->PrinterName, printerName);
    // A status thread that is not running is started first: its start hands the port over.
    if (!PortFlag(port, PORT_FLAG_THREAD_WANTED)) StartStatusThread(port);

    // The job owns the port before anything of it reaches the printer, until EndDocPort: a client
    // request that holds the port ends first, and no request, packet or answer goes out while the
    // document is open. A port that is never given back fails the start instead of hanging the
    // spooler (which tries the job again).
    if (WaitForSingleObject(port->PortAccessEvent, PORT_WAIT_MS) != WAIT_OBJECT_0) {
        LocalFree(job);
        LmDebugP("StartDocPort: port held by a request (%S)\n", port->PortName);
        SetLastError(ERROR_BUSY);
        return FALSE;
    }
    // Then the printer's channel through the port: an exchange of the poll or of a client that is
    // under way ends first (each is bounded). The status logic runs while the job holds it, so
    // that no other exchange talks to the printer beside it. On the network the status channel is
    // not the job's, and polls go on during the job.
    BOOL ownChannel = port->Instance->ConnectionType != CONN_NETWORK;
    if (ownChannel && !TakePollBusyWithin(port, PORT_WAIT_MS)) {
        SetEvent(port->PortAccessEvent);
        LocalFree(job);
        LmDebugP("StartDocPort: the printer's channel stays busy (%S)\n", port->PortName);
        SetLastError(ERROR_BUSY);
        return FALSE;
    }
    auto giveBack = [&](DWORD error) {
        if (ownChannel) ReleasePollBusy(port->Instance);
        SetEvent(port->PortAccessEvent);
        LocalFree(job);
        SetLastError(error);
        return FALSE;
    };

    SessionState saved = SaveState(port);
    if (g_Monitor.PlugIn->StartDocLogic) g_Monitor.PlugIn->StartDocLogic(port, printerName, jobId);

    if (!OpenPrinterW(job->PrinterName, &job->Printer, nullptr)) {
        DWORD error = GetLastError();
        RestoreState(port, saved);
        return giveBack(error);
    }
    SetPortFlag(port, PORT_FLAG_JOB); // the document is open from here to EndDocPort
    if (!port->Underlying.pfnStartDocPort(port->UnderlyingPort, printerName, jobId, 1, docInfo)) {
        DWORD error = GetLastError();
        ClearPortFlag(port, PORT_FLAG_JOB);
        RestoreState(port, saved);
        ClosePrinter(job->Printer);
        return giveBack(error);
    }
    if (ownChannel) ReleasePollBusy(port->Instance);

    job->Flags |= JOB_FLAG_LISTED;
    job->JobId = jobId;
    EnterCriticalSection(&g_Monitor.PortListLock);
    job->Next = port->Jobs;
    port->Jobs = job;
    LeaveCriticalSection(&g_Monitor.PortListLock);
    return TRUE;
}

BOOL FrameWritePort(HANDLE handle, LPBYTE buffer, DWORD size, LPDWORD written) {
    PortRecord* port = Checked(handle);
    if (!port) return FALSE;
    BOOL ok = port->Underlying.pfnWritePort(port->UnderlyingPort, buffer, size, written);
    if (ok) {
        ClearPortFlag(port, PORT_FLAG_WRITE_FAILED);
        return ok;
    }
    DWORD error = GetLastError();
    SetPortFlag(port, PORT_FLAG_WRITE_FAILED);
    // A write the spooler aborted (the job deleted or stopped) ends at once: no poll to wait for.
    if (error != ERROR_OPERATION_ABORTED && PortFlag(port, PORT_FLAG_THREAD_RUNNING)) {
        // Let the printer's state be read before the spooler tries again.
        ResetEvent(port->PollDoneEvent);
        SetEvent(port->WakeUpEvent);
        WaitForSingleObject(port->PollDoneEvent, PORT_WAIT_MS);
    }
    SetLastError(error);
    return ok;
}

BOOL FrameReadPort(HANDLE handle, LPBYTE buffer, DWORD size, LPDWORD read) {
    PortRecord* port = Checked(handle);
    if (!port) return FALSE;
    return port->Underlying.pfnReadPort(port->UnderlyingPort, buffer, size, read);
}

BOOL FrameEndDocPort(HANDLE handle) {
    PortRecord* port = Checked(handle);
    if (!port) return FALSE;
    // The port monitor tells whether the document reached the printer whole. A job that did not
    // is not reported printed: the spooler keeps it and sends it again.
    BOOL delivered = TRUE;
    DWORD error = 0;
    if (port->Underlying.pfnEndDocPort && !port->Underlying.pfnEndDocPort(port->UnderlyingPort)) {
        delivered = FALSE;
        error = GetLastError();
    }

    EnterCriticalSection(&g_Monitor.PortListLock);
    JobRecord* newest = port->Jobs;
    DWORD jobId = newest ? newest->JobId : 0;
    LeaveCriticalSection(&g_Monitor.PortListLock);
    if (newest) ReleaseJobs(port, jobId, delivered);

    ClearPortFlag(port, PORT_FLAG_JOB);
    if (PortFlag(port, PORT_FLAG_THREAD_RUNNING)) SetEvent(port->WakeUpEvent);
    SetEvent(port->PortAccessEvent);
    if (g_Monitor.PlugIn->EndDocLogic) g_Monitor.PlugIn->EndDocLogic(port);
    if (!delivered) {
        LmDebugP("EndDocPort: the document did not reach the printer (%u) %S\n", error, NameOf(port).Text);
        SetLastError(error ? error : static_cast<DWORD>(ERROR_WRITE_FAULT));
    }
    return delivered;
}

BOOL FrameClosePort(HANDLE handle) {
    PortRecord* port = Checked(handle);
    if (!port) return FALSE;
    ClearPortFlag(port, PORT_FLAG_JOB);
    // An exchange under way with a printer that does not answer ends now: no new one starts, the
    // status socket is shut and the underlying port closed (which ends a call in progress on it),
    // so that the status thread ends at once and everything is freed.
    InterlockedExchange(&port->Closing, 1);
    InterruptStatusSocket(port);
    if (port->Underlying.pfnClosePort) port->Underlying.pfnClosePort(port->UnderlyingPort);
    if (port->StatusThread) {
        ClearPortFlag(port, PORT_FLAG_JOB | PORT_FLAG_THREAD_WANTED);
        SetEvent(port->WakeUpEvent);
        if (WaitForSingleObject(port->StatusThread, PORT_WAIT_MS) != WAIT_OBJECT_0) {
            // A thread that does not end still uses the record: it is let go of, not freed.
            LmDebugP("ClosePort: status thread still busy, port record kept (%S)\n", port->PortName);
            EnterCriticalSection(&g_Monitor.PortListLock);
            Unlink(port);
            LeaveCriticalSection(&g_Monitor.PortListLock);
            return TRUE;
        }
    }
    lmhEndSession(port);

    EnterCriticalSection(&g_Monitor.PortListLock);
    Unlink(port);
    for (JobRecord* job = port->Jobs; job;) {
        JobRecord* next = job->Next;
        if (job->Printer) ClosePrinter(job->Printer);
        LocalFree(job);
        job = next;
    }
    port->Jobs = nullptr;
    FreeRecord(port);
    LeaveCriticalSection(&g_Monitor.PortListLock);
    return TRUE;
}

BOOL WriteToPrinter(PortRecord* port, const BYTE* bytes, DWORD count) {
    // A request, packet or answer never goes into a job's open document: it waits for the job's
    // end (its writer keeps it pending). The writers hold PortInstance.PollBusy, which the job
    // holds while it opens the document, so the flag read here is the job's at that moment.
    if (PortFlag(port, PORT_FLAG_JOB)) {
        LmDebugP("A job holds the port: nothing else is written (%S)\n", port->PortName);
        SetLastError(ERROR_BUSY);
        return FALSE;
    }
    DWORD written = 0;
    BOOL ok = port->Underlying.pfnWritePort &&
              port->Underlying.pfnWritePort(port->UnderlyingPort, const_cast<LPBYTE>(bytes), count,
                                            &written) &&
              written == count;
    if (ok) {
        ClearPortFlag(port, PORT_FLAG_WRITE_FAILED);
    } else {
        SetPortFlag(port, PORT_FLAG_WRITE_FAILED);
        if (PortFlag(port, PORT_FLAG_THREAD_RUNNING)) SetEvent(port->WakeUpEvent);
    }
    return ok;
}

BOOL ReadFromPrinter(PortRecord* port, BYTE* buffer, DWORD size, LPDWORD read) {
    *read = 0;
    if (!port->Underlying.pfnReadPort) return FALSE;
    return port->Underlying.pfnReadPort(port->UnderlyingPort, buffer, size, read);
}

BOOL SetUnderlyingTimeouts(PortRecord* port, const COMMTIMEOUTS& timeouts) {
    COMMTIMEOUTS copy = timeouts;
    if (!port->Underlying.pfnSetPortTimeOuts ||
        !port->Underlying.pfnSetPortTimeOuts(port->UnderlyingPort, &copy, 0))
        return FALSE;
    port->Instance->PortTimeouts = timeouts;
    return TRUE;
}

void ReleaseJobs(PortRecord* port, DWORD jobId, BOOL printed) {
    EnterCriticalSection(&g_Monitor.PortListLock);
    JobRecord* released = nullptr;
    if (jobId == RELEASE_ALL_JOBS) {
        released = port->Jobs;
        port->Jobs = nullptr;
    } else {
        // The oldest listed record with the id, and every record older than it.
        JobRecord** cut = nullptr;
        for (JobRecord** at = &port->Jobs; *at; at = &(*at)->Next)
            if ((*at)->JobId == jobId) cut = at;
        if (cut) {
            released = *cut;
            *cut = nullptr;
        }
    }
    LeaveCriticalSection(&g_Monitor.PortListLock);
    while (released) {
        JobRecord* next = released->Next;
        if (printed) SetJobW(released->Printer, released->JobId, 0, nullptr, JOB_CONTROL_LAST_PAGE_EJECTED);
        ClosePrinter(released->Printer);
        LocalFree(released);
        released = next;
    }
}

void ResetPortAndJobs(PortRecord* port) { ReleaseJobs(port, RELEASE_ALL_JOBS, TRUE); }
