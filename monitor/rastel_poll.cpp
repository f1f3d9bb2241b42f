// The main range's poll, run by the status thread, at the end of every job and around client
// requests: the user's answers and queued work first, then the printer's state by connection
// type; and the status logic at the start and end of a job.
#include "monitor/frame/spooler_calls.h"
#include "monitor/frame/status_key.h"
#include "monitor/frame/status_transport.h"
#include "monitor/trvmon.h"

namespace {

// A job prints on a ready printer: state printing, status code 3, no message.
void MarkPrinting(PortRecord* port) {
    port->Instance->LastState = LAST_STATE_PRINTING;
    PublishStatus(port, PS_PRINTING);
}

// What the poll read of the printer's state, for the state requests.
void RecordState(PortRecord* port, const PollFlags& flags) {
    RecordPolledState(port, PrinterStateOf(flags), 0, 0, flags.Answer);
}

void PollNetwork(PortRecord* port) {
    PortInstance* inst = port->Instance;
    if (ReadSmAction(port)) {
        DoPendingWork(port);
    } else if (inst->Printing && !PortFlag(port, PORT_FLAG_WRITE_FAILED)) {
        PublishStatus(port, PS_PRINTING);
        LmDebugP("Ethernet Printing %S\n", NameOf(port).Text);
        RecordState(port, PollFlags{1, 0, 0, POLL_ANSWERED}); // the printer takes the job
    } else {
        PollFlags flags{};
        QueryEthernetStatus(port, &flags);
        RecordState(port, flags);
    }
}

// What a USB or parallel printer's state sets off: a busy printer pauses the port, an error (or a
// full status owed) fetches the full status, anything else is ready. A full status that holds no
// error clears the flags (ready), as the network query does.
void ActOnPortState(PortRecord* port, PollFlags* flags) {
    PortInstance* inst = port->Instance;
    if (flags->Busy) {
        PausePort(port);
    } else if (flags->Error) {
        if (inst->Printing) return;
        if (!ReadFullStatusThroughPort(port)) {
            flags->Answer = PollAnswerOf(GetLastError());
            inst->NeedFullStatus = 1; // still owed: the next poll asks again
        } else if (StatusRecordHoldsNoError(port)) {
            *flags = PollFlags{};
        }
    } else {
        inst->LastState = LAST_STATE_READY;
        PublishStatus(port, PS_READY);
    }
}

void PollThroughPort(PortRecord* port) {
    PortInstance* inst = port->Instance;
    if (PortFlag(port, PORT_FLAG_JOB)) {
        // The job has the port: nothing is asked of the printer meanwhile.
        PausePort(port);
        if (inst->LastState == LAST_STATE_PRINTING) {
            PublishStatus(port, PS_PRINTING);
            LmDebugP("StartAccess Fail (Printing) %S\n", NameOf(port).Text);
        } else {
            PublishStatus(port, PS_OFFLINE);
            LmDebugP("StartAccess Fail %S\n", NameOf(port).Text);
            inst->NeedFullStatus = 1;
        }
        // Busy with the job while the printer takes it; a printer that takes none does not answer.
        if (PortFlag(port, PORT_FLAG_WRITE_FAILED))
            RecordState(port, PollFlags{0, 0, 1, POLL_NO_ANSWER});
        else
            RecordState(port, PollFlags{1, 0, 0, POLL_ANSWERED});
        return;
    }
    PollFlags flags{};
    if (ReadSmAction(port)) {
        DoPendingWork(port);
        ActOnPortState(port, &flags);
        return;
    }
    QueryPrinterState(port, &flags);
    ActOnPortState(port, &flags);
    RecordState(port, flags);
}

} // namespace

DWORD PrinterStateOf(const PollFlags& flags) {
    if (flags.Busy) return PS_BUSY;
    if (flags.Offline) return PS_OFFLINE;
    if (flags.Error) return PS_ERROR;
    return PS_READY;
}

BOOL ReadFullStatusThroughPort(PortRecord* port) {
    PortInstance* inst = port->Instance;
    if (!WriteRequest(port, REQUEST_INF, 0)) {
        SetLastError(REPLY_NO_ANSWER);
        return FALSE;
    }
    BYTE reply[STATUS_REPLY_BUFFER];
    DWORD count = 0;
    // Only a whole status reply is taken; anything else is dropped with what follows it.
    if (!ReadRequestReply(port, REQUEST_INF, reply, sizeof reply, &count, STATUS_RECEIVE_TIMEOUT)) {
        DWORD why = GetLastError();
        if (why == REPLY_OUT_OF_STEP) inst->StatusOutOfStep = 1;
        SetLastError(why);
        return FALSE;
    }
    inst->ReplyLength = count;
    inst->StatusOutOfStep = 0;
    return ProcessStatusReply(port, count, reinterpret_cast<const char*>(reply));
}

void lmhPollStatus(PortRecord* port) {
    if (!BeginPoll(port)) return;
    switch (port->Instance->ConnectionType) {
    case CONN_NETWORK: PollNetwork(port); break;
    case CONN_USB:
    case CONN_LPT: PollThroughPort(port); break;
    default: break; // a file port has no printer to ask
    }
    EndPoll(port);
}

void RastelStartDocLogic(PortRecord* port, LPCWSTR printerName, DWORD jobId) {
    PortInstance* inst = port->Instance;
    LmDebugP("StartDocPort %S\n", printerName);
    if (inst->ApiSession && inst->HoldCard && inst->JobStarted) return;
    inst->JobStarted = 1;
    if (inst->ConnectionType == CONN_NETWORK) {
        inst->Printing = 1;
        MarkPrinting(port);
        inst->NeedFullStatus = 1;
        LmDebugP("StartDoc: Ethernet Printing %S\n", NameOf(port).Text);
        return;
    }
    PollFlags flags{};
    QueryUsbStatus(port, &flags);
    if (!flags.Busy && !flags.Error && !flags.Offline) {
        inst->Printing = 1;
        MarkPrinting(port);
        LmDebugP("StartDoc: USB Printing (Rastel) %S\n", NameOf(port).Text);
    } else {
        PausePort(port);
        inst->NeedFullStatus = 1;
        LmDebugP("StartDoc: USB Pause Printing (Rastel) %S\n", NameOf(port).Text);
    }
}

void RastelEndDocLogic(PortRecord* port) {
    PortInstance* inst = port->Instance;
    inst->Printing = 0;
    if (inst->ApiSession && inst->HoldCard) {
        LmDebugP("EndDocPort %S\n", NameOf(port).Text);
    } else {
        if (inst->ConnectionType == CONN_NETWORK) {
            MarkPrinting(port);
            inst->NeedFullStatus = 1;
            LmDebugP("EndDoc: Ethernet Printing %S\n", NameOf(port).Text);
        } else {
            PollFlags flags{};
            QueryUsbStatus(port, &flags);
            if (flags.Busy || flags.Error || flags.Offline) {
                PausePort(port);
                LmDebugP("EndDoc: USB Pause Printing (Rastel) %S\n", NameOf(port).Text);
            } else {
                MarkPrinting(port);
                LmDebugP("EndDoc: USB Printing (Rastel) %S\n", NameOf(port).Text);
            }
        }
        LmDebugP("EndDocPort %S\n", NameOf(port).Text);
    }
    PollNow(port);
}
