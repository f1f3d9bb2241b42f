// The standard and common controls and their messages: buttons, edits, combo and list boxes,
// up-down controls with their buddies, trackbars, progress bars, tabs, tooltips and statics.
#include <cstring>
#include <string>

#include "windows_fixture.hpp"

namespace {

using namespace wintest;
namespace au = plat::automation;

// One message the dialog procedure received. g_notes keeps these in the order they arrived.
struct Note {
    UINT message;
    WPARAM wParam;
    UINT code;      // WM_NOTIFY code
    int detail = 0; // what the test noted beside it
};
// Filled by NotingDialog. SetUp clears it after the dialog is shown, and tests clear it again just
// before the action they check.
std::vector<Note> g_notes;
// Tests set it to TRUE to refuse a change (an up-down step, a tab switch, a tree selection) and
// set it back to FALSE afterwards.
LRESULT g_notifyAnswer = 0; // DWLP_MSGRESULT for the next WM_NOTIFY
int g_checkedAtClick = -1;

// Records commands, notifications, scrolls and owner-draw requests, and returns TRUE for them. Any
// other message returns FALSE and gets the dialog manager's default handling.
INT_PTR NotingDialog(HWND d, UINT m, WPARAM wp, LPARAM lp) {
    switch (m) {
    case WM_INITDIALOG: return TRUE;
    case WM_COMMAND: {
        int detail = 0;
        // When a control sends BN_CLICKED (lp is its window), detail records the button's check
        // state as the parent sees it at that moment.
        if (HIWORD(wp) == BN_CLICKED && lp) detail = int(SendMessageW(reinterpret_cast<HWND>(lp), BM_GETCHECK, 0, 0));
        // For CBN_SELCHANGE, detail is the combo's selection at the moment the change is reported.
        if (HIWORD(wp) == CBN_SELCHANGE) detail = int(SendMessageW(reinterpret_cast<HWND>(lp), CB_GETCURSEL, 0, 0));
        g_notes.push_back(Note{m, wp, 0, detail});
        return TRUE;
    }
    case WM_NOTIFY: {
        auto* nm = reinterpret_cast<NMHDR*>(lp);
        int detail = 0;
        // For UDN_DELTAPOS, iPos is the position before the step, so detail records where the step
        // starts.
        if (nm->code == UDN_DELTAPOS) detail = reinterpret_cast<NMUPDOWN*>(lp)->iPos;
        g_notes.push_back(Note{m, wp, nm->code, detail});
        // A dialog procedure's return value only says the message was handled. A notification's
        // answer must go in DWLP_MSGRESULT, where a nonzero value refuses changes that can be
        // refused.
        SetWindowLongPtrW(d, DWLP_MSGRESULT, g_notifyAnswer);
        return TRUE;
    }
    case WM_HSCROLL:
    case WM_VSCROLL:
        g_notes.push_back(Note{m, wp, 0, 0});
        return TRUE;
    case WM_DRAWITEM: {
        auto* dis = reinterpret_cast<DRAWITEMSTRUCT*>(lp);
        // code holds itemAction and detail holds whether the item was drawn selected, so the test
        // can see a pressed draw followed by a released one.
        g_notes.push_back(Note{m, wp, dis->itemAction, int(dis->itemState & ODS_SELECTED)});
        return TRUE;
    }
    default: return FALSE;
    }
}

class Controls : public WindowsTest {
protected:
    void SetUp() override {
        WindowsTest::SetUp();
        // A window class with default behaviour, registered before the dialog is created from its
        // template. The result of the registration is not checked.
        WNDCLASSEXW wc{sizeof(wc)};
        wc.lpfnWndProc = DefWindowProcW;
        wc.lpszClassName = u"TrvTestPicture";
        RegisterClassExW(&wc);
        g_notes.clear();
        g_notifyAnswer = 0;
        dialog = CreateDialogParamW(TestModule(), MAKEINTRESOURCEW(IDD_CONTROLS), nullptr, NotingDialog, 0);
        ASSERT_TRUE(dialog);
        ShowWindow(dialog, SW_SHOW);
        // Pumping and then clearing drops the messages from creating and showing the dialog, so
        // each test starts with an empty g_notes.
        Pump();
        g_notes.clear();
    }
    // Gives the first note of that message, or null if there is none. Because g_notes keeps
    // arrival order, tests compare two such pointers to tell which message came first.
    const Note* First(UINT message) {
        for (const Note& n : g_notes)
            if (n.message == message) return &n;
        return nullptr;
    }
    HWND Item(int id) { return GetDlgItem(dialog, id); }
    LRESULT Send(int id, UINT m, WPARAM wp = 0, LPARAM lp = 0) { return SendDlgItemMessageW(dialog, id, m, wp, lp); }
    // The WM_COMMAND notification codes from one control, in the order they arrived; LOWORD of
    // wParam is the control's id.
    std::vector<UINT> Commands(int id) {
        std::vector<UINT> codes;
        for (const Note& n : g_notes)
            if (n.message == WM_COMMAND && LOWORD(n.wParam) == id) codes.push_back(HIWORD(n.wParam));
        return codes;
    }
    // A child at 5,5 of the dialog with the given id, so its WM_COMMAND and WM_NOTIFY messages
    // reach NotingDialog.
    HWND Child(LPCWSTR cls, DWORD style, int id, int w = 120, int h = 24) {
        return CreateWindowExW(0, cls, u"", WS_CHILD | WS_VISIBLE | style, 5, 5, w, h, dialog,
                               reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)), nullptr, nullptr);
    }
    HWND dialog = nullptr;
};

TEST_F(Controls, CheckBoxesAndRadioButtonsChangeBeforeTheirClickIsReported) {
    au::Dialog d(dialog);
    ASSERT_TRUE(d.Click(IDC_CHECK));
    EXPECT_EQ(Commands(IDC_CHECK), (std::vector<UINT>{BN_CLICKED}));
    // detail was read with BM_GETCHECK while BN_CLICKED was being handled, so it shows the state
    // after the click.
    EXPECT_EQ(g_notes.back().detail, BST_CHECKED); // already checked when the parent hears of it
    d.Click(IDC_CHECK);
    EXPECT_EQ(IsDlgButtonChecked(dialog, IDC_CHECK), UINT(BST_UNCHECKED));

    // Checks radio 1 and clears radios 2 and 3, so the clicked radio 3 starts unchecked.
    CheckRadioButton(dialog, IDC_RADIO1, IDC_RADIO3, IDC_RADIO1);
    d.Click(IDC_RADIO3);
    EXPECT_EQ(IsDlgButtonChecked(dialog, IDC_RADIO1), UINT(BST_UNCHECKED));
    EXPECT_EQ(IsDlgButtonChecked(dialog, IDC_RADIO2), UINT(BST_UNCHECKED));
    EXPECT_EQ(IsDlgButtonChecked(dialog, IDC_RADIO3), UINT(BST_CHECKED));
    // A disabled control cannot be clicked.
    EnableWindow(Item(IDC_RADIO1), FALSE);
    // Click reports failure for a disabled control, and the group keeps radio 3 checked.
    EXPECT_FALSE(d.Click(IDC_RADIO1));
    EXPECT_EQ(IsDlgButtonChecked(dialog, IDC_RADIO3), UINT(BST_CHECKED));
}

TEST_F(Controls, OwnerDrawnButtonsAreDrawnPressedDuringTheirClick) {
    HWND b = Child(u"Button", BS_OWNERDRAW, 77);
    // Pump and clear drop the new button's first drawing, so only the click's messages are
    // checked.
    Pump();
    g_notes.clear();
    SendMessageW(b, BM_CLICK, 0, 0);
    std::vector<std::pair<UINT, int>> seen;
    std::vector<UINT> actions;
    // WM_DRAWITEM and WM_COMMAND both carry the control id in LOWORD of wParam, so this keeps only
    // button 77's messages.
    for (const Note& n : g_notes)
        if (LOWORD(n.wParam) == 77) {
            seen.emplace_back(n.message, n.detail);
            if (n.message == WM_DRAWITEM) actions.push_back(n.code);
        }
    // Pressed, released, then the click.
    EXPECT_EQ(seen, (std::vector<std::pair<UINT, int>>{{WM_DRAWITEM, ODS_SELECTED}, {WM_DRAWITEM, 0}, {WM_COMMAND, 0}}));
    // Both draws are ODA_SELECT: only the selection state changed, not the whole item.
    EXPECT_EQ(actions, (std::vector<UINT>{ODA_SELECT, ODA_SELECT}));
    // The second of two quick clicks on an owner-drawn button is a double click, reported as
    // such; once the class lets go of CS_DBLCLKS it is another click.
    g_notes.clear();
    au::Dialog(dialog).DoubleClick(77);
    EXPECT_EQ(Commands(77), (std::vector<UINT>{BN_CLICKED, BN_DOUBLECLICKED}));
    // GCL_STYLE belongs to the Button class, so from here on the change applies to every button
    // window of that class in the process.
    SetClassLongPtrW(b, GCL_STYLE, LONG_PTR(GetClassLongPtrW(b, GCL_STYLE) & ~CS_DBLCLKS));
    g_notes.clear();
    au::Dialog(dialog).DoubleClick(77);
    EXPECT_EQ(Commands(77), (std::vector<UINT>{BN_CLICKED, BN_CLICKED}));
}

TEST_F(Controls, TypingKeepsToTheLimitAndTheKindOfEdit) {
    struct Case {
        DWORD addStyle, removeStyle;
        UINT limit;
        const char16_t* typed;
        const char16_t* expected;
        size_t maxText;
    };
    // The edit's template style includes ES_NUMBER: the first case adds nothing yet accepts only
    // digits, and the last case removes ES_NUMBER to let letters through.
    const Case cases[] = {
        {0, 0, 0, u"12a3", u"123", 0},                  // a number edit takes digits only
        {0, 0, 4, u"99999", u"9999", 1},                // five characters into four
        {ES_READONLY, 0, 0, u"5", u"", 0},              // read-only
        {ES_UPPERCASE, ES_NUMBER, 0, u"ab1", u"AB1", 0}, // case conversion
    };
    au::Dialog d(dialog);
    for (const Case& c : cases) {
        HWND e = Item(IDC_EDIT);
        DWORD style = DWORD(GetWindowLongPtrW(e, GWL_STYLE));
        // Each case changes the style on top of the template's style and restores it at the end of
        // the loop, so the next case starts from the template again.
        SetWindowLongPtrW(e, GWL_STYLE, (style | c.addStyle) & ~c.removeStyle);
        // A limit of 0 gives the edit its default, large limit.
        SendMessageW(e, EM_LIMITTEXT, c.limit, 0);
        SetWindowTextW(e, u"");
        g_notes.clear();
        d.Type(IDC_EDIT, c.typed);
        // On failure the typed text is narrowed to char for the message; the cases hold only
        // ASCII.
        EXPECT_EQ(TextOf(e), c.expected) << std::string(c.typed, c.typed + std::char_traits<char16_t>::length(c.typed));
        auto codes = Commands(IDC_EDIT);
        // In the second case, four 9s fit and the fifth is refused, which gives a single
        // EN_MAXTEXT.
        EXPECT_EQ(size_t(std::count(codes.begin(), codes.end(), EN_MAXTEXT)), c.maxText);
        SetWindowLongPtrW(e, GWL_STYLE, style);
    }
    // A text set by the program is not held to the typing limit.
    SendDlgItemMessageW(dialog, IDC_EDIT, EM_LIMITTEXT, 2, 0);
    // Five characters are set against a limit of 2, and all five are kept.
    SetDlgItemTextW(dialog, IDC_EDIT, u"12345");
    EXPECT_EQ(TextOf(Item(IDC_EDIT)), u"12345");
}

TEST_F(Controls, SingleLineEditsReportTextSetByTheProgram) {
    HWND multi = Child(u"Edit", ES_MULTILINE | ES_AUTOVSCROLL, 55, 120, 60);
    Pump();
    g_notes.clear();
    SetDlgItemTextW(dialog, IDC_EDIT, u"7");
    SetWindowTextW(multi, u"a\r\nbc\r\n");
    // Only the single-line edit reports the program's text, with EN_UPDATE coming before
    // EN_CHANGE; the multi-line edit reports nothing.
    EXPECT_EQ(Commands(IDC_EDIT), (std::vector<UINT>{EN_UPDATE, EN_CHANGE}));
    EXPECT_TRUE(Commands(55).empty());
    // Lines of the multi-line edit.
    EXPECT_EQ(SendMessageW(multi, EM_GETLINECOUNT, 0, 0), 3);
    EXPECT_EQ(SendMessageW(multi, EM_LINEINDEX, 1, 0), 3);
    // EM_LINELENGTH takes a character index; index 3 falls in the line "bc", which has length 2.
    EXPECT_EQ(SendMessageW(multi, EM_LINELENGTH, 3, 0), 2);
    WCHAR line[8] = {};
    *reinterpret_cast<WORD*>(line) = 7;
    // Returns the number of characters copied, 2, without a terminator, so only the first two are
    // compared.
    EXPECT_EQ(SendMessageW(multi, EM_GETLINE, 1, reinterpret_cast<LPARAM>(line)), 2);
    EXPECT_EQ(std::u16string(line, 2), u"bc");
}

TEST_F(Controls, GetDlgItemIntTakesWholeNumbersOnly) {
    struct Case {
        const char16_t* text;
        BOOL isSigned;
        BOOL ok;
        UINT value;
    };
    // The cases show the rules: surrounding spaces are allowed, a minus sign is allowed only when
    // signed, trailing letters or empty text fail, and the limits are 4294967295 unsigned and
    // -2147483648 signed, with 2147483648 out of range when signed.
    const Case cases[] = {
        {u"42", FALSE, TRUE, 42},           {u" -7 ", TRUE, TRUE, UINT(-7)},
        {u"-7", FALSE, FALSE, 0},           {u"12x", FALSE, FALSE, 0},
        {u"", FALSE, FALSE, 0},             {u"4294967295", FALSE, TRUE, 4294967295u},
        {u"2147483648", TRUE, FALSE, 0},    {u"-2147483648", TRUE, TRUE, 0x80000000u},
    };
    for (const Case& c : cases) {
        SetDlgItemTextW(dialog, IDC_LABEL, c.text);
        // ok starts at -1, so a call that never sets it matches neither TRUE nor FALSE.
        BOOL ok = -1;
        EXPECT_EQ(GetDlgItemInt(dialog, IDC_LABEL, &ok, c.isSigned), c.value);
        EXPECT_EQ(ok, c.ok);
    }
    // With signed TRUE, UINT(-15) is written as -15.
    SetDlgItemInt(dialog, IDC_LABEL, UINT(-15), TRUE);
    EXPECT_EQ(TextOf(Item(IDC_LABEL)), u"-15");
}

TEST_F(Controls, ComboChoicesAreReportedInTheOriginalOrder) {
    for (const char16_t* s : {u"Landscape", u"Portrait", u"Auto"})
        Send(IDC_COMBO, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(s));
    // A sorted combo: Auto, Landscape, Portrait.
    EXPECT_EQ(Send(IDC_COMBO, CB_FINDSTRINGEXACT, WPARAM(-1), reinterpret_cast<LPARAM>(u"portrait")), 2);
    // After sorting, index 1 is Landscape; CB_SETCURSEL returns the index it set.
    EXPECT_EQ(Send(IDC_COMBO, CB_SETCURSEL, 1), 1);
    EXPECT_TRUE(g_notes.empty()); // the program's choice is not reported
    EXPECT_EQ(TextOf(Item(IDC_COMBO)), u"Landscape");
    au::Dialog(dialog).Select(IDC_COMBO, 2);
    // A user's choice goes through drop-down, selection end, close-up and only then selection
    // change.
    EXPECT_EQ(Commands(IDC_COMBO), (std::vector<UINT>{CBN_DROPDOWN, CBN_SELENDOK, CBN_CLOSEUP, CBN_SELCHANGE}));
    // detail is the selection read during CBN_SELCHANGE: 2, Portrait.
    EXPECT_EQ(g_notes.back().detail, 2);
    // An index beyond the three items returns CB_ERR and leaves no selection.
    EXPECT_EQ(Send(IDC_COMBO, CB_SETCURSEL, 9), CB_ERR);
    EXPECT_EQ(Send(IDC_COMBO, CB_GETCURSEL), CB_ERR);
    // The window is as high as its selection field, not the template's 60 units.
    RECT r, units{0, 0, 0, 60};
    GetWindowRect(Item(IDC_COMBO), &r);
    MapDialogRect(dialog, &units);
    // The template's 60 dialog units are converted to pixels; the window must be less than half of
    // that.
    EXPECT_LT(r.bottom - r.top, units.bottom / 2);
}

TEST_F(Controls, ListBoxesSelectAndNotify) {
    // LBS_NOTIFY makes the list report a user's selection. Without LBS_SORT, items keep the order
    // they were added in.
    HWND list = Child(u"ListBox", LBS_NOTIFY | WS_BORDER, 66, 120, 80);
    for (const char16_t* s : {u"b", u"a"}) SendMessageW(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(s));
    EXPECT_EQ(SendMessageW(list, LB_GETCOUNT, 0, 0), 2);
    SendMessageW(list, LB_SETITEMDATA, 1, 500);
    EXPECT_EQ(SendMessageW(list, LB_GETITEMDATA, 1, 0), 500);
    // Selecting from the program returns the index and is not reported.
    EXPECT_EQ(SendMessageW(list, LB_SETCURSEL, 1, 0), 1);
    EXPECT_TRUE(Commands(66).empty());
    au::Dialog(dialog).Select(66, 0);
    EXPECT_EQ(Commands(66), (std::vector<UINT>{LBN_SELCHANGE}));
    WCHAR text[8] = {};
    // Returns the text's length, 1, and index 0 is still "b" because the list is unsorted.
    EXPECT_EQ(SendMessageW(list, LB_GETTEXT, 0, reinterpret_cast<LPARAM>(text)), 1);
    EXPECT_EQ(std::u16string(text), u"b");
    // Index 5 is past the two items.
    EXPECT_EQ(SendMessageW(list, LB_GETTEXT, 5, reinterpret_cast<LPARAM>(text)), LB_ERR);
}

TEST_F(Controls, AnUpDownKeepsItsBuddysNumber) {
    HWND spin = Item(IDC_SPIN), edit = Item(IDC_EDIT);
    // The template pairs the up-down with the edit as its buddy.
    EXPECT_EQ(reinterpret_cast<HWND>(SendMessageW(spin, UDM_GETBUDDY, 0, 0)), edit);
    // Aligned right: the control sits at the buddy's right edge.
    RECT e, s;
    GetWindowRect(edit, &e);
    GetWindowRect(spin, &s);
    // Allows 2 pixels between the up-down and the edit's right edge.
    EXPECT_LE(std::abs(s.left - e.right), 2);
    EXPECT_EQ(s.top, e.top);

    SendMessageW(spin, UDM_SETRANGE32, 1, 999);
    SendMessageW(spin, UDM_SETPOS32, 0, 998);
    // Setting the position writes it into the buddy's text.
    EXPECT_EQ(TextOf(edit), u"998");
    g_notes.clear();
    // A press and release near the top of the control, which steps the position up by one.
    auto up = [&] { SendMessageW(spin, WM_LBUTTONDOWN, MK_LBUTTON, MAKELONG(2, 1)); SendMessageW(spin, WM_LBUTTONUP, 0, MAKELONG(2, 1)); };
    up();
    const Note* delta = First(WM_NOTIFY);
    const Note* scroll = First(WM_VSCROLL);
    ASSERT_TRUE(delta && scroll);
    // The pointers follow g_notes order: UDN_DELTAPOS asks first and WM_VSCROLL reports
    // afterwards.
    EXPECT_LT(delta, scroll); // asked first, reported after
    EXPECT_EQ(delta->code, UDN_DELTAPOS);
    EXPECT_EQ(delta->detail, 998);
    // The scroll carries SB_THUMBPOSITION with the new position, 999, in the high word.
    EXPECT_EQ(scroll->wParam, WPARAM(MAKELONG(SB_THUMBPOSITION, 999)));
    EXPECT_EQ(TextOf(edit), u"999");
    up(); // at the top of the range it stays
    EXPECT_EQ(SendMessageW(spin, UDM_GETPOS32, 0, 0), 999);
    // The parent may refuse a step.
    g_notifyAnswer = TRUE;
    // Only a press is sent; with TRUE in DWLP_MSGRESULT the step is refused and the text stays
    // 999.
    SendMessageW(spin, WM_LBUTTONDOWN, MK_LBUTTON, MAKELONG(2, 40));
    EXPECT_EQ(TextOf(edit), u"999");
    g_notifyAnswer = FALSE;
    // The position is read back from the buddy's text.
    SetWindowTextW(edit, u"17");
    BOOL error = TRUE;
    // When the buddy's text parses as a number, that number is the position and error comes back
    // FALSE.
    EXPECT_EQ(SendMessageW(spin, UDM_GETPOS32, 0, reinterpret_cast<LPARAM>(&error)), 17);
    EXPECT_FALSE(error);
    SetWindowTextW(edit, u"x");
    // With text that is not a number, the nonzero high word of UDM_GETPOS reports the error.
    EXPECT_EQ(HIWORD(SendMessageW(spin, UDM_GETPOS, 0, 0)), 1);

    // A new control runs from 100 down to 0 and separates thousands unless told not to.
    HWND other = Child(UPDOWN_CLASSW, UDS_SETBUDDYINT, 88, 12, 24);
    // UDM_GETRANGE puts the upper limit in the low word and the lower in the high word, so 0 in
    // the low word and 100 in the high word means a range from 100 down to 0.
    EXPECT_EQ(SendMessageW(other, UDM_GETRANGE, 0, 0), MAKELONG(0, 100));
    SendMessageW(other, UDM_SETBUDDY, reinterpret_cast<WPARAM>(Item(IDC_LABEL)), 0);
    SendMessageW(other, UDM_SETRANGE32, 0, 5000);
    SendMessageW(other, UDM_SETPOS32, 0, 1234);
    // UDS_NOTHOUSANDS is not set, so 1234 is written with a separator.
    EXPECT_EQ(TextOf(Item(IDC_LABEL)), u"1,234");
}

TEST_F(Controls, TrackbarsMoveByKeysAndReportTheirCodes) {
    HWND t = Item(IDC_SLIDER);
    // The minimum is -2, packed into the low word as WORD(-2); the maximum is 2.
    SendMessageW(t, TBM_SETRANGE, TRUE, MAKELONG(WORD(-2), 2));
    // With a page size of 1, Page Up moves by one step like an arrow key.
    SendMessageW(t, TBM_SETPAGESIZE, 0, 1);
    SendMessageW(t, TBM_SETPOS, TRUE, 0);
    EXPECT_TRUE(g_notes.empty());
    struct Step {
        WPARAM key;
        WORD code;
        int pos;
    };
    // From 0, Right gives 1 and End gives 2. Right at the end stays at 2 but is still reported,
    // Page Up gives 1, Home gives -2, and Left at the start stays at -2.
    const Step steps[] = {{VK_RIGHT, TB_LINEDOWN, 1}, {VK_END, TB_BOTTOM, 2}, {VK_RIGHT, TB_LINEDOWN, 2},
                          {VK_PRIOR, TB_PAGEUP, 1},   {VK_HOME, TB_TOP, -2},  {VK_LEFT, TB_LINEUP, -2}};
    for (const Step& s : steps) {
        g_notes.clear();
        SendMessageW(t, WM_KEYDOWN, s.key, 0);
        // Each key gives exactly one WM_HSCROLL, even when the position does not move.
        ASSERT_EQ(g_notes.size(), 1u);
        EXPECT_EQ(g_notes[0].message, UINT(WM_HSCROLL));
        EXPECT_EQ(LOWORD(g_notes[0].wParam), s.code);
        EXPECT_EQ(SendMessageW(t, TBM_GETPOS, 0, 0), s.pos);
    }
    SendMessageW(t, TBM_SETPOS, TRUE, 40);
    // 40 is beyond the range and is clamped to the maximum, 2.
    EXPECT_EQ(SendMessageW(t, TBM_GETPOS, 0, 0), 2);
}

TEST_F(Controls, AutomationSetsTrackbarsAndUpDownsAsAUserDoes) {
    au::Dialog d(dialog);
    HWND t = Item(IDC_SLIDER), spin = Item(IDC_SPIN);
    SendMessageW(t, TBM_SETRANGE, TRUE, MAKELONG(0, 10));
    SendMessageW(t, TBM_SETPOS, TRUE, 7);
    g_notes.clear();
    // Moving from 7 to 3 goes step by step as keys would, and the parent hears each step.
    ASSERT_TRUE(d.SetPosition(IDC_SLIDER, 3));
    EXPECT_EQ(SendMessageW(t, TBM_GETPOS, 0, 0), 3);
    // Every step was reported to the parent, the last one at the position.
    ASSERT_FALSE(g_notes.empty());
    EXPECT_EQ(g_notes.back().message, UINT(WM_HSCROLL));
    // Asking for 11 in the range 0 to 10 fails but leaves the trackbar at 10.
    EXPECT_FALSE(d.SetPosition(IDC_SLIDER, 11)); // beyond the range: it stops at the end
    EXPECT_EQ(SendMessageW(t, TBM_GETPOS, 0, 0), 10);

    SendMessageW(spin, UDM_SETRANGE32, 1, 999);
    SendMessageW(spin, UDM_SETPOS32, 0, 5);
    g_notes.clear();
    ASSERT_TRUE(d.SetPosition(IDC_SPIN, 2));
    EXPECT_EQ(TextOf(Item(IDC_EDIT)), u"2");
    int deltas = 0;
    for (const Note& n : g_notes) deltas += n.message == WM_NOTIFY && n.code == UDN_DELTAPOS;
    // Going from 5 to 2 takes three steps, and each one asks the parent first.
    EXPECT_EQ(deltas, 3);
    ASSERT_TRUE(d.SetPosition(IDC_SPIN, 4));
    EXPECT_EQ(TextOf(Item(IDC_EDIT)), u"4");
    EnableWindow(spin, FALSE);
    EXPECT_FALSE(d.SetPosition(IDC_SPIN, 9));
    // SetPosition fails for a disabled up-down and for a control that is neither kind.
    EXPECT_FALSE(d.SetPosition(IDC_CHECK, 1)); // neither a trackbar nor an up-down
}

TEST_F(Controls, AutomationDragsWithTheButtonHeld) {
    // Static so that the capture-less lambda below, which converts to a window procedure, can
    // append to it; it is cleared on each run.
    static std::vector<std::string> seen;
    seen.clear();
    WNDCLASSEXW wc{sizeof(wc)};
    wc.lpszClassName = u"TrvTestDragTarget";
    wc.lpfnWndProc = [](HWND h, UINT m, WPARAM wp, LPARAM lp) -> LRESULT {
        POINT cursor{};
        GetCursorPos(&cursor);
        ScreenToClient(h, &cursor);
        // The coordinates are read as signed 16-bit values from lParam.
        std::string at = std::to_string(SHORT(LOWORD(lp))) + "," + std::to_string(SHORT(HIWORD(lp)));
        // Checks that the real pointer is where the message says, so each step must move the
        // cursor and not only send messages.
        bool follows = cursor.x == SHORT(LOWORD(lp)) && cursor.y == SHORT(HIWORD(lp));
        if (m == WM_LBUTTONDOWN) seen.push_back("down " + at);
        // wp must be exactly MK_LBUTTON: the left button held with no other keys or buttons.
        if (m == WM_MOUSEMOVE) seen.push_back(std::string(wp == MK_LBUTTON ? "held " : "move ") + at);
        if (m == WM_LBUTTONUP) seen.push_back("up " + at);
        if ((m == WM_LBUTTONDOWN || m == WM_MOUSEMOVE || m == WM_LBUTTONUP) && !follows)
            seen.push_back("pointer elsewhere");
        return DefWindowProcW(h, m, wp, lp);
    };
    RegisterClassExW(&wc);
    Child(u"TrvTestDragTarget", 0, 55, 200, 100);
    au::Dialog d(dialog);
    ASSERT_TRUE(d.Drag(55, POINT{10, 20}, POINT{50, 60}));
    // A press at the start, four moves of 10,10 each with the button held, and a release at the
    // end.
    EXPECT_EQ(seen, (std::vector<std::string>{"down 10,20", "held 20,30", "held 30,40", "held 40,50",
                                              "held 50,60", "up 50,60"}));
}

TEST_F(Controls, ProgressBarsKeepTheirPositionInRange) {
    HWND p = Item(IDC_PROGRESS);
    // PBM_SETRANGE32 returns the previous range packed with the minimum in the low word and the
    // maximum in the high word.
    EXPECT_EQ(SendMessageW(p, PBM_SETRANGE32, 0, 200), MAKELONG(0, 100)); // the old range
    // PBM_SETPOS returns the previous position, 0, and clamps 250 to the maximum, 200.
    EXPECT_EQ(SendMessageW(p, PBM_SETPOS, 250, 0), 0);                  // the old position
    EXPECT_EQ(SendMessageW(p, PBM_GETPOS, 0, 0), 200);
    // PBM_DELTAPOS also returns the previous position, 200; the new position is 150.
    EXPECT_EQ(SendMessageW(p, PBM_DELTAPOS, WPARAM(-50), 0), 200);
    EXPECT_EQ(SendMessageW(p, PBM_GETPOS, 0, 0), 150);
    SendMessageW(p, PBM_SETSTEP, 70, 0);
    SendMessageW(p, PBM_STEPIT, 0, 0); // 220 is past the end: it starts over
    // 150 plus 70 is 220, which is 20 past the maximum of 200, so the position reads 20.
    EXPECT_EQ(SendMessageW(p, PBM_GETPOS, 0, 0), 20);
}

TEST_F(Controls, TabsAskTheirParentBeforeTheChoiceChanges) {
    HWND tab = Child(WC_TABCONTROLW, 0, 99, 300, 100);
    for (const char16_t* s : {u"Details", u"Statistics", u"Cleaning"}) {
        TCITEMW item{TCIF_TEXT, 0, 0, const_cast<LPWSTR>(s), 0, -1, 0};
        // Index 99 is past the end, so each item goes after the others and the order Details,
        // Statistics, Cleaning is kept.
        SendMessageW(tab, TCM_INSERTITEMW, 99, reinterpret_cast<LPARAM>(&item));
    }
    EXPECT_EQ(SendMessageW(tab, TCM_GETITEMCOUNT, 0, 0), 3);
    EXPECT_EQ(SendMessageW(tab, TCM_GETCURSEL, 0, 0), 0);
    auto click = [&](int index) {
        RECT r;
        SendMessageW(tab, TCM_GETITEMRECT, index, reinterpret_cast<LPARAM>(&r));
        // Only a button press is sent, at the centre of the item's rectangle; the press alone
        // changes the tab.
        SendMessageW(tab, WM_LBUTTONDOWN, MK_LBUTTON, MAKELONG((r.left + r.right) / 2, (r.top + r.bottom) / 2));
    };
    // TRUE answers TCN_SELCHANGING, and the selection stays at 0.
    g_notifyAnswer = TRUE; // refuse to leave
    click(2);
    EXPECT_EQ(SendMessageW(tab, TCM_GETCURSEL, 0, 0), 0);
    g_notifyAnswer = FALSE;
    g_notes.clear();
    click(2);
    EXPECT_EQ(SendMessageW(tab, TCM_GETCURSEL, 0, 0), 2);
    std::vector<UINT> codes;
    for (const Note& n : g_notes)
        if (n.message == WM_NOTIFY && n.code != NM_CLICK) codes.push_back(n.code);
    EXPECT_EQ(codes, (std::vector<UINT>{TCN_SELCHANGING, TCN_SELCHANGE}));
    // The display area and the control's rectangle convert both ways.
    RECT area{0, 0, 300, 100};
    // FALSE turns the window rectangle into the display area, and TRUE turns it back, so the round
    // trip must give 0,0,300,100 again.
    SendMessageW(tab, TCM_ADJUSTRECT, FALSE, reinterpret_cast<LPARAM>(&area));
    SendMessageW(tab, TCM_ADJUSTRECT, TRUE, reinterpret_cast<LPARAM>(&area));
    EXPECT_EQ(area.left, 0);
    EXPECT_EQ(area.top, 0);
    EXPECT_EQ(area.right, 300);
    EXPECT_EQ(area.bottom, 100);
}

TEST_F(Controls, TooltipsKeepTheirOwnCopyOfATipAndShowItUnderThePointer) {
    HWND tip = CreateWindowExW(WS_EX_TOPMOST, TOOLTIPS_CLASSW, nullptr, WS_POPUP | TTS_ALWAYSTIP | TTS_NOPREFIX,
                               CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, dialog, nullptr, nullptr, nullptr);
    ASSERT_TRUE(tip);
    HWND check = Item(IDC_CHECK);
    WCHAR shared[64];
    // The tip text starts in a buffer that the caller overwrites after adding the tool.
    std::memcpy(shared, u"Turns the option on", sizeof(u"Turns the option on"));
    TTTOOLINFOW ti{};
    ti.cbSize = sizeof(ti);
    // TTF_IDISHWND makes uId the tool's window handle. TTF_SUBCLASS lets the tooltip watch that
    // window's mouse messages itself, so nothing needs to be relayed.
    ti.uFlags = TTF_IDISHWND | TTF_SUBCLASS;
    ti.hwnd = dialog;
    ti.uId = reinterpret_cast<UINT_PTR>(check);
    ti.lpszText = shared;
    ASSERT_TRUE(SendMessageW(tip, TTM_ADDTOOLW, 0, reinterpret_cast<LPARAM>(&ti)));
    // Returns the previous maximum width; -1 means none had been set.
    EXPECT_EQ(SendMessageW(tip, TTM_SETMAXTIPWIDTH, 0, 480), -1);
    std::memcpy(shared, u"Overwritten", sizeof(u"Overwritten")); // the caller's buffer is reused
    WCHAR got[80] = {};
    ti.lpszText = got;
    // wParam gives the receiving buffer's size in characters.
    SendMessageW(tip, TTM_GETTEXTW, 80, reinterpret_cast<LPARAM>(&ti));
    EXPECT_EQ(std::u16string(got), u"Turns the option on");

    // A text given as a string id of a module.
    TTTOOLINFOW byId = ti;
    byId.uId = reinterpret_cast<UINT_PTR>(Item(IDC_EDIT));
    byId.hinst = TestModule();
    // The text is given as a string id in hinst's module.
    byId.lpszText = MAKEINTRESOURCEW(IDS_TIP);
    SendMessageW(tip, TTM_ADDTOOLW, 0, reinterpret_cast<LPARAM>(&byId));
    EXPECT_EQ(SendMessageW(tip, TTM_GETTOOLCOUNT, 0, 0), 2);

    ShowWindow(dialog, SW_SHOW);
    RECT r;
    GetWindowRect(check, &r);
    au::MovePointer(POINT{(r.left + r.right) / 2, (r.top + r.bottom) / 2});
    // Moving the pointer to the check box's centre shows the tooltip with the copy it kept.
    EXPECT_TRUE(IsWindowVisible(tip));
    EXPECT_EQ(TextOf(tip), u"Turns the option on");
    GetWindowRect(Item(IDC_EDIT), &r);
    au::MovePointer(POINT{r.left + 2, r.top + 2});
    EXPECT_EQ(TextOf(tip), u"A tip from the module");
}

TEST_F(Controls, TreeViewsReportTheirSelection) {
    HWND tree = Child(WC_TREEVIEWW, TVS_SHOWSELALWAYS | WS_BORDER, 90, 150, 100);
    HIMAGELIST images = ImageList_Create(16, 16, ILC_COLOR16, 2, 0);
    // A 32-by-16 strip is split into two 16-wide pictures. ImageList_Add returns the index of the
    // first picture, 0.
    HBITMAP strip = CreateBitmap(32, 16, 1, 32, nullptr); // two pictures side by side
    EXPECT_EQ(ImageList_Add(images, strip, nullptr), 0);
    EXPECT_EQ(ImageList_GetImageCount(images), 2);
    // Returns the previous normal image list; there was none, so 0.
    EXPECT_EQ(SendMessageW(tree, TVM_SETIMAGELIST, TVSIL_NORMAL, reinterpret_cast<LPARAM>(images)), 0);
    for (int i = 0; i < 4; ++i) {
        std::u16string text = u"Front area " + std::u16string(1, char16_t(u'1' + i));
        TVINSERTSTRUCTW ins{};
        ins.hParent = TVI_ROOT;
        ins.hInsertAfter = TVI_LAST;
        ins.item.mask = TVIF_TEXT | TVIF_PARAM | TVIF_IMAGE | TVIF_SELECTEDIMAGE;
        ins.item.pszText = text.data();
        ins.item.lParam = i;
        // iImage stays 0 from the zeroed struct, so an item shows picture 0 and picture 1 while
        // chosen. lParam records the item's position, 0 to 3.
        ins.item.iSelectedImage = 1;
        EXPECT_TRUE(SendMessageW(tree, TVM_INSERTITEMW, 0, reinterpret_cast<LPARAM>(&ins)));
    }
    EXPECT_EQ(SendMessageW(tree, TVM_GETCOUNT, 0, 0), 4);
    EXPECT_EQ(SendMessageW(tree, TVM_GETNEXTITEM, TVGN_CARET, 0), 0); // nothing chosen yet
    g_notes.clear();
    // Choosing row 2 as a user does gives SELCHANGING followed by SELCHANGED.
    au::Dialog(dialog).Select(90, 2);
    std::vector<UINT> codes;
    for (const Note& n : g_notes)
        if (n.message == WM_NOTIFY && (n.code == TVN_SELCHANGINGW || n.code == TVN_SELCHANGEDW)) codes.push_back(n.code);
    EXPECT_EQ(codes, (std::vector<UINT>{TVN_SELCHANGINGW, TVN_SELCHANGEDW}));
    auto chosen = [&] {
        TVITEMW item{};
        item.mask = TVIF_PARAM;
        item.hItem = reinterpret_cast<HTREEITEM>(SendMessageW(tree, TVM_GETNEXTITEM, TVGN_CARET, 0));
        // Reads lParam of the caret item, or gives -1 when no item can be read.
        return SendMessageW(tree, TVM_GETITEMW, 0, reinterpret_cast<LPARAM>(&item)) ? int(item.lParam) : -1;
    };
    EXPECT_EQ(chosen(), 2);
    // TRUE in DWLP_MSGRESULT refuses TVN_SELCHANGING, so item 2 stays chosen.
    g_notifyAnswer = TRUE; // the parent refuses the change
    au::Dialog(dialog).Select(90, 0);
    EXPECT_EQ(chosen(), 2);
    g_notifyAnswer = FALSE;
    // TVI_ROOT deletes every item, which also leaves no caret item.
    EXPECT_TRUE(SendMessageW(tree, TVM_DELETEITEM, 0, reinterpret_cast<LPARAM>(TVI_ROOT)));
    EXPECT_EQ(SendMessageW(tree, TVM_GETCOUNT, 0, 0), 0);
    EXPECT_EQ(chosen(), -1);
    DestroyWindow(tree);
    // The image list is destroyed only after the window that uses it.
    EXPECT_TRUE(ImageList_Destroy(images));
    DeleteObject(strip);
}

// A tree whose items do not fit its height shows a vertical scroll bar, scrolls by rows, and
// brings a chosen item into view; once they fit again the bar goes.
TEST_F(Controls, TreeViewsScrollWhenTheirItemsDoNotFit) {
    HWND tree = Child(WC_TREEVIEWW, TVS_SHOWSELALWAYS | WS_BORDER, 90, 150, 100);
    std::vector<HTREEITEM> items;
    auto add = [&](int i) {
        std::u16string text = u"Front area " + std::u16string(1, char16_t(u'0' + i));
        TVINSERTSTRUCTW ins{};
        ins.hParent = TVI_ROOT;
        ins.hInsertAfter = TVI_LAST;
        ins.item.mask = TVIF_TEXT | TVIF_PARAM;
        ins.item.pszText = text.data();
        ins.item.lParam = i;
        items.push_back(reinterpret_cast<HTREEITEM>(SendMessageW(tree, TVM_INSERTITEMW, 0, reinterpret_cast<LPARAM>(&ins))));
    };
    // The number of whole rows the tree's height can show; exactly that many items fit without
    // scrolling.
    const int shown = int(SendMessageW(tree, TVM_GETVISIBLECOUNT, 0, 0));
    ASSERT_GT(shown, 1);
    for (int i = 0; i < shown; ++i) add(i);
    EXPECT_FALSE(GetWindowLongW(tree, GWL_STYLE) & WS_VSCROLL) << "the items fit";
    // Two more items than fit, so the scroll positions run from 0 to 2.
    add(shown);
    add(shown + 1);
    EXPECT_TRUE(GetWindowLongW(tree, GWL_STYLE) & WS_VSCROLL);
    SCROLLINFO si{sizeof si, SIF_RANGE | SIF_PAGE | SIF_POS, 0, 0, 0, 0, 0};
    ASSERT_TRUE(GetScrollInfo(tree, SB_VERT, &si));
    // The range covers every row and the page is one view of rows.
    EXPECT_EQ(si.nMax - si.nMin + 1, shown + 2);
    EXPECT_EQ(int(si.nPage), shown);
    EXPECT_EQ(si.nPos, 0);

    auto firstShown = [&] { return reinterpret_cast<HTREEITEM>(SendMessageW(tree, TVM_GETNEXTITEM, TVGN_FIRSTVISIBLE, 0)); };
    // One row down makes items[1] the first row shown, which the hit test at y = 1 also finds.
    SendMessageW(tree, WM_VSCROLL, SB_LINEDOWN, 0);
    EXPECT_EQ(firstShown(), items[1]);
    TVHITTESTINFO hit{};
    hit.pt = POINT{20, 1};
    EXPECT_EQ(reinterpret_cast<HTREEITEM>(SendMessageW(tree, TVM_HITTEST, 0, reinterpret_cast<LPARAM>(&hit))), items[1]);
    // SB_BOTTOM stops where the last item is on the bottom row: position 2, with items[2] first.
    SendMessageW(tree, WM_VSCROLL, SB_BOTTOM, 0);
    EXPECT_EQ(firstShown(), items[2]) << "no further than the last row";
    EXPECT_EQ(GetScrollPos(tree, SB_VERT), 2);

    // Choosing row 0 scrolls it back into view at the top.
    au::Dialog(dialog).Select(90, 0); // the first row chosen: scrolled back into view
    EXPECT_EQ(firstShown(), items[0]);
    // Choosing the last item scrolls just far enough to show it on the bottom row, so items[2] is
    // first again.
    SendMessageW(tree, TVM_SELECTITEM, TVGN_CARET, reinterpret_cast<LPARAM>(items.back()));
    EXPECT_EQ(firstShown(), items[2]);

    SendMessageW(tree, TVM_DELETEITEM, 0, reinterpret_cast<LPARAM>(items.back()));
    SendMessageW(tree, TVM_DELETEITEM, 0, reinterpret_cast<LPARAM>(items[items.size() - 2]));
    // With the two extra items gone the rest fit again: the bar is removed and the view returns to
    // the first item.
    EXPECT_FALSE(GetWindowLongW(tree, GWL_STYLE) & WS_VSCROLL);
    EXPECT_EQ(firstShown(), items[0]);
    DestroyWindow(tree);
}

TEST_F(Controls, PictureStaticsTakeTheSizeOfTheirBitmap) {
    HWND s = Child(u"Static", SS_BITMAP, 44, 10, 10);
    HBITMAP bm = CreateBitmap(37, 21, 1, 32, nullptr);
    // STM_SETIMAGE returns the previous image, which is null for a new static.
    EXPECT_EQ(SendMessageW(s, STM_SETIMAGE, IMAGE_BITMAP, reinterpret_cast<LPARAM>(bm)), 0);
    EXPECT_EQ(reinterpret_cast<HBITMAP>(SendMessageW(s, STM_GETIMAGE, IMAGE_BITMAP, 0)), bm);
    RECT r;
    GetClientRect(s, &r);
    // The static's client area takes the bitmap's 37 by 21 size, replacing the 10 by 10 it was
    // created with.
    EXPECT_EQ(r.right, 37);
    EXPECT_EQ(r.bottom, 21);
    HBITMAP other = CreateBitmap(5, 5, 1, 32, nullptr);
    // Setting a second bitmap returns the first, bm.
    EXPECT_EQ(reinterpret_cast<HBITMAP>(SendMessageW(s, STM_SETIMAGE, IMAGE_BITMAP, reinterpret_cast<LPARAM>(other))), bm);
    DestroyWindow(s);
    // Both bitmaps are deleted only after the static is destroyed.
    DeleteObject(bm);
    DeleteObject(other);
}

} // namespace
