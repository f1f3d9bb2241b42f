/*
 * Picks the user's language id, turns it into a three-letter code and loads "trvm<code>.dll" from
 * the driver folder under the system directory, falling back to "eng" when that library does not
 * load. The handle is kept in two places that are set together: CurrentLanguageLibrary for this
 * process and, when a record is given, its PrivateSettings.LanguageLibrary. LoadText reads
 * numbered strings from that handle into one static buffer, so each text is only good until the
 * next call.
 */
#include "common/language_core.h"

#include "plat/kernel.h"
#include "plat/registry.h"
#include "plat/resource.h"
#include "common/language_table.h"

HMODULE CurrentLanguageLibrary = nullptr;

namespace {

// Longest path built: system directory (260), the driver folder, "trvm", the code and ".dll".
constexpr int kPathChars = 520;
constexpr int kSystemDirChars = 260;
WCHAR TextBuffer[LANGUAGE_TEXT_BUFFER_CHARS];

// Loads "<system>\spool\drivers\x64\3\trvm<code>.dll".
HMODULE LoadLibraryOfCode(const WCHAR* code) {
    WCHAR system[kSystemDirChars + 1];
    // GetSystemDirectoryW returns the length copied, or the size it would need when the buffer is
    // too small; a result of 260 or more therefore means no usable directory, and a shorter one
    // fits the 261-character buffer.
    UINT n = GetSystemDirectoryW(system, kSystemDirChars);
    if (n == 0 || n >= kSystemDirChars) return nullptr;
    WCHAR path[kPathChars];
    // For code "deu" the file name is "trvmdeu.dll"; with a directory under 260 characters the
    // path stays well under 520.
    wsprintfW(path, u"%s\\spool\\drivers\\x64\\3\\%s%s.dll", system, u"trvm", code);
    return LoadLibraryW(path);
}

// Passing null clears both handles, so the global and the record never disagree after a failed
// load.
void KeepLibrary(HMODULE module, CardDevmode* record) {
    CurrentLanguageLibrary = module;
    if (record) record->Private.LanguageLibrary = module;
}

} // namespace

// The value must be a 4-byte REG_DWORD and not 0; LOWORD keeps only its low 16 bits, so 0x00010407
// gives 0x0407.
LANGID ChooseLanguageId(void) {
    HKEY key = nullptr;
    if (RegOpenKeyExW(HKEY_CURRENT_USER, u"SOFTWARE\\Velmor\\Lang", 0, KEY_READ, &key) ==
        ERROR_SUCCESS) {
        DWORD type = 0, value = 0, size = sizeof(value);
        LONG result = RegQueryValueExW(key, u"LANGID", nullptr, &type,
                                       reinterpret_cast<LPBYTE>(&value), &size);
        RegCloseKey(key);
        if (result == ERROR_SUCCESS && type == REG_DWORD && size == sizeof(value) && value != 0)
            return LOWORD(value);
    }
    return LOWORD(GetThreadLocale());
}

// The old library is freed before anything loads. onChosen runs before the load, so its settings
// stand even when no library loads. After a failed first try both handles are null; when "eng"
// fails too, the result is FALSE with nothing loaded.
BOOL LoadLanguageLibraryWith(CardDevmode* record, LanguageChosenProc onChosen) {
    LANGID id = ChooseLanguageId();
    FreeLanguageLibrary(record);
    const WCHAR* code = LanguageCodeForId(id);
    onChosen(code, record);
    if (HMODULE module = LoadLibraryOfCode(code)) {
        KeepLibrary(module, record);
        return TRUE;
    }
    KeepLibrary(nullptr, record);
    if (HMODULE module = LoadLibraryOfCode(u"eng")) {
        KeepLibrary(module, record);
        return TRUE;
    }
    return FALSE;
}

BOOL FreeLanguageLibrary(CardDevmode* record) {
    if (!CurrentLanguageLibrary) return TRUE;
    // A handle of 32 or less is an error value of an old load, never a library.
    if (reinterpret_cast<ULONG_PTR>(CurrentLanguageLibrary) <= 32) return FALSE;
    FreeLibrary(CurrentLanguageLibrary);
    CurrentLanguageLibrary = nullptr;
    if (record) record->Private.LanguageLibrary = nullptr;
    return TRUE;
}

LPCWSTR LoadText(UINT id) {
    // Without a library LoadStringW would read the program's own strings: ask nothing then.
    if (!CurrentLanguageLibrary) return nullptr;
    // LoadStringW returns 0 for a missing string, which gives null rather than an empty text.
    if (LoadStringW(CurrentLanguageLibrary, id, TextBuffer, LANGUAGE_TEXT_BUFFER_CHARS) <= 0)
        return nullptr;
    return TextBuffer;
}
