// The library's entry point and its version: the file version of its own version block.
#include "SDK/api_session.h"

namespace {

// Kept at process attach when the library is loaded with LoadLibrary.
HMODULE SdkModule = nullptr;

constexpr DWORD kLongestPath = 260;

// The library's own module: the one its entry point was given, or, when the application was
// linked with the library and no entry point ran, the module that holds this code.
HMODULE OwnModule() {
    if (SdkModule) return SdkModule;
    HMODULE self = nullptr;
    if (!GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                            reinterpret_cast<LPCWSTR>(&SdkModule), &self))
        return nullptr;
    return self;
}

} // namespace

DRVEXPORT BOOL DllMain(HINSTANCE module, DWORD reason, LPVOID reserved) {
    (void)reserved;
    if (reason == DLL_PROCESS_ATTACH) SdkModule = module;
    return TRUE;
}

TRVAPI LONG GetAPIVersion(CApiSession* session, ApiVersion* version) {
    if (!IsOpenSession(session) || !version) return SDK_FAILED;
    HMODULE self = OwnModule();
    WCHAR path[kLongestPath + 1] = {};
    const DWORD length = self ? GetModuleFileNameW(self, path, kLongestPath + 1) : 0;
    if (length == 0 || length > kLongestPath) return SDK_FAILED;

    DWORD handle = 0;
    const DWORD size = GetFileVersionInfoSizeW(path, &handle);
    if (size == 0) return SDK_FAILED;
    void* block = LocalAlloc(LPTR, size);
    if (!block) return SDK_FAILED;
    LONG result = SDK_FAILED;
    VS_FIXEDFILEINFO* fixed = nullptr;
    UINT fixedLength = 0;
    if (GetFileVersionInfoW(path, handle, size, block) &&
        VerQueryValueW(block, u"\\", reinterpret_cast<LPVOID*>(&fixed), &fixedLength) && fixed &&
        fixedLength >= sizeof(VS_FIXEDFILEINFO)) {
        version->Major = fixed->dwFileVersionMS >> 16;
        version->Minor = fixed->dwFileVersionMS & 0xFFFF;
        version->Build = fixed->dwFileVersionLS >> 16;
        version->Revision = fixed->dwFileVersionLS & 0xFFFF;
        result = SDK_OK;
    }
    LocalFree(block);
    return result;
}
