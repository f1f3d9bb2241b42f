/*
 * Turns the settings' erase area into colon-separated text and writes it on the printer, opened
 * with administer access. The second query is made only when that write succeeded. The handle is
 * closed on both paths, and the final status becomes the last error.
 */
#include "src/pages/rewritable_erase.h"

#include <cstdio>
#include <cstring>

#include "plat/kernel.h"
#include "plat/registry.h"
#include "plat/spooler.h"

void FormatEraseAreaText(const Rect& area, char (&buffer)[ERASE_AREA_VALUE_SIZE]) {
    // Zeroed because all ERASE_AREA_VALUE_SIZE bytes are stored. Example: x 10, y 20, width 100
    // and height 50 give 10:20:110:70.
    std::memset(buffer, 0, sizeof(buffer));
    // Corners are computed unsigned, as the monitor reads them; four 10-digit numbers fit.
    const unsigned x = static_cast<unsigned>(area.x), y = static_cast<unsigned>(area.y);
    std::snprintf(buffer, sizeof(buffer), "%u:%u:%u:%u", x, y,
                  x + static_cast<unsigned>(area.width), y + static_cast<unsigned>(area.height));
}

int SendEraseNow(const PrivateSettings* settings) {
    WCHAR name[293];
    std::memcpy(name, settings->PrinterName, sizeof(name));
    name[292] = 0;
    PRINTER_DEFAULTSW defaults = {nullptr, nullptr, PRINTER_ACCESS_ADMINISTER};
    HANDLE printer = nullptr;
    if (!OpenPrinterW(name, &printer, &defaults)) {
        // A failure that leaves no error code is reported as an invalid printer name, so the
        // caller always has a reason.
        if (GetLastError() == ERROR_SUCCESS) SetLastError(ERROR_INVALID_PRINTER_NAME);
        return 0;
    }

    char text[ERASE_AREA_VALUE_SIZE];
    FormatEraseAreaText(settings->EraseArea, text);
    WCHAR areaValue[] = u"EraseArea";
    WCHAR eraseValue[] = u"SendEraseCommand";
    DWORD result = SetPrinterDataW(printer, areaValue, REG_SZ, reinterpret_cast<LPBYTE>(text),
                                   ERASE_AREA_VALUE_SIZE);
    if (result == ERROR_SUCCESS) {
        DWORD needed = 0;
        result = GetPrinterDataW(printer, eraseValue, nullptr, nullptr, 0, &needed);
    }
    ClosePrinter(printer);
    // Set on success too, so the caller then reads ERROR_SUCCESS.
    SetLastError(result);
    return result == ERROR_SUCCESS ? 1 : 0;
}
