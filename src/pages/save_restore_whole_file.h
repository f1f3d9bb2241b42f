// Files of the pages' own fixed-size formats (settings files, laminating profiles): a file is read
// only when it holds a whole record, and written whole or not at all, through a
// temporary file in the target's folder that is then renamed over the target, so that a failure
// or a crash never leaves half a file.
#pragma once

#include "plat/kernel.h"

// Reads the first `bytes` bytes of the file into buffer (a longer file's further bytes are not
// read). FALSE with the reason in the last error: the opening's own reason when the file cannot be
// opened, ERROR_HANDLE_EOF when it is shorter. *opened tells whether it could be opened.
BOOL ReadFileStart(LPCWSTR fileName, void* buffer, DWORD bytes, BOOL* opened);
// Writes the bytes as the whole file, replacing an existing one. FALSE (with the reason in the
// last error) leaves the target as it was.
BOOL WriteWholeFile(LPCWSTR fileName, const void* bytes, DWORD size);
