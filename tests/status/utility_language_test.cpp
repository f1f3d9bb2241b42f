// The status utility's texts: the language library of the user's language from the 32-bit driver
// directory, where a 64-bit installation holds none, so that the utility then shows its own
// English texts; which language counts; and texts a library lacks.
#include <cstdio>
#include <string>
#include <utility>
#include <vector>

#include "../rendered_fit.h"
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

// What the alert can show, in every language library and screen class: every printer message of
// both families with the answer buttons of its row, and the firmware offer. Each text fits its
// control whole (the answers' captions included: they are what the printer is told), and no
// button lies over the message text as the box lays it out or over another button. The messages
// are shown as a refresh shows them; one case per language, so that ctest -j spreads them.
struct AlertLanguage {
    const char* library;
    LANGID id;
};
const AlertLanguage kAlertLanguages[] = {
    {"trvmeng.so", 0x0809}, {"trvmusa.so", 0x0409}, {"trvmdeu.so", 0x0407}, {"trvmfra.so", 0x040C},
    {"trvmita.so", 0x0410}, {"trvmspa.so", 0x040A}, {"trvmpor.so", 0x0816}, {"trvmplk.so", 0x0415},
    {"trvmrus.so", 0x0419}, {"trvmtur.so", 0x041F}, {"trvmdan.so", 0x0406}, {"trvmjpn.so", 0x0411},
    {"trvmkor.so", 0x0412}, {"trvmchs.so", 0x0804}, {"trvmcht.so", 0x0404}, {"trvmrom.so", 0x0418},
};
void PrintTo(const AlertLanguage& language, std::ostream* out) { *out << language.library; }

// Every message the alert decodes, each with the widest numbers its format gives.
std::vector<std::pair<std::string, AlertMessage>> EveryAlertMessage() {
    std::vector<std::pair<std::string, AlertMessage>> messages;
    for (int n = 1; n <= 38; ++n) {
        char descriptor[32];
        std::snprintf(descriptor, sizeof descriptor, "&&&RSL%04d,9999", n);
        messages.emplace_back(descriptor, DecodeMainRangeMessage(descriptor));
    }
    std::vector<DWORD> errors = {14, 15, 104, 111, 115, 500, 9000, 9001, 9002, 9003};
    for (DWORD e = 1024; e <= 1069; ++e) errors.push_back(e);
    for (DWORD e = 2048; e <= 2055; ++e) errors.push_back(e);
    for (DWORD e : errors)
        messages.emplace_back("second family " + std::to_string(e), DecodeSarnetMessage((e << 16) | 0xFFFF));
    return messages;
}

class AlertFit : public StatusLanguage, public ::testing::WithParamInterface<AlertLanguage> {
protected:
    // What does not fit in the alert's content as it shows now.
    static std::vector<std::string> Problems(HWND content) {
        std::vector<std::string> problems = renderfit::TextOverflows(content);
        HWND message = GetDlgItem(content, IDC_MESSAGE_TEXT);
        const RECT text = renderfit::RectIn(content, message);
        const SIZE laidOut = renderfit::Measure(message, reinterpret_cast<HFONT>(SendMessageW(message, WM_GETFONT, 0, 0)),
                                                renderfit::WindowTextOf(message), text.right - text.left, true, false);
        RECT client{};
        GetClientRect(content, &client);
        std::vector<renderfit::Placed> buttons;
        for (const renderfit::Placed& p : renderfit::ShownChildren(content))
            if (p.Is(u"Button")) buttons.push_back(p);
        for (size_t i = 0; i < buttons.size(); ++i) {
            const RECT& b = buttons[i].rect;
            if (!renderfit::Holds(client, b)) problems.push_back(buttons[i].Name() + " leaves the alert");
            const bool clear = b.top >= text.top + laidOut.cy || b.left >= text.right || b.right <= text.left;
            if (!clear) problems.push_back(buttons[i].Name() + " covers the message text");
            for (size_t j = i + 1; j < buttons.size(); ++j)
                if (!renderfit::Apart(b, buttons[j].rect))
                    problems.push_back(buttons[i].Name() + " overlaps " + buttons[j].Name());
        }
        return problems;
    }
};

TEST_P(AlertFit, EveryMessageAndAnswerFitsTheAlert) {
    const AlertLanguage& language = GetParam();
    UseVirtualClock();
    InstallLibrary(language.library, ThirtyTwoBitDrivers());
    TrvSetLocale(language.id, language.id);
    for (int dpi : {96, 120, 144}) {
        TrvSetScreen(1280, 800, dpi);
        WriteStatusRecord({.descriptor = "&&&RSL0001,0000", .statusCode = 6});
        Run(u"Card Printer", [&](AlertView& a) {
            ASSERT_TRUE(a.Shown());
            auto* content = reinterpret_cast<CDisplayDlg*>(GetWindowLongPtrW(a.content, DWLP_USER));
            ASSERT_NE(content, nullptr);
            // Decoded here, in the alert's language.
            for (const auto& [name, message] : EveryAlertMessage()) {
                ASSERT_TRUE(message.Changes) << name;
                content->ShowMessage(message);
                for (const std::string& problem : Problems(a.content))
                    ADD_FAILURE() << language.library << " at " << dpi << " dpi, " << name << ": " << problem;
                // The cleaning question and its two answers, for a person to look at.
                if (name == "&&&RSL0021,9999")
                    EXPECT_TRUE(a.SavePng(std::string("alert-") + language.library + "-" + std::to_string(dpi) +
                                          "-cleaning.png"));
            }
            // The firmware offer: its text above the install button.
            SetDlgItemTextW(a.content, IDC_MESSAGE_TEXT, LocalText(IDS_NEW_FIRMWARE).c_str());
            SetDlgItemTextW(a.content, IDC_INSTALL_BUTTON, LocalText(IDS_INSTALL).c_str());
            ShowWindow(GetDlgItem(a.content, IDC_ANSWER1_BUTTON), SW_HIDE);
            ShowWindow(GetDlgItem(a.content, IDC_ANSWER2_BUTTON), SW_HIDE);
            // Raised above the message text, which reaches under it, as the utility shows its offer.
            SetWindowPos(GetDlgItem(a.content, IDC_INSTALL_BUTTON), HWND_TOP, 0, 0, 0, 0,
                         SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE | SWP_SHOWWINDOW);
            for (const std::string& problem : Problems(a.content))
                ADD_FAILURE() << language.library << " at " << dpi << " dpi, firmware offer: " << problem;
            EXPECT_TRUE(a.SavePng(std::string("alert-") + language.library + "-" + std::to_string(dpi) + ".png"));
        });
        CMessageLocaliser::DeleteInstance();
    }
}

INSTANTIATE_TEST_SUITE_P(Languages, AlertFit, ::testing::ValuesIn(kAlertLanguages),
                         [](const ::testing::TestParamInfo<AlertLanguage>& info) {
                             return std::string(info.param.library).substr(4, 3);
                         });

} // namespace
