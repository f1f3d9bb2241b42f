// Property sheets with two pages through Apply, OK and Cancel, pages that refuse to be left, and
// the common property-sheet library found by name driving a page provider through its reasons.
#include <string>

#include "windows_fixture.hpp"

namespace {

using namespace wintest;
namespace au = plat::automation;

// Each page callback and the provider append to this list in order. Take returns it and empties
// it, so each expectation sees only the events since the previous Take; SetUp clears it for every
// test.
std::vector<std::string> g_events;
// PageProc writes this as its PSN_KILLACTIVE answer, so while it is true the current page refuses
// to be left, both for a tab switch and for OK.
bool g_refuseLeaving = false;
LPARAM g_endsItself = 0; // the page of this id ends itself while it is created

// Label of a page id in the event log, e.g. 2 gives "p2".
std::string Name(LPARAM page) { return "p" + std::to_string(page); }

// Dialog procedure shared by every page, recording each notification as "<label> <event>". The
// page id arrives once, in PROPSHEETPAGEW::lParam at WM_INITDIALOG, and is kept in DWLP_USER,
// where later messages find it.
INT_PTR PageProc(HWND page, UINT m, WPARAM wp, LPARAM lp) {
    switch (m) {
    case WM_INITDIALOG: {
        auto* psp = reinterpret_cast<PROPSHEETPAGEW*>(lp);
        // WM_NOTIFY and WM_DESTROY carry no PROPSHEETPAGEW, so without this they could not name
        // the page.
        SetWindowLongPtrW(page, DWLP_USER, psp->lParam);
        g_events.push_back(Name(psp->lParam) + " init");
        // Zero, as SetUp sets it, ends no page, since the pages are made with ids 1 and 2.
        if (psp->lParam == g_endsItself) EndDialog(page, -5);
        return TRUE;
    }
    case WM_NOTIFY: {
        auto* pn = reinterpret_cast<PSHNOTIFY*>(lp);
        std::string who = Name(GetWindowLongPtrW(page, DWLP_USER));
        switch (pn->hdr.code) {
        case PSN_SETACTIVE: g_events.push_back(who + " setactive"); break;
        case PSN_KILLACTIVE:
            g_events.push_back(who + " killactive");
            // A dialog procedure answers through DWLP_MSGRESULT and must return TRUE for that
            // value to be used; a nonzero answer keeps this page current, zero lets it go.
            SetWindowLongPtrW(page, DWLP_MSGRESULT, g_refuseLeaving);
            return TRUE;
        // PSHNOTIFY::lParam is nonzero when OK triggers the apply, logged as "apply ok"; the Apply
        // button gives plain "apply".
        case PSN_APPLY: g_events.push_back(who + (pn->lParam ? " apply ok" : " apply")); break;
        case PSN_QUERYCANCEL: g_events.push_back(who + " querycancel"); break;
        case PSN_RESET: g_events.push_back(who + " reset"); break;
        // Unhandled notifications return FALSE, so the default processing answers them.
        default: return FALSE;
        }
        // Every handled notification answers 0, which accepts: the apply succeeds and the cancel
        // goes on.
        SetWindowLongPtrW(page, DWLP_MSGRESULT, 0);
        return TRUE;
    }
    // FALSE lets default destruction continue; the id is still readable from DWLP_USER here.
    case WM_DESTROY: g_events.push_back(Name(GetWindowLongPtrW(page, DWLP_USER)) + " destroy"); return FALSE;
    default: return FALSE;
    }
}

// Called because Page sets PSP_USECALLBACK; only PSPCB_RELEASE is logged, and returning 1 lets the
// page be created.
UINT PageCallback(HWND, UINT message, PROPSHEETPAGEW* psp) {
    if (message == PSPCB_RELEASE) g_events.push_back(Name(psp->lParam) + " release");
    return 1;
}

// A page from a template of the test module, with PageProc, PageCallback and the given id carried
// in lParam.
PROPSHEETPAGEW Page(WORD templateId, LPARAM id) {
    PROPSHEETPAGEW p{};
    p.dwSize = sizeof(p);
    p.dwFlags = PSP_USECALLBACK;
    p.hInstance = TestModule();
    p.pszTemplate = MAKEINTRESOURCEW(templateId);
    p.pfnDlgProc = PageProc;
    p.lParam = id;
    p.pfnCallback = PageCallback;
    return p;
}

// SetUp rebuilds both pages and the header before every test, so a test changes their flags or
// titles before calling PropertySheetW. The header points into the pages member, which lives as
// long as the fixture.
class Sheets : public WindowsTest {
protected:
    void SetUp() override {
        WindowsTest::SetUp();
        ASSERT_TRUE(TestModule());
        g_events.clear();
        g_refuseLeaving = false;
        g_endsItself = 0;
        pages[0] = Page(IDD_PAGE1, 1);
        pages[1] = Page(IDD_PAGE2, 2);
        pages[1].dwFlags |= PSP_USETITLE;
        // A string resource id as title; the tab text checked in TwoPagesThroughApplyAndOk is
        // "Sheet title".
        pages[1].pszTitle = MAKEINTRESOURCEW(IDS_TITLE);
        header.dwSize = sizeof(header);
        // PSH_PROPSHEETPAGE makes ppsp an array of PROPSHEETPAGEW structures rather than page
        // handles.
        header.dwFlags = PSH_PROPSHEETPAGE;
        header.hInstance = TestModule();
        header.pszCaption = u"Sheet";
        header.nPages = 2;
        header.ppsp = pages;
    }
    std::vector<std::string> Take() {
        auto e = g_events;
        g_events.clear();
        return e;
    }
    PROPSHEETPAGEW pages[2];
    PROPSHEETHEADERW header{};
};

TEST_F(Sheets, TwoPagesThroughApplyAndOk) {
    // The handler runs while the sheet is up, inside PropertySheetW; its final click or End makes
    // that call return.
    au::OnDialog(au::Match::Kind(au::DialogKind::PropertySheet), [&](au::Dialog& d, const au::DialogEvent& e) {
        EXPECT_EQ(e.caption, u"Sheet");
        // Only the first page exists yet, and it is active.
        EXPECT_EQ(Take(), (std::vector<std::string>{"p1 init", "p1 setactive"}));
        HWND page = d.CurrentPage();
        ASSERT_TRUE(page);
        EXPECT_EQ(GetParent(page), d.Window());
        HWND tab = d.Item(IDC_PROPSHEET_TABCONTROL), apply = d.Item(IDC_PROPSHEET_APPLYNOW);
        ASSERT_TRUE(tab && apply);
        WCHAR title[32] = {};
        // The aggregate fills mask, state, state mask, text buffer, buffer length, image and
        // lParam in that order; only the text is asked for.
        TCITEMW item{TCIF_TEXT, 0, 0, title, 32, 0, 0};
        SendMessageW(tab, TCM_GETITEMW, 1, reinterpret_cast<LPARAM>(&item));
        EXPECT_EQ(std::u16string(title), u"Sheet title"); // the second page's title text
        EXPECT_FALSE(IsWindowEnabled(apply));

        // A change enables Apply; Apply tells the created pages and disables it again.
        SendMessageW(d.Window(), PSM_CHANGED, reinterpret_cast<WPARAM>(page), 0);
        EXPECT_TRUE(IsWindowEnabled(apply));
        // Apply first tells the current page it is being left, then applies; p2 is not yet
        // created, so it hears nothing.
        EXPECT_TRUE(d.Click(IDC_PROPSHEET_APPLYNOW));
        EXPECT_EQ(Take(), (std::vector<std::string>{"p1 killactive", "p1 apply"}));
        EXPECT_FALSE(IsWindowEnabled(apply));

        EXPECT_TRUE(d.Send(PSM_SETCURSEL, 1, 0));
        // Page 2 is created when first chosen, so its init comes only after p1 is left.
        EXPECT_EQ(Take(), (std::vector<std::string>{"p1 killactive", "p2 init", "p2 setactive"}));
        EXPECT_EQ(SendMessageW(tab, TCM_GETCURSEL, 0, 0), 1);
        EXPECT_FALSE(IsWindowVisible(page));

        d.Click(IDOK);
        // OK leaves the current page, then applies every created page in page order with the OK
        // flag set.
        EXPECT_EQ(Take(), (std::vector<std::string>{"p2 killactive", "p1 apply ok", "p2 apply ok"}));
    });
    // PropertySheetW gives 1 after OK here; the Cancel tests expect 0.
    EXPECT_EQ(PropertySheetW(&header), 1);
    // The pages' windows go first, then their handles are released.
    EXPECT_EQ(Take(), (std::vector<std::string>{"p1 destroy", "p2 destroy", "p1 release", "p2 release"}));
}

// The Help button shows when the sheet asks for it or one of its pages has help, and is enabled
// while such a page is current; it tells the current page.
TEST_F(Sheets, HelpShowsForPagesWithHelp) {
    // The second page never has PSP_HASHELP, so Help on the second page is expected enabled only
    // when the sheet itself asks for help.
    struct Case {
        DWORD sheetFlags, firstPageFlags;
        bool shown, enabledOnFirst;
    } cases[] = {
        {0, 0, false, false},
        {PSH_HASHELP, 0, true, true},
        {0, PSP_HASHELP, true, true},
    };
    for (const Case& c : cases) {
        header.dwFlags = PSH_PROPSHEETPAGE | c.sheetFlags;
        pages[0].dwFlags = PSP_USECALLBACK | c.firstPageFlags;
        bool shown = false, enabledFirst = false, enabledSecond = true;
        au::OnDialog(au::Match::Kind(au::DialogKind::PropertySheet), [&](au::Dialog& d, const au::DialogEvent&) {
            HWND help = d.Item(IDHELP);
            // The null check counts a missing Help button as hidden and disabled.
            shown = help && IsWindowVisible(help);
            enabledFirst = help && IsWindowEnabled(help);
            d.Send(PSM_SETCURSEL, 1, 0);
            enabledSecond = help && IsWindowEnabled(help);
            // Ending each sheet lets the loop run the next case with a new sheet built from the
            // changed flags.
            d.End(IDCANCEL);
        });
        PropertySheetW(&header);
        EXPECT_EQ(shown, c.shown) << c.sheetFlags << " " << c.firstPageFlags;
        EXPECT_EQ(enabledFirst, c.enabledOnFirst) << c.sheetFlags << " " << c.firstPageFlags;
        EXPECT_EQ(enabledSecond, c.sheetFlags == PSH_HASHELP) << c.sheetFlags << " " << c.firstPageFlags;
    }
}

TEST_F(Sheets, CancelResetsThePagesAndReportsNoChange) {
    au::OnDialog(au::Match::Kind(au::DialogKind::PropertySheet), [&](au::Dialog& d, const au::DialogEvent&) {
        // Drops p1's init and setactive so only what Cancel causes is compared.
        Take();
        d.Click(IDCANCEL);
        // Only p1 exists, so only it is asked and reset; its 0 answer to PSN_QUERYCANCEL lets the
        // cancel proceed.
        EXPECT_EQ(Take(), (std::vector<std::string>{"p1 querycancel", "p1 reset"}));
    });
    EXPECT_EQ(PropertySheetW(&header), 0);
    // A page never shown is released without having been created.
    EXPECT_EQ(Take(), (std::vector<std::string>{"p1 destroy", "p1 release", "p2 release"}));
}

TEST_F(Sheets, APageThatEndsItselfLeavesTheSheet) {
    g_endsItself = 1;
    au::OnDialog(au::Match::Kind(au::DialogKind::PropertySheet), [&](au::Dialog& d, const au::DialogEvent&) {
        // The first page ended itself as it was made: it is gone, and the second is shown in its
        // place, first in the tab row.
        EXPECT_EQ(Take(), (std::vector<std::string>{"p1 init", "p1 destroy", "p1 release", "p2 init",
                                                    "p2 setactive"}));
        HWND tab = d.Item(IDC_PROPSHEET_TABCONTROL);
        // With the first page gone, one tab remains.
        EXPECT_EQ(SendMessageW(tab, TCM_GETITEMCOUNT, 0, 0), 1);
        // Page 2 now stands at index 0.
        EXPECT_EQ(d.Send(PSM_HWNDTOINDEX, reinterpret_cast<WPARAM>(d.CurrentPage()), 0), 0);
        EXPECT_TRUE(IsWindowVisible(d.CurrentPage()));
        d.Click(IDOK);
    });
    EXPECT_EQ(PropertySheetW(&header), 1);
}

TEST_F(Sheets, AutomationChoosesATabAndFindsControlsOfHiddenPages) {
    au::OnDialog(au::Match::Kind(au::DialogKind::PropertySheet), [&](au::Dialog& d, const au::DialogEvent&) {
        HWND first = d.CurrentPage();
        EXPECT_TRUE(d.SelectTab(1));
        EXPECT_NE(d.CurrentPage(), first);
        EXPECT_EQ(SendMessageW(d.Item(IDC_PROPSHEET_TABCONTROL), TCM_GETCURSEL, 0, 0), 1);
        // Index 5 is past both tabs, so selection fails.
        EXPECT_FALSE(d.SelectTab(5));
        // A control of the first page, now hidden, is still found.
        HWND check = GetDlgItem(first, IDC_CHECK);
        ASSERT_TRUE(check);
        // Find also searches pages other than the current one.
        EXPECT_EQ(d.Find(IDC_CHECK), check);
        EXPECT_FALSE(IsWindowVisible(check));
        EXPECT_TRUE(d.SelectTab(0));
        EXPECT_EQ(d.CurrentPage(), first);
        // A sheet whose tab row is hidden has no tab to click.
        ShowWindow(d.Item(IDC_PROPSHEET_TABCONTROL), SW_HIDE);
        // With the tab row hidden, even a valid index fails.
        EXPECT_FALSE(d.SelectTab(1));
        d.Click(IDCANCEL);
    });
    EXPECT_EQ(PropertySheetW(&header), 0);
}

TEST_F(Sheets, TheSheetIsWideEnoughForItsTabRow) {
    // Page 1 shows a title only with PSP_USETITLE; page 2 already has it from SetUp, so only its
    // text changes.
    pages[0].dwFlags |= PSP_USETITLE;
    pages[0].pszTitle = u"A rather long title of the first page";
    pages[1].pszTitle = u"And an even longer title of the second page";
    au::OnDialog(au::Match::Kind(au::DialogKind::PropertySheet), [&](au::Dialog& d, const au::DialogEvent&) {
        HWND tab = d.Item(IDC_PROPSHEET_TABCONTROL);
        RECT last{}, control{};
        // The last tab's rectangle (index 1); its right edge inside the control's client area
        // means the row is not cut off.
        ASSERT_TRUE(SendMessageW(tab, TCM_GETITEMRECT, 1, reinterpret_cast<LPARAM>(&last)));
        GetClientRect(tab, &control);
        EXPECT_LE(last.right, control.right);
        d.Click(IDCANCEL);
    });
    EXPECT_EQ(PropertySheetW(&header), 0);
}

TEST_F(Sheets, APageCanRefuseToBeLeft) {
    au::OnDialog(au::Match::Kind(au::DialogKind::PropertySheet), [&](au::Dialog& d, const au::DialogEvent&) {
        HWND first = d.CurrentPage();
        g_refuseLeaving = true;
        // The refusal in PSN_KILLACTIVE makes PSM_SETCURSEL return false.
        EXPECT_FALSE(d.Send(PSM_SETCURSEL, 1, 0));
        EXPECT_EQ(d.CurrentPage(), first);
        Take();
        d.Click(IDOK); // not applied: the page keeps the sheet open
        // OK first asks the page to be left and stops at the refusal, so no apply follows.
        EXPECT_EQ(Take(), (std::vector<std::string>{"p1 killactive"}));
        g_refuseLeaving = false;
        d.Click(IDOK);
    });
    EXPECT_EQ(PropertySheetW(&header), 1);
}

// A page provider as a driver's user-interface library writes one.
struct Provider {
    // Reasons the provider saw, in order; each test compares the whole list.
    std::vector<std::string> reasons;
    // Handle and function the library gives at INIT; every later call back into the library goes
    // through them.
    HANDLE sheet = nullptr;
    PFNCOMPROPSHEET callback = nullptr;
    // Handle of the page added at INIT; SET_RESULT compares against it to tell the page's result
    // apart.
    LONG_PTR pageHandle = 0;
    // What INIT returns; the failing test sets -1.
    LONG initAnswer = 1;
    // Kept in the global so the address given to the library at INIT stays valid after
    // ProviderProc returns.
    PROPSHEETPAGEW page{};
    WCHAR title[32] = u"Card printer";
};
Provider g_provider;

// On WM_DESTROY the page reports result 1 under its own handle before PageProc logs the destroy;
// this produces "result 1 of the page".
INT_PTR ProviderPageProc(HWND page, UINT m, WPARAM wp, LPARAM lp) {
    if (m == WM_DESTROY) // a page reports its result as it goes
        g_provider.callback(g_provider.sheet, CPSFUNC_SET_RESULT, g_provider.pageHandle, 1);
    return PageProc(page, m, wp, lp);
}

// INIT adds the page and sets UserData, GET_INFO_HEADER fills the title and flags, SET_RESULT
// copies the result out, and DESTROY checks the page was released first.
LONG ProviderProc(PROPSHEETUI_INFO* info, LPARAM lParam) {
    Provider& p = g_provider;
    switch (info->Reason) {
    case PROPSHEETUI_REASON_INIT:
        p.reasons.push_back("init " + std::to_string(lParam));
        EXPECT_EQ(info->lParamInit, lParam);
        p.sheet = info->hComPropSheet;
        p.callback = info->pfnComPropSheet;
        p.page = Page(IDD_PAGE1, 1);
        p.page.pfnDlgProc = ProviderPageProc;
        p.pageHandle = p.callback(p.sheet, CPSFUNC_ADD_PROPSHEETPAGEW, reinterpret_cast<LPARAM>(&p.page), 0);
        EXPECT_NE(p.pageHandle, 0);
        // 0x5A5A is 23130 in decimal, as DESTROY prints it; seeing it there shows UserData
        // survives between reasons.
        info->UserData = 0x5A5A;
        return p.initAnswer;
    case PROPSHEETUI_REASON_GET_INFO_HEADER: {
        p.reasons.push_back("header");
        auto* h = reinterpret_cast<PROPSHEETUI_INFO_HEADER*>(lParam);
        // NOAPPLYNOW hides Apply; with PROPTITLE the caption becomes pTitle plus " Properties",
        // i.e. "Card printer Properties".
        h->Flags = PSUIHDRF_NOAPPLYNOW | PSUIHDRF_PROPTITLE;
        h->pTitle = p.title;
        h->hInst = TestModule();
        h->IconID = IDI_CPSUI_PRINTER;
        return 1;
    }
    case PROPSHEETUI_REASON_SET_RESULT: {
        auto* r = reinterpret_cast<SETRESULT_INFO*>(lParam);
        p.reasons.push_back("result " + std::to_string(r->Result) +
                            (reinterpret_cast<LONG_PTR>(r->hSetResult) == p.pageHandle ? " of the page" : ""));
        // Setting info->Result is what makes the entry's result come out as 1.
        info->Result = ULONG_PTR(r->Result);
        return 1;
    }
    case PROPSHEETUI_REASON_DESTROY: {
        // Pages are released first: their release callbacks may read what the provider made.
        bool released = !g_events.empty() && g_events.back() == "p1 release";
        p.reasons.push_back("destroy user " + std::to_string(info->UserData) +
                            (released ? " after release" : ""));
        return 1;
    }
    default: return 0;
    }
}

TEST_F(Sheets, TheCommonPropertySheetLibraryDrivesAProvider) {
    HMODULE library = LoadLibraryW(u"compstui.dll");
    ASSERT_TRUE(library);
    auto entry = reinterpret_cast<PFNCOMMONPROPERTYSHEETUIW>(GetProcAddress(library, "CommonPropertySheetUIW"));
    ASSERT_TRUE(entry);
    // A fresh Provider, since the global keeps state between tests.
    g_provider = Provider{};
    au::OnDialog(au::Match::Kind(au::DialogKind::PropertySheet), [&](au::Dialog& d, const au::DialogEvent& e) {
        EXPECT_EQ(e.caption, u"Card printer Properties");
        EXPECT_FALSE(IsWindowVisible(d.Item(IDC_PROPSHEET_APPLYNOW))); // no Apply button
        g_provider.reasons.push_back("shown");
        d.Click(IDOK);
    });
    DWORD result = 0;
    // 42 returns as lParamInit and as INIT's lParam, logged as "init 42".
    EXPECT_EQ(entry(nullptr, ProviderProc, 42, &result), CPSUI_OK);
    EXPECT_EQ(result, 1u);
    EXPECT_EQ(g_provider.reasons, (std::vector<std::string>{"init 42", "header", "shown", "result 1 of the page",
                                                             "destroy user 23130 after release"}));
}

TEST_F(Sheets, AProviderThatFailsIsDestroyedWithoutASheet) {
    HMODULE library = LoadLibraryW(u"compstui.dll");
    auto entry = reinterpret_cast<PFNCOMMONPROPERTYSHEETUIW>(GetProcAddress(library, "CommonPropertySheetUIW"));
    ASSERT_TRUE(entry);
    g_provider = Provider{};
    // A negative INIT answer makes the entry fail: no header or sheet follows, and result is set
    // to 0 over its preset 7.
    g_provider.initAnswer = -1;
    DWORD result = 7;
    EXPECT_LT(entry(nullptr, ProviderProc, 0, &result), 0);
    EXPECT_EQ(g_provider.reasons, (std::vector<std::string>{"init 0", "destroy user 23130 after release"}));
    EXPECT_EQ(result, 0u);
    EXPECT_TRUE(au::Log().empty());
    // The page added at INIT is released without ever being created: no init or destroy.
    EXPECT_EQ(g_events, (std::vector<std::string>{"p1 release"})); // the added page is freed
    // A library that is not there is not found.
    SetLastError(0);
    EXPECT_FALSE(LoadLibraryW(u"nosuchsheetlibrary.dll"));
    EXPECT_EQ(GetLastError(), DWORD(ERROR_MOD_NOT_FOUND));
}

} // namespace
