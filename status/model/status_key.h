// The machine-wide status record that the language monitors write for the last printer they
// polled (HKEY_LOCAL_MACHINE "Software\Velmor\Status"), and the utility's reads of its values.
#pragma once

#include "common/status_key_names.h"
#include "plat/registry.h"
#include "plat/types.h"

// Wide texts are read with 512 bytes of room, the descriptor with 256.
#define STATUS_KEY_TEXT_CHARS 256

// Opens the record for reading; NULL when it cannot be opened.
HKEY OpenStatusKey(void);
// A wide text value into text (STATUS_KEY_TEXT_CHARS + 1 characters, always terminated; the
// monitors store the texts without a terminator). Empty when the value is missing, not a text or
// longer than the room; FALSE then.
BOOL ReadStatusText(HKEY key, LPCWSTR name, WCHAR text[STATUS_KEY_TEXT_CHARS + 1]);
// The ANSI descriptor into text (STATUS_DESCRIPTOR_BYTES + 1 bytes, always terminated).
BOOL ReadStatusDescriptor(HKEY key, CHAR text[STATUS_DESCRIPTOR_BYTES + 1]);
// A DWORD value; 0 when missing or of another type.
DWORD ReadStatusDword(HKEY key, LPCWSTR name);
