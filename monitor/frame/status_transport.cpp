// The status channel on the network: the printer's address from the port name (by name, else
// through the port's configuration), the socket on port 9120 with its receive time-out, sends,
// the orderly close, and the socket-error lines.
#include "monitor/frame/status_transport.h"

#include "monitor/frame/monitor_frame.h"
#include "plat/spooler.h"
#include "plat/winsock.h"

namespace {

// Most characters of a host name taken from the port name.
#define HOST_NAME_MAX_CHARS 259
// Bytes the XCV answer may fill; the WCHAR buffer gets one element more that stays zero, so the
// answer is always terminated.
#define XCV_ANSWER_BYTES 128
#define SYSTEM_TEXT_CHARS 256

// Without a plug-in the lines are on; with one, its SocketErrorLines setting decides.
BOOL SocketErrorLines() { return !g_Monitor.PlugIn || g_Monitor.PlugIn->SocketErrorLines; }

// Whether bytes wait on the socket now: a look that waits a moment at most and takes nothing.
BOOL BytesWaiting(ULONGLONG socketValue) {
    SOCKET s = static_cast<SOCKET>(socketValue);
    DWORD moment = 1;
    // The 1 ms receive time-out stays on the socket afterwards; ReceiveBefore sets its own before
    // each receive.
    if (setsockopt(s, SOL_SOCKET, SO_RCVTIMEO, reinterpret_cast<const char*>(&moment), sizeof moment) == SOCKET_ERROR)
        return FALSE;
    char byte = 0;
    // MSG_PEEK leaves the byte queued; a closed peer (0), a time-out or an error all answer FALSE.
    return recv(s, &byte, 1, MSG_PEEK) > 0;
}

} // namespace

void print_socket_error(const char* text) {
    if (!SocketErrorLines()) return;
    DWORD debug = DebugSwitch();
    if (!(debug & DEBUG_SOCKET_ERRORS)) return;
    // The error is read first and restored at the end, so the caller still sees it after
    // FormatMessageA and the log call.
    int error = WSAGetLastError();
    char system[SYSTEM_TEXT_CHARS];
    // The system text is added only when its debug bit is set and FormatMessageA yields text;
    // otherwise only the number is written.
    if ((debug & DEBUG_SYSTEM_TEXT) &&
        FormatMessageA(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS |
                           FORMAT_MESSAGE_MAX_WIDTH_MASK,
                       nullptr, static_cast<DWORD>(error), 0, system, sizeof system, nullptr) > 0)
        LmDebugF("%s: %d - %s\n", text, error, system);
    else
        LmDebugF("%s: %d\n", text, error);
    WSASetLastError(error);
}

BOOL GetNetworkPortInfo(LPCSTR host, WCHAR* answer, DWORD bytes) {
    // The object name is ",XcvPort " followed by the host up to its first comma; the 16 extra
    // elements hold that prefix.
    WCHAR object[HOST_NAME_MAX_CHARS + 16] = u",XcvPort ";
    int at = lstrlenW(object);
    WCHAR wide[HOST_NAME_MAX_CHARS + 1];
    // A host too long for the buffer makes the conversion fail, and then no spooler call is made.
    if (MultiByteToWideChar(CP_ACP, 0, host, -1, wide, HOST_NAME_MAX_CHARS + 1) <= 0) return FALSE;
    for (int i = 0; wide[i] && wide[i] != u','; ++i) object[at++] = wide[i];
    object[at] = 0;
    BOOL debug = SocketErrorLines() && (DebugSwitch() & DEBUG_SOCKET_ERRORS);
    HANDLE xcv = nullptr;
    if (!OpenPrinterW(object, &xcv, nullptr)) {
        if (debug) LmDebugF("XcvData() OpenPrinter fail: %d\n", GetLastError());
        return FALSE;
    }
    DWORD needed = 0, status = 0;
    BOOL ok = XcvDataW(xcv, u"IPAddress", nullptr, 0, reinterpret_cast<LPBYTE>(answer), bytes,
                       &needed, &status);
    // Success needs both the call and the status it hands back.
    if (ok && status != ERROR_SUCCESS) ok = FALSE;
    if (!ok && debug) LmDebugF("XcvData() IPAddress failed: %d,%d\n", GetLastError(), status);
    ClosePrinter(xcv);
    return ok;
}

BOOL get_ip_address(LPCWSTR portName, DWORD* address) {
    char name[HOST_NAME_MAX_CHARS + 1];
    int length = lstrlenW(portName);
    // At most 259 characters are converted, the byte count n places the terminator, and the name
    // is cut at its first comma: "printer1,2" looks up "printer1".
    int n = WideCharToMultiByte(CP_ACP, 0, portName,
                                length < HOST_NAME_MAX_CHARS ? length : HOST_NAME_MAX_CHARS, name,
                                HOST_NAME_MAX_CHARS, nullptr, nullptr);
    name[n > 0 ? n : 0] = 0;
    for (char* c = name; *c; ++c) {
        if (*c == ',') {
            *c = 0;
            break;
        }
    }
    LmDebugF("Port name: %s\n", name);
    in_addr found{};
    // The name is looked up first; only when that yields no address is the port's configuration
    // asked through XCV.
    hostent* host = gethostbyname(name);
    if (host && host->h_addr_list && host->h_addr_list[0]) {
        const auto* bytes = reinterpret_cast<const u_char*>(host->h_addr_list[0]);
        // The first address is copied byte by byte, keeping the network order that s_addr holds.
        found.S_un.S_un_b.s_b1 = bytes[0];
        found.S_un.S_un_b.s_b2 = bytes[1];
        found.S_un.S_un_b.s_b3 = bytes[2];
        found.S_un.S_un_b.s_b4 = bytes[3];
    } else {
        LmDebugF("Couldn't find printer on DNS - Using GetNetworkPortInfo\n");
        WCHAR answer[XCV_ANSWER_BYTES / sizeof(WCHAR) + 1] = {};
        if (!GetNetworkPortInfo(name, answer, XCV_ANSWER_BYTES)) {
            LmDebugF("GetNetworkPortInfo FAIL\n");
            return FALSE;
        }
        char text[XCV_ANSWER_BYTES + 1] = {};
        if (WideCharToMultiByte(CP_ACP, 0, answer, -1, text, XCV_ANSWER_BYTES, nullptr, nullptr) <= 0) {
            if (DebugSwitch() & DEBUG_SOCKET_ERRORS)
                LmDebugF("WideCharToMultiByte Fail: %d\n", GetLastError());
            return FALSE;
        }
        found.s_addr = inet_addr(text);
        // inet_addr answers INADDR_NONE for text that is not an address, which fails the lookup.
        if (found.s_addr == INADDR_NONE) return FALSE;
    }
    LmDebugF("Resolved IP address: %d.%d.%d.%d\n", found.S_un.S_un_b.s_b1, found.S_un.S_un_b.s_b2,
             found.S_un.S_un_b.s_b3, found.S_un.S_un_b.s_b4);
    *address = found.s_addr;
    return TRUE;
}

int open_socket(ULONGLONG* socketOut, LPCWSTR portName) {
    DWORD address = 0;
    if (!get_ip_address(portName, &address)) {
        print_socket_error("get_ip_address() failed");
        return OPEN_SOCKET_NO_ADDRESS;
    }
    SOCKET s = socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
    if (s == INVALID_SOCKET) {
        print_socket_error("socket() failed");
        // A failed socket() reports the same code as a failed address lookup.
        return OPEN_SOCKET_NO_ADDRESS;
    }
    sockaddr_in peer{};
    peer.sin_family = AF_INET;
    peer.sin_port = htons(STATUS_CHANNEL_PORT);
    peer.sin_addr.s_addr = address;
    if (connect(s, reinterpret_cast<const sockaddr*>(&peer), sizeof peer) == SOCKET_ERROR) {
        int error = WSAGetLastError();
        closesocket(s); // nothing was exchanged: no orderly close to wait for
        // The connect error is put back after closesocket so print_socket_error reports it.
        WSASetLastError(error);
        print_socket_error("connect() failed");
        return OPEN_SOCKET_CONNECT_FAILED;
    }
    DWORD timeout = STATUS_RECEIVE_TIMEOUT;
    if (setsockopt(s, SOL_SOCKET, SO_RCVTIMEO, reinterpret_cast<const char*>(&timeout),
                   sizeof timeout) == SOCKET_ERROR) {
        print_socket_error("setsockopt() rcv_to failed");
        // Here the connection stands, so it goes through the orderly close.
        close_socket(s);
        return OPEN_SOCKET_TIMEOUT_OPTION;
    }
    // A printer that stops reading its channel holds a request no longer than a reply.
    DWORD sendWait = ReplyTimeoutMs();
    setsockopt(s, SOL_SOCKET, SO_SNDTIMEO, reinterpret_cast<const char*>(&sendWait), sizeof sendWait);
    *socketOut = s;
    return OPEN_SOCKET_OK;
}

void close_socket(ULONGLONG socketValue) {
    SOCKET s = static_cast<SOCKET>(socketValue);
    if (shutdown(s, SD_SEND) == SOCKET_ERROR) print_socket_error("shutdown() failed");
    // What the printer still sends is read until it closes its side, for one receive time-out at
    // most: a printer that keeps sending, or never closes, is cut off then.
    const ULONGLONG deadline = GetTickCount64() + STATUS_RECEIVE_TIMEOUT;
    BYTE drain[1023];
    for (;;) {
        int n = ReceiveBefore(s, drain, sizeof drain, deadline);
        // 0 means the printer closed its side; SOCKET_ERROR with WSAETIMEDOUT is the deadline
        // passing and is not logged.
        if (n == 0) break;
        if (n == SOCKET_ERROR) {
            if (WSAGetLastError() != WSAETIMEDOUT) print_socket_error("close_socket: recv loop");
            break;
        }
    }
    if (closesocket(s) == SOCKET_ERROR) print_socket_error("close_socket() failed");
}

int ReceiveBefore(ULONGLONG socketValue, BYTE* buffer, DWORD size, ULONGLONG deadline) {
    SOCKET s = static_cast<SOCKET>(socketValue);
    DWORD left = TimeLeft(deadline);
    // With no time left it fails at once with WSAETIMEDOUT, as a time-out from recv would.
    if (left == 0) {
        WSASetLastError(WSAETIMEDOUT);
        return SOCKET_ERROR;
    }
    // Each receive waits the smaller of the time left and STATUS_RECEIVE_TIMEOUT: with 300 ms left
    // and a longer time-out, it waits 300 ms.
    DWORD wait = left < STATUS_RECEIVE_TIMEOUT ? left : STATUS_RECEIVE_TIMEOUT;
    if (setsockopt(s, SOL_SOCKET, SO_RCVTIMEO, reinterpret_cast<const char*>(&wait), sizeof wait) == SOCKET_ERROR)
        return SOCKET_ERROR;
    return recv(s, reinterpret_cast<char*>(buffer), static_cast<int>(size), 0);
}

BOOL send_request(ULONGLONG socketValue, const BYTE* bytes, DWORD count) {
    SOCKET s = static_cast<SOCKET>(socketValue);
    DWORD sent = 0;
    // send may take only part of the bytes, so it is called again from where it stopped until all
    // count bytes are out.
    while (sent < count) {
        int n = send(s, reinterpret_cast<const char*>(bytes + sent), static_cast<int>(count - sent), 0);
        if (n == SOCKET_ERROR || n <= 0) {
            print_socket_error("close_socket() failed");
            return FALSE;
        }
        sent += static_cast<DWORD>(n);
    }
    return TRUE;
}

BOOL EnsureSocketOpen(PortRecord* port) {
    PortInstance* inst = port->Instance;
    if (!inst) return FALSE;
    // No socket is opened while the port is closing; a socket already open is reused as it is.
    if (!inst->SocketOpen && !port->Closing) {
        ULONGLONG s = 0;
        int result = open_socket(&s, port->PortName);
        WCHAR name[DISPLAY_NAME_CHARS];
        if (result == OPEN_SOCKET_OK) {
            // The handle is published under the session lock, which InterruptStatusSocket takes.
            EnterCriticalSection(&port->SessionLock);
            inst->Socket = s;
            inst->SocketOpen = 1;
            LeaveCriticalSection(&port->SessionLock);
            GetPortDisplayName(port, name);
            LmDebugP("Ethernet: Socket Opened (%S)\n", name);
        } else {
            inst->SocketOpen = 0;
            GetPortDisplayName(port, name);
            LmDebugP("Ethernet: Unable to open socket (%S)\n", name);
        }
    }
    return inst->SocketOpen;
}

void CloseStatusSocket(PortRecord* port) {
    PortInstance* inst = port->Instance;
    if (!inst) return;
    WCHAR name[DISPLAY_NAME_CHARS];
    GetPortDisplayName(port, name);
    LmDebugP("Ethernet: Closing Socket (%S)\n", name);
    // The handle is taken and the flag cleared under the lock, so InterruptStatusSocket cannot
    // shut down a handle that is being closed; the close itself, which may wait a receive
    // time-out, runs outside the lock.
    EnterCriticalSection(&port->SessionLock);
    BOOL open = inst->SocketOpen;
    ULONGLONG s = inst->Socket;
    inst->SocketOpen = 0;
    LeaveCriticalSection(&port->SessionLock);
    if (open) close_socket(s);
}

void InterruptStatusSocket(PortRecord* port) {
    EnterCriticalSection(&port->SessionLock);
    PortInstance* inst = port->Instance;
    // Only shuts the socket down, so further sends and receives on it fail; the handle stays open
    // for CloseStatusSocket.
    if (inst && inst->SocketOpen) shutdown(static_cast<SOCKET>(inst->Socket), SD_BOTH);
    LeaveCriticalSection(&port->SessionLock);
}

BOOL NothingBeyondReply(PortRecord* port) {
    PortInstance* inst = port->Instance;
    // No socket, or no byte waiting after the reply, both count as in step.
    if (!inst || !inst->SocketOpen || !BytesWaiting(inst->Socket)) return TRUE;
    LmDebugP("Reply ran on beyond its end: the channel starts again (%S)\n", NameOf(port).Text);
    CloseStatusSocket(port);
    // With the socket closed, the next EnsureSocketOpen, as StatusChannelInStep calls it, opens a
    // fresh one.
    SetLastError(REPLY_OUT_OF_STEP);
    return FALSE;
}

BOOL StatusChannelInStep(PortRecord* port) {
    PortInstance* inst = port->Instance;
    // Leftover bytes close the channel before it is opened again, so the next request starts on a
    // socket with nothing queued.
    if (inst && inst->SocketOpen && BytesWaiting(inst->Socket)) {
        LmDebugP("Bytes of an earlier reply wait on the channel: it starts again (%S)\n", NameOf(port).Text);
        CloseStatusSocket(port);
    }
    if (EnsureSocketOpen(port)) return TRUE;
    SetLastError(REPLY_NO_ANSWER);
    return FALSE;
}
