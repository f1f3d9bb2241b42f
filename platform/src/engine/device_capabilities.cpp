// DeviceCapabilitiesW: the application's question about a printer, handed to the entry point
// DrvDeviceCapabilities of the printer driver's user-interface library.
#include <string>
#include <vector>

#include "plat/driverui.h"
#include "plat/gdi.h"
#include "plat/kernel.h"
#include "plat/spooler.h"

namespace {

constexpr int kFailed = -1;

// The driver record's user-interface library (its configuration file); empty when it has none.
std::u16string ConfigFileOf(HANDLE printer) {
    DWORD needed = 0;
    GetPrinterDriverW(printer, nullptr, 2, nullptr, 0, &needed);
    if (needed == 0) return {};
    std::vector<BYTE> buffer(needed);
    if (!GetPrinterDriverW(printer, nullptr, 2, buffer.data(), needed, &needed)) return {};
    const auto* driver = reinterpret_cast<const DRIVER_INFO_2W*>(buffer.data());
    return driver->pConfigFile ? std::u16string(driver->pConfigFile) : std::u16string();
}

} // namespace

PLATAPI int DeviceCapabilitiesW(LPCWSTR device, LPCWSTR port, WORD capability, LPWSTR output,
                                const DEVMODEW* devmode) {
    (void)port;
    if (!device || !*device) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return kFailed;
    }
    std::u16string name = device;
    PRINTER_DEFAULTSW defaults{nullptr, nullptr, PRINTER_ACCESS_USE};
    HANDLE printer = nullptr;
    if (!OpenPrinterW(name.data(), &printer, &defaults)) return kFailed;
    int result = kFailed;
    const std::u16string config = ConfigFileOf(printer);
    if (config.empty()) SetLastError(ERROR_UNKNOWN_PRINTER_DRIVER);
    else if (HMODULE ui = LoadLibraryW(config.c_str())) {
        auto entry = reinterpret_cast<PFN_DrvDeviceCapabilities>(
            reinterpret_cast<void*>(GetProcAddress(ui, "DrvDeviceCapabilities")));
        if (!entry) {
            SetLastError(ERROR_PROC_NOT_FOUND);
        } else {
            // The record is the caller's: the entry point reads it only.
            const DWORD answer =
                entry(printer, name.data(), capability, output, const_cast<DEVMODEW*>(devmode));
            result = static_cast<int>(answer);
        }
        FreeLibrary(ui);
    }
    ClosePrinter(printer);
    return result;
}
