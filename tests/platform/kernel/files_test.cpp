// Files through the platform's calls: round trip, dispositions, errors, folder operations,
// searches and the well-known folders.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <fstream>
#include <string>
#include <vector>

#include "plat/kernel.h"
#include "temp_root.hpp"

namespace fs = std::filesystem;

namespace {

// Each test gets a fresh TempRoot under which drive C: lives. Names created through the layer
// appear on disk in lower case: C:\Jobs\Card.BIN is read back at c/jobs/card.bin.
class Files : public testing::Test {
  protected:
    // A file in the root with the given content, written past the layer.
    void Put(const fs::path& relative, const std::string& content) {
        // Parent folders are created first, so Put can place a file in a folder that does not
        // exist yet.
        fs::create_directories((root.path() / relative).parent_path());
        std::ofstream(root.path() / relative, std::ios::binary) << content;
    }
    // Reads the raw bytes past the layer. A missing file yields an empty string.
    std::string Get(const fs::path& relative) {
        std::ifstream in(root.path() / relative, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
    TempRoot root;
};

TEST_F(Files, WriteThenReadBack) {
    ASSERT_TRUE(CreateDirectoryW(u"C:\\Jobs", nullptr));
    HANDLE h = CreateFileW(u"C:\\Jobs\\Card.BIN", GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                           FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(h, INVALID_HANDLE_VALUE);
    // Handles are small numbers, below 0x10000.
    EXPECT_LT(reinterpret_cast<uintptr_t>(h), 0x10000u);
    DWORD n = 0;
    EXPECT_TRUE(WriteFile(h, "panel data", 10, &n, nullptr));
    EXPECT_EQ(n, 10u);
    EXPECT_TRUE(FlushFileBuffers(h));
    char buffer[16];
    EXPECT_FALSE(ReadFile(h, buffer, sizeof buffer, &n, nullptr)); // opened for writing only
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ACCESS_DENIED));
    EXPECT_TRUE(CloseHandle(h));
    EXPECT_EQ(Get("c/jobs/card.bin"), "panel data");

    // Forward slashes, a lower-case drive and a different case all reach the same file.
    h = CreateFileA("c:/jobs/CARD.bin", GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0,
                    nullptr);
    ASSERT_NE(h, INVALID_HANDLE_VALUE);
    EXPECT_TRUE(ReadFile(h, buffer, sizeof buffer, &n, nullptr));
    EXPECT_EQ(std::string(buffer, n), "panel data");
    EXPECT_TRUE(ReadFile(h, buffer, sizeof buffer, &n, nullptr)); // end of file: success, nothing
    EXPECT_EQ(n, 0u);
    EXPECT_FALSE(WriteFile(h, "x", 1, &n, nullptr));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ACCESS_DENIED));
    EXPECT_TRUE(CloseHandle(h));
    // A second close of the same handle fails with ERROR_INVALID_HANDLE, and so does any later use
    // of it.
    EXPECT_FALSE(CloseHandle(h));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_HANDLE));
    EXPECT_FALSE(ReadFile(h, buffer, 1, &n, nullptr));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_HANDLE));
}

// Each disposition is tried with the file missing and with it present. The error is checked on
// success too, since CREATE_ALWAYS and OPEN_ALWAYS report ERROR_ALREADY_EXISTS when the file was
// there.
TEST_F(Files, Dispositions) {
    struct Case {
        DWORD disposition;
        bool exists;
        bool opens;
        DWORD lastError;
        std::string contentAfter; // when it opens
    } cases[] = {
        {CREATE_NEW, false, true, ERROR_SUCCESS, ""},
        {CREATE_NEW, true, false, ERROR_FILE_EXISTS, ""},
        {CREATE_ALWAYS, false, true, ERROR_SUCCESS, ""},
        {CREATE_ALWAYS, true, true, ERROR_ALREADY_EXISTS, ""},
        {OPEN_EXISTING, false, false, ERROR_FILE_NOT_FOUND, ""},
        {OPEN_EXISTING, true, true, ERROR_SUCCESS, "old"},
        {OPEN_ALWAYS, false, true, ERROR_SUCCESS, ""},
        {OPEN_ALWAYS, true, true, ERROR_ALREADY_EXISTS, "old"},
        {TRUNCATE_EXISTING, false, false, ERROR_FILE_NOT_FOUND, ""},
        {TRUNCATE_EXISTING, true, true, ERROR_SUCCESS, ""},
    };
    for (const auto& c : cases) {
        // Removed before each case, so whether the file exists depends only on c.exists.
        fs::remove(root.path() / "c/f.txt");
        if (c.exists) Put("c/f.txt", "old");
        // A nonzero value set first, so an expected ERROR_SUCCESS proves the call cleared it.
        SetLastError(12345);
        HANDLE h = CreateFileW(u"C:\\f.txt", GENERIC_READ | GENERIC_WRITE, 0, nullptr,
                               c.disposition, 0, nullptr);
        std::string label = std::to_string(c.disposition) + (c.exists ? " existing" : " missing");
        EXPECT_EQ(h != INVALID_HANDLE_VALUE, c.opens) << label;
        EXPECT_EQ(GetLastError(), c.lastError) << label;
        if (h == INVALID_HANDLE_VALUE) continue;
        CloseHandle(h);
        // CREATE_ALWAYS and TRUNCATE_EXISTING leave the file empty, while the opening dispositions
        // keep "old".
        EXPECT_EQ(Get("c/f.txt"), c.contentAfter) << label;
    }
    // A disposition outside the defined ones is refused with ERROR_INVALID_PARAMETER.
    EXPECT_EQ(CreateFileW(u"C:\\f.txt", GENERIC_READ, 0, nullptr, 9, 0, nullptr),
              INVALID_HANDLE_VALUE);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
}

TEST_F(Files, OpenErrors) {
    Put("c/dir/file.txt", "x");
    struct Case {
        const char16_t* name;
        DWORD lastError;
    } cases[] = {
        {u"C:\\dir\\missing.txt", ERROR_FILE_NOT_FOUND},
        {u"C:\\nodir\\missing.txt", ERROR_PATH_NOT_FOUND},
        {u"C:\\dir\\file.txt\\below", ERROR_PATH_NOT_FOUND},
        {u"C:\\dir", ERROR_ACCESS_DENIED}, // a folder is no file
        {u"", ERROR_PATH_NOT_FOUND},
    };
    // A missing file in an existing folder gives ERROR_FILE_NOT_FOUND. A missing folder, a file
    // used as a folder, or an empty name gives ERROR_PATH_NOT_FOUND.
    for (const auto& c : cases) {
        EXPECT_EQ(CreateFileW(c.name, GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr),
                  INVALID_HANDLE_VALUE);
        EXPECT_EQ(GetLastError(), c.lastError)
            << std::string(c.name, c.name + std::char_traits<char16_t>::length(c.name));
    }
}

TEST_F(Files, PointerSizeAndEnd) {
    HANDLE h = CreateFileW(u"C:\\p.bin", GENERIC_READ | GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0,
                           nullptr);
    ASSERT_NE(h, INVALID_HANDLE_VALUE);
    DWORD n;
    WriteFile(h, "0123456789", 10, &n, nullptr);
    DWORD high = 0;
    EXPECT_EQ(GetFileSize(h, &high), 10u);
    EXPECT_EQ(high, 0u);
    EXPECT_EQ(SetFilePointer(h, 4, nullptr, FILE_BEGIN), 4u);
    EXPECT_EQ(SetFilePointer(h, 2, nullptr, FILE_CURRENT), 6u);
    // Three back from the end of 10 bytes is 7; the read below then leaves the pointer at 8.
    EXPECT_EQ(SetFilePointer(h, -3, nullptr, FILE_END), 7u);
    char c;
    EXPECT_TRUE(ReadFile(h, &c, 1, &n, nullptr));
    EXPECT_EQ(c, '7');
    // Twenty back from the end would be -10, so the call returns INVALID_SET_FILE_POINTER with
    // ERROR_NEGATIVE_SEEK.
    EXPECT_EQ(SetFilePointer(h, -20, nullptr, FILE_END), INVALID_SET_FILE_POINTER);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_NEGATIVE_SEEK));
    EXPECT_EQ(SetFilePointer(h, 0, nullptr, FILE_CURRENT), 8u); // a refused move moves nothing
    LONG moveHigh = 1; // 4 GiB + 2: the high part travels through the third argument
    // A low part of 2 and a high part of 1 make 4 GiB + 2. The return value holds only the low 32
    // bits, and moveHigh receives the high ones.
    EXPECT_EQ(SetFilePointer(h, 2, &moveHigh, FILE_BEGIN), 2u);
    EXPECT_EQ(moveHigh, 1);
    EXPECT_EQ(SetFilePointer(h, 4, nullptr, FILE_BEGIN), 4u);
    // SetEndOfFile cuts the file at the current pointer, 4, so "0123" remains.
    EXPECT_TRUE(SetEndOfFile(h));
    EXPECT_EQ(GetFileSize(h, nullptr), 4u);
    CloseHandle(h);
    EXPECT_EQ(Get("c/p.bin"), "0123");
}

TEST_F(Files, FileAndFolderOperations) {
    Put("c/a.txt", "alpha");
    Put("c/b.txt", "beta");
    // With bFailIfExists TRUE an existing target is refused; with FALSE it is overwritten. The
    // source name matches regardless of case.
    EXPECT_FALSE(CopyFileW(u"C:\\A.TXT", u"C:\\b.txt", TRUE));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_FILE_EXISTS));
    EXPECT_TRUE(CopyFileW(u"C:\\A.TXT", u"C:\\b.txt", FALSE));
    EXPECT_EQ(Get("c/b.txt"), "alpha");
    EXPECT_FALSE(CopyFileW(u"C:\\none.txt", u"C:\\c.txt", FALSE));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_FILE_NOT_FOUND));

    // Without MOVEFILE_REPLACE_EXISTING, an existing target fails with ERROR_ALREADY_EXISTS,
    // unlike CopyFileW's ERROR_FILE_EXISTS.
    EXPECT_FALSE(MoveFileExW(u"C:\\a.txt", u"C:\\b.txt", 0));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ALREADY_EXISTS));
    Put("c/a.txt", "new");
    EXPECT_TRUE(MoveFileExW(u"C:\\a.txt", u"C:\\b.txt", MOVEFILE_REPLACE_EXISTING));
    EXPECT_EQ(Get("c/b.txt"), "new");
    EXPECT_EQ(GetFileAttributesW(u"C:\\a.txt"), INVALID_FILE_ATTRIBUTES);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_FILE_NOT_FOUND));

    EXPECT_TRUE(CreateDirectoryW(u"C:\\Folder", nullptr));
    // Folder names compare without case, so FOLDER collides with Folder.
    EXPECT_FALSE(CreateDirectoryW(u"C:\\FOLDER", nullptr));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ALREADY_EXISTS));
    // Only the last level is created, so a missing parent fails with ERROR_PATH_NOT_FOUND.
    EXPECT_FALSE(CreateDirectoryW(u"C:\\no\\folder", nullptr));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_PATH_NOT_FOUND));
    EXPECT_EQ(GetFileAttributesW(u"C:\\Folder") & FILE_ATTRIBUTE_DIRECTORY,
              static_cast<DWORD>(FILE_ATTRIBUTE_DIRECTORY));
    EXPECT_EQ(GetFileAttributesW(u"C:\\B.txt") & FILE_ATTRIBUTE_DIRECTORY, 0u);
    EXPECT_EQ(GetFileAttributesW(u"C:\\B.txt") & FILE_ATTRIBUTE_DEVICE, 0u);
    // A named pipe is a device, found without opening it (which would wait for a writer).
    ASSERT_EQ(mkfifo((root.path() / "c/pipe").c_str(), 0600), 0);
    EXPECT_EQ(GetFileAttributesW(u"C:\\pipe"), static_cast<DWORD>(FILE_ATTRIBUTE_DEVICE));
    EXPECT_TRUE(MoveFileExW(u"C:\\b.txt", u"C:\\folder\\b.txt", 0));

    EXPECT_FALSE(RemoveDirectoryW(u"C:\\folder"));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_DIR_NOT_EMPTY));
    // Deleting a folder as a file fails with ERROR_ACCESS_DENIED.
    EXPECT_FALSE(DeleteFileW(u"C:\\folder"));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ACCESS_DENIED));
    EXPECT_TRUE(DeleteFileW(u"C:\\Folder\\B.TXT"));
    EXPECT_FALSE(DeleteFileW(u"C:\\Folder\\B.TXT"));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_FILE_NOT_FOUND));
    EXPECT_TRUE(RemoveDirectoryW(u"C:\\Folder"));
    // The folder created as "Folder" lived at c/folder on disk.
    EXPECT_FALSE(fs::exists(root.path() / "c/folder"));
}

// Collects every name in the order FindFirstFileW and FindNextFileW return them. error receives
// the code left when the loop stops, ERROR_NO_MORE_FILES on a full run, or the failure of the
// first call. FindClose is called only after a successful first call.
std::vector<std::u16string> Search(const char16_t* pattern, DWORD* error = nullptr) {
    std::vector<std::u16string> names;
    WIN32_FIND_DATAW data;
    HANDLE h = FindFirstFileW(pattern, &data);
    if (h == INVALID_HANDLE_VALUE) {
        if (error) *error = GetLastError();
        return names;
    }
    do
        names.push_back(data.cFileName);
    while (FindNextFileW(h, &data));
    if (error) *error = GetLastError();
    EXPECT_TRUE(FindClose(h));
    return names;
}

// Matching ignores case, but names come back as stored. Expected lists are compared in order: "."
// and ".." first, then names sorted regardless of case, so a1 before Alpha and README last.
TEST_F(Files, SearchesMatchPatternsRegardlessOfCase) {
    for (const char* name : {"Alpha.txt", "beta.TXT", "gamma.log", "a1.txt", "README"})
        Put(fs::path("c/docs") / name, "x");
    using Names = std::vector<std::u16string>;
    struct Case {
        const char16_t* pattern;
        Names expected;
    } cases[] = {
        {u"C:\\Docs\\*.txt", {u"a1.txt", u"Alpha.txt", u"beta.TXT"}},
        {u"C:\\docs\\?1.*", {u"a1.txt"}},
        {u"C:\\docs\\*",
         {u".", u"..", u"a1.txt", u"Alpha.txt", u"beta.TXT", u"gamma.log", u"README"}},
        {u"C:\\docs\\*.*",
         {u".", u"..", u"a1.txt", u"Alpha.txt", u"beta.TXT", u"gamma.log", u"README"}},
        {u"C:\\docs\\GAMMA.LOG", {u"gamma.log"}},
        {u"C:\\docs\\*a*.t?t", {u"a1.txt", u"Alpha.txt", u"beta.TXT"}},
    };
    // "*" and "*.*" both match README, a name without an extension.
    for (const auto& c : cases) {
        DWORD error = 0;
        EXPECT_EQ(Search(c.pattern, &error), c.expected);
        EXPECT_EQ(error, static_cast<DWORD>(ERROR_NO_MORE_FILES));
    }
    DWORD error = 0;
    // No match in an existing folder gives ERROR_FILE_NOT_FOUND; a missing folder gives
    // ERROR_PATH_NOT_FOUND.
    EXPECT_TRUE(Search(u"C:\\docs\\*.bmp", &error).empty());
    EXPECT_EQ(error, static_cast<DWORD>(ERROR_FILE_NOT_FOUND));
    EXPECT_TRUE(Search(u"C:\\nodocs\\*", &error).empty());
    EXPECT_EQ(error, static_cast<DWORD>(ERROR_PATH_NOT_FOUND));

    WIN32_FIND_DATAW data;
    HANDLE h = FindFirstFileW(u"C:\\docs\\alpha.txt", &data);
    ASSERT_NE(h, INVALID_HANDLE_VALUE);
    // Put wrote one byte, "x".
    EXPECT_EQ(data.nFileSizeLow, 1u);
    EXPECT_EQ(data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY, 0u);
    EXPECT_TRUE(FindClose(h));
    EXPECT_FALSE(FindClose(h));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_HANDLE));
}

TEST_F(Files, WellKnownFoldersAndTemporaryNames) {
    WCHAR buffer[MAX_PATH];
    EXPECT_EQ(GetSystemDirectoryW(nullptr, 0), 20u); // the size with the terminator
    // 19 units is one short of the 20 that the path and terminator need, so the needed size comes
    // back again. With room, the call returns the length without the terminator, 19.
    EXPECT_EQ(GetSystemDirectoryW(buffer, 19), 20u);
    EXPECT_EQ(GetSystemDirectoryW(buffer, MAX_PATH), 19u);
    EXPECT_EQ(std::u16string(buffer), u"C:\\Windows\\System32");
    char narrow[MAX_PATH];
    EXPECT_EQ(GetSystemDirectoryA(narrow, MAX_PATH), 19u);
    EXPECT_STREQ(narrow, "C:\\Windows\\System32");
    EXPECT_EQ(GetWindowsDirectoryW(buffer, MAX_PATH), 10u);
    EXPECT_EQ(std::u16string(buffer), u"C:\\Windows");

    // 16 characters, counting the trailing backslash. The folder also exists under the root
    // afterwards.
    EXPECT_EQ(GetTempPathW(MAX_PATH, buffer), 16u);
    EXPECT_EQ(std::u16string(buffer), u"C:\\Windows\\Temp\\");
    EXPECT_TRUE(fs::is_directory(root.path() / "c/windows/temp"));

    WCHAR name[MAX_PATH];
    // With a nonzero number, the name is the first three characters of the prefix plus the number
    // as four hex digits: "trvjob" and 0x1A give trv001A.tmp, and the number is returned.
    EXPECT_EQ(GetTempFileNameW(buffer, u"trvjob", 0x1A, name), 0x1Au);
    EXPECT_EQ(std::u16string(name), u"C:\\Windows\\Temp\\trv001A.tmp");
    EXPECT_EQ(GetFileAttributesW(name), INVALID_FILE_ATTRIBUTES); // a given number only names
    UINT unique = GetTempFileNameW(buffer, u"trv", 0, name);
    EXPECT_NE(unique, 0u);
    EXPECT_NE(GetFileAttributesW(name), INVALID_FILE_ATTRIBUTES); // a chosen one is created
    WCHAR second[MAX_PATH];
    // A second zero-number call yields a different name from the first.
    EXPECT_NE(GetTempFileNameW(buffer, u"trv", 0, second), 0u);
    EXPECT_NE(std::u16string(name), std::u16string(second));
    // A folder that does not exist gives 0 with ERROR_DIRECTORY.
    EXPECT_EQ(GetTempFileNameW(u"C:\\NoSuchFolder", u"trv", 0, name), 0u);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_DIRECTORY));
}

} // namespace
