// Connecting the printer with a colour profile of the user's choice through the colour management
// library ("mscms.dll", loaded by name): the profile associated with the printer is removed on
// every call, and while the colour-correction list stands at its control-panel entry the user
// picks a profile file, which is installed and associated with the printer.
#pragma once

#include "src/ui_context.h"
#include "plat/user.h"

// owner: the window that owns the file dialog. Returns 0 in every case; failing colour management
// calls are not reported.
int InstallColorProfile(DriverUiContext* context, HWND owner);
