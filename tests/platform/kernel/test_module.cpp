// A module for the loader tests. Its entry point writes "<name>: attach" / "<name>: detach" to
// the debug sink; TRV_TEST_REFUSE_ATTACH makes it refuse the attach.
#include "plat/kernel.h"

#ifdef TRV_TEST_REFUSE_ATTACH
#define MODULE_NAME "trvtestrefuse"
#else
#define MODULE_NAME "trvtestmod"
#endif

DRVEXPORT BOOL DllMain(HINSTANCE module, DWORD reason, LPVOID reserved) {
    if (reason == DLL_PROCESS_ATTACH) {
        OutputDebugStringA(MODULE_NAME ": attach\n");
#ifdef TRV_TEST_REFUSE_ATTACH
        return FALSE;
#endif
    } else if (reason == DLL_PROCESS_DETACH) {
        OutputDebugStringA(MODULE_NAME ": detach\n");
    }
    return TRUE;
}

DRVEXPORT int TestModuleAnswer(void) {
    return 42;
}

// The resource blob the layer finds by these two names.
DRVEXPORT const unsigned char TrvResourceBlob[] = {'T', 'R', 'V', 0x00, 0x01, 0x02, 0xFE, 0xFF};
DRVEXPORT const unsigned int TrvResourceBlobSize = sizeof(TrvResourceBlob);
