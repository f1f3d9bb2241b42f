// The status utility's texts: the language library of the user's language from the 32-bit driver
// directory, where a 64-bit installation holds none, so that the utility then shows its own
// English texts; which language counts; and texts a library lacks.
#include "status_fixture.h"

namespace {

using namespace statustest;

void SetLangId(DWORD id) {
    HKEY key = nullptr;
    ASSERT_EQ(RegCreateKeyExW(HKEY_CURRENT_USER, u"Software\\Velmor\\Lang", 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key,
                              nullptr),
              ERROR_SUCCESS);
    RegSetValueExW(key, u"LANGID", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&id), sizeof id);
    RegCloseKey(key);
}

class StatusLanguage : public StatusUtilityTest {
protected:
    void TearDown() override {
        CMessageLocaliser::DeleteInstance();
        StatusUtilityTest::TearDown();
    }
};

TEST_F(StatusLanguage, OwnEnglishTextsWhenTheThirtyTwoBitFolderHoldsNoLibrary) {
    // The 64-bit driver directory holds the library, as on a 64-bit installation; the build's
    // folder holds every library. Neither counts.
    InstallLibrary("trvmeng.so", SixtyFourBitDrivers());
    WriteStatusRecord({.descriptor = "&&&RSL0002,0001", .statusCode = 6});
    Run(u"Card Printer", [&](AlertView& a) {
        EXPECT_EQ(a.Caption(), u"Trelvo Printer Status");
        EXPECT_EQ(au::TrayIcons().at(0).tip, u"Velmor Trelvo Status Utility");
        EXPECT_EQ(a.Text(IDC_MESSAGE_TEXT),
                  u"OUT OF CARDS\nPlease refill hopper, and ensure cards are separated.\nCode - 02:01");
        EXPECT_EQ(a.Text(IDC_ANSWER1_BUTTON), u"Retry");
        EXPECT_EQ(a.Text(IDC_ANSWER2_BUTTON), u"Cancel");
        EXPECT_TRUE(a.SavePng("english_own_texts.png"));
    });
}

TEST_F(StatusLanguage, TheUsersLibraryFromTheThirtyTwoBitFolder) {
    InstallLibrary("trvmdeu.so", ThirtyTwoBitDrivers());
    TrvSetLocale(1031, 1031);
    WriteStatusRecord({.descriptor = "&&&RSL0002,0001", .statusCode = 6});
    Run(u"Card Printer", [&](AlertView& a) {
        EXPECT_EQ(a.Caption(), LibraryText("trvmdeu.so", IDS_ALERT_CAPTION));
        EXPECT_EQ(au::TrayIcons().at(0).tip, LibraryText("trvmdeu.so", IDS_TRAY_TIP));
        EXPECT_EQ(a.Text(IDC_MESSAGE_TEXT), LibraryText("trvmdeu.so", 62052) + u"02:01");
        EXPECT_EQ(a.Text(IDC_ANSWER2_BUTTON), LibraryText("trvmdeu.so", IDS_CANCEL));
        EXPECT_NE(a.Text(IDC_ANSWER2_BUTTON), u"Cancel");
        EXPECT_TRUE(a.SavePng("german_library.png"));
    });
    // A text the library lacks comes from the program's own table.
    ASSERT_EQ(LibraryText("trvmdeu.so", 64001), u"");
    WriteStatusRecord({.driver = u"Trelvo N800 (V2)", .statusCode = 1024u << 16 | 3});
    Run(u"Card Printer", [&](AlertView& a) {
        EXPECT_EQ(a.Text(IDC_MESSAGE_TEXT), u"Feature unavailable.\nCode - 1024.3");
    });
}

TEST_F(StatusLanguage, TheLanguageComesFromTheLocaleOrTheUsersChoice) {
    InstallLibrary("trvmdeu.so", ThirtyTwoBitDrivers());
    InstallLibrary("trvmfra.so", ThirtyTwoBitDrivers());
    struct Case {
        LANGID locale;
        DWORD langId; // 0: none set
        const char16_t* printer;
        WORD language;
        const char* library;
    };
    const Case cases[] = {
        {1031, 0, u"Card Printer", 1031, "trvmdeu.so"},
        {1031, 1036, u"Card Printer", 1036, "trvmfra.so"},
        // With no printer in the record the user's choice is not read.
        {1031, 1036, u"", 1031, "trvmdeu.so"},
        // A language without a library of its own here: the program's texts.
        {1041, 0, u"Card Printer", 1041, nullptr},
    };
    for (const Case& c : cases) {
        TrvSetLocale(c.locale, c.locale);
        SetLangId(c.langId);
        WriteStatusRecord({.printer = c.printer});
        CMessageLocaliser* localiser = CMessageLocaliser::GetInstance();
        EXPECT_EQ(localiser->GetLanguageId(), c.language);
        EXPECT_EQ(localiser->LoadLanguageLibrary(LANGUAGE_LIBRARY_PREFIX) != FALSE, c.library != nullptr);
        EXPECT_EQ(localiser->GetText(IDS_CANCEL), c.library ? LibraryText(c.library, IDS_CANCEL) : u"Cancel");
        EXPECT_EQ(localiser->GetText(65000), u"") << "an id nobody has";
        CMessageLocaliser::DeleteInstance();
    }
}

} // namespace
