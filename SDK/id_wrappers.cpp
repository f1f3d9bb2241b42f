// The ID_ exports that wrap the older family: the ID_ family's argument checks and result codes
// around the same commands and reads. "A type above 2" (the second family and unknown printers)
// gives SDK_FAILED where the command is the main range's.
#include <cstdio>
#include <cstring>

#include "SDK/api_session.h"

namespace {

constexpr DWORD kLastColumn = CANVAS_WIDTH - 1;
constexpr DWORD kLastRow = CANVAS_HEIGHT - 1;
constexpr DWORD kLargestMessageChars = 0x7FFFFFFF / sizeof(WCHAR);
// The capability bits that tell the models apart.
constexpr DWORD kModelBits = 0x8937;

bool MainRangeOrEarlier(const CApiSession* session) {
    return session->GetOemId() <= OEM_RASTEL;
}

// A wrapped command of the main range: the session, then the printer type.
signed char MainRangeCommand(CApiSession* session, LONG (*command)(CApiSession*)) {
    if (!IsOpenSession(session)) return SDK_BAD_SESSION;
    if (!MainRangeOrEarlier(session)) return SDK_FAILED;
    return IdResult(command(session));
}

// The message checks of both variants: the session, the printer type and the size pointer.
LONG CheckMessageCall(const CApiSession* session, const void* buffer, LPDWORD size) {
    if (!IsOpenSession(session)) return SDK_BAD_SESSION;
    const DWORD type = session->GetOemId();
    if (type == 0 || type == 1 || type == OEM_SARNET) return SDK_UNSUPPORTED_PRINTER;
    if (!size || (buffer && *size > kLargestMessageChars)) return SDK_BAD_ARGUMENT;
    return SDK_OK;
}

// The message's size in characters with its terminating zero, read with no buffer.
LONG MessageLength(const CApiSession* session, LPDWORD size) {
    *size = 0;
    DWORD bytes = 0;
    const LONG result = session->QueryRastelMessage(nullptr, &bytes);
    if (result == SDK_BUFFER_TOO_SMALL) *size = bytes / sizeof(WCHAR);
    return result;
}

} // namespace

TRVAPI signed char ID_FeedCard(CApiSession* session, BYTE mode, BYTE position) {
    if (!IsOpenSession(session)) return SDK_BAD_SESSION;
    if (mode > 1 || position > 99) return SDK_BAD_ARGUMENT;
    if (!MainRangeOrEarlier(session)) return SDK_FAILED;
    return IdResult(FeedCardW(session, mode, position));
}

TRVAPI signed char ID_EjectCard(CApiSession* session) {
    return MainRangeCommand(session, EjectCardW);
}

TRVAPI signed char ID_WaitForPrinter(CApiSession* session) {
    if (!IsOpenSession(session)) return SDK_BAD_SESSION;
    return IdResult(WaitForPrinter(session));
}

TRVAPI signed char ID_GeneralCommandA(CApiSession* session, LPCSTR command) {
    if (!IsOpenSession(session)) return SDK_BAD_SESSION;
    if (!IsSendableCommand(command)) return SDK_BAD_ARGUMENT;
    if (!MainRangeOrEarlier(session)) return SDK_FAILED;
    return IdResult(GeneralCommand(session, command));
}

TRVAPI signed char ID_GeneralCommandW(CApiSession* session, LPCWSTR command) {
    if (!IsOpenSession(session)) return SDK_BAD_SESSION;
    if (!command) return SDK_BAD_ARGUMENT;
    LPSTR ansi = WideToAnsi(command);
    if (!ansi) return SDK_BAD_ARGUMENT;
    const signed char result = ID_GeneralCommandA(session, ansi);
    LocalFree(ansi);
    return result;
}

TRVAPI LONG ID_PrinterStatus(CApiSession* session) {
    if (!IsOpenSession(session)) return SDK_BAD_SESSION;
    if (!MainRangeOrEarlier(session)) return SDK_FAILED;
    return GetPrinterStatus(session);
}

TRVAPI signed char ID_PrinterInfo(CApiSession* session, RastelStatus* status) {
    if (!IsOpenSession(session)) return SDK_BAD_SESSION;
    if (!status) return SDK_BAD_ARGUMENT;
    if (!MainRangeOrEarlier(session)) return SDK_FAILED;
    return IdResult(GetPrinterInfo(session, status));
}

TRVAPI signed char ID_PrintTestCard(CApiSession* session) {
    return MainRangeCommand(session, PrintTestCard);
}

TRVAPI signed char ID_CleanPrinter(CApiSession* session) {
    return MainRangeCommand(session, CleanPrinter);
}

TRVAPI signed char ID_RestartPrinter(CApiSession* session) {
    return MainRangeCommand(session, RestartPrinter);
}

TRVAPI signed char ID_FlipCard(CApiSession* session) {
    return MainRangeCommand(session, FlipCard);
}

// The mode goes with the coordinates: "ERASE" alone erases the whole card in mode 1.
TRVAPI signed char ID_EraseCard(CApiSession* session, DWORD mode, DWORD left, DWORD top, DWORD right,
                                DWORD bottom) {
    if (!IsOpenSession(session)) return SDK_BAD_SESSION;
    if (left > kLastColumn || right > kLastColumn || top > kLastRow || bottom > kLastRow)
        return SDK_BAD_ARGUMENT;
    if (!MainRangeOrEarlier(session)) return SDK_FAILED;
    char text[260];
    const bool wholeCard = !left && !top && !right && !bottom;
    if (wholeCard && mode == 1) std::snprintf(text, sizeof(text), "ERASE");
    else if (wholeCard) std::snprintf(text, sizeof(text), "ERASE%u", mode);
    else if (mode == 1) std::snprintf(text, sizeof(text), "ERASE%u:%u:%u:%u", left, top, right, bottom);
    else std::snprintf(text, sizeof(text), "ERASE%u:%u:%u:%u:%u", left, top, right, bottom, mode);
    return IdResult(GeneralCommand(session, text));
}

TRVAPI signed char ID_SDKVersion(CApiSession* session, ApiVersion* version) {
    if (!IsOpenSession(session)) return SDK_BAD_SESSION;
    if (!version) return SDK_BAD_ARGUMENT;
    return IdResult(GetAPIVersion(session, version));
}

TRVAPI signed char ID_ErrorResponse(CApiSession* session, BYTE answer) {
    if (!IsOpenSession(session)) return SDK_BAD_SESSION;
    if (answer > 1) return SDK_BAD_ARGUMENT;
    if (!MainRangeOrEarlier(session)) return SDK_FAILED;
    return IdResult(ErrorResponse(session, answer));
}

// A wrong handle gives the older family's SDK_FAILED, as the older export does.
TRVAPI LONG ID_PrinterType(CApiSession* session) {
    return GetPrinterType(session);
}

TRVAPI LONG ID_PrinterModel(CApiSession* session) {
    if (!IsOpenSession(session)) return SDK_BAD_SESSION;
    if (session->GetOemId() != OEM_RASTEL) return SDK_FAILED;
    return static_cast<LONG>(session->GetCapabilities() & kModelBits);
}

TRVAPI LONG ID_ConnectionType(CApiSession* session) {
    return GetConnectionType(session);
}

TRVAPI signed char ID_LastMessageW(CApiSession* session, LPWSTR buffer, LPDWORD size) {
    if (LONG check = CheckMessageCall(session, buffer, size)) return IdResult(check);
    if (!buffer) return IdResult(MessageLength(session, size));
    std::memset(buffer, 0, *size * sizeof(WCHAR));
    DWORD bytes = *size * sizeof(WCHAR);
    const LONG result = session->QueryRastelMessage(buffer, &bytes);
    if (result == SDK_FAILED) *size = 0;
    return IdResult(result);
}

TRVAPI signed char ID_LastMessageA(CApiSession* session, LPSTR buffer, LPDWORD size) {
    if (LONG check = CheckMessageCall(session, buffer, size)) return IdResult(check);
    if (!buffer) return IdResult(MessageLength(session, size));
    // One character more than the caller's size, so that the text always ends with a zero.
    auto* wide = static_cast<LPWSTR>(LocalAlloc(LPTR, (static_cast<SIZE_T>(*size) + 1) * sizeof(WCHAR)));
    if (!wide) return SDK_FAILED;
    DWORD bytes = *size * sizeof(WCHAR);
    LONG result = session->QueryRastelMessage(wide, &bytes);
    if (result == SDK_OK) {
        std::memset(buffer, 0, *size);
        const int needed = WideCharToMultiByte(CP_ACP, 0, wide, -1, nullptr, 0, nullptr, nullptr);
        if (needed > 0 && static_cast<DWORD>(needed) <= *size) {
            WideCharToMultiByte(CP_ACP, 0, wide, -1, buffer, needed, nullptr, nullptr);
        } else {
            // A double-byte text longer in ANSI than in characters: the bytes it needs.
            *size = needed > 0 ? static_cast<DWORD>(needed) : 0;
            result = needed > 0 ? SDK_BUFFER_TOO_SMALL : SDK_FAILED;
        }
    } else if (result == SDK_FAILED) {
        *size = 0;
    }
    LocalFree(wide);
    return IdResult(result);
}
