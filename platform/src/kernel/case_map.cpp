#include "case_map.hpp"

#include <clocale>
#include <cwctype>
#include <locale.h>

namespace plat {
namespace {

// glibc's built-in C.UTF-8 locale carries the full Unicode simple case mappings; without it
// only ASCII letters change.
locale_t Utf8Locale() {
    static locale_t loc = newlocale(LC_CTYPE_MASK, "C.UTF-8", static_cast<locale_t>(0));
    return loc;
}

char16_t Map(char16_t c, bool upper) {
    if (c < 0x80) {
        if (upper && c >= u'a' && c <= u'z') return c - 32;
        if (!upper && c >= u'A' && c <= u'Z') return c + 32;
        return c;
    }
    if (c >= 0xD800 && c < 0xE000) return c; // surrogates are not characters on their own
    locale_t loc = Utf8Locale();
    if (!loc) return c;
    wint_t r = upper ? towupper_l(c, loc) : towlower_l(c, loc);
    return r <= 0xFFFF ? static_cast<char16_t>(r) : c;
}

} // namespace

char16_t ToUpperChar(char16_t c) {
    return Map(c, true);
}
char16_t ToLowerChar(char16_t c) {
    return Map(c, false);
}

} // namespace plat
