// SRNMON: the language monitor of the second printer family: the monitor frame with this family's
// parts plugged in (SarnetPlugIn).
#include "srnmon/srnmon.h"

DRVEXPORT BOOL DllMain(HINSTANCE, DWORD reason, LPVOID) {
    if (reason == DLL_PROCESS_ATTACH)
        FrameProcessAttach();
    else if (reason == DLL_PROCESS_DETACH)
        FrameProcessDetach();
    return TRUE;
}

DRVEXPORT MONITOREX* InitializePrintMonitor(LPWSTR registryRoot) {
    return FrameInitializePrintMonitor(registryRoot, &SarnetPlugIn);
}
