/*
 * Reads DWORD values that the spooler keeps as printer data. Each read opens the printer by name
 * and closes it again before returning. The name comes from the settings record and is copied into
 * a terminated buffer. Any failed step yields 0.
 */
#include "ras/pipeline/printer_data_reads.h"

#include "plat/registry.h"
#include "plat/spooler.h"
#include "ras/render_api.h"

namespace {

// The printer's name as the settings record carries it, always terminated.
void DeviceNameOf(const RenderPdev* pdev, WCHAR (&name)[CCHDEVICENAME + 1]) {
    for (int i = 0; i < CCHDEVICENAME; ++i) name[i] = pdev->Devmode.Public.dmDeviceName[i];
    // The record's name can fill all CCHDEVICENAME slots with no terminator, so the extra slot
    // ends the copy.
    name[CCHDEVICENAME] = 0;
}

} // namespace

DWORD ReadPrinterDataDword(LPCWSTR printerName, int code) {
    LPCWSTR valueName = PrinterDataValueName(code);
    if (!valueName || !printerName) return 0;
    HANDLE printer = nullptr;
    if (!OpenPrinterW(const_cast<LPWSTR>(printerName), &printer, nullptr)) return 0;
    DWORD type = 0, value = 0, needed = 0;
    DWORD status = GetPrinterDataW(printer, const_cast<LPWSTR>(valueName), &type,
                                   reinterpret_cast<LPBYTE>(&value), sizeof value, &needed);
    ClosePrinter(printer);
    // A value of another type, or one too large for a DWORD (the status is then not success),
    // reads as 0, the same as a missing one.
    return status == ERROR_SUCCESS && type == REG_DWORD ? value : 0;
}

DWORD ReadFilmManufacturer(RenderPdev* pdev) {
    // Other families never reach the spooler.
    if (pdev->Devmode.Private.PrinterFamily != PRINTER_FAMILY_MAIN) return 0;
    WCHAR name[CCHDEVICENAME + 1];
    DeviceNameOf(pdev, name);
    return ReadPrinterDataDword(name, PDC_FILM_MANUFACTURER);
}

SHORT GetSideColourFormat(RenderPdev* pdev, BOOL back) {
    const PrivateSettings& ps = pdev->Devmode.Private;
    SHORT format = back ? ps.BackColourFormat : ps.FrontColourFormat;
    if (ps.PrinterFamily == PRINTER_FAMILY_MAIN && !ps.DisableDynamicUi) {
        // Only a resin film is loaded: the side can print nothing but K.
        WCHAR name[CCHDEVICENAME + 1];
        DeviceNameOf(pdev, name);
        // An unreachable printer reads 0 for both lengths, so the resin test fails and the stored
        // format stands.
        if (ReadPrinterDataDword(name, PDC_COLOUR_LENGTH) == 0 &&
            ReadPrinterDataDword(name, PDC_RESIN_LENGTH) != 0)
            return COLOUR_FORMAT_K;
    }
    return format;
}
