// The two status queries. The value names are not stored for the printer, so the spooler hands
// them to the printer's language monitor, which answers them from the printer.
#include "src/pages/status_query.h"

#include <cstring>

#include "src/pages/page_procs.h"
#include "plat/kernel.h"
#include "plat/spooler.h"

namespace {

BOOL ReadValue(HANDLE printer, LPCWSTR name, void* data, DWORD size) {
    DWORD type = 0, needed = 0;
    return GetPrinterDataW(printer, const_cast<LPWSTR>(name), &type, static_cast<LPBYTE>(data), size,
                           &needed) == ERROR_SUCCESS;
}

} // namespace

RastelStatus ReadLastStatus(const PrivateSettings* settings) {
    RastelStatus status;
    static_assert(sizeof(status) == sizeof(settings->LastStatus));
    std::memcpy(&status, settings->LastStatus, sizeof status);
    return status;
}

void RecordFieldText(char* out, const CHAR* field, size_t width) {
    size_t n = 0;
    while (n < width && field[n]) ++n;
    std::memcpy(out, field, n);
    out[n] = 0;
}

BOOL QueryRastelStatus(PrivateSettings* settings) {
    if (!settings) return FALSE;
    std::memset(settings->LastStatus, 0, sizeof settings->LastStatus);
    // Any user may ask: the status is read with the caller's own rights.
    HANDLE printer = OpenSettingsPrinter(settings, PRINTER_ACCESS_USE);
    if (!printer) return FALSE;
    const BOOL asked = ReadValue(printer, u"PollRastelStatus", nullptr, 0);
    if (asked) {
        Sleep(STATUS_POLL_WAIT_MS);
        RastelStatus status = {};
        if (ReadValue(printer, u"ReadRastelStatus", &status, sizeof status))
            std::memcpy(settings->LastStatus, &status, sizeof status);
    }
    ClosePrinter(printer);
    return asked;
}

SarnetPrinterRecords* PrinterRecordsOf(DriverUiContext* context) {
    return context ? static_cast<SarnetPrinterRecords*>(context->PrinterRecords) : nullptr;
}

int QueryPrinterRecords(DriverUiContext* context) {
    if (!context) return 0;
    if (!context->PrinterRecords)
        context->PrinterRecords =
            HeapAlloc(context->Heap, HEAP_ZERO_MEMORY, sizeof(SarnetPrinterRecords));
    SarnetPrinterRecords* records = PrinterRecordsOf(context);
    context->PrinterRecordsValid = 0;
    if (!records) return 0;
    std::memset(records, 0, sizeof *records);

    // A stored value of these names would answer in place of the monitor: an administrator's
    // sheet deletes them. The records themselves any user may read.
    if (HANDLE admin = OpenSettingsPrinter(&context->Devmode.Private, PRINTER_ACCESS_ADMINISTER)) {
        static const LPCWSTR kRequests[] = {u"ReadIdentity", u"ReadUsage", u"ReadMedia", u"ReadClean"};
        for (LPCWSTR name : kRequests) DeletePrinterDataW(admin, const_cast<LPWSTR>(name));
        ClosePrinter(admin);
    }
    HANDLE printer = OpenSettingsPrinter(&context->Devmode.Private, PRINTER_ACCESS_USE);
    if (!printer) return 0;

    int read = 0;
    for (int attempt = 0; attempt < STATUS_RECORD_ATTEMPTS && !read; ++attempt) {
        if (!ReadValue(printer, u"ReadIdentity", &records->Identity, sizeof records->Identity))
            continue;
        Sleep(STATUS_RECORD_WAIT_MS);
        if (!ReadValue(printer, u"ReadUsage", &records->Usage, sizeof records->Usage)) continue;
        Sleep(STATUS_RECORD_WAIT_MS);
        if (!ReadValue(printer, u"ReadClean", &records->Cleaning, sizeof records->Cleaning)) continue;
        Sleep(STATUS_RECORD_WAIT_MS);
        if (!ReadValue(printer, u"ReadMedia", &records->Media, sizeof records->Media)) continue;
        read = 1;
        context->PrinterRecordsValid = records->Identity.Model[0] != 0;
    }
    ClosePrinter(printer);
    return read;
}
