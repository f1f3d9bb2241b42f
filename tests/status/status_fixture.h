// What the status utility's suites share: a fresh machine root with the status record written as
// the monitors write it, the utility run in the test's process with the automation answering its
// hidden main dialog, and a view of the desktop alert while it is up.
#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include "../common/machine_root.h"
#include "plat/automation.hpp"
#include "plat/clock.hpp"
#include "plat/platform.h"
#include "status/alert/desktop_alert.h"
#include "status/dialogs/display_dialog.h"
#include "status/model/message_localiser.h"
#include "status/model/resource_ids.h"
#include "status/app/status_app.h"
#include "status/dialogs/status_program.h"

namespace statustest {

namespace au = plat::automation;
namespace fs = std::filesystem;

// The status record as the monitors write it (texts without a terminator, the descriptor as 256
// ANSI bytes).
struct StatusRecord {
    std::u16string driver = u"Trelvo M200 (V2)";
    std::u16string printer = u"Card Printer";
    std::u16string port = u"USB001";
    std::string descriptor;
    DWORD statusCode = 1;
    DWORD action = 0;
    DWORD firmwareCheck = 0;
};

inline void WriteStatusRecord(const StatusRecord& r) {
    HKEY key = nullptr;
    ASSERT_EQ(RegCreateKeyExW(HKEY_LOCAL_MACHINE, u"Software\\Velmor\\Status", 0, nullptr, 0, KEY_ALL_ACCESS, nullptr,
                              &key, nullptr),
              ERROR_SUCCESS);
    auto text = [&](const char16_t* name, const std::u16string& value) {
        RegSetValueExW(key, name, 0, REG_SZ, reinterpret_cast<const BYTE*>(value.data()), DWORD(value.size() * 2));
    };
    auto dword = [&](const char16_t* name, DWORD value) {
        RegSetValueExW(key, name, 0, REG_DWORD, reinterpret_cast<const BYTE*>(&value), sizeof value);
    };
    text(u"Driver", r.driver);
    std::string descriptor = r.descriptor;
    descriptor.resize(256, '\0');
    RegSetValueExA(key, "StatusDescriptor", 0, REG_SZ, reinterpret_cast<const BYTE*>(descriptor.data()), 256);
    text(u"Printer", r.printer);
    text(u"Port", r.port);
    dword(u"StatusCode", r.statusCode);
    dword(u"Action", r.action);
    dword(u"FWCheck", r.firmwareCheck);
    RegCloseKey(key);
}

// The alert while the utility runs.
class AlertView {
public:
    explicit AlertView(HWND mainDialog)
        : main(mainDialog), alert(FindWindowW(ALERT_CLASS_NAME, nullptr)),
          content(alert ? GetDlgItem(alert, ALERT_CONTENT_ID) : nullptr), dialog_(content ? content : mainDialog) {}

    HWND main, alert, content;

    bool Shown() const { return alert && IsWindow(alert) && IsWindowVisible(alert); }
    bool Gone() const { return !alert || !IsWindow(alert); }
    std::u16string Text(int id) const { return content && IsWindow(content) ? dialog_.Text(id) : u""; }
    bool Visible(int id) const { return content && IsWindow(content) && IsWindowVisible(GetDlgItem(content, id)); }
    bool Click(int id) const { return dialog_.Click(id); }
    std::u16string Caption() const {
        WCHAR text[256] = {};
        if (alert) GetWindowTextW(alert, text, 256);
        return text;
    }
    // Lets time pass on the layer's clock, delivering the timers and messages that fall due.
    void RunFor(unsigned ms) const { au::Dialog(main).RunFor(ms); }
    void Pump() const { au::Dialog(main).Pump(); }
    bool SavePng(const std::string& name) const {
        const char* out = std::getenv("TRV_OUT_DIR");
        fs::path folder = fs::path(out ? out : TRV_OUT_DIR) / "status_pictures";
        std::error_code ec;
        fs::create_directories(folder, ec);
        return alert && TrvSaveWindowPng(alert, (folder / name).string().c_str());
    }

private:
    au::Dialog dialog_;
};

class StatusUtilityTest : public ::testing::Test {
protected:
    void SetUp() override {
        au::Reset();
        au::Enable(true);
        TrvSetScreen(1280, 800, 96);
        TrvSetLocale(0x0809, 0x0809);
        char root[1024] = {};
        TrvGetRoot(root, sizeof root);
        root_ = root;
    }
    void TearDown() override {
        au::Reset();
        plat::ResetClock();
        TrvSetLocale(0x0409, 0x0409);
    }

    // Virtual time for the refresh timer and the pause before the alert closes.
    std::shared_ptr<plat::VirtualClock> UseVirtualClock() {
        auto clock = std::make_shared<plat::VirtualClock>();
        plat::SetClock(clock);
        return clock;
    }

    // Runs the utility for the printer; whileShown runs once the alert has opened (the main
    // dialog's modal loop is up), then the run goes on until the utility ends by itself or the
    // automation ends it. Returns whether the utility ended by itself.
    bool Run(const std::u16string& printer, const std::function<void(AlertView&)>& whileShown = nullptr) {
        bool opened = false;
        int handler = au::OnDialog(au::Match::Template(IDD_STATUS_DIALOG), [&](au::Dialog& d, const au::DialogEvent&) {
            opened = true;
            AlertView view(d.Window());
            if (whileShown) whileShown(view);
        });
        RunStatusProgram(printer.c_str());
        au::Remove(handler); // a run that opened nothing leaves it unused
        auto log = au::Log();
        opened_ = opened;
        return !log.empty() && log.back().answered;
    }

    // The host folder of a platform folder of the root.
    fs::path RootFolder(const std::string& relative) const { return fs::path(root_) / relative; }
    // Copies a built language library into a folder of the root.
    void InstallLibrary(const std::string& file, const std::string& folder) {
        const char* out = std::getenv("TRV_OUT_DIR");
        fs::path target = RootFolder(folder);
        fs::create_directories(target);
        fs::copy_file(fs::path(out ? out : TRV_OUT_DIR) / file, target / file, fs::copy_options::overwrite_existing);
    }
    // A string of a built language library, read straight from its resources.
    static std::u16string LibraryText(const std::string& file, UINT id) {
        const char* out = std::getenv("TRV_OUT_DIR");
        std::string path = (fs::path(out ? out : TRV_OUT_DIR) / file).string();
        std::u16string wide(path.begin(), path.end());
        HMODULE library = LoadLibraryExW(wide.c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE);
        WCHAR text[1024] = {};
        if (library) {
            LoadStringW(library, id, text, 1024);
            FreeLibrary(library);
        }
        return text;
    }

    MachineRoot machine_;
    std::string root_;
    bool opened_ = false;
};

inline const char* ThirtyTwoBitDrivers() { return "c/windows/system32/spool/drivers/w32x86/3"; }
inline const char* SixtyFourBitDrivers() { return "c/windows/system32/spool/drivers/x64/3"; }

} // namespace statustest
