// The main range's requests and how their replies come back: through the port (USB and parallel)
// or on the printer's status socket (network).
#include <cstring>

#include "common/command_frame.h"
#include "monitor/frame/status_transport.h"
#include "monitor/trvmon.h"
#include "plat/winsock.h"

DWORD BuildRastelRequest(RastelRequest request, DWORD number, BOOL network, BYTE* out, DWORD size) {
    switch (request) {
    case REQUEST_INF: return BuildStatusRequest("INF", out, size);
    case REQUEST_GPS: return BuildStatusRequest("GPS", out, size);
    case REQUEST_MSV_ISO: return BuildStatusRequest("MSV\x07", out, size);
    case REQUEST_MSV_JIS2: return BuildStatusRequest("MSV\x0F", out, size);
    case REQUEST_OKY: return BuildStatusRequest("OKY", out, size);
    case REQUEST_CAN: return BuildStatusRequest("CAN", out, size);
    case REQUEST_QPR: return BuildQueryRequest(number, network, out, size);
    }
    return 0;
}

int recv_data(ULONGLONG socketValue, BYTE* buffer, BOOL oneReceive) {
    SOCKET s = static_cast<SOCKET>(socketValue);
    std::memset(buffer, 0, STATUS_REPLY_BUFFER);
    int count = 0, retries = 0;
    const int retryLimit = oneReceive ? STATUS_RECEIVE_RETRIES_ONE : STATUS_RECEIVE_RETRIES;
    for (;;) {
        int n = recv(s, reinterpret_cast<char*>(buffer) + count, STATUS_REPLY_BUFFER - 1 - count, 0);
        if (n == 0) {
            print_socket_error("RSD recv(): socket has been closed by printer");
            return -1;
        }
        if (n > 0) {
            count += n;
            if (oneReceive || buffer[count - 1] == FRAME_ETX || count >= STATUS_REPLY_BUFFER - 1) break;
            continue;
        }
        int error = WSAGetLastError();
        if (error == WSAECONNABORTED) {
            print_socket_error("Giving up - connection aborted");
            return -1;
        }
        if (error == WSAECONNRESET) {
            print_socket_error("Giving up - connection reset");
            return -1;
        }
        if (error != WSAETIMEDOUT) {
            if (DebugSwitch() & DEBUG_SOCKET_ERRORS) LmDebugF("Unhandled receive error: %d\n", error);
            return -1;
        }
        print_socket_error("Timed out on receive - retrying");
        if (++retries >= retryLimit) {
            print_socket_error("Timeout Limit Reached - connection aborted");
            return -1;
        }
    }
    buffer[count] = 0;
    return count;
}

BOOL query_printer(PortRecord* port, RastelRequest request, BYTE* buffer, DWORD* count) {
    PortInstance* inst = port->Instance;
    *count = 0;
    BYTE bytes[64];
    DWORD number = 0;
    if (request == REQUEST_QPR) number = inst->QueryCounter++;
    DWORD length = BuildRastelRequest(request, number, TRUE, bytes, sizeof bytes);
    if (!length || !send_request(inst->Socket, bytes, length)) return FALSE;
    int received = recv_data(inst->Socket, buffer, request == REQUEST_QPR);
    if (received < 0) return FALSE;
    *count = static_cast<DWORD>(received);
    return TRUE;
}

BOOL WriteRequest(PortRecord* port, RastelRequest request, DWORD number) {
    BYTE bytes[64];
    DWORD length = BuildRastelRequest(request, number, FALSE, bytes, sizeof bytes);
    return length && WriteToPrinter(port, bytes, length);
}
