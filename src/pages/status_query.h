// The printer's status as the property sheets ask it of the language monitor: the main range's
// status record, and the second family's four printer records. Both queries block the sheet's
// thread while the monitor answers. The printer status dialogs show what they read; the Printer
// page and the card pages take their film and flipper rules from it.
#pragma once

#include "common/card_devmode.h"
#include "common/rastel_status.h"
#include "common/sarnet_protocol.h"
#include "src/ui_context.h"

// The second family's records as one block; the context keeps it in DriverUiContext.PrinterRecords
// (allocated in the context's heap by the first query).
struct SarnetPrinterRecords {
    PrinterIdentity Identity;
    PrinterUsage Usage;
    PrinterMedia Media;
    PrinterCleaning Cleaning;
};

// Waits between the monitor requests, on the layer's clock.
#define STATUS_POLL_WAIT_MS 500
#define STATUS_RECORD_WAIT_MS 200
#define STATUS_RECORD_ATTEMPTS 15

// Declared with the page procedures: QueryRastelStatus(settings), QueryPrinterRecords(context).

// The context's records, or nothing before the first query.
SarnetPrinterRecords* PrinterRecordsOf(DriverUiContext* context);
// The status copy of the settings record.
RastelStatus ReadLastStatus(const PrivateSettings* settings);
// A text field of a record (not always terminated) as a terminated ANSI string in out, which holds
// at least width + 1 bytes.
void RecordFieldText(char* out, const CHAR* field, size_t width);
