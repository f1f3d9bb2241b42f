// The printer-driver user-interface interface: the records and constants that the spooler and
// applications pass to a driver's user-interface library, and the shapes of its entry points.
#pragma once

#include "devmode.h"
#include "types.h"

// DrvConvertDevMode modes.
#define CDM_CONVERT 0x01
#define CDM_CONVERT351 0x02
#define CDM_DRIVER_DEFAULT 0x04

// DrvPrinterEvent events.
#define PRINTER_EVENT_ADD_CONNECTION 1
#define PRINTER_EVENT_DELETE_CONNECTION 2
#define PRINTER_EVENT_INITIALIZE 3
#define PRINTER_EVENT_DELETE 4
#define PRINTER_EVENT_CACHE_REFRESH 5
#define PRINTER_EVENT_CACHE_DELETE 6
#define PRINTER_EVENT_ATTRIBUTES_CHANGED 7

// Dialog answers of the document-properties calls.
#ifndef IDOK
#define IDOK 1
#endif
#ifndef IDCANCEL
#define IDCANCEL 2
#endif

// The document-properties request as it travels to the driver's page provider (48 bytes).
struct DOCUMENTPROPERTYHEADER {
    WORD cbSize;
    WORD Reserved;
    HANDLE hPrinter;
    LPWSTR pszPrinterName;
    DEVMODEW* pdmIn;
    DEVMODEW* pdmOut;
    DWORD cbOut;
    DWORD fMode;
};
typedef DOCUMENTPROPERTYHEADER* PDOCUMENTPROPERTYHEADER;
static_assert(sizeof(DOCUMENTPROPERTYHEADER) == 48);

// The printer-properties request (DrvDevicePropertySheets).
#define DPS_NOPERMISSION 0x0001
struct DEVICEPROPERTYHEADER {
    WORD cbSize;
    WORD Flags;
    HANDLE hPrinter;
    LPWSTR pszPrinterName;
};
typedef DEVICEPROPERTYHEADER* PDEVICEPROPERTYHEADER;

// DrvUpgradePrinter level 1.
struct DRIVER_UPGRADE_INFO_1W {
    LPWSTR pPrinterName;
    LPWSTR pOldDriverDirectory;
};

// Entry points of a user-interface library, as the layer finds them by name.
typedef BOOL (*PFN_DrvConvertDevMode)(LPWSTR printerName, DEVMODEW* in, DEVMODEW* out,
                                      LONG* neededSize, DWORD mode);
typedef LONG (*PFN_DrvDocumentProperties)(HWND window, HANDLE printer, LPWSTR deviceName,
                                          DEVMODEW* out, DEVMODEW* in, DWORD mode);
typedef LONG (*PFN_DrvAdvancedDocumentProperties)(HWND window, HANDLE printer, LPWSTR deviceName,
                                                  DEVMODEW* out, DEVMODEW* in);
typedef BOOL (*PFN_DrvPrinterEvent)(LPWSTR printerName, INT event, DWORD flags, LPARAM param);
typedef BOOL (*PFN_DrvUpgradePrinter)(DWORD level, LPBYTE info);
