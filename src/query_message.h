// The messages of the job check, formatted into the spooler's error string.
#pragma once

#include "plat/types.h"

// Formats into destination (room characters): "%!" takes a string id and puts that text of the
// module (at most 255 characters), "%s" a wide string, "%d" "%u" "%x" "%X" a 32-bit number, "%c" a
// character; any other character after "%" stands for itself. Writes at most room - 1 characters
// and a terminating zero (nothing with no destination or no room), sets *needed (when given) to
// the characters the whole text needs with its zero, and returns the characters written.
DWORD FormatQueryMessage(HINSTANCE module, LPWSTR destination, DWORD room, LPDWORD needed,
                         LPCWSTR format, ...);
