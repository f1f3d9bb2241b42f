// The status waits: the printer state read again and again through "PrinterStatus", every
// 200 ms, or on a network connection every 1000 ms after a first pause of 2000 ms (the monitor's
// status channel answers more slowly than a local port).
#include "SDK/api_session.h"

namespace {

constexpr DWORD kLocalIntervalMs = 200;
constexpr DWORD kNetworkIntervalMs = 1000;
constexpr DWORD kNetworkFirstPauseMs = 2000;
// How long a printer may stay ready before it is taken not to have started the command.
constexpr DWORD kStartLimitMs = 10000;
constexpr DWORD kWaitLimitMs = 30000;

LONG ResultOfState(LONG state) {
    if (state == PS_READY) return SDK_OK;
    if (state == PS_BUSY) return SDK_BUSY;
    return SDK_TIMEOUT;
}

// The interval of the wait; on a network connection also the first pause, counted as spent.
DWORD StartWait(const CApiSession* session, DWORD* spent) {
    *spent = 0;
    if (session->GetConnectionType() != CONNECTION_NETWORK) return kLocalIntervalMs;
    Sleep(kNetworkFirstPauseMs);
    *spent = kNetworkFirstPauseMs;
    return kNetworkIntervalMs;
}

} // namespace

LONG WaitForPrinterState(const CApiSession* session) {
    LONG previous = session->GetStatus();
    DWORD spent = 0;
    const DWORD interval = StartWait(session, &spent);
    if (interval == kLocalIntervalMs) {
        // Phase 1: until the printer takes up the command (anything but ready, or an error that
        // was there before and is still there).
        LONG state = session->GetStatus();
        while (state == PS_READY || (state == PS_ERROR && previous != PS_ERROR)) {
            Sleep(kLocalIntervalMs);
            spent += kLocalIntervalMs;
            if (spent >= kStartLimitMs) return SDK_TIMEOUT;
            previous = state;
            state = session->GetStatus();
        }
        previous = state;
    }
    // Phase 2: until it is ready again, or stays in error.
    LONG state = previous;
    for (DWORD reads = (kWaitLimitMs - spent) / interval; reads > 0; --reads) {
        state = session->GetStatus();
        if (state == PS_READY || (state == PS_ERROR && previous == PS_ERROR)) break;
        Sleep(interval);
        previous = state;
    }
    return ResultOfState(state);
}

LONG WaitAfterErrorResponse(const CApiSession* session) {
    DWORD spent = 0;
    const DWORD interval = StartWait(session, &spent);
    LONG state = SDK_FAILED;
    for (DWORD reads = (kWaitLimitMs - spent) / interval; reads > 0; --reads) {
        state = session->GetStatus();
        if (state == PS_READY) break;
        Sleep(interval);
    }
    return ResultOfState(state);
}

LONG WaitForReadyOrError(const CApiSession* session) {
    const DWORD interval =
        session->GetConnectionType() == CONNECTION_NETWORK ? kNetworkIntervalMs : kLocalIntervalMs;
    LONG state = SDK_FAILED;
    for (ULONGLONG spent = 0; spent < kWaitLimitMs;) {
        const ULONGLONG before = GetTickCount64();
        state = session->GetStatus();
        if (state == PS_READY || state == PS_ERROR) break;
        Sleep(interval);
        spent += GetTickCount64() - before;
    }
    return state;
}
