// TRVMON: the language monitor of the main printer range: the monitor frame with this range's
// parts plugged in (RastelPlugIn).
#include "monitor/trvmon.h"

DRVEXPORT BOOL DllMain(HINSTANCE module, DWORD reason, LPVOID reserved) {
    if (reason == DLL_PROCESS_ATTACH)
        FrameProcessAttach();
    else if (reason == DLL_PROCESS_DETACH)
        FrameProcessDetach();
    return TRUE;
}

DRVEXPORT MONITOREX* InitializePrintMonitor(LPWSTR registryRoot) {
    return FrameInitializePrintMonitor(registryRoot, &RastelPlugIn);
}
