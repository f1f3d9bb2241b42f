/*
 * Fills the platform's fixed 32-character name fields from wide names. CopyName32 copies wide
 * characters and WideToAnsi32 converts them to the ANSI code page. Both zero the whole field
 * first, so a null or empty source leaves an empty field.
 */
#include "common/name_fields.h"

#include <cstring>

#include "plat/kernel.h"

#define NAME_FIELD_CHARS 32

void CopyName32(WCHAR* destination, LPCWSTR source) {
    std::memset(destination, 0, NAME_FIELD_CHARS * sizeof(WCHAR));
    if (!source) return;
    // This stops at 31 characters or at the source's terminator, so destination[31] keeps the zero
    // from the memset.
    for (int i = 0; i < NAME_FIELD_CHARS - 1 && source[i]; ++i) destination[i] = source[i];
}

void WideToAnsi32(CHAR* destination, LPCWSTR source) {
    std::memset(destination, 0, NAME_FIELD_CHARS);
    if (!source) return;
    int length = 0;
    while (length < NAME_FIELD_CHARS - 1 && source[length]) ++length;
    if (length == 0) return;
    // A character that does not fit whole is left out rather than cut in the middle.
    while (length > 0 && WideCharToMultiByte(CP_ACP, 0, source, length, destination,
                                             NAME_FIELD_CHARS - 1, nullptr, nullptr) == 0) {
        // This clears partial bytes before retrying with one character fewer.
        std::memset(destination, 0, NAME_FIELD_CHARS);
        --length;
    }
    destination[NAME_FIELD_CHARS - 1] = 0;
}
