// The dialog templates of the sixteen language libraries: the same 110 templates everywhere with
// the same control ids (the French modern advanced page 21572 has control 11209 besides), the
// fonts of each look and the size of the modern pages.
#include "inventory.h"

#include <algorithm>
#include <set>

namespace {

// Every id from first to last inclusive, in ascending order; Range(21040, 21046) yields seven ids.
std::vector<WORD> Range(WORD first, WORD last) {
    std::vector<WORD> ids;
    for (WORD id = first; id <= last; ++id) ids.push_back(id);
    return ids;
}

// Concatenates the parts in order and keeps duplicates; ExpectedNames later collapses them in a
// set.
std::vector<WORD> Join(std::initializer_list<std::vector<WORD>> parts) {
    std::vector<WORD> all;
    for (const auto& p : parts) all.insert(all.end(), p.begin(), p.end());
    return all;
}

// Classic pages with a tab title (and the cleaning dialog): "MS Sans Serif".
const std::vector<WORD> kClassicPages = Join({Range(21040, 21046), {21060, 21070},
                                              Range(21071, 21073), {21080, 21081},
                                              Range(21090, 21092), {21100, 21250, 21010},
                                              {21013, 21014, 21012, 21030, 21260}});
// Classic secondary dialogs: "MS Shell Dlg".
const std::vector<WORD> kClassicDialogs = Join(
    {{21110, 21120, 21125, 21130, 21140, 21150, 21160, 21170, 21180, 21185, 21190, 21200, 21201,
      21202, 21210, 21211, 21220, 21230},
     Range(21240, 21243)});
// Modern pages: no caption, 316 x 246 dialog units, "Verdana".
const std::vector<WORD> kModernPages = Join({Range(21530, 21537), Range(21540, 21544),
                                             Range(21550, 21553), Range(21555, 21558),
                                             Range(21560, 21562), Range(21570, 21575),
                                             Range(21580, 21584), {21590, 21740}});
// Modern secondary dialogs: "Verdana".
const std::vector<WORD> kModernDialogs =
    Join({Range(21500, 21502),
          {21600, 21610, 21620, 21630, 21640, 21650, 21660, 21661, 21670, 21680},
          Range(21690, 21693),
          {21700, 21710, 21720, 21725, 21726, 21730, 21750, 21760}});
// The one template named by a string rather than a number. It belongs to none of the four looks,
// so its font is not checked.
const char16_t kNamedTemplate[] = u"IDB_REWRITABLEDEFINEAREA_NG";

// Decimal names of all numbered templates plus the named one, in the form TemplateNames produces.
// The lists hold 25, 22, 37 and 25 ids, which with the named template make the 110 checked below;
// an id repeated across lists would shrink the set and fail that count.
std::set<std::u16string> ExpectedNames() {
    std::set<std::u16string> names{kNamedTemplate};
    for (const auto* list : {&kClassicPages, &kClassicDialogs, &kModernPages, &kModernDialogs})
        for (WORD id : *list) {
            std::string digits = std::to_string(id);
            names.insert(std::u16string(digits.begin(), digits.end()));
        }
    return names;
}

// Sorted so the comparison ignores the order of controls in the template while still counting
// repeated ids.
std::vector<DWORD> SortedControlIds(const plat::DialogTemplateData& d) {
    std::vector<DWORD> ids;
    for (const auto& item : d.items) ids.push_back(item.id);
    std::sort(ids.begin(), ids.end());
    return ids;
}

TEST(LanguageTemplates, EnglishHoldsThe110TemplatesInTheFontsOfTheirLook) {
    HMODULE english = LanguageLibrary("eng");
    ASSERT_NE(english, nullptr);
    auto expected = ExpectedNames();
    // Checks the lists themselves first, so that a wrong list is not mistaken for a wrong library.
    ASSERT_EQ(expected.size(), 110u);
    EXPECT_EQ(TemplateNames(english), expected);
    struct Look {
        const std::vector<WORD>* ids;
        std::u16string typeface;
    } looks[] = {{&kClassicPages, u"MS Sans Serif"},
                 {&kClassicDialogs, u"MS Shell Dlg"},
                 {&kModernPages, u"Verdana"},
                 {&kModernDialogs, u"Verdana"}};
    for (const auto& look : looks)
        for (WORD id : *look.ids) {
            plat::DialogTemplateData d;
            ASSERT_TRUE(plat::LoadDialogTemplate(english, MAKEINTRESOURCEW(id), &d)) << id;
            EXPECT_EQ(d.typeface, look.typeface) << id;
        }
    // The modern pages are loaded a second time for their size and caption; having no caption
    // shows as an empty title.
    for (WORD id : kModernPages) {
        plat::DialogTemplateData d;
        ASSERT_TRUE(plat::LoadDialogTemplate(english, MAKEINTRESOURCEW(id), &d));
        EXPECT_EQ(d.cx, 316) << id;
        EXPECT_EQ(d.cy, 246) << id;
        EXPECT_EQ(d.title, u"") << id;
    }
    plat::DialogTemplateData named;
    ASSERT_TRUE(plat::LoadDialogTemplate(english, kNamedTemplate, &named));
    EXPECT_EQ(named.title, u"Rewritable Cards - Define Erase Area");
}

TEST(LanguageTemplates, EveryLibraryRepeatsTheEnglishControls) {
    HMODULE english = LanguageLibrary("eng");
    auto names = ExpectedNames();
    for (const auto& code : AllLanguageCodes()) {
        SCOPED_TRACE(code);
        HMODULE module = LanguageLibrary(code);
        ASSERT_NE(module, nullptr);
        // Each library must have exactly the English template names, not merely include them.
        EXPECT_EQ(TemplateNames(module), names);
        for (const auto& name : names) {
            plat::DialogTemplateData mine, reference;
            ASSERT_TRUE(plat::LoadDialogTemplate(module, NameArg(name), &mine)) << Utf8(name);
            ASSERT_TRUE(plat::LoadDialogTemplate(english, NameArg(name), &reference));
            std::vector<DWORD> want = SortedControlIds(reference);
            // The one known difference: the French modern advanced template has control 11209 as
            // well as the English controls, so that id is added and the list re-sorted before
            // comparing.
            if (code == "fra" && name == u"21572") {
                want.push_back(11209);
                std::sort(want.begin(), want.end());
            }
            EXPECT_EQ(SortedControlIds(mine), want) << Utf8(name);
            // Each translation keeps the English template's typeface.
            EXPECT_EQ(mine.typeface, reference.typeface) << Utf8(name);
        }
    }
}

TEST(LanguageTemplates, EveryLibraryCarriesItsVersionAndOnlyItsEntryPoint) {
    for (const auto& code : AllLanguageCodes()) {
        SCOPED_TRACE(code);
        std::u16string file = Wide("trvm" + code + ".dll");
        // Version info is read from the file by name, apart from the cached data-file handle.
        DWORD size = GetFileVersionInfoSizeW(file.c_str(), nullptr);
        ASSERT_GT(size, 0u);
        std::vector<BYTE> block(size);
        ASSERT_TRUE(GetFileVersionInfoW(file.c_str(), 0, size, block.data()));
        plat::VersionInfoData version;
        ASSERT_TRUE(plat::ParseVersionInfo(block.data(), block.size(), &version));
        EXPECT_EQ(version.fixed.dwFileVersionMS, 0x00020000u);
        EXPECT_EQ(version.fixed.dwFileVersionLS, 0x00160000u);
        bool named = false;
        // If the key occurs more than once, the last occurrence decides.
        for (const auto& [key, value] : version.strings)
            if (key == u"OriginalFilename") named = value == file;
        EXPECT_TRUE(named);
        // A second, executable load is needed to reach the exports; it is freed after the checks,
        // while the data-file handle from LanguageLibrary stays open.
        HMODULE module = LoadLibraryW(file.c_str());
        ASSERT_NE(module, nullptr);
        auto entry = reinterpret_cast<BOOL (*)(HINSTANCE, DWORD, LPVOID)>(
            GetProcAddress(module, "DllInitialize"));
        ASSERT_NE(entry, nullptr);
        // Called as for process attach; it must return TRUE, and DllMain must not be exported.
        EXPECT_TRUE(entry(module, DLL_PROCESS_ATTACH, nullptr));
        EXPECT_EQ(GetProcAddress(module, "DllMain"), nullptr);
        FreeLibrary(module);
    }
}

} // namespace
