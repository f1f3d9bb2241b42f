#include "status/firmware/firmware_list.h"

#include <cstring>

#define MAIN_RANGE_FIELDS 6
#define MAX_VERSION_DIGITS 9 // a list's version: nine digits always fit a DWORD
#define LARGEST_VERSION 0xFFFFFFFFull

namespace {

bool IsSpace(CHAR c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }
bool IsDigit(CHAR c) { return c >= '0' && c <= '9'; }

// A field of the list: a piece of its text without the blanks and line ends around it.
struct Field {
    const CHAR* at = "";
    DWORD length = 0;
};

Field Trimmed(const CHAR* at, DWORD length) {
    while (length && IsSpace(*at)) {
        ++at;
        --length;
    }
    while (length && IsSpace(at[length - 1])) --length;
    return {at, length};
}

// The list's text, NUL-free and short enough; its length without trailing blanks.
bool ListText(const CHAR* text, DWORD length, DWORD* used) {
    if (!text || length == 0 || length > VERSIONS_LIST_MAX_BYTES) return false;
    for (DWORD i = 0; i < length; ++i)
        if (text[i] == 0) return false;
    Field all = Trimmed(text, length);
    *used = DWORD(all.at - text) + all.length;
    return all.length > 0;
}

bool Version(Field f, DWORD* version) {
    if (f.length == 0 || f.length > MAX_VERSION_DIGITS) return false;
    DWORD v = 0;
    for (DWORD i = 0; i < f.length; ++i) {
        if (!IsDigit(f.at[i])) return false;
        v = v * 10 + DWORD(f.at[i] - '0');
    }
    *version = v;
    return true;
}

// A file name that can only name a file under the endpoint: not "." (the endpoint's folder), no
// folder separators, no ".." and nothing that could make the address name another server (":",
// "?", "@"), no control characters.
bool FileName(Field f, CHAR out[VERSIONS_FIELD_MAX_CHARS + 1]) {
    if (f.length == 0 || f.length > VERSIONS_FIELD_MAX_CHARS || (f.length == 1 && f.at[0] == '.')) return false;
    for (DWORD i = 0; i < f.length; ++i) {
        unsigned char c = static_cast<unsigned char>(f.at[i]);
        if (c < 0x20 || c == 0x7F || std::strchr("/\\:?@", c)) return false;
        if (c == '.' && i + 1 < f.length && f.at[i + 1] == '.') return false;
    }
    std::memcpy(out, f.at, f.length);
    out[f.length] = 0;
    return true;
}

// Splits text[0, length) into count fields from the end at the last comma again and again; the
// first field keeps what is left. FALSE when a field is too long.
bool SplitFromEnd(const CHAR* text, DWORD length, Field* fields, int count) {
    DWORD end = length;
    for (int i = count - 1; i > 0; --i) {
        DWORD comma = end;
        while (comma > 0 && text[comma - 1] != ',') --comma;
        if (comma == 0) {
            // No comma left: this field and those before it stay empty, except the first.
            for (int j = i; j > 0; --j) fields[j] = Field{};
            break;
        }
        fields[i] = Trimmed(text + comma, end - comma);
        end = comma - 1;
    }
    fields[0] = Trimmed(text, end);
    for (int i = 0; i < count; ++i)
        if (fields[i].length > VERSIONS_FIELD_MAX_CHARS) return false;
    return true;
}

bool Offer(Field version, Field file, FirmwareOffer* offer) {
    FirmwareOffer o{};
    if (!Version(version, &o.Version) || !FileName(file, o.FileName)) return false;
    *offer = o;
    return true;
}

// The decimal number whose digits start at text: *value and *count (the digits read). False when
// it does not fit a DWORD: a number is read whole or not at all.
bool Number(const CHAR* text, DWORD* value, int* count) {
    ULONGLONG v = 0;
    int n = 0;
    for (; IsDigit(text[n]); ++n) {
        v = v * 10 + ULONGLONG(text[n] - '0');
        if (v > LARGEST_VERSION) return false;
    }
    *value = DWORD(v);
    *count = n;
    return true;
}

// major x 100 + minor; false when the sum does not fit a DWORD.
bool Combined(DWORD major, DWORD minor, DWORD* version) {
    const ULONGLONG v = ULONGLONG(major) * 100 + minor;
    if (v > LARGEST_VERSION) return false;
    *version = DWORD(v);
    return true;
}

} // namespace

LPCSTR VersionsListName(SHORT statusModelCode) {
    if (IsSarnetCode(statusModelCode)) return "versions-sarnet.txt";
    return statusModelCode == STATUS_CODE_CUSTOMER_EDITION ? "ostrel.versions.txt" : "versions.txt";
}

BOOL ParseMainRangeList(const CHAR* text, DWORD length, FirmwareGroup group, FirmwareOffer* offer) {
    DWORD used;
    if (!offer || !ListText(text, length, &used)) return FALSE;
    Field f[MAIN_RANGE_FIELDS];
    if (!SplitFromEnd(text, used, f, MAIN_RANGE_FIELDS)) return FALSE;
    switch (group) {
    case FirmwareGroupAmbra: return Offer(f[0], f[1], offer);
    case FirmwareGroupRastel: return Offer(f[2], f[3], offer);
    case FirmwareGroupKestro: return Offer(f[4], f[5], offer);
    default: return FALSE;
    }
}

BOOL ParseCustomerList(const CHAR* text, DWORD length, FirmwareOffer* offer) {
    DWORD used;
    if (!offer || !ListText(text, length, &used)) return FALSE;
    // The last field is dropped first; a list without a comma is refused.
    DWORD comma = used;
    while (comma > 0 && text[comma - 1] != ',') --comma;
    if (comma == 0) return FALSE;
    Field f[2];
    if (!SplitFromEnd(text, comma - 1, f, 2) || f[1].length == 0) return FALSE;
    return Offer(f[0], f[1], offer);
}

BOOL ParseSarnetList(const CHAR* text, DWORD length, FirmwareOffer* offer) {
    DWORD used;
    if (!offer || !ListText(text, length, &used)) return FALSE;
    const CHAR* comma = static_cast<const CHAR*>(std::memchr(text, ',', used));
    if (!comma) return FALSE;
    const CHAR* name = comma + 1;
    DWORD rest = used - DWORD(name - text);
    const CHAR* dot = static_cast<const CHAR*>(std::memchr(name, '.', rest));
    if (!dot) return FALSE;
    DWORD after = rest - DWORD(dot + 1 - name);
    DWORD nameLength = DWORD(dot - name) + 1 + (after < 3 ? after : 3);
    return Offer(Trimmed(text, DWORD(comma - text)), Trimmed(name, nameLength), offer);
}

BOOL ParseReportedVersion(const CHAR* text, DWORD* version) {
    if (!text || !version) return FALSE;
    const CHAR* v = text;
    while (*v && !(*v == 'V' && IsDigit(v[1]))) ++v;
    if (!*v) return FALSE;
    DWORD major = 0, minor = 0;
    int n = 0;
    if (!Number(v + 1, &major, &n)) return FALSE;
    const CHAR* p = v + 1 + n;
    if (*p && !IsDigit(*p) && IsDigit(p[1]) && !Number(p + 1, &minor, &n)) return FALSE;
    return Combined(major, minor, version);
}

BOOL ParseIdentityVersion(const CHAR* text, DWORD* version) {
    if (!text || !version) return FALSE;
    const CHAR* dot = std::strchr(text, '.');
    if (!dot) return FALSE;
    const CHAR* start = dot;
    while (start > text && IsDigit(start[-1])) --start;
    DWORD major = 0, minor = 0;
    int n = 0;
    if (start == dot || !Number(start, &major, &n) || !Number(dot + 1, &minor, &n)) return FALSE;
    return Combined(major, minor, version);
}
