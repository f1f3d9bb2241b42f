// Driver help. HTML Help is loaded on first use from the in-process server registered for it, or
// "hhctrl.ocx", and bound by its number; when neither loads, no later call tries again and every
// request opens the web help. The topic is not added to the web address.
#include "src/help/driver_help.h"

#include "common/devmode_defaults.h"
#include "src/sheets/driver_files.h"
#include "plat/htmlhelp.h"
#include "plat/registry.h"
#include "plat/shell.h"

#define HELP_PATH_CHARS 260
#define HTML_HELP_SERVER_KEY u"CLSID\\{ADB880A6-D8FF-11CF-9377-00AA003B7A11}\\InprocServer32"
#define HTML_HELP_MODULE u"hhctrl.ocx"

namespace {

PFNHTMLHELPW g_htmlHelp = nullptr;
BOOL g_htmlHelpFailed = FALSE;

HMODULE LoadRegisteredServer() {
    HKEY key = nullptr;
    if (RegOpenKeyExW(HKEY_CLASSES_ROOT, HTML_HELP_SERVER_KEY, 0, KEY_READ, &key) != ERROR_SUCCESS)
        return nullptr;
    WCHAR path[HELP_PATH_CHARS] = {};
    DWORD type = 0, size = sizeof(path) - sizeof(WCHAR);
    const LONG status =
        RegQueryValueExW(key, nullptr, nullptr, &type, reinterpret_cast<LPBYTE>(path), &size);
    RegCloseKey(key);
    if (status != ERROR_SUCCESS || (type != REG_SZ && type != REG_EXPAND_SZ) || !path[0]) return nullptr;
    return LoadLibraryW(path);
}

PFNHTMLHELPW HtmlHelpFunction() {
    if (g_htmlHelp || g_htmlHelpFailed) return g_htmlHelp;
    HMODULE module = LoadRegisteredServer();
    if (!module) module = LoadLibraryW(HTML_HELP_MODULE);
    if (module)
        g_htmlHelp = reinterpret_cast<PFNHTMLHELPW>(reinterpret_cast<void*>(
            GetProcAddress(module, MAKEINTRESOURCEA(HTMLHELP_ORDINAL))));
    if (!g_htmlHelp) g_htmlHelpFailed = TRUE;
    return g_htmlHelp;
}

BOOL StartsWithNoCase(LPCWSTR text, LPCWSTR prefix) {
    for (; *prefix; ++text, ++prefix) {
        const WCHAR a = *text >= u'A' && *text <= u'Z' ? WCHAR(*text + 32) : *text;
        if (a != *prefix) return FALSE;
    }
    return TRUE;
}

BOOL IsWebAddress(LPCWSTR text) {
    return StartsWithNoCase(text, u"http://") || StartsWithNoCase(text, u"https://");
}

// The web help base: the machine's setting when it is a web address that fits, else the default.
// Only a web address is taken, so that the setting can never make Help start a program.
void WebHelpBase(LPWSTR base, int chars) {
    lstrcpynW(base, WEB_HELP_BASE_DEFAULT, chars);
    HKEY key = nullptr;
    if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, u"SOFTWARE\\Velmor", 0, KEY_READ, &key) != ERROR_SUCCESS)
        return;
    WCHAR value[HELP_PATH_CHARS] = {};
    DWORD type = 0, size = sizeof(value) - sizeof(WCHAR);
    const LONG status =
        RegQueryValueExW(key, u"WebHelpBase", nullptr, &type, reinterpret_cast<LPBYTE>(value), &size);
    RegCloseKey(key);
    if (status == ERROR_SUCCESS && type == REG_SZ && IsWebAddress(value)) lstrcpynW(base, value, chars);
}

// The model line whose help the record's family and model take.
PrinterLineId HelpLine(const PrivateSettings* settings) {
    const PrinterLineId line = PrinterLine(settings->ModelNumber);
    switch (line) {
    case LINE_GE: return settings->PrinterFamily == PRINTER_FAMILY_OLDER ? line : LINE_GG;
    case LINE_SN: return settings->PrinterFamily == PRINTER_FAMILY_SARNET ? line : LINE_GG;
    case LINE_GG: return line;
    default: return settings->PrinterFamily == PRINTER_FAMILY_MAIN ? line : LINE_GG;
    }
}

} // namespace

void HelpFileNames(const PrivateSettings* settings, LPWSTR helpFile, LPWSTR webFolder) {
    const PrinterLineId line = HelpLine(settings);
    const LPCWSTR code = PrinterLineCode(line);
    wsprintfW(helpFile, u"%seng.chm", code);
    wsprintfW(webFolder, u"%sengWeb/", line == LINE_SN ? u"SRN" : code);
}

void ShowDriverHelp(HWND window, const PrivateSettings* settings, LPCWSTR topic) {
    (void)window;
    if (!settings) return;
    WCHAR helpFile[16], webFolder[16];
    HelpFileNames(settings, helpFile, webFolder);
    WCHAR path[HELP_PATH_CHARS];
    if (!BuildDriverFilePath(helpFile, path, HELP_PATH_CHARS)) return;
    WCHAR address[HELP_PATH_CHARS];
    WebHelpBase(address, HELP_PATH_CHARS);
    if (lstrlenW(address) + lstrlenW(webFolder) >= HELP_PATH_CHARS) return;
    lstrcatW(address, webFolder);

    HWND shown = nullptr;
    if (PFNHTMLHELPW htmlHelp = HtmlHelpFunction())
        shown = htmlHelp(GetDesktopWindow(), path, HH_DISPLAY_TOPIC, reinterpret_cast<DWORD_PTR>(topic));
    if (!shown) ShellExecuteW(nullptr, u"open", address, nullptr, nullptr, SW_SHOWNORMAL);
}
