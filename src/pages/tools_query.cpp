// The printer's query report. The value name is not stored for the printer, so the spooler hands
// the request to the language monitor, which asks the printer and answers the report's text.
#include "src/pages/tools_page.h"

#include <cstring>

#include "plat/kernel.h"
#include "plat/spooler.h"

int QueryPrinterText(HWND page, const PrivateSettings* settings) {
    if (!settings) return 0;
    WCHAR name[293];
    std::memcpy(name, settings->PrinterName, sizeof name);
    name[292] = 0;
    HANDLE printer = nullptr;
    PRINTER_DEFAULTSW defaults = {nullptr, nullptr, PRINTER_ACCESS_ADMINISTER};
    if (!OpenPrinterW(name, &printer, &defaults)) return 0;

    char* report = static_cast<char*>(LocalAlloc(LPTR, TOOLS_REPORT_BYTES));
    if (report) {
        SetCursor(LoadCursorW(nullptr, IDC_WAIT));
        DWORD type = 0, needed = 0;
        if (GetPrinterDataW(printer, const_cast<LPWSTR>(u"PrinterQuery"), &type,
                            reinterpret_cast<LPBYTE>(report), TOOLS_REPORT_BYTES,
                            &needed) == ERROR_SUCCESS) {
            // At most 65534 characters, terminated whatever the monitor answered.
            report[TOOLS_REPORT_BYTES - 1] = 0;
            SetDlgItemTextA(page, TOOLS_REPORT_EDIT, report);
        }
        SetCursor(LoadCursorW(nullptr, IDC_ARROW));
        LocalFree(report);
    }
    ClosePrinter(printer);
    return 1;
}
