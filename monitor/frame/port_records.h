// The records of the language-monitor frame: one PortRecord per open port (the handle the
// spooler holds), one JobRecord per job in progress, and the port's session: PortInstance (the
// "pcInst" of the debug lines) and StatusBlock. Both monitors use these records; a field that
// only one of them uses says so.
#pragma once

#include "common/command_frame.h"
#include "common/mag_stripe_data.h"
#include "common/poll_answer.h"
#include "common/rastel_status.h"
#include "plat/kernel.h"
#include "plat/monitor.h"

// Every port entry point but GetPrinterDataFromPort checks this first word.
#define PORT_RECORD_SIGNATURE 0x4C50u

// PortRecord.Flags bits.
#define PORT_FLAG_JOB 0x001            // a job is in progress (StartDocPort to EndDocPort)
#define PORT_FLAG_THREAD_WANTED 0x002  // the status thread is asked to run
#define PORT_FLAG_THREAD_RUNNING 0x004 // the status thread runs
#define PORT_FLAG_THREAD_STARTED 0x040 // the status thread has started at least once
#define PORT_FLAG_WRITE_FAILED 0x200   // the last write to the port failed

// JobRecord.Flags bit.
#define JOB_FLAG_LISTED 0x1

// PortInstance.ConnectionType, also the answer of "ConnectionType".
#define CONN_USB 1
#define CONN_LPT 2
#define CONN_NETWORK 3
#define CONN_FILE 4

// PortInstance.LastState.
#define LAST_STATE_READY 0
#define LAST_STATE_PRINTING 1
#define LAST_STATE_ERROR 3

#define MESSAGE_TEXT_SIZE 1024
#define MESSAGE_TEXT_MAX_CHARS 255

// The result of a state query: three words, and how the printer answered it (POLL_ANSWERED,
// POLL_NO_ANSWER, POLL_OUT_OF_STEP). Each query fills flags of its own, so that no query ever
// answers with what another one cleared or half filled.
struct PollFlags {
    DWORD Busy;
    DWORD Error;
    DWORD Offline;
    DWORD Answer;
};

// What the last poll read of the printer's state, which state requests answer (under
// PortRecord.SessionLock).
struct PolledState {
    DWORD Valid;        // a poll has asked the printer since the session began
    DWORD State;        // TRVMON: the PrinterState of its flags
    DWORD ErrorCode;    // SRNMON: the error item it read
    DWORD ErrorContext; // SRNMON
    DWORD Answer;       // POLL_ANSWERED, POLL_NO_ANSWER, POLL_OUT_OF_STEP
    ULONGLONG Tick;     // the 64-bit tick at its end
};

// The per-port session state: one zero-filled allocation per open port. The command buffer and
// the pending flags are written by client requests and read by the poll under
// PortRecord.SessionLock.
struct PortInstance {
    DWORD Printing;          // TRVMON: a job prints on a ready printer
    DWORD ConnectionType;    // CONN_*
    DWORD LastState;         // LAST_STATE_*
    DWORD OkPending;         // an OK (Retry) answer waits to be sent
    DWORD CancelPending;     // a Cancel answer waits to be sent
    DWORD PreviewsRequested; // SRNMON: the next data request asks for the watermark previews
    DWORD ApiSession;        // an API session is open
    DWORD Quiet;             // the API session is quiet: printer messages start no status utility
    DWORD HoldCard;          // TRVMON: the card is held at the encoding station
    DWORD JobStarted;        // TRVMON: set by every StartDoc logic run
    LONG volatile PollBusy;  // a poll or a long client request runs (taken atomically)
    DWORD MagReadPending;    // TRVMON: a magnetic-stripe read is armed
    DWORD MagJis2;           // TRVMON: the armed read is JIS II (else ISO)
    MagStripeData MagData;   // TRVMON: the last stripe record read
    RastelStatus Status;     // TRVMON: the port's status record
    DWORD NeedFullStatus;    // the next query must fetch the full status
    DWORD ReplyLength;       // bytes of the last status reply or query report
    DWORD QueryCounter;      // TRVMON: number of the next printer query request
    BYTE CommandBuffer[COMMAND_FRAME_MAX_BYTES]; // TRVMON: the command that waits to be sent
    DWORD CommandLength;     // its byte count
    DWORD CommandPending;    // TRVMON: the command buffer waits to be sent
    DWORD CommandSerial;     // TRVMON: counts the commands put into the buffer
    DWORD CommandStored;     // TRVMON: the buffer holds the stored "GeneralCommand"
    DWORD DataReceived;      // SRNMON: byte count of the last data item read
    PolledState Polled;      // the last poll's reading of the printer's state
    DWORD StatusOutOfStep;   // TRVMON: the last full-status reply was out of step (nothing of it kept)
    DWORD MagOutOfStep;      // TRVMON: the last magnetic record was out of step (nothing of it kept)
    ULONGLONG Socket;        // the status channel's socket
    DWORD SocketOpen;        // the socket is connected
    COMMTIMEOUTS PortTimeouts; // the time-outs last set on the underlying port (zero: as opened)
    ULONGLONG RequestSince;  // TRVMON: when the client's request that holds the port for its exchanges came
};

// The port's published state: one zero-filled allocation per open port, 1040 bytes.
struct StatusBlock {
    CHAR MessageText[MESSAGE_TEXT_SIZE]; // the message code, NUL-terminated, at most 255 chars
    DWORD StatusCode;                    // the PrinterState written to the status key
    DWORD LastDebug;                     // the last "bDebug" value seen
    DWORD Action;                        // 0, or 999 while a firmware check is due
    DWORD Spare;
};
static_assert(sizeof(StatusBlock) == 1040);

#define STATUS_ACTION_FIRMWARE_CHECK 999

struct JobRecord {
    JobRecord* Next;
    LPWSTR PrinterName; // stored behind the record
    HANDLE Printer;     // opened on PrinterName at StartDocPort
    DWORD JobId;
    DWORD Flags;        // JOB_FLAG_LISTED
};

struct PortRecord {
    DWORD Signature; // PORT_RECORD_SIGNATURE
    PortRecord* Next;
    LPWSTR PrinterName;
    LPWSTR PortName;
    LONG volatile Flags; // PORT_FLAG_*; changed through the helpers below
    JobRecord* Jobs;     // newest first, under the port-list lock
    HANDLE UnderlyingPort;
    HANDLE WakeUpEvent;     // auto-reset, created not signalled
    HANDLE PollDoneEvent;   // manual-reset, created signalled
    HANDLE PortAccessEvent; // auto-reset, created signalled: held by a job or a client request
    HANDLE StatusThread;
    ULONGLONG LastPollTick;
    PortInstance* Instance; // the session; NULL before it starts and after it ends
    StatusBlock* Status;
    CRITICAL_SECTION SessionLock; // the command buffer, the pending answers, the socket's handle
    LONG volatile Closing;        // ClosePort runs: no exchange starts any more
    DWORD ErrorCode;    // SRNMON: the error item last read
    DWORD ErrorContext; // SRNMON
    MONITOR Underlying; // the underlying port monitor's table
};

inline void SetPortFlag(PortRecord* port, LONG bits) {
    __atomic_fetch_or(&port->Flags, bits, __ATOMIC_SEQ_CST);
}
inline void ClearPortFlag(PortRecord* port, LONG bits) {
    __atomic_fetch_and(&port->Flags, ~bits, __ATOMIC_SEQ_CST);
}
inline BOOL PortFlag(const PortRecord* port, LONG bit) {
    return (__atomic_load_n(&port->Flags, __ATOMIC_SEQ_CST) & bit) != 0;
}

// A record handed in by the spooler is used only when its first word is the signature.
inline BOOL IsPortRecord(HANDLE handle) {
    return handle && static_cast<const PortRecord*>(handle)->Signature == PORT_RECORD_SIGNATURE;
}
