// The secondary dialogs of the sheets rendered headless, as users see them: in each of the sixteen
// languages, in the classic and the modern look, at 96, 120 and 144 dots per inch. Each dialog is
// opened as a user opens it (a button of the document sheet, then a button of the dialog for the
// dialog it leads to); the templates that the libraries keep and nothing opens are opened by the
// test itself from the language library. On each dialog (and on each page of a tab control) every
// text fits its control, every control lies inside the dialog and no two overlap where nothing
// lets them (no text under a picture). One ctest case per look, language and screen class, so that ctest -j spreads them.
//
// The pictures are kept for a person to look at: in $TRV_SHEET_PNG_DIR when it is set, else in
// sheet-pictures/dialogs/ of the build directory, named look-language-dpi-printer-dialog.png.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <set>

#include "card_sheet_fixture.h"
#include "common/sarnet_protocol.h"
#include "plat/htui.h"
#include "render_cases.h"
#include "../rendered_fit.h"

namespace {

using namespace cardsheet;
using namespace renderfit;


struct Printer {
    const char* tag;
    const char16_t* driver;
    bool monitored; // behind the sheet suites' monitor, which answers the status dialogs
};
// Plain printers first: a monitored printer's driver record names the sheet suites' monitor.
const Printer kPrinters[] = {
    {"k100", u"Trelvo K100 (V2)", false}, // family 1
    {"m200", u"Trelvo M200 (V2)", false}, // family 3
    {"x500", u"Trelvo X500 (V2)", false}, // family 3, extended card
    {"n800", u"Trelvo N800 (V2)", false}, // family 4
    {"s300", u"Trelvo S300 (V2)", false}, // the single-sided line: cleaning from its page
    {"m200s", u"Trelvo M200 (V2)", true},
    {"n800s", u"Trelvo N800 (V2)", true},
};

enum Looks { kBoth, kClassicOnly, kModernOnly };

// A dialog of a route: its template in each look (0: the layer's colour adjustment dialog, known
// by its template's name), its picture's name, and the button of it that opens the route's next dialog.
struct Step {
    WORD classic, modern;
    const char* name;
    int next = 0;
    int tabs = 0; // a tab control whose pages are checked one by one
    int icon = 0; // an icon control that must show an icon
    bool perScreenClass = false; // the modern template's id plus the screen class
    const char16_t* named = nullptr; // a template known by its name
};

// How a user reaches a dialog: on the document sheet of the printer, a click on the button (the
// sheet's own, or on the first page that shows it), or choosing entry select of the combo box.
// Button 0: a template that the language libraries keep and nothing opens, run by the test over
// the sheet with a dialog procedure that only ends it.
struct Route {
    const char* printer;
    Looks looks;
    int button;
    int select;
    std::vector<Step> steps;
};

const std::vector<Route>& Routes() {
    static const std::vector<Route> routes = {
        // The card pages' dialogs (front page).
        {"k100", kBoth, 10610, -1, {{21160, 21600, "black-resin-options", 11402}, {21185, 21185, "black-resin-areas"}}},
        {"k100", kBoth, 10680, -1, {{21190, 21630, "security-options", 12102}, {21200, 21640, "watermark-map"}}},
        {"k100", kBoth, 10640, -1, {{21170, 21610, "overcoat-options", 11430}, {21180, 21180, "define-areas"}}},
        {"k100", kModernOnly, 5130, -1, {{0, 21500, "about", 0, 0, 0, true}}},
        {"m200", kBoth, 10610, -1, {{21160, 21600, "black-resin-options", 11402}, {21185, 21185, "black-resin-areas"}}},
        {"m200", kBoth, 10680, -1, {{21190, 21630, "security-options", 12102}, {21200, 21640, "watermark-map"}}},
        {"m200", kBoth, 10640, -1, {{21170, 21610, "overcoat-options", 11430}, {21180, 21180, "define-areas"}}},
        {"x500", kBoth, 10610, -1, {{21160, 21600, "black-resin-options", 11402}, {21185, 21185, "black-resin-areas"}}},
        {"x500", kBoth, 10640, -1, {{21170, 21610, "overcoat-options", 11430}, {21180, 21180, "define-areas"}}},
        {"n800", kBoth, 10610, -1, {{21160, 21600, "black-resin-options", 11402}, {21185, 21185, "black-resin-areas"}}},
        {"n800", kBoth, 10680, -1, {{21190, 21630, "security-options"}}},
        // The image dialogs (classic Advanced page, modern Image tab) and the modern Printer tab's
        // "Custom Card Type". Family 1, and family 4 in the modern look, offer no rewritable cards.
        {"k100", kBoth, 10769, -1, {{21120, 21725, "image-position"}}},
        {"m200", kModernOnly, 22018, 2, {{0, 21760, "custom-card-type"}}},
        {"m200", kBoth, 10769, -1, {{21120, 21725, "image-position"}}},
        {"m200", kBoth, 10775, -1, {{21130, 21710, "rewritable", 11214}, {21140, 21140, "erase-area"}}},
        {"n800", kBoth, 10769, -1, {{21120, 21726, "image-position"}}},
        {"n800", kClassicOnly, 10775, -1, {{21130, 0, "rewritable", 11214}, {21140, 0, "erase-area"}}},
        // Printhead power, dye film (family 1) and colour adjustment; family 4's own power range.
        {"k100", kBoth, 10767, -1, {{21110, 21720, "power"}}},
        {"k100", kBoth, 10776, -1, {{21125, 21730, "dye-film"}}},
        {"k100", kBoth, 10757, -1, {{0, 0, "colour-adjustment"}}},
        {"n800", kBoth, 10767, -1, {{21110, 21720, "power"}}},
        {"s300", kBoth, 10541, -1, {{21260, 21750, "cleaning", 0, 0, 12600}}},
        // The printer status dialogs of each family, with each of their tabs.
        {"m200s", kBoth, 10561, -1, {{21210, 21661, "status", 0, 12400}}},
        // A printer with a flipper prints both sides: the watermark map shows a tab for each.
        {"m200s", kBoth, 10680, -1, {{21190, 21630, "security-options", 12102}, {21200, 21640, "watermark-map", 0, 12245}}},
        {"n800s", kBoth, 10561, -1, {{21211, 21670, "status", 0, 12400}}},
        // Kept in the libraries, opened by nothing: the classic paper page and advanced colour
        // options, the modern define-areas template and the named erase-area template. Templates in
        // one look's face are checked in that look.
        {"k100", kClassicOnly, 0, -1, {{21030, 0, "kept-paper"}}},
        {"k100", kClassicOnly, 0, -1, {{21150, 0, "kept-advanced-colour"}}},
        {"k100", kModernOnly, 0, -1, {{0, 21620, "kept-define-areas"}}},
        {"k100", kModernOnly, 0, -1, {{.name = "kept-erase-area", .named = u"IDB_REWRITABLEDEFINEAREA_NG"}}},
    };
    return routes;
}

using Case = RenderCase;

class DialogRender : public CardSheetTest, public ::testing::WithParamInterface<Case> {
protected:
    void SetUp() override {
        CardSheetTest::SetUp();
        if (Modern()) UseModernLook();
        TrvSetScreen(1920, 1200, kScreenDpi[std::get<2>(GetParam())]);
        TrvSetLocale(Lang().id, Lang().id);
        const char* wanted = std::getenv("TRV_SHEET_PNG_DIR");
        folder_ = wanted && *wanted ? fs::path(wanted) : OutFolder().parent_path() / "sheet-pictures" / "dialogs";
        fs::create_directories(folder_);
    }
    bool Modern() const { return std::get<0>(GetParam()); }
    const Language& Lang() const { return kLanguages[std::get<1>(GetParam())]; }
    bool Takes(const Route& route) const {
        return route.looks == kBoth || (route.looks == kModernOnly) == Modern();
    }

    // The window's picture kept, and its texts and places checked.
    void Check(au::Dialog& d, HWND window, const std::string& name) {
        d.Pump();
        const std::string file = RenderCaseName(GetParam()) + "-" + name + ".png";
        EXPECT_TRUE(d.SavePng((folder_ / file).string())) << file;
        std::vector<std::string> problems = TextOverflows(window);
        for (const std::string& problem : PlacementProblems(window)) problems.push_back(problem);
        for (const std::string& problem : problems) ADD_FAILURE() << file << ": " << problem;
    }

    WORD TemplateOf(const Step& step) const {
        return Modern() ? WORD(step.modern + (step.perScreenClass ? std::get<2>(GetParam()) : 0)) : step.classic;
    }

    // What each dialog of the route does when it opens: it is checked, then opens the next.
    void Expect(const Printer& printer, const Route& route, size_t index) {
        if (index >= route.steps.size()) return;
        const Step& step = route.steps[index];
        const WORD id = TemplateOf(step);
        const std::string name = std::string(printer.tag) + "-" + step.name;
        const au::Match match = step.named ? au::Match::Named(step.named)
                                : id       ? au::Match::Template(id)
                                           : au::Match::Named(HTUI_DIALOG_NAME);
        au::OnDialog(match, [this, &printer, &route, index, name](au::Dialog& d, const au::DialogEvent&) {
            const Step& step = route.steps[index];
            if (auto it = pending_.find(name); it != pending_.end()) pending_.erase(it);
            Check(d, d.Window(), name);
            if (step.tabs) {
                HWND tab = d.Item(step.tabs);
                const int count = int(SendMessageW(tab, TCM_GETITEMCOUNT, 0, 0));
                EXPECT_GT(count, 1) << name;
                for (int i = 0; i < count; ++i) {
                    EXPECT_TRUE(d.Select(step.tabs, i));
                    for (HWND page = GetWindow(tab, GW_CHILD); page; page = GetWindow(page, GW_HWNDNEXT))
                        if (IsWindowVisible(page)) Check(d, page, name + "-" + std::to_string(i));
                }
            }
            if (step.icon) EXPECT_NE(d.SendItem(step.icon, STM_GETICON), 0) << name << ": no icon";
            if (step.next) {
                Expect(printer, route, index + 1);
                EXPECT_TRUE(d.Click(step.next)) << name << ": " << step.next;
            }
            d.Click(IDCANCEL);
        });
        pending_.insert(name);
    }

    // On the open sheet, the control of the route: the sheet's own, or the first page's that
    // shows it enabled.
    bool Reach(au::Dialog& sheet, const Route& route) {
        if (!route.button) {
            const Step& step = route.steps.front();
            const auto proc = [](HWND dialog, UINT message, WPARAM wParam, LPARAM) -> INT_PTR {
                if (message == WM_COMMAND && (LOWORD(wParam) == IDOK || LOWORD(wParam) == IDCANCEL))
                    EndDialog(dialog, LOWORD(wParam));
                if (message != WM_INITDIALOG) return FALSE;
                // A page template opens as a child of the sheet: over the sheet's own page.
                SetWindowPos(dialog, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
                return TRUE;
            };
            const LPCWSTR resource = step.named ? step.named : MAKEINTRESOURCEW(TemplateOf(step));
            // The pages come from the language library of the sheet.
            const auto library = reinterpret_cast<HINSTANCE>(GetWindowLongPtrW(sheet.CurrentPage(), GWLP_HINSTANCE));
            return DialogBoxParamW(library, resource, sheet.Window(), proc, 0) != -1;
        }
        HWND tab = reinterpret_cast<HWND>(sheet.Send(PSM_GETTABCONTROL));
        const int pages = int(SendMessageW(tab, TCM_GETITEMCOUNT, 0, 0));
        for (int i = 0; i < pages; ++i) {
            GoTo(sheet, i);
            HWND control = GetDlgItem(sheet.CurrentPage(), route.button);
            if (!control) control = GetDlgItem(sheet.Window(), route.button);
            if (!control || !IsWindowVisible(control) || !IsWindowEnabled(control)) continue;
            return route.select >= 0 ? sheet.Select(route.button, route.select) : sheet.Click(route.button);
        }
        return false;
    }

    fs::path folder_;
    std::multiset<std::string> pending_; // dialogs expected that have not opened yet
};

TEST_P(DialogRender, EveryDialogShowsItsControlsAndTextsWhole) {
    for (const Printer& printer : kPrinters) {
        const std::u16string name(printer.tag, printer.tag + std::strlen(printer.tag));
        if (printer.monitored) {
            ASSERT_TRUE(AddMonitoredPrinter(name, printer.driver, (RootFolder() / (printer.tag + std::string(".prn"))).string()));
        } else {
            ASSERT_TRUE(AddPrinter(name, printer.driver));
        }
    }
    // What the status dialogs read: a main-range status, and the second family's records.
    RastelStatus status = MainStatus(true);
    std::snprintf(status.ModelName, sizeof status.ModelName, "Trelvo M200");
    std::snprintf(status.FilmType, sizeof status.FilmType, "YMCKO");
    status.FilmCapacity = 300;
    status.FilmShotsUsed = 100;
    status.CardsBetweenCleans = 1000;
    SheetMonitor::SetReply(u"PollRastelStatus", nullptr, 0);
    SheetMonitor::SetReply(u"ReadRastelStatus", &status, sizeof status);
    PrinterIdentity identity = {};
    std::snprintf(identity.Model, sizeof identity.Model, "N800");
    PrinterUsage usage = {};
    PrinterMedia media = {};
    std::snprintf(media.DyeFilmType, sizeof media.DyeFilmType, "YMCKK-500");
    media.DyeFilmRemaining = 60;
    media.TransferFilmRemaining = 30;
    PrinterCleaning cleaning = {1, 0, 0, 0};
    SheetMonitor::SetReply(u"ReadIdentity", &identity, sizeof identity);
    SheetMonitor::SetReply(u"ReadUsage", &usage, sizeof usage);
    SheetMonitor::SetReply(u"ReadMedia", &media, sizeof media);
    SheetMonitor::SetReply(u"ReadClean", &cleaning, sizeof cleaning);

    for (const Printer& printer : kPrinters) {
        const std::u16string name(printer.tag, printer.tag + std::strlen(printer.tag));
        // Both sides printed where the printer can; the front's overcoat on and colour format YMCK:
        // the card page's option buttons enabled.
        CardDevmode in = Defaults(name);
        in.Public.dmFields |= DM_DUPLEX;
        in.Public.dmDuplex = DMDUP_VERTICAL;
        in.Private.FrontOvercoat = in.Private.FrontLumaseal = 1;
        in.Private.FrontOvercoatAreasOn = 1;
        in.Private.FrontColourFormat = COLOUR_FORMAT_YMCK;
        Drive(
            name,
            [&](au::Dialog& sheet) {
                for (const Route& route : Routes()) {
                    if (std::strcmp(route.printer, printer.tag) != 0 || !Takes(route)) continue;
                    Expect(printer, route, 0);
                    EXPECT_TRUE(Reach(sheet, route)) << printer.tag << ": " << route.button;
                }
                sheet.End(IDCANCEL);
            },
            &in);
    }
    for (const std::string& name : pending_) ADD_FAILURE() << name << " did not open";
}

INSTANTIATE_TEST_SUITE_P(LooksLanguagesScreens, DialogRender,
                         ::testing::Combine(::testing::Bool(), ::testing::Range(0, int(std::size(kLanguages))),
                                            ::testing::Range(0, int(std::size(kScreenDpi)))),
                         [](const ::testing::TestParamInfo<Case>& info) { return RenderCaseName(info.param); });

} // namespace
