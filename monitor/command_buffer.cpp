// The command buffer and the user's answers: commands that clients queue (built-in ones, and the
// stored "GeneralCommand" of the SDK) wait in the buffer until a poll sends them; the user's OK or
// Cancel from the status utility goes out before anything else. What does not go out stays
// pending for the next poll.
#include <cstring>
#include <initializer_list>

#include "common/command_frame.h"
#include "monitor/frame/spooler_calls.h"
#include "monitor/frame/status_key.h"
#include "monitor/frame/status_transport.h"
#include "monitor/trvmon.h"
#include "plat/spooler.h"

namespace {

#define GENERAL_COMMAND_VALUE "GeneralCommand"
#define DEBUG_TEXT_CHARS 300

// Under the session lock: the frame becomes the pending command.
void PutCommand(PortInstance* inst, const BYTE* frame, DWORD length, BOOL stored) {
    std::memcpy(inst->CommandBuffer, frame, length);
    if (length < sizeof inst->CommandBuffer) inst->CommandBuffer[length] = 0;
    inst->CommandLength = length;
    inst->CommandStored = stored;
    ++inst->CommandSerial;
    inst->CommandPending = 1;
}

// The frame's text (from the end of the preamble) for a debug line, secrets masked.
void DebugText(const BYTE* frame, DWORD length, char* text) {
    char raw[COMMAND_FRAME_MAX_BYTES + 1] = {};
    if (length > COMMAND_PREAMBLE_BYTES)
        std::memcpy(raw, frame + COMMAND_PREAMBLE_BYTES, length - COMMAND_PREAMBLE_BYTES);
    MaskCommandText(raw, text, DEBUG_TEXT_CHARS);
}

// Sends on the status socket and has the printer answer a state query on the same connection: a
// printer that went away takes the bytes into the void without any error, so only its answer
// tells that it was there to take them. A send that is not confirmed closes the socket.
BOOL SendConfirmed(PortRecord* port, const BYTE* bytes, DWORD count) {
    PortInstance* inst = port->Instance;
    BYTE reply[STATUS_REPLY_BUFFER];
    DWORD answered = 0;
    if (EnsureSocketOpen(port) && send_request(inst->Socket, bytes, count) &&
        query_printer(port, REQUEST_GPS, reply, &answered))
        return TRUE;
    if (inst->SocketOpen) CloseStatusSocket(port);
    return FALSE;
}

// The stored "GeneralCommand" goes once it has been sent, unless a client stored another one since.
void DeleteSentCommand(PortRecord* port, const BYTE* frame, DWORD length) {
    HANDLE printer = OpenPortPrinter(port, PRINTER_ACCESS_ADMINISTER);
    if (!printer) return;
    BYTE stored[COMMAND_FRAME_MAX_BYTES];
    DWORD type = 0, needed = 0;
    if (GetPrinterDataA(printer, const_cast<LPSTR>(GENERAL_COMMAND_VALUE), &type, stored, sizeof stored,
                        &needed) == ERROR_SUCCESS &&
        CommandFrameLength(stored, needed) == length && std::memcmp(stored, frame, length) == 0)
        DeletePrinterDataW(printer, const_cast<LPWSTR>(u"GeneralCommand"));
    ClosePrinter(printer);
}

} // namespace

void MaskCommandText(const char* text, char* masked, DWORD size) {
    DWORD n = 0;
    for (; text[n] && n + 1 < size; ++n) masked[n] = text[n];
    masked[n] = 0;
    // Everything after a password command's word is secret.
    for (const char* word : {"PWDSET", "PWDUSE"}) {
        for (char* at = std::strstr(masked, word); at; at = std::strstr(at, word)) {
            at += std::strlen(word);
            for (char* c = at; *c; ++c) *c = '*';
        }
    }
}

BOOL QueueCommand(PortRecord* port, const char* text) {
    BYTE frame[COMMAND_FRAME_MAX_BYTES];
    DWORD length = BuildCommandFrame(text, frame, sizeof frame);
    if (!length) return FALSE;
    EnterCriticalSection(&port->SessionLock);
    PutCommand(port->Instance, frame, length, FALSE);
    LeaveCriticalSection(&port->SessionLock);
    return TRUE;
}

BOOL QueueStoredCommand(PortRecord* port) {
    // The command may carry a password: only an administrator's handle reads it.
    HANDLE printer = OpenPortPrinter(port, PRINTER_ACCESS_ADMINISTER);
    if (!printer) return FALSE;
    LmDebugP("General Command Free");
    BYTE frame[COMMAND_FRAME_MAX_BYTES];
    DWORD type = 0, needed = 0;
    DWORD status = GetPrinterDataA(printer, const_cast<LPSTR>(GENERAL_COMMAND_VALUE), &type, frame,
                                   sizeof frame, &needed);
    ClosePrinter(printer);
    if (status != ERROR_SUCCESS) return FALSE;
    // One whole command frame, without frame bytes inside its text; anything else is refused.
    DWORD length = CommandFrameLength(frame, needed);
    if (!length) return FALSE;
    char text[DEBUG_TEXT_CHARS];
    DebugText(frame, length, text);
    LmDebugP("General Command : %s (%S)\n", text, NameOf(port).Text);
    EnterCriticalSection(&port->SessionLock);
    PutCommand(port->Instance, frame, length, TRUE);
    LeaveCriticalSection(&port->SessionLock);
    return TRUE;
}

BOOL lmhSendCommandBuffer(PortRecord* port, BOOL confirm) {
    PortInstance* inst = port->Instance;
    if (IsFilePort(port)) return FALSE;
    BYTE frame[COMMAND_FRAME_MAX_BYTES];
    EnterCriticalSection(&port->SessionLock);
    DWORD length = inst->CommandLength, serial = inst->CommandSerial;
    BOOL stored = inst->CommandStored;
    std::memcpy(frame, inst->CommandBuffer, length);
    LeaveCriticalSection(&port->SessionLock);

    char text[DEBUG_TEXT_CHARS];
    DebugText(frame, length, text);
    LmDebugP("Sending General Command (%s):%S\n", text, NameOf(port).Text);
    BOOL sent;
    if (inst->ConnectionType == CONN_NETWORK && confirm) {
        sent = SendConfirmed(port, frame, length);
    } else if (inst->ConnectionType == CONN_NETWORK) {
        sent = EnsureSocketOpen(port) && send_request(inst->Socket, frame, length);
        if (!sent && inst->SocketOpen) CloseStatusSocket(port);
    } else {
        sent = WriteToPrinter(port, frame, length);
    }
    if (!sent) {
        LmDebugP("Sending General Command failed, kept for the next poll (%S)\n", NameOf(port).Text);
        return FALSE;
    }
    EnterCriticalSection(&port->SessionLock);
    if (inst->CommandSerial == serial) inst->CommandPending = 0; // not replaced meanwhile
    LeaveCriticalSection(&port->SessionLock);
    if (stored) DeleteSentCommand(port, frame, length);
    return TRUE;
}

void SendOkCancel(PortRecord* port, BOOL ok) {
    PortInstance* inst = port->Instance;
    if (IsFilePort(port)) return;
    RastelRequest request = ok ? REQUEST_OKY : REQUEST_CAN;
    const char* answer = ok ? "OK" : "Cancel";
    if (inst->ConnectionType == CONN_NETWORK) {
        if (!EnsureSocketOpen(port)) return;
        LmDebugP("Send %s on TCP/IP (%S)\n", answer, NameOf(port).Text);
        BYTE bytes[32];
        DWORD length = BuildRastelRequest(request, 0, TRUE, bytes, sizeof bytes);
        if (!SendConfirmed(port, bytes, length)) return;
        LmDebugP("Send %s on TCP/IP: Success (%S)\n", answer, NameOf(port).Text);
    } else {
        if (ok) LmDebugP("Send OK (USB/LPT) %S\n", NameOf(port).Text);
        if (!WriteRequest(port, request, 0)) {
            LmDebugP("Send %s (USB/LPT): Fail %S\n", answer, NameOf(port).Text);
            return;
        }
        LmDebugP("Send %s (USB/LPT): Success %S\n", answer, NameOf(port).Text);
    }
    UserAnswerSent(port, ok);
}

void DoPendingWork(PortRecord* port) {
    PortInstance* inst = port->Instance;
    EnterCriticalSection(&port->SessionLock);
    BOOL ok = inst->OkPending, cancel = inst->CancelPending, mag = inst->MagReadPending,
         command = inst->CommandPending;
    LeaveCriticalSection(&port->SessionLock);
    if (ok)
        SendOkCancel(port, TRUE);
    else if (cancel)
        SendOkCancel(port, FALSE);
    else if (mag)
        QueryMagStripe(port);
    else if (command)
        lmhSendCommandBuffer(port, TRUE);
}
