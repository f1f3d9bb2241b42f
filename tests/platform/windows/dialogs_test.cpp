// Dialogs built from the templates of a resource module: controls with their classes, ids and
// texts, dialog units from the dialog font, numbered and named templates, modal loops answered by
// the automation, answers through DWLP_MSGRESULT, keyboard navigation, and message boxes in the
// user's language.
#include <map>

#include "plat/process.h"
#include "windows_fixture.hpp"

namespace {

using namespace wintest;
namespace au = plat::automation;

class Dialogs : public WindowsTest {
protected:
    void SetUp() override {
        WindowsTest::SetUp();
        ASSERT_TRUE(TestModule());
        WNDCLASSEXW wc{sizeof(wc)};
        wc.lpfnWndProc = DefWindowProcW;
        wc.hbrBackground = static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH));
        wc.lpszClassName = u"TrvTestPicture";
        RegisterClassExW(&wc); // may exist from an earlier test of the process
    }
};

struct Seen {
    LPARAM initParam = 0;
    std::vector<WPARAM> commands;
};
Seen g_seen;

INT_PTR RecordingDialog(HWND d, UINT m, WPARAM wp, LPARAM lp) {
    switch (m) {
    case WM_INITDIALOG: g_seen.initParam = lp; return TRUE;
    case WM_COMMAND:
        g_seen.commands.push_back(wp);
        if (LOWORD(wp) == IDOK || LOWORD(wp) == IDCANCEL) EndDialog(d, LOWORD(wp));
        return TRUE;
    default: return FALSE;
    }
}

std::u16string ClassOf(HWND w) {
    WCHAR name[64] = {};
    GetClassNameW(w, name, 64);
    return name;
}

TEST_F(Dialogs, ANumberedTemplateGivesItsControls) {
    g_seen = {};
    HWND d = CreateDialogParamW(TestModule(), MAKEINTRESOURCEW(IDD_CONTROLS), nullptr, RecordingDialog, 1234);
    ASSERT_TRUE(d);
    EXPECT_EQ(g_seen.initParam, 1234);
    EXPECT_EQ(TextOf(d), u"Controls");
    const std::map<int, std::u16string> classes = {
        {IDC_LABEL, u"Static"},           {IDC_EDIT, u"Edit"},
        {IDC_SPIN, u"msctls_updown32"},   {IDC_CHECK, u"Button"},
        {IDC_RADIO1, u"Button"},          {IDC_COMBO, u"ComboBox"},
        {IDC_SLIDER, u"msctls_trackbar32"}, {IDC_PROGRESS, u"msctls_progress32"},
        {IDC_GROUP, u"Button"},           {IDC_PICTURE, u"TrvTestPicture"},
        {IDC_BLACK, u"Static"},           {IDOK, u"Button"},
        {IDCANCEL, u"Button"}};
    for (const auto& [id, cls] : classes) {
        HWND item = GetDlgItem(d, id);
        ASSERT_TRUE(item) << id;
        EXPECT_EQ(ClassOf(item), cls) << id;
        EXPECT_EQ(GetParent(item), d);
    }
    EXPECT_EQ(TextOf(GetDlgItem(d, IDC_LABEL)), u"Name:");
    EXPECT_EQ(TextOf(GetDlgItem(d, IDOK)), u"OK");
    // The first control that takes the tab key has the focus.
    EXPECT_EQ(GetFocus(), GetDlgItem(d, IDC_EDIT));
    SetLastError(0);
    EXPECT_EQ(GetDlgItem(d, 4242), nullptr);
    EXPECT_EQ(GetLastError(), DWORD(ERROR_CONTROL_ID_NOT_FOUND));
}

TEST_F(Dialogs, DialogUnitsComeFromTheDialogFont) {
    HWND d = CreateDialogParamW(TestModule(), MAKEINTRESOURCEW(IDD_CONTROLS), nullptr, RecordingDialog, 0);
    ASSERT_TRUE(d);
    // Base units of the template's font: the average width of the 52 letters (rounded) and the
    // character height.
    HFONT font = reinterpret_cast<HFONT>(SendMessageW(d, WM_GETFONT, 0, 0));
    ASSERT_TRUE(font);
    HDC dc = CreateCompatibleDC(nullptr);
    SelectObject(dc, font);
    SIZE s{};
    GetTextExtentPoint32W(dc, u"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz", 52, &s);
    TEXTMETRICW tm{};
    GetTextMetricsW(dc, &tm);
    DeleteDC(dc);
    int bx = (s.cx / 26 + 1) / 2, by = tm.tmHeight;
    RECT units{0, 0, 4, 8};
    ASSERT_TRUE(MapDialogRect(d, &units));
    EXPECT_EQ(units.right, bx);
    EXPECT_EQ(units.bottom, by);
    // The OK button sits at 90, 104 (50 x 14) dialog units of the client area.
    RECT expected{90, 104, 140, 118}, actual;
    MapDialogRect(d, &expected);
    GetWindowRect(GetDlgItem(d, IDOK), &actual);
    MapWindowPoints(nullptr, d, reinterpret_cast<POINT*>(&actual), 2);
    EXPECT_EQ(actual.left, expected.left);
    EXPECT_EQ(actual.top, expected.top);
    EXPECT_EQ(actual.right, expected.right);
    EXPECT_EQ(actual.bottom, expected.bottom);
    // The client area is the template's 200 x 124 units.
    RECT client, size{0, 0, 200, 124};
    GetClientRect(d, &client);
    MapDialogRect(d, &size);
    EXPECT_EQ(client.right, size.right);
    EXPECT_EQ(client.bottom, size.bottom);
    // A window that is not a dialog has no dialog units.
    EXPECT_FALSE(MapDialogRect(Recorder(), &units));
}

TEST_F(Dialogs, ModalDialogsByNameAreAnsweredByTheAutomation) {
    HWND owner = Recorder();
    bool ownerDisabled = false;
    au::OnDialog(au::Match::Named(u"named"), [&](au::Dialog& d, const au::DialogEvent& e) {
        ownerDisabled = !IsWindowEnabled(owner);
        EXPECT_EQ(e.caption, u"Named");
        EXPECT_TRUE(IsWindowVisible(d.Window()));
        EXPECT_TRUE(d.Click(IDOK));
    });
    g_seen = {};
    EXPECT_EQ(DialogBoxParamW(TestModule(), u"NAMED", owner, RecordingDialog, 0), IDOK);
    EXPECT_TRUE(ownerDisabled);
    EXPECT_TRUE(IsWindowEnabled(owner));
    ASSERT_EQ(g_seen.commands.size(), 1u);
    EXPECT_EQ(g_seen.commands[0], WPARAM(MAKELONG(IDOK, BN_CLICKED)));

    // No handler: the loop ends the dialog with the unanswered result once it is idle.
    EXPECT_EQ(DialogBoxParamW(TestModule(), MAKEINTRESOURCEW(IDD_CONTROLS), owner, RecordingDialog, 0), IDCANCEL);
    auto log = au::Log();
    ASSERT_EQ(log.size(), 2u);
    EXPECT_EQ(log[0].event.templateName, u"NAMED");
    EXPECT_TRUE(log[0].answered);
    EXPECT_EQ(log[0].result, IDOK);
    EXPECT_EQ(log[1].event.templateId, IDD_CONTROLS);
    EXPECT_FALSE(log[1].answered);
}

TEST_F(Dialogs, MissingTemplatesAndControlClassesFailTheDialog) {
    SetLastError(0);
    EXPECT_EQ(DialogBoxParamW(TestModule(), MAKEINTRESOURCEW(999), nullptr, RecordingDialog, 0), -1);
    EXPECT_NE(GetLastError(), 0u);
    ASSERT_TRUE(UnregisterClassW(u"TrvTestPicture", nullptr));
    EXPECT_EQ(CreateDialogParamW(TestModule(), MAKEINTRESOURCEW(IDD_CONTROLS), nullptr, RecordingDialog, 0), nullptr);
}

HBRUSH g_brush = nullptr;
INT_PTR AnsweringDialog(HWND d, UINT m, WPARAM wp, LPARAM lp) {
    switch (m) {
    case WM_INITDIALOG: SetWindowLongPtrW(d, DWLP_USER, lp); return TRUE;
    case WM_NOTIFY: SetWindowLongPtrW(d, DWLP_MSGRESULT, 5); return TRUE;
    case WM_CTLCOLORSTATIC: return reinterpret_cast<INT_PTR>(g_brush);
    case WM_APP: return TRUE; // handled without setting a result
    default: return FALSE;
    }
}

TEST_F(Dialogs, AnswersComeFromTheResultSlotExceptForColours) {
    g_brush = static_cast<HBRUSH>(GetStockObject(GRAY_BRUSH));
    HWND d = CreateDialogParamW(TestModule(), u"NAMED", nullptr, AnsweringDialog, 77);
    ASSERT_TRUE(d);
    EXPECT_EQ(GetWindowLongPtrW(d, DWLP_USER), 77);
    NMHDR nm{d, 0, 0};
    EXPECT_EQ(SendMessageW(d, WM_NOTIFY, 0, reinterpret_cast<LPARAM>(&nm)), 5);
    EXPECT_EQ(SendMessageW(d, WM_APP, 0, 0), 0); // the slot was cleared before the call
    EXPECT_EQ(reinterpret_cast<HBRUSH>(SendMessageW(d, WM_CTLCOLORSTATIC, 0, 0)), g_brush);
}

INT_PTR ListeningDialog(HWND d, UINT m, WPARAM wp, LPARAM lp) {
    if (m == WM_INITDIALOG) return TRUE;
    if (m == WM_COMMAND) {
        g_seen.commands.push_back(wp);
        return TRUE;
    }
    return FALSE;
}

TEST_F(Dialogs, KeysMoveTheFocusAndAnswerTheDialog) {
    g_seen = {};
    HWND d = CreateDialogParamW(TestModule(), MAKEINTRESOURCEW(IDD_CONTROLS), nullptr, ListeningDialog, 0);
    ASSERT_TRUE(d);
    auto key = [&](WPARAM vk) {
        MSG m{GetFocus(), WM_KEYDOWN, vk, 0, 0, {}};
        EXPECT_TRUE(IsDialogMessageW(d, &m));
    };
    ASSERT_EQ(GetFocus(), GetDlgItem(d, IDC_EDIT));
    key(VK_TAB);
    EXPECT_EQ(GetFocus(), GetDlgItem(d, IDC_CHECK));
    key(VK_TAB);
    EXPECT_EQ(GetFocus(), GetDlgItem(d, IDC_RADIO1));
    g_seen.commands.clear();
    key(VK_RETURN); // the default button answers
    key(VK_ESCAPE);
    std::vector<WORD> ids;
    for (WPARAM c : g_seen.commands)
        if (HIWORD(c) == BN_CLICKED) ids.push_back(LOWORD(c));
    EXPECT_EQ(ids, (std::vector<WORD>{IDOK, IDCANCEL}));
}

TEST_F(Dialogs, MessageBoxesAreAnsweredByTheAutomation) {
    HWND owner = Recorder();
    au::OnDialog(au::Match::Caption(u"Factory defaults"), [&](au::Dialog& d, const au::DialogEvent& e) {
        EXPECT_EQ(e.kind, au::DialogKind::MessageBox);
        EXPECT_EQ(e.text, u"Reset to factory defaults?");
        EXPECT_EQ(e.style, UINT(MB_OKCANCEL | MB_ICONWARNING));
        EXPECT_TRUE(d.Item(IDOK) && d.Item(IDCANCEL));
        d.Click(IDOK);
    });
    EXPECT_EQ(MessageBoxW(owner, u"Reset to factory defaults?", u"Factory defaults", MB_OKCANCEL | MB_ICONWARNING), IDOK);
    EXPECT_TRUE(IsWindowEnabled(owner));
    // Without a caption the box is titled "Error".
    std::u16string caption;
    au::OnDialog(au::Match::Kind(au::DialogKind::MessageBox),
                 [&](au::Dialog& d, const au::DialogEvent& e) { caption = e.caption; d.Click(IDOK); });
    MessageBoxW(nullptr, u"text", nullptr, MB_OK);
    EXPECT_EQ(caption, u"Error");
}

// A message box speaks the user's language (the thread locale's) in its buttons and its default
// caption: the desktop's words of each language the driver package speaks, the Chinese script by
// the region, and English for a language the package does not speak.
TEST_F(Dialogs, MessageBoxesSpeakTheUsersLanguage) {
    struct Case {
        const char* name;
        LANGID language;
        const char16_t *yes, *no, *cancel, *caption;
    };
    const Case cases[] = {
        {"German", 0x0407, u"&Ja", u"&Nein", u"Abbrechen", u"Fehler"},
        {"Spanish", 0x0C0A, u"&S\u00ED", u"&No", u"Cancelar", u"Error"},
        {"Russian", 0x0419, u"&\u0414\u0430", u"&\u041D\u0435\u0442", u"\u041E\u0442\u043C\u0435\u043D\u0430",
         u"\u041E\u0448\u0438\u0431\u043A\u0430"},
        {"Chinese, Hong Kong", 0x0C04, u"\u662F(&Y)", u"\u5426(&N)", u"\u53D6\u6D88", u"\u932F\u8AA4"},
        {"Chinese, Singapore", 0x1004, u"\u662F(&Y)", u"\u5426(&N)", u"\u53D6\u6D88", u"\u9519\u8BEF"},
        {"Greek, not spoken", 0x0408, u"&Yes", u"&No", u"Cancel", u"Error"},
    };
    const LANGID language = GetUserDefaultUILanguage();
    const LCID locale = GetThreadLocale();
    for (const Case& c : cases) {
        TrvSetLocale(c.language, c.language);
        std::u16string caption, yes, no, cancel;
        au::OnDialog(au::Match::Kind(au::DialogKind::MessageBox), [&](au::Dialog& d, const au::DialogEvent& e) {
            caption = e.caption;
            yes = d.Text(IDYES);
            no = d.Text(IDNO);
            cancel = d.Text(IDCANCEL);
            d.Click(IDNO);
        });
        EXPECT_EQ(MessageBoxW(nullptr, u"Question", nullptr, MB_YESNOCANCEL), IDNO) << c.name;
        EXPECT_EQ(caption, c.caption) << c.name;
        EXPECT_EQ(yes, c.yes) << c.name;
        EXPECT_EQ(no, c.no) << c.name;
        EXPECT_EQ(cancel, c.cancel) << c.name;
    }
    TrvSetLocale(language, locale);
}

TEST_F(Dialogs, EscapeClosesAMessageBoxOnlyWhenItCanBeCancelled) {
    struct Case {
        UINT type;
        int escape; // what Escape answers
    };
    const Case cases[] = {{MB_OK, IDOK}, {MB_OKCANCEL, IDCANCEL}, {MB_YESNOCANCEL, IDCANCEL},
                          {MB_RETRYCANCEL, IDCANCEL}};
    au::SetUnansweredResult(-7); // so that a box Escape leaves open would show it
    for (const Case& c : cases) {
        au::OnDialog(au::Match::Kind(au::DialogKind::MessageBox), [](au::Dialog& d, const au::DialogEvent&) {
            PostMessageW(GetFocus(), WM_KEYDOWN, VK_ESCAPE, 0);
            d.Pump();
        });
        EXPECT_EQ(MessageBoxW(nullptr, u"Question", u"Box", c.type), c.escape) << c.type;
    }
}

} // namespace
