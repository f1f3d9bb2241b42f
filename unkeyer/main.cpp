// Unkeyer: removes the uninstall entries of earlier driver releases from the machine-wide
// registry, with the caller's own rights. No arguments; the exit code is always 0.
#include <cstdio>

#include "delete_key_tree.h"
#include "uninstall_entries.h"

int main() {
    WCHAR path[KEY_PATH_CHARS];
    for (int i = 0; i < UNINSTALL_ENTRY_COUNT; ++i) {
        if (BuildUninstallPath(i, path, KEY_PATH_CHARS)) DeleteKeyTree(HKEY_LOCAL_MACHINE, path);
    }
    fflush(stdout);
    return 0;
}
