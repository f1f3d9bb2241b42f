// Removal of a registry key with everything below it.
#pragma once

#include "plat/registry.h"

// The path buffer that DeleteKeyTree extends and shortens in place while it descends.
#define KEY_PATH_CHARS 520
// Subkey names are read into a buffer of this many characters.
#define SUBKEY_NAME_CHARS 260

// Deletes the key `path` (a buffer of KEY_PATH_CHARS characters) under `root` and every key below
// it. 1 when the key is gone (deleted, or not there), 0 when it was not removed. Prints
// "Key not found.\n" for a missing key and "Error opening key.\n" for one that cannot be opened.
int DeleteKeyTree(HKEY root, WCHAR* path);
