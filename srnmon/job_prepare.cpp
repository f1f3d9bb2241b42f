// Packets prepared by another program: the printer data "JobPrepare" holds a whole packet that
// "JobCommand" and "JobRequest" pass to the printer, or ("JobGet") the number of a data item.
//
// A packet is checked before it goes out: a header of the family's tag and version, one of the
// commands a client sends as a header of its own (the print and firmware packets travel as
// documents through the spooler), and for a read an item whose reply size is known. Only a client
// that may administer the printer sends it packets; a packet waits while a job prints on the port,
// so that it never lands among the job's bytes, and its reply is read, so that nothing of it is
// left on the channel for the next request to take.
#include <cstring>

#include "monitor/frame/spooler_calls.h"
#include "monitor/frame/status_transport.h"
#include "plat/spooler.h"
#include "srnmon/srnmon.h"

namespace {

#define JOB_PREPARE_VALUE "JobPrepare"
#define DRAIN_CHUNK 4096

// The stored size of "JobPrepare"; 0 when it is missing.
DWORD JobPrepareSize(PortRecord* port) {
    HANDLE printer = OpenPortPrinter(port, 0);
    if (!printer) return 0;
    DWORD type = 0, needed = 0;
    DWORD status = GetPrinterDataA(printer, const_cast<LPSTR>(JOB_PREPARE_VALUE), &type, nullptr, 0, &needed);
    ClosePrinter(printer);
    return status == ERROR_MORE_DATA ? needed : 0;
}

// The bytes of the packet's reply: the item after its reply head, the register, the error log;
// the previews block tells its own size (answers TRUE with *size 0 for it); commands without a
// reply answer 0. FALSE for a command a client does not send this way.
BOOL ReplySize(const SarnetPacketHeader& header, DWORD* size) {
    switch (header.Command) {
    case JOB_GET:
        *size = SarnetItemSize(header.Argument);
        if (*size == 0) return FALSE;
        *size += SARNET_REPLY_HEAD_SIZE;
        return TRUE;
    case JOB_GET_REGISTER: *size = SARNET_REGISTER_SIZE; return TRUE;
    case JOB_GET_ERROR_LOG: *size = SARNET_ERROR_LOG_SIZE; return TRUE;
    case JOB_GET_LUMASEAL_PREVIEWS:
    case JOB_CLEAN:
    case JOB_RESPONSE:
    case JOB_TEST_PRINT:
    case JOB_RESET: *size = 0; return TRUE;
    default: return FALSE;
    }
}

BOOL Refuse(const char* why) {
    LmDebugF("SNLM - *** JobPrepare refused: %s ***\n", why);
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
}

// Reads and drops the rest of a reply, count bytes, the last of them with nothing behind.
BOOL Drain(PortRecord* port, DWORD count) {
    BYTE sink[DRAIN_CHUNK];
    while (count) {
        DWORD n = count < sizeof sink ? count : sizeof sink;
        if (!ReceivePacketReply(port, sink, n, n == count)) return FALSE;
        count -= n;
    }
    return TRUE;
}

BOOL DrainReply(PortRecord* port, const SarnetPacketHeader& header, DWORD size) {
    if (header.Command != JOB_GET_LUMASEAL_PREVIEWS) return Drain(port, size);
    BYTE head[sizeof(DWORD)];
    if (!ReceivePacketReply(port, head, sizeof head, FALSE)) return FALSE;
    DWORD block;
    std::memcpy(&block, head, sizeof block);
    if (block < sizeof head || block > SARNET_PREVIEWS_MAX_SIZE) {
        SetLastError(REPLY_OUT_OF_STEP);
        return FALSE;
    }
    return Drain(port, block - sizeof head);
}

// Sends the checked packet and reads its reply, holding the port against jobs and the poll.
BOOL SendAndDrain(PortRecord* port, const BYTE* packet, DWORD replySize, BOOL request) {
    PortInstance* inst = port->Instance;
    // The port first: the polls go on while the packet waits for a job to end.
    const ULONGLONG came = GetTickCount64();
    if (WaitForSingleObject(port->PortAccessEvent, RequestPortWait()) != WAIT_OBJECT_0) {
        SetLastError(ERROR_BUSY);
        return FALSE;
    }
    // Then the channel: a running poll (the job's end starts one) is let finish.
    if (!TakePollBusyWithin(port, RequestWaitLeft(came))) {
        SetEvent(port->PortAccessEvent);
        LmDebugOut("SNLM - *** JobPrepare: the printer stays busy ***\n");
        SetLastError(ERROR_BUSY);
        return FALSE;
    }
    HexDumpCommand("Sending Sarnet Command", packet, SARNET_HEADER_SIZE);
    if (inst->ConnectionType == CONN_USB && !PortFlag(port, PORT_FLAG_JOB))
        DrainPort(port, ReplyDeadline()); // what a reply before left is never taken for this one's
    BOOL sent = inst->ConnectionType == CONN_USB ? WriteToPrinter(port, packet, SARNET_HEADER_SIZE)
                                                 : StatusChannelInStep(port) && sarnet_send(port, packet, SARNET_HEADER_SIZE);
    const auto& header = *reinterpret_cast<const SarnetPacketHeader*>(packet);
    if (request) LmDebugOut("SNLM - *** JobRequest - Getting Response***\n");
    BOOL answered = sent && DrainReply(port, header, replySize);
    DWORD why = sent ? ReplyFailure(GetLastError()) : REPLY_NO_ANSWER;
    if (sent && !answered) LmDebugOut("SNLM - *** JobPrepare: no whole reply ***\n");
    SetEvent(port->PortAccessEvent);
    ReleasePollBusy(inst);
    if (!answered) SetLastError(why);
    return answered;
}

} // namespace

BOOL ReadJobPrepare(PortRecord* port, BYTE* destination, DWORD size) {
    HANDLE printer = OpenPortPrinter(port, 0);
    if (!printer) return FALSE;
    DWORD type = 0, needed = 0;
    DWORD status = GetPrinterDataA(printer, const_cast<LPSTR>(JOB_PREPARE_VALUE), &type, destination, size, &needed);
    ClosePrinter(printer);
    return status == ERROR_SUCCESS;
}

BOOL SendPreparedPacket(PortRecord* port, BOOL request) {
    // The request runs as its client: a client that may not administer the printer is refused.
    HANDLE admin = OpenPortPrinter(port, PRINTER_ACCESS_ADMINISTER);
    if (!admin) {
        LmDebugOut("SNLM - *** JobPrepare refused: the client may not administer the printer ***\n");
        SetLastError(ERROR_ACCESS_DENIED);
        return FALSE;
    }
    ClosePrinter(admin);
    DWORD stored = JobPrepareSize(port);
    if (stored < SARNET_HEADER_SIZE) return Refuse("no packet stored");
    auto packet = static_cast<BYTE*>(LocalAlloc(LPTR, stored));
    if (!packet) return FALSE;
    if (!ReadJobPrepare(port, packet, stored)) {
        LocalFree(packet);
        return FALSE;
    }
    LmDebugOut("SNLM - *** Job Retrieved ***");
    SarnetPacketHeader header;
    std::memcpy(&header, packet, sizeof header);
    DWORD replySize = 0;
    BOOL ok;
    if (std::memcmp(header.Tag, SARNET_PACKET_TAG, SARNET_PACKET_TAG_BYTES) != 0 ||
        header.Version != SARNET_PACKET_VERSION)
        ok = Refuse("not a packet of this family");
    else if (header.Length != SARNET_HEADER_SIZE || !ReplySize(header, &replySize))
        ok = Refuse("not a command a client sends");
    else
        ok = IsFilePort(port) || SendAndDrain(port, packet, replySize, request);
    LocalFree(packet);
    return ok;
}
