#include "delete_key_tree.h"

#include <cstdio>

static DWORD PathLength(const WCHAR* path) {
    DWORD n = 0;
    while (path[n]) ++n;
    return n;
}

int DeleteKeyTree(HKEY root, WCHAR* path) {
    if (RegDeleteKeyW(root, path) == ERROR_SUCCESS) return 1;

    HKEY key = nullptr;
    LONG rc = RegOpenKeyExW(root, path, 0, KEY_READ, &key);
    if (rc == ERROR_FILE_NOT_FOUND) {
        fputs("Key not found.\n", stdout);
        return 1;
    }
    if (rc != ERROR_SUCCESS) {
        fputs("Error opening key.\n", stdout);
        return 0;
    }

    DWORD length = PathLength(path);
    if (length == 0 || path[length - 1] != u'\\') {
        if (length + 1 >= KEY_PATH_CHARS) {
            RegCloseKey(key);
            fputs("Error opening key.\n", stdout);
            return 0;
        }
        path[length++] = u'\\';
        path[length] = 0;
    }

    // Deleting a subkey moves the next one to index 0.
    for (;;) {
        WCHAR name[SUBKEY_NAME_CHARS];
        DWORD nameLength = SUBKEY_NAME_CHARS;
        if (RegEnumKeyExW(key, 0, name, &nameLength, nullptr, nullptr, nullptr, nullptr) !=
            ERROR_SUCCESS)
            break;
        // A name that does not fit whole would leave the path naming a different key: that
        // subkey fails as one that cannot be reached, and the descent stops.
        if (length + nameLength >= KEY_PATH_CHARS) {
            fputs("Error opening key.\n", stdout);
            break;
        }
        for (DWORD i = 0; i <= nameLength; ++i) path[length + i] = name[i];
        if (!DeleteKeyTree(root, path)) break;
    }

    path[length - 1] = 0;
    RegCloseKey(key);
    return RegDeleteKeyW(root, path) == ERROR_SUCCESS ? 1 : 0;
}
