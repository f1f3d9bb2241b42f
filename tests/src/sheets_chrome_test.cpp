// The modern look's chrome as users meet it, at each screen class: the header's printer picture
// shown whole on every page however the page is reached (its navigation button clicked, or
// pressed with the space key, or the sheet told which page to show first, as "trvctl sheet
// --page" does), the navigation button of the page shown highlighted, and the navigation of a
// read-only sheet greyed.
//
// The pictures are kept in sheet-pictures/chrome/ of the build directory.
#include <algorithm>
#include <cstring>

#include "render_cases.h"
#include "sheet_fixture.h"
#include "sheet_pictures.h"

namespace {

using namespace sheettest;

constexpr int kFirstButton = 22001;

struct Printer {
    const char16_t* driver;
    const char* tag;
    WORD pictures[3]; // the header's printer picture by screen class
    int greyedButton;  // a button that goes nowhere, or 0
};
// A printer of each group of modern pages.
const Printer kPrinters[] = {
    {u"Trelvo M200 (V2)", "m200", {24330, 24330, 24330}, 0},      // model 7
    {u"Trelvo K100 (V2)", "k100", {24350, 24350, 24350}, 0},      // model 0, variant 1: eight pages
    {u"Trelvo S300 (V2)", "s300", {24360, 24360, 24360}, 22003},  // model 9, the single-sided line
    {u"Trelvo S320 (V2)", "s320", {23126, 23127, 23127}, 22003},  // model 23: a picture per screen class
    {u"Trelvo X500 (V2)", "x500", {24374, 24374, 24374}, 0},      // model 22: six pages
    {u"Trelvo N800 (V2)", "n800", {24375, 24375, 24375}, 0},      // model 53, family 4
};

enum class Reach { Click, SpaceKey, OpenedAt };
const char* Name(Reach reach) {
    return reach == Reach::Click ? "click" : reach == Reach::SpaceKey ? "key" : "page";
}

class ModernChrome : public SheetTest {
protected:
    void SetUp() override {
        SheetTest::SetUp();
        folder_ = OutFolder().parent_path() / "sheet-pictures" / "chrome";
        fs::create_directories(folder_);
    }
    void UseScreen(int dpiClass) { TrvSetScreen(1920, 1200, kScreenDpi[dpiClass]); }

    // The sheet written as a picture and read back.
    Pixels Shot(const au::Dialog& sheet, const std::string& name) {
        sheet.Pump();
        const fs::path file = folder_ / (name + ".png");
        EXPECT_TRUE(sheet.SavePng(file.string())) << name;
        return LoadPicture(file);
    }

    static int PageCount(const au::Dialog& sheet) {
        return int(SendMessageW(reinterpret_cast<HWND>(sheet.Send(PSM_GETTABCONTROL)), TCM_GETITEMCOUNT, 0, 0));
    }
    static int CurrentIndex(const au::Dialog& sheet) {
        return int(sheet.Send(PSM_HWNDTOINDEX, reinterpret_cast<WPARAM>(sheet.CurrentPage())));
    }

    // The page shown has the whole printer picture and its own button highlighted.
    void CheckPage(const au::Dialog& sheet, const Printer& printer, int dpiClass, const std::string& name) {
        const Pixels shot = Shot(sheet, name);
        const Pixels picture = LibraryBitmap(DriverFolder(), printer.pictures[dpiClass]);
        ASSERT_GT(picture.width, 0) << printer.pictures[dpiClass];
        EXPECT_TRUE(ShowsWhole(shot, picture)) << name << ": the printer picture is not shown whole";
        EXPECT_EQ(HighlightedNavigationButtons(shot, sheet.Window(), sheet.CurrentPage()),
                  std::vector<int>{kFirstButton + CurrentIndex(sheet)})
            << name;
    }

    fs::path folder_;
};

class HeaderPicture : public ModernChrome, public ::testing::WithParamInterface<std::tuple<Reach, int>> {};

// Every page reached one way, in the order a user might: by the buttons from the second page to
// the last and back to the first, by the space key from the last to the first, or each page shown
// first of all in a sheet of its own.
TEST_P(HeaderPicture, EveryPageShowsTheWholePrinterPictureAndHighlightsItsButton) {
    const auto [reach, dpiClass] = GetParam();
    UseScreen(dpiClass);
    for (const Printer& printer : kPrinters) {
        std::u16string name(printer.tag, printer.tag + std::strlen(printer.tag));
        ASSERT_TRUE(AddPrinter(name, printer.driver));
        const std::string prefix = std::string(printer.tag) + "-" + std::to_string(kScreenDpi[dpiClass]) + "-" +
                                   Name(reach) + "-";
        std::vector<BYTE> out;
        int pages = 0;
        OpenDocumentSheet(name, DM_IN_PROMPT | DM_OUT_BUFFER, [&](au::Dialog& d, const au::DialogEvent&) {
            pages = PageCount(d);
            d.End(IDCANCEL);
        }, &out);
        ASSERT_GE(pages, 6) << printer.tag;

        if (reach == Reach::OpenedAt) {
            for (int page = 0; page < pages; ++page)
                OpenDocumentSheet(name, DM_IN_PROMPT | DM_OUT_BUFFER, [&](au::Dialog& d, const au::DialogEvent&) {
                    ASSERT_TRUE(d.Send(PSM_SETCURSEL, WPARAM(page))); // before anything is painted
                    CheckPage(d, printer, dpiClass, prefix + std::to_string(page));
                    d.End(IDCANCEL);
                }, &out);
            continue;
        }
        OpenDocumentSheet(name, DM_IN_PROMPT | DM_OUT_BUFFER, [&](au::Dialog& d, const au::DialogEvent&) {
            CheckPage(d, printer, dpiClass, prefix + "0");
            std::vector<int> order;
            if (reach == Reach::Click) {
                for (int page = 1; page < pages; ++page) order.push_back(page);
                order.push_back(0);
            } else {
                for (int page = pages - 1; page >= 0; --page) order.push_back(page);
            }
            for (int page : order) {
                const int id = kFirstButton + page;
                // A greyed button takes no click and goes nowhere: the page shown stays, and so
                // does its highlight.
                const int shown = CurrentIndex(d);
                const bool greyed = id == printer.greyedButton;
                if (reach == Reach::Click) {
                    ASSERT_EQ(d.Click(id), !greyed) << id;
                } else {
                    ASSERT_TRUE(d.Focus(id)) << id;
                    HWND button = GetFocus();
                    PostMessageW(button, WM_KEYDOWN, VK_SPACE, 0);
                    PostMessageW(button, WM_KEYUP, VK_SPACE, 0);
                    d.Pump();
                }
                ASSERT_EQ(CurrentIndex(d), greyed ? shown : page) << printer.tag << " " << id;
                CheckPage(d, printer, dpiClass, prefix + std::to_string(page) + (greyed ? "-greyed" : ""));
            }
            d.End(IDCANCEL);
        }, &out);
    }
}

INSTANTIATE_TEST_SUITE_P(ReachesAndScreens, HeaderPicture,
                         ::testing::Combine(::testing::Values(Reach::Click, Reach::SpaceKey, Reach::OpenedAt),
                                            ::testing::Range(0, int(std::size(kScreenDpi)))),
                         [](const auto& info) {
                             return std::string(Name(std::get<0>(info.param))) + "_" +
                                    std::to_string(kScreenDpi[std::get<1>(info.param)]);
                         });

// A printer picture changed on the Printer page (another variant of a family-1 printer) shows whole
// on the pages created before the change as well as on those created after it.
TEST_F(ModernChrome, AnotherVariantsPictureShowsWholeOnEveryPage) {
    ASSERT_TRUE(AddPrinter(u"k100", u"Trelvo K100 (V2)"));
    std::vector<BYTE> out;
    OpenDocumentSheet(u"k100", DM_IN_PROMPT | DM_OUT_BUFFER, [&](au::Dialog& d, const au::DialogEvent&) {
        ASSERT_TRUE(d.Click(kFirstButton + 2));
        ASSERT_TRUE(d.Click(kFirstButton));
        ASSERT_TRUE(d.Select(22019, 2)); // the third variant
        const Pixels picture = LibraryBitmap(DriverFolder(), 24352);
        ASSERT_GT(picture.width, 0);
        for (int page : {0, 2, 4}) {
            ASSERT_TRUE(d.Click(kFirstButton + page));
            EXPECT_TRUE(ShowsWhole(Shot(d, "k100-variant3-" + std::to_string(page)), picture)) << page;
        }
        d.End(IDCANCEL);
    }, &out);
}

// Counts of a button's pixels: dark ones (the label's text) and strongly coloured ones (the icon).
struct Ink {
    long dark = 0, coloured = 0;
};
Ink InkOf(const Pixels& part) {
    Ink ink;
    for (DWORD pixel : part.rgb) {
        const int r = int(pixel >> 16 & 0xFF), g = int(pixel >> 8 & 0xFF), b = int(pixel & 0xFF);
        const int high = std::max({r, g, b}), low = std::min({r, g, b});
        if (high < 0x80) ++ink.dark;
        if (high - low > 0x50) ++ink.coloured;
    }
    return ink;
}

// A read-only sheet ("GUIDISABLE" on the printer) in the modern look greys its navigation: the
// buttons' labels are light grey and their icons washed out, where the same buttons of a sheet the
// user may change have dark labels and coloured icons.
TEST_F(ModernChrome, ANavigationTheUserMayNotUseIsGreyed) {
    for (int dpiClass = 0; dpiClass < int(std::size(kScreenDpi)); ++dpiClass) {
        UseScreen(dpiClass);
        const std::u16string printer = u"m200-" + std::u16string(1, char16_t(u'0' + dpiClass));
        ASSERT_TRUE(AddPrinter(printer, u"Trelvo M200 (V2)"));
        std::vector<Ink> enabled, greyed;
        for (DWORD locked : {0u, 1u}) {
            HANDLE admin = MachineRoot::Open(printer);
            ASSERT_TRUE(WriteDword(admin, u"GUIDISABLE", locked));
            ClosePrinter(admin);
            std::vector<BYTE> out;
            OpenDocumentSheet(printer, DM_IN_PROMPT | DM_OUT_BUFFER, [&](au::Dialog& d, const au::DialogEvent&) {
                const Pixels shot = Shot(d, "m200-" + std::to_string(kScreenDpi[dpiClass]) +
                                                (locked ? "-read-only" : "-changeable"));
                for (int id = kFirstButton; id <= kFirstButton + 6; ++id) {
                    HWND button = GetDlgItem(d.CurrentPage(), id);
                    ASSERT_TRUE(button);
                    EXPECT_EQ(IsWindowEnabled(button) != FALSE, locked == 0) << id;
                    (locked ? greyed : enabled).push_back(InkOf(PartOf(shot, d.Window(), button)));
                }
                d.End(IDCANCEL);
            }, &out);
        }
        ASSERT_EQ(enabled.size(), greyed.size());
        long colouredIcons = 0;
        for (size_t i = 0; i < enabled.size(); ++i) {
            const int id = kFirstButton + int(i);
            EXPECT_GT(enabled[i].dark, 20) << id << " at " << kScreenDpi[dpiClass] << " dpi";
            colouredIcons += enabled[i].coloured;
            EXPECT_EQ(greyed[i].dark, 0) << id << " at " << kScreenDpi[dpiClass] << " dpi";
            EXPECT_EQ(greyed[i].coloured, 0) << id << " at " << kScreenDpi[dpiClass] << " dpi";
        }
        EXPECT_GT(colouredIcons, 200) << kScreenDpi[dpiClass] << " dpi"; // most icons are coloured
    }
}

} // namespace
