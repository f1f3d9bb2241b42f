// The formatter of the job check's messages: its conversions, texts of a module by id, and
// the cut to the caller's room with the full length reported.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "plat/kernel.h"
#include "src/query_message.h"

namespace {

// The English language library: its text 10300 is "CR80 card".
HMODULE EnglishTexts() {
    static HMODULE module = LoadLibraryW(u"trvmeng.dll");
    return module;
}

struct Formatted {
    std::u16string text;
    DWORD returned;
    DWORD needed;
};

template <class... Args> Formatted Format(DWORD room, const char16_t* format, Args... args) {
    std::vector<WCHAR> buffer(room + 1, u'#');
    Formatted f;
    f.needed = 0;
    f.returned = FormatQueryMessage(EnglishTexts(), room ? buffer.data() : nullptr, room,
                                    &f.needed, format, args...);
    EXPECT_EQ(buffer[room], u'#') << "written beyond the room";
    f.text = room ? std::u16string(buffer.data()) : u"";
    return f;
}

TEST(src_caps_message, Conversions) {
    ASSERT_NE(EnglishTexts(), nullptr);
    struct Case {
        Formatted got;
        std::u16string want;
    };
    const Case cases[] = {
        {Format(100, u"%d and %d", -5, 2147483647), u"-5 and 2147483647"},
        {Format(100, u"%d", static_cast<int>(0x80000000u)), u"-2147483648"},
        {Format(100, u"%u", 4294967295u), u"4294967295"},
        {Format(100, u"%x/%X", 0xBEEFu, 0xBEEFu), u"beef/BEEF"},
        {Format(100, u"[%c]", static_cast<int>(u'Z')), u"[Z]"},
        {Format(100, u"<%s>", u"Card Printer"), u"<Card Printer>"},
        {Format(100, u"100%% %q"), u"100% q"},
        {Format(100, u"Paper: %!.", 10300u), u"Paper: CR80 card."},
        {Format(100, u"%!", 9u), u""}, // a text the module lacks
        {Format(100, u"end %"), u"end "},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.got.text, c.want);
        EXPECT_EQ(c.got.returned, c.want.size());
        EXPECT_EQ(c.got.needed, c.want.size() + 1);
    }
}

TEST(src_caps_message, CutToTheRoom) {
    const std::u16string full = u"Paper: CR80 card";
    Formatted f = Format(8, u"Paper: %!", 10300u);
    EXPECT_EQ(f.text, full.substr(0, 7));
    EXPECT_EQ(f.returned, 7u);
    EXPECT_EQ(f.needed, full.size() + 1);
    f = Format(1, u"Paper: %!", 10300u);
    EXPECT_EQ(f.text, u"");
    EXPECT_EQ(f.returned, 0u);
    // No room at all: nothing is written, the length is still reported.
    f = Format(0, u"Paper: %!", 10300u);
    EXPECT_EQ(f.returned, 0u);
    EXPECT_EQ(f.needed, full.size() + 1);
}

} // namespace
