// Colour management as the library "mscms.dll" serves it: profiles installed into the machine
// root's colour folder whole and under checked names, refused when they are no ICC profiles, and
// associated with a printer, whose device contexts then start with that profile.
#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "../spooler_fixture.hpp"
#include "test_driver_printer.h"
#include "plat/gdi.h"
#include "plat/icm.h"

namespace {

namespace fs = std::filesystem;

class ColourProfiles : public StoreTest {
protected:
    static constexpr const char16_t* kPrinter = u"Profile Printer";

    void SetUp() override {
        StoreTest::SetUp();
        AddTestDriverPrinter(kPrinter, u"Profile Test Driver");
        if (HasFatalFailure()) return;
        module_ = LoadLibraryW(u"mscms.dll");
        ASSERT_NE(module_, nullptr);
    }
    void TearDown() override {
        if (module_) FreeLibrary(module_);
        StoreTest::TearDown();
    }

    // An ICC profile of the given size: the header's big-endian size, "acsp" at byte 36.
    static std::vector<char> Profile(size_t size, const char* signature = "acsp") {
        std::vector<char> bytes(size, 0);
        // Worked example: for size 200 the first four bytes are 0, 0, 0, 200, so the big-endian
        // size in the header matches the vector's length; the tests make bad files by changing
        // that byte, the signature or the length.
        for (int i = 0; i < 4; ++i) bytes[size_t(i)] = char((size >> (24 - 8 * i)) & 0xFF);
        std::memcpy(bytes.data() + 36, signature, 4);
        return bytes;
    }
    std::u16string Write(const std::string& name, const std::vector<char>& bytes) const {
        // The file goes into the machine root itself, outside the colour folder, and the path is
        // widened one char at a time, which keeps its text only for ASCII names like those used
        // here.
        const std::string path = root_ + "/" + name;
        std::ofstream(path, std::ios::binary).write(bytes.data(), std::streamsize(bytes.size()));
        return std::u16string(path.begin(), path.end());
    }
    // The colour folder on the host (new names are kept in lower case there).
    fs::path ColourFolder() const { return fs::path(root_) / "c/windows/system32/spool/drivers/color"; }
    static std::u16string DcProfile() {
        // A fresh device context is opened on each call, so the name returned reflects the
        // printer's association at that moment; EXPECT is used instead of ASSERT because the
        // helper returns a value.
        HDC dc = CreateDCW(u"WINSPOOL", kPrinter, nullptr, nullptr);
        EXPECT_NE(dc, nullptr);
        WCHAR name[MAX_PATH] = {};
        DWORD size = MAX_PATH;
        EXPECT_TRUE(GetICMProfileW(dc, &size, name));
        DeleteDC(dc);
        return name;
    }
    template <class F> F Function(const char* name) const {
        // The export is looked up by name at run time in the loaded library and is null when
        // absent, which each caller asserts before calling it.
        return reinterpret_cast<F>(reinterpret_cast<void*>(GetProcAddress(module_, name)));
    }

    HMODULE module_ = nullptr;
};

TEST_F(ColourProfiles, TheLibraryNamesTheColourFolderOfTheRoot) {
    auto getDirectory = Function<BOOL (*)(LPCWSTR, LPWSTR, LPDWORD)>("GetColorDirectoryW");
    ASSERT_NE(getDirectory, nullptr);
    DWORD size = 0;
    // With no buffer and a size of zero the call fails and reports the size it needs in bytes,
    // which must equal the size of COLOR_DIRECTORY_PATH.
    EXPECT_FALSE(getDirectory(nullptr, nullptr, &size));
    EXPECT_EQ(GetLastError(), DWORD(ERROR_INSUFFICIENT_BUFFER));
    EXPECT_EQ(size, sizeof(COLOR_DIRECTORY_PATH));
    WCHAR folder[MAX_PATH] = {};
    size = sizeof folder;
    ASSERT_TRUE(getDirectory(nullptr, folder, &size));
    EXPECT_EQ(std::u16string(folder), u"C:\\Windows\\System32\\spool\\drivers\\color");
    size = sizeof folder;
    // Only the local machine, given as a null server name, is served; a named server is refused
    // with ERROR_NOT_SUPPORTED.
    EXPECT_FALSE(getDirectory(u"\\\\elsewhere", folder, &size));
    EXPECT_EQ(GetLastError(), DWORD(ERROR_NOT_SUPPORTED));
}

TEST_F(ColourProfiles, AnInstalledProfileIsAssociatedWithThePrinterAndItsContexts) {
    const std::u16string chosen = Write("Card Stock.icc", Profile(200));
    // Before any association the printer's contexts start with the sRGB default profile.
    EXPECT_EQ(DcProfile(), u"C:\\Windows\\System32\\spool\\drivers\\color\\sRGB Color Space Profile.icm");

    ASSERT_TRUE(InstallColorProfileW(nullptr, chosen.c_str()));
    // The install copies all 200 bytes into the colour folder under the lower-cased name.
    EXPECT_EQ(fs::file_size(ColourFolder() / "card stock.icc"), 200u);
    // The caller names the profile by the path it chose; the colour folder's copy is the one used.
    ASSERT_TRUE(AssociateColorProfileWithDeviceW(nullptr, chosen.c_str(), kPrinter));
    // The context reports the name with the caller's own case, although the host keeps the file in
    // lower case.
    EXPECT_EQ(DcProfile(), u"C:\\Windows\\System32\\spool\\drivers\\color\\Card Stock.icc");

    ASSERT_TRUE(DisassociateColorProfileFromDeviceW(nullptr, u"Card Stock.icc", kPrinter));
    // A second disassociation finds nothing to remove, so the first one left no duplicate
    // association behind.
    EXPECT_FALSE(DisassociateColorProfileFromDeviceW(nullptr, u"Card Stock.icc", kPrinter));
    EXPECT_EQ(GetLastError(), DWORD(ERROR_NOT_FOUND));
    EXPECT_EQ(DcProfile(), u"C:\\Windows\\System32\\spool\\drivers\\color\\sRGB Color Space Profile.icm");

    // Uninstalled without deleting, the file stays; with deleting, it goes.
    EXPECT_TRUE(UninstallColorProfileW(nullptr, u"Card Stock.icc", FALSE));
    EXPECT_TRUE(fs::exists(ColourFolder() / "card stock.icc"));
    EXPECT_TRUE(UninstallColorProfileW(nullptr, u"Card Stock.icc", TRUE));
    EXPECT_FALSE(fs::exists(ColourFolder() / "card stock.icc"));
    // Once the file is deleted, associating by its name fails as a missing file.
    EXPECT_FALSE(AssociateColorProfileWithDeviceW(nullptr, u"Card Stock.icc", kPrinter));
    EXPECT_EQ(GetLastError(), DWORD(ERROR_FILE_NOT_FOUND));
}

TEST_F(ColourProfiles, FilesThatAreNoProfilesAndNamesThatLeaveTheFolderAreRefused) {
    struct Case {
        const char* what;
        std::vector<char> bytes;
    };
    std::vector<char> wrongSize = Profile(200);
    // The header now states 199 bytes while the file holds 200.
    wrongSize[3] = char(199);
    std::vector<char> cut = Profile(200);
    // The 100 bytes left are fewer than the 128-byte header that an ICC profile begins with.
    cut.resize(100);
    const Case files[] = {
        {"too short for a header", cut},
        {"no signature", Profile(200, "xxxx")},
        {"size other than its header's", wrongSize},
    };
    for (const Case& c : files) {
        SCOPED_TRACE(c.what);
        const std::u16string path = Write("bad.icc", c.bytes);
        EXPECT_FALSE(InstallColorProfileW(nullptr, path.c_str()));
        EXPECT_EQ(GetLastError(), DWORD(ERROR_INVALID_DATA));
        // A refused file is never copied into the colour folder, not even in part.
        EXPECT_FALSE(fs::exists(ColourFolder() / "bad.icc"));
    }
    // Names that are "..", hold a colon or a wildcard, are empty or end in a dot are refused as
    // names before any file is looked up.
    for (const char16_t* name : {u"..", u"a:b.icc", u"what?.icc", u"", u"trailing."}) {
        EXPECT_FALSE(UninstallColorProfileW(nullptr, name, TRUE));
        EXPECT_EQ(GetLastError(), DWORD(ERROR_INVALID_NAME));
    }
    // A path is reduced to its last part: nothing outside the colour folder is touched.
    const std::u16string outside = Write("keep.icc", Profile(200));
    // The full path is reduced to "keep.icc", which is not in the colour folder, so the call fails
    // and the file in the root survives.
    EXPECT_FALSE(UninstallColorProfileW(nullptr, outside.c_str(), TRUE));
    EXPECT_EQ(GetLastError(), DWORD(ERROR_FILE_NOT_FOUND));
    EXPECT_TRUE(fs::exists(fs::path(root_) / "keep.icc"));
}

TEST_F(ColourProfiles, OnlyWhoMayAdministerThePrinterAssociatesAProfile) {
    const std::u16string chosen = Write("Office.icc", Profile(300));
    ASSERT_TRUE(InstallColorProfileW(nullptr, chosen.c_str()));
    TrvSetIdentity(TRV_IDENTITY_STANDARD_USER);
    EXPECT_FALSE(AssociateColorProfileWithDeviceW(nullptr, u"Office.icc", kPrinter));
    EXPECT_EQ(GetLastError(), DWORD(ERROR_ACCESS_DENIED));
    TrvSetIdentity(TRV_IDENTITY_ADMINISTRATOR);
    // The refused association leaves the printer's contexts on the default profile.
    EXPECT_EQ(DcProfile(), u"C:\\Windows\\System32\\spool\\drivers\\color\\sRGB Color Space Profile.icm");
}

} // namespace
