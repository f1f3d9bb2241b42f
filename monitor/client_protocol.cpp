// TRVMON's client protocol: the value names clients ask for with GetPrinterData and what each one
// does. Every answer is checked against the caller's buffer before anything is written into it.
#include <cstdio>
#include <cstring>

#include "common/mag_stripe_data.h"
#include "common/rastel_status.h"
#include "monitor/frame/spooler_calls.h"
#include "monitor/frame/status_key.h"
#include "monitor/frame/status_transport.h"
#include "monitor/trvmon.h"
#include "plat/registry.h"
#include "plat/spooler.h"

namespace {

enum DataKey : DWORD {
    DK_APISession = 1,
    DK_APISessionQuiet = 2,
    DK_APISessionEnd = 3,
    DK_PrinterStatus = 4,
    DK_PrinterMessage = 5,
    DK_RastelMessage = 6,
    DK_GetOEMID = 7,
    DK_GetModelNo = 8,
    DK_FeedCard = 9,
    DK_EjectCard = 10,
    DK_PollRastelStatus = 11,
    DK_ReadRastelStatus = 12,
    DK_SendCleanCommand = 13,
    DK_SendEraseCommand = 14,
    DK_SendGeneralCommand = 15,
    DK_ConnectionType = 16,
    DK_Request_ISO_Data = 17,
    DK_Request_JIS2_Data = 18,
    DK_ReadMagData = 19,
    DK_PrinterQuery = 20,
    DK_ReadIPSettings = 21,
    DK_GeneralCommandPend = 22,
    DK_GeneralCommand = 998,
};

#define OEM_RASTEL 2
#define MODEL_NOT_KNOWN 0xFFFFFFFF
#define ERASE_AREA_BYTES 50

// Bytes answered with their length; copied only when the whole fits.
void AnswerBytes(LPBYTE output, DWORD outputSize, LPDWORD length, const void* bytes, DWORD count) {
    if (output && outputSize >= count) std::memcpy(output, bytes, count);
    *length = count;
}

// API session start (ADVON normal, ADVOFF quiet) and end (ADVON).
BOOL ApiSession(PortRecord* port, DWORD code) {
    PortInstance* inst = port->Instance;
    if (!inst) {
        if (code == DK_APISession) LmDebugP("DATAKEY_DK_APISession *** pcInst NULL ***\n");
        if (code == DK_APISessionQuiet) LmDebugP("DATAKEY_DK_APISessionQuiet *** pcInst NULL ***\n");
        return TRUE;
    }
    if (!QueueCommand(port, code == DK_APISessionQuiet ? ",REQ,ADVOFF" : ",REQ,ADVON")) return FALSE;
    if (code != DK_APISessionEnd) inst->Quiet = code == DK_APISessionQuiet ? 1 : 0;
    inst->ApiSession = code == DK_APISessionEnd ? 0 : 1;
    inst->HoldCard = 0;
    inst->JobStarted = 0;
    inst->MagReadPending = 0;
    return TRUE;
}

// The printer's state as the last poll read it: the request asked for a poll of its own before
// this, so a printer that answers at once is read afresh; nothing here talks to the printer, so a
// printer that answers slowly, trickles or does not answer holds no client. A caller whose buffer
// is the state and a PollAnswer exactly also gets how old the state is and whether the printer
// answered; any other caller gets the state alone.
BOOL PrinterStatus(PortRecord* port, LPBYTE output, DWORD outputSize, LPDWORD length) {
    PollAnswer answer{};
    PolledState polled = LastPolledState(port, &answer);
    DWORD state = polled.Valid ? polled.State : PS_OFFLINE;
    // A request without room for the answer learns its size.
    if (!AnswerDword(output, outputSize, state, length)) return FALSE;
    const BOOL withAnswer = outputSize == sizeof state + sizeof answer;
    if (!polled.Valid && !withAnswer) {
        *length = 0;
        SetLastError(REPLY_NO_ANSWER); // no poll has read the printer yet
        return FALSE;
    }
    switch (state) {
    case PS_BUSY: LmDebugP("=== Busy ===\n"); break;
    case PS_OFFLINE: LmDebugP("=== Offline ===\n"); break;
    case PS_ERROR: LmDebugP("=== Error ===\n"); break;
    default: LmDebugP("=== Ready ===\n"); break;
    }
    if (withAnswer) {
        std::memcpy(output + sizeof state, &answer, sizeof answer);
        *length = sizeof state + sizeof answer;
    }
    return TRUE;
}

BOOL PrinterMessage(PortRecord* port, LPBYTE output, DWORD outputSize, LPDWORD length) {
    const char* text = port->Status->MessageText;
    DWORD chars = static_cast<DWORD>(lstrlenA(text));
    if (output && outputSize > chars) std::memcpy(output, text, chars + 1);
    *length = chars;
    return TRUE;
}

// The stored erase area "left:top:right:bottom", taken as four numbers and written again, so
// that nothing but those numbers reaches the printer.
BOOL QueueErase(PortRecord* port) {
    HANDLE printer = OpenPortPrinter(port, 0);
    if (!printer) return FALSE;
    char area[ERASE_AREA_BYTES + 1] = {};
    DWORD type = 0, needed = 0;
    DWORD status = GetPrinterDataA(printer, const_cast<LPSTR>("EraseArea"), &type,
                                   reinterpret_cast<LPBYTE>(area), ERASE_AREA_BYTES, &needed);
    ClosePrinter(printer);
    if (status != ERROR_SUCCESS) return FALSE;
    DWORD edges[4];
    const char* at = area;
    for (int i = 0; i < 4; ++i) {
        char number[12] = {};
        int n = 0;
        for (; *at >= '0' && *at <= '9' && n < 10; ++at) number[n++] = *at;
        if (!ParseDecimal(number, &edges[i])) return FALSE;
        if (i < 3 && *at++ != ':') return FALSE;
    }
    if (*at) return FALSE;
    char text[80];
    std::snprintf(text, sizeof text, ",REQ,ERASE%u:%u:%u:%u", edges[0], edges[1], edges[2], edges[3]);
    return QueueCommand(port, text);
}

BOOL ArmMagRead(PortRecord* port, BOOL jis2) {
    PortInstance* inst = port->Instance;
    EnterCriticalSection(&port->SessionLock);
    inst->MagJis2 = jis2 ? 1 : 0;
    std::memset(&inst->MagData, 0, sizeof inst->MagData);
    inst->MagReadPending = 1;
    inst->HoldCard = 1;
    LeaveCriticalSection(&port->SessionLock);
    return TRUE;
}

// The printer's report, and below its network settings: like the state, asked between polls, so
// that a client is answered at its first ask whenever the poll happens to run. A buffer too small
// for the report gets nothing and learns the whole report's size.
BOOL PrinterQuery(PortRecord* port, LPBYTE output, DWORD outputSize, LPDWORD length) {
    PortInstance* inst = port->Instance;
    const ULONGLONG came = RequestCame(inst);
    const ULONGLONG deadline = came + REQUEST_TIME_LIMIT_MS;
    if (!TakePollBusyWithin(port, RequestWaitLeft(came))) return FALSE;
    auto report = static_cast<BYTE*>(LocalAlloc(LPTR, outputSize ? outputSize : 1));
    if (!report) {
        ReleasePollBusy(inst);
        return FALSE;
    }
    LmDebugP("*** PrinterQuery *** - Requesting\n");
    inst->ReplyLength = 0;
    BOOL answered = RequestPrinterQuery(port, report, outputSize, deadline);
    DWORD why = GetLastError();
    ReleasePollBusy(inst);
    if (answered) AnswerBytes(output, outputSize, length, report, inst->ReplyLength);
    LocalFree(report);
    if (!answered) {
        inst->ReplyLength = 0;
        *length = 0;
        SetLastError(why);
    }
    return answered;
}

// NET now, and its reply from where it arrives: the status socket of a network port, the port
// itself otherwise, whole and framed, so that no reply is left behind to spoil the next exchange.
// The request goes out on its own: a command that waits in the command buffer stays there.
BOOL ReadIpSettings(PortRecord* port, LPBYTE output, DWORD outputSize, LPDWORD length) {
    PortInstance* inst = port->Instance;
    if (IsFilePort(port) || !TakePollBusyWithin(port, RequestWaitLeft(RequestCame(inst)))) return FALSE;
    LmDebugP("*** lmhGetPrinterKey *** - Sending REQ,NET Command\n");
    BYTE reply[STATUS_REPLY_BUFFER] = {};
    DWORD count = 0;
    BOOL ok;
    if (inst->ConnectionType == CONN_NETWORK)
        ok = EnsureSocketOpen(port) && query_printer(port, REQUEST_NET, reply, &count);
    else
        ok = WriteRequest(port, REQUEST_NET, 0) &&
             ReadRequestReply(port, REQUEST_NET, reply, sizeof reply, &count, STATUS_RECEIVE_TIMEOUT);
    DWORD why = ReplyFailure(GetLastError());
    ReleasePollBusy(inst);
    if (!ok) {
        SetLastError(why);
        return FALSE;
    }
    LmDebugP("%S: %d, %s", NameOf(port).Text, count, reinterpret_cast<const char*>(reply));
    if (!output || outputSize < count) LmDebugP("*** lmhGetPrinterKey *** - Unable to Copy REQ,NET Data\n");
    AnswerBytes(output, outputSize, length, reply, count);
    return TRUE;
}

// "GeneralCommand" asked with input bytes: they are stored as the printer's "GeneralCommand" when
// they hold one command frame.
// Only the frame that was checked is stored and shown (NUL bytes behind it are not part of it).
BOOL StoreGeneralCommand(PortRecord* port, const BYTE* input, DWORD inputSize) {
    DWORD length = input ? CommandFrameLength(input, inputSize) : 0;
    if (!length) return FALSE;
    HANDLE printer = OpenPortPrinter(port, PRINTER_ACCESS_ADMINISTER);
    if (!printer) return FALSE;
    DWORD status = SetPrinterDataA(printer, const_cast<LPSTR>("GeneralCommand"), REG_SZ,
                                   const_cast<LPBYTE>(input), length);
    ClosePrinter(printer);
    if (status != ERROR_SUCCESS) return FALSE;
    char text[COMMAND_FRAME_MAX_BYTES + 1] = {}, masked[COMMAND_FRAME_MAX_BYTES + 1];
    std::memcpy(text, input + COMMAND_PREAMBLE_BYTES, length - COMMAND_PREAMBLE_BYTES);
    MaskCommandText(text, masked, sizeof masked);
    LmDebugP("General Command : %s (%S)\n", masked, NameOf(port).Text);
    return TRUE;
}

const char* const DebugLines[] = {
    nullptr,
    "*** lmhGetPrinterKey *** - API Session Start\n",
    "*** lmhGetPrinterKey *** - API Session Start (CONFIG_QUIET)\n",
    "*** CATlmhGetPrinterKey *** - API Session End\n",
    "*** lmhGetPrinterKey *** - Printer Status...\n",
    "*** lmhGetPrinterKey *** - Printer Message\n",
    "*** lmhGetPrinterKey *** - Rastel Message\n",
    "*** lmhGetPrinterKey *** - GET OEM ID\n",
    "*** lmhGetPrinterKey *** - Get Model\n",
    "*** lmhGetPrinterKey *** - Feed Card\n",
    "*** lmhGetPrinterKey *** - Eject Card\n",
    "*** lmhGetPrinterKey *** - Status Poll\n",
    "*** lmhGetPrinterKey *** - Status Read\n",
    "*** lmhGetPrinterKey *** - Clean Command\n",
    "*** lmhGetPrinterKey *** - Erase Command\n",
    "*** lmhGetPrinterKey - ##### General Command #####\n",
    "*** lmhGetPrinterKey *** - Connection Type\n",
    "*** lmhGetPrinterKey *** - Request ISO Data\n",
    "*** lmhGetPrinterKey *** - Request JIS2 Data\n",
    "*** lmhGetPrinterKey *** - Read Mag Data\n",
    nullptr,
    "*** lmhGetPrinterKey *** - Read IP Settings\n",
    "*** lmhGetPrinterKey *** - General Command Pending\n",
};

} // namespace

const DataKeyEntry RastelDataKeys[] = {
    {u"APISession", DK_APISession, FALSE, FALSE},
    {u"APISessionQuiet", DK_APISessionQuiet, FALSE, FALSE},
    {u"APISessionEnd", DK_APISessionEnd, FALSE, FALSE},
    {u"PrinterStatus", DK_PrinterStatus, TRUE, FALSE},
    {u"PrinterMessage", DK_PrinterMessage, FALSE, FALSE},
    {u"RastelMessage", DK_RastelMessage, FALSE, FALSE},
    {u"GetOEMID", DK_GetOEMID, FALSE, FALSE},
    {u"GetModelNo", DK_GetModelNo, FALSE, FALSE},
    {u"FeedCard", DK_FeedCard, FALSE, FALSE},
    {u"EjectCard", DK_EjectCard, FALSE, FALSE},
    {u"PollRastelStatus", DK_PollRastelStatus, FALSE, FALSE},
    {u"ReadRastelStatus", DK_ReadRastelStatus, FALSE, FALSE},
    {u"PrinterQuery", DK_PrinterQuery, FALSE, TRUE},
    {u"SendCleanCommand", DK_SendCleanCommand, FALSE, FALSE},
    {u"SendEraseCommand", DK_SendEraseCommand, FALSE, FALSE},
    {u"SendGeneralCommand", DK_SendGeneralCommand, TRUE, FALSE},
    {u"ConnectionType", DK_ConnectionType, FALSE, FALSE},
    {u"Request_ISO_Data", DK_Request_ISO_Data, TRUE, FALSE},
    {u"Request_JIS2_Data", DK_Request_JIS2_Data, TRUE, FALSE},
    {u"ReadMagData", DK_ReadMagData, FALSE, FALSE},
    {u"GeneralCommand", DK_GeneralCommand, TRUE, FALSE},
    {u"ReadIPSettings", DK_ReadIPSettings, TRUE, TRUE},
    {u"GeneralCommandPend", DK_GeneralCommandPend, TRUE, FALSE},
};
const DWORD RastelDataKeyCount = sizeof RastelDataKeys / sizeof RastelDataKeys[0];

BOOL lmhGetPrinterKey(PortRecord* port, DWORD code, const BYTE* input, DWORD inputSize,
                      LPBYTE output, DWORD outputSize, LPDWORD length) {
    if (code < sizeof DebugLines / sizeof DebugLines[0] && DebugLines[code])
        LmDebugP(DebugLines[code]);
    else if (code == DK_GeneralCommand)
        LmDebugP("*** lmhGetPrinterKey - ##### Set General Command #####\n");
    if (code == DK_APISession || code == DK_APISessionQuiet || code == DK_APISessionEnd)
        return ApiSession(port, code);
    PortInstance* inst = port->Instance;
    if (!inst) return FALSE;

    switch (code) {
    case DK_PrinterStatus: return PrinterStatus(port, output, outputSize, length);
    case DK_PrinterMessage: return PrinterMessage(port, output, outputSize, length);
    case DK_RastelMessage: return GetRastelMessage(port, output, outputSize, length);
    case DK_GetOEMID: return AnswerDword(output, outputSize, OEM_RASTEL, length);
    case DK_GetModelNo: return AnswerDword(output, outputSize, MODEL_NOT_KNOWN, length);
    case DK_FeedCard: inst->HoldCard = 1; return TRUE;
    case DK_EjectCard: return QueueCommand(port, ",REQ,EJT");
    case DK_SendCleanCommand: return QueueCommand(port, ",REQ,CLN");
    case DK_PollRastelStatus:
        EnterCriticalSection(&port->SessionLock);
        std::memset(&inst->Status, 0, sizeof inst->Status);
        inst->ReplyLength = 0;
        inst->NeedFullStatus = 1;
        LeaveCriticalSection(&port->SessionLock);
        return TRUE;
    case DK_ReadRastelStatus: {
        // A whole reply's record: the poll fills it under the same lock. After a reply out of step
        // the record is not given out until a whole one came.
        EnterCriticalSection(&port->SessionLock);
        BOOL inStep = !inst->StatusOutOfStep;
        if (inStep && output && outputSize >= sizeof inst->Status)
            std::memcpy(output, &inst->Status, sizeof inst->Status);
        *length = inStep && inst->ReplyLength ? sizeof inst->Status : 0;
        LeaveCriticalSection(&port->SessionLock);
        if (!inStep) SetLastError(REPLY_OUT_OF_STEP);
        return inStep;
    }
    case DK_SendEraseCommand: return QueueErase(port);
    case DK_SendGeneralCommand: return QueueStoredCommand(port);
    case DK_ConnectionType: return AnswerDword(output, outputSize, ClassifyPort(port->PortName), length);
    case DK_Request_ISO_Data: return ArmMagRead(port, FALSE);
    case DK_Request_JIS2_Data: return ArmMagRead(port, TRUE);
    case DK_ReadMagData: {
        // The record of the last read; after a read whose reply was out of step, none.
        EnterCriticalSection(&port->SessionLock);
        BOOL inStep = !inst->MagOutOfStep;
        if (inStep) AnswerBytes(output, outputSize, length, &inst->MagData, sizeof inst->MagData);
        LeaveCriticalSection(&port->SessionLock);
        if (!inStep) SetLastError(REPLY_OUT_OF_STEP);
        return inStep;
    }
    case DK_PrinterQuery: return PrinterQuery(port, output, outputSize, length);
    case DK_ReadIPSettings: return ReadIpSettings(port, output, outputSize, length);
    case DK_GeneralCommandPend: {
        EnterCriticalSection(&port->SessionLock);
        DWORD pending = inst->CommandPending;
        LeaveCriticalSection(&port->SessionLock);
        return AnswerDword(output, outputSize, pending, length);
    }
    case DK_GeneralCommand: return StoreGeneralCommand(port, input, inputSize);
    default: return FALSE;
    }
}
