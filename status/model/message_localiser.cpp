/*
 * Serves the utility's texts by number from one lazily made instance: the language library is
 * loaded once, as data, for the user's language id and is asked before the program's own string
 * table; each text comes back as a copy of a shared buffer.
 */
#include "status/model/message_localiser.h"

#include "common/language_table.h"
#include "plat/kernel.h"
#include "plat/registry.h"
#include "plat/resource.h"
#include "status/model/status_key.h"

namespace {

CMessageLocaliser* Instance = nullptr;

// The program's own module, whose string table holds the English texts.
HMODULE OwnModule() { return GetModuleHandleW(nullptr); }

} // namespace

CMessageLocaliser* CMessageLocaliser::GetInstance() {
    if (!Instance) Instance = new CMessageLocaliser();
    return Instance;
}

// Resetting the pointer lets a later GetInstance make a fresh instance with no library loaded.
void CMessageLocaliser::DeleteInstance() {
    delete Instance;
    Instance = nullptr;
}

CMessageLocaliser::~CMessageLocaliser() {
    if (Library) FreeLibrary(Library);
}

WORD CMessageLocaliser::GetLanguageId() {
    WORD id = GetUserDefaultLangID();
    if (id == 0) id = 1024;
    // The per-user choice counts only while the status record names a printer.
    HKEY status = OpenStatusKey();
    if (!status) return id;
    WCHAR printer[STATUS_KEY_TEXT_CHARS + 1];
    ReadStatusText(status, u"Printer", printer);
    RegCloseKey(status);
    // An empty or unreadable "Printer" value keeps the default locale's id.
    if (printer[0] == 0) return id;
    HKEY lang = nullptr;
    if (RegOpenKeyExW(HKEY_CURRENT_USER, u"Software\\Velmor\\Lang", 0, KEY_READ, &lang) == ERROR_SUCCESS) {
        DWORD type = 0, value = 0, size = sizeof(value);
        // Only a nonzero REG_DWORD counts, and only its low word is kept.
        if (RegQueryValueExW(lang, u"LANGID", nullptr, &type, reinterpret_cast<LPBYTE>(&value), &size) ==
                ERROR_SUCCESS &&
            type == REG_DWORD && value != 0)
            id = LOWORD(value);
        RegCloseKey(lang);
    }
    return id;
}

BOOL CMessageLocaliser::LoadLanguageLibrary(LPCWSTR prefix) {
    // A loaded library stays, so a later change of language only takes effect in a new instance.
    if (Library) return TRUE;
    WCHAR system[MAX_PATH + 1] = {};
    UINT n = GetSystemDirectoryW(system, MAX_PATH);
    if (n == 0 || n >= MAX_PATH) return FALSE;
    // The libraries of the 32-bit environment; a 64-bit installation holds none there.
    WCHAR path[2 * MAX_PATH];
    wsprintfW(path, u"%s\\spool\\drivers\\w32x86\\3\\%s%s.dll", system, prefix ? prefix : u"",
              LanguageCodeForId(GetLanguageId()));
    // Loaded as a data file, the library only supplies resources; none of its code runs.
    Library = LoadLibraryExW(path, nullptr, LOAD_LIBRARY_AS_DATAFILE);
    return Library != nullptr;
}

std::u16string CMessageLocaliser::GetText(UINT id) {
    Text[0] = 0;
    // Text is cleared first so a failed lookup returns empty; each return builds a new string, so
    // the next call's overwrite leaves earlier results intact.
    if (Library && LoadStringW(Library, id, Text, LOCALISER_TEXT_CHARS) > 0) return Text;
    if (LoadStringW(OwnModule(), id, Text, LOCALISER_TEXT_CHARS) > 0) return Text;
    Text[0] = 0;
    return Text;
}

std::u16string LocalText(UINT id) { return CMessageLocaliser::GetInstance()->GetText(id); }
