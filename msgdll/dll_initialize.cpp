// The only entry point of a resource library (the sixteen language libraries and the bitmap
// library): the library holds data alone, so there is nothing to set up.
#include "plat/types.h"

DRVEXPORT BOOL DllInitialize(HINSTANCE module, DWORD reason, LPVOID reserved) {
    (void)module;
    (void)reason;
    (void)reserved;
    return TRUE;
}
