// Colour management ("mscms.dll"): the machine's colour folder, the colour profiles installed in
// it and the profiles associated with a printer. Callers load the library by name; the module file
// "mscms" that the build places beside the layer makes LoadLibraryW find these functions.
//
// Profiles live only in the machine root's colour folder: a profile is named by its file name
// (a path given to these functions is reduced to its last part, and a name with anything a file
// name may not hold is refused with ERROR_INVALID_NAME). A printer's associated profiles are
// kept with the printer; a printer device context starts with the first of them as its colour
// profile (GetICMProfileW), or with the standard sRGB profile when there is none. Only the local
// machine is served (another machine name: ERROR_NOT_SUPPORTED). Our own declarations.
#pragma once

#include "types.h"

// The colour folder as a platform path.
#define COLOR_DIRECTORY_PATH u"C:\\Windows\\System32\\spool\\drivers\\color"

// The folder into buffer; *size is in bytes (with the terminator) and receives the bytes needed.
// FALSE with ERROR_INSUFFICIENT_BUFFER when the buffer is missing or too small.
PLATAPI BOOL GetColorDirectoryW(LPCWSTR machine, LPWSTR buffer, LPDWORD size);
// Copies the profile file (any path) into the colour folder under its own name, whole or not at
// all. The file must be an ICC profile (its header's size is the file's size, its signature
// "acsp") of at most COLOR_PROFILE_MAX_BYTES: ERROR_INVALID_DATA otherwise.
#define COLOR_PROFILE_MAX_BYTES (32u << 20)
PLATAPI BOOL InstallColorProfileW(LPCWSTR machine, LPCWSTR profile);
// Takes an installed profile out of use; with deleteFile its file is removed from the colour
// folder as well. ERROR_FILE_NOT_FOUND when it is not installed.
PLATAPI BOOL UninstallColorProfileW(LPCWSTR machine, LPCWSTR profile, BOOL deleteFile);
// Associates an installed profile with a printer (the printer is opened to administer it), first
// in its list; disassociating removes it (ERROR_NOT_FOUND when it was not associated).
PLATAPI BOOL AssociateColorProfileWithDeviceW(LPCWSTR machine, LPCWSTR profile, LPCWSTR device);
PLATAPI BOOL DisassociateColorProfileFromDeviceW(LPCWSTR machine, LPCWSTR profile, LPCWSTR device);
