// Settings of the running process that the original platform takes from the machine and the
// logged-on user: the machine root, the caller's identity, the ANSI code page, locale and country.
// Tests set them; programs take them from the environment (TRV_ROOT, TRV_IDENTITY, TRV_USER).
#pragma once

#include "types.h"

// The machine root: $TRV_ROOT, else ~/.local/share/trv. Setting it closes the open store so that
// the next registry or spooler call opens the new root's database.
PLATAPI BOOL TrvSetRoot(LPCSTR hostPath);
PLATAPI DWORD TrvGetRoot(LPSTR buffer, DWORD size); // characters copied, or size needed

// Identity of the caller: administrators write machine-wide keys and administer printers.
#define TRV_IDENTITY_ADMINISTRATOR 1
#define TRV_IDENTITY_STANDARD_USER 2
PLATAPI void TrvSetIdentity(int identity);
PLATAPI int TrvGetIdentity(void);
// The logged-on user's name; it chooses the HKEY_CURRENT_USER hive (default "user").
PLATAPI void TrvSetUserName(LPCWSTR name);
PLATAPI BOOL GetUserNameW(LPWSTR buffer, LPDWORD size);

PLATAPI void TrvSetAnsiCodePage(UINT codePage);
// Locale: the user's language id, the thread locale and the user's country code (GEO id).
PLATAPI void TrvSetLocale(LANGID userLanguage, LCID threadLocale);
PLATAPI void TrvSetCountry(DWORD geoId);
