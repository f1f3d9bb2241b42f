// FindFirstFileW / FindNextFileW: the matching entries of one folder, read when the search
// starts and handed out in name order.
#include <algorithm>
#include <sys/stat.h>
#include <vector>

#include "case_map.hpp"
#include "files.hpp"
#include "paths.hpp"
#include "text.hpp"
#include "time_convert.hpp"

namespace fs = std::filesystem;
using namespace plat;

namespace {

// Search state behind a find handle: the matching entries are collected once by FindFirstFileW, so
// later changes in the folder are not seen, and next is the index of the entry the following
// FindNextFileW hands out.
class FindObject : public KernelObject {
  public:
    ObjectKind Kind() const override { return ObjectKind::Find; }
    std::vector<WIN32_FIND_DATAW> entries;
    size_t next = 0;
};

// '*' matches any run, '?' any one character; letters match regardless of case.
bool Matches(std::u16string_view pattern, std::u16string_view name) {
    // starP is npos until a '*' is met; after that, starP is the last star's pattern index and
    // starN the name index where that star's run currently ends.
    size_t p = 0, n = 0, starP = std::u16string_view::npos, starN = 0;
    while (n < name.size()) {
        if (p < pattern.size() &&
            (pattern[p] == u'?' || ToLowerChar(pattern[p]) == ToLowerChar(name[n]))) {
            ++p, ++n;
        } else if (p < pattern.size() && pattern[p] == u'*') {
            starP = p++, starN = n;
        } else if (starP != std::u16string_view::npos) {
            // Mismatch after a star: let the last star take one more name character and retry the
            // pattern after it. For "a*c" against "abc", 'c' fails against 'b', the star takes the
            // 'b', and 'c' then matches 'c'.
            p = starP + 1, n = ++starN;
        } else {
            return false;
        }
    }
    // Leftover stars match an empty run, so "abc*" matches "abc".
    while (p < pattern.size() && pattern[p] == u'*')
        ++p;
    return p == pattern.size();
}

// The find data for one entry. When stat fails, only the name is filled in and attributes, times
// and size stay zero.
WIN32_FIND_DATAW Describe(const fs::path& path, const std::u16string& name) {
    WIN32_FIND_DATAW data{};
    struct stat st {};
    if (stat(path.c_str(), &st) == 0) {
        data.dwFileAttributes =
            S_ISDIR(st.st_mode) ? FILE_ATTRIBUTE_DIRECTORY : FILE_ATTRIBUTE_ARCHIVE;
        if (!(st.st_mode & S_IWUSR)) data.dwFileAttributes |= FILE_ATTRIBUTE_READONLY;
        data.ftCreationTime = ToFileTime(FileTimeFromUnix(st.st_ctim));
        data.ftLastAccessTime = ToFileTime(FileTimeFromUnix(st.st_atim));
        data.ftLastWriteTime = ToFileTime(FileTimeFromUnix(st.st_mtim));
        if (!S_ISDIR(st.st_mode)) {
            // The size is split into two 32-bit halves: 5 GiB (0x140000000) gives high 1 and low
            // 0x40000000. Folders keep size 0.
            data.nFileSizeHigh = static_cast<DWORD>(static_cast<ULONGLONG>(st.st_size) >> 32);
            data.nFileSizeLow = static_cast<DWORD>(st.st_size);
        }
    }
    // At most MAX_PATH - 1 characters are copied, so the zeroed last element of cFileName stays as
    // the terminator.
    size_t n = std::min(name.size(), static_cast<size_t>(MAX_PATH - 1));
    std::copy_n(name.begin(), n, data.cFileName);
    return data;
}

bool Next(FindObject& find, WIN32_FIND_DATAW* data) {
    // Past the end, next is not advanced, so every further call fails the same way.
    if (find.next >= find.entries.size()) {
        SetLastError(ERROR_NO_MORE_FILES);
        return false;
    }
    *data = find.entries[find.next++];
    return true;
}

} // namespace

PLATAPI HANDLE FindFirstFileW(LPCWSTR pattern, WIN32_FIND_DATAW* data) {
    if (!pattern || !data) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return INVALID_HANDLE_VALUE;
    }
    std::u16string full(pattern);
    // Either slash splits the pattern: "C:\\docs\\*.txt" gives folder "C:\\docs\\" and name
    // "*.txt"; without a separator the folder is "." and the whole pattern is the name.
    size_t cut = full.find_last_of(u"\\/");
    std::u16string folder = cut == std::u16string::npos ? u"." : full.substr(0, cut + 1);
    std::u16string name = cut == std::u16string::npos ? full : full.substr(cut + 1);
    if (folder.size() == 2 && folder[1] == u':') folder += u"\\"; // "C:*.x" searches the drive
    if (name == u"*.*") name = u"*"; // the platform's "every name", with or without a dot
    fs::path dir = MapPath(folder);
    std::error_code ec;
    // A missing or unreadable folder reports ERROR_PATH_NOT_FOUND, not ERROR_FILE_NOT_FOUND.
    if (!fs::is_directory(dir, ec)) {
        SetLastError(ERROR_PATH_NOT_FOUND);
        return INVALID_HANDLE_VALUE;
    }
    auto find = std::make_shared<FindObject>();
    std::vector<std::u16string> names;
    bool driveRoot = PlatformPathOf(dir).size() == 3; // "C:\" has no "." or ".."
    if (!driveRoot) names = {u".", u".."};
    // The error_code form does not throw; on a read error the listing stops with the names already
    // read.
    for (fs::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec))
        names.push_back(Utf8ToUtf16(it->path().filename().string()));
    // Sorting starts after "." and "..", so they stay in front; FoldCase keeps case from changing
    // the order.
    std::sort(
        names.begin() + (driveRoot ? 0 : 2), names.end(),
        [](const std::u16string& a, const std::u16string& b) { return FoldCase(a) < FoldCase(b); });
    // "." and ".." go through the same match, so "*" returns them and "*.txt" does not.
    for (const auto& entry : names)
        if (!name.empty() && Matches(name, entry))
            find->entries.push_back(Describe(dir / Utf16ToUtf8(entry), entry));
    if (find->entries.empty()) {
        SetLastError(ERROR_FILE_NOT_FOUND);
        return INVALID_HANDLE_VALUE;
    }
    // The handle exists only once the list is complete and non-empty.
    HANDLE h = AddHandle(find);
    if (!h) {
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return INVALID_HANDLE_VALUE;
    }
    // Cannot fail here, because entries is non-empty.
    Next(*find, data);
    SetLastError(ERROR_SUCCESS);
    return h;
}

PLATAPI BOOL FindNextFileW(HANDLE find, WIN32_FIND_DATAW* data) {
    // The kind check rejects handles of any other object type.
    auto f = LookupHandleAs<FindObject>(find, ObjectKind::Find);
    if (!f || !data) {
        SetLastError(!f ? ERROR_INVALID_HANDLE : ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    return Next(*f, data);
}

PLATAPI BOOL FindClose(HANDLE find) {
    // A second FindClose on the same handle fails the lookup and reports ERROR_INVALID_HANDLE.
    if (!LookupHandleAs<FindObject>(find, ObjectKind::Find) || !RemoveHandle(find)) {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    return TRUE;
}
