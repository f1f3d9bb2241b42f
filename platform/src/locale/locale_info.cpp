// GetLocaleInfoW for the country items, from the process's country setting (a GEO id).
#include <cstring>
#include <string>

#include "plat/kernel.h"
#include "plat/locale.h"
#include "process_settings.hpp"

namespace {

struct Country {
    DWORD geo;
    const char* iso;
    int callingCode;
};

// The countries whose users the driver serves in their own language, and a few neighbours.
const Country kCountries[] = {
    {14, "AT", 43},  {21, "BE", 32},  {32, "BR", 55},   {39, "CA", 1},   {45, "CN", 86},
    {61, "DK", 45},  {84, "FR", 33},  {94, "DE", 49},   {104, "HK", 852}, {118, "IT", 39},
    {122, "JP", 81}, {134, "KR", 82}, {166, "MX", 52},  {176, "NL", 31}, {191, "PL", 48},
    {193, "PT", 351}, {200, "RO", 40}, {203, "RU", 7},  {217, "ES", 34}, {223, "CH", 41},
    {235, "TR", 90}, {237, "TW", 886}, {242, "GB", 44}, {244, "US", 1},
};

const Country* UserCountry() {
    DWORD geo = plat::CountryGeoId();
    for (const auto& c : kCountries)
        if (c.geo == geo) return &c;
    return nullptr;
}

int CopyOut(const std::u16string& text, LPWSTR data, int size) {
    int needed = static_cast<int>(text.size()) + 1;
    if (!data || size == 0) return needed;
    if (size < needed) {
        SetLastError(ERROR_INSUFFICIENT_BUFFER);
        return 0;
    }
    std::memcpy(data, text.c_str(), size_t(needed) * sizeof(WCHAR));
    return needed;
}

} // namespace

PLATAPI int GetLocaleInfoW(LCID locale, LCTYPE type, LPWSTR data, int size) {
    // The user's and the system's default locale, and the user's own language, are answered;
    // both carry the user's country.
    bool known = locale == LOCALE_USER_DEFAULT || locale == LOCALE_SYSTEM_DEFAULT ||
                 locale == GetUserDefaultLCID() || locale == GetThreadLocale();
    const Country* country = UserCountry();
    if (!known || !country || size < 0) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    std::u16string text;
    if (type == LOCALE_ICOUNTRY) {
        for (char c : std::to_string(country->callingCode)) text.push_back(char16_t(c));
    } else if (type == LOCALE_SISO3166CTRYNAME) {
        for (const char* p = country->iso; *p; ++p) text.push_back(char16_t(*p));
    } else {
        SetLastError(ERROR_INVALID_FLAGS);
        return 0;
    }
    return CopyOut(text, data, size);
}

PLATAPI GEOID GetUserGeoID(GEOCLASS geoClass) {
    if (geoClass != GEOCLASS_NATION) return -1; // GEOID_NOT_AVAILABLE
    return static_cast<GEOID>(plat::CountryGeoId());
}
