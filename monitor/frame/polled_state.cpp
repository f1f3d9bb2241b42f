// The printer's state as the last poll read it. State requests answer from it at once, with its
// age, instead of asking the printer themselves: a printer that answers slowly, trickles or does
// not answer holds no client, and a client learns how old what it is told is.
#include "monitor/frame/monitor_frame.h"

void RecordPolledState(PortRecord* port, DWORD state, DWORD errorCode, DWORD errorContext, DWORD answer) {
    PortInstance* inst = port->Instance;
    if (!inst) return;
    EnterCriticalSection(&port->SessionLock);
    inst->Polled = PolledState{1, state, errorCode, errorContext, answer, GetTickCount64()};
    LeaveCriticalSection(&port->SessionLock);
}

PolledState LastPolledState(PortRecord* port, PollAnswer* answer) {
    PolledState polled{};
    if (port->Instance) {
        EnterCriticalSection(&port->SessionLock);
        polled = port->Instance->Polled;
        LeaveCriticalSection(&port->SessionLock);
    }
    if (!polled.Valid) {
        *answer = PollAnswer{POLL_AGE_NONE, POLL_NO_ANSWER};
        return polled;
    }
    ULONGLONG age = GetTickCount64() - polled.Tick;
    *answer = PollAnswer{age < POLL_AGE_NONE ? static_cast<DWORD>(age) : POLL_AGE_NONE - 1, polled.Answer};
    return polled;
}
