// The printer's network settings as the NET reply gives them.
#pragma once

#include "TrvApi.h"

// Reads the reply's text from its eighth byte on: dynamic addressing (decimal), address, subnet
// mask and gateway (hexadecimal) and the 48-bit hardware address (hexadecimal), separated by ",".
// Fields the text does not supply keep their values; the hardware address is 0 without one.
// reply must end with a zero within its buffer.
void ParseIpSettingsReply(const char* reply, IpSettings* settings);
