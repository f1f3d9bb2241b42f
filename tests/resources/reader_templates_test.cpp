// Dialog and menu templates of a module: finding them by number and by name, parsing both
// template layouts, and writing them back byte for byte.
#include "sample_module.h"

#include <algorithm>
#include <cwctype>

#include "plat/winstyles.h"

namespace {

// Matches a stored class name against a name ignoring case via towupper; an ordinal class, or a
// name of another length, never matches.
bool SameClass(const plat::ResName& stored, const std::u16string& name) {
    if (stored.isOrdinal || stored.text.size() != name.size()) return false;
    for (size_t i = 0; i < name.size(); ++i)
        if (towupper(stored.text[i]) != towupper(name[i])) return false;
    return true;
}

struct ItemCase {
    DWORD id;
    WORD atom;            // class atom, 0 when the class is named
    std::u16string named; // class name
    SHORT x, y, cx, cy;
    std::u16string text;
};

// Dialog 20000 of fixtures/resources/sample_dialogs.rc.
const ItemCase kItems[] = {
    {10720, DLGCLASS_ATOM_BUTTON, u"", 10, 10, 120, 10, u"Rotate front"},
    {10721, DLGCLASS_ATOM_BUTTON, u"", 10, 24, 120, 10, u"Rotate 180\u00B0"},
    {10722, DLGCLASS_ATOM_STATIC, u"", 10, 40, 120, 8,
     u"\u041F\u0435\u0447\u0430\u0442\u044C \u043A\u0430\u0440\u0442\u044B"},
    {0xFFFFFFFF, DLGCLASS_ATOM_STATIC, u"", 10, 54, 120, 8, u"Lumaseal\u00AE map"},
    {0xFFFFFFFF, DLGCLASS_ATOM_STATIC, u"", 10, 66, 120, 8, u"Not a text of the table"},
    {22017, DLGCLASS_ATOM_COMBOBOX, u"", 140, 10, 100, 60, u""},
    {22018, 0, UPDOWN_CLASSW, 240, 10, 10, 14, u""},
    {22019, 0, TRACKBAR_CLASSW, 140, 30, 100, 15, u""},
    {IDOK, DLGCLASS_ATOM_BUTTON, u"", 200, 220, 50, 14, u"&OK"},
    {IDCANCEL, DLGCLASS_ATOM_BUTTON, u"", 256, 220, 50, 14, u"Cancel"},
};

TEST(DialogTemplates, ExtendedTemplateParsesWithFontAndControls) {
    plat::DialogTemplateData d;
    ASSERT_TRUE(plat::LoadDialogTemplate(SampleModule(), MAKEINTRESOURCEW(20000), &d));
    EXPECT_TRUE(d.extended);
    // All three bits must be set; the mask drops every other style bit.
    EXPECT_EQ(d.style & (DS_CONTROL | WS_CHILD | WS_CAPTION), DWORD(DS_CONTROL | WS_CHILD | WS_CAPTION));
    EXPECT_EQ(d.cx, 316);
    EXPECT_EQ(d.cy, 246);
    EXPECT_EQ(d.title, u"Sample dialog");
    ASSERT_TRUE(d.hasFont);
    EXPECT_EQ(d.typeface, u"Verdana");
    EXPECT_EQ(d.pointSize, 8);
    EXPECT_EQ(d.weight, 400);
    // Charset 1 is DEFAULT_CHARSET.
    EXPECT_EQ(d.charset, 1);
    // Items are compared one to one with kItems, in template order.
    ASSERT_EQ(d.items.size(), std::size(kItems));
    for (size_t i = 0; i < d.items.size(); ++i) {
        const auto& item = d.items[i];
        const auto& want = kItems[i];
        // SCOPED_TRACE adds the item index to every failure inside this loop.
        SCOPED_TRACE(i);
        EXPECT_EQ(item.id, want.id);
        // A nonzero atom means the class is stored as an ordinal; otherwise it is a name compared
        // without regard to case.
        if (want.atom) {
            EXPECT_TRUE(item.windowClass.isOrdinal);
            EXPECT_EQ(item.windowClass.ordinal, want.atom);
        } else {
            // Narrow replaces non-ASCII characters with '?' so the failure message stays
            // printable.
            EXPECT_TRUE(SameClass(item.windowClass, want.named)) << Narrow(item.windowClass.text);
        }
        EXPECT_EQ(item.x, want.x);
        EXPECT_EQ(item.y, want.y);
        EXPECT_EQ(item.cx, want.cx);
        EXPECT_EQ(item.cy, want.cy);
        // Every item title is stored as text, even the empty titles of the combo box, up-down and
        // trackbar controls.
        EXPECT_FALSE(item.title.isOrdinal);
        EXPECT_EQ(item.title.text, want.text);
        EXPECT_TRUE(item.style & WS_CHILD);
    }
    // The low four bits of a combo box style hold its kind, so the drop-down list is checked
    // without the other flags.
    EXPECT_EQ(d.items[5].style & 0xF, DWORD(CBS_DROPDOWNLIST));
    EXPECT_EQ(d.items[6].style & (UDS_ARROWKEYS | UDS_SETBUDDYINT), DWORD(UDS_ARROWKEYS | UDS_SETBUDDYINT));
    // FindItem returns a pointer into items itself, and null for an id that no item has.
    EXPECT_EQ(d.FindItem(22019), &d.items[7]);
    EXPECT_EQ(d.FindItem(4711), nullptr);
}

TEST(DialogTemplates, PlainTemplateParsesWithIconControl) {
    plat::DialogTemplateData d;
    ASSERT_TRUE(plat::LoadDialogTemplate(SampleModule(), MAKEINTRESOURCEW(20002), &d));
    EXPECT_FALSE(d.extended);
    EXPECT_EQ(d.title, u"Plain dialog");
    EXPECT_EQ(d.cx, 220);
    EXPECT_EQ(d.cy, 80);
    // The plain template still carries a font, here with its typeface and point size only.
    EXPECT_EQ(d.typeface, u"MS Shell Dlg");
    EXPECT_EQ(d.pointSize, 8);
    ASSERT_EQ(d.items.size(), 2u);
    EXPECT_EQ(d.items[0].id, 12600u);
    EXPECT_EQ(d.items[0].windowClass.ordinal, DLGCLASS_ATOM_STATIC);
    EXPECT_EQ(d.items[0].style & SS_TYPEMASK, DWORD(SS_ICON));
    ASSERT_TRUE(d.items[0].title.isOrdinal); // the icon resource by number
    EXPECT_EQ(d.items[0].title.ordinal, 1);
    EXPECT_EQ(d.items[1].id, DWORD(IDCANCEL));
}

TEST(DialogTemplates, FoundByNumberByNameAndByNumberText) {
    struct Case {
        LPCWSTR name;
        std::u16string title;
    } cases[] = {{MAKEINTRESOURCEW(20000), u"Sample dialog"},
                 {u"#20000", u"Sample dialog"},
                 {u"IDB_SAMPLE_NAMED", u"Named dialog"},
                 {u"idb_sample_named", u"Named dialog"}};
    // The same dialog is found by ordinal, by "#20000" read as a number, and by name in either
    // case.
    for (const auto& c : cases) {
        plat::DialogTemplateData d;
        ASSERT_TRUE(plat::LoadDialogTemplate(SampleModule(), c.name, &d));
        EXPECT_EQ(d.title, c.title);
    }
    // 20001 is used only as a string id and is not a dialog, "IDB_NOT_THERE" does not exist, and
    // "#x1" is not a number.
    for (LPCWSTR missing : std::initializer_list<LPCWSTR>{MAKEINTRESOURCEW(20001), u"IDB_NOT_THERE", u"#x1"}) {
        plat::DialogTemplateData d;
        SetLastError(0);
        EXPECT_FALSE(plat::LoadDialogTemplate(SampleModule(), missing, &d));
        // Each of the three misses reports name-not-found, not type-not-found.
        EXPECT_EQ(GetLastError(), DWORD(ERROR_RESOURCE_NAME_NOT_FOUND));
    }
}

TEST(DialogTemplates, WritingBackGivesTheCompilersBytes) {
    for (LPCWSTR name : std::initializer_list<LPCWSTR>{MAKEINTRESOURCEW(20000), MAKEINTRESOURCEW(20002),
                                                       u"IDB_SAMPLE_NAMED"}) {
        auto raw = ResourceBytes(SampleModule(), name, RT_DIALOG);
        ASSERT_FALSE(raw.empty());
        plat::DialogTemplateData d;
        // Parsing and then serializing must reproduce the stored bytes exactly, for the extended,
        // plain and named templates alike.
        ASSERT_TRUE(plat::ParseDialogTemplate(raw.data(), raw.size(), &d));
        auto written = plat::SerializeDialogTemplate(d);
        // Comparing as byte strings reports the whole contents when they differ.
        EXPECT_EQ(std::basic_string<BYTE>(written.begin(), written.end()), raw);
    }
}

TEST(ResourceLookup, LanguageAndEnumeration) {
    EXPECT_NE(FindResourceExW(SampleModule(), RT_DIALOG, MAKEINTRESOURCEW(20000), 0x0409), nullptr);
    SetLastError(0);
    // The dialog exists only in language 0x0409, so 0x0407 gives language-not-found.
    EXPECT_EQ(FindResourceExW(SampleModule(), RT_DIALOG, MAKEINTRESOURCEW(20000), 0x0407), nullptr);
    EXPECT_EQ(GetLastError(), DWORD(ERROR_RESOURCE_LANG_NOT_FOUND));
    SetLastError(0);
    // Type 23 is absent from the module, which gives type-not-found.
    EXPECT_EQ(FindResourceW(SampleModule(), MAKEINTRESOURCEW(1), MAKEINTRESOURCEW(23)), nullptr);
    EXPECT_EQ(GetLastError(), DWORD(ERROR_RESOURCE_TYPE_NOT_FOUND));
    // Type 5 is RT_DIALOG, so the ANSI lookup finds the named dialog.
    EXPECT_NE(FindResourceA(SampleModule(), "IDB_SAMPLE_NAMED", MAKEINTRESOURCEA(5)), nullptr);

    std::vector<std::u16string> names;
    // The callback receives the vector through param; ordinal names are turned into "#n" text so
    // that both kinds can be compared as strings, and returning TRUE keeps the enumeration going.
    EnumResourceNamesW(
        SampleModule(), RT_DIALOG,
        [](HMODULE, LPCWSTR, LPWSTR name, LONG_PTR param) -> BOOL {
            auto* out = reinterpret_cast<std::vector<std::u16string>*>(param);
            if (!IS_INTRESOURCE(name)) {
                out->push_back(name);
                return TRUE;
            }
            std::u16string text = u"#";
            for (char c : std::to_string(reinterpret_cast<ULONG_PTR>(name))) text.push_back(char16_t(c));
            out->push_back(text);
            return TRUE;
        },
        reinterpret_cast<LONG_PTR>(&names));
    // The names are sorted because the test does not rely on the order of enumeration.
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::u16string>{u"#20000", u"#20002", u"IDB_SAMPLE_NAMED"}));
}

TEST(MenuTemplates, PlainAndExtendedMenus) {
    plat::MenuTemplateData plain;
    ASSERT_TRUE(plat::LoadMenuTemplate(SampleModule(), MAKEINTRESOURCEW(100), &plain));
    EXPECT_FALSE(plain.extended);
    ASSERT_EQ(plain.items.size(), 2u);
    const auto& file = plain.items[0];
    EXPECT_TRUE(file.popup);
    EXPECT_EQ(file.text, u"&File");
    ASSERT_EQ(file.children.size(), 3u);
    EXPECT_EQ(file.children[0].id, 101u);
    EXPECT_EQ(file.children[0].text, u"&Open...");
    // A separator carries id 0 and empty text.
    EXPECT_EQ(file.children[1].id, 0u); // separator
    EXPECT_EQ(file.children[1].text, u"");
    EXPECT_EQ(file.children[2].id, 102u);
    // Bit 0x1 of the item type marks the item as grayed.
    EXPECT_EQ(file.children[2].type & 0x1, 0x1u); // MF_GRAYED
    EXPECT_EQ(plain.items[1].id, 103u);
    EXPECT_EQ(plain.items[1].text, u"&About");

    plat::MenuTemplateData ex;
    ASSERT_TRUE(plat::LoadMenuTemplate(SampleModule(), MAKEINTRESOURCEW(200), &ex));
    EXPECT_TRUE(ex.extended);
    ASSERT_EQ(ex.items.size(), 1u);
    EXPECT_TRUE(ex.items[0].popup);
    // In the extended menu the popup has an id of its own, 201.
    EXPECT_EQ(ex.items[0].id, 201u);
    EXPECT_EQ(ex.items[0].text, u"&Printer");
    ASSERT_EQ(ex.items[0].children.size(), 2u);
    EXPECT_EQ(ex.items[0].children[1].id, 203u);
    EXPECT_EQ(ex.items[0].children[1].text, u"&Clean now");
}

} // namespace
