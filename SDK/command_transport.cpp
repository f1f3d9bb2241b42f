// Printer commands: the framed command is stored as the printer data "GeneralCommand", the
// monitor's pending command is waited for, the monitor is asked to send the stored one on its
// next poll ("SendGeneralCommand"), and the command is done once the monitor reports it sent. A
// monitor that cannot be asked, or a printer it cannot reach, fails the command.
#include <cstdio>
#include <cstring>

#include "SDK/api_session.h"
#include "common/command_frame.h"

namespace {

// How long a command waits for the monitor to send the one before it, and then its own: the
// setting "CommandWaitTime" (milliseconds) under HKLM "Software\Velmor\SDK", else 30 s.
#define SDK_SETTINGS_KEY u"Software\\Velmor\\SDK"
constexpr DWORD kDefaultCommandWaitMs = 30000;
constexpr DWORD kPendingPollMs = 250;
// The magnetic command's frame buffer: the preamble, the command, the closing bytes and a zero.
constexpr DWORD kMagFrameBytes = 250;
constexpr DWORD kFrameClosingBytes = 3; // ",", FS, ETX

// The monitor's pending command flag. A monitor that does not answer the name (none runs, or it
// is one that takes no commands, as the second family's) has no command transport: SDK_FAILED.
LONG ReadPending(const CApiSession* session, DWORD* pending) {
    *pending = 0;
    const DWORD result = session->ReadValue(u"GeneralCommandPend", pending, sizeof(*pending));
    return result == ERROR_SUCCESS ? SDK_OK : TransportFailure(result);
}

DWORD CommandWaitTime() {
    DWORD value = 0, type = 0, size = sizeof(value);
    HKEY key = nullptr;
    if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, SDK_SETTINGS_KEY, 0, KEY_READ, &key) == ERROR_SUCCESS) {
        if (RegQueryValueExW(key, u"CommandWaitTime", nullptr, &type, reinterpret_cast<LPBYTE>(&value), &size) !=
                ERROR_SUCCESS ||
            type != REG_DWORD)
            value = 0;
        RegCloseKey(key);
    }
    return value ? value : kDefaultCommandWaitMs;
}

// Waits while the monitor holds a command it has not sent to the printer: SDK_OK once it holds
// none, SDK_TIMEOUT when it still holds one after the command wait time.
LONG WaitWhilePending(const CApiSession* session) {
    const ULONGLONG limit = CommandWaitTime();
    const ULONGLONG start = GetTickCount64();
    for (;;) {
        DWORD pending = 0;
        if (const LONG read = ReadPending(session, &pending); read != SDK_OK) return read;
        if (pending == 0) return SDK_OK;
        if (GetTickCount64() - start >= limit) return SDK_TIMEOUT;
        Sleep(kPendingPollMs);
    }
}

// The command frame of a text into frame (COMMAND_FRAME_MAX_BYTES + 1 bytes); its byte count, or
// 0 when the text cannot travel in one.
DWORD FrameCommand(LPCSTR text, BYTE* frame) {
    const DWORD count = text ? BuildCommandFrame(text, frame, COMMAND_FRAME_MAX_BYTES + 1) : 0;
    return count != 0 && CommandFrameLength(frame, count) == count ? count : 0;
}

} // namespace

LONG TransportFailure(DWORD error) {
    return error == ERROR_PRINTER_DELETED || error == ERROR_INVALID_PRINTER_NAME ? SDK_NO_PRINTER : SDK_FAILED;
}

bool IsSendableCommand(LPCSTR text) {
    BYTE frame[COMMAND_FRAME_MAX_BYTES + 1];
    return FrameCommand(text, frame) != 0;
}

LONG CApiSession::CheckPrinterPresent() const {
    DWORD state = 0;
    if (ReadValue(u"PrinterStatus", &state, sizeof(state)) == ERROR_SUCCESS && state == PS_OFFLINE)
        return SDK_NO_PRINTER;
    return SDK_OK;
}

LONG CApiSession::Deliver(LPCWSTR request) const {
    // The one before must have gone; then the monitor takes this one into its buffer, and it is
    // done once the monitor has sent it to the printer.
    if (const LONG before = WaitWhilePending(this); before != SDK_OK) return before;
    if (const DWORD taken = ReadValue(request, nullptr, 0); taken != ERROR_SUCCESS) return TransportFailure(taken);
    return WaitWhilePending(this);
}

LONG CApiSession::SendRawCommand(const BYTE* bytes, DWORD count) const {
    // A printer its monitor cannot reach would never take the command: nothing is stored for it.
    if (const LONG present = CheckPrinterPresent(); present != SDK_OK) return present;
    const DWORD stored = SetPrinterDataW(Printer, const_cast<LPWSTR>(u"GeneralCommand"), REG_BINARY,
                                         const_cast<LPBYTE>(bytes), count);
    if (stored != ERROR_SUCCESS) return TransportFailure(stored);
    const LONG result = Deliver(u"SendGeneralCommand");
    // The monitor has taken the command into its own buffer by now, or never will; what it
    // holds (a password among others) stays out of the printer's data whatever happened.
    DeletePrinterDataW(Printer, const_cast<LPWSTR>(u"GeneralCommand"));
    return result;
}

LONG CApiSession::SendCommand(LPCSTR text) const {
    BYTE frame[COMMAND_FRAME_MAX_BYTES + 1];
    const DWORD count = FrameCommand(text, frame);
    return count ? SendRawCommand(frame, count) : SDK_BAD_ARGUMENT;
}

LONG CApiSession::SendMagCommand(DWORD count, const BYTE* bytes) const {
    BYTE frame[kMagFrameBytes] = {};
    const DWORD room = kMagFrameBytes - (COMMAND_PREAMBLE_BYTES + 1) - kFrameClosingBytes - 1;
    if (!bytes || count > room) return SDK_BAD_ARGUMENT;
    DWORD at = 0;
    std::memset(frame, FRAME_ENQ, COMMAND_PREAMBLE_BYTES);
    at += COMMAND_PREAMBLE_BYTES;
    frame[at++] = FRAME_SOH;
    std::memcpy(frame + at, bytes, count);
    at += count;
    frame[at++] = ',';
    frame[at++] = FRAME_FS;
    frame[at++] = FRAME_ETX;
    return SendRawCommand(frame, at);
}

LONG CApiSession::FeedCard(DWORD mode, DWORD position) const {
    char text[32];
    std::snprintf(text, sizeof(text), "%s", mode == 0 ? "REQ,CHPDWN" : "REQ,GEM");
    if (position > 0) std::snprintf(text + std::strlen(text), 12, "%u", position);
    if (const LONG sent = SendCommand(text); sent != SDK_OK) return sent;
    const DWORD held = ReadValue(u"FeedCard", nullptr, 0);
    return held == ERROR_SUCCESS ? SDK_OK : TransportFailure(held);
}

LPSTR WideToAnsi(LPCWSTR text, LONG maxChars) {
    if (!text) return nullptr;
    int count = 0;
    while ((maxChars < 0 || count < maxChars) && text[count]) ++count;
    if (count == 0) return static_cast<LPSTR>(LocalAlloc(LPTR, 1));
    // Every character has a form in UTF-8, where the platform refuses the substitution check.
    const bool checked = GetACP() != CP_UTF8;
    const DWORD flags = checked ? WC_NO_BEST_FIT_CHARS : 0;
    BOOL substituted = FALSE;
    const int bytes = WideCharToMultiByte(CP_ACP, flags, text, count, nullptr, 0, nullptr,
                                          checked ? &substituted : nullptr);
    if (bytes <= 0 || substituted) return nullptr;
    auto* ansi = static_cast<LPSTR>(LocalAlloc(LPTR, static_cast<SIZE_T>(bytes) + 1));
    if (!ansi) return nullptr;
    if (WideCharToMultiByte(CP_ACP, flags, text, count, ansi, bytes, nullptr, nullptr) != bytes) {
        LocalFree(ansi);
        return nullptr;
    }
    return ansi;
}
