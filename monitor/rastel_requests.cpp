// The main range's requests and how their replies come back: through the port (USB and parallel)
// or on the printer's status socket (network).
#include <cstring>

#include "common/command_frame.h"
#include "monitor/frame/status_transport.h"
#include "monitor/trvmon.h"
#include "plat/winsock.h"

namespace {

#define QUERY_END "END"

BOOL EndsWithEtx(const BYTE* reply, DWORD count) { return count > 0 && reply[count - 1] == FRAME_ETX; }

// The kind of reply each request has.
RastelReply ReplyOf(RastelRequest request) {
    switch (request) {
    case REQUEST_QPR: return REPLY_QUERY;
    case REQUEST_MSV_ISO:
    case REQUEST_MSV_JIS2: return REPLY_MAG_RECORD;
    default: return REPLY_FRAMED;
    }
}

// The whole-reply tests of replies read through the port, by kind, and how each tells a reply
// that ran on beyond its end.
BOOL WholeFramedThroughPort(const BYTE* reply, DWORD count) { return ReplyWhole(REPLY_FRAMED, FALSE, reply, count); }
BOOL WholeQueryThroughPort(const BYTE* reply, DWORD count) { return ReplyWhole(REPLY_QUERY, FALSE, reply, count); }
BOOL FramedRanOnThroughPort(const BYTE* reply, DWORD count) { return ReplyRanOn(REPLY_FRAMED, FALSE, reply, count); }
BOOL QueryRanOnThroughPort(const BYTE* reply, DWORD count) { return ReplyRanOn(REPLY_QUERY, FALSE, reply, count); }

// The bytes the next receive of a reply may take: a magnetic record on the status channel is
// taken no further than its closing ETX, so that what runs on behind it stays to be seen.
DWORD ReceiveRoom(RastelReply kind, DWORD count) {
    DWORD room = STATUS_REPLY_BUFFER - 1 - count;
    if (kind == REPLY_MAG_RECORD && count < MAG_STRIPE_DATA_SIZE + 1 && room > MAG_STRIPE_DATA_SIZE + 1 - count)
        room = MAG_STRIPE_DATA_SIZE + 1 - count;
    return room;
}

// A failed receive: the reason in the last-error value, out of step when what came ran on.
int ReceiveFailed(RastelReply kind, const BYTE* buffer, int count) {
    SetLastError(ReplyRanOn(kind, TRUE, buffer, static_cast<DWORD>(count)) ? REPLY_OUT_OF_STEP : REPLY_NO_ANSWER);
    return -1;
}

} // namespace

BOOL ReplyRanOn(RastelReply kind, BOOL network, const BYTE* reply, DWORD count) {
    if (count == 0) return FALSE;
    switch (kind) {
    case REPLY_QUERY:
        // "END" is a whole reply without ETX: anything behind it ran on.
        if (count > 3 && std::memcmp(reply, QUERY_END, 3) == 0 && !std::memchr(reply, FRAME_ETX, count)) return TRUE;
        [[fallthrough]];
    case REPLY_FRAMED:
        // The reply's end (ETX) came, and bytes behind it that end in no ETX of their own.
        return reply[count - 1] != FRAME_ETX && std::memchr(reply, FRAME_ETX, count - 1) != nullptr;
    case REPLY_MAG_RECORD: return network && count >= MAG_STRIPE_DATA_SIZE + 1;
    }
    return FALSE;
}

BOOL ReplyWhole(RastelReply kind, BOOL network, const BYTE* reply, DWORD count) {
    switch (kind) {
    case REPLY_FRAMED: return EndsWithEtx(reply, count);
    case REPLY_QUERY:
        return EndsWithEtx(reply, count) || (count == 3 && std::memcmp(reply, QUERY_END, 3) == 0);
    case REPLY_MAG_RECORD:
        return network ? count == MAG_STRIPE_DATA_SIZE + 1 && EndsWithEtx(reply, count) : count >= MAG_STRIPE_DATA_SIZE;
    }
    return FALSE;
}

BOOL ReplyFramed(RastelRequest request, BOOL network, const BYTE* reply, DWORD count) {
    if (!ReplyWhole(ReplyOf(request), network, reply, count)) return FALSE;
    switch (request) {
    case REQUEST_INF: return count >= 7 && reply[0] == FRAME_SOH && std::memcmp(reply + 1, "STA$$", 5) == 0;
    case REQUEST_GPS: return count == 6 && reply[0] == FRAME_SOH && std::memcmp(reply + 1, "GPS", 3) == 0;
    case REQUEST_NET: return count >= 2 && reply[0] == FRAME_SOH;
    default: return TRUE;
    }
}

DWORD BuildRastelRequest(RastelRequest request, DWORD number, BOOL network, BYTE* out, DWORD size) {
    switch (request) {
    case REQUEST_INF: return BuildStatusRequest("INF", out, size);
    case REQUEST_GPS: return BuildStatusRequest("GPS", out, size);
    case REQUEST_MSV_ISO: return BuildStatusRequest("MSV\x07", out, size);
    case REQUEST_MSV_JIS2: return BuildStatusRequest("MSV\x0F", out, size);
    case REQUEST_OKY: return BuildStatusRequest("OKY", out, size);
    case REQUEST_CAN: return BuildStatusRequest("CAN", out, size);
    case REQUEST_QPR: return BuildQueryRequest(number, network, out, size);
    case REQUEST_NET: return BuildCommandFrame(",REQ,NET", out, size);
    }
    return 0;
}

int recv_data(ULONGLONG socketValue, BYTE* buffer, RastelReply kind) {
    std::memset(buffer, 0, STATUS_REPLY_BUFFER);
    const ULONGLONG deadline = ReplyDeadline();
    int count = 0, timeouts = 0;
    const int timeoutLimit = kind == REPLY_QUERY ? STATUS_RECEIVE_RETRIES_ONE : STATUS_RECEIVE_RETRIES;
    while (!ReplyWhole(kind, TRUE, buffer, static_cast<DWORD>(count))) {
        DWORD room = ReceiveRoom(kind, static_cast<DWORD>(count));
        if (room == 0) {
            LmDebugF("Reply does not fit: %d bytes without its end\n", count);
            SetLastError(REPLY_OUT_OF_STEP);
            return -1;
        }
        int n = ReceiveBefore(socketValue, buffer + count, room, deadline);
        if (n == 0) {
            print_socket_error("RSD recv(): socket has been closed by printer");
            return ReceiveFailed(kind, buffer, count);
        }
        if (n > 0) {
            count += n;
            continue;
        }
        int error = WSAGetLastError();
        if (error == WSAECONNABORTED) {
            print_socket_error("Giving up - connection aborted");
            return ReceiveFailed(kind, buffer, count);
        }
        if (error == WSAECONNRESET) {
            print_socket_error("Giving up - connection reset");
            return ReceiveFailed(kind, buffer, count);
        }
        if (error != WSAETIMEDOUT) {
            if (DebugSwitch() & DEBUG_SOCKET_ERRORS) LmDebugF("Unhandled receive error: %d\n", error);
            return ReceiveFailed(kind, buffer, count);
        }
        if (++timeouts >= timeoutLimit || TimeLeft(deadline) == 0) {
            print_socket_error("Timeout Limit Reached - connection aborted");
            return ReceiveFailed(kind, buffer, count);
        }
        print_socket_error("Timed out on receive - retrying");
    }
    buffer[count] = 0;
    return count;
}

BOOL query_printer(PortRecord* port, RastelRequest request, BYTE* buffer, DWORD* count) {
    PortInstance* inst = port->Instance;
    *count = 0;
    BYTE bytes[COMMAND_FRAME_MAX_BYTES];
    DWORD number = 0;
    if (request == REQUEST_QPR) number = inst->QueryCounter++;
    DWORD length = BuildRastelRequest(request, number, TRUE, bytes, sizeof bytes);
    // What an earlier reply left on the channel is never taken for this one's.
    if (!StatusChannelInStep(port)) return FALSE;
    int received = -1;
    DWORD why = REPLY_NO_ANSWER;
    if (length && send_request(inst->Socket, bytes, length)) {
        received = recv_data(inst->Socket, buffer, ReplyOf(request));
        if (received < 0) why = GetLastError();
    }
    if (received >= 0) {
        *count = static_cast<DWORD>(received);
        if (!ReplyFramed(request, TRUE, buffer, *count)) {
            LmDebugP("Reply out of frame: the channel starts again (%S)\n", NameOf(port).Text);
            why = REPLY_OUT_OF_STEP;
        } else if (!NothingBeyondReply(port)) { // the socket is closed
            std::memset(buffer, 0, STATUS_REPLY_BUFFER);
            *count = 0;
            return FALSE;
        } else {
            return TRUE;
        }
    }
    std::memset(buffer, 0, STATUS_REPLY_BUFFER);
    *count = 0;
    CloseStatusSocket(port);
    SetLastError(why);
    return FALSE;
}

BOOL WriteRequest(PortRecord* port, RastelRequest request, DWORD number) {
    BYTE bytes[COMMAND_FRAME_MAX_BYTES];
    DWORD length = BuildRastelRequest(request, number, FALSE, bytes, sizeof bytes);
    // What a reply before left on the channel (one that came after its deadline) is dropped first,
    // so that it is never taken for this request's reply.
    if (!PortFlag(port, PORT_FLAG_JOB)) DrainPort(port, ReplyDeadline());
    return length && WriteToPrinter(port, bytes, length);
}

BOOL ReadRequestReply(PortRecord* port, RastelRequest request, BYTE* buffer, DWORD size, DWORD* count,
                      DWORD waitMs) {
    std::memset(buffer, 0, size);
    RastelReply kind = ReplyOf(request);
    ReplyShape shape = {kind == REPLY_MAG_RECORD ? static_cast<DWORD>(MAG_STRIPE_DATA_SIZE) : 0,
                        kind == REPLY_QUERY ? WholeQueryThroughPort : WholeFramedThroughPort,
                        kind == REPLY_QUERY ? QueryRanOnThroughPort : FramedRanOnThroughPort, FALSE};
    if (!ReadReplyThroughPort(port, buffer, size - 1, count, shape, waitMs)) {
        std::memset(buffer, 0, size); // nothing of it is taken
        *count = 0;
        return FALSE;
    }
    if (ReplyFramed(request, FALSE, buffer, *count)) return TRUE;
    LmDebugP("Reply out of frame: the rest is dropped (%S)\n", NameOf(port).Text);
    DrainPort(port, ReplyDeadline());
    std::memset(buffer, 0, size);
    *count = 0;
    SetLastError(REPLY_OUT_OF_STEP);
    return FALSE;
}
