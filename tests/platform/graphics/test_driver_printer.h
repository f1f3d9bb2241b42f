// A printer of the layer's test graphics driver (trvgfxdrv with its interface module trvgfxui),
// installed into the root's driver directory and printing to "FILE:", for the suites that need a
// printer device context.
#pragma once

#include <gtest/gtest.h>

#include "../../driver_files.h"
#include "plat/spooler.h"

inline void AddTestDriverPrinter(const char16_t* printer, const char16_t* driver) {
    DRIVER_INFO_3W di{};
    di.pName = const_cast<LPWSTR>(driver);
    di.pEnvironment = const_cast<LPWSTR>(u"Windows x64");
    di.pDriverPath = const_cast<LPWSTR>(u"trvgfxdrv.dll");
    di.pConfigFile = const_cast<LPWSTR>(u"trvgfxui.dll");
    di.pDataFile = const_cast<LPWSTR>(u"trvgfxdrv.dll");
    ASSERT_TRUE(AddPrinterDriverW(nullptr, 3, reinterpret_cast<LPBYTE>(&di)));
    ASSERT_TRUE(InstallDriverFiles({"trvgfxdrv.so", "trvgfxui.so"}));
    ASSERT_TRUE(TrvAddPortW(u"FILE:"));
    PRINTER_INFO_2W pi{};
    pi.pPrinterName = const_cast<LPWSTR>(printer);
    pi.pDriverName = di.pName;
    pi.pPortName = const_cast<LPWSTR>(u"FILE:");
    HANDLE h = AddPrinterW(nullptr, 2, reinterpret_cast<LPBYTE>(&pi));
    ASSERT_NE(h, nullptr);
    ClosePrinter(h);
}
