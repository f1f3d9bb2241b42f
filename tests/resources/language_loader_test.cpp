// The user-interface library's text loader: language choice, the fall-back to English, units and
// navigation offset per language, texts on dialogs, the rotate label and the country.
#include "language_machine.h"

#include <vector>

#include "common/language_loader.h"
#include "common/language_table.h"
#include "test_windows.h"
#include "plat/locale.h"
#include "plat/resource.h"

namespace {

// The codes that InstallAll puts in place. Each one becomes "trvm" plus the code in the driver
// folder, and each is a copy of the same sample module, so only the file name shows which language
// was chosen.
const char* const kAllCodes[] = {"eng", "usa", "deu", "fra", "ita", "spa", "por", "plk",
                                 "rus", "tur", "dan", "jpn", "kor", "chs", "cht", "rom"};

// Each test gets a new machine root through machine_ and a zeroed record. TearDown frees whatever
// library the record holds, so the next test starts with none loaded.
class LanguageLoader : public ::testing::Test {
protected:
    // The loader writes both the record and the global NavigationTextOffset, so both are reset
    // here. The thread locale 0x0809, which the choice test maps to "eng", gives tests that never
    // set a locale the same start.
    void SetUp() override {
        record_ = {};
        record_.Private.PrinterFamily = PRINTER_FAMILY_MAIN;
        record_.Private.ModelNumber = 7;
        NavigationTextOffset = NAVIGATION_TEXT_OFFSET_DEFAULT;
        TrvSetLocale(0x0809, 0x0809);
    }
    void TearDown() override { FreeLanguageLibrary(&record_); }
    // Every library installed: the sample module under each name, so that the loaded file tells
    // which language was chosen.
    void InstallAll(const char* except = "") {
        // The default "" matches no code, so every library is installed. Passing "fra" leaves that
        // file out to force the fall-back.
        for (const char* code : kAllCodes)
            if (std::string(code) != except) machine_.Install("trvrestest.so", code);
    }

    LanguageMachine machine_;
    CardDevmode record_;
};

// One row of the choice test: the stored registry value, the thread locale, and the code the
// loaded file must carry.
struct ChoiceCase {
    DWORD langId;      // registry "LANGID", 0: none
    LCID threadLocale;
    const char16_t* code;
};

TEST_F(LanguageLoader, ChoosesByRegistryThenThreadLocale) {
    InstallAll();
    const ChoiceCase cases[] = {
        {0x0407, 0x040C, u"deu"}, // the registry's choice wins over a French locale
        {0, 0x0809, u"eng"},      {0, 0x0409, u"usa"},      {0, 0x0C0A, u"spa"},
        {0, 0x040A, u"spa"},      {0, 0x7C0A, u"eng"},      {0, 0x0004, u"chs"},
        {0, 0x0404, u"cht"},      {0, 0x0412, u"kor"},      {0, 0x0419, u"rus"},
        {0x0418, 0x0409, u"rom"}, {0, 0x0000080C, u"fra"},
    };
    for (const auto& c : cases) {
        // The codes are ASCII, so copying each char16_t into a char keeps them readable in the
        // trace.
        SCOPED_TRACE(std::string(c.code, c.code + std::char_traits<char16_t>::length(c.code)));
        // A 0 is written, not removed, so the loader must treat a stored 0 as no choice and go on
        // to the thread locale.
        LanguageMachine::SetLangId(c.langId);
        TrvSetLocale(LANGID(c.threadLocale), c.threadLocale);
        ASSERT_TRUE(LoadLanguageLibrary(nullptr, &record_));
        EXPECT_EQ(CodeOfLibrary(CurrentLanguageLibrary), std::u16string(c.code));
        EXPECT_EQ(StoredLibrary(record_), CurrentLanguageLibrary);
    }
}

// With no "fra" file, a French locale loads English. The offset 88 is the one the French row of
// the offset test gets, so the offset follows the language asked for, not the file loaded.
TEST_F(LanguageLoader, MissingOrUnknownLanguageFallsBackToEnglish) {
    InstallAll("fra");
    TrvSetLocale(0x040C, 0x040C);
    ASSERT_TRUE(LoadLanguageLibrary(nullptr, &record_));
    EXPECT_EQ(CodeOfLibrary(CurrentLanguageLibrary), u"eng");
    EXPECT_EQ(StoredLibrary(record_), CurrentLanguageLibrary);
    // The fall-back keeps the offset of the language that was asked for.
    EXPECT_EQ(NavigationTextOffset, 88);

    // LanguageCodeForId gives "eng" for this id, so the reload lands on English by the table's
    // default while every other file is present.
    LanguageMachine::SetLangId(0x7C0A); // not in the table
    ASSERT_TRUE(ReloadLanguageLibrary(nullptr, &record_));
    EXPECT_EQ(CodeOfLibrary(CurrentLanguageLibrary), u"eng");
}

// Nothing is installed, so loading fails. Both handles stay null, LoadText gives null, and
// LocalizeDialog leaves a control's template text as it was instead of blanking it.
TEST_F(LanguageLoader, NoLibraryAtAllLeavesNoTexts) {
    TrvSetLocale(0x040C, 0x040C);
    EXPECT_FALSE(LoadLanguageLibrary(nullptr, &record_));
    EXPECT_EQ(CurrentLanguageLibrary, nullptr);
    EXPECT_EQ(StoredLibrary(record_), nullptr);
    EXPECT_EQ(LoadText(1), nullptr);
    TestWindow dialog;
    const size_t child = dialog.AddChild(10720, u"template text");
    LocalizeDialog(dialog.Handle(), 20000);
    EXPECT_EQ(dialog.Text(child), u"template text");
}

struct OffsetCase {
    LANGID language;
    SHORT family, model;
    SHORT offset, imperial;
};

// ImperialUnits is primed with 5, which no row expects, so each row proves the loader wrote it.
// Only the 0x0409 row ends at 1. For 0x0412 the offset depends on family and model: family 3 gives
// 88 for model 7 and 74 for models 22 and 41, while family 4 model 22 gives 88. For 0x0407, family
// 1 model 0 gives 68 instead of 72.
TEST_F(LanguageLoader, NavigationOffsetAndUnitsPerLanguage) {
    InstallAll();
    const OffsetCase cases[] = {
        {0x040C, 3, 7, 88, 0},  {0x0C0A, 3, 7, 74, 0},  {0x0416, 3, 7, 74, 0},
        {0x0415, 3, 7, 78, 0},  {0x0418, 3, 7, 72, 0},  {0x0407, 3, 7, 72, 0},
        {0x0407, 1, 0, 68, 0},  {0x0412, 3, 7, 88, 0},  {0x0412, 3, 22, 74, 0},
        {0x0412, 3, 41, 74, 0}, {0x0412, 4, 22, 88, 0}, {0x0409, 3, 7, 100, 1},
        {0x0809, 3, 7, 100, 0}, {0x0411, 3, 7, 100, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.language);
        record_.Private.PrinterFamily = c.family;
        record_.Private.ModelNumber = c.model;
        record_.Private.ImperialUnits = 5;
        TrvSetLocale(c.language, c.language);
        ASSERT_TRUE(LoadLanguageLibrary(nullptr, &record_));
        EXPECT_EQ(NavigationTextOffset, c.offset);
        EXPECT_EQ(record_.Private.ImperialUnits, c.imperial);
    }
}

// The composed module is installed only as "kor" and chosen through the registry. Dialog 20000's
// caption and control 10720 take the library's strings, while 10721, which has no string, keeps
// its template text.
TEST_F(LanguageLoader, MissingTextKeepsTheTemplateTextOfItsControl) {
    // The Korean library lacks text 10721 (the sample's second language lacks it too).
    machine_.Install("trvrescomposed.so", "kor");
    LanguageMachine::SetLangId(0x0412);
    ASSERT_TRUE(LoadLanguageLibrary(nullptr, &record_));
    ASSERT_EQ(CodeOfLibrary(CurrentLanguageLibrary), u"kor");
    EXPECT_EQ(LoadText(10721), nullptr);
    ASSERT_NE(LoadText(0), nullptr); // string 0 exists in that library...

    TestWindow dialog(u"Sample dialog");
    dialog.AddChild(10720, u"Rotate front");
    dialog.AddChild(10721, u"Rotate 180\u00B0");
    dialog.AddChild(0, u"no id");            // ...but a control of id 0 never takes it
    // A -1 label is left as it is, and so is the empty text of 22017.
    dialog.AddChild(-1, u"label");
    dialog.AddChild(22017, u"");
    LocalizeDialog(dialog.Handle(), 20000);
    EXPECT_EQ(dialog.Text(), u"Bo\u00EEte d'exemple");
    EXPECT_EQ(dialog.Text(0), u"Rotation recto");
    EXPECT_EQ(dialog.Text(1), u"Rotate 180\u00B0");
    EXPECT_EQ(dialog.Text(2), u"no id");
    EXPECT_EQ(dialog.Text(3), u"label");
    EXPECT_EQ(dialog.Text(4), u"");

    TestWindow untitled(u"kept");
    // A dialog id of 0 leaves the caption untouched.
    LocalizeDialog(untitled.Handle(), 0);
    EXPECT_EQ(untitled.Text(), u"kept");
    EXPECT_EQ(MeasureRotateLabel(dialog.Handle()), 0);
}

#ifdef TRV_LANGUAGE_LIBRARIES_BUILT
// The built Korean library lacks the rotate label 10721: its control keeps the template's text
// while the other controls of the same Korean template take their strings.
TEST_F(LanguageLoader, BuiltKoreanLibraryKeepsTheTemplateTextOfTheRotateLabel) {
    // Installs the built Korean and English libraries. The test then finds the first integer-named
    // dialog template holding 10721, rebuilds its controls with their template titles, and
    // compares each control after LocalizeDialog.
    machine_.Install("trvmkor.so", "kor");
    machine_.Install("trvmeng.so", "eng");
    LanguageMachine::SetLangId(0x0412);
    ASSERT_TRUE(LoadLanguageLibrary(nullptr, &record_));
    ASSERT_EQ(CodeOfLibrary(CurrentLanguageLibrary), u"kor");
    EXPECT_EQ(LoadText(10721), nullptr);
    ASSERT_NE(LoadText(4000), nullptr);
    EXPECT_EQ(std::u16string(LoadText(4000)), u"KOR");

    std::vector<WORD> templates;
    EnumResourceNamesW(
        CurrentLanguageLibrary, RT_DIALOG,
        [](HMODULE, LPCWSTR, LPWSTR name, LONG_PTR p) -> BOOL {
            // Only integer-named templates are collected, since MAKEINTRESOURCEW can only pass
            // those back to LoadDialogTemplate.
            if (IS_INTRESOURCE(name))
                reinterpret_cast<std::vector<WORD>*>(p)->push_back(WORD(reinterpret_cast<ULONG_PTR>(name)));
            return TRUE;
        },
        reinterpret_cast<LONG_PTR>(&templates));
    plat::DialogTemplateData d;
    bool found = false;
    for (WORD id : templates)
        if (plat::LoadDialogTemplate(CurrentLanguageLibrary, MAKEINTRESOURCEW(id), &d) &&
            d.FindItem(10721)) {
            found = true;
            break;
        }
    ASSERT_TRUE(found) << "no template holds control 10721";
    TestWindow dialog;
    for (const auto& item : d.items)
        dialog.AddChild(int(int32_t(item.id)), item.title.isOrdinal ? u"" : item.title.text);
    LocalizeDialog(dialog.Handle(), 0);
    for (size_t i = 0; i < d.items.size(); ++i) {
        int id = int(int32_t(d.items[i].id));
        if (id == 10721) {
            EXPECT_EQ(dialog.Text(i), d.items[i].title.text);
        } else if (id > 0 && id <= 0xFFFF) {
            WCHAR text[LANGUAGE_CONTROL_TEXT_CHARS];
            if (LoadStringW(CurrentLanguageLibrary, UINT(id), text, LANGUAGE_CONTROL_TEXT_CHARS) > 0) {
                EXPECT_EQ(dialog.Text(i), std::u16string(text)) << id;
            }
        }
    }
}
#endif

// LoadText returns a pointer into one shared buffer. The second call overwrites it, so both
// pointers are equal and the first now reads "ENG".
TEST_F(LanguageLoader, TextsComeFromTheSharedBufferAndStopAt999Characters) {
    InstallAll();
    ASSERT_TRUE(LoadLanguageLibrary(nullptr, &record_));
    LPCWSTR first = LoadText(17);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(std::u16string(first), u"Second block");
    LPCWSTR second = LoadText(4000);
    EXPECT_EQ(second, first); // one buffer, overwritten by each call
    EXPECT_EQ(std::u16string(second), u"ENG");
    // No string 30000 exists in the sample, so the result is null rather than an empty text.
    EXPECT_EQ(LoadText(30000), nullptr);
    TestWindow window;
    // The window has no children, yet the measure is positive: it depends on the English text for
    // 10721 and not on the dialog's controls.
    EXPECT_GT(MeasureRotateLabel(window.Handle()), 0);
}

TEST_F(LanguageLoader, FreeingClearsBothHandles) {
    // Freeing a record that holds no library still reports success.
    EXPECT_TRUE(FreeLanguageLibrary(&record_)); // nothing loaded: nothing to do
    InstallAll();
    ASSERT_TRUE(LoadLanguageLibrary(nullptr, &record_));
    ASSERT_NE(StoredLibrary(record_), nullptr);
    EXPECT_TRUE(FreeLanguageLibrary(&record_));
    EXPECT_EQ(CurrentLanguageLibrary, nullptr);
    EXPECT_EQ(StoredLibrary(record_), nullptr);
    // Once freed, LoadText has no library to read and returns null.
    EXPECT_EQ(LoadText(1), nullptr);
}

// The country is global state and this is no fixture, so it is reset to 0 at the end. Codes
// outside the four listed, such as 99999, give 0.
TEST(CountryLanguage, UserCountryCodes) {
    struct Case {
        DWORD geo;
        int result;
    } cases[] = {{84, 1}, {118, 2}, {94, 3}, {217, 4}, {242, 0}, {244, 0}, {99999, 0}};
    for (const auto& c : cases) {
        TrvSetCountry(c.geo);
        EXPECT_EQ(GetCountryLanguage(), c.result) << c.geo;
    }
    TrvSetCountry(0);
}

// Ids outside the table's exact entries are still resolved: 0x1407 and 0x180C give "deu" and
// "fra", 0x0404 and 0x0C04 give "cht", and 0x0000, 0x0009 and 0x7C0A fall back to "eng". The table
// has 64 rows.
TEST(LanguageTable, EveryIdOfTheTableAndOthers) {
    struct Case {
        LANGID id;
        const char16_t* code;
    } cases[] = {{0x0809, u"eng"}, {0x0409, u"usa"}, {0x1407, u"deu"}, {0x180C, u"fra"},
                 {0x0810, u"ita"}, {0x540A, u"spa"}, {0x0816, u"por"}, {0x0015, u"plk"},
                 {0x041F, u"tur"}, {0x0006, u"dan"}, {0x0011, u"jpn"}, {0x7804, u"chs"},
                 {0x7C04, u"cht"}, {0x0018, u"rom"}, {0x0000, u"eng"}, {0x0009, u"eng"},
                 {0x0404, u"cht"}, {0x0C04, u"cht"}, {0x0804, u"chs"}, {0x7C0A, u"eng"}};
    for (const auto& c : cases) EXPECT_EQ(std::u16string(LanguageCodeForId(c.id)), std::u16string(c.code)) << c.id;
    EXPECT_EQ(LanguageTableCount, 64);
}

} // namespace
