/*
 * Reads values from the machine-wide status key; callers open it with OpenStatusKey, read through
 * the helpers and close it with RegCloseKey.
 */
#include "status/model/status_key.h"

#include <cstring>

HKEY OpenStatusKey(void) {
    HKEY key = nullptr;
    if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, STATUS_KEY_PATH, 0, KEY_READ, &key) != ERROR_SUCCESS) return nullptr;
    return key;
}

BOOL ReadStatusText(HKEY key, LPCWSTR name, WCHAR text[STATUS_KEY_TEXT_CHARS + 1]) {
    std::memset(text, 0, (STATUS_KEY_TEXT_CHARS + 1) * sizeof(WCHAR));
    // The query gets 512 bytes, one character short of the buffer, so a full-length value without
    // a terminator still ends in zero; a longer value fails and leaves text empty.
    DWORD type = 0, size = STATUS_KEY_TEXT_CHARS * sizeof(WCHAR);
    LONG rc = RegQueryValueExW(key, name, nullptr, &type, reinterpret_cast<LPBYTE>(text), &size);
    if (rc != ERROR_SUCCESS || (type != REG_SZ && type != REG_EXPAND_SZ)) {
        std::memset(text, 0, (STATUS_KEY_TEXT_CHARS + 1) * sizeof(WCHAR));
        return FALSE;
    }
    text[STATUS_KEY_TEXT_CHARS] = 0;
    return TRUE;
}

BOOL ReadStatusDescriptor(HKEY key, CHAR text[STATUS_DESCRIPTOR_BYTES + 1]) {
    std::memset(text, 0, STATUS_DESCRIPTOR_BYTES + 1);
    DWORD type = 0, size = STATUS_DESCRIPTOR_BYTES;
    LONG rc = RegQueryValueExA(key, "StatusDescriptor", nullptr, &type, reinterpret_cast<LPBYTE>(text), &size);
    // Only REG_SZ counts here, unlike the wide texts.
    if (rc != ERROR_SUCCESS || type != REG_SZ) {
        std::memset(text, 0, STATUS_DESCRIPTOR_BYTES + 1);
        return FALSE;
    }
    text[STATUS_DESCRIPTOR_BYTES] = 0;
    return TRUE;
}

DWORD ReadStatusDword(HKEY key, LPCWSTR name) {
    DWORD type = 0, value = 0, size = sizeof(value);
    if (RegQueryValueExW(key, name, nullptr, &type, reinterpret_cast<LPBYTE>(&value), &size) != ERROR_SUCCESS ||
        type != REG_DWORD || size != sizeof(value))
        return 0;
    return value;
}
