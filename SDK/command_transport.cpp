// Printer commands: the framed command is stored as the printer data "GeneralCommand", the
// monitor's pending command is waited for, and the monitor is asked to send the stored one on its
// next poll ("SendGeneralCommand").
#include <cstdio>
#include <cstring>

#include "SDK/api_session.h"
#include "common/command_frame.h"

namespace {

// How long a command waits for the monitor to send the one before it.
constexpr ULONGLONG kPendingTimeoutMs = 30000;
constexpr DWORD kPendingPollMs = 250;
// The magnetic command's frame buffer: the preamble, the command, the closing bytes and a zero.
constexpr DWORD kMagFrameBytes = 250;
constexpr DWORD kFrameClosingBytes = 3; // ",", FS, ETX

// Whether the monitor still holds a command it has not sent. A monitor that does not know the
// name (the second family's) holds none.
bool CommandPending(const CApiSession* session) {
    DWORD pending = 0;
    return session->ReadValue(u"GeneralCommandPend", &pending, sizeof(pending)) == ERROR_SUCCESS &&
           pending != 0;
}

// The command frame of a text into frame (COMMAND_FRAME_MAX_BYTES + 1 bytes); its byte count, or
// 0 when the text cannot travel in one.
DWORD FrameCommand(LPCSTR text, BYTE* frame) {
    const DWORD count = text ? BuildCommandFrame(text, frame, COMMAND_FRAME_MAX_BYTES + 1) : 0;
    return count != 0 && CommandFrameLength(frame, count) == count ? count : 0;
}

} // namespace

bool IsSendableCommand(LPCSTR text) {
    BYTE frame[COMMAND_FRAME_MAX_BYTES + 1];
    return FrameCommand(text, frame) != 0;
}

LONG CApiSession::SendRawCommand(const BYTE* bytes, DWORD count) const {
    if (SetPrinterDataW(Printer, const_cast<LPWSTR>(u"GeneralCommand"), REG_BINARY,
                        const_cast<LPBYTE>(bytes), count) != ERROR_SUCCESS)
        return SDK_FAILED;
    LONG result = SDK_OK;
    const ULONGLONG start = GetTickCount64();
    while (CommandPending(this)) {
        if (GetTickCount64() - start >= kPendingTimeoutMs) {
            result = SDK_TIMEOUT;
            break;
        }
        Sleep(kPendingPollMs);
    }
    if (result == SDK_OK) Request(u"SendGeneralCommand");
    // The monitor has taken the command into its own buffer by now; what it holds (a password
    // among others) stays out of the printer's data whatever monitor answered.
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
    if (SendCommand(text) != SDK_OK) return SDK_FAILED;
    return ReadValue(u"FeedCard", nullptr, 0) == ERROR_SUCCESS ? SDK_OK : SDK_FAILED;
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
