// Escape numbers the library answers: the standard printer escapes it accepts (its own are in
// common/driver_escapes.h).
#pragma once

#include "common/driver_escapes.h"
#include "plat/types.h"

#define ESCAPE_QUERYESCSUPPORT 8
#define ESCAPE_SETCOPYCOUNT 17
#define ESCAPE_PASSTHROUGH 19
#define ESCAPE_GETTECHNOLOGY 20
#define ESCAPE_GETDEVICEUNITS 42

// Whether DrvEscape answers the number at all.
BOOL IsSupportedEscape(ULONG escape);
