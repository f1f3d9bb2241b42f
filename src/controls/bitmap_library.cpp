// The bitmap library of the property sheets, loaded once from the driver directory.
#include "src/controls/bitmap_library.h"

#include "src/sheets/driver_files.h"
#include "src/sheets/page_frame.h"
#include "plat/resource.h"

HMODULE BitmapLibrary = nullptr;

HMODULE LoadBitmapLibrary(void) {
    // Once loaded, the handle is kept and returned. A failed load leaves it null, so each later
    // call tries again.
    if (BitmapLibrary) return BitmapLibrary;
    WCHAR path[MAX_PATH];
    if (!BuildDriverFilePath(BITMAP_LIBRARY_FILE, path, MAX_PATH)) {
        SetLastError(ERROR_INVALID_NAME);
        return nullptr;
    }
    // The library loads inside the UI activation context, which is left again before returning.
    const ULONG_PTR cookie = EnterUiActivationContext();
    BitmapLibrary = LoadLibraryW(path);
    LeaveUiActivationContext(cookie);
    return BitmapLibrary;
}

HBITMAP LoadLibraryBitmap(WORD id) {
    HMODULE library = LoadBitmapLibrary();
    // An id of 0 or a missing library gives null without a lookup.
    return library && id ? LoadBitmapW(library, MAKEINTRESOURCEW(id)) : nullptr;
}
