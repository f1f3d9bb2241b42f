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

// ---- device capabilities and job checks --------------------------------------------------------
// DrvDeviceCapabilities capability numbers.
#define DC_FIELDS 1
#define DC_PAPERS 2
#define DC_PAPERSIZE 3
#define DC_MINEXTENT 4
#define DC_MAXEXTENT 5
#define DC_BINS 6
#define DC_DUPLEX 7
#define DC_SIZE 8
#define DC_EXTRA 9
#define DC_VERSION 10
#define DC_DRIVER 11
#define DC_BINNAMES 12
#define DC_ENUMRESOLUTIONS 13
#define DC_FILEDEPENDENCIES 14
#define DC_TRUETYPE 15
#define DC_PAPERNAMES 16
#define DC_ORIENTATION 17
#define DC_COPIES 18
#define DC_BINADJUST 19
#define DC_EMF_COMPLIANT 20
#define DC_DATATYPE_PRODUCED 21
#define DC_COLLATE 22
#define DC_MEDIAREADY 29
#define DC_STAPLE 30
#define DC_COLORDEVICE 32
// The answer of a capability the driver does not know (as in gdi.h).
#ifndef GDI_ERROR
#define GDI_ERROR 0xFFFFFFFFu
#endif
// Name slots of the paper-name and bin-name answers, in characters with the terminating zero.
#define CCHPAPERNAME 64
#define CCHBINNAME 24

// Paper sources (dmDefaultSource).
#define DMBIN_MANUAL 4
#define DMBIN_ENVMANUAL 6
#define DMBIN_AUTO 7
#define DMBIN_FORMSOURCE 15

// DrvQueryJobAttributes: how the driver handles copies, page arrangement and scaling of a job.
struct ATTRIBUTE_INFO_1 {
    DWORD dwJobNumberOfPagesPerSide;
    DWORD dwDrvNumberOfPagesPerSide;
    DWORD dwNupBorderFlags;
    DWORD dwJobPageOrderFlags;
    DWORD dwDrvPageOrderFlags;
    DWORD dwJobNumberOfCopies;
    DWORD dwDrvNumberOfCopies;
};
struct ATTRIBUTE_INFO_2 {
    DWORD dwJobNumberOfPagesPerSide;
    DWORD dwDrvNumberOfPagesPerSide;
    DWORD dwNupBorderFlags;
    DWORD dwJobPageOrderFlags;
    DWORD dwDrvPageOrderFlags;
    DWORD dwJobNumberOfCopies;
    DWORD dwDrvNumberOfCopies;
    DWORD dwColorOptimization;
};
struct ATTRIBUTE_INFO_3 {
    DWORD dwJobNumberOfPagesPerSide;
    DWORD dwDrvNumberOfPagesPerSide;
    DWORD dwNupBorderFlags;
    DWORD dwJobPageOrderFlags;
    DWORD dwDrvPageOrderFlags;
    DWORD dwJobNumberOfCopies;
    DWORD dwDrvNumberOfCopies;
    DWORD dwColorOptimization;
    SHORT dmPrintQuality;
    SHORT dmYResolution;
};
struct ATTRIBUTE_INFO_4 {
    DWORD dwJobNumberOfPagesPerSide;
    DWORD dwDrvNumberOfPagesPerSide;
    DWORD dwNupBorderFlags;
    DWORD dwJobPageOrderFlags;
    DWORD dwDrvPageOrderFlags;
    DWORD dwJobNumberOfCopies;
    DWORD dwDrvNumberOfCopies;
    DWORD dwColorOptimization;
    SHORT dmPrintQuality;
    SHORT dmYResolution;
    DWORD dwDuplexFlags;
    DWORD dwNupDirection;
    DWORD dwBookletFlags;
    DWORD dwScalingPercentX;
    DWORD dwScalingPercentY;
};
#define BORDER_PRINT 0x00000000
#define NO_BORDER_PRINT 0x00000001
#define NORMAL_PRINT 0x00000000
#define REVERSE_PRINT 0x00000001
#define REVERSE_PAGES_FOR_REVERSE_DUPLEX 0x00000001
#define RIGHT_THEN_DOWN 0x00000001

// DevQueryPrintEx: the spooler asks whether a queued job suits the printer; a refusal carries its
// reason in the error string (cchErrorStr characters of room, cchNeeded the characters wanted).
struct DEVQUERYPRINT_INFO {
    WORD cbSize;
    WORD Level;
    HANDLE hPrinter;
    DEVMODEW* pDevMode;
    LPWSTR pszErrorStr;
    DWORD cchErrorStr;
    DWORD cchNeeded;
};
typedef DEVQUERYPRINT_INFO* PDEVQUERYPRINT_INFO;

typedef DWORD (*PFN_DrvDeviceCapabilities)(HANDLE printer, LPWSTR deviceName, WORD capability,
                                           LPVOID output, DEVMODEW* callerRecord);
typedef BOOL (*PFN_DrvQueryJobAttributes)(HANDLE printer, DEVMODEW* record, DWORD level,
                                          LPBYTE attributes);
typedef BOOL (*PFN_DevQueryPrintEx)(PDEVQUERYPRINT_INFO info);
