// What SRNMON reads from and sends to a printer of the second family: over the network, request
// packets on the port's status socket and their replies; over USB, vendor control requests carried
// by the USB port monitor, and packets written through the port.
#include <cstring>

#include "monitor/frame/status_transport.h"
#include "plat/winsock.h"
#include "srnmon/srnmon.h"

namespace {

// The previews request's value, and the most bytes a USB previews answer may bring.
constexpr WORD kPreviewsValue = DAT_PREVIEWS;
// A reply read back through a USB port waits up to 20 s for each of its reads.
constexpr DWORD kReplyReadWaitMs = 20000;

BOOL IsNetworkPort(const PortRecord* port) { return port->Instance->ConnectionType == CONN_NETWORK; }

// A request without payload on the status socket, which is opened when it is closed (and opened
// again when an earlier reply left bytes on it). FALSE with the reason.
BOOL SendRequest(PortRecord* port, DWORD command, DWORD argument) {
    BYTE header[SARNET_HEADER_SIZE];
    BuildSarnetRequest(header, command, argument);
    if (StatusChannelInStep(port) && sarnet_send(port, header, sizeof header)) return TRUE;
    SetLastError(REPLY_NO_ANSWER);
    return FALSE;
}

// A USB vendor request through the underlying port monitor, within the deadline of a reply;
// *returned takes the answer's length. FALSE with the reason (REPLY_OUT_OF_STEP for an answer
// that ran on beyond the room asked for).
BOOL VendorRequest(PortRecord* port, BYTE code, WORD value, BYTE* destination, DWORD size, DWORD* returned) {
    BYTE request[SARNET_VENDOR_REQUEST_BYTES];
    BuildVendorRequest(request, code, value);
    if (PortControlRequest(port, IOCTL_USBPRINT_VENDOR_GET_COMMAND, request, sizeof request, destination, size,
                           returned))
        return TRUE;
    SetLastError(ReplyFailure(GetLastError()));
    return FALSE;
}

// A record received whole on the status socket, with nothing behind it.
BOOL ReceiveRecord(PortRecord* port, BYTE* buffer, DWORD count, BOOL recordMode) {
    return sarnet_recv(port, buffer, count, recordMode) >= 0 && NothingBeyondReply(port);
}

DWORD FirstWord(const BYTE* bytes) {
    DWORD value;
    std::memcpy(&value, bytes, sizeof value);
    return value;
}

// The previews block, whose first word is its size, into a buffer of that size (the caller frees
// it with LocalFree). *received takes the bytes that came.
BYTE* ReadPreviewsBlock(PortRecord* port, DWORD* received) {
    *received = 0;
    if (IsNetworkPort(port)) {
        if (!SendRequest(port, JOB_GET_LUMASEAL_PREVIEWS, DAT_PREVIEWS)) return nullptr;
        BYTE head[sizeof(DWORD)];
        if (sarnet_recv(port, head, sizeof head, TRUE) < 0) return nullptr;
        DWORD block = FirstWord(head);
        if (block < sizeof head || block > SARNET_PREVIEWS_MAX_SIZE) {
            CloseStatusSocket(port); // a size no block has: the rest cannot be told from the next reply
            return nullptr;
        }
        auto bytes = static_cast<BYTE*>(LocalAlloc(LPTR, block));
        if (!bytes) {
            CloseStatusSocket(port);
            return nullptr;
        }
        std::memcpy(bytes, head, sizeof head);
        if (!ReceiveRecord(port, bytes + sizeof head, block - sizeof head, TRUE)) {
            DWORD why = GetLastError();
            LocalFree(bytes);
            SetLastError(why);
            return nullptr;
        }
        *received = block;
        return bytes;
    }
    // Over USB the answer is one control transfer of at most the room offered; the block says its
    // own size, and an answer longer than that ran on.
    auto bytes = static_cast<BYTE*>(LocalAlloc(LPTR, SARNET_PREVIEWS_MAX_SIZE));
    if (!bytes) return nullptr;
    DWORD count = 0;
    BOOL ok = VendorRequest(port, VR_GET_PREVIEWS, kPreviewsValue, bytes, SARNET_PREVIEWS_MAX_SIZE, &count);
    DWORD why = GetLastError();
    if (ok && count >= sizeof(DWORD) && count > FirstWord(bytes)) {
        LmDebugP("Previews answer of %u bytes for a block of %u: out of step\n", count, FirstWord(bytes));
        ok = FALSE;
        why = REPLY_OUT_OF_STEP;
    }
    if (!ok) {
        LocalFree(bytes);
        SetLastError(why);
        return nullptr;
    }
    *received = count;
    return bytes;
}

BOOL GetPreviews(PortRecord* port, BYTE* destination, DWORD size) {
    DWORD received = 0;
    BYTE* block = ReadPreviewsBlock(port, &received);
    port->Instance->DataReceived = received;
    if (!block) return FALSE;
    std::memcpy(destination, block, received < size ? received : size);
    LocalFree(block);
    return TRUE;
}

// The reply of a JOB_GET on the status socket: its 8-byte head, which names the item and its
// size, then the item. A head that names another item or size means that the channel is out of
// step (a reply before ran longer or shorter than it said): the socket is closed, so that the next
// request starts on a clean channel, and nothing of the reply is taken.
BOOL ReceiveItemReply(PortRecord* port, DWORD item, BYTE* record, DWORD itemSize) {
    BYTE head[SARNET_REPLY_HEAD_SIZE];
    if (sarnet_recv(port, head, sizeof head, TRUE) < 0) return FALSE;
    DWORD named[2];
    std::memcpy(named, head, sizeof named);
    if (named[0] != item || named[1] != itemSize) {
        LmDebugP("Reply head names item %u of %u bytes, not %u of %u: the channel starts again\n", named[0],
                 named[1], item, itemSize);
        CloseStatusSocket(port);
        SetLastError(REPLY_OUT_OF_STEP);
        return FALSE;
    }
    return ReceiveRecord(port, record, itemSize, TRUE);
}

// One item (0 to 16) read whole into a record of its own size.
BOOL GetItem(PortRecord* port, DWORD item, BYTE* destination, DWORD size) {
    PortInstance* inst = port->Instance;
    DWORD itemSize = SarnetItemSize(item);
    BYTE record[SARNET_ITEM_MAX_SIZE] = {};
    BOOL ok;
    DWORD received = 0;
    if (IsNetworkPort(port)) {
        ok = SendRequest(port, JOB_GET, item) && ReceiveItemReply(port, item, record, itemSize);
        if (ok) received = itemSize;
    } else {
        ok = VendorRequest(port, VR_GET_DATA, static_cast<WORD>(item), record, itemSize, &received);
    }
    DWORD why = GetLastError();
    inst->DataReceived = received;
    if (ok) std::memcpy(destination, record, received < size ? received : size);
    if (!ok) SetLastError(ReplyFailure(why));
    return ok;
}

} // namespace

void BuildSarnetRequest(BYTE* header, DWORD command, DWORD argument) {
    BuildSarnetPacketHeader(header, SARNET_HEADER_SIZE, command, argument, 0);
}

void BuildVendorRequest(BYTE* request, BYTE code, WORD value) {
    request[0] = code;
    request[1] = static_cast<BYTE>(value >> 8);
    request[2] = static_cast<BYTE>(value & 0xFF);
}

BOOL sarnet_send(PortRecord* port, const BYTE* bytes, DWORD count) {
    PortInstance* inst = port->Instance;
    if (!inst->SocketOpen) return FALSE;
    DWORD timeout = STATUS_RECEIVE_TIMEOUT;
    if (setsockopt(static_cast<SOCKET>(inst->Socket), SOL_SOCKET, SO_RCVTIMEO, reinterpret_cast<const char*>(&timeout),
                   sizeof timeout) == SOCKET_ERROR) {
        CloseStatusSocket(port);
        OutputDebugStringA("YUK!! PRINTER DROPPED SOCKET!\n");
        return FALSE;
    }
    if (send_request(inst->Socket, bytes, count)) return TRUE;
    CloseStatusSocket(port);
    return FALSE;
}

int sarnet_recv(PortRecord* port, BYTE* buffer, DWORD count, BOOL recordMode) {
    PortInstance* inst = port->Instance;
    std::memset(buffer, 0, count);
    SetLastError(REPLY_NO_ANSWER); // the answer of every failure below
    if (!inst->SocketOpen) return -1;
    const ULONGLONG deadline = ReplyDeadline();
    int attempts = recordMode ? STATUS_RECEIVE_RETRIES_ONE : STATUS_RECEIVE_RETRIES;
    DWORD received = 0;
    while (received < count) {
        int n = ReceiveBefore(inst->Socket, buffer + received, count - received, deadline);
        if (n > 0) {
            received += static_cast<DWORD>(n);
            continue;
        }
        if (n == SOCKET_ERROR && WSAGetLastError() == WSAETIMEDOUT && --attempts > 0 && TimeLeft(deadline) > 0)
            continue;
        // Closed by the printer, aborted, reset, any other error, the retries ran out or the whole
        // read took longer than its deadline.
        CloseStatusSocket(port);
        SetLastError(REPLY_NO_ANSWER);
        return -1;
    }
    return static_cast<int>(received);
}

BOOL ReceivePacketReply(PortRecord* port, BYTE* buffer, DWORD count, BOOL last) {
    if (IsNetworkPort(port))
        return sarnet_recv(port, buffer, count, TRUE) >= 0 && (!last || NothingBeyondReply(port));
    DWORD received = 0;
    return ReadReplyThroughPort(port, buffer, count, &received, ReplyShape{count, nullptr, nullptr, !last},
                                kReplyReadWaitMs);
}

BOOL SarnetGetData(PortRecord* port, DWORD item, BYTE* destination, DWORD size) {
    PortInstance* inst = port->Instance;
    BOOL previews = inst->PreviewsRequested != 0;
    inst->PreviewsRequested = 0;
    inst->DataReceived = 0;
    if (previews) return GetPreviews(port, destination, size);
    if (SarnetItemSize(item) == 0) {
        SetLastError(ERROR_INVALID_PARAMETER); // no such item: its reply could not be read
        return FALSE;
    }
    return GetItem(port, item, destination, size);
}

BOOL SarnetReadRegister(PortRecord* port, BYTE* destination) {
    PortInstance* inst = port->Instance;
    DWORD received = 0;
    BOOL ok;
    if (IsNetworkPort(port)) {
        ok = SendRequest(port, JOB_GET_REGISTER, SARNET_REGISTER_FPGA) &&
             ReceiveRecord(port, destination, SARNET_REGISTER_SIZE, TRUE);
        if (ok) received = SARNET_REGISTER_SIZE;
    } else {
        ok = VendorRequest(port, VR_GET_REGISTER, SARNET_REGISTER_FPGA, destination, SARNET_REGISTER_SIZE, &received);
    }
    inst->DataReceived = received;
    return ok;
}

BOOL SarnetReadErrorLog(PortRecord* port, BYTE* destination) {
    PortInstance* inst = port->Instance;
    DWORD received = 0;
    BOOL ok;
    if (IsNetworkPort(port)) {
        ok = SendRequest(port, JOB_GET_ERROR_LOG, 0) && ReceiveRecord(port, destination, SARNET_ERROR_LOG_SIZE, FALSE);
        if (ok) received = SARNET_ERROR_LOG_SIZE;
    } else {
        ok = VendorRequest(port, VR_GET_ERROR_LOG, 0, destination, SARNET_ERROR_LOG_SIZE, &received);
    }
    inst->DataReceived = received;
    return ok;
}

BOOL SarnetQueryError(PortRecord* port, BYTE* destination) {
    if (!SendRequest(port, JOB_GET, DAT_RO_ERROR) ||
        !ReceiveItemReply(port, DAT_RO_ERROR, destination, sizeof(PrinterError)))
        return FALSE;
    port->Instance->DataReceived = sizeof(PrinterError);
    return TRUE;
}

BOOL SendSarnetCommand(PortRecord* port, DWORD answer) {
    BYTE header[SARNET_HEADER_SIZE];
    BuildSarnetRequest(header, JOB_RESPONSE, answer);
    if (IsNetworkPort(port)) return sarnet_send(port, header, sizeof header);
    return WriteToPrinter(port, header, sizeof header);
}
