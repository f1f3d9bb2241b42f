// A fresh machine root in a temporary folder for one test, with the driver installed and
// registered under the names a test asks for and printers on the "FILE:" port. The caller is an administrator.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "../driver_files.h"
#include "plat/platform.h"
#include "../driver_record.h"

class MachineRoot {
public:
    MachineRoot() {
        char pattern[] = "/tmp/trv-settings-XXXXXX";
        const char* made = mkdtemp(pattern);
        EXPECT_NE(made, nullptr);
        folder_ = made ? made : "";
        TrvSetRoot(folder_.c_str());
        EXPECT_TRUE(TrvCreateMachineRoot());
        TrvSetIdentity(TRV_IDENTITY_ADMINISTRATOR);
        EXPECT_TRUE(TrvAddPortW(u"FILE:")) << GetLastError() << " " << folder_;
    }
    ~MachineRoot() {
        // Point the layer elsewhere so that it lets go of the store before the folder goes.
        TrvSetRoot((folder_ + "-closed").c_str());
        TrvSetIdentity(TRV_IDENTITY_ADMINISTRATOR);
        std::error_code ignored;
        std::filesystem::remove_all(folder_, ignored);
    }
    MachineRoot(const MachineRoot&) = delete;
    MachineRoot& operator=(const MachineRoot&) = delete;

    // Registers the driver under driverName and adds a printer of it; true when both worked.
    bool AddPrinter(const std::u16string& printerName, const std::u16string& driverName,
                    DWORD attributes = 0, const std::u16string& port = u"FILE:") {
        if (port != u"FILE:" && !TrvAddPortW(port.c_str())) return false;
        return AddTestDriverRecord({driverName.c_str(), nullptr, u"TRVU.dll", u"TRVUI.dll", u"TRVUI.dll"}) &&
               InstallDriverFiles({"TRVU.so", "TRVUI.so"}) &&
               AddTestPrinter(printerName.c_str(), driverName.c_str(), port.c_str(), attributes);
    }

    // Opens a printer; nullptr when that fails.
    static HANDLE Open(const std::u16string& printerName, DWORD access = PRINTER_ALL_ACCESS) {
        std::u16string name = printerName;
        PRINTER_DEFAULTSW defaults = {nullptr, nullptr, access};
        HANDLE printer = nullptr;
        if (!OpenPrinterW(name.data(), &printer, &defaults)) return nullptr;
        return printer;
    }

private:
    std::string folder_;
};

// Printer-data reads for the checks of a test.
inline bool ReadDword(HANDLE printer, const std::u16string& value, DWORD* out) {
    std::u16string name = value;
    DWORD type = 0, needed = 0;
    return GetPrinterDataW(printer, name.data(), &type, reinterpret_cast<LPBYTE>(out),
                           sizeof(*out), &needed) == ERROR_SUCCESS &&
           type == REG_DWORD && needed == sizeof(DWORD);
}

inline bool WriteDword(HANDLE printer, const std::u16string& value, DWORD data) {
    std::u16string name = value;
    return SetPrinterDataW(printer, name.data(), REG_DWORD, reinterpret_cast<LPBYTE>(&data),
                           sizeof(data)) == ERROR_SUCCESS;
}
