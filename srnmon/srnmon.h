// The parts of SRNMON, the second family's language monitor, that plug into the monitor frame:
// its packets and USB vendor requests, the poll with its error reads and the answers to printer
// messages, the client protocol with the packets other programs prepare, and the printer report.
#pragma once

#include "common/sarnet_protocol.h"
#include "monitor/frame/monitor_frame.h"

// ---- packets and reads (sarnet_requests.cpp) -----------------------------------------------------
// A request without payload: the tag, length 64, the command, the argument, the version, zeros.
void BuildSarnetRequest(BYTE* header, DWORD command, DWORD argument);
// {request code, value high byte, value low byte}.
void BuildVendorRequest(BYTE* request, BYTE code, WORD value);
// Sends every byte on the port's status socket after setting its receive time-out again. FALSE
// when that fails; the socket is then closed, as the stream no longer can be trusted.
BOOL sarnet_send(PortRecord* port, const BYTE* bytes, DWORD count);
// Receives count bytes on the port's status socket into buffer (zeroed first), in as many
// receives as they take, within the deadline of a whole read; a time-out is tried again up to 15
// times (10 for the record receives, recordMode). Answers the bytes received, or -1 (with
// REPLY_NO_ANSWER) when the printer closed the connection, the connection failed or the retries
// ran out; the socket is then closed, so that the rest of the reply is never taken for the answer
// of the next request.
int sarnet_recv(PortRecord* port, BYTE* buffer, DWORD count, BOOL recordMode);
// Reads a packet's reply of count bytes into buffer: on the status socket (network), else back
// through the port, within the deadline of a whole read; the last part of a reply must have
// nothing behind it. FALSE with the reason unless all of it came; the channel is then brought back
// in step (the socket closed, or what the port still sends dropped).
BOOL ReceivePacketReply(PortRecord* port, BYTE* buffer, DWORD count, BOOL last);

// One data item, read whole whatever the room: the first size bytes of it go into destination.
// With PortInstance.PreviewsRequested set (and then cleared) the request is the watermark
// previews, whose block is read until whole. PortInstance.DataReceived takes the bytes that came.
// Every read here fails with the reason (REPLY_NO_ANSWER, REPLY_OUT_OF_STEP): a reply that ran on
// beyond its record, or named another, gives nothing.
BOOL SarnetGetData(PortRecord* port, DWORD item, BYTE* destination, DWORD size);
// The FPGA version register (4 bytes).
BOOL SarnetReadRegister(PortRecord* port, BYTE* destination);
// The error log (SARNET_ERROR_LOG_SIZE bytes).
BOOL SarnetReadErrorLog(PortRecord* port, BYTE* destination);
// The error item over the network (8 bytes).
BOOL SarnetQueryError(PortRecord* port, BYTE* destination);
// The user's answer to a printer message (SARNET_RESPONSE_RETRY or _CANCEL), on the status socket
// (network) or through the port.
BOOL SendSarnetCommand(PortRecord* port, DWORD answer);

// ---- poll and printer messages (sarnet_poll.cpp) -------------------------------------------------
// The USB error read into the port record's error pair (cleared first): Offline when it cannot be
// read, Error for an error number or when the full status is owed.
void QuerySarnetUsbError(PortRecord* port, PollFlags* flags);
// The error read on the network status channel, with its status key and message.
void QuerySarnetNetworkError(PortRecord* port, PollFlags* flags);
// The message step: the error pair as "StatusCode" (number x 65536 + context), the status utility
// for an error, then the daily firmware check.
void ShowSarnetMessage(PortRecord* port);
// Sends the waiting answer to a printer message (retry before cancel); it stays pending when it
// does not go out.
void SendOkCancel(PortRecord* port);
void lmhPollStatus(PortRecord* port);
void SarnetStartDocLogic(PortRecord* port, LPCWSTR printerName, DWORD jobId);
void SarnetEndDocLogic(PortRecord* port);

// ---- packets prepared by other programs (job_prepare.cpp) ----------------------------------------
// Reads the printer data "JobPrepare" (ANSI) into destination; FALSE when the printer does not
// open or the value is missing or larger than size.
BOOL ReadJobPrepare(PortRecord* port, BYTE* destination, DWORD size);
// "JobCommand" and "JobRequest": sends the packet stored in "JobPrepare" and reads its reply.
BOOL SendPreparedPacket(PortRecord* port, BOOL request);
// The debug dump of a packet that is sent.
void HexDumpCommand(const char* title, const BYTE* bytes, DWORD count);

// ---- printer report (printer_report.cpp) ---------------------------------------------------------
// Room for the longest report: every record's lines (text fields of at most 32 characters) and
// 127 lines of the error log.
#define SARNET_REPORT_MAX 32768
// Writes the report into destination (SARNET_REPORT_MAX bytes) and leaves its length in
// PortInstance.ReplyLength; a file port has none. No read starts after the deadline. FALSE with
// the reason, and no report, when a reply was out of step (REPLY_OUT_OF_STEP) or the printer
// answered nothing (REPLY_NO_ANSWER); a printer that stops answering ends the report with what
// came before.
BOOL BuildPrinterReport(PortRecord* port, char* destination, ULONGLONG deadline);

// ---- client protocol (client_protocol.cpp) -------------------------------------------------------
extern const DataKeyEntry SarnetDataKeys[];
extern const DWORD SarnetDataKeyCount;
BOOL lmhGetPrinterKey(PortRecord* port, DWORD code, const BYTE* input, DWORD inputSize,
                      LPBYTE output, DWORD outputSize, LPDWORD length);

// What the second family plugs into the frame (sarnet_plugin.cpp).
extern const MonitorPlugIn SarnetPlugIn;
