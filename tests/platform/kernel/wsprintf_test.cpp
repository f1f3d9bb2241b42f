// wsprintfW / wsprintfA: conversions, flags, the text widths of %s and %S, and the limit.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "plat/kernel.h"

namespace {

TEST(Wsprintf, NumbersWithFlagsAndWidths) {
    WCHAR out[128];
    // The answer is the count of characters written without the terminator. "-42|" (4) plus "
    // 42|" (6) plus "42   |" (6) plus "00042|" (6) plus "0" (1) makes 23.
    EXPECT_EQ(wsprintfW(out, u"%d|%5d|%-5d|%05d|%i", -42, 42, 42, 42, 0), 23);
    EXPECT_EQ(std::u16string(out), u"-42|   42|42   |00042|0");
    // %hd and %hu cut 65537 to its low 16 bits, which gives 1. %08lX pads to eight upper-case hex
    // digits.
    wsprintfW(out, u"%u %x %X %#x %08lX %hd %hu", 4000000000u, 255u, 255u, 255u, 0xBEEFu, 65537,
              65537);
    EXPECT_EQ(std::u16string(out), u"4000000000 ff FF 0xff 0000BEEF 1 1");
    // %.4d zero-pads to four digits, and %q, an unknown conversion, puts out just the letter. Only
    // two arguments are passed.
    wsprintfW(out, u"%.4d|%d%%|%q", 7, 100);
    EXPECT_EQ(std::u16string(out), u"0007|100%|q");
}

TEST(Wsprintf, TextWidthsFollowTheFunction) {
    WCHAR wide[64];
    // In wsprintfW, %s and %c take wide text and %S and %C take narrow text. %ls is always wide
    // and %hs always narrow. wsprintfA swaps the meaning of %s and %S.
    wsprintfW(wide, u"%s|%S|%ls|%hs|%c|%C|%.3s|%-4s|", u"wide", "narrow", u"long", "short", u'W',
              'n', u"abcdef", u"ab");
    EXPECT_EQ(std::u16string(wide), u"wide|narrow|long|short|W|n|abc|ab  |");
    char narrow[64];
    EXPECT_EQ(wsprintfA(narrow, "%s|%S|%c|%ls", "narrow", u"wide", 'x', u"long"), 18);
    EXPECT_EQ(std::string(narrow), "narrow|wide|x|long");
    // The other width goes through the ANSI page (1252).
    wsprintfW(wide, u"%S", "\x80");
    EXPECT_EQ(std::u16string(wide), u"\u20AC");
    wsprintfA(narrow, "%S", u"\u00E9");
    EXPECT_EQ(std::string(narrow), "\xE9");
    wsprintfW(wide, u"%s", static_cast<const char16_t*>(nullptr));
    EXPECT_EQ(std::u16string(wide), u"(null)");
}

TEST(Wsprintf, OutputStopsAt1024Characters) {
    std::u16string longText(2000, u'x');
    std::vector<WCHAR> out(2100, u'#');
    // Of 2000 characters only 1023 are written, plus the terminator at index 1023.
    EXPECT_EQ(wsprintfW(out.data(), u"%s", longText.c_str()), 1023);
    EXPECT_EQ(out[1022], u'x');
    EXPECT_EQ(out[1023], u'\0');
    EXPECT_EQ(out[1024], u'#'); // nothing written past the limit
}

} // namespace
