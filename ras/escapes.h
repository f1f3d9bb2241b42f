// Escape numbers the library answers: the standard printer escapes it accepts and its own.
#pragma once

#include "common/card_output.h"
#include "plat/types.h"

#define ESCAPE_QUERYESCSUPPORT 8
#define ESCAPE_SETCOPYCOUNT 17
#define ESCAPE_PASSTHROUGH 19
#define ESCAPE_GETTECHNOLOGY 20
#define ESCAPE_GETDEVICEUNITS 42

namespace DriverEscape {
enum : ULONG {
    Identify = 9001,
    GetDevmode = 15000,
    SetDevmode = 15001,
    GetDevmodeSize = 15002,
    GetPrinterName = 15003,
    GetSetting = 65537,
    SetSetting = 65538,
    SetCardOutput = DRIVER_ESCAPE_SET_CARD_OUTPUT,
    RawData = 0x7FFF0000,
};
}

// Whether DrvEscape answers the number at all.
BOOL IsSupportedEscape(ULONG escape);
