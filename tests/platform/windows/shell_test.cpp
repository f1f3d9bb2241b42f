// Shell and common dialogs: tray icons listed and clicked, pop-up menus whose command the
// automation chooses, shell requests recorded without running anything, and the file dialogs
// bound by name from "comdlg32", and the halftone colour-adjustment dialog bound from "htui", both
// answered by the automation.
#include <cstring>
#include <filesystem>
#include <fstream>

#include "plat/commdlg.h"
#include "plat/htmlhelp.h"
#include "plat/htui.h"
#include "plat/kernel.h"
#include "plat/process.h"
#include "windows_fixture.hpp"

namespace {

using namespace wintest;
namespace au = plat::automation;
namespace fs = std::filesystem;

// Each test inherits WindowsTest, so it starts with the automation on, a 1920 x 1080 screen at 96
// dpi and an empty journal, and ends with every window of the thread destroyed.
class Shell : public WindowsTest {};

// The callback message the icon is registered with; the click test finds the delivered message in
// the journal by this value.
constexpr UINT kTrayMessage = 0x402;

TEST_F(Shell, TrayIconsAreListedAndClicked) {
    HWND owner = Recorder();
    NOTIFYICONDATAW nid{};
    // A caller may state a smaller record than the whole; the fields up to the tip are read.
    nid.cbSize = offsetof(NOTIFYICONDATAW, dwState);
    nid.hWnd = owner;
    nid.uID = 0;
    nid.uFlags = NIF_MESSAGE | NIF_ICON | NIF_TIP;
    nid.uCallbackMessage = kTrayMessage;
    nid.hIcon = LoadIconW(nullptr, IDI_APPLICATION);
    std::u16string tip = u"Printer status";
    // No terminator is copied: the brace-initialised record already holds zeros in szTip, so the
    // tip ends after its fourteen characters.
    std::copy(tip.begin(), tip.end(), nid.szTip);
    ASSERT_TRUE(Shell_NotifyIconW(NIM_ADD, &nid));
    EXPECT_FALSE(Shell_NotifyIconW(NIM_ADD, &nid)); // the id is taken
    // One icon is listed because the second add with the same owner and id was refused.
    auto icons = au::TrayIcons();
    ASSERT_EQ(icons.size(), 1u);
    EXPECT_EQ(icons[0].tip, tip);
    EXPECT_EQ(icons[0].callbackMessage, kTrayMessage);

    // The click reaches the owner as the callback message, with the icon id in wParam and the
    // mouse message in lParam, as the checks below expect.
    ASSERT_TRUE(au::ClickTrayIcon(owner, 0, WM_RBUTTONUP));
    // The recording window logs every message it gets, so the callback message is searched for in
    // the thread's journal.
    auto seen = std::find_if(Journal().begin(), Journal().end(), [](const Seen& s) { return s.message == kTrayMessage; });
    ASSERT_NE(seen, Journal().end());
    EXPECT_EQ(seen->wParam, 0u);
    EXPECT_EQ(seen->lParam, LPARAM(WM_RBUTTONUP));

    // Once deleted, the icon is gone from the list, and both a second delete and a click on it
    // fail.
    ASSERT_TRUE(Shell_NotifyIconW(NIM_DELETE, &nid));
    EXPECT_TRUE(au::TrayIcons().empty());
    EXPECT_FALSE(Shell_NotifyIconW(NIM_DELETE, &nid));
    EXPECT_FALSE(au::ClickTrayIcon(owner, 0, WM_RBUTTONUP));
}

TEST_F(Shell, PopUpMenusTakeTheAutomationsCommand) {
    HWND owner = Recorder();
    // The menu comes from the tests' resource module; its first pop-up holds the tray items.
    HMENU bar = LoadMenuW(TestModule(), MAKEINTRESOURCEW(IDM_TRAY));
    ASSERT_TRUE(bar);
    HMENU tray = GetSubMenu(bar, 0);
    ASSERT_TRUE(tray);
    EXPECT_EQ(GetMenuItemCount(tray), 4);
    EXPECT_EQ(GetMenuItemID(tray, 3), UINT(IDM_EXIT));
    EXPECT_EQ(GetMenuItemID(tray, 1), 0xFFFFFFFFu); // a sub-menu
    WCHAR text[32];
    // The text is looked up by command id and keeps the ampersand that marks the mnemonic.
    GetMenuStringW(tray, IDM_EXIT, text, 32, MF_BYCOMMAND);
    EXPECT_EQ(std::u16string(text), u"E&xit");
    // Only the grey bit is compared, since the state word can carry other flags.
    EXPECT_EQ(GetMenuState(tray, IDM_ITEM2, MF_BYCOMMAND) & MF_GRAYED, UINT(MF_GRAYED));

    // Without a handler the menu closes without a choice.
    EXPECT_EQ(TrackPopupMenu(tray, TPM_RETURNCMD, 10, 10, 0, owner, nullptr), 0);
    // The automation answers each tracked menu; matching on "Exit" finds the item whose text is
    // "E&xit", whose command is IDM_EXIT.
    au::OnMenu([](HMENU menu, HWND) { return au::FindMenuCommand(menu, u"Exit"); });
    // Cleared so that only the messages of this tracking are searched below.
    Journal().clear();
    // Without TPM_RETURNCMD the call returns nonzero and the chosen command goes to the owner as
    // WM_COMMAND.
    ASSERT_TRUE(TrackPopupMenu(tray, TPM_RIGHTBUTTON, 10, 10, 0, owner, nullptr));
    // The owner is told once that the pop-up is about to be shown.
    EXPECT_EQ(MessagesOf(owner, {WM_INITMENUPOPUP}).size(), 1u);
    Pump(); // the command is posted to the owner
    auto command = std::find_if(Journal().begin(), Journal().end(), [](const Seen& s) { return s.message == WM_COMMAND; });
    ASSERT_NE(command, Journal().end());
    EXPECT_EQ(LOWORD(command->wParam), IDM_EXIT);
    // A greyed item cannot be chosen.
    au::OnMenu([](HMENU, HWND) { return UINT(IDM_ITEM2); });
    // The choice is refused, so TPM_RETURNCMD returns 0, just as when no handler answers.
    EXPECT_EQ(TrackPopupMenu(tray, TPM_RETURNCMD, 10, 10, 0, owner, nullptr), 0);
    EXPECT_TRUE(DestroyMenu(bar));
    // The error is set to 0 first, so the code read below can only have come from the call on the
    // destroyed menu.
    SetLastError(0);
    EXPECT_EQ(GetMenuItemCount(bar), -1);
    EXPECT_EQ(GetLastError(), DWORD(ERROR_INVALID_MENU_HANDLE));
}

TEST_F(Shell, ShellRequestsAreRecordedAndNothingRuns) {
    // Following the Windows convention, a value greater than 32 means success; the request is only
    // recorded.
    HINSTANCE r = ShellExecuteW(nullptr, u"open", u"https://help.example/engWeb/", nullptr, nullptr, SW_SHOWNORMAL);
    EXPECT_GT(reinterpret_cast<INT_PTR>(r), 32);
    auto requests = au::ShellRequests();
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].verb, u"open");
    EXPECT_EQ(requests[0].file, u"https://help.example/engWeb/");
    // An empty file name fails with SE_ERR_FNF.
    EXPECT_EQ(reinterpret_cast<INT_PTR>(ShellExecuteW(nullptr, u"open", u"", nullptr, nullptr, SW_SHOW)), SE_ERR_FNF);
}

TEST_F(Shell, TheHelpModuleShowsTopicsOfHelpFilesThatExist) {
    // Callers load the help module by name and bind HtmlHelp by its number.
    HMODULE module = LoadLibraryW(u"hhctrl.ocx");
    ASSERT_TRUE(module);
    // The address goes through void* on its way to the help function's pointer type.
    auto htmlHelp = reinterpret_cast<PFNHTMLHELPW>(
        reinterpret_cast<void*>(GetProcAddress(module, MAKEINTRESOURCEA(HTMLHELP_ORDINAL))));
    ASSERT_TRUE(htmlHelp);
    EXPECT_FALSE(GetProcAddress(module, MAKEINTRESOURCEA(16))); // no other number is served
    EXPECT_EQ(GetLastError(), DWORD(ERROR_PROC_NOT_FOUND));

    // The process id in the name keeps runs in separate processes from sharing one file.
    fs::path file = fs::path(testing::TempDir()) / ("help-" + std::to_string(GetCurrentProcessId()) + ".chm");
    // A file is written so that this path exists; the second call below names a path that does
    // not.
    std::ofstream(file) << "ITSF";
    const std::string narrow = file.string();
    // Each char of the narrow path becomes one char16_t, so it matches the recorded file only for
    // single-byte paths.
    std::u16string path(narrow.begin(), narrow.end());
    HWND shown = htmlHelp(nullptr, path.c_str(), HH_DISPLAY_TOPIC, reinterpret_cast<DWORD_PTR>(u"printer-tab.htm"));
    EXPECT_TRUE(shown && IsWindowVisible(shown));
    EXPECT_FALSE(htmlHelp(nullptr, u"C:\\no\\such.chm", HH_DISPLAY_TOPIC, reinterpret_cast<DWORD_PTR>(u"x.htm")));
    // The failed call is recorded as well, with shown false.
    auto requests = au::HelpRequests();
    ASSERT_EQ(requests.size(), 2u);
    EXPECT_EQ(requests[0].file, path);
    EXPECT_EQ(requests[0].topic, u"printer-tab.htm");
    EXPECT_TRUE(requests[0].shown);
    EXPECT_FALSE(requests[1].shown);
    // Closing all help windows destroys the one shown above.
    htmlHelp(nullptr, nullptr, HH_CLOSE_ALL, 0);
    EXPECT_FALSE(IsWindow(shown));
    fs::remove(file);
}

// A plain test with no fixture: it sets the layer's root and user itself and puts them back at the
// end.
TEST(ShellFolders, EachUserHasAPrivateLocalFolder) {
    const fs::path root = fs::path(testing::TempDir()) / ("folders-" + std::to_string(GetCurrentProcessId()));
    // The layer keeps its drive under this temporary root; the machine root must exist before any
    // user folder is asked for.
    ASSERT_TRUE(TrvSetRoot(root.string().c_str()));
    ASSERT_TRUE(TrvCreateMachineRoot());
    WCHAR path[MAX_PATH] = {};
    TrvSetUserName(u"ann");
    // Missing and not asked to make it: not there.
    EXPECT_EQ(SHGetFolderPathW(nullptr, CSIDL_LOCAL_APPDATA, nullptr, SHGFP_TYPE_CURRENT, path), E_FAIL);
    // With CSIDL_FLAG_CREATE the folder is made, and the Windows form of the path is reported.
    ASSERT_EQ(SHGetFolderPathW(nullptr, CSIDL_LOCAL_APPDATA | CSIDL_FLAG_CREATE, nullptr, SHGFP_TYPE_CURRENT, path), S_OK);
    EXPECT_EQ(std::u16string(path), u"C:\\Users\\ann\\AppData\\Local");
    // On disk the same folder lies under the root in lower case, c/users/ann/appdata/local.
    const fs::path profile = root / "c/users/ann";
    EXPECT_TRUE(fs::is_directory(profile / "appdata/local"));
    // The profile keeps no group or other permission bits, so only its owner can reach it.
    EXPECT_EQ(fs::status(profile).permissions() & (fs::perms::group_all | fs::perms::others_all), fs::perms::none);
    // The folder exists now, so the plain request without the create flag succeeds.
    EXPECT_EQ(SHGetFolderPathW(nullptr, CSIDL_LOCAL_APPDATA, nullptr, SHGFP_TYPE_CURRENT, path), S_OK);

    TrvSetUserName(u"bob");
    ASSERT_EQ(SHGetFolderPathW(nullptr, CSIDL_LOCAL_APPDATA | CSIDL_FLAG_CREATE, nullptr, SHGFP_TYPE_CURRENT, path), S_OK);
    EXPECT_EQ(std::u16string(path), u"C:\\Users\\bob\\AppData\\Local");
    // A user name that is no folder name, and folders the layer does not keep, are refused.
    TrvSetUserName(u"../ann");
    EXPECT_EQ(SHGetFolderPathW(nullptr, CSIDL_LOCAL_APPDATA | CSIDL_FLAG_CREATE, nullptr, SHGFP_TYPE_CURRENT, path), E_FAIL);
    TrvSetUserName(u"ann");
    // A folder id the layer does not keep gives E_INVALIDARG, unlike the E_FAIL of a folder that
    // is missing or refused.
    EXPECT_EQ(SHGetFolderPathW(nullptr, 0x0005, nullptr, SHGFP_TYPE_CURRENT, path), E_INVALIDARG);
    TrvSetUserName(nullptr);
    // The error_code overload keeps a failed removal from throwing.
    std::error_code ec;
    fs::remove_all(root, ec);
}

// Each test gets a fresh folder holding one file that the filter matches and one it does not, and
// a request record aimed at it.
class FileDialogs : public WindowsTest {
protected:
    void SetUp() override {
        WindowsTest::SetUp();
        folder = fs::path(testing::TempDir()) / ("files-" + std::to_string(GetCurrentProcessId()));
        fs::create_directories(folder);
        std::ofstream(folder / "a.mds") << "2.16";
        std::ofstream(folder / "b.txt") << "x";
        folderText = Wide(folder.string());
        // The buffer is zeroed first so that the copied pattern "*.mds" ends with a terminator;
        // the pattern is the dialog's first file name.
        std::fill(std::begin(file), std::end(file), 0);
        std::u16string initial = u"*.mds";
        std::copy(initial.begin(), initial.end(), file);
        ofn.lStructSize = sizeof(ofn);
        // Pairs of description and pattern, each ending with a null; the literal's own terminator
        // supplies the final one.
        ofn.lpstrFilter = u"Settings files (*.mds)\0*.mds\0";
        ofn.nFilterIndex = 1;
        ofn.lpstrFile = file;
        // nMaxFile and nMaxFileTitle match the sizes of the arrays they describe.
        ofn.nMaxFile = MAX_PATH;
        ofn.lpstrFileTitle = title;
        ofn.nMaxFileTitle = 512;
        // The record keeps only a pointer, so folderText is a member that lives as long as the
        // test.
        ofn.lpstrInitialDir = folderText.c_str();
        ofn.lpstrDefExt = u"mds";
        // OFN_SHOWHELP is why the dialog has the help button checked at pshHelp.
        ofn.Flags = OFN_OVERWRITEPROMPT | OFN_SHOWHELP | OFN_LONGNAMES;
    }
    void TearDown() override {
        std::error_code ec;
        fs::remove_all(folder, ec);
        WindowsTest::TearDown();
    }
    // Each byte of the string becomes one char16_t.
    static std::u16string Wide(const std::string& s) { return std::u16string(s.begin(), s.end()); }
    fs::path folder;
    std::u16string folderText;
    WCHAR file[MAX_PATH];
    WCHAR title[512] = {};
    OPENFILENAMEW ofn{};
};

TEST_F(FileDialogs, TheOpenDialogBoundByNameReturnsTheChosenFile) {
    HMODULE library = LoadLibraryW(u"comdlg32");
    ASSERT_TRUE(library);
    auto open = reinterpret_cast<PFNGETOPENFILENAMEW>(GetProcAddress(library, "GetOpenFileNameW"));
    ASSERT_TRUE(open);
    ofn.Flags |= OFN_FILEMUSTEXIST | OFN_PATHMUSTEXIST | OFN_HIDEREADONLY;
    // The handler runs while the dialog is open and must end it, here with OK.
    au::OnDialog(au::Match::Kind(au::DialogKind::FileDialog), [](au::Dialog& d, const au::DialogEvent& e) {
        EXPECT_EQ(e.caption, u"Open");
        EXPECT_EQ(d.SendItem(lst1, LB_GETCOUNT), 1); // only the settings file matches
        EXPECT_TRUE(d.Item(pshHelp));
        d.Select(lst1, 0);
        // Selecting the list entry puts its name in the file name field.
        EXPECT_EQ(d.Text(edt1), u"a.mds");
        d.Click(IDOK);
    });
    ASSERT_TRUE(open(&ofn));
    std::u16string chosen = file;
    EXPECT_EQ(chosen, Wide((folder / "a.mds").string()));
    // nFileOffset indexes the name within the full path, and nFileExtension the text after the
    // dot.
    EXPECT_EQ(chosen.substr(ofn.nFileOffset), u"a.mds");
    EXPECT_EQ(chosen.substr(ofn.nFileExtension), u"mds");
    EXPECT_EQ(std::u16string(title), u"a.mds");
    EXPECT_EQ(ofn.nFilterIndex, 1u);
}

TEST_F(FileDialogs, AMissingFileIsRefusedAndTheDialogStaysOpen) {
    ofn.Flags |= OFN_FILEMUSTEXIST;
    au::OnDialog(au::Match::Kind(au::DialogKind::FileDialog), [](au::Dialog& d, const au::DialogEvent&) {
        d.SetText(edt1, u"missing");
        d.Click(IDOK); // a message box says so; the automation closes it
        EXPECT_TRUE(IsWindowVisible(d.Window()));
        d.Click(IDCANCEL);
    });
    // Cancel returns FALSE with an extended error of 0, which tells it apart from a failure.
    EXPECT_FALSE(GetOpenFileNameW(&ofn));
    EXPECT_EQ(CommDlgExtendedError(), 0u);
    auto log = au::Log();
    // Two entries: the file dialog itself and the message box raised by the refused name.
    ASSERT_EQ(log.size(), 2u);
    EXPECT_EQ(log[1].event.kind, au::DialogKind::MessageBox);
    EXPECT_NE(log[1].event.text.find(u"missing.mds"), std::u16string::npos); // the default extension
}

TEST_F(FileDialogs, SavingOverAFileAsksFirst) {
    int asked = 0;
    // Registered before the file dialog opens, so the overwrite prompts raised inside it find an
    // answer: No the first time, Yes the second.
    au::OnDialog(au::Match::Kind(au::DialogKind::MessageBox), [&](au::Dialog& d, const au::DialogEvent& e) {
        ++asked;
        EXPECT_EQ(e.style & MB_TYPEMASK, UINT(MB_YESNO));
        d.Click(asked == 1 ? IDNO : IDYES);
    }, 2);
    au::OnDialog(au::Match::Kind(au::DialogKind::FileDialog), [](au::Dialog& d, const au::DialogEvent& e) {
        EXPECT_EQ(e.caption, u"Save As");
        // With the default extension "a" becomes a.mds, which exists, so OFN_OVERWRITEPROMPT asks.
        d.SetText(edt1, u"a");
        d.Click(IDOK); // "No": still open
        EXPECT_TRUE(IsWindowVisible(d.Window()));
        d.Click(IDOK); // "Yes"
    });
    ASSERT_TRUE(GetSaveFileNameW(&ofn));
    EXPECT_EQ(asked, 2);
    EXPECT_EQ(std::u16string(file), Wide((folder / "a.mds").string()));
}

TEST_F(FileDialogs, ATooSmallBufferIsReported) {
    ofn.nMaxFile = 5;
    au::OnDialog(au::Match::Kind(au::DialogKind::FileDialog), [](au::Dialog& d, const au::DialogEvent&) {
        d.SetText(edt1, u"a.mds");
        d.Click(IDOK);
    });
    EXPECT_FALSE(GetOpenFileNameW(&ofn));
    EXPECT_EQ(CommDlgExtendedError(), DWORD(FNERR_BUFFERTOOSMALL));
    // On FNERR_BUFFERTOOSMALL the first character holds the size needed, the path length plus one
    // for the terminator; a 30-character path gives 31.
    EXPECT_EQ(file[0], WCHAR((folder / "a.mds").string().size() + 1)); // the size needed
    // A size of 12 is not one the dialog accepts, so the call fails with CDERR_STRUCTSIZE.
    ofn.lStructSize = 12;
    EXPECT_FALSE(GetOpenFileNameW(&ofn));
    EXPECT_EQ(CommDlgExtendedError(), DWORD(CDERR_STRUCTSIZE));
}

} // namespace

namespace {

// Binds the colour adjustment dialog from htui.dll by name and keeps a record for it to edit; each
// Run makes a new sample picture.
class ColourAdjustmentDialog : public WindowsTest {
protected:
    void SetUp() override {
        WindowsTest::SetUp();
        library_ = LoadLibraryW(u"htui.dll");
        ASSERT_TRUE(library_);
        adjust_ = reinterpret_cast<PFNHTUICOLORADJUSTMENTW>(GetProcAddress(library_, "HTUI_ColorAdjustmentW"));
        ASSERT_TRUE(adjust_);
        EXPECT_TRUE(GetProcAddress(library_, "HTUI_DeviceColorAdjustmentW"));
        // In COLORADJUSTMENT order: size 24, no flags, illuminant 0, the three gammas and the
        // reference white at 10000, which the dialog shows as 1.00, and every other field 0.
        record_ = {24, 0, 0, 10000, 10000, 10000, 0, 10000, 0, 0, 0, 0};
    }
    void TearDown() override {
        // The sample is freed only if Sample() was called.
        if (sample_) GlobalFree(sample_);
        FreeLibrary(library_);
        WindowsTest::TearDown();
    }
    // A packed 24-bit picture of 8 x 4 mid-grey pixels in movable memory.
    HGLOBAL Sample() {
        // 8 pixels of 3 bytes in each of 4 rows is 96 bytes; a row is 24 bytes, already a multiple
        // of 4, so no padding is needed.
        const DWORD bits = 8 * 3 * 4;
        // GHND gives movable, zeroed memory; it has to be locked to be written and is unlocked
        // again before it is handed over.
        sample_ = GlobalAlloc(GHND, sizeof(BITMAPINFOHEADER) + bits);
        auto* header = static_cast<BITMAPINFOHEADER*>(GlobalLock(sample_));
        *header = {sizeof(BITMAPINFOHEADER), 8, 4, 1, 24, BI_RGB, bits, 0, 0, 0, 0};
        // Every byte is 0x80, so every channel of every pixel is mid-grey.
        std::memset(header + 1, 0x80, bits);
        GlobalUnlock(sample_);
        return sample_;
    }
    // Per the tests, the dialog returns 1 when OK writes a changed record, 0 on cancel, with
    // updating barred or with nothing changed, and -1 when it is given null arguments.
    LONG Run(BOOL monochrome, BOOL mayUpdate) {
        std::u16string caller = u"Desk Printer", title = u"Wavy lines";
        return adjust_(caller.data(), Sample(), title.data(), &record_, monochrome, mayUpdate);
    }

    HMODULE library_ = nullptr;
    PFNHTUICOLORADJUSTMENTW adjust_ = nullptr;
    HGLOBAL sample_ = nullptr;
    COLORADJUSTMENT record_{};
};

TEST_F(ColourAdjustmentDialog, OkWritesTheEditedRecordBack) {
    au::OnDialog(au::Match::Any(), [](au::Dialog& d, const au::DialogEvent& e) {
        EXPECT_EQ(e.caption, u"Desk Printer - Color Adjustment");
        EXPECT_TRUE(d.SetPosition(HTUI_CONTRAST, 20));
        EXPECT_EQ(d.Text(HTUI_CONTRAST + HTUI_VALUE_OFFSET), u"20");
        // A slider position of 120 shows as "1.20" and is stored as 12000, that is, 100 per step.
        EXPECT_TRUE(d.SetPosition(HTUI_RED_GAMMA, 120));
        EXPECT_EQ(d.Text(HTUI_RED_GAMMA + HTUI_VALUE_OFFSET), u"1.20");
        EXPECT_TRUE(d.Check(HTUI_NEGATIVE, true));
        EXPECT_TRUE(d.Select(HTUI_ILLUMINANT, 6));
        d.Click(IDOK);
    });
    // OK with updating allowed writes the edits back, while caSize and the untouched gammas keep
    // their values.
    EXPECT_EQ(Run(FALSE, TRUE), 1);
    EXPECT_EQ(record_.caSize, 24);
    EXPECT_EQ(record_.caContrast, 20);
    EXPECT_EQ(record_.caRedGamma, 12000);
    EXPECT_EQ(record_.caGreenGamma, 10000);
    EXPECT_EQ(record_.caFlags, CA_NEGATIVE);
    EXPECT_EQ(record_.caIlluminantIndex, 6);
}

TEST_F(ColourAdjustmentDialog, CancelAndReadOnlyLeaveTheRecord) {
    const COLORADJUSTMENT before = record_;
    au::OnDialog(au::Match::Any(), [](au::Dialog& d, const au::DialogEvent&) {
        EXPECT_TRUE(d.SetPosition(HTUI_BRIGHTNESS, -30));
        d.Click(IDCANCEL);
    });
    EXPECT_EQ(Run(FALSE, TRUE), 0);
    EXPECT_EQ(std::memcmp(&before, &record_, sizeof before), 0);

    au::OnDialog(au::Match::Any(), [](au::Dialog& d, const au::DialogEvent&) {
        // With updating barred the editing controls are disabled, but OK still closes the dialog.
        EXPECT_FALSE(IsWindowEnabled(d.Item(HTUI_CONTRAST)));
        EXPECT_FALSE(IsWindowEnabled(d.Item(HTUI_DEFAULT)));
        EXPECT_TRUE(IsWindowEnabled(d.Item(IDOK)));
        d.Click(IDOK);
    });
    EXPECT_EQ(Run(FALSE, FALSE), 0);
    EXPECT_EQ(std::memcmp(&before, &record_, sizeof before), 0);

    au::OnDialog(au::Match::Any(), [](au::Dialog& d, const au::DialogEvent&) {
        // A monochrome caller gets no colourfulness control, while contrast stays editable.
        EXPECT_FALSE(IsWindowEnabled(d.Item(HTUI_COLORFULNESS)));
        EXPECT_TRUE(IsWindowEnabled(d.Item(HTUI_CONTRAST)));
        d.Click(IDOK);
    });
    EXPECT_EQ(Run(TRUE, TRUE), 0); // nothing changed
    EXPECT_EQ(adjust_(nullptr, nullptr, nullptr, nullptr, FALSE, TRUE), -1);
}

TEST_F(ColourAdjustmentDialog, TheSampleIsDrawnThroughTheEditedAdjustment) {
    au::OnDialog(au::Match::Any(), [](au::Dialog& d, const au::DialogEvent&) {
        HWND sample = d.Item(HTUI_SAMPLE);
        RECT r;
        GetClientRect(sample, &r);
        // Pumps first so the sample is repainted with the latest settings, then reads the pixel at
        // its centre.
        auto middle = [&] {
            d.Pump();
            HDC dc = GetDC(sample);
            const COLORREF c = GetPixel(dc, r.right / 2, r.bottom / 2);
            ReleaseDC(sample, dc);
            return c;
        };
        const COLORREF plain = middle();
        EXPECT_EQ(GetRValue(plain), 0x80);
        EXPECT_TRUE(d.Check(HTUI_NEGATIVE, true));
        EXPECT_EQ(GetRValue(middle()), 0x7F); // the negative of 0x80
        d.Click(IDCANCEL);
    });
    // Only the pixel checks inside the handler matter here, so the return value is not checked.
    Run(FALSE, TRUE);
}

} // namespace
