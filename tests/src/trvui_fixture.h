// The user-interface library loaded as the spooler loads it, with its entry points, on a fresh
// machine root that holds one printer of a known model.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "machine_root.h"
#include "plat/driverui.h"

struct TrvUiEntryPoints {
    HMODULE module = nullptr;
    PFN_DrvConvertDevMode ConvertDevMode = nullptr;
    PFN_DrvDocumentProperties DocumentProperties = nullptr;
    PFN_DrvAdvancedDocumentProperties AdvancedDocumentProperties = nullptr;
    PFN_DrvPrinterEvent PrinterEvent = nullptr;
    PFN_DrvUpgradePrinter UpgradePrinter = nullptr;
};

// Loads TRVUI.dll (the built TRVUI.so) once for the test program.
inline const TrvUiEntryPoints& TrvUi() {
    static TrvUiEntryPoints ui = [] {
        TrvUiEntryPoints e;
        e.module = LoadLibraryW(u"TRVUI.dll");
        if (!e.module) return e;
        e.ConvertDevMode =
            reinterpret_cast<PFN_DrvConvertDevMode>(GetProcAddress(e.module, "DrvConvertDevMode"));
        e.DocumentProperties = reinterpret_cast<PFN_DrvDocumentProperties>(
            GetProcAddress(e.module, "DrvDocumentProperties"));
        e.AdvancedDocumentProperties = reinterpret_cast<PFN_DrvAdvancedDocumentProperties>(
            GetProcAddress(e.module, "DrvAdvancedDocumentProperties"));
        e.PrinterEvent =
            reinterpret_cast<PFN_DrvPrinterEvent>(GetProcAddress(e.module, "DrvPrinterEvent"));
        e.UpgradePrinter =
            reinterpret_cast<PFN_DrvUpgradePrinter>(GetProcAddress(e.module, "DrvUpgradePrinter"));
        return e;
    }();
    return ui;
}

class TrvUiTest : public ::testing::Test {
protected:
    static constexpr const char16_t* kPrinter = u"Card Printer";
    static constexpr const char16_t* kDriver = u"Trelvo S300 (V2)"; // model 9, line GB

    void SetUp() override {
        ASSERT_NE(TrvUi().module, nullptr) << "TRVUI.dll could not be loaded";
        ASSERT_NE(TrvUi().ConvertDevMode, nullptr);
        ASSERT_NE(TrvUi().DocumentProperties, nullptr);
        ASSERT_NE(TrvUi().AdvancedDocumentProperties, nullptr);
        ASSERT_NE(TrvUi().PrinterEvent, nullptr);
        ASSERT_NE(TrvUi().UpgradePrinter, nullptr);
        ASSERT_TRUE(root.AddPrinter(kPrinter, kDriver));
    }

    std::u16string PrinterName() const { return kPrinter; }

    MachineRoot root;
};
