// The record of one open property sheet, or of one settings copy made without a sheet. It lives
// in a private heap of its own and is destroyed with that heap.
#pragma once

#include "common/card_devmode.h"
#include "common/printer_data.h"
#include "plat/types.h"

// The page models of the property sheets: each holds its page's working values next to the
// page handle.
#include "src/pages/advanced_page_model.h"
#include "src/pages/card_side_page_model.h"
#include "src/pages/encoding_page_model.h"
#include "src/pages/laminating_page_model.h"
#include "src/pages/printer_page_model.h"
#include "src/pages/save_page_model.h"

struct DriverUiContext {
    DriverUiContext* Self;
    LONG Permission; // 0 makes every page read-only
    HANDLE Printer;
    HANDLE Heap;
    LPVOID ComPropSheet; // the property-sheet library's callback
    HANDLE ComPropSheetHandle;
    LPWSTR DriverName; // in Heap
    ::PrinterData PrinterData; // always a fresh record
    CardDevmode Devmode;       // the working settings, kept and stored in CARD_DM_BUFFER_SIZE bytes
    BYTE DevmodeTail[CARD_DM_BUFFER_SIZE - sizeof(CardDevmode)];
    PrinterPageModel PrinterPage;
    CardSidePageModel CardFrontPage;
    CardSidePageModel CardBackPage;
    AdvancedPageModel AdvancedPage;
    EncodingPageModel EncodingPage;
    LaminatingPageModel LaminatingPage;
    SavePageModel SavePage;
    WORD CardSideSelector; // models 22 and 41: the side the front page edits, 0 front, 1 back
    LPVOID PrinterRecords; // the second family's printer records, read by the status page
    LONG PrinterRecordsValid;
    SHORT DpiClass;
    LONG NoDevmodeBroadcast; // 1 for document sheets
    LONG EditsUserDefault;
    LONG DefaultsRestored;
    LONG Applied;
    DriverUiContext* SelfEnd;
};
static_assert(offsetof(DriverUiContext, DevmodeTail) + sizeof(DriverUiContext::DevmodeTail) -
                      offsetof(DriverUiContext, Devmode) ==
                  CARD_DM_BUFFER_SIZE,
              "the working record and its tail are one 3328-byte buffer");

// A context for the printer: the defaults of the printer's driver, the printer's stored default
// record and then the caller's record merged in, the paper matched against the printer's forms.
// Nothing, with the reason in the last error, when any step fails.
DriverUiContext* CreateUiContext(HANDLE printer, const DEVMODEW* callerRecord);
void DestroyUiContext(DriverUiContext* context);
// A context is used only when it points to itself at both ends.
BOOL IsValidUiContext(const DriverUiContext* context);

// The printer the settings name (PrivateSettings.PrinterName), opened with the rights asked;
// nothing when the caller does not have them. The sheets read what any user may read (their lock,
// the printer's status, what its monitor answers) through a use handle and open the printer for
// administration only to write or delete printer data, so that a standard user's sheet reads what
// an administrator's does.
HANDLE OpenSettingsPrinter(const PrivateSettings* settings, DWORD access);
// Whether the caller may administer the printer the settings name (its commands and the printer
// data the sheets write need that right).
BOOL MayAdministerPrinter(const PrivateSettings* settings);
