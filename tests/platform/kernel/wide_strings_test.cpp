// The lstr* family and case mapping.
#include <gtest/gtest.h>

#include <string>

#include "plat/kernel.h"

namespace {

TEST(WideStrings, CopyConcatenateAndLength) {
    WCHAR buffer[16] = u"";
    EXPECT_EQ(lstrcpyW(buffer, u"card"), buffer);
    EXPECT_EQ(lstrcatW(buffer, u" printer"), buffer);
    EXPECT_EQ(std::u16string(buffer), u"card printer");
    EXPECT_EQ(lstrlenW(buffer), 12);
    EXPECT_EQ(lstrlenW(nullptr), 0);
    EXPECT_EQ(lstrlenA("abc"), 3);

    // lstrcpyn copies at most max-1 characters and always terminates.
    WCHAR small[4] = {u'x', u'x', u'x', u'x'};
    lstrcpynW(small, u"abcdef", 4);
    EXPECT_EQ(std::u16string(small), u"abc");
    lstrcpynW(small, u"ab", 4);
    EXPECT_EQ(std::u16string(small), u"ab");
}

TEST(WideStrings, Comparisons) {
    struct Case {
        const char16_t* a;
        const char16_t* b;
        int cmp;  // lstrcmpW
        int cmpi; // lstrcmpiW
    } cases[] = {
        {u"abc", u"abc", 0, 0},
        {u"abc", u"ABC", -1, 0},       // differing only in case: lower case first
        {u"apple", u"Banana", -1, -1}, // case does not decide the order otherwise
        {u"b", u"a", 1, 1},
        {u"ab", u"abc", -1, -1},
        {u"\u00C4rger", u"\u00E4rger", 1, 0},
        {u"\u0416", u"\u0436", 1, 0},
        {nullptr, u"a", -1, -1},
        {nullptr, nullptr, 0, 0},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(lstrcmpW(c.a, c.b), c.cmp);
        EXPECT_EQ(lstrcmpW(c.b, c.a), -c.cmp);
        EXPECT_EQ(lstrcmpiW(c.a, c.b), c.cmpi);
    }
    // Narrow text is compared as the ANSI page (1252) reads it.
    EXPECT_EQ(lstrcmpiA("\xC4rger", "\xE4RGER"), 0);
    EXPECT_LT(lstrcmpiA("abc", "abd"), 0);
}

TEST(WideStrings, CaseMapping) {
    WCHAR text[] = u"Stra\u00DFe \u00E9t\u00E9 \u0436\u0443\u043A \u00FF";
    CharUpperW(text);
    EXPECT_EQ(std::u16string(text), u"STRA\u00DFE \u00C9T\u00C9 \u0416\u0423\u041A \u0178");
    CharLowerW(text);
    EXPECT_EQ(std::u16string(text), u"stra\u00DFe \u00E9t\u00E9 \u0436\u0443\u043A \u00FF");
    // A value below 0x10000 is one character carried in the pointer.
    auto single =
        reinterpret_cast<uintptr_t>(CharLowerW(reinterpret_cast<LPWSTR>(uintptr_t{0xC4})));
    EXPECT_EQ(single, 0xE4u);
    single = reinterpret_cast<uintptr_t>(CharUpperW(reinterpret_cast<LPWSTR>(uintptr_t{'q'})));
    EXPECT_EQ(single, static_cast<uintptr_t>('Q'));
}

} // namespace
