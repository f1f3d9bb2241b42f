// The status utility's texts: the language library of the user's language from the 32-bit driver
// directory, where a 64-bit installation holds none, so that the utility then shows its own
// English texts; which language counts; and texts a library lacks.
#include <cstdio>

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

// Every printer message of the main range, in every language library, fits the alert's message
// box whole: its code line shows, and no answer button covers it.
TEST_F(StatusLanguage, EveryMessageFitsTheAlertInEveryLanguage) {
    struct Language {
        const char* library;
        LANGID id;
    };
    const Language languages[] = {
        {"trvmeng.so", 0x0809}, {"trvmusa.so", 0x0409}, {"trvmdeu.so", 0x0407}, {"trvmfra.so", 0x040C},
        {"trvmita.so", 0x0410}, {"trvmspa.so", 0x040A}, {"trvmpor.so", 0x0816}, {"trvmplk.so", 0x0415},
        {"trvmrus.so", 0x0419}, {"trvmtur.so", 0x041F}, {"trvmdan.so", 0x0406}, {"trvmjpn.so", 0x0411},
        {"trvmkor.so", 0x0412}, {"trvmchs.so", 0x0804}, {"trvmcht.so", 0x0404}, {"trvmrom.so", 0x0418},
    };
    UseVirtualClock();
    for (const Language& language : languages) {
        InstallLibrary(language.library, ThirtyTwoBitDrivers());
        TrvSetLocale(language.id, language.id);
        WriteStatusRecord({.descriptor = "&&&RSL0001,0000", .statusCode = 6});
        Run(u"Card Printer", [&](AlertView& a) {
            ASSERT_TRUE(a.Shown());
            HWND box = GetDlgItem(a.content, IDC_MESSAGE_TEXT);
            RECT room;
            GetWindowRect(box, &room);
            for (int n = 1; n <= 38; ++n) {
                char descriptor[32];
                std::snprintf(descriptor, sizeof descriptor, "&&&RSL%04d,0000", n);
                WriteStatusRecord({.descriptor = descriptor, .statusCode = 6});
                a.RunFor(STATUS_REFRESH_MS);
                const std::u16string text = a.Text(IDC_MESSAGE_TEXT);
                const std::u16string code = {char16_t(u'0' + n / 10), char16_t(u'0' + n % 10), u':', u'0', u'0'};
                ASSERT_EQ(text.substr(text.size() - std::min(text.size(), code.size())), code) << descriptor;
                // The text as the box lays it out: its width, its font, its line breaks.
                HDC dc = GetDC(box);
                HGDIOBJ old = SelectObject(dc, reinterpret_cast<HGDIOBJ>(SendMessageW(box, WM_GETFONT, 0, 0)));
                RECT needed = {0, 0, room.right - room.left, 0};
                DrawTextW(dc, text.c_str(), int(text.size()), &needed, DT_CALCRECT | DT_WORDBREAK | DT_NOPREFIX | DT_EXPANDTABS);
                SelectObject(dc, old);
                ReleaseDC(box, dc);
                EXPECT_LE(needed.bottom, room.bottom - room.top) << language.library << " " << descriptor;
                for (int button : {IDC_ANSWER1_BUTTON, IDC_ANSWER2_BUTTON}) {
                    if (!a.Visible(button)) continue;
                    RECT b;
                    GetWindowRect(GetDlgItem(a.content, button), &b);
                    const bool apart = b.top >= room.top + needed.bottom || b.left >= room.right || b.right <= room.left;
                    EXPECT_TRUE(apart) << language.library << " " << descriptor << ": a button covers the text";
                }
            }
        });
    }
}

} // namespace
