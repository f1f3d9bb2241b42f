// The language-monitor frame that TRVMON and SRNMON share (static library trvmonitor_frame).
//
// The frame holds the monitor-wide state (port list and its lock, time-outs, debug switch), the
// MONITOREX with the port entry points, the port and job records, the per-port session, the
// status thread, the client-protocol dispatch of value names, the status key, the start of the
// status utility and the network status channel. A monitor plugs in what is its own through a
// MonitorPlugIn: its poll, its status logic around a job, its value names and their worker, and
// the texts and switches where the two monitors differ.
//
// Each monitor module links the frame once, so each has its own port list and state. The module's
// DllMain calls FrameProcessAttach / FrameProcessDetach, and its exported InitializePrintMonitor
// answers FrameInitializePrintMonitor(root, &plugIn).
#pragma once

#include "monitor/frame/port_records.h"

// One value name of a monitor's client protocol and its code. A quick code ends its request
// without the closing poll. Only a request whose worker exchanges with the printer itself waits
// for the port (when the monitor's requests hold it), and at most RequestPortWait(): every other
// request (a state, a message, a record already read, a command put into the buffer) answers at
// once, whatever holds the printer.
struct DataKeyEntry {
    LPCWSTR Name;
    DWORD Code;
    BOOL Quick;
    BOOL Exchanges;
};

// The worker of a monitor's client protocol: acts on one code. length takes the answer's length.
typedef BOOL (*ClientWorkerProc)(PortRecord* port, DWORD code, const BYTE* input, DWORD inputSize,
                                 LPBYTE output, DWORD outputSize, LPDWORD length);

struct MonitorPlugIn {
    const char* DebugPrefix;    // "LM - " or "SNLM - "
    BOOL ParallelPorts;         // "LPT" ports are parallel (CONN_LPT); otherwise network
    BOOL SocketErrorLines;      // socket-error and XcvData debug lines are written
    BOOL NamesNetworkPorts;     // a network port's display name is also written as a debug string
    BOOL StatusDescriptor;      // "StatusDescriptor" is written into the status key
    BOOL SetPortFailureLine;    // a failing SetPortW writes "SRNMon: SetPort failed ..."
    DWORD StatusMutexAccess;    // access asked when the status utility's mutex is tested
    DWORD FirstPrinterDataCode; // WritePrinterDataValue writes codes from here ...
    DWORD LastPrinterDataCode;  // ... to here
    BOOL Tick64;                // the status thread's rhythm runs on the 64-bit tick
    DWORD ReplyTimeLimit;       // the longest one whole reply of the printer may take (ms)

    // Client protocol: the value names in the order they are matched, and their worker.
    const DataKeyEntry* DataKeys;
    DWORD DataKeyCount;
    ClientWorkerProc Worker;
    // TRVMON: a request holds the port (waits while a job prints) and polls around its worker.
    BOOL RequestsHoldPort;
    // SRNMON: the value name of every request is written as a debug string.
    BOOL EchoValueNames;

    void (*PollStatus)(PortRecord* port);
    void (*StartDocLogic)(PortRecord* port, LPCWSTR printerName, DWORD jobId);
    void (*EndDocLogic)(PortRecord* port); // may poll; NULL when the monitor has none
};

// ---- monitor-wide state --------------------------------------------------------------------------
struct MonitorState {
    CRITICAL_SECTION PortListLock; // guards the port list and every port's job list
    BOOL LockReady;
    PortRecord* Ports; // newest first
    ULONGLONG EojTimeout, ErrorWaitTime, IdleWaitTime;
    // The longest one whole reply may take: "ReplyTimeout" under the root when set, else the
    // monitor's own limit.
    DWORD ReplyTimeout;
    LONG volatile DebugSwitch; // "bDebug" AND 0x0A of the last polled printer
    const MonitorPlugIn* PlugIn;
    MONITOREX Table;
};
extern MonitorState g_Monitor;

#define DEFAULT_WAIT_TIME 2000
// The longest one whole reply of a main-range printer may take (15 receive time-outs of 3 s); the
// second family's reads take at most 30 s.
#define DEFAULT_REPLY_TIME_LIMIT 45000
#define SARNET_REPLY_TIME_LIMIT 30000
#define IDLE_LIMIT_MS 240000
#define STATUS_THREAD_STACK 16384
#define DEBUG_SWITCH_MASK 0x0A
#define DEBUG_SOCKET_ERRORS 0x02
#define DEBUG_SYSTEM_TEXT 0x08
// The longest a job waits for the port, and a caller for a poll or for the status thread to end:
// every step of a poll is bounded by its own time-outs, so these are reached only when the
// printer is held by something that never lets go.
#define PORT_WAIT_MS 120000
// A client's request that exchanges with the printer waits for the port (a job, another request)
// and the printer's channel (a poll), the two together counted from when it came, at most as long
// as a poll's replies may take (POLL_REPLIES_MAX deadlines of a reply), and never this long. A
// request of several exchanges (a report) starts none this long after it came either, so that its
// last reply ends well inside the client's own time-out (120 s): the request always answers which
// side held it or did not answer.
#define REQUEST_TIME_LIMIT_MS 60000
// A job holds the port for as long as its card takes: a request that must talk to the printer and
// finds a job holding the port waits for it no longer than this, then answers that a job holds it.
#define JOB_HELD_REQUEST_WAIT_MS 2000
#define POLL_REPLIES_MAX 3
// The waits around a client request for the poll it starts.
#define REQUEST_POLL_WAIT_MS 500
#define QUICK_POLL_WAIT_MS 100
// How often a request that waits for the printer's channel looks whether the poll let it go.
#define POLL_BUSY_RETRY_MS 20
// The longest a client's request waits for the status thread of a port opened a moment ago.
#define THREAD_START_WAIT_MS 5000
// Room for a display name: a port name and "(O)".
#define DISPLAY_NAME_CHARS (MAX_PATH + 4)

void FrameProcessAttach();
void FrameProcessDetach();
// Reads the time-outs under HKLM\root and answers the table, or NULL.
MONITOREX* FrameInitializePrintMonitor(LPWSTR registryRoot, const MonitorPlugIn* plugIn);

// ---- port entry points (the frame's table) -------------------------------------------------------
BOOL FrameOpenPortEx(LPWSTR portName, LPWSTR printerName, PHANDLE handle, MONITOR* underlying);
BOOL FrameStartDocPort(HANDLE handle, LPWSTR printerName, DWORD jobId, DWORD level,
                       LPBYTE docInfo);
BOOL FrameWritePort(HANDLE handle, LPBYTE buffer, DWORD size, LPDWORD written);
BOOL FrameReadPort(HANDLE handle, LPBYTE buffer, DWORD size, LPDWORD read);
BOOL FrameEndDocPort(HANDLE handle);
BOOL FrameClosePort(HANDLE handle);
BOOL FrameGetPrinterDataFromPort(HANDLE handle, DWORD controlId, LPWSTR valueName,
                                 LPWSTR inBuffer, DWORD inSize, LPWSTR outBuffer, DWORD outSize,
                                 LPDWORD returned);

// ---- sessions, records and the port --------------------------------------------------------------
BOOL lmhStartSession(PortRecord* port);
void lmhEndSession(PortRecord* port);
// Writes a request, packet or answer through the underlying WritePort; the caller holds
// PortInstance.PollBusy. Refused (ERROR_BUSY, nothing written) while a job's document is open.
// Clears or sets PORT_FLAG_WRITE_FAILED; a failure wakes the running status thread. A write that
// takes fewer bytes than asked counts as failed.
BOOL WriteToPrinter(PortRecord* port, const BYTE* bytes, DWORD count);
// Reads through the underlying ReadPort.
BOOL ReadFromPrinter(PortRecord* port, BYTE* buffer, DWORD size, LPDWORD read);

// ---- replies -------------------------------------------------------------------------------------
// Why an exchange with the printer failed, in the last-error value of its FALSE answer:
// REPLY_OUT_OF_STEP when the reply ran on beyond its end, was framed wrongly or named another
// record (nothing of it is used, and the channel was drained or closed, so that the next exchange
// is in step); REPLY_NO_ANSWER when the printer did not answer whole within the deadline or
// could not be reached.
#define REPLY_OUT_OF_STEP ERROR_INVALID_DATA
#define REPLY_NO_ANSWER ERROR_NOT_READY
// The reason of a failed exchange from its last-error value: out of step, or no answer.
DWORD ReplyFailure(DWORD error);
// The same as a poll's answer (POLL_OUT_OF_STEP or POLL_NO_ANSWER).
DWORD PollAnswerOf(DWORD error);
// Every reply of the printer has a deadline for the whole of it (ReplyTimeout from its start);
// each wait for its bytes is bounded by the receive time-out and never passes the deadline.
ULONGLONG ReplyDeadline();
// The monitor's deadline of a whole reply, in milliseconds.
DWORD ReplyTimeoutMs();
// How long a client's request waits for the port and the printer's channel together:
// POLL_REPLIES_MAX deadlines of a reply, at most REQUEST_TIME_LIMIT_MS.
DWORD RequestPortWait();
// What is left of that wait for a request that came at since (0 once it has passed).
DWORD RequestWaitLeft(ULONGLONG since);
// When the client's request that holds the port came (PortInstance.RequestSince); a worker called
// without the frame's wait for the port counts from now.
ULONGLONG RequestCame(const PortInstance* inst);
// Milliseconds to the deadline; 0 once it has passed.
DWORD TimeLeft(ULONGLONG deadline);
// When a reply read so far is whole: it has FixedCount bytes (when not 0), else Whole says so.
// RanOn (may be NULL) tells a reply that never came whole because its end came and more bytes
// behind it (in the same read): a reply out of step, not one the printer did not finish. A read
// of one part of a longer reply (MoreFollows) looks for nothing behind it.
struct ReplyShape {
    DWORD FixedCount;
    BOOL (*Whole)(const BYTE* reply, DWORD count);
    BOOL (*RanOn)(const BYTE* reply, DWORD count);
    BOOL MoreFollows;
};
// Reads one reply through the port (USB, parallel) until it is whole, the buffer is full or the
// deadline passes; each read waits at most waitMs for its first bytes. TRUE when it came whole and
// nothing came behind it. A reply that did not come whole, did not fit or ran on beyond its end
// leaves the channel out of step: what the printer still sends is read and dropped (within the
// deadline), and FALSE with the reason (REPLY_OUT_OF_STEP, REPLY_NO_ANSWER).
BOOL ReadReplyThroughPort(PortRecord* port, BYTE* buffer, DWORD size, DWORD* count, const ReplyShape& shape,
                          DWORD waitMs);
// A reply read whole on the status socket ran on when more bytes wait behind it: the socket is
// then closed (the next exchange opens it again, in step) and FALSE with REPLY_OUT_OF_STEP.
BOOL NothingBeyondReply(PortRecord* port);
// Bytes that wait on the status socket before a request goes out are what a reply before left
// behind: the socket is closed and opened again, so that they are never taken for this request's
// reply. FALSE when it cannot be opened.
BOOL StatusChannelInStep(PortRecord* port);
// A control request of the underlying port monitor (the USB or parallel status byte, a USB vendor
// request) within the deadline of a whole reply. FALSE with the reason: REPLY_OUT_OF_STEP when the
// device answered more than was asked, REPLY_NO_ANSWER when it did not answer in time; any other
// last error as the port monitor gave it.
BOOL PortControlRequest(PortRecord* port, DWORD controlId, const BYTE* input, DWORD inputSize, BYTE* output,
                        DWORD outputSize, DWORD* returned);
// Reads and drops what the printer still has to send through the port, until it sends nothing
// or the deadline passes: the next exchange starts in step.
void DrainPort(PortRecord* port, ULONGLONG deadline);
// Sets the underlying port's time-outs and remembers them, so that they can be put back.
BOOL SetUnderlyingTimeouts(PortRecord* port, const COMMTIMEOUTS& timeouts);
#define RELEASE_ALL_JOBS 0xFFFFFFFFu
// Takes the job records out of the list (the oldest with the id and every older one, or all) and
// lets go of them; with printed, the spooler is told that each job's last page is out.
void ReleaseJobs(PortRecord* port, DWORD jobId, BOOL printed);
void ResetPortAndJobs(PortRecord* port);
BOOL IsFilePort(const PortRecord* port);
DWORD ClassifyPort(LPCWSTR portName);
// The name of the debug lines, in a buffer of DISPLAY_NAME_CHARS.
void GetPortDisplayName(const PortRecord* port, WCHAR* name);
// The same as a value, for the arguments of a debug line: NameOf(port).Text.
struct DisplayName {
    WCHAR Text[DISPLAY_NAME_CHARS];
};
DisplayName NameOf(const PortRecord* port);

// ---- client protocol ----------------------------------------------------------------------------
// A DWORD answer: its length 4, and FALSE with ERROR_MORE_DATA and nothing written when the
// buffer cannot hold it (a size query learns the size, as of every other answer).
BOOL AnswerDword(LPBYTE output, DWORD outputSize, DWORD value, LPDWORD length);

// ---- the polled state ---------------------------------------------------------------------------
// Keeps what a poll read of the printer's state, with the moment, for the state requests.
void RecordPolledState(PortRecord* port, DWORD state, DWORD errorCode, DWORD errorContext, DWORD answer);
// The last poll's reading (Valid 0 before any) and its PollAnswer: its age and how the printer
// answered.
PolledState LastPolledState(PortRecord* port, PollAnswer* answer);

// ---- status thread and polls ---------------------------------------------------------------------
BOOL StartStatusThread(PortRecord* port);
void PollNow(PortRecord* port);
// Asks the status thread for a poll of the caller's own and waits up to waitMs in all: a poll
// that runs already is let finish first, then the next one is asked for and waited for.
void PollAndWait(PortRecord* port, DWORD waitMs);
// Takes PortInstance.PollBusy atomically; FALSE when a poll already holds it.
BOOL TakePollBusy(PortInstance* inst);
// The same for a client's own exchange with the printer: waits up to waitMs for the poll (or
// the other request) that holds it to end; FALSE with ERROR_BUSY when it is held longer.
BOOL TakePollBusyWithin(PortRecord* port, DWORD waitMs);
void ReleasePollBusy(PortInstance* inst);
// The start of every poll: the debug switch from "bDebug" (the defaults written when it is
// missing), the polling switch and the poll flag. TRUE when the poll goes on; it then holds
// PortInstance.PollBusy and clears it with EndPoll.
BOOL BeginPoll(PortRecord* port);
void EndPoll(PortRecord* port);

// ---- debug output --------------------------------------------------------------------------------
// Written only while the debug switch is on. Formats take wsprintf conversions (%S: wide text).
void LmDebugOut(const char* text);
void LmDebugF(const char* format, ...);
// A line with the monitor's prefix in front ("LM - " / "SNLM - ").
void LmDebugP(const char* format, ...);
DWORD DebugSwitch();
void SetDebugSwitch(DWORD value);
