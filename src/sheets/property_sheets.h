// The property-sheet entry points of the user-interface library and the routines they share.
#pragma once

#include "src/ui_context.h"
#include "plat/commctrl.h"
#include "plat/driverui.h"


// The page provider of the document sheet. Without sheet information the parameter is a
// DOCUMENTPROPERTYHEADER and the settings are copied without a sheet.
DRVEXPORT LONG DrvDocumentPropertySheets(PROPSHEETUI_INFO* info, LPARAM parameter);
// The page provider of the printer sheet (a DEVICEPROPERTYHEADER).
DRVEXPORT LONG DrvDevicePropertySheets(PROPSHEETUI_INFO* info, LPARAM parameter);
// The printer sheet shown for the printer; TRUE when the sheet's answer is not 0.
DRVEXPORT BOOL PrinterProperties(HWND window, HANDLE printer);

// The common property-sheet library's answer, or -1 when "compstui.dll" or its entry point is
// missing.
LONG CallCommonPropertySheetUI(HWND window, PFNPROPSHEETUI provider, LPARAM parameter,
                               LPDWORD result);
// 0 when the user's "UITYPE" begins with "1" (the classic look), else 1.
LONG IsModernUIEnabled(void);
// A zeroed 128-byte block of the context's heap, or null when the printer has no forms or they
// cannot be listed.
LPVOID CheckFormsAndAllocScratch(DriverUiContext* context, int kind);
// 2 for a screen of 144 by 144 dots per inch, 1 for 120 by 120, else 0.
SHORT ScreenDpiClass(void);
// Runs the load routines of the page models in order; 1 when one cannot fill its model.
int LoadAllPageModels(DriverUiContext* context);
// The page release callback: stores the working record as the printer's "DevmodeData" once the
// sheet was applied, and tells the top-level windows of the change (printer sheets only). 1.
UINT CALLBACK DevicePageCallback(HWND window, UINT message, PROPSHEETPAGEW* page);
// Tells every top-level window that the settings of the record's device changed
// (WM_DEVMODECHANGE with the device name). Sent, not posted, so that the receivers read the name
// while it exists; a window that does not answer is given up after a second.
void BroadcastDevmodeChange(const DEVMODEW* record);
