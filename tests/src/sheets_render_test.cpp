// Every page of the document and printer sheets rendered headless, as users see them: in each of
// the sixteen languages, in the classic and the modern look, at 96, 120 and 144 dots per inch, for
// a printer of each template group. On every page each text fits its control, each control lies
// inside its page and clear of the sheet's buttons, no two controls overlap where nothing lets
// them (no text under a picture), and the modern navigation labels fit their buttons. One ctest
// case per look, language and screen class, so that ctest -j spreads them.
//
// The pictures are kept for a person to look at: in $TRV_SHEET_PNG_DIR when it is set, else in
// sheet-pictures/pages/ of the build directory, named look-language-dpi-printer-sheet-page.png.
#include <cstdlib>
#include <cstring>

#include "render_cases.h"
#include "rendered_fit.h"
#include "sheet_fixture.h"

namespace {

using namespace sheettest;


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

    // Shows every page of the open sheet, renders it and checks it.
    void RenderPages(au::Dialog& sheet, const std::string& name, HMODULE language) {
        HWND tab = reinterpret_cast<HWND>(sheet.Send(PSM_GETTABCONTROL));
        const int pages = int(SendMessageW(tab, TCM_GETITEMCOUNT, 0, 0));
        EXPECT_GT(pages, 0) << name;
        const LabelLayout layout{DpiClass()};
        for (int i = 0; i < pages; ++i) {
            ASSERT_TRUE(sheet.Send(PSM_SETCURSEL, WPARAM(i), 0)) << name << " page " << i;
            sheet.Pump();
            const std::string file = name + "-" + std::to_string(i) + ".png";
            EXPECT_TRUE(sheet.SavePng((folder_ / file).string())) << file;
            HWND page = sheet.CurrentPage();
            std::vector<std::string> problems = TextOverflows(page);
            for (const std::string& problem : TextOverflows(sheet.Window())) problems.push_back(problem);
            for (const std::string& problem : PlacementProblems(page)) problems.push_back(problem);
            for (const std::string& problem : FrameBarProblems(sheet.Window(), page)) problems.push_back(problem);
            if (Modern() && GetDlgItem(page, 22001))
                for (const std::string& problem : NavigationLabelOverflows(page, language, layout))
                    problems.push_back(problem);
            for (const std::string& problem : problems) ADD_FAILURE() << file << ": " << problem;
            ++rendered_;
        }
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
    for (const Model& model : kModels) {
        std::u16string printer(model.tag, model.tag + std::strlen(model.tag));
        ASSERT_TRUE(AddPrinter(printer, model.driver));
        std::vector<BYTE> out;
        OpenDocumentSheet(printer, DM_IN_PROMPT | DM_OUT_BUFFER,
                          [&](au::Dialog& d, const au::DialogEvent&) {
                              RenderPages(d, prefix + model.tag + "-document", language);
                              d.End(IDCANCEL);
                          },
                          &out);
        OpenPrinterSheet(printer, PRINTER_ALL_ACCESS, [&](au::Dialog& d, const au::DialogEvent&) {
            RenderPages(d, prefix + model.tag + "-printer", language);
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
