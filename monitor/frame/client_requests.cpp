// The client protocol's request frame: a value name that no printer stores reaches the monitor
// through GetPrinterDataFromPort (ControlID 0); the frame finds its code in the monitor's table and
// runs the monitor's worker between the polls that the monitor asks for. Any other ControlID goes
// unchanged to the underlying port monitor.
#include <cstring>

#include "monitor/frame/monitor_frame.h"

namespace {

const DataKeyEntry* FindDataKey(LPCWSTR name) {
    const MonitorPlugIn* plugIn = g_Monitor.PlugIn;
    if (!name || !plugIn) return nullptr;
    for (DWORD i = 0; i < plugIn->DataKeyCount; ++i)
        if (lstrcmpiW(plugIn->DataKeys[i].Name, name) == 0) return &plugIn->DataKeys[i];
    return nullptr;
}

BOOL Refuse(DWORD error) {
    SetLastError(error);
    return FALSE;
}

// Whether the port's status thread has started; one that is being started (the port was opened
// a moment ago) is given a moment to.
BOOL StatusThreadStarted(PortRecord* port) {
    for (DWORD waited = 0; !PortFlag(port, PORT_FLAG_THREAD_STARTED); waited += POLL_BUSY_RETRY_MS) {
        if (!PortFlag(port, PORT_FLAG_THREAD_WANTED) || waited >= THREAD_START_WAIT_MS) return FALSE;
        Sleep(POLL_BUSY_RETRY_MS);
    }
    return TRUE;
}

// Takes the port for a request that exchanges with the printer: it waits while another request
// holds it (each is bounded), at most the request's wait, but not out a job.
BOOL TakePortForRequest(PortRecord* port) {
    const DWORD limit = RequestPortWait();
    for (DWORD waited = 0;;) {
        DWORD slice = limit - waited < JOB_HELD_REQUEST_WAIT_MS ? limit - waited : JOB_HELD_REQUEST_WAIT_MS;
        if (WaitForSingleObject(port->PortAccessEvent, slice) == WAIT_OBJECT_0) return TRUE;
        waited += slice;
        if (waited >= limit || PortFlag(port, PORT_FLAG_JOB)) return FALSE;
    }
}

} // namespace

BOOL FrameGetPrinterDataFromPort(HANDLE handle, DWORD controlId, LPWSTR valueName,
                                 LPWSTR inBuffer, DWORD inSize, LPWSTR outBuffer, DWORD outSize,
                                 LPDWORD returned) {
    if (!IsPortRecord(handle) || !returned) return Refuse(ERROR_INVALID_PARAMETER);
    auto port = static_cast<PortRecord*>(handle);
    if (controlId != 0) {
        if (!port->Underlying.pfnGetPrinterDataFromPort) return Refuse(ERROR_INVALID_PARAMETER);
        return port->Underlying.pfnGetPrinterDataFromPort(port->UnderlyingPort, controlId, valueName,
                                                          inBuffer, inSize, outBuffer, outSize,
                                                          returned);
    }
    const MonitorPlugIn* plugIn = g_Monitor.PlugIn;
    if (plugIn->EchoValueNames && valueName) {
        OutputDebugStringW(valueName);
        OutputDebugStringW(u"\n");
    }
    const DataKeyEntry* key = FindDataKey(valueName);
    if (!key) return Refuse(ERROR_INVALID_PARAMETER);
    auto input = reinterpret_cast<const BYTE*>(inBuffer);
    auto output = reinterpret_cast<LPBYTE>(outBuffer);

    BOOL ok;
    if (plugIn->RequestsHoldPort) {
        // A request that exchanges with the printer holds the port for its worker (one at a time
        // per port, never while a card prints), waiting for it at most a reply's deadline, and for
        // a job that holds it only a moment; every other request answers at once. Each polls
        // before its worker and, unless it is quick, after it (a queued command goes out then).
        const ULONGLONG came = GetTickCount64();
        if (key->Exchanges) {
            if (!TakePortForRequest(port)) return Refuse(ERROR_BUSY);
            port->Instance->RequestSince = came; // its worker's waits and exchanges count from here
        }
        if (!StatusThreadStarted(port)) {
            if (key->Exchanges) {
                port->Instance->RequestSince = 0;
                SetEvent(port->PortAccessEvent);
            }
            return Refuse(ERROR_INVALID_PARAMETER);
        }
        PollAndWait(port, REQUEST_POLL_WAIT_MS);
        ok = plugIn->Worker(port, key->Code, input, inSize, output, outSize, returned);
        DWORD error = GetLastError();
        if (key->Quick)
            WaitForSingleObject(port->PollDoneEvent, QUICK_POLL_WAIT_MS);
        else
            PollAndWait(port, REQUEST_POLL_WAIT_MS);
        if (key->Exchanges) {
            port->Instance->RequestSince = 0;
            SetEvent(port->PortAccessEvent);
        }
        SetLastError(error);
    } else {
        if (!StatusThreadStarted(port)) return Refuse(ERROR_INVALID_PARAMETER);
        ok = plugIn->Worker(port, key->Code, input, inSize, output, outSize, returned);
        DWORD error = GetLastError();
        if (key->Quick)
            WaitForSingleObject(port->PollDoneEvent, QUICK_POLL_WAIT_MS);
        else
            PollAndWait(port, REQUEST_POLL_WAIT_MS);
        SetLastError(error);
    }
    // A request whose worker failed says so, quick or not: a refused client, a port held too long,
    // a buffer too small for the answer, a printer that did not answer and a reply out of step
    // keep their reason, anything else is a bad request.
    if (!ok) {
        DWORD error = GetLastError();
        if (error != ERROR_ACCESS_DENIED && error != ERROR_BUSY && error != ERROR_MORE_DATA &&
            error != REPLY_NO_ANSWER && error != REPLY_OUT_OF_STEP)
            SetLastError(ERROR_INVALID_PARAMETER);
    }
    return ok;
}

BOOL AnswerDword(LPBYTE output, DWORD outputSize, DWORD value, LPDWORD length) {
    *length = sizeof value;
    if (!output || outputSize < sizeof value) {
        SetLastError(ERROR_MORE_DATA);
        return FALSE;
    }
    std::memcpy(output, &value, sizeof value);
    return TRUE;
}
