// Every page of the document and printer sheets rendered headless, as users see them: in each of
// the sixteen languages, in the classic and the modern look, at 96, 120 and 144 dots per inch, for
// a printer of each template group. On every page each text fits its control (every entry of a
// list fits the closed box, as it shows there once chosen), each control lies inside its page and
// clear of the sheet's buttons, no two controls overlap where nothing lets them (no text under a
// picture), and the modern navigation labels fit their buttons. The document sheet is checked
// again in each state that the Printer page's choices make (every card size or card type, sides
// choice and image type; the sides that the film rules decide are chosen with the rules off):
// right after the choice on the Printer page, then on every other page, where a page whose
// controls lie and read as in a state checked before is not checked again. One ctest case per
// look, language and screen class, so that ctest -j spreads them.
//
// The pictures are kept for a person to look at: in $TRV_SHEET_PNG_DIR when it is set, else in
// sheet-pictures/pages/ of the build directory, named look-language-dpi-printer-sheet-page.png,
// and look-language-dpi-printer-document[-filmrulesoff]-page-choice.png for a page that a choice
// changed.
#include <cstdlib>
#include <cstring>
#include <set>

#include "render_cases.h"
#include "../rendered_fit.h"
#include "sheet_fixture.h"

namespace {

using namespace sheettest;
using namespace renderfit;


struct Model {
    const char16_t* driver;
    const char* tag;
};
// A printer of each template group of the Printer page, and the seven-page sheets.
const Model kModels[] = {
    {u"Trelvo K100 (V2)", "k100"}, // family 1: eight modern pages
    {u"Trelvo K150 (V2)", "k150"}, // model 1: image types and tape
    {u"Trelvo M200 (V2)", "m200"}, // family 3
    {u"Trelvo S300 (V2)", "s300"}, // the single-sided line
    {u"Trelvo S320 (V2)", "s320"}, // its own Printer template
    {u"Trelvo D400 (V2)", "d400"}, // seven modern pages
    {u"Trelvo X500 (V2)", "x500"}, // extended cards
    {u"Trelvo N800 (V2)", "n800"}, // family 4
};

using Case = RenderCase;

// A choice of the Printer page that changes what the pages show: an entry of the card size (card
// type) or sides list, or an image type radio button.
struct Choice {
    int id;
    int index; // the list entry; -1 for a radio button
    std::string name;
};
constexpr int kCardSizeList = 22018, kSidesList = 22017;
constexpr int kImageTypes[] = {10543, 10544, 10545, 10546};

bool Usable(HWND control) { return control && IsWindowVisible(control) && IsWindowEnabled(control); }

std::vector<Choice> ChoicesOf(HWND printerPage) {
    std::vector<Choice> choices;
    for (int id : {kCardSizeList, kSidesList}) {
        HWND list = GetDlgItem(printerPage, id);
        if (!Usable(list)) continue;
        const int count = int(SendMessageW(list, CB_GETCOUNT, 0, 0));
        for (int i = 0; i < count; ++i)
            choices.push_back({id, i, (id == kCardSizeList ? "card" : "sides") + std::to_string(i)});
    }
    for (int id : kImageTypes)
        if (Usable(GetDlgItem(printerPage, id))) choices.push_back({id, -1, "image" + std::to_string(id)});
    return choices;
}

// Where the page's shown controls lie and what they read (a list's entries included): two states
// that give the same layout of a page need one check.
std::u16string Layout(HWND page) {
    std::u16string layout;
    for (const Placed& p : ShownChildren(page)) {
        const std::string place = std::to_string(p.id) + RectText(p.rect);
        layout += std::u16string(place.begin(), place.end()) + WindowTextOf(p.window);
        if (p.Is(u"ComboBox"))
            for (LRESULT i = 0, n = SendMessageW(p.window, CB_GETCOUNT, 0, 0); i < n; ++i) {
                WCHAR entry[256] = {};
                if (SendMessageW(p.window, CB_GETLBTEXTLEN, WPARAM(i), 0) < 256)
                    SendMessageW(p.window, CB_GETLBTEXT, WPARAM(i), reinterpret_cast<LPARAM>(entry));
                layout += u"|" + std::u16string(entry);
            }
        layout += u";";
    }
    return layout;
}

class SheetRender : public SheetTest, public ::testing::WithParamInterface<Case> {
protected:
    void SetUp() override {
        SheetTest::SetUp();
        TrvSetScreen(1920, 1200, kScreenDpi[DpiClass()]);
        const char* wanted = std::getenv("TRV_SHEET_PNG_DIR");
        folder_ = wanted && *wanted ? fs::path(wanted) : OutFolder().parent_path() / "sheet-pictures" / "pages";
        fs::create_directories(folder_);
    }
    bool Modern() const { return std::get<0>(GetParam()); }
    const Language& Lang() const { return kLanguages[std::get<1>(GetParam())]; }
    int DpiClass() const { return std::get<2>(GetParam()); }

    // Renders the page shown now, keeps its picture and checks it.
    void CheckPage(au::Dialog& sheet, const std::string& file, HMODULE language) {
        EXPECT_TRUE(sheet.SavePng((folder_ / file).string())) << file;
        HWND page = sheet.CurrentPage();
        std::vector<std::string> problems = TextOverflows(page);
        for (const std::string& problem : TextOverflows(sheet.Window())) problems.push_back(problem);
        for (const std::string& problem : PlacementProblems(page)) problems.push_back(problem);
        for (const std::string& problem : FrameBarProblems(sheet.Window(), page)) problems.push_back(problem);
        if (Modern() && GetDlgItem(page, 22001))
            for (const std::string& problem : NavigationLabelOverflows(page, language, LabelLayout{DpiClass()}))
                problems.push_back(problem);
        for (const std::string& problem : problems) ADD_FAILURE() << file << ": " << problem;
        ++rendered_;
    }

    bool ShowPage(au::Dialog& sheet, int index) {
        const bool shown = sheet.Send(PSM_SETCURSEL, WPARAM(index), 0) != 0;
        sheet.Pump();
        return shown;
    }

    // The layouts of each page checked so far, for one printer.
    using Seen = std::vector<std::set<std::u16string>>;

    // Renders and checks the page shown now, page i of the sheet, when its layout is new.
    void CheckIfNew(au::Dialog& sheet, Seen& seen, int i, const std::string& file, HMODULE language) {
        if (seen.size() <= size_t(i)) seen.resize(size_t(i) + 1);
        if (seen[size_t(i)].insert(Layout(sheet.CurrentPage())).second) CheckPage(sheet, file, language);
    }

    // Checks every page of the open sheet whose layout is new after a choice of the Printer page
    // (the first page): the Printer page as the choice left it, every other page, and the Printer
    // page shown again (its show step places its controls anew).
    void RenderChoice(au::Dialog& sheet, const std::string& name, const Choice& choice, int pages, HMODULE language,
                      Seen& seen) {
        ASSERT_TRUE(ShowPage(sheet, 0)) << name;
        EXPECT_TRUE(choice.index < 0 ? sheet.Click(choice.id) : sheet.Select(choice.id, choice.index))
            << name << " " << choice.name;
        sheet.Pump();
        for (int visit = 0; visit <= pages; ++visit) {
            const int i = visit % pages;
            if (visit > 0) ASSERT_TRUE(ShowPage(sheet, i)) << name << " page " << i;
            CheckIfNew(sheet, seen, i,
                       name + "-" + std::to_string(i) + "-" + choice.name + (visit == pages ? "-again" : "") + ".png",
                       language);
        }
    }

    int PageCount(au::Dialog& sheet) {
        HWND tab = reinterpret_cast<HWND>(sheet.Send(PSM_GETTABCONTROL));
        return int(SendMessageW(tab, TCM_GETITEMCOUNT, 0, 0));
    }

    // Shows every page of the open sheet, renders it and checks it where its layout is new; with
    // offered, then again in the state of each choice of the Printer page, whose names it keeps.
    void RenderPages(au::Dialog& sheet, const std::string& name, HMODULE language, Seen& seen,
                     std::set<std::string>* offered) {
        const int pages = PageCount(sheet);
        EXPECT_GT(pages, 0) << name;
        for (int i = 0; i < pages; ++i) {
            ASSERT_TRUE(ShowPage(sheet, i)) << name << " page " << i;
            CheckIfNew(sheet, seen, i, name + "-" + std::to_string(i) + ".png", language);
        }
        if (!offered || pages == 0) return;
        ASSERT_TRUE(ShowPage(sheet, 0));
        for (const Choice& choice : ChoicesOf(sheet.CurrentPage())) {
            offered->insert(choice.name);
            RenderChoice(sheet, name, choice, pages, language, seen);
        }
    }

    // The choices of the Printer page that the sheet offers now and did not offer before, each
    // with the pages it makes.
    void RenderNewChoices(au::Dialog& sheet, const std::string& name, HMODULE language, Seen& seen,
                          const std::set<std::string>& offered) {
        const int pages = PageCount(sheet);
        ASSERT_GT(pages, 0) << name;
        ASSERT_TRUE(ShowPage(sheet, 0));
        for (const Choice& choice : ChoicesOf(sheet.CurrentPage()))
            if (!offered.count(choice.name)) RenderChoice(sheet, name, choice, pages, language, seen);
    }

    fs::path folder_;
    int rendered_ = 0;
};

TEST_P(SheetRender, EveryPageShowsItsControlsAndTextsWhole) {
    if (!Modern()) UseClassicLook();
    TrvSetLocale(Lang().id, Lang().id);
    const std::string prefix = RenderCaseName(GetParam()) + "-";
    HMODULE language = LoadLibraryExW((DriverFolder() / ("trvm" + std::string(Lang().code) + ".so")).u16string().c_str(),
                                      nullptr, LOAD_LIBRARY_AS_DATAFILE);
    ASSERT_NE(language, nullptr);
    // The warning that a longer image type than a single card brings.
    au::OnDialog(au::Match::Kind(au::DialogKind::MessageBox), [](au::Dialog& box, const au::DialogEvent&) {
        box.End(IDOK);
    });
    for (const Model& model : kModels) {
        std::u16string printer(model.tag, model.tag + std::strlen(model.tag));
        ASSERT_TRUE(AddPrinter(printer, model.driver));
        const std::string document = prefix + model.tag + "-document";
        Seen seen;
        std::set<std::string> offered;
        std::vector<BYTE> out;
        OpenDocumentSheet(printer, DM_IN_PROMPT | DM_OUT_BUFFER,
                          [&](au::Dialog& d, const au::DialogEvent&) {
                              RenderPages(d, document, language, seen, &offered);
                              d.End(IDCANCEL);
                          },
                          &out);
        // The film fitted decides the sides of a main-range printer without a flipper; with the
        // film rules off (as with a flipper) they are the user's choice.
        const DWORD filmRulesOff = 1, filmRulesOn = 0;
        SetUserValue(u"DisableDynamicUI", nullptr, &filmRulesOff);
        OpenDocumentSheet(printer, DM_IN_PROMPT | DM_OUT_BUFFER,
                          [&](au::Dialog& d, const au::DialogEvent&) {
                              RenderNewChoices(d, document + "-filmrulesoff", language, seen, offered);
                              d.End(IDCANCEL);
                          },
                          &out);
        SetUserValue(u"DisableDynamicUI", nullptr, &filmRulesOn);
        Seen printerSeen;
        OpenPrinterSheet(printer, PRINTER_ALL_ACCESS, [&](au::Dialog& d, const au::DialogEvent&) {
            RenderPages(d, prefix + model.tag + "-printer", language, printerSeen, nullptr);
            d.End(IDCANCEL);
        });
    }
    FreeLibrary(language);
    EXPECT_GE(rendered_, 60);
}

INSTANTIATE_TEST_SUITE_P(LooksLanguagesScreens, SheetRender,
                         ::testing::Combine(::testing::Bool(), ::testing::Range(0, int(std::size(kLanguages))),
                                            ::testing::Range(0, int(std::size(kScreenDpi)))),
                         [](const ::testing::TestParamInfo<Case>& info) { return RenderCaseName(info.param); });

} // namespace
