// The armed magnetic-stripe read: the read request goes to the printer, and the record it answers
// is kept for "ReadMagData".
#include <cstring>

#include "monitor/frame/status_transport.h"
#include "monitor/trvmon.h"

namespace {

#define MAG_BUSY_WAIT_MS 1000
#define MAG_READ_PAUSE_MS 500
// A printer that stays busy longer than this (one minute of waits) gives no record.
#define MAG_BUSY_WAITS 60

// The record goes in whole under the session lock, so that a client's "ReadMagData" never copies
// half of it.
void KeepMagRecord(PortRecord* port, const BYTE* record, DWORD count) {
    PortInstance* inst = port->Instance;
    EnterCriticalSection(&port->SessionLock);
    std::memset(&inst->MagData, 0, sizeof inst->MagData);
    std::memcpy(&inst->MagData, record, count < sizeof inst->MagData ? count : sizeof inst->MagData);
    inst->MagOutOfStep = 0;
    LeaveCriticalSection(&port->SessionLock);
}

// A read whose reply was out of step keeps nothing of it, and says so to "ReadMagData".
void MarkMagRead(PortRecord* port, DWORD why) {
    EnterCriticalSection(&port->SessionLock);
    port->Instance->MagOutOfStep = why == REPLY_OUT_OF_STEP ? 1 : 0;
    LeaveCriticalSection(&port->SessionLock);
}

} // namespace

void QueryMagStripe(PortRecord* port) {
    PortInstance* inst = port->Instance;
    if (IsFilePort(port)) return;
    EnterCriticalSection(&port->SessionLock);
    inst->MagReadPending = 0;
    RastelRequest request = inst->MagJis2 == 1 ? REQUEST_MSV_JIS2 : REQUEST_MSV_ISO;
    LeaveCriticalSection(&port->SessionLock);

    if (inst->ConnectionType != CONN_NETWORK) {
        if (!WriteRequest(port, request, 0)) return;
        PollFlags flags{};
        int waits = 0;
        do {
            Sleep(MAG_BUSY_WAIT_MS);
            QueryPrinterState(port, &flags);
        } while (flags.Busy && ++waits < MAG_BUSY_WAITS);
        Sleep(MAG_READ_PAUSE_MS);
        BYTE record[sizeof inst->MagData + 1];
        DWORD read = 0;
        if (ReadRequestReply(port, request, record, sizeof record, &read, STATUS_RECEIVE_TIMEOUT))
            KeepMagRecord(port, record, read);
        else
            MarkMagRead(port, GetLastError());
        return;
    }
    BYTE reply[STATUS_REPLY_BUFFER];
    DWORD count = 0;
    if (EnsureSocketOpen(port) && query_printer(port, request, reply, &count)) {
        KeepMagRecord(port, reply, count);
        return;
    }
    MarkMagRead(port, GetLastError());
    CloseStatusSocket(port);
    LmDebugP("MSV Read Fail %S\n", NameOf(port).Text);
}
