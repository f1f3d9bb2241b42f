#include "src/dll_main.h"

HINSTANCE UiModule = nullptr;
WCHAR UiModuleFileName[MAX_PATH] = {};
CRITICAL_SECTION UiLock = {};

static bool g_attached = false;

DRVEXPORT BOOL DllMain(HINSTANCE module, DWORD reason, LPVOID reserved) {
    if (reason == DLL_PROCESS_ATTACH) {
        // A nested load of ourselves below must not attach a second time.
        if (g_attached) return TRUE;
        g_attached = true;
        UiModule = module;
        InitializeCriticalSection(&UiLock);
        const DWORD length = GetModuleFileNameW(module, UiModuleFileName, MAX_PATH);
        // The spooler and applications load and free the library at will; one reference of our
        // own keeps it, and the process-wide state of the sheets, loaded until the process ends.
        if (length > 0 && length < MAX_PATH) LoadLibraryW(UiModuleFileName);
    } else if (reason == DLL_PROCESS_DETACH && g_attached) {
        DeleteCriticalSection(&UiLock);
        g_attached = false;
    }
    return TRUE;
}
