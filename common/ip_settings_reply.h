// The main-range printer's answer to the network-settings request (NET), as the monitor hands it
// to the SDK library ("ReadIPSettings"): SOH, "NET$$," and then, from the eighth byte on, the text
// "%d,%x,%x,%x,%x" (dynamic addressing, address, subnet mask, gateway, 48-bit hardware address),
// ended by ETX. The reader takes it into a buffer of 100 bytes.
#pragma once

#include <cstddef>

#include "plat/types.h"

#define IP_SETTINGS_REPLY_SIZE 100
#define IP_SETTINGS_REPLY_TAG "NET$$,"
#define IP_SETTINGS_REPLY_FORMAT "%d,%x,%x,%x,%x"

struct IpSettingsReply {
    CHAR Head[7];     // SOH, "NET$$,"
    CHAR Fields[93];  // the settings text, IP_SETTINGS_REPLY_FORMAT
};

static_assert(sizeof(IpSettingsReply) == IP_SETTINGS_REPLY_SIZE);
static_assert(offsetof(IpSettingsReply, Fields) == 7);
