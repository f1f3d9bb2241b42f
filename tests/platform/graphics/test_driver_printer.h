// A printer of the layer's test graphics driver (trvgfxdrv with its interface module trvgfxui),
// installed into the root's driver directory and printing to "FILE:", for the suites that need a
// printer device context.
#pragma once

#include <gtest/gtest.h>

#include "../../driver_files.h"
#include "plat/spooler.h"
#include "../../driver_record.h"

inline void AddTestDriverPrinter(const char16_t* printer, const char16_t* driver) {
    ASSERT_TRUE(AddTestDriverRecord({driver, nullptr, u"trvgfxdrv.dll", u"trvgfxui.dll", u"trvgfxdrv.dll"}));
    ASSERT_TRUE(InstallDriverFiles({"trvgfxdrv.so", "trvgfxui.so"}));
    ASSERT_TRUE(TrvAddPortW(u"FILE:"));
    ASSERT_TRUE(AddTestPrinter(printer, driver));
}
