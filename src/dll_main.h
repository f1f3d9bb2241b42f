// Per-process state of the user-interface library, kept from process attach to detach.
#pragma once

#include "plat/kernel.h"

extern HINSTANCE UiModule;
// The library's own full file name; its folder is the driver directory.
extern WCHAR UiModuleFileName[MAX_PATH];
// Guards the printer-data and registry writes of the driver upgrade.
extern CRITICAL_SECTION UiLock;
