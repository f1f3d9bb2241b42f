// trvctl sheet run as a program on a sheet suite's machine root: a chosen page of a sheet written as
// a picture in the look and language asked for, the user's look put back afterwards, and the exit
// codes of bad requests.
#include "../run_program.h"
#include "plat/image.hpp"
#include "render_cases.h"
#include "sheet_fixture.h"
#include "sheet_pictures.h"

namespace {

using namespace sheettest;

class TrvctlSheet : public SheetTest {
protected:
    ProgramRun Trvctl(std::vector<std::string> args, const char* identity = nullptr) {
        args.insert(args.begin(), {"--root", RootFolder().string()});
        return RunProgram("trvctl", args, {{"TRV_ROOT", nullptr}, {"TRV_IDENTITY", identity}},
                          (RootFolder() / "stderr.txt").string());
    }
    static std::u16string UserLook() {
        HKEY key = nullptr;
        if (RegOpenKeyExW(HKEY_CURRENT_USER, u"SOFTWARE\\Velmor", 0, KEY_READ, &key) != ERROR_SUCCESS) return u"(none)";
        WCHAR value[16] = {};
        DWORD type = 0, size = sizeof(value) - 2;
        const LONG status = RegQueryValueExW(key, u"UITYPE", nullptr, &type, reinterpret_cast<LPBYTE>(value), &size);
        RegCloseKey(key);
        return status == ERROR_SUCCESS ? std::u16string(value) : u"(none)";
    }
};

TEST_F(TrvctlSheet, WritesTheChosenPageAndPutsTheUsersLookBack) {
    ASSERT_TRUE(AddPrinter(u"M200", u"Trelvo M200 (V2)"));
    const std::string png = (RootFolder() / "page.png").string();
    const ProgramRun run = Trvctl({"sheet", "M200", "document", "--page", "1", "--look", "modern", "--lang",
                                   "jpn", "--dpi", "120", "--png", png});
    EXPECT_EQ(run.code, 0) << run.err;
    auto image = plat::Image::Load(std::u16string(png.begin(), png.end()));
    ASSERT_TRUE(image);
    EXPECT_GT(image->Width(), 400u);
    EXPECT_EQ(UserLook(), u"(none)"); // the command's look was the command's only

    const std::string tools = (RootFolder() / "tools.png").string();
    EXPECT_EQ(Trvctl({"sheet", "M200", "printer", "--png", tools}).code, 0);
    EXPECT_TRUE(fs::exists(tools));
}

// A page opened directly shows the header's printer picture (M200: bitmap 24330) whole and its
// own navigation button highlighted, at every screen class. Where the buttons lie is read from the
// same sheet opened here at the same screen class and page.
TEST_F(TrvctlSheet, APageOpenedDirectlyShowsTheWholePrinterPictureAndHighlightsItsButton) {
    ASSERT_TRUE(AddPrinter(u"M200", u"Trelvo M200 (V2)"));
    const Pixels picture = LibraryBitmap(DriverFolder(), 24330);
    ASSERT_GT(picture.width, 0);
    for (int dpi : kScreenDpi)
        for (int page : {2, 5}) {
            const std::string name = "page-" + std::to_string(page) + "-" + std::to_string(dpi);
            const std::string png = (RootFolder() / (name + ".png")).string();
            const ProgramRun run = Trvctl({"sheet", "M200", "document", "--page", std::to_string(page), "--look",
                                           "modern", "--dpi", std::to_string(dpi), "--png", png});
            ASSERT_EQ(run.code, 0) << run.err;
            const Pixels shot = LoadPicture(png);
            EXPECT_TRUE(ShowsWhole(shot, picture)) << name;

            TrvSetScreen(1280, 1024, dpi);
            std::vector<BYTE> out;
            OpenDocumentSheet(u"M200", DM_IN_PROMPT | DM_OUT_BUFFER, [&](au::Dialog& d, const au::DialogEvent&) {
                ASSERT_TRUE(d.Send(PSM_SETCURSEL, WPARAM(page)));
                d.Pump();
                EXPECT_EQ(HighlightedNavigationButtons(shot, d.Window(), d.CurrentPage()),
                          std::vector<int>{22001 + page})
                    << name;
                d.End(IDCANCEL);
            }, &out);
        }
}

// The printer sheet is opened as an application opens it, with the rights its user has: for an
// administrator it may change the printer (it notes "Permission" on the printer as it opens), for a
// standard user it is read-only and notes nothing.
TEST_F(TrvctlSheet, ThePrinterSheetIsOpenedWithTheUsersRights) {
    ASSERT_TRUE(AddPrinter(u"M200", u"Trelvo M200 (V2)"));
    const std::string tools = (RootFolder() / "tools.png").string();
    auto permission = [] {
        HANDLE printer = MachineRoot::Open(u"M200", PRINTER_ACCESS_USE);
        DWORD value = 0;
        const bool stored = ReadDword(printer, u"Permission", &value);
        ClosePrinter(printer);
        return stored ? value : 0xFFFFFFFFu;
    };
    EXPECT_EQ(Trvctl({"sheet", "M200", "printer", "--png", tools}, "user").code, 0);
    EXPECT_EQ(permission(), 0xFFFFFFFFu);
    EXPECT_EQ(Trvctl({"sheet", "M200", "printer", "--png", tools}).code, 0);
    EXPECT_EQ(permission(), 1u);
}

TEST_F(TrvctlSheet, BadRequestsAreRefused) {
    ASSERT_TRUE(AddPrinter(u"M200", u"Trelvo M200 (V2)"));
    const std::string png = (RootFolder() / "x.png").string();
    struct Case {
        std::vector<std::string> args;
        int code;
    } cases[] = {
        {{"sheet", "M200", "document"}, 2},                                  // no --png
        {{"sheet", "M200", "window", "--png", png}, 2},                      // no such sheet
        {{"sheet", "M200", "document", "--dpi", "100", "--png", png}, 2},   // no such screen class
        {{"sheet", "M200", "document", "--lang", "xyz", "--png", png}, 2},  // no such language
        {{"sheet", "M200", "document", "--look", "retro", "--png", png}, 2}, // no such look
        {{"sheet", "M200", "document", "--page", "12", "--png", png}, 1},   // the sheet has 7 pages
        {{"sheet", "Nobody", "document", "--png", png}, 1},                 // no such printer
    };
    for (const Case& c : cases) {
        const ProgramRun run = Trvctl(c.args);
        EXPECT_EQ(run.code, c.code) << c.args[2] << " " << (c.args.size() > 3 ? c.args[3] : "") << ": " << run.err;
    }
    EXPECT_FALSE(fs::exists(png));
}

} // namespace
