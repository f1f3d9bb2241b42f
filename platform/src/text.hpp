// Text helpers used inside the layer: UTF-8 and UTF-16 conversions, case folding of wide text.
#pragma once

#include <string>
#include <string_view>

#include "plat/types.h"

namespace plat {

std::u16string Utf8ToUtf16(std::string_view s);
std::string Utf16ToUtf8(std::u16string_view s);
// A wide string from a possibly null pointer.
inline std::u16string Wide(LPCWSTR s) { return s ? std::u16string(s) : std::u16string(); }
// Simple case folding (ASCII and Latin-1, Greek, Cyrillic) for case-insensitive names.
std::u16string FoldCase(std::u16string_view s);
// East Asian wide characters (Hangul jamo, CJK symbols, kana, ideographs, Hangul syllables, full
// width forms): text breaks into lines between any two of them, and around them.
bool IsEastAsianWide(char32_t c);
bool EqualsNoCase(std::u16string_view a, std::u16string_view b);

} // namespace plat
