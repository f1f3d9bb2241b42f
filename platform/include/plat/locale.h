// Locale information of the user: the country settings that the driver reads. The user's
// country is a setting of the process (TrvSetCountry, a GEO id; see plat/process.h).
#pragma once

#include "types.h"

#define LOCALE_USER_DEFAULT 0x0400
#define LOCALE_SYSTEM_DEFAULT 0x0800
#define LOCALE_ICOUNTRY 0x00000005         // the country's telephone code, as text
#define LOCALE_SISO3166CTRYNAME 0x0000005A // two-letter country name
#define GEOCLASS_NATION 16
typedef LONG GEOID;
typedef DWORD GEOCLASS;
typedef DWORD LCTYPE;

// Two-call pattern: a null buffer or size 0 gives the characters needed (with the terminator).
// Fails (0, ERROR_INVALID_PARAMETER) for a locale or item it does not know, or when the user's
// country is not one it knows; ERROR_INSUFFICIENT_BUFFER for a short buffer.
PLATAPI int GetLocaleInfoW(LCID locale, LCTYPE type, LPWSTR data, int size);
PLATAPI GEOID GetUserGeoID(GEOCLASS geoClass);
