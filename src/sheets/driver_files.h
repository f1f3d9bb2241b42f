// Files of the driver directory, the folder that holds the user-interface library itself.
#pragma once

#include "plat/types.h"

// The path of a file of the driver directory (the library's own file name with its name part
// replaced by fileName) into path; FALSE when the library's file name is unknown or the result
// does not fit chars characters.
BOOL BuildDriverFilePath(LPCWSTR fileName, LPWSTR path, DWORD chars);
