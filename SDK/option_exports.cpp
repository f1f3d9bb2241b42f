// The ID_ option exports: options that live in the printer, read from a fresh status record and
// changed with printer commands; and the print password.
#include <cstdio>
#include <cstring>

#include "SDK/api_session.h"
#include "common/command_frame.h"

namespace {

// Picks the option's byte out of a fresh status record.
typedef BYTE (*OptionOfStatus)(const RastelStatus& status);

// The checks of every option export, in order: the session, the printer type where the option is
// the main range's only, the pointer and the direction.
LONG CheckOption(const CApiSession* session, bool mainRangeOnly, const BYTE* value, BYTE direction) {
    if (!IsOpenSession(session)) return SDK_BAD_SESSION;
    if (mainRangeOnly && session->GetOemId() == OEM_SARNET) return SDK_UNSUPPORTED_PRINTER;
    if (!value || direction > SDK_WRITE) return SDK_BAD_ARGUMENT;
    return SDK_OK;
}

LONG ReadOption(CApiSession* session, BYTE* value, OptionOfStatus pick) {
    RastelStatus status = {};
    if (GetPrinterInfo(session, &status) != SDK_OK) return SDK_FAILED;
    *value = pick(status);
    return SDK_OK;
}

BYTE OptionBit(const RastelStatus& status, DWORD bit) {
    return (status.OptionFlags & bit) ? 1 : 0;
}

// Zeroes a buffer that held a password, in a way the compiler keeps.
void Wipe(char* buffer, size_t size) {
    volatile char* p = buffer;
    while (size--) *p++ = 0;
}

} // namespace

TRVAPI signed char ID_HandFeed(CApiSession* session, BYTE direction, BYTE* value) {
    if (LONG check = CheckOption(session, true, value, direction)) return IdResult(check);
    if (direction == SDK_READ)
        return IdResult(ReadOption(session, value, [](const RastelStatus& s) -> BYTE { return s.HandFeed ? 1 : 0; }));
    return IdResult(session->SendCommand(*value == 1 ? "HFDON" : "HFDOFF"));
}

TRVAPI signed char ID_SmartOffset(CApiSession* session, BYTE direction, BYTE* value) {
    if (LONG check = CheckOption(session, true, value, direction)) return IdResult(check);
    if (direction == SDK_READ)
        return IdResult(ReadOption(session, value, [](const RastelStatus& s) { return static_cast<BYTE>(s.SmartOffset); }));
    if (*value > 99) return SDK_BAD_ARGUMENT;
    return IdResult(SetSmartLocation(session, *value));
}

TRVAPI signed char ID_SmartMode(CApiSession* session, BYTE direction, BYTE* value) {
    if (LONG check = CheckOption(session, true, value, direction)) return IdResult(check);
    if (direction == SDK_READ)
        return IdResult(ReadOption(session, value, [](const RastelStatus& s) -> BYTE {
            return (s.OptionFlags & RASTEL_OPTION_SMART_MODE_MASK) == 2 ? 1 : 0;
        }));
    if (*value > 1) return SDK_BAD_ARGUMENT;
    return IdResult(SetSmartMode(session, *value));
}

TRVAPI signed char ID_EraseSpeed(CApiSession* session, BYTE direction, BYTE* value) {
    if (LONG check = CheckOption(session, true, value, direction)) return IdResult(check);
    if (direction == SDK_READ)
        return IdResult(ReadOption(session, value, [](const RastelStatus& s) { return OptionBit(s, RASTEL_OPTION_ERASE_SPEED); }));
    if (*value > 1) return SDK_BAD_ARGUMENT;
    return IdResult(SetEraseSpeed(session, *value));
}

TRVAPI signed char ID_EjectMode(CApiSession* session, BYTE direction, BYTE* value) {
    if (LONG check = CheckOption(session, false, value, direction)) return IdResult(check);
    if (direction == SDK_READ)
        return IdResult(ReadOption(session, value, [](const RastelStatus& s) { return OptionBit(s, RASTEL_OPTION_EJECT_MODE); }));
    if (*value > 1) return SDK_BAD_ARGUMENT;
    return IdResult(SetEjectMode(session, *value));
}

TRVAPI signed char ID_HorzEject(CApiSession* session, BYTE direction, BYTE* value) {
    if (LONG check = CheckOption(session, true, value, direction)) return IdResult(check);
    if (direction == SDK_READ)
        return IdResult(
            ReadOption(session, value, [](const RastelStatus& s) { return OptionBit(s, RASTEL_OPTION_HORIZONTAL_EJECT); }));
    if (*value > 1) return SDK_BAD_ARGUMENT;
    return IdResult(session->SendCommand(*value == 1 ? "HEJON" : "HEJOFF"));
}

// The texts go to the printer as the application gave them. Refused: the ":" that separates the
// two passwords inside the current one, and "," in either (the printer would take what follows
// as a command of its own); the frame's control bytes are refused with the command.
TRVAPI signed char ID_PasswordA(CApiSession* session, BYTE mode, LPCSTR first, LPCSTR second) {
    if (!IsOpenSession(session)) return SDK_BAD_SESSION;
    if (!first || !second || mode > 1 || std::strchr(first, ',') || (mode == 0 && std::strchr(first, ':')) ||
        (mode == 0 && std::strchr(second, ',')))
        return SDK_BAD_ARGUMENT;
    char text[COMMAND_FRAME_MAX_BYTES + 1];
    const int length = mode == 0 ? std::snprintf(text, sizeof(text), "PWDSET%s:%s", first, second)
                                 : std::snprintf(text, sizeof(text), "PWDUSE%s", first);
    LONG result = SDK_BAD_ARGUMENT;
    if (length > 0 && static_cast<size_t>(length) < sizeof(text) && IsSendableCommand(text))
        result = session->SendCommand(text);
    Wipe(text, sizeof(text));
    return IdResult(result);
}

TRVAPI signed char ID_PasswordW(CApiSession* session, BYTE mode, LPCWSTR first, LPCWSTR second) {
    if (!IsOpenSession(session)) return SDK_BAD_SESSION;
    if (!first || !second || mode > 1) return SDK_BAD_ARGUMENT;
    LPSTR firstAnsi = WideToAnsi(first);
    LPSTR secondAnsi = WideToAnsi(second);
    const signed char result = firstAnsi && secondAnsi ? ID_PasswordA(session, mode, firstAnsi, secondAnsi)
                                                       : static_cast<signed char>(SDK_BAD_ARGUMENT);
    for (LPSTR text : {firstAnsi, secondAnsi}) {
        if (!text) continue;
        Wipe(text, std::strlen(text));
        LocalFree(text);
    }
    return result;
}
