// Code page conversions: characters of each page from the pages' published tables, the two-call
// pattern, the ANSI page setting and unmappable or invalid input.
#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "plat/kernel.h"
#include "plat/process.h"

namespace {

// Two-call pattern: the first call, with no buffer, returns the UTF-16 units needed, and the
// second fills a string of exactly that size. On failure n is 0 and the result is empty, the same
// as for empty input.
std::u16string Decode(UINT page, const std::string& bytes, DWORD flags = 0) {
    int n =
        MultiByteToWideChar(page, flags, bytes.data(), static_cast<int>(bytes.size()), nullptr, 0);
    std::u16string out(n, u'\0');
    if (n)
        MultiByteToWideChar(page, flags, bytes.data(), static_cast<int>(bytes.size()), out.data(),
                            n);
    return out;
}

// Same pattern for the narrow direction. defaultChar and usedDefault go to both calls, so
// usedDefault ends as the filling call left it.
std::string Encode(UINT page, const std::u16string& text, BOOL* usedDefault = nullptr,
                   LPCSTR defaultChar = nullptr) {
    int n = WideCharToMultiByte(page, 0, text.data(), static_cast<int>(text.size()), nullptr, 0,
                                defaultChar, usedDefault);
    std::string out(n, '\0');
    if (n)
        WideCharToMultiByte(page, 0, text.data(), static_cast<int>(text.size()), out.data(), n,
                            defaultChar, usedDefault);
    return out;
}

// One table row: a page, bytes in that page, and the UTF-16 text those bytes stand for.
struct PageCase {
    UINT page;
    std::string bytes;
    std::u16string text;
};

// Lets gtest print a failing case by its page instead of dumping its strings.
void PrintTo(const PageCase& c, std::ostream* os) {
    *os << "page " << c.page;
}

class CodePageTable : public testing::TestWithParam<PageCase> {};

TEST_P(CodePageTable, DecodesAndEncodesBack) {
    const PageCase& c = GetParam();
    EXPECT_EQ(Decode(c.page, c.bytes), c.text);
    // Starts TRUE, so the later check proves the call cleared it. UTF-8 gets nullptr because
    // passing the pointer with UTF-8 fails (see InvalidInputAndArguments).
    BOOL usedDefault = TRUE;
    EXPECT_EQ(Encode(c.page, c.text, c.page == CP_UTF8 ? nullptr : &usedDefault), c.bytes);
    if (c.page != CP_UTF8) EXPECT_FALSE(usedDefault);
}

// Single-byte pages, double-byte pages whose characters take one or two bytes, and UTF-8 with a
// character beyond the basic plane that becomes a surrogate pair.
INSTANTIATE_TEST_SUITE_P(
    Pages, CodePageTable,
    testing::Values(PageCase{1252, "\x80", u"\u20AC"}, PageCase{1252, "\x9F\xE9", u"\u0178\u00E9"},
                    PageCase{1252, "\x81\x8D", u"\u0081\u008D"}, // undefined bytes pass through
                    PageCase{1250, "\x8A\xB9\xF8", u"\u0160\u0105\u0159"},
                    PageCase{1251, "\xC0\xE0\xA8\x88", u"\u0410\u0430\u0401\u20AC"},
                    PageCase{1254, "\xD0\xDD\xFD", u"\u011E\u0130\u0131"},
                    PageCase{932, "\x82\xA0\x83\x41\xB1", u"\u3042\u30A2\uFF71"},
                    PageCase{932, "A\\~", u"A\\~"}, PageCase{936, "\xC4\xE3", u"\u4F60"},
                    PageCase{949, "\xB0\xA1", u"\uAC00"}, PageCase{950, "\xA4\xA4", u"\u4E2D"},
                    PageCase{CP_UTF8, "\xE2\x82\xAC\xF0\x9F\x98\x80", u"\u20AC\U0001F600"}),
    [](const testing::TestParamInfo<PageCase>& info) {
        // Several cases share a page, so the index keeps each test name distinct.
        return "page" + std::to_string(info.param.page) + "_" + std::to_string(info.index);
    });

TEST(CodePages, AnsiPageIsTheProcessSetting) {
    // The process starts on 1252, and CP_ACP follows whatever TrvSetAnsiCodePage sets, in both
    // directions.
    EXPECT_EQ(GetACP(), 1252u);
    EXPECT_EQ(Decode(CP_ACP, "\x80"), u"\u20AC");
    TrvSetAnsiCodePage(1251);
    EXPECT_EQ(GetACP(), 1251u);
    EXPECT_EQ(Decode(CP_ACP, "\xC0"), u"\u0410");
    EXPECT_EQ(Encode(CP_ACP, u"\u0416"), "\xC6");
    // Restores 1252 so later tests that read narrow text through the ANSI page are unaffected.
    TrvSetAnsiCodePage(1252);
}

TEST(CodePages, TwoCallPattern) {
    const char* src = "caf\xE9";
    // -1 counts the terminating zero and converts it too.
    EXPECT_EQ(MultiByteToWideChar(1252, 0, src, -1, nullptr, 0), 5);
    // Five units: four characters and the converted terminator.
    WCHAR exact[5];
    EXPECT_EQ(MultiByteToWideChar(1252, 0, src, -1, exact, 5), 5);
    EXPECT_EQ(std::u16string(exact), u"caf\u00E9");
    WCHAR shortBuffer[4];
    // Cleared first, so the check below shows the failing call itself set the error.
    SetLastError(0);
    // One unit short: the call returns 0 and sets ERROR_INSUFFICIENT_BUFFER instead of writing a
    // partial result.
    EXPECT_EQ(MultiByteToWideChar(1252, 0, src, -1, shortBuffer, 4), 0);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INSUFFICIENT_BUFFER));

    // U+00E9 takes two bytes in UTF-8, plus the terminator: 3.
    EXPECT_EQ(WideCharToMultiByte(CP_UTF8, 0, u"\u00E9", -1, nullptr, 0, nullptr, nullptr), 3);
    char narrow[2];
    // Two bytes hold the character but not its terminator, so the call fails.
    EXPECT_EQ(WideCharToMultiByte(CP_UTF8, 0, u"\u00E9", -1, narrow, 2, nullptr, nullptr), 0);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INSUFFICIENT_BUFFER));
}

// The default is '?' unless a default character is given, and every case must report that it was
// used.
TEST(CodePages, UnmappableCharactersBecomeTheDefault) {
    struct Case {
        UINT page;
        std::u16string text;
        LPCSTR defaultChar;
        std::string expected;
    } cases[] = {
        {1252, u"A\u4E2DB", nullptr, "A?B"}, {1252, u"A\u4E2DB", "*", "A*B"},
        {1252, u"\U0001F600", nullptr, "?"}, // one character, though two units
        {1251, u"\u00E9", nullptr, "?"},     {932, u"x\u0416\u00E9", nullptr, "x\x84\x47?"},
    };
    // In the double-byte case the mappable character keeps its two-byte code, while the unmappable
    // one becomes a single '?'.
    for (const auto& c : cases) {
        BOOL used = FALSE;
        EXPECT_EQ(Encode(c.page, c.text, &used, c.defaultChar), c.expected) << c.page;
        EXPECT_TRUE(used) << c.page;
    }
}

TEST(CodePages, InvalidInputAndArguments) {
    // Invalid UTF-8 becomes U+FFFD, or fails when the caller asks for strictness.
    EXPECT_EQ(Decode(CP_UTF8, "a\xC3(b"), u"a\uFFFD(b");
    EXPECT_EQ(Decode(CP_UTF8, "\xED\xA0\x80"), u"\uFFFD\uFFFD\uFFFD"); // an encoded surrogate
    WCHAR out[8];
    // With MB_ERR_INVALID_CHARS, the same input fails with ERROR_NO_UNICODE_TRANSLATION instead.
    EXPECT_EQ(MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, "a\xC3(b", 4, out, 8), 0);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_NO_UNICODE_TRANSLATION));
    // A lone lead byte of a double-byte page at the end.
    EXPECT_EQ(Decode(932, "a\x82"), u"a?");

    BOOL used;
    char narrow[8];
    // For UTF-8 the usedDefault pointer must be null. Passing one fails with
    // ERROR_INVALID_PARAMETER even when nothing is unmappable.
    EXPECT_EQ(WideCharToMultiByte(CP_UTF8, 0, u"x", 1, narrow, 8, nullptr, &used), 0);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
    // An unsupported page, zero-length input and a null source each fail with
    // ERROR_INVALID_PARAMETER.
    EXPECT_EQ(MultiByteToWideChar(12345, 0, "x", 1, out, 8), 0);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
    EXPECT_EQ(MultiByteToWideChar(1252, 0, "x", 0, out, 8), 0);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
    EXPECT_EQ(MultiByteToWideChar(1252, 0, nullptr, 1, out, 8), 0);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
}

} // namespace
