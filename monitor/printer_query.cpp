// The numbered printer query behind "PrinterQuery": QPR 1, 2, ... until the printer answers
// "END", each reply a line of the report. Lines that begin "@@@" are skipped. Each reply has the
// deadline of a whole reply, and a printer that never answers "END" is asked at most
// QUERY_MAX_STEPS numbers.
#include <cstring>

#include "monitor/frame/status_transport.h"
#include "monitor/trvmon.h"

namespace {

#define QUERY_REPLY_BUFFER 4096
#define QUERY_LINE_TRIM_FROM 80
// USB and parallel ports wait up to 20 s for the first bytes of each reply.
#define QUERY_READ_WAIT_MS 20000
// The most numbers one query asks: far more lines than a printer's report has.
#define QUERY_MAX_STEPS 256

// The reply's last and second-last ETX become blanks; a long reply loses its trailing NULs.
DWORD CleanReply(BYTE* reply, DWORD count) {
    int blanked = 0;
    for (DWORD i = count; i > 0 && blanked < 2; --i) {
        if (reply[i - 1] == FRAME_ETX) {
            reply[i - 1] = ' ';
            ++blanked;
        }
    }
    while (count > QUERY_LINE_TRIM_FROM && reply[count - 1] == 0) --count;
    return count;
}

// One reply of the query: TRUE with its count, FALSE when the query ends here (with the reason).
BOOL NextReply(PortRecord* port, BOOL network, BYTE* reply, DWORD* count) {
    PortInstance* inst = port->Instance;
    std::memset(reply, 0, QUERY_REPLY_BUFFER);
    if (network) {
        if (query_printer(port, REQUEST_QPR, reply, count)) return TRUE; // else the socket is closed
        DWORD why = GetLastError();
        LmDebugP("REQUEST_QUERY Read Fail %S\n", NameOf(port).Text);
        SetLastError(why);
        return FALSE;
    }
    if (!WriteRequest(port, REQUEST_QPR, inst->QueryCounter++)) {
        SetLastError(REPLY_NO_ANSWER);
        return FALSE;
    }
    return ReadRequestReply(port, REQUEST_QPR, reply, QUERY_REPLY_BUFFER, count, QUERY_READ_WAIT_MS);
}

} // namespace

BOOL RequestPrinterQuery(PortRecord* port, BYTE* destination, DWORD room, ULONGLONG deadline) {
    PortInstance* inst = port->Instance;
    if (IsFilePort(port)) return TRUE;
    inst->QueryCounter = 1;
    BOOL network = inst->ConnectionType == CONN_NETWORK;
    if (network ? !EnsureSocketOpen(port) : !port->Underlying.pfnSetPortTimeOuts) {
        SetLastError(REPLY_NO_ANSWER);
        return FALSE;
    }

    BYTE reply[QUERY_REPLY_BUFFER];
    DWORD count = 0;
    for (int step = 0; step < QUERY_MAX_STEPS; ++step) {
        // A query that has run for the request's whole time ends as if the printer stopped.
        if (TimeLeft(deadline) == 0) {
            LmDebugP("REQUEST_QUERY: no time left (%S)\n", NameOf(port).Text);
            break;
        }
        if (!NextReply(port, network, reply, &count)) {
            DWORD why = GetLastError();
            // A reply out of step spoils the whole report; a printer that answers nothing at all
            // gives none. A printer that stops answering ends the report with what came.
            if (why == REPLY_OUT_OF_STEP || step == 0) {
                SetLastError(ReplyFailure(why));
                return FALSE;
            }
            break;
        }
        if (count == 0) break;
        if (count >= 4 && std::memcmp(reply, "@@@", 3) == 0) continue;
        count = CleanReply(reply, count);
        // Once the report does not fit, the rest is only counted: the client learns the room the
        // whole report needs.
        if (inst->ReplyLength + count + 2 <= room) {
            std::memcpy(destination + inst->ReplyLength, reply, count);
            destination[inst->ReplyLength + count] = '\r';
            destination[inst->ReplyLength + count + 1] = '\n';
        } else {
            room = 0;
        }
        inst->ReplyLength += count + 2;
        if (std::memcmp(reply, "END", 4) == 0) break; // "END" and the NUL behind it
    }
    return TRUE;
}
