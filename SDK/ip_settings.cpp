// ID_IPSettings: the printer's network settings read from the NET reply that the monitor fetches,
// and changed with one "REQ,MOD" command per value. The hardware address is only read.
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "SDK/api_session.h"
#include "SDK/ip_settings.h"
#include "common/ip_settings_reply.h"

namespace {

constexpr unsigned long long kHalfAddressMask = 0xFFFFFF;

// One number of the reply at *text, followed by "," or the end; false when there is none.
bool NextNumber(const char** text, int base, unsigned long long* value) {
    char* end = nullptr;
    const unsigned long long v = std::strtoull(*text, &end, base);
    if (end == *text) return false;
    *value = v;
    *text = *end == ',' ? end + 1 : end;
    return true;
}

LONG SendSetting(const CApiSession* session, const char* key, LONG value) {
    char text[50];
    std::snprintf(text, sizeof(text), "REQ,MOD,%s%d", key, value);
    return session->SendCommand(text);
}

} // namespace

void ParseIpSettingsReply(const char* reply, IpSettings* settings) {
    const char* text = reply + offsetof(IpSettingsReply, Fields);
    // A reply shorter than its head has no fields.
    if (std::memchr(reply, 0, offsetof(IpSettingsReply, Fields))) text = "";
    unsigned long long value = 0;
    settings->HardwareAddressUpper = 0;
    settings->HardwareAddressLower = 0;
    if (!NextNumber(&text, 10, &value)) return;
    settings->DynamicAddressing = static_cast<LONG>(value);
    DWORD* const addresses[] = {&settings->Address, &settings->SubnetMask, &settings->Gateway};
    for (DWORD* field : addresses) {
        if (!NextNumber(&text, 16, &value)) return;
        *field = static_cast<DWORD>(value);
    }
    if (!NextNumber(&text, 16, &value)) return;
    settings->HardwareAddressUpper = static_cast<DWORD>((value >> 24) & kHalfAddressMask);
    settings->HardwareAddressLower = static_cast<DWORD>(value & kHalfAddressMask);
}

TRVAPI signed char ID_IPSettings(CApiSession* session, BYTE direction, IpSettings* settings) {
    if (!IsOpenSession(session)) return SDK_BAD_SESSION;
    if (!settings || direction > SDK_WRITE) return SDK_BAD_ARGUMENT;
    if (direction == SDK_READ) {
        // One byte more than the reply's buffer: the text always ends before it is read.
        char reply[IP_SETTINGS_REPLY_SIZE + 1] = {};
        if (session->ReadIPSettings(reply, IP_SETTINGS_REPLY_SIZE) != SDK_OK) return SDK_FAILED;
        ParseIpSettingsReply(reply, settings);
        return SDK_OK;
    }
    const LONG dynamic = (settings->DynamicAddressing & 0xFF) != 0 ? 1 : 0;
    LONG result = SendSetting(session, "DYN", dynamic);
    if (result == SDK_OK) result = SendSetting(session, "IPA", static_cast<LONG>(settings->Address));
    if (result == SDK_OK) result = SendSetting(session, "SNM", static_cast<LONG>(settings->SubnetMask));
    if (result == SDK_OK) result = SendSetting(session, "GWY", static_cast<LONG>(settings->Gateway));
    return IdResult(result);
}
