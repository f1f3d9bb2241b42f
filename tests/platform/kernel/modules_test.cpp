// Loading modules: name mapping, reference counts, the entry point's attach and detach, module
// file names, data-file loads and the resource blob.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "kernel/modules.hpp"
#include "plat/debug.hpp"
#include "plat/kernel.h"
#include "temp_root.hpp"

namespace fs = std::filesystem;

namespace {

class Modules : public testing::Test {
  protected:
    void SetUp() override { plat::ClearDebugLines(); }
    static long Count(const std::string& line) {
        auto lines = plat::DebugLines();
        return std::count(lines.begin(), lines.end(), line);
    }
    TempRoot root;
};

TEST_F(Modules, SameFileGivesOneCountedModuleAttachedOnce) {
    HMODULE first = LoadLibraryW(u"trvtestmod.dll");
    ASSERT_NE(first, nullptr) << GetLastError();
    HMODULE second = LoadLibraryA("TRVTESTMOD.DLL"); // names are not case-sensitive
    EXPECT_EQ(second, first);
    EXPECT_EQ(Count("trvtestmod: attach"), 1);
    EXPECT_EQ(GetModuleHandleW(u"TrvTestMod.dll"), first);

    using Answer = int (*)();
    auto answer = reinterpret_cast<Answer>(GetProcAddress(first, "TestModuleAnswer"));
    ASSERT_NE(answer, nullptr);
    EXPECT_EQ(answer(), 42);
    EXPECT_EQ(GetProcAddress(first, "NoSuchExport"), nullptr);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_PROC_NOT_FOUND));

    EXPECT_TRUE(FreeLibrary(first));
    EXPECT_EQ(Count("trvtestmod: detach"), 0); // one reference is left
    EXPECT_TRUE(FreeLibrary(second));
    EXPECT_EQ(Count("trvtestmod: detach"), 1);
    EXPECT_EQ(GetModuleHandleW(u"trvtestmod.dll"), nullptr);
    EXPECT_FALSE(FreeLibrary(first));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_HANDLE));

    // A new load after the last free attaches again.
    HMODULE again = LoadLibraryW(u"trvtestmod");
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(Count("trvtestmod: attach"), 2);
    EXPECT_TRUE(FreeLibrary(again));
}

TEST_F(Modules, RefusedAttachFailsTheLoad) {
    EXPECT_EQ(LoadLibraryW(u"trvtestrefuse.dll"), nullptr);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_DLL_INIT_FAILED));
    EXPECT_EQ(Count("trvtestrefuse: attach"), 1);
    EXPECT_EQ(GetModuleHandleW(u"trvtestrefuse.dll"), nullptr);

    EXPECT_EQ(LoadLibraryW(u"nosuchmodule.dll"), nullptr);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_MOD_NOT_FOUND));
}

TEST_F(Modules, ModuleInTheRootAnswersWithItsPlatformPath) {
    fs::path driverDir = root.path() / "c/windows/system32/spool/drivers/x64/3";
    fs::create_directories(driverDir);
    fs::copy_file(plat::FindModuleFile(u"trvtestmod.dll"), driverDir / "TRVTESTMOD.so");

    HMODULE m = LoadLibraryW(u"C:\\Windows\\System32\\spool\\drivers\\x64\\3\\TrvTestMod.dll");
    ASSERT_NE(m, nullptr);
    const std::u16string expected =
        u"C:\\windows\\system32\\spool\\drivers\\x64\\3\\TRVTESTMOD.dll";
    WCHAR name[MAX_PATH];
    EXPECT_EQ(GetModuleFileNameW(m, nullptr, 0), 0u);
    EXPECT_EQ(GetModuleFileNameW(m, name, MAX_PATH), expected.size());
    EXPECT_EQ(std::u16string(name), expected);
    EXPECT_EQ(lstrcmpiW(name, u"C:\\Windows\\System32\\spool\\drivers\\x64\\3\\trvtestmod.dll"), 0);

    // Too small a buffer: truncated, terminated, the buffer's size and the error.
    WCHAR small[6];
    EXPECT_EQ(GetModuleFileNameW(m, small, 6), 6u);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INSUFFICIENT_BUFFER));
    EXPECT_EQ(std::u16string(small), u"C:\\wi");

    char narrow[MAX_PATH];
    EXPECT_EQ(GetModuleFileNameA(m, narrow, MAX_PATH), expected.size());
    EXPECT_EQ(std::string(narrow).substr(0, 11), "C:\\windows\\");
    EXPECT_TRUE(FreeLibrary(m));
}

// A name with a folder names one file: when that folder does not hold it, the load fails, even
// though a module of the same name is found by a bare name in the folder of built modules (and is
// loaded already).
TEST_F(Modules, PathLoadsThatFileOrNothing) {
    HMODULE byName = LoadLibraryW(u"trvtestmod.dll");
    ASSERT_NE(byName, nullptr);
    fs::create_directories(root.path() / "c/windows/system32/spool/drivers/x64/3");
    const std::string out = TRV_OUT_DIR;
    const std::u16string outPath(out.begin(), out.end());
    struct Case {
        std::u16string path;
        bool loads;
    } cases[] = {
        {u"C:\\Windows\\System32\\spool\\drivers\\x64\\3\\trvtestmod.dll", false},
        {u"C:\\No\\Such\\Folder\\trvtestmod.dll", false},
        {u"/nonexistent/trvtestmod.so", false},
        {outPath + u"/trvtestmod.so", true}, // a host path to the built file itself
    };
    for (const auto& c : cases) {
        const std::string shown(c.path.begin(), c.path.end());
        for (DWORD flags : {DWORD(0), DWORD(LOAD_LIBRARY_AS_DATAFILE)}) {
            SetLastError(0);
            HMODULE m = LoadLibraryExW(c.path.c_str(), nullptr, flags);
            EXPECT_EQ(m != nullptr, c.loads) << shown << " flags " << flags;
            if (m) EXPECT_TRUE(FreeLibrary(m));
            else EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_MOD_NOT_FOUND)) << shown;
        }
        std::string narrow(c.path.begin(), c.path.end());
        HMODULE m = LoadLibraryA(narrow.c_str());
        EXPECT_EQ(m != nullptr, c.loads) << shown;
        if (m) EXPECT_TRUE(FreeLibrary(m));
        EXPECT_EQ(GetModuleHandleW(c.path.c_str()), c.loads ? byName : nullptr) << shown;
    }
    EXPECT_TRUE(FreeLibrary(byName));
}

// Loading a loaded module again by its full path finds its file again only while that file is
// there, on the same root: a removed file fails the load, another root has files of its own, and
// after the last free the module is loaded and attached anew.
TEST_F(Modules, LoadByPathSeesTheFileAsItIsNow) {
    const fs::path driverDir = root.path() / "c/windows/system32/spool/drivers/x64/3";
    fs::create_directories(driverDir);
    fs::copy_file(plat::FindModuleFile(u"trvtestmod.dll"), driverDir / "trvtestmod.so");
    const char16_t* path = u"C:\\Windows\\System32\\spool\\drivers\\x64\\3\\TrvTestMod.dll";
    HMODULE held = LoadLibraryW(path);
    ASSERT_NE(held, nullptr) << GetLastError();
    HMODULE again = LoadLibraryW(path);
    EXPECT_EQ(again, held);
    EXPECT_TRUE(FreeLibrary(again));

    fs::rename(driverDir / "trvtestmod.so", driverDir / "elsewhere.so");
    EXPECT_EQ(LoadLibraryW(path), nullptr);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_MOD_NOT_FOUND));
    fs::rename(driverDir / "elsewhere.so", driverDir / "trvtestmod.so");
    again = LoadLibraryW(path);
    EXPECT_EQ(again, held);
    EXPECT_TRUE(FreeLibrary(again));

    {
        TempRoot other;
        EXPECT_EQ(LoadLibraryW(path), nullptr);
        EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_MOD_NOT_FOUND));
    }
    ASSERT_TRUE(TrvSetRoot(root.path().c_str()));
    again = LoadLibraryW(path);
    EXPECT_EQ(again, held);
    EXPECT_TRUE(FreeLibrary(again));

    EXPECT_EQ(Count("trvtestmod: attach"), 1);
    EXPECT_TRUE(FreeLibrary(held));
    EXPECT_EQ(Count("trvtestmod: detach"), 1);
    again = LoadLibraryW(path);
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(Count("trvtestmod: attach"), 2);
    EXPECT_TRUE(FreeLibrary(again));
}

TEST_F(Modules, RunningProgramIsModuleZero) {
    WCHAR name[1024];
    DWORD n = GetModuleFileNameW(nullptr, name, 1024);
    ASSERT_GT(n, 0u);
    std::u16string path(name, n);
    EXPECT_EQ(path.front(), u'/'); // the test program lives outside the root
    EXPECT_NE(path.find(u"platform_kernel_modules"), std::u16string::npos);
    EXPECT_NE(GetModuleHandleW(nullptr), nullptr);
}

// A library the program was linked with never passed through LoadLibrary: an address inside it
// still gives it a handle and its file, without an entry-point call.
TEST_F(Modules, AddressFindsLinkedAndLoadedModules) {
    HMODULE layer = nullptr;
    ASSERT_TRUE(GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                                   reinterpret_cast<LPCWSTR>(&GetLastError), &layer));
    ASSERT_NE(layer, nullptr);
    EXPECT_NE(layer, GetModuleHandleW(nullptr));
    WCHAR name[1024];
    DWORD n = GetModuleFileNameW(layer, name, 1024);
    ASSERT_GT(n, 0u);
    std::u16string path(name, n);
    EXPECT_EQ(path.front(), u'/');
    EXPECT_NE(path.find(u"libtrvplatform.so"), std::u16string::npos);

    static int inProgram = 0;
    HMODULE program = nullptr;
    ASSERT_TRUE(GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS,
                                   reinterpret_cast<LPCWSTR>(&inProgram), &program));
    EXPECT_EQ(program, GetModuleHandleW(nullptr));

    // A loaded module answers its own handle and takes the caller's reference.
    HMODULE loaded = LoadLibraryW(u"trvtestmod.dll");
    ASSERT_NE(loaded, nullptr);
    FARPROC inside = GetProcAddress(loaded, "TestModuleAnswer");
    ASSERT_NE(inside, nullptr);
    HMODULE byAddress = nullptr;
    ASSERT_TRUE(GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS,
                                   reinterpret_cast<LPCWSTR>(inside), &byAddress));
    EXPECT_EQ(byAddress, loaded);
    EXPECT_TRUE(FreeLibrary(loaded));
    EXPECT_EQ(Count("trvtestmod: detach"), 0);
    EXPECT_TRUE(FreeLibrary(byAddress));
    EXPECT_EQ(Count("trvtestmod: detach"), 1);

    HMODULE none = reinterpret_cast<HMODULE>(1);
    EXPECT_FALSE(GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS, nullptr, &none));
    EXPECT_EQ(none, nullptr);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_MOD_NOT_FOUND));
}

TEST_F(Modules, DataFileLoadGivesResourcesWithoutAttach) {
    HMODULE data = LoadLibraryExW(u"trvtestmod.dll", nullptr, LOAD_LIBRARY_AS_DATAFILE);
    ASSERT_NE(data, nullptr);
    EXPECT_EQ(Count("trvtestmod: attach"), 0);
    size_t size = 0;
    const unsigned char* blob = plat::ModuleResourceBlob(data, &size);
    ASSERT_NE(blob, nullptr);
    const std::vector<unsigned char> expected = {'T', 'R', 'V', 0x00, 0x01, 0x02, 0xFE, 0xFF};
    EXPECT_EQ(std::vector<unsigned char>(blob, blob + size), expected);

    // Loading it for code later attaches it then, once.
    HMODULE code = LoadLibraryW(u"trvtestmod.dll");
    EXPECT_EQ(code, data);
    EXPECT_EQ(Count("trvtestmod: attach"), 1);
    EXPECT_TRUE(FreeLibrary(code));
    EXPECT_TRUE(FreeLibrary(data));
    EXPECT_EQ(Count("trvtestmod: detach"), 1);

    // The program itself carries no blob; an unknown module has none either.
    EXPECT_EQ(plat::ModuleResourceBlob(nullptr, &size), nullptr);
    EXPECT_EQ(size, 0u);
    EXPECT_EQ(plat::ModuleResourceBlob(data, &size), nullptr);
}

} // namespace
