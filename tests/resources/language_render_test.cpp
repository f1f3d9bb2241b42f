// The rendering library's loader: the same language choice and fall-back, without the record's
// units.
#include "language_machine.h"

#include "common/language_loader.h"

namespace {

// Only "eng", "usa" and "fra" are installed, so 0x0407 falls back to English. ImperialUnits is
// primed with 7 before each load and must still be 7 afterwards, because this loader does not set
// units. All cases reuse one record without freeing, and the record is freed once at the end.
TEST(RenderLanguageLoader, ChoosesLikeTheUserInterfaceAndLeavesUnitsAlone) {
    LanguageMachine machine;
    for (const char* code : {"eng", "usa", "fra"}) machine.Install("trvrestest.so", code);
    CardDevmode record{};
    struct Case {
        DWORD langId;
        const char16_t* code;
    } cases[] = {{0x080C, u"fra"}, {0x0809, u"eng"}, {1033, u"usa"}, {9, u"eng"}, {0x0407, u"eng"}};
    for (const auto& c : cases) {
        LanguageMachine::SetLangId(c.langId);
        record.Private.ImperialUnits = 7;
        ASSERT_TRUE(LoadLanguageLibrary(nullptr, &record));
        EXPECT_EQ(CodeOfLibrary(CurrentLanguageLibrary), std::u16string(c.code)) << c.langId;
        EXPECT_EQ(StoredLibrary(record), CurrentLanguageLibrary);
        EXPECT_EQ(record.Private.ImperialUnits, 7);
        ASSERT_NE(LoadText(4000), nullptr);
    }
    EXPECT_TRUE(FreeLanguageLibrary(&record));
    EXPECT_EQ(StoredLibrary(record), nullptr);
}

} // namespace
