/*
 * Reads the firmware check's machine-wide settings from the registry, with ReadSetting as the one
 * reader behind the endpoint addresses and the public key; it also checks an address's scheme and
 * prepares the user's firmware folder.
 */
#include "status/firmware/firmware_settings.h"

#include "plat/kernel.h"
#include "plat/registry.h"
#include "plat/shell.h"

namespace {

// A REG_SZ value of the settings key into text (chars characters with the terminator).
BOOL ReadSetting(LPCWSTR name, WCHAR* text, DWORD chars) {
    HKEY key = nullptr;
    if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, FIRMWARE_SETTINGS_KEY, 0, KEY_READ, &key) != ERROR_SUCCESS) return FALSE;
    // One character is kept back so a terminator can always be added, since the registry does not
    // add one to every string value.
    DWORD type = 0, size = (chars - 1) * sizeof(WCHAR);
    LONG rc = RegQueryValueExW(key, name, nullptr, &type, reinterpret_cast<LPBYTE>(text), &size);
    RegCloseKey(key);
    if (rc != ERROR_SUCCESS || type != REG_SZ) return FALSE;
    text[size / sizeof(WCHAR)] = 0;
    // An empty value counts as missing, so GetVersionEndpoint falls back to its default.
    return text[0] != 0;
}

int HexDigit(WCHAR c) {
    if (c >= u'0' && c <= u'9') return c - u'0';
    if (c >= u'a' && c <= u'f') return c - u'a' + 10;
    if (c >= u'A' && c <= u'F') return c - u'A' + 10;
    return -1;
}

} // namespace

void GetVersionEndpoint(BOOL endpointB, WCHAR address[ENDPOINT_CHARS]) {
    if (!ReadSetting(endpointB ? VERSION_ENDPOINT_B_VALUE : VERSION_ENDPOINT_A_VALUE, address, ENDPOINT_CHARS))
        lstrcpynW(address, endpointB ? VERSION_ENDPOINT_B_DEFAULT : VERSION_ENDPOINT_A_DEFAULT, ENDPOINT_CHARS);
}

BOOL IsSecureAddress(LPCWSTR address) {
    static const char16_t scheme[] = u"https://";
    for (int i = 0; scheme[i]; ++i) {
        // A shorter address stops the loop at its terminator, which matches no scheme character.
        WCHAR c = address[i];
        if (c >= u'A' && c <= u'Z') c = WCHAR(c - u'A' + u'a');
        if (c != scheme[i]) return FALSE;
    }
    return TRUE;
}

BOOL GetFirmwarePublicKey(BYTE key[FIRMWARE_PUBLIC_KEY_BYTES]) {
    WCHAR text[2 * FIRMWARE_PUBLIC_KEY_BYTES + 2] = {};
    // Room for 66 characters lets a 65-digit value be read whole and then refused by the length
    // check instead of being cut to 64.
    if (!ReadSetting(FIRMWARE_PUBLIC_KEY_VALUE, text, 2 * FIRMWARE_PUBLIC_KEY_BYTES + 2)) return FALSE;
    if (lstrlenW(text) != 2 * FIRMWARE_PUBLIC_KEY_BYTES) return FALSE;
    for (int i = 0; i < FIRMWARE_PUBLIC_KEY_BYTES; ++i) {
        int high = HexDigit(text[2 * i]), low = HexDigit(text[2 * i + 1]);
        if (high < 0 || low < 0) return FALSE;
        // Two digits make one byte, high digit first: "3F" gives 0x3F.
        key[i] = BYTE(high << 4 | low);
    }
    return TRUE;
}

BOOL GetFirmwareFolder(WCHAR folder[MAX_PATH]) {
    static const char16_t subfolders[][8] = {u"Velmor", u"Status"};
    if (SHGetFolderPathW(nullptr, CSIDL_LOCAL_APPDATA | CSIDL_FLAG_CREATE, nullptr, SHGFP_TYPE_CURRENT, folder) != S_OK)
        return FALSE;
    for (const char16_t* name : subfolders) {
        // The 2 counts the added "\" and the terminator.
        if (lstrlenW(folder) + lstrlenW(name) + 2 >= MAX_PATH) return FALSE;
        lstrcatW(folder, u"\\");
        lstrcatW(folder, name);
        // A folder that already exists is accepted.
        if (!CreateDirectoryW(folder, nullptr) && GetLastError() != ERROR_ALREADY_EXISTS) return FALSE;
    }
    lstrcatW(folder, u"\\");
    return TRUE;
}
