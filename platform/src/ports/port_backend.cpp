/*
 * Loads a port's record from the store and gives PortBackend its defaults: no device control, and
 * time-outs that are accepted and ignored. ReadWaitOf turns COMMTIMEOUTS into one read wait in
 * milliseconds.
 */
#include "ports/port_backend.hpp"

#include <vector>

namespace plat::ports {

bool LoadPortRecord(const std::u16string& name, PortRecord* out) {
    DWORD needed = 0;
    // The first call, with no buffer, only learns the size; a needed size of 0 means there is no
    // such port.
    TrvGetPortW(name.c_str(), nullptr, 0, &needed);
    if (needed == 0) return false; // the last error is TrvGetPortW's
    std::vector<BYTE> buffer(needed);
    if (!TrvGetPortW(name.c_str(), buffer.data(), needed, &needed)) return false;
    const auto* info = reinterpret_cast<const TRV_PORT_INFO_W*>(buffer.data());
    // Null strings become empty, so an empty address means it is not set.
    out->name = info->pName ? info->pName : u"";
    out->kind = info->Kind;
    out->address = info->pAddress ? info->pAddress : u"";
    out->number = info->Number;
    return true;
}

BOOL PortBackend::Control(DWORD, const BYTE*, DWORD, BYTE*, DWORD, DWORD* returned) {
    if (returned) *returned = 0;
    SetLastError(ERROR_NOT_SUPPORTED);
    return FALSE;
}

BOOL PortBackend::SetTimeouts(const COMMTIMEOUTS&) { return TRUE; }

DWORD ReadWaitOf(const COMMTIMEOUTS& t, DWORD size) {
    const DWORD kMax = 0xFFFFFFFFu;
    // "Wait for the first bytes up to the constant".
    if (t.ReadIntervalTimeout == kMax && t.ReadTotalTimeoutMultiplier == kMax)
        return t.ReadTotalTimeoutConstant == kMax ? 0 : t.ReadTotalTimeoutConstant;
    if (t.ReadIntervalTimeout == kMax && t.ReadTotalTimeoutMultiplier == 0 &&
        t.ReadTotalTimeoutConstant == 0)
        return 0; // return at once with what is there
    // Multiplier 10, constant 500 and 100 bytes give 1500 ms; the 64-bit sum never wraps, and a
    // total at or above kMax becomes kMax - 1.
    unsigned long long total = static_cast<unsigned long long>(t.ReadTotalTimeoutMultiplier) * size +
                               t.ReadTotalTimeoutConstant;
    return total >= kMax ? kMax - 1 : static_cast<DWORD>(total);
}

} // namespace plat::ports
