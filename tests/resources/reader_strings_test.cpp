// String tables of a module: LoadStringW/A, buffers, missing texts, modules without resources.
#include "sample_module.h"

#include "plat/process.h"

namespace {

// One expected text per string id, in UTF-16 exactly as the table stores it.
struct TextCase {
    UINT id;
    std::u16string text;
};

// The texts of fixtures/resources/sample_strings.rc.
const TextCase kTexts[] = {
    {1, u"&OK"},
    {17, u"Second block"},
    {4000, u"ENG"},
    {10721, u"Rotate 180\u00B0"},
    {10722, u"\u041F\u0435\u0447\u0430\u0442\u044C \u043A\u0430\u0440\u0442\u044B"},
    {10723, u"\u5370\u5237\u8A2D\u5B9A \U0001F600"},
    {10724, u"Tab\there \"quoted\"\nnext line"},
    {10725, u"Lumaseal\u00AE map"},
    {65535, u"Last id"},
};

class StringTable : public ::testing::Test {
protected:
    // A failed load stops each fixture test here, before any string call can run against a null
    // module.
    void SetUp() override { ASSERT_NE(SampleModule(), nullptr) << GetLastError(); }
};

TEST_F(StringTable, EveryTextComesBackAsWritten) {
    for (const auto& c : kTexts) {
        WCHAR buffer[100];
        int n = LoadStringW(SampleModule(), c.id, buffer, 100);
        // The count is in UTF-16 units without the terminator, so the emoji of 10723, a surrogate
        // pair, counts as 2.
        EXPECT_EQ(n, int(c.text.size())) << c.id;
        EXPECT_EQ(std::u16string(buffer), c.text) << c.id;
    }
}

TEST_F(StringTable, ShortBufferKeepsWhatFitsAndTerminates) {
    WCHAR buffer[8];
    std::fill(std::begin(buffer), std::end(buffer), u'#');
    // A size of 5 leaves room for 4 characters and the terminator, so "Second block" comes back as
    // "Seco" with 4 returned.
    EXPECT_EQ(LoadStringW(SampleModule(), 17, buffer, 5), 4);
    EXPECT_EQ(std::u16string(buffer), u"Seco");
    // buffer[4] now holds the terminator, and the fill character at index 5 must remain.
    EXPECT_EQ(buffer[5], u'#'); // nothing written past the given size
    // A size of 1 leaves room only for the terminator, so nothing is copied and 0 is returned.
    EXPECT_EQ(LoadStringW(SampleModule(), 17, buffer, 1), 0);
    EXPECT_EQ(buffer[0], 0);
}

TEST_F(StringTable, SizeZeroGivesAPointerIntoTheModule) {
    const WCHAR* text = nullptr;
    // With size 0 the buffer argument receives a pointer to the text inside the resource; that
    // text has no terminator, so its length comes only from the return value: "Lumaseal" 8 + ® 1 +
    // space 1 + "map" 3 = 13.
    int n = LoadStringW(SampleModule(), 10725, reinterpret_cast<LPWSTR>(&text), 0);
    ASSERT_EQ(n, 13);
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(std::u16string(text, size_t(n)), u"Lumaseal\u00AE map");
}

TEST_F(StringTable, MissingTextsGiveZeroAndNotFound) {
    // 4 lies in a block that exists; 30000 in a block that does not.
    for (UINT id : {4u, 30000u}) {
        // The stale contents show that a miss still clears the buffer.
        WCHAR buffer[10] = u"stale";
        SetLastError(0);
        EXPECT_EQ(LoadStringW(SampleModule(), id, buffer, 10), 0) << id;
        EXPECT_EQ(buffer[0], 0) << id;
        EXPECT_EQ(GetLastError(), DWORD(ERROR_RESOURCE_NAME_NOT_FOUND)) << id;
    }
}

TEST_F(StringTable, AnsiFormUsesTheProcessCodePage) {
    // In code page 1252 the degree sign is the single byte 0xB0, so "Rotate 180°" takes 10 + 1 =
    // 11 bytes.
    TrvSetAnsiCodePage(1252);
    char buffer[32];
    EXPECT_EQ(LoadStringA(SampleModule(), 10721, buffer, 32), 11);
    EXPECT_STREQ(buffer, "Rotate 180\xB0");
    // Cut to the buffer, terminated.
    EXPECT_EQ(LoadStringA(SampleModule(), 10725, buffer, 9), 8);
    EXPECT_STREQ(buffer, "Lumaseal");
    // A missing id gives 0 in the ANSI form as well.
    EXPECT_EQ(LoadStringA(SampleModule(), 4, buffer, 32), 0);
}

TEST_F(StringTable, ListingHoldsEveryTextInIdOrder) {
    std::vector<std::pair<UINT, std::u16string>> texts;
    ASSERT_TRUE(plat::ListStrings(SampleModule(), &texts));
    std::vector<UINT> ids;
    for (const auto& t : texts) ids.push_back(t.first);
    // The listing also holds ids that are not in kTexts (2, 3, 10720, 20000, 20001), and it is
    // sorted in ascending order across blocks.
    EXPECT_EQ(ids, (std::vector<UINT>{1, 2, 3, 17, 4000, 10720, 10721, 10722, 10723, 10724, 10725,
                                      20000, 20001, 65535}));
}

TEST(ModuleWithoutResources, FindsNothing) {
    ASSERT_NE(EmptyModule(), nullptr) << GetLastError();
    WCHAR buffer[10];
    EXPECT_EQ(LoadStringW(EmptyModule(), 1, buffer, 10), 0);
    SetLastError(0);
    EXPECT_EQ(FindResourceW(EmptyModule(), MAKEINTRESOURCEW(1), RT_STRING), nullptr);
    // A module with no resources at all reports ERROR_RESOURCE_DATA_NOT_FOUND, not the
    // type-not-found error.
    EXPECT_EQ(GetLastError(), DWORD(ERROR_RESOURCE_DATA_NOT_FOUND));
    std::vector<std::pair<UINT, std::u16string>> texts;
    // Having no string table counts as failure, not as an empty list.
    EXPECT_FALSE(plat::ListStrings(EmptyModule(), &texts));
    plat::DialogTemplateData dialog;
    EXPECT_FALSE(plat::LoadDialogTemplate(EmptyModule(), MAKEINTRESOURCEW(20000), &dialog));
}

} // namespace
