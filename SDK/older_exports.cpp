// The older export family: single printer commands, the printer's state and messages, and the
// waits, each returning a signed 32-bit SdkResult.
#include <cstdio>

#include "SDK/api_session.h"

namespace {

constexpr DWORD kLargestPosition = 99;
constexpr DWORD kLastColumn = CANVAS_WIDTH - 1;
constexpr DWORD kLastRow = CANVAS_HEIGHT - 1;
// After asking for a full status the monitor needs a poll to get it.
constexpr DWORD kFullStatusPauseMs = 2100;

// A command of two forms chosen by a 0-or-1 argument.
LONG ChoiceCommand(CApiSession* session, LONG choice, LPCSTR zero, LPCSTR one) {
    if (!IsOpenSession(session) || (choice != 0 && choice != 1)) return SDK_FAILED;
    return session->SendCommand(choice == 0 ? zero : one);
}

LONG FixedCommand(CApiSession* session, LPCSTR text) {
    if (!IsOpenSession(session)) return SDK_FAILED;
    return session->SendCommand(text);
}

} // namespace

TRVAPI LONG FeedCardA(CApiSession* session, DWORD mode, DWORD position) {
    if (!IsOpenSession(session) || mode > 1 || position > kLargestPosition) return SDK_FAILED;
    return session->FeedCard(mode, position);
}

TRVAPI LONG FeedCardW(CApiSession* session, DWORD mode, DWORD position) {
    return FeedCardA(session, mode, position);
}

TRVAPI LONG EjectCardA(CApiSession* session) {
    if (!IsOpenSession(session)) return SDK_FAILED;
    return session->EjectCard();
}

TRVAPI LONG EjectCardW(CApiSession* session) {
    return EjectCardA(session);
}

TRVAPI LONG WaitForPrinter(CApiSession* session) {
    if (!IsOpenSession(session)) return SDK_FAILED;
    return WaitForPrinterState(session);
}

TRVAPI LONG GetPrinterStatus(CApiSession* session) {
    if (!IsOpenSession(session)) return SDK_FAILED;
    switch (session->GetStatus()) {
    case PS_READY: return PRINTER_READY;
    case PS_BUSY: return PRINTER_BUSY;
    case PS_OFFLINE: return PRINTER_OFFLINE;
    default: return PRINTER_IN_ERROR; // an error, or no answer
    }
}

TRVAPI LONG GetRastelInfo(CApiSession* session, RastelStatus* status) {
    if (!IsOpenSession(session)) return SDK_FAILED;
    if (session->GetOemId() != OEM_RASTEL) return SDK_NOT_SUPPORTED;
    if (!status) return SDK_FAILED;
    // A fresh record: the monitor clears its own and asks the printer for a full status at its
    // next poll, once the printer is neither busy before nor after.
    if (WaitForReadyOrError(session) == PS_BUSY) return SDK_BUSY;
    session->PollRastelStatus();
    Sleep(kFullStatusPauseMs);
    if (WaitForReadyOrError(session) == PS_BUSY) return SDK_BUSY;
    // Cleared first: a read that fails must not leave an earlier record looking fresh.
    *status = RastelStatus{};
    session->ReadRastelStatus(status);
    return status->Valid == 0 ? SDK_FAILED : SDK_OK;
}

TRVAPI LONG GetPrinterInfo(CApiSession* session, RastelStatus* status) {
    if (!IsOpenSession(session) || !status) return SDK_FAILED;
    return GetRastelInfo(session, status);
}

TRVAPI LONG GetPrinterType(CApiSession* session) {
    if (!IsOpenSession(session)) return SDK_FAILED;
    return static_cast<LONG>(session->GetOemId());
}

// Earlier printer types kept their message as ANSI text; no monitor of this package reports them.
TRVAPI LONG GetLastPrinterMessage(CApiSession* session, LPSTR buffer, LPDWORD bytes) {
    if (!IsOpenSession(session)) return SDK_FAILED;
    if (session->GetOemId() > 1) return SDK_NOT_SUPPORTED;
    if (!bytes) return SDK_FAILED;
    return session->ReadPrinterMessage(buffer, bytes);
}

TRVAPI LONG GetLastRastelMessage(CApiSession* session, LPWSTR buffer, LPDWORD bytes) {
    if (!IsOpenSession(session)) return SDK_FAILED;
    if (session->GetOemId() != OEM_RASTEL) return SDK_NOT_SUPPORTED;
    if (!bytes) return SDK_FAILED;
    return session->ReadRastelMessage(buffer, bytes);
}

TRVAPI LONG GeneralCommand(CApiSession* session, LPCSTR command) {
    if (!IsOpenSession(session) || !IsSendableCommand(command)) return SDK_FAILED;
    return session->SendCommand(command);
}

TRVAPI LONG SetEjectMode(CApiSession* session, LONG mode) {
    return ChoiceCommand(session, mode, "DEJ", "EEJ");
}

TRVAPI LONG PrintTestCard(CApiSession* session) {
    return FixedCommand(session, "TST");
}

TRVAPI LONG CleanPrinter(CApiSession* session) {
    return FixedCommand(session, "CLN");
}

TRVAPI LONG RestartPrinter(CApiSession* session) {
    return FixedCommand(session, "RST");
}

TRVAPI LONG FlipCard(CApiSession* session) {
    if (!IsOpenSession(session) || !(session->GetCapabilities() & RASTEL_MODEL_FLIPPER))
        return SDK_FAILED;
    return session->SendCommand("ROT");
}

TRVAPI LONG SetSmartMode(CApiSession* session, LONG mode) {
    return ChoiceCommand(session, mode, "SEMDEFAULT", "SEMPLATEN");
}

TRVAPI LONG SetSmartLocation(CApiSession* session, LONG position) {
    // Compared unsigned: a negative position is out of range, not a text "SDP-5".
    if (!IsOpenSession(session) || static_cast<DWORD>(position) > kLargestPosition) return SDK_FAILED;
    char text[16] = "SDP";
    if (position > 0) std::snprintf(text, sizeof(text), "SDP%d", position);
    return session->SendCommand(text);
}

TRVAPI LONG EraseCard(CApiSession* session, LONG left, LONG top, LONG right, LONG bottom) {
    if (!IsOpenSession(session)) return SDK_FAILED;
    // Compared unsigned, as the ID_ family's coordinates are: a negative edge is off the card.
    const auto l = static_cast<DWORD>(left), t = static_cast<DWORD>(top);
    const auto r = static_cast<DWORD>(right), b = static_cast<DWORD>(bottom);
    if (l > kLastColumn || r > kLastColumn || t > kLastRow || b > kLastRow || r < l || b < t)
        return SDK_FAILED;
    char text[64] = "ERASE";
    if (l || t || r || b) std::snprintf(text, sizeof(text), "ERASE%u,%u,%u,%u", l, t, r, b);
    return session->SendCommand(text);
}

TRVAPI LONG SetEraseSpeed(CApiSession* session, LONG speed) {
    return ChoiceCommand(session, speed, "MOD,ESP1", "MOD,ESP2");
}

TRVAPI LONG ErrorResponse(CApiSession* session, LONG answer) {
    const LONG sent = ChoiceCommand(session, answer, "OKY", "CAN");
    if (sent == SDK_OK) WaitAfterErrorResponse(session); // only delays the return
    return sent;
}

TRVAPI LONG GetConnectionType(CApiSession* session) {
    if (!IsOpenSession(session)) return SDK_FAILED;
    return session->GetConnectionType();
}
