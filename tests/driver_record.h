// The driver record a test printer stands on, added to the spooler as `trvctl init` adds it: the
// render module, the interface module, the data file and the language monitor, by name.
#pragma once

#include <string>

#include "plat/spooler.h"

struct TestDriverRecord {
    const char16_t* Name;
    const char16_t* Monitor = nullptr;
    const char16_t* DriverPath = u"TRVU.dll";
    const char16_t* ConfigFile = u"TRVUI.dll";
    const char16_t* DataFile = u"TRVU.dll";
};

// TRUE when the spooler took the record; the reason in the last-error value otherwise.
inline BOOL AddTestDriverRecord(const TestDriverRecord& record) {
    std::u16string name = record.Name, environment = TRV_DRIVER_ENVIRONMENT, driver = record.DriverPath,
                   config = record.ConfigFile, data = record.DataFile,
                   monitor = record.Monitor ? record.Monitor : u"";
    DRIVER_INFO_3W info{};
    info.cVersion = TRV_DRIVER_VERSION;
    info.pName = name.data();
    info.pEnvironment = environment.data();
    info.pDriverPath = driver.data();
    info.pConfigFile = config.data();
    info.pDataFile = data.data();
    info.pMonitorName = record.Monitor ? monitor.data() : nullptr;
    return AddPrinterDriverW(nullptr, 3, reinterpret_cast<LPBYTE>(&info));
}

// A printer of the driver on the port (FILE: unless given); TRUE when the spooler added it.
inline BOOL AddTestPrinter(const char16_t* printer, const char16_t* driver, const char16_t* port = u"FILE:",
                           DWORD attributes = 0) {
    std::u16string printerName = printer, driverName = driver, portName = port;
    PRINTER_INFO_2W info{};
    info.pPrinterName = printerName.data();
    info.pDriverName = driverName.data();
    info.pPortName = portName.data();
    info.Attributes = attributes;
    HANDLE added = AddPrinterW(nullptr, 2, reinterpret_cast<LPBYTE>(&info));
    if (!added) return FALSE;
    ClosePrinter(added);
    return TRUE;
}
