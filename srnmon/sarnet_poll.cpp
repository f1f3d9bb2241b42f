// The second family's poll, run by the status thread: the user's answer to a printer message, else
// the printer's error item (on the network status channel, or with a USB vendor request), the
// status key with the printer's error as its status code, the status utility and the daily
// firmware check; and the status logic at the start and end of a job.
#include "monitor/frame/spooler_calls.h"
#include "monitor/frame/status_key.h"
#include "monitor/frame/status_transport.h"
#include "srnmon/srnmon.h"

namespace {

#define ERROR_STATUS_LINE "%S - Error status : %u:%u#############################################\n"

// A ready printer: state and status code 0, no message, then the message step.
void PublishReady(PortRecord* port) {
    port->Instance->LastState = LAST_STATE_READY;
    PublishStatus(port, 0);
    ShowSarnetMessage(port);
}

void PollThroughPort(PortRecord* port) {
    PortInstance* inst = port->Instance;
    // The user's answer goes through the port, so it waits while a job's document is open there
    // (it stays in "SM_Action"); the error read is a control request and goes on meanwhile.
    if (!PortFlag(port, PORT_FLAG_JOB) && ReadSmAction(port)) {
        SendOkCancel(port);
        PublishReady(port);
        return;
    }
    PollFlags flags{};
    QuerySarnetUsbError(port, &flags);
    if (flags.Busy) {
        PausePort(port);
    } else if (flags.Error) {
        LmDebugF(ERROR_STATUS_LINE, port->PortName, port->ErrorCode, port->ErrorContext);
        LmDebugF("<<<<< L3132:pcInst->dwDataReceived: %x>>>>>", inst->DataReceived);
        if (inst->DataReceived) ShowSarnetMessage(port);
    } else {
        PublishReady(port);
    }
}

} // namespace

void ShowSarnetMessage(PortRecord* port) {
    DWORD code = port->ErrorCode * 65536u + port->ErrorContext;
    LmDebugP("%S: %x", NameOf(port).Text, code);
    port->Status->StatusCode = code;
    WriteStatusToRegistry(port);
    if (code) {
        // A quiet API session does not hold this start back.
        LmDebugP("%S: Object\n", port->PrinterName);
        StartStatusMonitorIfNotRunning(port);
    }
    RunFirmwareCheck(port);
}

void QuerySarnetUsbError(PortRecord* port, PollFlags* flags) {
    PortInstance* inst = port->Instance;
    if (!port->Underlying.pfnGetPrinterDataFromPort) return;
    // The pair holds what this read brings and nothing older: a printer that cannot be read must
    // not go on showing the error it had before.
    port->ErrorCode = port->ErrorContext = 0;
    PrinterError error{};
    BOOL read = SarnetGetData(port, DAT_RO_ERROR, reinterpret_cast<BYTE*>(&error), sizeof error);
    DWORD why = read ? REPLY_NO_ANSWER : GetLastError();
    if (read && inst->DataReceived > 0) {
        port->ErrorCode = error.ErrorCode;
        port->ErrorContext = error.ErrorContext;
        RecordPolledState(port, 0, error.ErrorCode, error.ErrorContext, POLL_ANSWERED);
        flags->Offline = 0;
        if (error.ErrorCode != 0) {
            flags->Error = 1;
            return;
        }
        flags->Busy = 0;
        ControlSpooler(port, CONTROL_CLEAR_OFFLINE);
        if (inst->NeedFullStatus) {
            inst->NeedFullStatus = 0;
            flags->Error = 1;
        }
        return;
    }
    flags->Answer = PollAnswerOf(why);
    RecordPolledState(port, 0, 0, 0, flags->Answer);
    flags->Offline = 1;
    if (flags->Busy) flags->Error = 1;
    LmDebugF("<<<<< Printer Offline %S >>>>>", NameOf(port).Text);
}

void QuerySarnetNetworkError(PortRecord* port, PollFlags* flags) {
    PortInstance* inst = port->Instance;
    if (!EnsureSocketOpen(port)) {
        LmDebugP("Ethernet: Busy? %S\n", NameOf(port).Text);
        flags->Busy = 1;
        flags->Answer = POLL_NO_ANSWER;
        RecordPolledState(port, 0, 0, 0, POLL_NO_ANSWER);
        return;
    }
    LmDebugP("Ethernet Query Sarnet (%S)\n", NameOf(port).Text);
    flags->Error = 1;
    inst->NeedFullStatus = 0;
    inst->DataReceived = 0;
    port->ErrorCode = port->ErrorContext = 0;
    PrinterError error{};
    if (!SarnetQueryError(port, reinterpret_cast<BYTE*>(&error))) {
        flags->Answer = PollAnswerOf(GetLastError());
        RecordPolledState(port, 0, 0, 0, flags->Answer);
        CloseStatusSocket(port);
        PausePort(port);
        LmDebugF("SNLM -Ethernet: retrieve DAT_RO_ERROR Fail %S\n", NameOf(port).Text);
        flags->Offline = 0;
        flags->Busy = 1;
        return;
    }
    port->ErrorCode = error.ErrorCode;
    port->ErrorContext = error.ErrorContext;
    inst->DataReceived = sizeof error;
    RecordPolledState(port, 0, error.ErrorCode, error.ErrorContext, POLL_ANSWERED);
    LmDebugF(ERROR_STATUS_LINE, port->PortName, error.ErrorCode, error.ErrorContext);
    ShowSarnetMessage(port);
    if (error.ErrorCode || error.ErrorContext) return;
    *flags = PollFlags{};
    LmDebugP("No Error \n");
    ControlSpooler(port, CONTROL_CLEAR_OFFLINE);
    inst->LastState = LAST_STATE_READY;
    PublishStatus(port, 0);
}

void SendOkCancel(PortRecord* port) {
    PortInstance* inst = port->Instance;
    if (IsFilePort(port)) return;
    EnterCriticalSection(&port->SessionLock);
    BOOL retry = inst->OkPending != 0;
    BOOL pending = retry || inst->CancelPending;
    LeaveCriticalSection(&port->SessionLock);
    if (!pending) return;
    BOOL network = inst->ConnectionType == CONN_NETWORK;
    if (network && !EnsureSocketOpen(port)) return; // the answer waits for the next poll
    const char* what = retry ? "Retry" : "Cancel";
    LmDebugP("Send %s (USB/LPT) %S\n", what, NameOf(port).Text);
    BOOL sent = SendSarnetCommand(port, retry ? SARNET_RESPONSE_RETRY : SARNET_RESPONSE_CANCEL);
    if (sent && network) {
        // A printer that went away may take a connection's bytes without a word: the answer counts
        // as given once the printer answers a request on the same connection after it.
        PrinterError after{};
        sent = SarnetQueryError(port, reinterpret_cast<BYTE*>(&after));
    }
    if (!sent) {
        LmDebugP("Send %s (USB/LPT): Fail %S\n", what, NameOf(port).Text);
        return;
    }
    UserAnswerSent(port, retry);
    // The answered message is done: until the printer's next error read says otherwise, its error
    // no longer describes the printer and must not raise the message again.
    port->ErrorCode = port->ErrorContext = 0;
    LmDebugP("Send %s (USB/LPT): Success %S\n", what, NameOf(port).Text);
}

void lmhPollStatus(PortRecord* port) {
    if (!BeginPoll(port)) return;
    switch (port->Instance->ConnectionType) {
    case CONN_NETWORK:
        if (ReadSmAction(port)) {
            SendOkCancel(port);
        } else {
            PollFlags flags{};
            QuerySarnetNetworkError(port, &flags);
        }
        break;
    case CONN_FILE: break; // a file port has no printer to ask
    default: PollThroughPort(port); break;
    }
    EndPoll(port);
}

void SarnetStartDocLogic(PortRecord* port, LPCWSTR, DWORD) {
    PortInstance* inst = port->Instance;
    LmDebugP("StartDocPort %S\n", NameOf(port).Text);
    if (inst->ConnectionType == CONN_NETWORK) {
        inst->LastState = LAST_STATE_PRINTING;
        PublishStatus(port, PS_PRINTING);
        inst->NeedFullStatus = 1;
        LmDebugP("StartDoc: Ethernet Printing %S\n", NameOf(port).Text);
        return;
    }
    PollFlags flags{};
    QuerySarnetUsbError(port, &flags);
    if (!flags.Busy && !flags.Error && !flags.Offline) {
        inst->LastState = LAST_STATE_PRINTING;
        PublishStatus(port, PS_PRINTING);
        LmDebugP("StartDoc: USB Printing (Sarnet) %S\n", NameOf(port).Text);
    } else {
        inst->NeedFullStatus = 1; // the port status is left as it is
        LmDebugP("StartDoc: USB Pause Printing (Sarnet) %S\n", NameOf(port).Text);
    }
}

void SarnetEndDocLogic(PortRecord* port) { LmDebugP("EndDocPort %S\n", NameOf(port).Text); }
