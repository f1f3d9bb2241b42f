// The printer's state by connection type: the USB and parallel status bytes that the port
// monitor reads from the device, and the quick state (GPS) with the full status (INF) on the
// network status channel.
#include "monitor/frame/spooler_calls.h"
#include "monitor/frame/status_key.h"
#include "monitor/frame/status_transport.h"
#include "monitor/trvmon.h"

namespace {

#define USB_BUSY 0x08
#define USB_ERROR 0x10
#define USB_READY 0x18

// One status byte through the underlying monitor, within the deadline of a reply; FALSE when it
// has none or the call fails, and then *answer says why (POLL_NO_ANSWER, POLL_OUT_OF_STEP).
BOOL ReadStatusByte(PortRecord* port, DWORD controlId, BYTE* status, DWORD* answer) {
    DWORD got = 0;
    if (PortControlRequest(port, controlId, nullptr, 0, status, 1, &got) && got == 1) return TRUE;
    *answer = got ? POLL_NO_ANSWER : PollAnswerOf(GetLastError());
    return FALSE;
}

} // namespace

void QueryPrinterState(PortRecord* port, PollFlags* flags) {
    *flags = PollFlags{};
    switch (port->Instance->ConnectionType) {
    case CONN_USB: QueryUsbStatus(port, flags); break;
    case CONN_LPT: QueryLptStatus(port, flags); break;
    case CONN_NETWORK: QueryEthernetStatus(port, flags); break;
    default: break;
    }
}

void QueryUsbStatus(PortRecord* port, PollFlags* flags) {
    if (!port->Underlying.pfnGetPrinterDataFromPort) return;
    PortInstance* inst = port->Instance;
    BYTE status = 0;
    if (!ReadStatusByte(port, IOCTL_USBPRINT_GET_LPT_STATUS, &status, &flags->Answer)) {
        flags->Offline = 1;
        if (flags->Busy) flags->Error = 1;
        LmDebugF("<<<<< Printer Offline %S >>>>>", NameOf(port).Text);
        inst->NeedFullStatus = 1;
        return;
    }
    switch (status) {
    case USB_BUSY:
        flags->Busy = 1;
        flags->Offline = 0;
        PausePort(port);
        LmDebugP("USB Busy %S\n", NameOf(port).Text);
        break;
    case USB_ERROR:
        LmDebugP("USB Query %S: %2x\n", NameOf(port).Text, status);
        inst->ReplyLength = 0;
        inst->LastState = LAST_STATE_ERROR;
        flags->Error = 1;
        flags->Offline = 0;
        break;
    case USB_READY:
        flags->Busy = 0;
        flags->Offline = 0;
        ControlSpooler(port, CONTROL_CLEAR_OFFLINE);
        if (inst->NeedFullStatus) {
            inst->NeedFullStatus = 0;
            inst->ReplyLength = 0;
            flags->Error = 1; // the caller fetches the full status
        }
        break;
    default:
        LmDebugP("Unknown USB Response %S: %2x\n", NameOf(port).Text, status);
        break;
    }
}

void QueryLptStatus(PortRecord* port, PollFlags* flags) {
    BYTE status = 0;
    if (!port->Underlying.pfnGetPrinterDataFromPort) return;
    if (!ReadStatusByte(port, IOCTL_PAR_QUERY_INFORMATION, &status, &flags->Answer) || status == PARALLEL_SELECTED)
        return; // a parallel printer that cannot be asked counts as ready
    if (status == (PARALLEL_SELECTED | PARALLEL_BUSY)) {
        flags->Busy = 1;
        LmDebugP("LPT Busy %S\n", NameOf(port).Text);
        return;
    }
    flags->Error = 1;
    LmDebugP("LPT Query %S: %2x\n", NameOf(port).Text, status);
}

void QueryEthernetStatus(PortRecord* port, PollFlags* flags) {
    PortInstance* inst = port->Instance;
    if (!EnsureSocketOpen(port)) {
        LmDebugP("Ethernet: Busy? %S\n", NameOf(port).Text);
        flags->Busy = 1;
        flags->Answer = POLL_NO_ANSWER;
        return;
    }
    BYTE reply[STATUS_REPLY_BUFFER];
    DWORD count = 0;
    if (!query_printer(port, REQUEST_GPS, reply, &count)) { // the socket is closed
        flags->Answer = PollAnswerOf(GetLastError());
        PausePort(port);
        flags->Busy = 1;
        flags->Offline = 0;
        LmDebugP("Ethernet: GPS Fail %S\n", NameOf(port).Text);
        return;
    }
    if (reply[4] == '0' && !inst->NeedFullStatus) {
        flags->Busy = 0;
        flags->Offline = 0;
        ControlSpooler(port, CONTROL_CLEAR_OFFLINE);
        PublishStatus(port, PS_READY);
        return;
    }
    if (reply[4] == '1') {
        LmDebugP("Ethernet: Busy (%s) %S\n", reinterpret_cast<const char*>(reply), NameOf(port).Text);
        flags->Offline = 0;
        flags->Busy = 1;
        return;
    }
    LmDebugP("Ethernet Query Rastel (%S)\n", NameOf(port).Text);
    flags->Error = 1;
    inst->NeedFullStatus = 0;
    inst->ReplyLength = 0;
    if (query_printer(port, REQUEST_INF, reply, &count)) {
        inst->ReplyLength = count;
        inst->StatusOutOfStep = 0;
        ProcessStatusReply(port, count, reinterpret_cast<const char*>(reply));
        if (StatusRecordHoldsNoError(port)) {
            *flags = PollFlags{};
            LmDebugP("No Error (Rastel OEM)\n");
            ControlSpooler(port, CONTROL_CLEAR_OFFLINE);
        }
    } else { // the socket is closed
        flags->Answer = PollAnswerOf(GetLastError());
        if (flags->Answer == POLL_OUT_OF_STEP) inst->StatusOutOfStep = 1;
        PausePort(port);
        LmDebugP("Ethernet: REQ,INF Fail %S\n", NameOf(port).Text);
        flags->Offline = 0;
        flags->Busy = 1;
        inst->NeedFullStatus = 1; // the full status is still owed
    }
}
