// SRNMON's client protocol: the value names clients ask for with GetPrinterData and what each one
// does. The reads run on the client's thread beside jobs; only the poll is kept from running beside
// them (PortInstance.PollBusy): a read that comes while a poll runs lets it finish first (at most a
// reply's deadline), so that clients that read once (the status utility's firmware check) are not
// refused for a poll they cannot see. Every answer is bounded by the caller's buffer and by what
// came; the printer's state comes from the last poll.
#include <cstring>

#include "srnmon/srnmon.h"

namespace {

enum SrnDataKey : DWORD {
    SRN_APISession = 1,
    SRN_APISessionQuiet = 2,
    SRN_APISessionEnd = 3,
    SRN_GetOEMID = 5,
    SRN_ConnectionType = 6,
    SRN_PrinterQuery = 8,
    SRN_JobGet = 9,
    SRN_JobCommand = 10,
    SRN_JobRequest = 11,
    SRN_ReadIdentity = 13,
    SRN_ReadUsage = 14,
    SRN_ReadMedia = 15,
    SRN_ReadClean = 16,
    SRN_ReadError = 17,
    SRN_LumasealPreviews = 18,
};

#define OEM_SARNET 3

// The data reads of the record names.
struct ItemRead {
    DWORD Code;
    DWORD Item;
    const char* Line;
};
const ItemRead ItemReads[] = {
    {SRN_ReadIdentity, DAT_RO_IDENTITY, "SNLM - *** JobGet *** - Requesting RO Identity\n"},
    {SRN_ReadUsage, DAT_RO_USAGE, "SNLM - *** JobGet *** - Requesting RO Usage\n"},
    {SRN_ReadMedia, DAT_RO_MEDIA, "SNLM - *** JobGet *** - Requesting RO Media\n"},
    {SRN_ReadClean, DAT_RO_CLEAN, "SNLM - *** JobGet *** - Requesting RO Clean\n"},
    {SRN_LumasealPreviews, DAT_PREVIEWS, "SNLM - *** JobGet *** - Requesting JOB_GET_LUMASEAL_PREVIEWS\n"},
};

// One item, or the previews block, for a client. An item is copied only when the client's buffer
// holds all of it; of the previews block the client gets what fits. Either way the answer length
// is what came, so that a client with a short buffer learns the room it needs. A read that fails
// gives nothing and says why: the printer did not answer, or its reply was out of step.
BOOL ReadItemForClient(PortRecord* port, DWORD item, LPBYTE output, DWORD outputSize, LPDWORD length) {
    PortInstance* inst = port->Instance;
    BOOL previews = item == DAT_PREVIEWS;
    DWORD room = previews ? outputSize : SarnetItemSize(item);
    auto temp = static_cast<BYTE*>(LocalAlloc(LPTR, room ? room : 1));
    if (!temp) return FALSE;
    if (!TakePollBusyWithin(port, RequestPortWait())) {
        LocalFree(temp);
        return FALSE;
    }
    // Set only while the request holds the poll flag, so that it never turns a poll's read into
    // a previews request.
    inst->PreviewsRequested = previews ? 1 : 0;
    inst->DataReceived = 0;
    BOOL read = SarnetGetData(port, item, temp, room);
    DWORD why = read ? 0 : ReplyFailure(GetLastError());
    if (!read) LmDebugOut("SNLM - *** JobGet Failed *** - \n");
    DWORD received = read ? inst->DataReceived : 0;
    ReleasePollBusy(inst);
    DWORD copied = received < room ? received : room;
    if (previews && copied > outputSize) copied = outputSize;
    if (output && (previews || outputSize >= received)) std::memcpy(output, temp, copied);
    *length = received;
    LocalFree(temp);
    if (!read) SetLastError(why);
    return read;
}

// The printer's error item as the last poll read it ("ReadError", for trvctl's printer status: the
// status key holds whichever printer was polled last). Nothing here talks to the printer. A caller
// whose buffer is the pair and a PollAnswer exactly gets both (the poll's age, whether the printer
// answered); any other caller gets the pair only when the printer answered, else the reason.
BOOL ReadPolledError(PortRecord* port, LPBYTE output, DWORD outputSize, LPDWORD length) {
    PollAnswer answer{};
    PolledState polled = LastPolledState(port, &answer);
    PrinterError pair{polled.ErrorCode, polled.ErrorContext};
    *length = sizeof pair;
    if (!output || outputSize < sizeof pair) {
        SetLastError(ERROR_MORE_DATA);
        return FALSE;
    }
    if (outputSize == sizeof pair + sizeof answer) {
        std::memcpy(output, &pair, sizeof pair);
        std::memcpy(output + sizeof pair, &answer, sizeof answer);
        *length = sizeof pair + sizeof answer;
        return TRUE;
    }
    if (answer.Answer != POLL_ANSWERED) {
        *length = 0;
        SetLastError(answer.Answer == POLL_OUT_OF_STEP ? REPLY_OUT_OF_STEP : REPLY_NO_ANSWER);
        return FALSE;
    }
    std::memcpy(output, &pair, sizeof pair);
    return TRUE;
}

BOOL PrinterQuery(PortRecord* port, LPBYTE output, DWORD outputSize, LPDWORD length) {
    PortInstance* inst = port->Instance;
    const ULONGLONG deadline = GetTickCount64() + REQUEST_TIME_LIMIT_MS;
    auto report = static_cast<char*>(LocalAlloc(LPTR, SARNET_REPORT_MAX));
    if (!report) return FALSE;
    if (!TakePollBusyWithin(port, RequestPortWait())) {
        LocalFree(report);
        return FALSE;
    }
    LmDebugOut("SNLM - *** PrinterQuery *** - Requesting\n");
    inst->ReplyLength = 0;
    inst->DataReceived = 0;
    BOOL built = BuildPrinterReport(port, report, deadline);
    DWORD why = GetLastError();
    DWORD total = inst->ReplyLength;
    ReleasePollBusy(inst);
    *length = total;
    if (!built)
        SetLastError(why);
    else if (output && outputSize >= total)
        std::memcpy(output, report, total);
    else
        SetLastError(ERROR_MORE_DATA);
    LocalFree(report);
    return built;
}

BOOL JobGet(PortRecord* port, LPBYTE output, DWORD outputSize, LPDWORD length) {
    LmDebugOut("SNLM - *** lmhGetPrinterKey - JobGet ***\n");
    DWORD item = 0;
    if (!ReadJobPrepare(port, reinterpret_cast<BYTE*>(&item), sizeof item)) return TRUE; // nothing asked
    LmDebugF("SNLM - *** JobGet = %d ***\n", item);
    // Only an item whose size is known: the reply of any other number could not be read whole.
    if (SarnetItemSize(item) == 0) {
        LmDebugOut("SNLM - *** JobGet: no such item ***\n");
        return FALSE;
    }
    return ReadItemForClient(port, item, output, outputSize, length);
}

} // namespace

const DataKeyEntry SarnetDataKeys[] = {
    {u"APISession", SRN_APISession, FALSE, FALSE},
    {u"APISessionQuiet", SRN_APISessionQuiet, FALSE, FALSE},
    {u"APISessionEnd", SRN_APISessionEnd, FALSE, FALSE},
    {u"GetOEMID", SRN_GetOEMID, FALSE, FALSE},
    {u"ConnectionType", SRN_ConnectionType, FALSE, FALSE},
    {u"LumasealPreviews", SRN_LumasealPreviews, TRUE, TRUE},
    {u"PrinterQuery", SRN_PrinterQuery, TRUE, TRUE},
    {u"ReadIdentity", SRN_ReadIdentity, TRUE, TRUE},
    {u"ReadUsage", SRN_ReadUsage, TRUE, TRUE},
    {u"ReadMedia", SRN_ReadMedia, TRUE, TRUE},
    {u"ReadClean", SRN_ReadClean, TRUE, TRUE},
    {u"ReadError", SRN_ReadError, TRUE, FALSE},
    {u"JobRequest", SRN_JobRequest, TRUE, TRUE},
    {u"JobCommand", SRN_JobCommand, TRUE, TRUE},
    {u"JobGet", SRN_JobGet, TRUE, TRUE},
};
const DWORD SarnetDataKeyCount = sizeof SarnetDataKeys / sizeof SarnetDataKeys[0];

BOOL lmhGetPrinterKey(PortRecord* port, DWORD code, const BYTE*, DWORD, LPBYTE output, DWORD outputSize,
                      LPDWORD length) {
    PortInstance* inst = port->Instance;
    if (!inst) return FALSE;
    switch (code) {
    case SRN_APISession:
    case SRN_APISessionQuiet:
        LmDebugOut(code == SRN_APISession ? "SNLM - *** lmhGetPrinterKey *** - API Session Start (CONFIG_NORMAL)\n"
                                          : "SNLM - *** lmhGetPrinterKey *** - API Session Start (CONFIG_QUIET)\n");
        inst->ApiSession = 1;
        inst->Quiet = code == SRN_APISessionQuiet ? 1 : 0;
        return TRUE; // nothing goes to the printer
    case SRN_APISessionEnd:
        LmDebugOut("SNLM - *** lmhGetPrinterKey *** - API Session End\n");
        inst->ApiSession = 0;
        inst->Quiet = 0;
        return TRUE;
    case SRN_GetOEMID:
        LmDebugOut("SNLM - *** lmhGetPrinterKey *** - GET OEM ID\n");
        return AnswerDword(output, outputSize, OEM_SARNET, length);
    case SRN_ConnectionType:
        LmDebugOut("SNLM - *** lmhGetPrinterKey *** - Connection Type\n");
        return AnswerDword(output, outputSize, ClassifyPort(port->PortName), length);
    case SRN_PrinterQuery: return PrinterQuery(port, output, outputSize, length);
    case SRN_JobGet: return JobGet(port, output, outputSize, length);
    case SRN_JobCommand:
        LmDebugOut("SNLM - *** lmhGetPrinterKey - JobCommand ***\n");
        return SendPreparedPacket(port, FALSE);
    case SRN_JobRequest:
        LmDebugOut("SNLM - *** lmhGetPrinterKey - JobRequest ***\n");
        return SendPreparedPacket(port, TRUE);
    case SRN_ReadError:
        LmDebugOut("SNLM - *** lmhGetPrinterKey *** - Read Error (last poll)\n");
        return ReadPolledError(port, output, outputSize, length);
    default:
        for (const ItemRead& read : ItemReads) {
            if (read.Code != code) continue;
            LmDebugOut(read.Line);
            return ReadItemForClient(port, read.Item, output, outputSize, length);
        }
        return FALSE;
    }
}
