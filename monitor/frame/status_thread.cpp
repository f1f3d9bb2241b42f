// The port's status thread: it polls the printer at a steady rhythm, faster while a job is listed
// or after a failed write, and releases stale job records after a long idle time.
#include "monitor/frame/monitor_frame.h"

namespace {

// Milliseconds from an earlier tick to now; a wrapped 32-bit tick counts as longer than any limit.
ULONGLONG Elapsed(ULONGLONG earlier, ULONGLONG now) {
    if (now >= earlier) return now - earlier;
    return earlier - now + 0x346DC5D638865ull;
}

// TRVMON keeps the 32-bit tick, SRNMON the 64-bit one.
ULONGLONG Tick() {
    if (g_Monitor.PlugIn && g_Monitor.PlugIn->Tick64) return GetTickCount64();
    return GetTickCount();
}

DWORD WaitTime(PortRecord* port) {
    EnterCriticalSection(&g_Monitor.PortListLock);
    BOOL jobListed = port->Jobs != nullptr;
    LeaveCriticalSection(&g_Monitor.PortListLock);
    if (jobListed || PortFlag(port, PORT_FLAG_WRITE_FAILED))
        return static_cast<DWORD>(g_Monitor.ErrorWaitTime);
    return static_cast<DWORD>(g_Monitor.IdleWaitTime);
}

DWORD StatusThreadProc(LPVOID param) {
    auto port = static_cast<PortRecord*>(param);
    SetPortFlag(port, PORT_FLAG_THREAD_STARTED);
    SetEvent(port->PortAccessEvent);
    port->LastPollTick = Tick();
    SetPortFlag(port, PORT_FLAG_THREAD_RUNNING);
    for (;;) {
        if (!PortFlag(port, PORT_FLAG_THREAD_WANTED)) {
            if (!PortFlag(port, PORT_FLAG_JOB)) break;
            SetPortFlag(port, PORT_FLAG_THREAD_WANTED);
        }
        PollNow(port);
        WaitForSingleObject(port->WakeUpEvent, WaitTime(port));
        if (PortFlag(port, PORT_FLAG_JOB)) continue;
        if (Elapsed(port->LastPollTick, Tick()) > IDLE_LIMIT_MS &&
            WaitForSingleObject(port->PortAccessEvent, 100) == WAIT_OBJECT_0) {
            ResetPortAndJobs(port);
            SetEvent(port->PortAccessEvent);
        }
    }
    ClearPortFlag(port, PORT_FLAG_THREAD_RUNNING);
    ResetPortAndJobs(port);
    ClearPortFlag(port, PORT_FLAG_THREAD_WANTED | PORT_FLAG_THREAD_RUNNING);
    return 0;
}

} // namespace

BOOL StartStatusThread(PortRecord* port) {
    if (port->StatusThread) {
        ClearPortFlag(port, PORT_FLAG_THREAD_WANTED);
        SetEvent(port->WakeUpEvent);
        if (WaitForSingleObject(port->StatusThread, PORT_WAIT_MS) != WAIT_OBJECT_0) {
            LmDebugP("StartStatusThread: the last thread did not end (%S)\n", port->PortName);
            return FALSE;
        }
        CloseHandle(port->StatusThread);
        port->StatusThread = nullptr;
    }
    SetPortFlag(port, PORT_FLAG_THREAD_WANTED);
    // The new thread gives the port back when it starts.
    WaitForSingleObject(port->PortAccessEvent, PORT_WAIT_MS);
    ResetEvent(port->WakeUpEvent);
    SetEvent(port->PollDoneEvent);
    DWORD id = 0;
    port->StatusThread = CreateThread(nullptr, STATUS_THREAD_STACK, StatusThreadProc, port,
                                      CREATE_SUSPENDED, &id);
    if (!port->StatusThread) {
        ClearPortFlag(port, PORT_FLAG_THREAD_WANTED);
        SetEvent(port->PortAccessEvent);
        return FALSE;
    }
    SetThreadPriority(port->StatusThread, THREAD_PRIORITY_LOWEST);
    ResumeThread(port->StatusThread);
    return TRUE;
}

void PollNow(PortRecord* port) {
    ResetEvent(port->PollDoneEvent);
    if (g_Monitor.PlugIn && g_Monitor.PlugIn->PollStatus) g_Monitor.PlugIn->PollStatus(port);
    SetEvent(port->PollDoneEvent);
    port->LastPollTick = Tick();
}

void PollAndWait(PortRecord* port, DWORD waitMs) {
    // A poll that runs already began before the caller asked: its end is not the caller's poll,
    // and a wake-up set meanwhile would start the next poll beside whatever the caller does next.
    // So that poll is let finish first, and then one is asked for.
    const ULONGLONG start = GetTickCount64();
    WaitForSingleObject(port->PollDoneEvent, waitMs);
    const ULONGLONG spent = GetTickCount64() - start;
    if (spent >= waitMs) return;
    ResetEvent(port->PollDoneEvent);
    SetEvent(port->WakeUpEvent);
    WaitForSingleObject(port->PollDoneEvent, waitMs - static_cast<DWORD>(spent));
}

BOOL TakePollBusy(PortInstance* inst) {
    return InterlockedCompareExchange(&inst->PollBusy, 1, 0) == 0;
}

BOOL TakePollBusyWithin(PortRecord* port, DWORD waitMs) {
    const ULONGLONG start = GetTickCount64();
    while (!TakePollBusy(port->Instance)) {
        if (GetTickCount64() - start >= waitMs) {
            SetLastError(ERROR_BUSY);
            return FALSE;
        }
        Sleep(POLL_BUSY_RETRY_MS);
    }
    return TRUE;
}

void ReleasePollBusy(PortInstance* inst) { InterlockedExchange(&inst->PollBusy, 0); }
