// The layer on a store that cannot be read and on a root that is not there: every call that reads
// the store answers the store's own error (never what an empty store answers: no printers, no
// such printer, a value not stored), and nothing but TrvCreateMachineRoot makes a root.
#include <sys/stat.h>

#include <filesystem>
#include <string>

#include "../store_damage.h"
#include "plat/monitor.h"
#include "plat/shell.h"
#include "spooler_fixture.hpp"

namespace fs = std::filesystem;

namespace {

class DamagedStore : public SpoolerTest {
protected:
    // Lets go of the store (so that its file holds all of it), damages a table's page as a failing
    // disk would, and looks at the root again.
    void Damage(const char* table) {
        ASSERT_TRUE(TrvSetRoot((root_ + "-away").c_str()));
        DamageTablePage(root_ + "/system.db", table);
        ASSERT_TRUE(TrvSetRoot(root_.c_str()));
    }
    static DWORD GetData(HANDLE printer, const char16_t* name) {
        std::u16string value = name;
        BYTE data[64];
        DWORD type = 0, needed = 0;
        return GetPrinterDataW(printer, value.data(), &type, data, sizeof data, &needed);
    }
};

TEST_F(DamagedStore, APrintersPageThatCannotBeReadIsNeitherNoPrintersNorNoSuchPrinter) {
    Damage("printers");
    DWORD needed = 0, count = 0;
    EXPECT_FALSE(EnumPrintersW(PRINTER_ENUM_LOCAL, nullptr, 2, nullptr, 0, &needed, &count));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(TRV_ERROR_STORE_DAMAGED));
    EXPECT_EQ(Open(PRINTER_ACCESS_USE), nullptr);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(TRV_ERROR_STORE_DAMAGED));
    char message[512] = {};
    EXPECT_FALSE(TrvCheckMachineRoot(message, sizeof message));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(TRV_ERROR_STORE_DAMAGED));
    EXPECT_EQ(std::string(message),
              "the machine root " + root_ + ": the store is damaged: a table, a page or its log cannot be read");
}

// A value whose page cannot be read is not "not stored": it is not offered to the printer's
// monitor, and a value kept for administrators is not handed to a standard user because the list
// of such values could not be read.
TEST_F(DamagedStore, AValueThatCannotBeReadIsNotTakenForOneNotStored) {
    HANDLE admin = Open(PRINTER_ALL_ACCESS);
    ASSERT_NE(admin, nullptr);
    const char16_t secret[] = u"PWDUSE,SECRET1234";
    ASSERT_EQ(SetPrinterDataW(admin, const_cast<LPWSTR>(u"GeneralCommand"), REG_SZ,
                              reinterpret_cast<LPBYTE>(const_cast<char16_t*>(secret)), sizeof secret),
              static_cast<DWORD>(ERROR_SUCCESS));
    HKEY key = nullptr;
    ASSERT_EQ(RegCreateKeyExW(HKEY_LOCAL_MACHINE, TRV_PRINT_CONTROL_KEY, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key,
                              nullptr),
              ERROR_SUCCESS);
    const char16_t list[] = u"GeneralCommand\0";
    ASSERT_EQ(RegSetValueExW(key, u"AdministratorPrinterData", 0, REG_MULTI_SZ, reinterpret_cast<const BYTE*>(list),
                             sizeof list),
              ERROR_SUCCESS);
    RegCloseKey(key);
    ClosePrinter(admin);

    Damage("reg_values");
    TrvSetIdentity(TRV_IDENTITY_STANDARD_USER);
    HANDLE user = Open(PRINTER_ACCESS_USE);
    ASSERT_NE(user, nullptr);
    EXPECT_EQ(GetData(user, u"GeneralCommand"), static_cast<DWORD>(TRV_ERROR_STORE_DAMAGED));
    ClosePrinter(user);
    DWORD type = 0, size = 0;
    ASSERT_EQ(RegOpenKeyExW(HKEY_LOCAL_MACHINE, TRV_PRINT_CONTROL_KEY, 0, KEY_READ, &key), ERROR_SUCCESS);
    EXPECT_EQ(RegQueryValueExW(key, u"AdministratorPrinterData", nullptr, &type, nullptr, &size),
              TRV_ERROR_STORE_DAMAGED);
    RegCloseKey(key);

    TrvSetIdentity(TRV_IDENTITY_ADMINISTRATOR);
    Damage("printer_data");
    admin = Open(PRINTER_ALL_ACCESS);
    ASSERT_NE(admin, nullptr);
    EXPECT_EQ(GetData(admin, u"GeneralCommand"), static_cast<DWORD>(TRV_ERROR_STORE_DAMAGED));
    ClosePrinter(admin);
}

// An application on a root that is not there (TRV_ROOT names a path no init made) fails with the
// layer's reason at its first call, and finds the path as it was: no root, no store, no folder.
TEST_F(DamagedStore, ARootThatIsNotThereIsMadeByNothingButInit) {
    const fs::path missing = root_ + "-missing";
    ASSERT_TRUE(TrvSetRoot(missing.c_str()));
    EXPECT_EQ(Open(PRINTER_ACCESS_USE), nullptr);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(TRV_ERROR_NO_MACHINE_ROOT));
    HKEY key = nullptr;
    EXPECT_EQ(RegCreateKeyExW(HKEY_CURRENT_USER, u"Software\\Trelvo", 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key,
                              nullptr),
              TRV_ERROR_NO_MACHINE_ROOT);
    EXPECT_FALSE(TrvAddPortW(u"FILE:"));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(TRV_ERROR_NO_MACHINE_ROOT));
    EXPECT_FALSE(TrvStartSpoolerService());
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(TRV_ERROR_NO_MACHINE_ROOT));
    WCHAR path[MAX_PATH] = {};
    GetTempPathW(MAX_PATH, path);
    EXPECT_EQ(SHGetFolderPathW(nullptr, CSIDL_LOCAL_APPDATA | CSIDL_FLAG_CREATE, nullptr, SHGFP_TYPE_CURRENT, path),
              E_FAIL);
    if (HANDLE mutex = CreateMutexW(nullptr, FALSE, u"Global\\TrelvoTest")) CloseHandle(mutex);
    EXPECT_EQ(CreateFileW(u"C:\\Windows\\probe.txt", GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr),
              INVALID_HANDLE_VALUE);
    char message[512] = {};
    EXPECT_FALSE(TrvCheckMachineRoot(message, sizeof message));
    EXPECT_EQ(std::string(message), "no machine root at " + missing.string() + " (trvctl init makes one)");
    EXPECT_FALSE(fs::exists(missing));

    ASSERT_TRUE(TrvCreateMachineRoot());
    EXPECT_TRUE(TrvCheckMachineRoot(nullptr, 0));
    EXPECT_TRUE(TrvAddPortW(u"FILE:"));
    ASSERT_TRUE(TrvSetRoot(root_.c_str()));
    fs::remove_all(missing);
}

} // namespace
