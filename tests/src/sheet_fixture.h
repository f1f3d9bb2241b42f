// A machine root for the property-sheet suites: the driver's libraries installed in the root's
// driver directory as the administration tool installs them (the user-interface library copied,
// so that each root loads its own; the language and bitmap libraries linked), printers of chosen
// models, the user's look, and a screen of 96 dots per inch. The sheets are opened the way
// applications open them: DocumentPropertiesW, AdvancedDocumentPropertiesW, PrinterPropertiesW.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "common/card_devmode.h"
#include "machine_root.h"
#include "plat/automation.hpp"
#include "plat/commctrl.h"
#include "plat/commdlg.h"
#include "plat/monitor.h"
#include "plat/registry.h"
#include "plat/user.h"
#include "../driver_record.h"

namespace sheettest {

namespace fs = std::filesystem;
namespace au = plat::automation;

inline fs::path OutFolder() {
    const char* out = std::getenv("TRV_OUT_DIR");
    return out && *out ? fs::path(out) : fs::path(TRV_OUT_DIR);
}

inline fs::path RootFolder() {
    char root[4096] = {};
    TrvGetRoot(root, sizeof root);
    return root;
}

inline fs::path DriverFolder() { return RootFolder() / "c/windows/system32/spool/drivers/x64/3"; }

// The per-user value under HKCU "SOFTWARE\Velmor".
inline void SetUserValue(const char16_t* name, const std::u16string* text, const DWORD* number) {
    HKEY key = nullptr;
    ASSERT_EQ(RegCreateKeyExW(HKEY_CURRENT_USER, u"SOFTWARE\\Velmor", 0, nullptr, 0, KEY_ALL_ACCESS,
                              nullptr, &key, nullptr),
              ERROR_SUCCESS);
    if (text)
        RegSetValueExW(key, name, 0, REG_SZ, reinterpret_cast<const BYTE*>(text->c_str()),
                       DWORD((text->size() + 1) * sizeof(char16_t)));
    if (number) RegSetValueExW(key, name, 0, REG_DWORD, reinterpret_cast<const BYTE*>(number), 4);
    RegCloseKey(key);
}

// Paints what is due on the window's top-level window, as the screen shows it by the time a user
// looks: the suites leave painting until a test looks (see SheetTest), and a test that reads a
// window's pixels looks.
inline void DrawDuePaints(HWND window) {
    RedrawWindow(GetAncestor(window, GA_ROOT), nullptr, nullptr, RDW_UPDATENOW | RDW_ALLCHILDREN);
}

// The sheet suites' language monitor (sheet_monitor.cpp), reached through its exports.
class SheetMonitor {
public:
    static constexpr const char16_t* kName = u"Sheet Test Monitor";
    static void SetReply(const std::u16string& name, const void* bytes, DWORD size) {
        using SetReplyFn = void (*)(LPCWSTR, const BYTE*, DWORD);
        reinterpret_cast<SetReplyFn>(Entry("SheetMonitorSetReply"))(
            name.c_str(), static_cast<const BYTE*>(bytes), size);
    }
    // The value names asked since the last call, one a line.
    static std::u16string Requests() {
        using RequestsFn = DWORD (*)(LPWSTR, DWORD);
        auto requests = reinterpret_cast<RequestsFn>(Entry("SheetMonitorRequests"));
        std::u16string text(requests(nullptr, 0) + 64, u'\0');
        requests(text.data(), DWORD(text.size()));
        text.resize(std::char_traits<char16_t>::length(text.c_str()));
        return text;
    }
    static void Reset() { reinterpret_cast<void (*)()>(Entry("SheetMonitorReset"))(); }

private:
    static void* Entry(const char* name) {
        static HMODULE module = LoadLibraryW(u"trvsheetlm.dll");
        void* entry = module ? reinterpret_cast<void*>(GetProcAddress(module, name)) : nullptr;
        EXPECT_NE(entry, nullptr) << name;
        return entry;
    }
};

class SheetTest : public ::testing::Test {
protected:
    void SetUp() override {
        TrvSetScreen(1280, 1024, 96);
        TrvSetLocale(0x0809, 0x0809);
        std::error_code ec;
        fs::create_directories(DriverFolder(), ec);
        fs::copy_file(OutFolder() / "TRVUI.so", DriverFolder() / "TRVUI.so",
                      fs::copy_options::overwrite_existing, ec);
        ASSERT_FALSE(ec) << ec.message();
        for (const auto& entry : fs::directory_iterator(OutFolder())) {
            const std::string name = entry.path().filename().string();
            const bool library = name == "trvbmps.so" || name == "TRVU.so" ||
                                 (name.rfind("trvm", 0) == 0 && name.size() == 10 &&
                                  name.compare(7, 3, ".so") == 0);
            if (library) fs::create_symlink(entry.path(), DriverFolder() / name, ec);
        }
        au::Reset();
        au::Enable(true);
        // A sheet's windows are drawn when a test looks at them (a picture), not at every step
        // a test takes: the suites check what pages do and read, and the pictures show each state
        // drawn once.
        au::PaintWhenLookedAt(true);
    }
    void TearDown() override { au::Reset(); }

    // The user's look: "UITYPE" "1" chooses the classic pages, nothing the modern ones.
    void UseClassicLook() {
        const std::u16string classic = u"1";
        SetUserValue(u"UITYPE", &classic, nullptr);
    }
    // The look of the sheets opened next: the modern look is the user's default.
    void UseModernLook() {
        HKEY key = nullptr;
        if (RegOpenKeyExW(HKEY_CURRENT_USER, u"SOFTWARE\\Velmor", 0, KEY_ALL_ACCESS, &key) == ERROR_SUCCESS) {
            RegDeleteValueW(key, u"UITYPE");
            RegCloseKey(key);
        }
    }

    bool AddPrinter(const std::u16string& printer, const std::u16string& driver) {
        return root.AddPrinter(printer, driver);
    }

    // A printer whose driver names the sheet suites' monitor, on a port that writes its jobs into
    // the file given (a host path), with the spooler service running.
    bool AddMonitoredPrinter(const std::u16string& printer, const std::u16string& driver,
                             const std::string& jobFile) {
        SheetMonitor::Reset();
        MONITOR_INFO_2W monitor{const_cast<LPWSTR>(SheetMonitor::kName), nullptr,
                                const_cast<LPWSTR>(u"trvsheetlm.dll")};
        AddMonitorW(nullptr, 2, reinterpret_cast<LPBYTE>(&monitor));
        std::u16string port(jobFile.begin(), jobFile.end());
        if (!AddTestDriverRecord({driver.c_str(), SheetMonitor::kName, u"TRVU.dll", u"TRVUI.dll", u"TRVUI.dll"}) ||
            !TrvAddPortW(port.c_str()) || !AddTestPrinter(printer.c_str(), driver.c_str(), port.c_str()))
            return false;
        return TrvSpoolerServiceRunning() || TrvStartSpoolerService();
    }

    // The document sheet as an application opens it, on a printer handle of the access given
    // (the stored default and the printer data are written only through a handle that may
    // administer the printer); the handler drives it. The answer of DocumentPropertiesW, the
    // output record in *out.
    LONG OpenDocumentSheet(const std::u16string& printer, DWORD mode, const au::Handler& handler,
                           std::vector<BYTE>* out, const DEVMODEW* in = nullptr,
                           DWORD access = PRINTER_ALL_ACCESS) {
        au::OnDialog(au::Match::Kind(au::DialogKind::PropertySheet), handler);
        out->assign(CARD_DM_BUFFER_SIZE, 0);
        HANDLE handle = MachineRoot::Open(printer, access);
        std::u16string name = printer;
        const LONG answer = DocumentPropertiesW(nullptr, handle, name.data(),
                                                reinterpret_cast<DEVMODEW*>(out->data()),
                                                const_cast<DEVMODEW*>(in), mode);
        if (handle) ClosePrinter(handle);
        return answer;
    }

    // The printer sheet as an application opens it (with the access it asks for).
    BOOL OpenPrinterSheet(const std::u16string& printer, DWORD access, const au::Handler& handler) {
        au::OnDialog(au::Match::Kind(au::DialogKind::PropertySheet), handler);
        HANDLE handle = MachineRoot::Open(printer, access);
        const BOOL answer = PrinterPropertiesW(nullptr, handle);
        if (handle) ClosePrinter(handle);
        return answer;
    }

    // The printer's stored default record, or an empty vector.
    static std::vector<BYTE> StoredDefault(const std::u16string& printer) {
        HANDLE handle = MachineRoot::Open(printer, PRINTER_ACCESS_USE);
        std::vector<BYTE> record(CARD_DM_BUFFER_SIZE);
        DWORD type = 0, needed = 0;
        std::u16string name = u"DevmodeData";
        const DWORD status = GetPrinterDataW(handle, name.data(), &type, record.data(),
                                             DWORD(record.size()), &needed);
        ClosePrinter(handle);
        if (status != ERROR_SUCCESS) record.clear();
        return record;
    }

    // The tab titles of a sheet.
    static std::vector<std::u16string> TabTitles(const au::Dialog& sheet) {
        HWND tab = sheet.Item(IDC_PROPSHEET_TABCONTROL);
        std::vector<std::u16string> titles;
        const int count = int(SendMessageW(tab, TCM_GETITEMCOUNT, 0, 0));
        for (int i = 0; i < count; ++i) {
            WCHAR text[64] = {};
            TCITEMW item{TCIF_TEXT, 0, 0, text, 64, 0, 0};
            SendMessageW(tab, TCM_GETITEMW, WPARAM(i), reinterpret_cast<LPARAM>(&item));
            titles.push_back(text);
        }
        return titles;
    }

    // Every child of the window with an id, enabled or not.
    static std::vector<HWND> Controls(HWND window) {
        std::vector<HWND> controls;
        for (HWND child = GetWindow(window, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT))
            if (GetDlgCtrlID(child) != 0) controls.push_back(child);
        return controls;
    }

    static const CardDevmode& Record(const std::vector<BYTE>& bytes) {
        return *reinterpret_cast<const CardDevmode*>(bytes.data());
    }

    MachineRoot root;
};

} // namespace sheettest
