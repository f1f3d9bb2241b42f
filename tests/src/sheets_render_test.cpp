// Every page of the document and printer sheets rendered headless, in the classic and the modern
// look, in English, German and Japanese, for a printer of each template group, with no text
// overflowing its control. The pictures go to $TRV_SHEET_PNG_DIR when it is set (for reviewers),
// else into the test's own folder.
#include <cstdlib>
#include <cstring>

#include "rendered_fit.h"
#include "sheet_fixture.h"

namespace {

using namespace sheettest;

struct Language {
    const char* code;
    LANGID id;
    int navigationOffset; // the modern labels' indent the language asks for (family 3)
};
const Language kLanguages[] = {{"eng", 0x0809, 100}, {"deu", 0x0407, 72}, {"jpn", 0x0411, 100}};

struct Model {
    const char16_t* driver;
    const char* tag;
};
// A printer of each template group of the Printer page.
const Model kModels[] = {
    {u"Trelvo K100 (V2)", "k100"}, {u"Trelvo K150 (V2)", "k150"}, {u"Trelvo M200 (V2)", "m200"},
    {u"Trelvo S300 (V2)", "s300"}, {u"Trelvo S320 (V2)", "s320"}, {u"Trelvo X500 (V2)", "x500"},
    {u"Trelvo N800 (V2)", "n800"},
};

class SheetRender : public SheetTest, public ::testing::WithParamInterface<std::tuple<bool, int>> {
protected:
    void SetUp() override {
        SheetTest::SetUp();
        const char* wanted = std::getenv("TRV_SHEET_PNG_DIR");
        folder_ = wanted && *wanted ? fs::path(wanted) : RootFolder() / "pages";
        fs::create_directories(folder_);
    }
    bool Modern() const { return std::get<0>(GetParam()); }
    const Language& Lang() const { return kLanguages[std::get<1>(GetParam())]; }

    // Shows every page of the open sheet, renders it and checks its texts.
    void RenderPages(au::Dialog& sheet, const std::string& name, HMODULE language) {
        HWND tab = reinterpret_cast<HWND>(sheet.Send(PSM_GETTABCONTROL));
        const int pages = int(SendMessageW(tab, TCM_GETITEMCOUNT, 0, 0));
        EXPECT_GT(pages, 0) << name;
        LabelLayout layout{Lang().navigationOffset, 0};
        for (int i = 0; i < pages; ++i) {
            ASSERT_TRUE(sheet.Send(PSM_SETCURSEL, WPARAM(i), 0)) << name << " page " << i;
            sheet.Pump();
            const std::string file = name + "-" + std::to_string(i) + ".png";
            EXPECT_TRUE(sheet.SavePng((folder_ / file).string())) << file;
            for (HWND window : {sheet.CurrentPage(), sheet.Window()})
                for (const std::string& problem : TextOverflows(window))
                    ADD_FAILURE() << file << ": " << problem;
            if (Modern() && GetDlgItem(sheet.CurrentPage(), 22001))
                for (const std::string& problem : NavigationLabelOverflows(sheet.CurrentPage(), language, layout))
                    ADD_FAILURE() << file << ": " << problem;
            ++rendered_;
        }
    }

    fs::path folder_;
    int rendered_ = 0;
};

TEST_P(SheetRender, EveryPageFitsItsTexts) {
    if (!Modern()) UseClassicLook();
    TrvSetLocale(Lang().id, Lang().id);
    const std::string prefix = std::string(Modern() ? "modern" : "classic") + "-" + Lang().code + "-";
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
    EXPECT_GE(rendered_, 50);
}

INSTANTIATE_TEST_SUITE_P(LooksAndLanguages, SheetRender,
                         ::testing::Combine(::testing::Bool(), ::testing::Range(0, 3)),
                         [](const ::testing::TestParamInfo<std::tuple<bool, int>>& info) {
                             return std::string(std::get<0>(info.param) ? "Modern" : "Classic") +
                                    kLanguages[std::get<1>(info.param)].code;
                         });

} // namespace
