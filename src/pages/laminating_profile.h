// The laminating profiles of model 0: the built-in table behind the profile list of the
// laminating page, and the profile file (*.lmp) in which a custom profile is saved and loaded.
// A profile file comes from outside: it is taken only when it is exactly a profile (526 bytes)
// and its values are ones the page can hold.
#pragma once

#include <cstddef>

#include "plat/types.h"
#include "src/pages/laminating_page_model.h"

// The six values a profile carries besides its film type.
struct LaminatingProfileValues {
    SHORT Temperature; // degrees Celsius
    SHORT Speed;       // mm per second
    SHORT Delay;       // milliseconds
    SHORT Length;      // mm
    SHORT StartOffset; // 1/50 mm, signed
    SHORT EndOffset;   // mm
};

// One row of the built-in table, one per entry of the profile list.
struct LaminatingProfile {
    WORD ListTextId;
    WORD DescriptionTextId;
    LaminatingProfileValues Values;
    SHORT Film; // 0 patch, 1 overlay
};

#define LAMINATING_PROFILE_COUNT 7
#define LAMINATING_PROFILE_CUSTOM 6
extern const LaminatingProfile LaminatingProfiles[LAMINATING_PROFILE_COUNT];
// The description text of the custom row, shown while "Custom profile" is chosen.
#define LAMINATING_CUSTOM_NOT_DEFINED_TEXT 13115

// The profile file: the description, the six values and two spare bytes, 526 bytes with no tag
// and no version. The film type is not part of it.
#pragma pack(push, 2)
struct LaminatingProfileFile {
    WCHAR Description[LAMINATE_DESCRIPTION_CHARS]; // terminated, the characters after it zero
    SHORT Temperature;
    SHORT Speed;
    SHORT Delay;
    SHORT Length;
    SHORT StartOffset;
    SHORT EndOffset;
    SHORT Spare; // written as 0, ignored when read
};
#pragma pack(pop)
#define LAMINATING_PROFILE_FILE_SIZE 526
static_assert(sizeof(LaminatingProfileFile) == LAMINATING_PROFILE_FILE_SIZE);
static_assert(offsetof(LaminatingProfileFile, Temperature) == 512);
static_assert(offsetof(LaminatingProfileFile, EndOffset) == 522);
static_assert(offsetof(LaminatingProfileFile, Spare) == 524);

// Copies at most 255 characters of source into a 256-character description and zeroes the rest,
// so that a description is always terminated and carries nothing after its end.
void CopyLaminatingDescription(WCHAR* target, LPCWSTR source);

// The file record of a description and six values; every byte not written otherwise is zero.
void BuildLaminatingProfileFile(LaminatingProfileFile* file, LPCWSTR description,
                                const LaminatingProfileValues* values);
// The description (at most 255 characters, terminated) and the six values of a record read from a
// file; a short file reads as zero for the bytes it does not hold.
void ReadLaminatingProfileFile(const LaminatingProfileFile* file, WCHAR* description,
                               LaminatingProfileValues* values);

// ERROR_SUCCESS when every value lies in the range the page's edits can hold (what can be typed
// or reached with the arrows, as the settings check keeps them) and the temperature is not 0
// (which the page reads as a record without laminating values), else ERROR_INVALID_DATA.
DWORD CheckLaminatingProfileFile(const LaminatingProfileFile* file);
// Writes the 526 bytes, whole or not at all, replacing an existing file: non-zero when written.
int WriteLaminatingProfileFile(LPCWSTR fileName, const LaminatingProfileFile* file);
// Reads a profile file into the record (zeroed first): non-zero when a file of exactly one record
// with values in range was read. *opened tells whether the file was found; when it was, the last
// error says why a file is refused (ERROR_HANDLE_EOF not the size of a record, ERROR_INVALID_DATA
// no file or a value out of range).
int ReadLaminatingProfileFileFrom(LPCWSTR fileName, LaminatingProfileFile* file, BOOL* opened);
