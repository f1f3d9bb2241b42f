// Names copied into the fixed 32-character fields of the platform's records.
#pragma once

#include "plat/types.h"

// Copies at most 31 characters of a wide name into a 32-character field; the rest of the field is
// zero. An absent source gives an empty field.
void CopyName32(WCHAR* destination, LPCWSTR source);

// Converts a wide name to the ANSI code page into a 32-byte field whose last byte is always zero.
void WideToAnsi32(CHAR* destination, LPCWSTR source);
