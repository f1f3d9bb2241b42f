// The user-interface library loaded as the spooler loads it, with its entry points, on a fresh
// machine root that holds one printer of a known model.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "machine_root.h"
#include "plat/driverui.h"
#include "plat/gdi.h"

// Entry points looked up by name in the loaded library; each pointer stays null if the library did
// not load or does not export that name, and the fixture's SetUp checks only the module and the
// first five functions, so a test that calls DeviceCapabilities, QueryJobAttributes, QueryPrintEx
// or DocumentEvent must check its pointer itself.
struct TrvUiEntryPoints {
    HMODULE module = nullptr;
    PFN_DrvConvertDevMode ConvertDevMode = nullptr;
    PFN_DrvDocumentProperties DocumentProperties = nullptr;
    PFN_DrvAdvancedDocumentProperties AdvancedDocumentProperties = nullptr;
    PFN_DrvPrinterEvent PrinterEvent = nullptr;
    PFN_DrvUpgradePrinter UpgradePrinter = nullptr;
    PFN_DrvDeviceCapabilities DeviceCapabilities = nullptr;
    PFN_DrvQueryJobAttributes QueryJobAttributes = nullptr;
    PFN_DevQueryPrintEx QueryPrintEx = nullptr;
    PFN_DrvDocumentEvent DocumentEvent = nullptr;
};

// Loads TRVUI.dll (the built TRVUI.so) once for the test program.
inline const TrvUiEntryPoints& TrvUi() {
    // A function-local static filled once by the lambda on the first call; later calls return the
    // same struct, so a failed load is not retried during the run.
    static TrvUiEntryPoints ui = [] {
        TrvUiEntryPoints e;
        e.module = LoadLibraryW(u"TRVUI.dll");
        // On a failed load every function pointer is left null, and SetUp's first assertion
        // reports it.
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
        e.DeviceCapabilities = reinterpret_cast<PFN_DrvDeviceCapabilities>(
            GetProcAddress(e.module, "DrvDeviceCapabilities"));
        e.QueryJobAttributes = reinterpret_cast<PFN_DrvQueryJobAttributes>(
            GetProcAddress(e.module, "DrvQueryJobAttributes"));
        e.QueryPrintEx =
            reinterpret_cast<PFN_DevQueryPrintEx>(GetProcAddress(e.module, "DevQueryPrintEx"));
        e.DocumentEvent =
            reinterpret_cast<PFN_DrvDocumentEvent>(GetProcAddress(e.module, "DrvDocumentEvent"));
        return e;
    }();
    return ui;
}

// Puts the built English language library into the machine root's driver directory, where the
// library's text loader looks for it.
inline bool InstallEnglishTexts() {
    char root[1024] = {};
    // A zero result from TrvGetRoot is taken as no machine root, so nothing is copied and the call
    // returns false.
    if (TrvGetRoot(root, sizeof(root)) == 0) return false;
    const std::filesystem::path folder =
        std::filesystem::path(root) / "c/windows/system32/spool/drivers/x64/3";
    // The TRV_OUT_DIR environment variable, when set, overrides the compiled-in TRV_OUT_DIR as the
    // folder that holds the built trvmeng.so.
    const char* out = std::getenv("TRV_OUT_DIR");
    std::error_code error;
    // A failure here is not checked on its own; copy_file then fails into the same error code and
    // the function returns false.
    std::filesystem::create_directories(folder, error);
    return std::filesystem::copy_file(std::filesystem::path(out ? out : TRV_OUT_DIR) / "trvmeng.so",
                                      folder / "trvmeng.so",
                                      std::filesystem::copy_options::overwrite_existing, error);
}

// Each test gets its own MachineRoot with one printer, kPrinter, on driver kDriver, added only
// after the library's entry points are confirmed.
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
        // Comes after the entry-point checks, so a missing library fails the test before any
        // printer is added.
        ASSERT_TRUE(root.AddPrinter(kPrinter, kDriver));
    }

    std::u16string PrinterName() const { return kPrinter; }

    MachineRoot root;
};
