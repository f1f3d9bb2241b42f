// The parts of TRVMON, the main range's language monitor, that plug into the monitor frame: its
// requests and the status reply, the poll and the state queries, the magnetic read, the printer
// query, printer messages, the command buffer and the client protocol.
#pragma once

#include "monitor/frame/monitor_frame.h"

// ---- requests (rastel_requests.cpp) --------------------------------------------------------------
enum RastelRequest {
    REQUEST_INF,      // full status
    REQUEST_GPS,      // quick state
    REQUEST_MSV_ISO,  // magnetic read, ISO
    REQUEST_MSV_JIS2, // magnetic read, JIS II
    REQUEST_OKY,      // the user's OK
    REQUEST_CAN,      // the user's Cancel
    REQUEST_QPR,      // printer query step PortInstance.QueryCounter
    REQUEST_NET,      // the network settings (a command frame, answered at once)
};
// Every reply is received into a buffer of this size: at most 1023 bytes and a NUL.
#define STATUS_REPLY_BUFFER 1024

// How a reply of each request is whole: framed replies (the status, the quick state, the network
// settings) end with ETX; a query reply ends with ETX, or is "END" alone; the magnetic record is
// 548 bytes, on the status channel followed by ETX. A reply that fills the buffer before it is
// whole does not fit.
enum RastelReply { REPLY_FRAMED, REPLY_QUERY, REPLY_MAG_RECORD };
BOOL ReplyWhole(RastelReply kind, BOOL network, const BYTE* reply, DWORD count);
// A reply that is not whole because it ran on: its end came with more bytes behind it.
BOOL ReplyRanOn(RastelReply kind, BOOL network, const BYTE* reply, DWORD count);
// The reply of the request arrived whole and framed as that request's reply must be: SOH "STA$$"
// (INF), SOH "GPS" and the state digit (GPS), SOH ... ETX (NET), the query's and the magnetic
// read's as ReplyWhole says.
BOOL ReplyFramed(RastelRequest request, BOOL network, const BYTE* reply, DWORD count);

// The request's bytes (without NUL); 0 when they do not fit.
DWORD BuildRastelRequest(RastelRequest request, DWORD number, BOOL network, BYTE* out, DWORD size);
// Receives a reply on the status socket into a zeroed buffer of STATUS_REPLY_BUFFER bytes until it
// is whole, within the deadline of the whole reply (and at most 15 receive time-outs, 10 for a
// query reply). Answers the byte count, or -1 with the reason (REPLY_NO_ANSWER, REPLY_OUT_OF_STEP)
// when the receive failed, the reply did not come whole, ran on or did not fit into 1023 bytes:
// the caller then closes the socket, since the printer may still send the rest.
int recv_data(ULONGLONG socket, BYTE* buffer, RastelReply kind);
// Sends one request on the port's status socket and receives its reply (QPR takes
// PortInstance.QueryCounter and increases it). FALSE with the reason (REPLY_NO_ANSWER,
// REPLY_OUT_OF_STEP) when it failed, its reply is not framed as the request's reply or bytes came
// behind it; the buffer then holds nothing, and the socket is closed, so that the next exchange
// starts in step.
BOOL query_printer(PortRecord* port, RastelRequest request, BYTE* buffer, DWORD* count);
// Writes one request through the port (USB and parallel).
BOOL WriteRequest(PortRecord* port, RastelRequest request, DWORD number);
// Reads the reply of a request written through the port into a zeroed buffer (at most size - 1
// bytes, then a NUL) until it is whole and framed, with nothing behind it; a reply that is not
// leaves nothing of it, in the buffer or on the channel (ReadReplyThroughPort). FALSE then, with
// the reason (REPLY_NO_ANSWER, REPLY_OUT_OF_STEP).
BOOL ReadRequestReply(PortRecord* port, RastelRequest request, BYTE* buffer, DWORD size, DWORD* count,
                      DWORD waitMs);

// ---- the status reply (status_reply.cpp) ---------------------------------------------------------
// TRUE when the text is all digits 0-9 and not empty; *number then holds their value.
BOOL ParseDecimal(const char* text, DWORD* number);
// A reply of count bytes: "STA$$" replies fill the status record (TRUE), others clear its valid
// mark (FALSE).
BOOL ProcessStatusReply(PortRecord* port, DWORD count, const char* reply);
// The status record holds error number 0 and detail 0.
BOOL StatusRecordHoldsNoError(PortRecord* port);
// Parses the fields after "STA$$" into PortInstance.Status with their side effects.
void ParseStatusReply(PortRecord* port, const char* text);

// ---- state and poll (printer_state.cpp, rastel_poll.cpp) -----------------------------------------
void QueryPrinterState(PortRecord* port, PollFlags* flags);
void QueryUsbStatus(PortRecord* port, PollFlags* flags);
void QueryLptStatus(PortRecord* port, PollFlags* flags);
void QueryEthernetStatus(PortRecord* port, PollFlags* flags);
// The full status through the port (USB and parallel): INF, then the reply read back. TRUE when
// a status reply came and filled the record; FALSE with the reason (REPLY_NO_ANSWER,
// REPLY_OUT_OF_STEP) otherwise.
BOOL ReadFullStatusThroughPort(PortRecord* port);
// The PrinterState that a state query's flags give: busy, else off line, else error, else ready.
DWORD PrinterStateOf(const PollFlags& flags);
void lmhPollStatus(PortRecord* port);
void RastelStartDocLogic(PortRecord* port, LPCWSTR printerName, DWORD jobId);
void RastelEndDocLogic(PortRecord* port);

// ---- magnetic read and printer query (mag_read.cpp, printer_query.cpp) ---------------------------
void QueryMagStripe(PortRecord* port);
// The printer query report into destination (room bytes); the whole report's length in
// PortInstance.ReplyLength, also when it does not fit (only what fits, in whole lines, is written).
// No step starts after the deadline. FALSE with the reason when a reply was out of step (nothing of
// the report may be shown) or the printer answered nothing at all (REPLY_NO_ANSWER).
BOOL RequestPrinterQuery(PortRecord* port, BYTE* destination, DWORD room, ULONGLONG deadline);

// ---- printer messages (printer_messages.cpp) -----------------------------------------------------
// The message step for field 20 of a status reply.
void ShowPrinterMessage(PortRecord* port);
// The localized text of the port's MessageCode ("RastelMessage"): TRUE when it fits into output;
// *length takes its size in bytes with the terminator.
BOOL GetRastelMessage(PortRecord* port, LPBYTE output, DWORD outputSize, LPDWORD length);

// ---- command buffer and answers (command_buffer.cpp) ---------------------------------------------
// Puts the command text, framed, into the command buffer and marks it pending.
BOOL QueueCommand(PortRecord* port, const char* text);
// Loads the stored "GeneralCommand" into the command buffer; FALSE when none is stored or it is
// not one command frame.
BOOL QueueStoredCommand(PortRecord* port);
// Sends the command buffer; a command that does not go out stays pending. TRUE when sent. With
// confirm, a network printer must answer a state query after it (a request whose own reply
// follows, NET, goes without).
BOOL lmhSendCommandBuffer(PortRecord* port, BOOL confirm);
// Sends the user's OK or Cancel; the answer stays pending when it does not go out.
void SendOkCancel(PortRecord* port, BOOL ok);
// The pending work of a poll, first come first: OK, Cancel, the magnetic read, the command.
void DoPendingWork(PortRecord* port);
// The command text with the secrets of password commands masked, for debug lines.
void MaskCommandText(const char* text, char* masked, DWORD size);

// What the main range plugs into the frame (rastel_plugin.cpp).
extern const MonitorPlugIn RastelPlugIn;

// ---- client protocol (client_protocol.cpp) -------------------------------------------------------
extern const DataKeyEntry RastelDataKeys[];
extern const DWORD RastelDataKeyCount;
BOOL lmhGetPrinterKey(PortRecord* port, DWORD code, const BYTE* input, DWORD inputSize,
                      LPBYTE output, DWORD outputSize, LPDWORD length);
