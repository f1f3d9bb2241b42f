// The spooler's calls that hand an application over to the printer driver's user-interface
// library (the driver record's configuration file): DocumentPropertiesW, AdvancedDocumentPropertiesW
// and PrinterPropertiesW. Each loads the library, calls its entry point of the same purpose and
// answers what it answers; a printer given by name alone is opened for the call.
#include <string>
#include <vector>

#include "plat/driverui.h"
#include "plat/kernel.h"
#include "plat/spooler.h"

namespace {

typedef BOOL (*PFN_PrinterProperties)(HWND window, HANDLE printer);

// The printer of the call: the caller's handle, or one opened by name (closed by the destructor).
class CallPrinter {
public:
    CallPrinter(HANDLE printer, LPWSTR name) : handle_(printer) {
        if (handle_ || !name) return;
        PRINTER_DEFAULTSW defaults{nullptr, nullptr, PRINTER_ACCESS_USE};
        if (OpenPrinterW(name, &handle_, &defaults)) owned_ = true;
        else handle_ = nullptr;
    }
    ~CallPrinter() {
        if (owned_) ClosePrinter(handle_);
    }
    CallPrinter(const CallPrinter&) = delete;
    CallPrinter& operator=(const CallPrinter&) = delete;
    HANDLE Handle() const { return handle_; }

private:
    HANDLE handle_ = nullptr;
    bool owned_ = false;
};

// The printer's user-interface library and one of its entry points; the library stays loaded
// for the process (drivers keep state of their own between calls).
void* DriverUiEntry(HANDLE printer, const char* name) {
    if (!printer) {
        SetLastError(ERROR_INVALID_HANDLE);
        return nullptr;
    }
    DWORD needed = 0;
    GetPrinterDriverW(printer, nullptr, 2, nullptr, 0, &needed);
    if (needed == 0) return nullptr;
    std::vector<BYTE> buffer(needed);
    if (!GetPrinterDriverW(printer, nullptr, 2, buffer.data(), needed, &needed)) return nullptr;
    const auto* driver = reinterpret_cast<const DRIVER_INFO_2W*>(buffer.data());
    if (!driver->pConfigFile || !driver->pConfigFile[0]) {
        SetLastError(ERROR_UNKNOWN_PRINTER_DRIVER);
        return nullptr;
    }
    HMODULE module = LoadLibraryW(driver->pConfigFile);
    if (!module) return nullptr;
    FARPROC entry = GetProcAddress(module, name);
    if (!entry) {
        FreeLibrary(module);
        SetLastError(ERROR_PROC_NOT_FOUND);
    }
    return reinterpret_cast<void*>(entry);
}

} // namespace

PLATAPI LONG DocumentPropertiesW(HWND window, HANDLE printer, LPWSTR deviceName, DEVMODEW* output,
                                 DEVMODEW* input, DWORD mode) {
    CallPrinter call(printer, deviceName);
    auto entry = reinterpret_cast<PFN_DrvDocumentProperties>(
        DriverUiEntry(call.Handle(), "DrvDocumentProperties"));
    if (!entry) return -1;
    return entry(window, call.Handle(), deviceName, output, input, mode);
}

PLATAPI LONG AdvancedDocumentPropertiesW(HWND window, HANDLE printer, LPWSTR deviceName,
                                         DEVMODEW* output, DEVMODEW* input) {
    CallPrinter call(printer, deviceName);
    auto entry = reinterpret_cast<PFN_DrvAdvancedDocumentProperties>(
        DriverUiEntry(call.Handle(), "DrvAdvancedDocumentProperties"));
    if (!entry) return 0;
    return entry(window, call.Handle(), deviceName, output, input);
}

PLATAPI BOOL PrinterPropertiesW(HWND window, HANDLE printer) {
    auto entry = reinterpret_cast<PFN_PrinterProperties>(DriverUiEntry(printer, "PrinterProperties"));
    if (!entry) return FALSE;
    return entry(window, printer);
}
