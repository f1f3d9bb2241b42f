// trvctl init: the machine root's folders and store, the built modules and colour tables in the
// driver directory, the two monitors and the driver under every model name. Everything it makes
// is its user's alone, whatever the umask. Running it again is harmless (and mends the modes).
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "cli.hpp"
#include "common/colour_table_format.h"
#include "common/model_table.h"

namespace fs = std::filesystem;

namespace trvctl {
namespace {

// The models of the second family speak to their own monitor.
const char16_t* MonitorOfModel(SHORT model) { return model == 53 || model == 54 ? u"SRNMON" : u"TRVMON"; }

bool IsDeliverable(const std::string& name) {
    static const char* const fixed[] = {"TRVUI.so", "TRVU.so", "TRVMON.so", "SRNMON.so",
                                        "trvbmps.so", "TrvApi.so", "status"};
    for (const char* f : fixed)
        if (name == f) return true;
    // The colour tables of the lines that match colours through them.
    for (const char* table : ColourTableFiles)
        if (name == table) return true;
    // The language libraries trvm<code>.so.
    return name.size() > 7 && name.compare(0, 4, "trvm") == 0 &&
           name.compare(name.size() - 3, 3, ".so") == 0;
}

fs::path ModulesFolder() {
    if (const char* out = std::getenv("TRV_OUT_DIR"); out && *out) return out;
    std::error_code ec;
    fs::path self = fs::read_symlink("/proc/self/exe", ec);
    return ec ? fs::path(".") : self.parent_path();
}

// Copies under a temporary name and renames, so that a process that has the old module loaded
// keeps its mapping intact. The copy is the owner's alone: a program (the status utility) keeps
// its owner's execute right, every other file is read and written by its owner only.
bool Install(const fs::path& from, const fs::path& folder, std::string* error) {
    fs::path target = folder / from.filename();
    fs::path temporary = folder / (from.filename().string() + ".new");
    std::error_code ec;
    fs::copy_file(from, temporary, fs::copy_options::overwrite_existing, ec);
    if (!ec) {
        const bool program = (fs::status(from, ec).permissions() & fs::perms::owner_exec) != fs::perms::none;
        fs::permissions(temporary, program ? fs::perms::owner_all : fs::perms::owner_read | fs::perms::owner_write,
                        ec);
    }
    if (!ec) fs::rename(temporary, target, ec);
    if (ec) {
        fs::remove(temporary, ec);
        *error = from.string() + ": " + ec.message();
        return false;
    }
    return true;
}

} // namespace

int RunInit(Args& args) {
    if (int rc = args.Finish()) return rc;
    if (!args.Words().empty()) return BadArgs("init takes no arguments");

    char rootText[4096];
    DWORD n = TrvGetRoot(rootText, sizeof rootText);
    if (n == 0 || n >= sizeof rootText) return Failed("the machine root's path is too long");
    fs::path root = rootText;
    fs::path driverFolder = root / "c/windows/system32/spool/drivers/x64/3";
    std::error_code ec;
    // The root's folders (the driver directory among them) and its store.
    if (!TrvCreateMachineRoot()) {
        const DWORD error = GetLastError();
        // Another user's folder: the message names its owner, as every program says it.
        if (char owned[8192] = {}; error == TRV_ERROR_ROOT_OF_ANOTHER_USER && !TrvCheckMachineRoot(owned, sizeof owned))
            return Failed(owned);
        return Failed("making the machine root " + root.string(), error);
    }
    // The file port every machine has.
    if (!TrvAddPortW(u"FILE:")) return Failed("adding the port FILE: to the store", GetLastError());

    fs::path modules = ModulesFolder();
    std::vector<fs::path> found;
    for (const auto& entry : fs::directory_iterator(modules, ec))
        if (entry.is_regular_file() && IsDeliverable(entry.path().filename().string()))
            found.push_back(entry.path());
    for (const auto& module : found) {
        std::string error;
        if (!Install(module, driverFolder, &error)) return Failed("installing " + error);
    }

    for (const char16_t* name : {u"TRVMON", u"SRNMON"}) {
        std::u16string module = std::u16string(name) + u".dll";
        MONITOR_INFO_2W monitor{const_cast<LPWSTR>(name), nullptr, module.data()};
        if (!AddMonitorW(nullptr, 2, reinterpret_cast<LPBYTE>(&monitor)) &&
            GetLastError() != ERROR_PRINT_MONITOR_ALREADY_INSTALLED)
            return Failed("registering the monitor " + Utf8(name), GetLastError());
    }
    // The stored printer command of the SDK may carry a password: only administrators read it.
    HKEY print = nullptr;
    const char16_t secrets[] = u"GeneralCommand\0";
    LONG rc = RegCreateKeyExW(HKEY_LOCAL_MACHINE, TRV_PRINT_CONTROL_KEY, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr,
                              &print, nullptr);
    if (rc == ERROR_SUCCESS) {
        rc = RegSetValueExW(print, u"AdministratorPrinterData", 0, REG_MULTI_SZ,
                            reinterpret_cast<const BYTE*>(secrets), sizeof secrets);
        RegCloseKey(print);
    }
    if (rc != ERROR_SUCCESS) return Failed("marking the printer data for administrators", static_cast<DWORD>(rc));

    for (const ModelTableRow& row : ModelTable) {
        DRIVER_INFO_3W driver{};
        driver.cVersion = TRV_DRIVER_VERSION;
        driver.pName = const_cast<LPWSTR>(row.DriverName);
        driver.pEnvironment = const_cast<LPWSTR>(TRV_DRIVER_ENVIRONMENT);
        driver.pDriverPath = const_cast<LPWSTR>(u"TRVU.dll");
        driver.pDataFile = const_cast<LPWSTR>(u"TRVU.dll");
        driver.pConfigFile = const_cast<LPWSTR>(u"TRVUI.dll");
        driver.pMonitorName = const_cast<LPWSTR>(MonitorOfModel(row.ModelNumber));
        driver.pDefaultDataType = const_cast<LPWSTR>(u"RAW");
        if (!AddPrinterDriverW(nullptr, 3, reinterpret_cast<LPBYTE>(&driver)))
            return Failed("registering the driver " + Utf8(row.DriverName), GetLastError());
    }

    std::printf("machine root: %s\n", root.c_str());
    std::printf("installed %zu modules and colour tables from %s into %s\n", found.size(), modules.c_str(),
                driverFolder.c_str());
    std::printf("monitors: TRVMON (TRVMON.dll), SRNMON (SRNMON.dll)\n");
    std::printf("driver registered under %d model names\n", MODEL_TABLE_ROWS);
    return kOk;
}

} // namespace trvctl
