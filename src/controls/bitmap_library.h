// The bitmap library of the property sheets ("trvbmps.dll" in the driver directory), loaded once
// for the process and kept, and single bitmaps of it by number.
#pragma once

#include "plat/gdi.h"

#define BITMAP_LIBRARY_FILE u"trvbmps.dll"

// The loaded library, or null before the first load or when it cannot be loaded.
extern HMODULE BitmapLibrary;
// The library, loading it (inside the library's activation context) when needed; null when it
// cannot be loaded (the reason in the last error; ERROR_INVALID_NAME when its path does not fit).
HMODULE LoadBitmapLibrary(void);
// A bitmap of the library by number (a device-dependent copy the caller deletes), or null when
// the library or the bitmap is missing.
HBITMAP LoadLibraryBitmap(WORD id);
