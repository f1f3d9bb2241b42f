// Files of the pages' own fixed-size formats (settings files, laminating profiles): a file is read
// only when it holds a whole record, and written whole or not at all, through a
// temporary file in the target's folder that is then renamed over the target, so that a failure
// or a crash never leaves half a file.
#pragma once

#include "plat/kernel.h"

// Reads the first `bytes` bytes of the file into buffer (a longer file's further bytes are not
// read; with exactSize a longer file is refused). FALSE with the reason in the last error: the
// opening's own reason when the file cannot be opened, ERROR_INVALID_DATA when the name is no file
// (a pipe or a device, refused before it is opened, since opening one may wait for ever),
// ERROR_HANDLE_EOF when it is shorter, or longer with exactSize. *opened tells whether the name
// was found (and so a reason can be shown).
BOOL ReadFileStart(LPCWSTR fileName, void* buffer, DWORD bytes, BOOL* opened, BOOL exactSize = FALSE);
// Writes the bytes as the whole file, replacing an existing one. FALSE (with the reason in the
// last error) leaves the target as it was.
BOOL WriteWholeFile(LPCWSTR fileName, const void* bytes, DWORD size);
