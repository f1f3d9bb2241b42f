// The uninstall entries of earlier releases of the driver, in the order in which they are removed.
#pragma once

#include "plat/types.h"

// Where the system keeps one key per installed program, under HKEY_LOCAL_MACHINE.
#define UNINSTALL_KEY_PREFIX u"Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\"

// 36 entries naming 34 distinct keys: the first is processed twice in a row, and one later entry
// is listed twice.
#define UNINSTALL_ENTRY_COUNT 36

extern const WCHAR* const UninstallEntryNames[UNINSTALL_ENTRY_COUNT];

// Writes the full path of entry `index` into `path` (at most `capacity` characters with the
// terminator). FALSE when the index is out of range or the path does not fit.
BOOL BuildUninstallPath(int index, WCHAR* path, DWORD capacity);
