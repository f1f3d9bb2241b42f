/*
 * Fetches spooler records (printer and driver level 2, forms level 1) through one helper that
 * first asks for the size, then fills a LocalAlloc buffer of that size, which the caller frees
 * with LocalFree. IsRemotePrinter reads the printer record this way and frees it itself.
 */
#include "common/spooler_info.h"

#include "plat/kernel.h"

namespace {

// Runs a spooler query twice: once for the size, once into a buffer of that size.
template <typename Query>
LPBYTE QueryIntoNewBuffer(Query query) {
    DWORD needed = 0;
    if (query(nullptr, 0, &needed)) return nullptr; // nothing to return
    // Any failure other than a too-small buffer, or a reported size of zero, yields null.
    if (GetLastError() != ERROR_INSUFFICIENT_BUFFER || needed == 0) return nullptr;
    LPBYTE buffer = static_cast<LPBYTE>(LocalAlloc(LPTR, needed));
    if (!buffer) return nullptr;
    // If the filling call fails, the buffer is freed, so a null return holds nothing.
    if (!query(buffer, needed, &needed)) {
        LocalFree(buffer);
        return nullptr;
    }
    return buffer;
}

} // namespace

PRINTER_INFO_2W* GetPrinterInfo2(HANDLE printer) {
    return reinterpret_cast<PRINTER_INFO_2W*>(
        QueryIntoNewBuffer([printer](LPBYTE buffer, DWORD size, LPDWORD needed) {
            return GetPrinterW(printer, 2, buffer, size, needed);
        }));
}

DRIVER_INFO_2W* GetDriverInfo2(HANDLE printer) {
    return reinterpret_cast<DRIVER_INFO_2W*>(
        QueryIntoNewBuffer([printer](LPBYTE buffer, DWORD size, LPDWORD needed) {
            return GetPrinterDriverW(printer, nullptr, 2, buffer, size, needed);
        }));
}

FORM_INFO_1W* EnumPrinterForms(HANDLE printer, DWORD* count) {
    DWORD returned = 0;
    LPBYTE forms = QueryIntoNewBuffer([printer, &returned](LPBYTE buffer, DWORD size,
                                                           LPDWORD needed) {
        return EnumFormsW(printer, 1, buffer, size, needed, &returned);
    });
    // The count is 0 whenever no buffer came back.
    if (count) *count = forms ? returned : 0;
    return reinterpret_cast<FORM_INFO_1W*>(forms);
}

BOOL IsRemotePrinter(HANDLE printer) {
    PRINTER_INFO_2W* info = GetPrinterInfo2(printer);
    if (!info) return FALSE;
    BOOL remote = FALSE;
    // The second character is read only after the first matched, so a one-character name is never
    // read past its end.
    if (info->pPortName && info->pPortName[0] == u'T' && info->pPortName[1] == u'S') remote = TRUE;
    const DWORD sharedNetwork = PRINTER_ATTRIBUTE_SHARED | PRINTER_ATTRIBUTE_NETWORK;
    // Both bits must be set; shared or network alone does not count.
    if ((info->Attributes & sharedNetwork) == sharedNetwork) remote = TRUE;
    LocalFree(info);
    return remote;
}
