// Files of the driver directory, found beside the user-interface library's own file.
#include "src/sheets/driver_files.h"

#include "src/dll_main.h"

BOOL BuildDriverFilePath(LPCWSTR fileName, LPWSTR path, DWORD chars) {
    // The folder ends at the last separator: "...\3\TRVUI.dll" keeps "...\3\".
    DWORD folder = 0, length = 0;
    for (; UiModuleFileName[length]; ++length)
        if (UiModuleFileName[length] == u'\\' || UiModuleFileName[length] == u'/') folder = length + 1;
    if (folder == 0 || !fileName || !path) return FALSE;
    DWORD nameLength = 0;
    while (fileName[nameLength]) ++nameLength;
    if (folder + nameLength + 1 > chars) return FALSE;
    for (DWORD i = 0; i < folder; ++i) path[i] = UiModuleFileName[i];
    for (DWORD i = 0; i <= nameLength; ++i) path[folder + i] = fileName[i];
    return TRUE;
}
