// The platform's well-known folders inside the machine root, and temporary file names.
#include <atomic>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

#include "files.hpp"
#include "paths.hpp"
#include "plat/kernel.h"
#include "process_settings.hpp"
#include "text.hpp"

namespace fs = std::filesystem;
using namespace plat;

namespace {

const char16_t kWindowsDir[] = u"C:\\Windows";
const char16_t kSystemDir[] = u"C:\\Windows\\System32";
const char16_t kTempDir[] = u"C:\\Windows\\Temp\\";

// Copies text with its terminator when it fits; returns the characters copied, or the size
// needed with the terminator when it does not.
template <class Ch> UINT CopyOut(std::basic_string_view<Ch> text, Ch* buffer, UINT size) {
    if (!buffer || size <= text.size()) return static_cast<UINT>(text.size() + 1);
    std::memcpy(buffer, text.data(), text.size() * sizeof(Ch));
    buffer[text.size()] = 0;
    return static_cast<UINT>(text.size());
}

std::u16string Hex4(UINT v) {
    static const char16_t digits[] = u"0123456789ABCDEF";
    std::u16string s;
    for (int shift = 12; shift >= 0; shift -= 4)
        s.push_back(digits[(v >> shift) & 0xF]);
    return s;
}

} // namespace

PLATAPI UINT GetWindowsDirectoryW(LPWSTR buffer, UINT size) {
    return CopyOut(std::u16string_view(kWindowsDir), buffer, size);
}

PLATAPI UINT GetSystemDirectoryW(LPWSTR buffer, UINT size) {
    return CopyOut(std::u16string_view(kSystemDir), buffer, size);
}

PLATAPI UINT GetSystemDirectoryA(LPSTR buffer, UINT size) {
    return CopyOut(std::string_view("C:\\Windows\\System32"), buffer, size);
}

// The temporary folder of the machine root, made on first use so that callers can create files
// in it straight away (on a root that is there).
PLATAPI DWORD GetTempPathW(DWORD size, LPWSTR buffer) {
    MakeRootFolder(MapPath(kTempDir));
    return CopyOut(std::u16string_view(kTempDir), buffer, size);
}

// "<path>\<first three of prefix><four hex digits>.tmp". With unique 0 the name is chosen and
// the file created, as the platform does; otherwise the name is only built.
PLATAPI UINT GetTempFileNameW(LPCWSTR path, LPCWSTR prefix, UINT unique, LPWSTR name) {
    if (!path || !name) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    std::error_code ec;
    if (!fs::is_directory(MapPath(path), ec)) {
        SetLastError(ERROR_DIRECTORY);
        return 0;
    }
    std::u16string base(path);
    if (!base.empty() && base.back() != u'\\' && base.back() != u'/') base += u'\\';
    base += std::u16string(prefix ? prefix : u"").substr(0, 3);
    if (base.size() + 8 >= MAX_PATH) {
        SetLastError(ERROR_BUFFER_OVERFLOW);
        return 0;
    }
    auto finish = [&](UINT value) {
        std::u16string full = base + Hex4(value) + u".tmp";
        std::memcpy(name, full.c_str(), (full.size() + 1) * sizeof(WCHAR));
        return value;
    };
    if (unique != 0) return finish(unique & 0xFFFF);
    static std::atomic<UINT> counter{static_cast<UINT>(getpid())};
    for (int attempt = 0; attempt < 0x10000; ++attempt) {
        UINT value = counter.fetch_add(1) & 0xFFFF;
        if (value == 0) continue;
        fs::path candidate = MapPath(base + Hex4(value) + u".tmp");
        int fd = ::open(candidate.c_str(), O_CREAT | O_EXCL | O_WRONLY | O_CLOEXEC, 0666);
        if (fd >= 0) {
            close(fd);
            return finish(value);
        }
        if (errno != EEXIST) {
            FailWithErrno(errno, candidate);
            return 0;
        }
    }
    SetLastError(ERROR_FILE_EXISTS);
    return 0;
}
