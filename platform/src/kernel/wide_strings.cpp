// The lstr* family and CharUpper/CharLower on wide (and a few narrow) strings.
#include <cstring>
#include <string>

#include "case_map.hpp"
#include "codepages.hpp"
#include "plat/kernel.h"

using namespace plat;

namespace {

size_t Length(LPCWSTR s) {
    return s ? std::char_traits<char16_t>::length(s) : 0;
}

int Sign(int v) {
    return v < 0 ? -1 : (v > 0 ? 1 : 0);
}

// Case-insensitive order; a missing string sorts before any other.
int CompareNoCase(LPCWSTR a, LPCWSTR b) {
    if (!a || !b) return Sign((a ? 1 : 0) - (b ? 1 : 0));
    for (;; ++a, ++b) {
        int d = static_cast<int>(ToLowerChar(*a)) - static_cast<int>(ToLowerChar(*b));
        if (d != 0 || *a == 0) return Sign(d);
    }
}

} // namespace

PLATAPI int lstrlenW(LPCWSTR s) {
    return static_cast<int>(Length(s));
}
PLATAPI int lstrlenA(LPCSTR s) {
    return s ? static_cast<int>(std::strlen(s)) : 0;
}

PLATAPI LPWSTR lstrcpyW(LPWSTR dst, LPCWSTR src) {
    if (!dst) return nullptr;
    size_t n = Length(src);
    std::memmove(dst, src ? src : u"", (n + 1) * sizeof(WCHAR));
    return dst;
}

PLATAPI LPWSTR lstrcpynW(LPWSTR dst, LPCWSTR src, int max) {
    if (!dst) return nullptr;
    if (max <= 0) return dst;
    size_t n = std::min(Length(src), static_cast<size_t>(max - 1));
    if (n) std::memmove(dst, src, n * sizeof(WCHAR));
    dst[n] = 0;
    return dst;
}

PLATAPI LPWSTR lstrcatW(LPWSTR dst, LPCWSTR src) {
    if (!dst) return nullptr;
    lstrcpyW(dst + Length(dst), src);
    return dst;
}

// The platform compares words the way a reader sorts them: case does not decide the order
// unless the strings differ only in case, and then the lower-case one comes first.
PLATAPI int lstrcmpW(LPCWSTR a, LPCWSTR b) {
    if (int r = CompareNoCase(a, b); r != 0 || !a || !b) return r;
    for (; *a; ++a, ++b) {
        if (*a == *b) continue;
        bool aLower = ToLowerChar(*a) == *a;
        bool bLower = ToLowerChar(*b) == *b;
        if (aLower != bLower) return aLower ? -1 : 1;
        return *a < *b ? -1 : 1;
    }
    return 0;
}

PLATAPI int lstrcmpiW(LPCWSTR a, LPCWSTR b) {
    return CompareNoCase(a, b);
}

PLATAPI int lstrcmpiA(LPCSTR a, LPCSTR b) {
    if (!a || !b) return Sign((a ? 1 : 0) - (b ? 1 : 0));
    std::u16string wa = AnsiToWide(a), wb = AnsiToWide(b);
    return CompareNoCase(wa.c_str(), wb.c_str());
}

// A pointer whose upper bits are zero carries one character in its low word, as on the original
// platform; the result then carries the converted character the same way.
namespace {
LPWSTR MapCase(LPWSTR s, char16_t (*map)(char16_t)) {
    auto v = reinterpret_cast<uintptr_t>(s);
    if (v <= 0xFFFF)
        return reinterpret_cast<LPWSTR>(static_cast<uintptr_t>(map(static_cast<char16_t>(v))));
    for (LPWSTR p = s; *p; ++p)
        *p = map(*p);
    return s;
}
} // namespace

PLATAPI LPWSTR CharUpperW(LPWSTR s) {
    return MapCase(s, ToUpperChar);
}
PLATAPI LPWSTR CharLowerW(LPWSTR s) {
    return MapCase(s, ToLowerChar);
}
