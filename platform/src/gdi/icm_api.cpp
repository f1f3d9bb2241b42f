// Image colour management settings of a device context. The layer draws colours unconverted; it
// keeps the mode and the profile so that callers read back what they set.
#include <cstring>

#include "gdi/dc.hpp"
#include "plat/kernel.h"

using namespace plat::gdi;

namespace {
// The profile every context starts with: the standard RGB profile in the colour directory.
constexpr const char16_t* kDefaultProfile =
    u"C:\\Windows\\System32\\spool\\drivers\\color\\sRGB Color Space Profile.icm";
}

PLATAPI int SetICMMode(HDC dc, int mode) {
    auto d = DcOf(dc);
    if (!d) return 0;
    if (mode == ICM_QUERY) return d->icmMode;
    if (mode != ICM_ON && mode != ICM_OFF && mode != ICM_DONE_OUTSIDEDC) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    int old = d->icmMode;
    d->icmMode = mode;
    return old;
}

PLATAPI BOOL GetICMProfileW(HDC dc, LPDWORD size, LPWSTR name) {
    auto d = DcOf(dc);
    if (!d) return FALSE;
    if (!size) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    std::u16string profile = d->icmProfile.empty() ? std::u16string(kDefaultProfile) : d->icmProfile;
    DWORD needed = static_cast<DWORD>(profile.size() + 1);
    if (!name || *size < needed) {
        *size = needed;
        SetLastError(ERROR_INSUFFICIENT_BUFFER);
        return FALSE;
    }
    std::memcpy(name, profile.c_str(), needed * sizeof(WCHAR));
    *size = needed;
    return TRUE;
}

PLATAPI BOOL SetICMProfileW(HDC dc, LPWSTR name) {
    auto d = DcOf(dc);
    if (!d) return FALSE;
    if (!name || !*name) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    std::u16string profile(name);
    if (profile.size() >= MAX_PATH) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    d->icmProfile = profile;
    return TRUE;
}
