// trvctl run as a program against temporary machine roots: init, printer add with a stand-in
// user-interface library, printer data and registry round trips, and its exit codes.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "../run_program.h"
#include "../store_damage.h"
#include "common/devmode_defaults.h"
#include "common/model_table.h"
#include "plat/monitor.h"
#include "plat/platform.h"
#include "simulator.h"

namespace fs = std::filesystem;

namespace {

using Outcome = ProgramRun;

class TrvctlTest : public ::testing::Test {
protected:
    void SetUp() override {
        char pattern[] = "/tmp/trv-trvctl-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        base_ = pattern;
        root_ = base_ / "root";
        modules_ = base_ / "modules";
        fs::create_directories(modules_);
        // The built modules trvctl init installs: the stand-in user-interface library under its
        // product name, plus a few files of the right names (a colour table among them) and one
        // it must leave alone.
        fs::copy_file(fs::path(TRV_OUT_DIR) / "trvfakeui.so", modules_ / "TRVUI.so");
        for (const char* name : {"TRVMON.so", "trvmeng.so", "status", "TRVIRX.dll", "unrelated.so"})
            std::ofstream(modules_ / name) << name;
        TrvSetIdentity(TRV_IDENTITY_ADMINISTRATOR);
    }
    void TearDown() override {
        TrvSetIdentity(TRV_IDENTITY_ADMINISTRATOR);
        std::error_code ec;
        fs::remove_all(base_, ec);
    }

    // Runs trvctl --root ROOT args... with TRV_OUT_DIR at the test's module folder; returns once
    // trvctl and the initialise event it leaves running have ended.
    Outcome Trvctl(std::vector<std::string> args, const char* identity = "administrator", bool withRoot = true) {
        if (withRoot) args.insert(args.begin(), {"--root", root_.string()});
        return Run("trvctl", args, identity);
    }
    // Runs one of the root's programs (trvctl, trvspool, trvprint) as a user runs it; user: the
    // Unix user it runs as (see RunProgram).
    Outcome Run(const std::string& program, const std::vector<std::string>& args,
                const char* identity = "administrator", uid_t user = static_cast<uid_t>(-1)) {
        return RunProgram(program, args,
                          {{"TRV_OUT_DIR", modules_.c_str()}, {"TRV_IDENTITY", identity}, {"TRV_ROOT", nullptr}},
                          (base_ / "stderr.txt").string(), user);
    }

    // Looks at the root from this process, as another program on the machine would.
    void UseRoot() { ASSERT_TRUE(TrvSetRoot(root_.c_str())); }

    void InitAndAddPrinter() {
        ASSERT_EQ(Trvctl({"init"}).code, 0);
        Outcome add = Trvctl({"printer", "add", "Card Printer GA", "--model", "Trelvo M200 (V2)",
                          "--port", "FILE:"});
        ASSERT_EQ(add.code, 0) << add.err;
    }

    fs::path base_, root_, modules_;
};

std::vector<BYTE> ParseHexDump(const std::string& dump) {
    std::vector<BYTE> bytes;
    std::istringstream lines(dump);
    std::string line;
    while (std::getline(lines, line)) {
        std::istringstream words(line);
        std::string offset, byte;
        words >> offset;
        EXPECT_EQ(std::stoul(offset, nullptr, 16), bytes.size());
        while (words >> byte) bytes.push_back(static_cast<BYTE>(std::stoul(byte, nullptr, 16)));
    }
    return bytes;
}

TEST_F(TrvctlTest, InitInstallsTheModulesAndRegistersEveryModelNameOnce) {
    Outcome first = Trvctl({"init"});
    ASSERT_EQ(first.code, 0) << first.err;
    ASSERT_EQ(Trvctl({"init"}).code, 0); // a second run is harmless

    fs::path drivers = root_ / "c/windows/system32/spool/drivers/x64/3";
    for (const char* name : {"TRVUI.so", "TRVMON.so", "trvmeng.so", "status", "TRVIRX.dll"})
        EXPECT_TRUE(fs::exists(drivers / name)) << name;
    EXPECT_FALSE(fs::exists(drivers / "unrelated.so"));

    UseRoot();
    DWORD needed = 0, count = 0;
    EnumPrinterDriversW(nullptr, nullptr, 3, nullptr, 0, &needed, &count);
    std::vector<BYTE> buffer(needed);
    ASSERT_TRUE(EnumPrinterDriversW(nullptr, nullptr, 3, buffer.data(), needed, &needed, &count));
    ASSERT_EQ(count, static_cast<DWORD>(MODEL_TABLE_ROWS));
    auto* listed = reinterpret_cast<DRIVER_INFO_3W*>(buffer.data());
    for (const ModelTableRow& row : ModelTable) {
        const DRIVER_INFO_3W* found = nullptr;
        for (DWORD i = 0; i < count; ++i)
            if (std::u16string(listed[i].pName) == row.DriverName) found = &listed[i];
        ASSERT_NE(found, nullptr);
        EXPECT_EQ(std::u16string(found->pDriverPath),
                  u"C:\\Windows\\System32\\spool\\drivers\\x64\\3\\TRVU.dll");
        EXPECT_EQ(std::u16string(found->pConfigFile),
                  u"C:\\Windows\\System32\\spool\\drivers\\x64\\3\\TRVUI.dll");
        bool secondFamily = row.ModelNumber == 53 || row.ModelNumber == 54;
        EXPECT_EQ(std::u16string(found->pMonitorName), secondFamily ? u"SRNMON" : u"TRVMON");
    }
    EnumMonitorsW(nullptr, 2, nullptr, 0, &needed, &count);
    buffer.assign(needed, 0);
    ASSERT_TRUE(EnumMonitorsW(nullptr, 2, buffer.data(), needed, &needed, &count));
    ASSERT_EQ(count, 2u);
    auto* monitors = reinterpret_cast<MONITOR_INFO_2W*>(buffer.data());
    EXPECT_EQ(std::u16string(monitors[0].pDLLName), u"SRNMON.dll");
    EXPECT_EQ(std::u16string(monitors[1].pDLLName), u"TRVMON.dll");
    // The stored printer command is marked for administrators.
    HKEY key = nullptr;
    ASSERT_EQ(RegOpenKeyExW(HKEY_LOCAL_MACHINE, TRV_PRINT_CONTROL_KEY, 0, KEY_READ, &key), ERROR_SUCCESS);
    char16_t secrets[64] = {};
    DWORD type = 0, size = sizeof secrets;
    EXPECT_EQ(RegQueryValueExW(key, u"AdministratorPrinterData", nullptr, &type, reinterpret_cast<LPBYTE>(secrets),
                               &size),
              ERROR_SUCCESS);
    RegCloseKey(key);
    EXPECT_EQ(type, static_cast<DWORD>(REG_MULTI_SZ));
    EXPECT_EQ(std::u16string(secrets, size / 2), std::u16string(u"GeneralCommand\0\0", 16));
}

TEST_F(TrvctlTest, PrinterAddStoresTheDriverDefaultAndRunsTheInitialiseEvent) {
    InitAndAddPrinter();
    Outcome list = Trvctl({"printer", "list"});
    EXPECT_NE(list.out.find("Card Printer GA  Trelvo M200 (V2)  FILE:"), std::string::npos) << list.out;

    // The 3324-byte default record is stored as 3328 bytes, the last four zero.
    Outcome hex = Trvctl({"devmode", "Card Printer GA", "--hex"});
    ASSERT_EQ(hex.code, 0) << hex.err;
    std::vector<BYTE> record = ParseHexDump(hex.out);
    ASSERT_EQ(record.size(), 3328u);
    EXPECT_EQ(record[0], 'C'); // the device name the driver wrote: the printer's name
    EXPECT_EQ(record[68], 220); // dmSize
    EXPECT_EQ(record[70] | (record[71] << 8), 3104); // dmDriverExtra
    EXPECT_EQ(std::vector<BYTE>(record.begin() + 220, record.begin() + 3324),
              std::vector<BYTE>(3104, 0xC5));
    EXPECT_EQ(std::vector<BYTE>(record.begin() + 3324, record.end()), std::vector<BYTE>(4, 0));

    Outcome fields = Trvctl({"devmode", "Card Printer GA"});
    ASSERT_EQ(fields.code, 0);
    EXPECT_NE(fields.out.find("dmDriverExtra = 3104"), std::string::npos) << fields.out;

    // The initialise event ran in a process of its own, which Trvctl waited for; the stand-in
    // marked printer data.
    UseRoot();
    PRINTER_DEFAULTSW defaults{nullptr, nullptr, PRINTER_ACCESS_USE};
    HANDLE printer = nullptr;
    ASSERT_TRUE(OpenPrinterW(const_cast<LPWSTR>(u"Card Printer GA"), &printer, &defaults));
    DWORD seen = 0, type = 0, needed = 0;
    EXPECT_EQ(GetPrinterDataW(printer, const_cast<LPWSTR>(u"FakeEventSeen"), &type,
                              reinterpret_cast<BYTE*>(&seen), 4, &needed),
              static_cast<DWORD>(ERROR_SUCCESS));
    EXPECT_EQ(seen, 3u);
    ClosePrinter(printer);

    EXPECT_EQ(Trvctl({"printer", "remove", "Card Printer GA"}).code, 0);
    EXPECT_EQ(Trvctl({"printer", "list"}).out, "no printers\n");
}

// The cells of a table that trvctl prints: columns stand two or more spaces apart.
std::vector<std::vector<std::string>> TableCells(const std::string& text) {
    std::vector<std::vector<std::string>> rows;
    std::istringstream lines(text);
    std::string line;
    while (std::getline(lines, line)) {
        std::vector<std::string> cells;
        size_t at = 0;
        while (at < line.size()) {
            size_t gap = line.find("  ", at);
            cells.push_back(line.substr(at, gap == std::string::npos ? std::string::npos : gap - at));
            if (gap == std::string::npos) break;
            at = line.find_first_not_of(' ', gap);
        }
        rows.push_back(cells);
    }
    return rows;
}

TEST_F(TrvctlTest, PrinterSummaryShowsModelFamilyCardAndColourCorrectionOfEachPrinter) {
    // The driver's own user-interface library names and measures the papers; the English
    // language library names the colour-correction values.
    for (const char* name : {"TRVUI.so", "trvmeng.so"})
        fs::copy_file(fs::path(TRV_OUT_DIR) / name, modules_ / name, fs::copy_options::overwrite_existing);
    ASSERT_EQ(Trvctl({"init"}).code, 0);
    UseRoot();
    struct Row {
        std::u16string printer, driver;
        bool driverRecord;
        std::vector<std::string> cells;
    };
    const std::string ga = std::to_string(FindModelNumber(u"Trelvo M200 (V2)"));
    const std::vector<Row> rows = {
        {u"Card Printer GA", u"Trelvo M200 (V2)", true,
         {"Card Printer GA", "Trelvo M200 (V2) (model " + ga + ")", "3", "CR80 card 54.4 x 86.0 mm", "1 Gamma 1"}},
        {u"Card Printer SN", u"Trelvo N800 (V2)", true,
         {"Card Printer SN", "Trelvo N800 (V2) (model 53)", "4", "CR80 card 56.2 x 87.7 mm", "2 Saturation"}},
        {u"No Record", u"Trelvo M200 (V2)", false, {"No Record", "Trelvo M200 (V2)", "-", "-", "-"}},
    };
    for (const Row& row : rows) {
        CardDevmode record;
        InitDefaultDevmode(&record, row.driver.c_str());
        std::u16string printer = row.printer, driver = row.driver, port = u"FILE:";
        PRINTER_INFO_2W info{};
        info.pPrinterName = printer.data();
        info.pDriverName = driver.data();
        info.pPortName = port.data();
        info.pDevMode = row.driverRecord ? &record.Public : nullptr;
        HANDLE added = AddPrinterW(nullptr, 2, reinterpret_cast<LPBYTE>(&info));
        ASSERT_NE(added, nullptr);
        ClosePrinter(added);
    }

    Outcome summary = Trvctl({"printer", "summary"});
    ASSERT_EQ(summary.code, 0) << summary.err;
    auto table = TableCells(summary.out);
    ASSERT_EQ(table.size(), rows.size() + 1) << summary.out;
    EXPECT_EQ(table[0], (std::vector<std::string>{"NAME", "MODEL", "FAMILY", "CARD", "COLOUR CORRECTION"}));
    for (const Row& row : rows)
        EXPECT_NE(std::find(table.begin(), table.end(), row.cells), table.end()) << row.cells[0] << "\n" << summary.out;
}

TEST_F(TrvctlTest, PrinterDataRoundTripsEveryValueKind) {
    InitAndAddPrinter();
    struct Case {
        std::vector<std::string> set;
        std::string shown;
    };
    const Case cases[] = {
        {{"--dword", "42"}, "REG_DWORD 0x0000002a (42)\n"},
        {{"--dword", "0xFFFF"}, "REG_DWORD 0x0000ffff (65535)\n"},
        {{"--sz", "Grüße aus Köln"}, "REG_SZ Grüße aus Köln\n"},
        {{"--binary", "00ff10A0"}, "REG_BINARY 00ff10a0\n"},
    };
    for (const auto& c : cases) {
        std::vector<std::string> args = {"data", "set", "Card Printer GA", "Value"};
        args.insert(args.end(), c.set.begin(), c.set.end());
        ASSERT_EQ(Trvctl(args).code, 0);
        Outcome get = Trvctl({"data", "get", "Card Printer GA", "value"});
        EXPECT_EQ(get.code, 0);
        EXPECT_EQ(get.out, c.shown);
    }
    EXPECT_EQ(Trvctl({"data", "delete", "Card Printer GA", "Value"}).code, 0);
    Outcome gone = Trvctl({"data", "get", "Card Printer GA", "Value"});
    EXPECT_EQ(gone.code, 1);
    EXPECT_NE(gone.err.find("not found"), std::string::npos);
    // A standard user reads printer data but does not write it.
    EXPECT_EQ(Trvctl({"data", "set", "Card Printer GA", "Value", "--dword", "1"}, "user").code, 1);
}

// The stored printer command may carry a password: data get opens the printer with the rights
// its user has, so an administrator reads it and a standard user is refused.
TEST_F(TrvctlTest, DataGetReadsWithTheRightsItsUserHas) {
    InitAndAddPrinter();
    ASSERT_EQ(Trvctl({"data", "set", "Card Printer GA", "GeneralCommand", "--sz", "PWDUSE,SECRET1234"}).code, 0);
    Outcome administrator = Trvctl({"data", "get", "Card Printer GA", "GeneralCommand"});
    EXPECT_EQ(administrator.code, 0) << administrator.err;
    EXPECT_EQ(administrator.out, "REG_SZ PWDUSE,SECRET1234\n");
    Outcome user = Trvctl({"data", "get", "Card Printer GA", "GeneralCommand"}, "user");
    EXPECT_EQ(user.code, 1);
    EXPECT_NE(user.err.find("access denied"), std::string::npos) << user.err;
    EXPECT_EQ(user.out, "");
}

TEST_F(TrvctlTest, RegistryCommandsKeepTheRegistrysRules) {
    ASSERT_EQ(Trvctl({"init"}).code, 0);
    ASSERT_EQ(Trvctl({"reg", "set", "HKLM\\Software\\Trelvo\\Sub", "Level", "--dword", "3"}).code, 0);
    Outcome get = Trvctl({"reg", "get", "hklm\\SOFTWARE\\trelvo\\sub", "LEVEL"});
    EXPECT_EQ(get.out, "REG_DWORD 0x00000003 (3)\n");
    Outcome key = Trvctl({"reg", "get", "HKLM\\Software\\Trelvo"});
    EXPECT_EQ(key.out, "[Sub]\n");

    Outcome denied = Trvctl({"reg", "set", "HKLM\\Software\\Trelvo", "X", "--dword", "1"}, "user");
    EXPECT_EQ(denied.code, 1);
    EXPECT_NE(denied.err.find("access denied"), std::string::npos);
    EXPECT_EQ(Trvctl({"reg", "set", "HKCU\\Software\\Trelvo", "UITYPE", "--dword", "1"}, "user").code, 0);

    Outcome parent = Trvctl({"reg", "delete", "HKLM\\Software\\Trelvo"});
    EXPECT_EQ(parent.code, 1); // it has a subkey
    EXPECT_EQ(Trvctl({"reg", "delete", "HKLM\\Software\\Trelvo\\Sub"}).code, 0);
    EXPECT_EQ(Trvctl({"reg", "delete", "HKLM\\Software\\Trelvo"}).code, 0);
}

TEST_F(TrvctlTest, FailuresExplainThemselvesWithExitCodeOne) {
    ASSERT_EQ(Trvctl({"init"}).code, 0);
    Outcome unknownModel = Trvctl({"printer", "add", "P", "--model", "Trelvo Z999 (V2)", "--port", "FILE:"});
    EXPECT_EQ(unknownModel.code, 1);
    EXPECT_NE(unknownModel.err.find("Trelvo Z999 (V2)"), std::string::npos);
    Outcome noPrinter = Trvctl({"data", "get", "Nobody", "Value"});
    EXPECT_EQ(noPrinter.code, 1);
    EXPECT_NE(noPrinter.err.find("no such printer"), std::string::npos);

    // A user-interface library without the conversion entry point: no printer is left behind.
    fs::path drivers = root_ / "c/windows/system32/spool/drivers/x64/3";
    fs::copy_file(fs::path(TRV_OUT_DIR) / "trvfakeui_noconvert.so", drivers / "TRVUI.so",
                  fs::copy_options::overwrite_existing);
    Outcome noEntry = Trvctl({"printer", "add", "P", "--model", "Trelvo M200 (V2)", "--port", "FILE:"});
    EXPECT_EQ(noEntry.code, 1);
    EXPECT_NE(noEntry.err.find("DrvConvertDevMode"), std::string::npos) << noEntry.err;
    EXPECT_EQ(Trvctl({"printer", "list"}).out, "no printers\n");
}

// A USB port led to a printer simulator's device socket reaches that printer; "" leads it back to
// the root's default socket.
TEST_F(TrvctlTest, PortDeviceLeadsAUsbPortToItsSocket) {
    ASSERT_EQ(Trvctl({"init"}).code, 0);
    Outcome add = Trvctl({"printer", "add", "USB Printer", "--model", "Trelvo N800 (V2)", "--port", "USB001"});
    ASSERT_EQ(add.code, 0) << add.err;
    const std::string socket = (base_ / "printer.sock").string();
    Outcome set = Trvctl({"port", "device", "usb001", socket});
    ASSERT_EQ(set.code, 0) << set.err;
    Outcome list = Trvctl({"port", "list"});
    EXPECT_NE(list.out.find("USB001  usb   device socket: " + socket + "\n"), std::string::npos) << list.out;
    EXPECT_NE(list.out.find("FILE:   file  "), std::string::npos) << list.out;

    trvsim::SimulatorOptions options;
    options.family = trvsim::Family::Sarnet;
    options.jobPort = options.statusPort = -1;
    options.devicePath = socket;
    trvsim::Simulator printer(options);
    std::string why;
    ASSERT_TRUE(printer.Start(&why)) << why;
    UseRoot();
    MONITOR* usb = TrvGetPortMonitor(u"USB001");
    ASSERT_NE(usb, nullptr);
    HANDLE port = nullptr;
    ASSERT_TRUE(usb->pfnOpenPort(const_cast<LPWSTR>(u"USB001"), &port));
    BYTE status = 0;
    DWORD got = 0;
    EXPECT_TRUE(usb->pfnGetPrinterDataFromPort(port, IOCTL_USBPRINT_GET_LPT_STATUS, nullptr, nullptr, 0,
                                               reinterpret_cast<LPWSTR>(&status), 1, &got));
    EXPECT_EQ(status, 0x18); // ready
    usb->pfnClosePort(port);

    ASSERT_EQ(Trvctl({"port", "device", "USB001", ""}).code, 0);
    EXPECT_NE(Trvctl({"port", "list"}).out.find("USB001  usb   device socket: the root's default\n"), std::string::npos);

    Outcome notDevice = Trvctl({"port", "device", "FILE:", socket});
    EXPECT_EQ(notDevice.code, 1);
    EXPECT_NE(notDevice.err.find("not a USB or parallel port"), std::string::npos) << notDevice.err;
    Outcome missing = Trvctl({"port", "device", "USB009", socket});
    EXPECT_EQ(missing.code, 1);
    EXPECT_NE(missing.err.find("no port USB009"), std::string::npos) << missing.err;
    EXPECT_EQ(Trvctl({"port", "device", "USB001", socket}, "user").code, 1);
}

// Only init makes a machine root. Every command but init, the spooler service and trvprint need a
// root whose store opens: a root that is not there, is no folder or holds no store is an error
// with trvctl's message (exit code 1), and nothing is made there.
TEST_F(TrvctlTest, OnlyInitMakesARootAndEveryProgramSaysWhyThereIsNone) {
    const std::vector<std::vector<std::string>> commands = {
        {"trvctl", "printer", "list"},      {"trvctl", "printer", "summary"}, {"trvctl", "port", "list"},
        {"trvctl", "reg", "get", "HKLM\\Software"}, {"trvctl", "data", "get", "P", "V"}, {"trvctl", "devmode", "P"},
        {"trvspool"},                       {"trvprint", "P"},
    };
    const std::string notAStore = "not a store, whatever it once was";
    fs::create_directories(base_ / "damaged");
    std::ofstream(base_ / "damaged/system.db") << notAStore;
    struct Root {
        std::string path;
        std::string says;
    } roots[] = {
        {"/dev/null", "no machine root at /dev/null (trvctl init makes one)"},
        {(base_ / "missing").string(), "no machine root at " + (base_ / "missing").string() + " (trvctl init makes one)"},
        {(base_ / "damaged").string(), "the machine root " + (base_ / "damaged").string() +
                                           ": the store is damaged: a table, a page or its log cannot be read"},
    };
    for (const Root& root : roots) {
        for (std::vector<std::string> args : commands) {
            const std::string program = args[0];
            std::string shown = root.path + ": " + program + " " + (args.size() > 1 ? args[1] : "");
            args[0] = "--root";
            args.insert(args.begin() + 1, root.path);
            Outcome run = Run(program, args);
            EXPECT_EQ(run.code, 1) << shown;
            EXPECT_NE(run.err.find(program + ": " + root.says + "\n"), std::string::npos) << shown << ": " << run.err;
            EXPECT_EQ(run.out, "") << shown;
        }
    }
    EXPECT_FALSE(fs::exists(base_ / "missing"));
    // The damaged root is left as it was: its store file unchanged, no folder made beside it.
    std::ifstream store(base_ / "damaged/system.db");
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(store), std::istreambuf_iterator<char>()), notAStore);
    size_t entries = 0;
    for ([[maybe_unused]] const auto& entry : fs::directory_iterator(base_ / "damaged")) ++entries;
    EXPECT_EQ(entries, 1u);
}

std::string FileBytes(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// A store that init made and that was damaged since (a page of the printers table, the whole file
// cut to nothing, a log of other bytes) is an error with its reason for every command, never an
// empty list or a printer that is not there; the damaged files stay as they are.
TEST_F(TrvctlTest, ADamagedStoreIsAnErrorForEveryCommand) {
    struct Damage {
        const char* what;
        std::function<void(const fs::path& root)> apply;
    } damages[] = {
        {"a page of the printers table", [](const fs::path& root) { DamageTablePage(root / "system.db", "printers"); }},
        {"a store cut to nothing", [](const fs::path& root) { fs::resize_file(root / "system.db", 0); }},
        {"a log of other bytes", [](const fs::path& root) { std::ofstream(root / "system.db-wal") << std::string(4096, 'L'); }},
    };
    const std::vector<std::vector<std::string>> commands = {
        {"printer", "list"}, {"printer", "summary"}, {"devmode", "Card Printer GA"},
        {"data", "get", "Card Printer GA", "Value"}, {"port", "list"}, {"reg", "get", "HKLM\\Software"},
        {"job", "list"},
    };
    int made = 0;
    for (const Damage& damage : damages) {
        root_ = base_ / ("root-" + std::to_string(++made));
        InitAndAddPrinter();
        damage.apply(root_);
        const std::string store = FileBytes(root_ / "system.db"), log = FileBytes(root_ / "system.db-wal");
        for (const auto& args : commands) {
            Outcome run = Trvctl(args);
            const std::string shown = std::string(damage.what) + ": " + args[0] + " " + args[1];
            EXPECT_EQ(run.code, 1) << shown;
            EXPECT_NE(run.err.find("the store is damaged: a table, a page or its log cannot be read\n"), std::string::npos)
                << shown << ": " << run.err;
            EXPECT_EQ(run.err.find("no such printer"), std::string::npos) << shown;
            EXPECT_EQ(run.out, "") << shown;
        }
        EXPECT_EQ(FileBytes(root_ / "system.db"), store) << damage.what;
        EXPECT_EQ(FileBytes(root_ / "system.db-wal"), log) << damage.what;
    }
}

// A store its user may not open is said to be so, not called damaged. Root reads whatever the
// modes say: run as root, the test hands the machine root to another user, who runs trvctl.
TEST_F(TrvctlTest, AStoreItsUserMayNotOpenSaysPermissionDenied) {
    InitAndAddPrinter();
    fs::permissions(root_ / "system.db", fs::perms::none);
    uid_t user = static_cast<uid_t>(-1);
    if (geteuid() == 0) {
        user = 65534;
        ASSERT_EQ(lchown(base_.c_str(), user, user), 0);
        for (const auto& entry : fs::recursive_directory_iterator(base_))
            ASSERT_EQ(lchown(entry.path().c_str(), user, user), 0) << entry.path();
    }
    for (const std::vector<std::string> args : {std::vector<std::string>{"printer", "list"},
                                                std::vector<std::string>{"devmode", "Card Printer GA"}}) {
        std::vector<std::string> withRoot = {"--root", root_.string()};
        withRoot.insert(withRoot.end(), args.begin(), args.end());
        Outcome run = Run("trvctl", withRoot, "administrator", user);
        EXPECT_EQ(run.code, 1) << args[0];
        EXPECT_NE(run.err.find("trvctl: the machine root " + root_.string() +
                               ": the store cannot be opened: permission denied\n"),
                  std::string::npos)
            << run.err;
        EXPECT_EQ(run.err.find("damaged"), std::string::npos) << run.err;
    }
}

// The store is copied into its file when the last process lets go of it: after init and a printer
// the file alone (as a backup copies it) holds the printer and what its initialise event wrote
// in a process of its own, and a log left beside it (when processes ended at once) holds nothing.
TEST_F(TrvctlTest, TheStoreFileHoldsTheDataAtRest) {
    InitAndAddPrinter();
    std::error_code ec;
    const auto logSize = fs::file_size(root_ / "system.db-wal", ec);
    EXPECT_TRUE(ec || logSize == 0) << logSize;
    const fs::path copy = base_ / "copy";
    fs::create_directories(copy);
    fs::copy_file(root_ / "system.db", copy / "system.db");
    Outcome list = Run("trvctl", {"--root", copy.string(), "printer", "list"});
    EXPECT_EQ(list.code, 0) << list.err;
    EXPECT_NE(list.out.find("Card Printer GA"), std::string::npos) << list.out;
    Outcome seen = Run("trvctl", {"--root", copy.string(), "data", "get", "Card Printer GA", "FakeEventSeen"});
    EXPECT_EQ(seen.code, 0) << seen.err;
    EXPECT_EQ(seen.out, "REG_DWORD 0x00000003 (3)\n");
}

// A machine root is its owner's: whatever the umask, init makes the root and everything in it for
// the owner alone (folders 0700, files 0600, programs 0700), the store and its log and index
// among them; init again mends a root whose modes were opened.
TEST_F(TrvctlTest, InitMakesARootItsOwnersAloneWhateverTheUmask) {
    const mode_t umaskBefore = umask(0);
    InitAndAddPrinter();
    UseRoot();
    HKEY key = nullptr; // the store held open by this process, with its log and index
    ASSERT_EQ(RegOpenKeyExW(HKEY_LOCAL_MACHINE, u"SYSTEM", 0, KEY_READ, &key), ERROR_SUCCESS);
    RegCloseKey(key);
    umask(umaskBefore);
    auto mode = [](const fs::path& path) {
        struct stat st {};
        EXPECT_EQ(lstat(path.c_str(), &st), 0) << path;
        return st.st_mode & 07777;
    };
    const fs::path drivers = root_ / "c/windows/system32/spool/drivers/x64/3";
    for (const fs::path& folder : {root_, root_ / "spool", root_ / "output", root_ / "c", drivers})
        EXPECT_EQ(mode(folder), 0700u) << folder;
    for (const char* file : {"system.db", "system.db-wal", "system.db-shm"}) EXPECT_EQ(mode(root_ / file), 0600u) << file;
    EXPECT_EQ(mode(drivers / "TRVUI.so"), 0700u);  // built with its execute right
    EXPECT_EQ(mode(drivers / "TRVIRX.dll"), 0600u); // a colour table
    EXPECT_EQ(mode(drivers / "status"), 0600u);     // the test's stand-in is no program
    for (const auto& entry : fs::recursive_directory_iterator(root_))
        EXPECT_EQ(mode(entry.path()) & 077, 0u) << entry.path();

    TrvSetRoot((base_ / "elsewhere").c_str()); // lets go of the store
    fs::permissions(root_, fs::perms::all);
    fs::permissions(root_ / "system.db", fs::perms::owner_read | fs::perms::owner_write | fs::perms::others_read);
    ASSERT_EQ(Trvctl({"init"}).code, 0);
    EXPECT_EQ(mode(root_), 0700u);
    EXPECT_EQ(mode(root_ / "system.db"), 0600u);
}

// A printer name the store refuses is reported with the reason, not as a printer that is missing.
TEST_F(TrvctlTest, ARefusedPrinterNameSaysWhy) {
    ASSERT_EQ(Trvctl({"init"}).code, 0);
    for (const std::string& name : {std::string("Front,Back"), std::string("Office\\Card"), std::string(221, 'P')}) {
        Outcome add = Trvctl({"printer", "add", name, "--model", "Trelvo M200 (V2)", "--port", "FILE:"});
        EXPECT_EQ(add.code, 1) << name;
        EXPECT_NE(add.err.find("is refused: a name has 1 to 220 characters"), std::string::npos) << add.err;
        EXPECT_EQ(add.err.find("no such printer"), std::string::npos) << add.err;
    }
}

TEST_F(TrvctlTest, BadArgumentsGetAMessageAndExitCodeTwo) {
    ASSERT_EQ(Trvctl({"init"}).code, 0); // a usage mistake on a root that is there
    const std::vector<std::vector<std::string>> cases = {
        {},
        {"frobnicate"},
        {"--frobnicate", "init"},
        {"init", "extra"},
        {"printer"},
        {"printer", "add", "P", "--port", "FILE:"},
        {"printer", "add", "P", "--model", "Trelvo M200 (V2)"},
        {"printer", "add", "P", "--model", "Trelvo M200 (V2)", "--port", "somewhere"},
        {"printer", "add", "P", "--model"},
        {"data", "set", "P", "V"},
        {"data", "set", "P", "V", "--dword", "-1"},
        {"data", "set", "P", "V", "--dword", "4294967296"},
        {"data", "set", "P", "V", "--binary", "abc"},
        {"data", "set", "P", "V", "--dword", "1", "--sz", "x"},
        {"data", "get", "P"},
        {"reg", "get", "HKXX\\Software"},
        {"reg", "set", "HKLM\\Software", "--sz", "x"},
        {"devmode"},
        {"devmode", "P", "--frob"},
        {"port"},
        {"port", "device", "USB001"},
        {"port", "list", "extra"},
    };
    for (const auto& args : cases) {
        Outcome run = Trvctl(args);
        std::string shown;
        for (const auto& a : args) shown += a + " ";
        EXPECT_EQ(run.code, 2) << shown;
        EXPECT_FALSE(run.err.empty()) << shown;
    }
    Outcome noRoot = Trvctl({"--root"}, "administrator", false);
    EXPECT_EQ(noRoot.code, 2);
    Outcome help = Trvctl({"--help"}, "administrator", false);
    EXPECT_EQ(help.code, 0);
    for (const char* command : {"init", "printer add", "port device", "data get", "reg set", "devmode"})
        EXPECT_NE(help.out.find(command), std::string::npos) << command;
}

} // namespace
