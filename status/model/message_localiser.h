// Every text the utility shows is fetched by number here: from the language library of the
// user's language in the 32-bit driver directory when one loads, else (and for a text the
// library lacks) from the program's own English texts.
#pragma once

#include <string>

#include "plat/types.h"

// The prefix of the language libraries' names (trvm<code>.dll).
#define LANGUAGE_LIBRARY_PREFIX u"trvm"
#define LOCALISER_TEXT_CHARS 1024

class CMessageLocaliser {
public:
    // The one instance, made when first asked for.
    static CMessageLocaliser* GetInstance();
    // The exit routine: frees the library and deletes the instance.
    static void DeleteInstance();

    // The user's language: the default locale's, replaced by the per-user "LANGID" when a printer
    // is named in the status record.
    WORD GetLanguageId();
    // Loads the library "<system directory>\spool\drivers\w32x86\3\<prefix><code>.dll" of the
    // user's language, found in that folder only; TRUE when it loaded. Without it the texts are
    // the program's own.
    BOOL LoadLanguageLibrary(LPCWSTR prefix);
    // The text of the id: the library's, else the program's own, else empty.
    std::u16string GetText(UINT id);
    // TRUE while a language library (not the program) answers the texts.
    BOOL HasLanguageLibrary() const { return Library != nullptr; }

    virtual ~CMessageLocaliser();

private:
    CMessageLocaliser() = default;

    HMODULE Library = nullptr; // the loaded language library, or none
    WCHAR Text[LOCALISER_TEXT_CHARS] = {}; // the last text fetched
};

// The text of an id through the one localiser.
std::u16string LocalText(UINT id);
