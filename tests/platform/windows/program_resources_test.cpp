// Resources embedded in a program rather than in a module: the program's own handle
// (GetModuleHandleW(nullptr)) finds its strings, menus and dialogs, as the status utility finds its
// own. This suite carries the window tests' resources in itself.
#include "plat/resource.h"
#include "windows_fixture.hpp"

namespace {

using namespace wintest;
namespace au = plat::automation;

class ProgramResources : public WindowsTest {};

INT_PTR CALLBACK EndAtOnce(HWND dialog, UINT message, WPARAM, LPARAM) {
    if (message == WM_INITDIALOG) PostMessageW(dialog, WM_COMMAND, IDOK, 0);
    if (message == WM_COMMAND) EndDialog(dialog, IDOK);
    return message == WM_INITDIALOG;
}

TEST_F(ProgramResources, AreFoundThroughTheProgramsOwnHandle) {
    HINSTANCE self = GetModuleHandleW(nullptr);
    ASSERT_TRUE(self);
    WCHAR text[64] = {};
    EXPECT_EQ(LoadStringW(self, IDS_TITLE, text, 64), 11);
    EXPECT_EQ(std::u16string(text), u"Sheet title");
    EXPECT_EQ(LoadStringW(self, 4242, text, 64), 0) << "no such string";

    HMENU menu = LoadMenuW(self, MAKEINTRESOURCEW(IDM_TRAY));
    ASSERT_TRUE(menu);
    HMENU popup = GetSubMenu(menu, 0);
    ASSERT_TRUE(popup);
    EXPECT_EQ(GetMenuItemID(popup, 0), UINT(IDM_OPEN));
    EXPECT_EQ(au::FindMenuCommand(popup, u"Exit"), UINT(IDM_EXIT));
    DestroyMenu(menu);

    std::u16string caption, button;
    au::OnDialog(au::Match::Named(u"NAMED"), [&](au::Dialog& d, const au::DialogEvent& e) {
        caption = e.caption;
        button = d.Text(IDOK);
    });
    EXPECT_EQ(DialogBoxParamW(self, u"NAMED", nullptr, EndAtOnce, 0), IDOK);
    EXPECT_EQ(caption, u"Named");
    EXPECT_EQ(button, u"Close");
    EXPECT_EQ(DialogBoxParamW(self, MAKEINTRESOURCEW(999), nullptr, EndAtOnce, 0), -1) << "no such dialog";
}

} // namespace
