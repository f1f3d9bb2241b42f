// Printer messages: the MessageCode of an error in the status reply, published in the status key
// with the start of the status utility, and its text in the user's language ("RastelMessage").
#include <cstdio>
#include <cstring>

#include "common/language_table.h"
#include "monitor/frame/spooler_calls.h"
#include "monitor/frame/status_key.h"
#include "monitor/trvmon.h"
#include "plat/registry.h"
#include "plat/resource.h"

namespace {

#define MESSAGE_CODE_FORMAT "&&&%s%04u,%04u"
#define FAMILY_TAG "RSL"
#define ERROR_NUMBER_AT 6
#define ERROR_DETAIL_AT 11
#define HIGHEST_ERROR 38
#define ERROR_TEXT_BASE 62050
#define ERROR_TEXT_CHARS 260
#define LIBRARY_PATH_CHARS 520

// The decimal number at the start of text; 0 when it starts with no digit.
DWORD LeadingNumber(const char* text) {
    DWORD value = 0;
    for (; *text >= '0' && *text <= '9'; ++text) value = value * 10 + static_cast<DWORD>(*text - '0');
    return value;
}

// The user's language: "LANGID" under the user's "Software\Velmor\Lang" when set, else the user's
// default language.
LANGID GetUserLangId() {
    WCHAR path[64];
    wsprintfW(path, u"%s\\%s", u"Software\\Velmor", u"Lang");
    HKEY key = nullptr;
    if (RegOpenKeyExW(HKEY_CURRENT_USER, path, 0, KEY_READ, &key) == ERROR_SUCCESS) {
        DWORD type = 0, value = 0, size = sizeof value;
        LONG read = RegQueryValueExW(key, u"LANGID", nullptr, &type, reinterpret_cast<LPBYTE>(&value), &size);
        RegCloseKey(key);
        if (read == ERROR_SUCCESS && type == REG_DWORD && value != 0) return static_cast<LANGID>(value);
    }
    LANGID user = GetUserDefaultLangID();
    return user ? user : 0x0400;
}

// The error's text from the user's language library; FALSE when the library cannot be loaded.
BOOL LoadErrorText(DWORD error, WCHAR* text) {
    WCHAR system[MAX_PATH];
    UINT n = GetSystemDirectoryW(system, MAX_PATH);
    if (n == 0 || n >= MAX_PATH) return FALSE;
    WCHAR path[LIBRARY_PATH_CHARS];
    wsprintfW(path, u"%s\\spool\\drivers\\x64\\3\\trvm%s.dll", system, LanguageCodeForId(GetUserLangId()));
    HMODULE library = LoadLibraryW(path);
    if (!library) return FALSE;
    text[0] = 0;
    LoadStringW(library, ERROR_TEXT_BASE + error, text, ERROR_TEXT_CHARS);
    FreeLibrary(library);
    return TRUE;
}

} // namespace

void ShowPrinterMessage(PortRecord* port) {
    PortInstance* inst = port->Instance;
    const RastelStatus& s = inst->Status;
    if (s.ErrorCode == 0) {
        ControlSpooler(port, CONTROL_CLEAR_OFFLINE);
        return;
    }
    if (ControlSpooler(port, CONTROL_JOB_COUNT) > 0 && !IsFilePort(port)) PausePort(port);
    std::snprintf(port->Status->MessageText, MESSAGE_TEXT_MAX_CHARS + 1, MESSAGE_CODE_FORMAT,
                  FAMILY_TAG, static_cast<unsigned>(s.ErrorCode), static_cast<unsigned>(s.ErrorSubCode));
    LmDebugP("%S: %s\n", NameOf(port).Text, port->Status->MessageText);
    port->Status->StatusCode = PS_ERROR;
    WriteStatusToRegistry(port);
    LmDebugP("%S: Object\n", port->PrinterName);
    if (!QuietSession(port)) StartStatusMonitorIfNotRunning(port);
    inst->NeedFullStatus = 1;
}

BOOL GetRastelMessage(PortRecord* port, LPBYTE output, DWORD outputSize, LPDWORD length) {
    const char* code = port->Status->MessageText;
    DWORD error = 0, detail = 0;
    if (lstrlenA(code) > ERROR_DETAIL_AT) {
        // The detail follows the number's comma (at character 11 for numbers of up to 4 digits).
        error = LeadingNumber(code + ERROR_NUMBER_AT);
        const char* comma = std::strchr(code + ERROR_NUMBER_AT, ',');
        detail = LeadingNumber(comma ? comma + 1 : code + ERROR_DETAIL_AT);
    }
    WCHAR text[ERROR_TEXT_CHARS] = {};
    if (error > HIGHEST_ERROR)
        lstrcpyW(text, u"????? Unknown Error ????? : ");
    else if (!LoadErrorText(error, text))
        lstrcpyW(text, u"????? Missing resource dll ????? : ");
    WCHAR message[ERROR_TEXT_CHARS + 16];
    wsprintfW(message, u"%s%02u:%02u", text, static_cast<unsigned>(error), static_cast<unsigned>(detail));
    DWORD bytes = static_cast<DWORD>(lstrlenW(message) + 1) * sizeof(WCHAR);
    *length = bytes;
    if (!output || outputSize < bytes) return FALSE;
    std::memcpy(output, message, bytes);
    return TRUE;
}
