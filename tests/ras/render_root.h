// A fresh machine root with the rendering library installed as a printer driver: printers of a
// chosen model on the "FILE:" port, the library's function table as the engine receives it, and
// printer device contexts of our graphics layer whose device record a test can look at.
// The printers name no user-interface library, so that only the rendering library takes part.
// The driver directory holds the colour tables the build made.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "../driver_files.h"
#include "colour_table_fixture.h"
#include "plat/gdi.h"
#include "plat/kernel.h"
#include "plat/platform.h"
#include "plat/winddi.h"
#include "ras/render_pdev.h"
#include "../driver_record.h"

class RenderRoot : public ::testing::Test {
protected:
    static constexpr const char16_t* kPrinter = u"Card Printer";

    void SetUp() override {
        char pattern[] = "/tmp/trv-ras-XXXXXX";
        const char* made = mkdtemp(pattern);
        ASSERT_NE(made, nullptr);
        folder_ = made;
        TrvSetRoot(folder_.c_str());
        EXPECT_TRUE(TrvCreateMachineRoot());
        TrvSetIdentity(TRV_IDENTITY_ADMINISTRATOR);
        ASSERT_TRUE(TrvAddPortW(u"FILE:")) << GetLastError() << " " << folder_;
        // The driver directory holds the colour tables, as after trvctl init.
        ras_test::InstallBuiltColourTables();
    }

    void TearDown() override {
        for (HDC dc : dcs_) DeleteDC(dc);
        for (HANDLE h : printers_) ClosePrinter(h);
        if (module_) FreeLibrary(module_);
        TrvSetRoot((folder_ + "-closed").c_str());
        std::error_code ignored;
        std::filesystem::remove_all(folder_, ignored);
    }

    // Installs the library under the driver name (a model's name) and adds a printer of it.
    void AddCardPrinter(const std::u16string& driverName, const std::u16string& printer = kPrinter,
                        DWORD attributes = 0, const std::u16string& port = u"FILE:") {
        if (port != u"FILE:") ASSERT_TRUE(TrvAddPortW(port.c_str()));
        ASSERT_TRUE(AddTestDriverRecord({driverName.c_str(), nullptr, u"TRVU.dll", u"", u"TRVU.dll"}));
        ASSERT_TRUE(InstallDriverFiles({"TRVU.so"}));
        ASSERT_TRUE(AddTestPrinter(printer.c_str(), driverName.c_str(), port.c_str(), attributes));
    }

    HANDLE OpenCardPrinter(const std::u16string& printer = kPrinter) {
        std::u16string name = printer;
        PRINTER_DEFAULTSW defaults = {nullptr, nullptr, PRINTER_ALL_ACCESS};
        HANDLE h = nullptr;
        if (!OpenPrinterW(name.data(), &h, &defaults)) return nullptr;
        printers_.push_back(h);
        return h;
    }

    // The library's table as DrvEnableDriver hands it to the engine.
    void LoadDriver() {
        module_ = LoadLibraryW(u"TRVU.dll");
        ASSERT_NE(module_, nullptr);
        auto enable = reinterpret_cast<PFN_DrvEnableDriver>(
            reinterpret_cast<void*>(GetProcAddress(module_, "DrvEnableDriver")));
        ASSERT_NE(enable, nullptr);
        DRVENABLEDATA data = {};
        ASSERT_TRUE(enable(DDI_DRIVER_VERSION_NT5_01, sizeof(data), &data));
        for (ULONG i = 0; i < data.c; ++i) table_[data.pdrvfn[i].iFunc] = data.pdrvfn[i].pfn;
    }
    template <class F> F Fn(ULONG index) {
        auto it = table_.find(index);
        return it == table_.end() ? nullptr : reinterpret_cast<F>(it->second);
    }

    HDC CreateCardDC(const DEVMODEW* dm = nullptr, const std::u16string& printer = kPrinter) {
        HDC dc = CreateDCW(u"WINSPOOL", printer.c_str(), nullptr, dm);
        if (dc) dcs_.push_back(dc);
        return dc;
    }
    void DeleteCardDC(HDC dc) {
        DeleteDC(dc);
        for (auto& d : dcs_)
            if (d == dc) d = nullptr;
    }
    // The device record behind a printer device context (its surface's device).
    static RenderPdev* PdevOf(HDC dc) {
        HSURF surface = TrvGetDeviceSurface(dc);
        if (!surface) return nullptr;
        SURFOBJ* so = EngLockSurface(surface);
        if (!so) return nullptr;
        auto* pdev = static_cast<RenderPdev*>(so->dhpdev);
        EngUnlockSurface(so);
        return pdev;
    }

    // Names the printer in a settings record, as an application's record from the printer's own
    // settings does: the renderer reads the printer's data through that name.
    static void NamePrinter(CardDevmode& d, const std::u16string& printer = kPrinter) {
        std::memset(d.Public.dmDeviceName, 0, sizeof d.Public.dmDeviceName);
        for (size_t i = 0; i < printer.size() && i + 1 < CCHDEVICENAME; ++i) d.Public.dmDeviceName[i] = printer[i];
    }

    // The settings record the device context holds, through the get-whole-record escape.
    static bool ReadSettings(HDC dc, CardDevmode* out) {
        return ExtEscape(dc, 15000, 0, nullptr, sizeof(CardDevmode), reinterpret_cast<LPSTR>(out)) == 1;
    }

    // Puts the built English language library into the driver directory, where the job writers
    // find the language word of the job.
    void InstallEnglishTexts() {
        const std::filesystem::path drivers =
            std::filesystem::path(folder_) / "c/windows/system32/spool/drivers/x64/3";
        std::filesystem::create_directories(drivers);
        std::filesystem::copy_file(std::filesystem::path(TRV_OUT_DIR) / "trvmeng.so", drivers / "trvmeng.so",
                                   std::filesystem::copy_options::overwrite_existing);
    }

    std::string Folder() const { return folder_; }

private:
    std::string folder_;
    HMODULE module_ = nullptr;
    std::map<ULONG, PVOID> table_;
    std::vector<HDC> dcs_;
    std::vector<HANDLE> printers_;
};

// Driver names of the models the suites print on.
#define MODEL_FAMILY1 u"Trelvo K150 (V2)"      // model 1, family 1
#define MODEL_FAMILY3 u"Trelvo M200 (V2)"      // model 7, family 3
#define MODEL_FAMILY3_LONG u"Trelvo X500 (V2)" // model 22, family 3
#define MODEL_FAMILY4 u"Trelvo N800 (V2)"      // model 53, family 4
