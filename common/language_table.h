// The language table shared by every loader of a language library: a language id gives one of
// the sixteen three-letter codes naming the library "trvm<code>.dll"; an id that is not listed
// gives "eng".
#pragma once

#include "plat/types.h"

#define LANGUAGE_CODE_COUNT 16

typedef struct LanguageTableEntry {
    LANGID Id;
    const WCHAR* Code;
} LanguageTableEntry;

extern const LanguageTableEntry LanguageTable[];
extern const int LanguageTableCount;

// The sixteen codes, "eng" first.
extern const WCHAR* const LanguageCodes[LANGUAGE_CODE_COUNT];

// The code of a language id ("eng" when the id is not in the table); never null.
const WCHAR* LanguageCodeForId(LANGID id);
