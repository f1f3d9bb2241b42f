// The user's own folders inside the machine root (SHGetFolderPathW).
#include <sys/stat.h>

#include <cstring>
#include <filesystem>

#include "kernel/paths.hpp"
#include "plat/shell.h"
#include "process_settings.hpp"

namespace {

// A user name that can stand as one folder name.
bool FolderName(const std::u16string& name) {
    if (name.empty() || name == u"." || name == u"..") return false;
    for (char16_t c : name)
        if (c == u'\\' || c == u'/' || c == u':' || c < 0x20) return false;
    return true;
}

} // namespace

PLATAPI HRESULT SHGetFolderPathW(HWND owner, int folder, HANDLE token, DWORD flags, LPWSTR path) {
    if (!path || (folder & ~CSIDL_FLAG_CREATE) != CSIDL_LOCAL_APPDATA || token) return E_INVALIDARG;
    const std::u16string user = plat::UserName();
    if (!FolderName(user)) return E_FAIL;
    const std::u16string text = u"C:\\Users\\" + user + u"\\AppData\\Local";
    if (text.size() >= MAX_PATH) return E_FAIL;
    const std::filesystem::path host = plat::MapPath(text);
    std::error_code ec;
    if (!std::filesystem::is_directory(host, ec)) {
        // Made inside a root that is there, for its owner alone, as the user's profile is.
        if (!(folder & CSIDL_FLAG_CREATE) || !plat::MakeRootFolder(host)) return E_FAIL;
    }
    std::memcpy(path, text.c_str(), (text.size() + 1) * sizeof(WCHAR));
    return S_OK;
}
