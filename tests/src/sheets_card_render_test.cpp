// The card pages' dialogs rendered headless in both looks for a printer of each family, with no
// text overflowing its control. The pictures go to $TRV_SHEET_PNG_DIR when it is set (for
// reviewers), else into the test's own folder.
#include <cstdlib>
#include <cstring>

#include "card_sheet_fixture.h"
#include "rendered_fit.h"

namespace {

using namespace cardsheet;

struct Model {
    const char16_t* driver;
    const char* tag;
    bool sarnet;
};
const Model kModels[] = {
    {u"Trelvo K100 (V2)", "k100", false}, // family 1
    {u"Trelvo M200 (V2)", "m200", false}, // family 3
    {u"Trelvo X500 (V2)", "x500", false}, // family 3, extended card
    {u"Trelvo N800 (V2)", "n800", true},  // family 4
};

class CardDialogRender : public CardSheetTest, public ::testing::WithParamInterface<bool> {
protected:
    void SetUp() override {
        CardSheetTest::SetUp();
        if (GetParam()) UseModernLook();
        const char* wanted = std::getenv("TRV_SHEET_PNG_DIR");
        folder_ = wanted && *wanted ? fs::path(wanted) : RootFolder() / "dialogs";
        fs::create_directories(folder_);
    }

    // The dialog of the template, when it opens: saved as a picture and its texts checked; then the
    // button nested (0: none) opens the next dialog, and the dialog is cancelled.
    void RenderOn(WORD templateId, const std::string& name, int nested = 0) {
        OnTemplate(templateId, [this, name, nested](au::Dialog& d) {
            const std::string file = name + ".png";
            EXPECT_TRUE(d.SavePng((folder_ / file).string())) << file;
            for (const std::string& problem : TextOverflows(d.Window())) ADD_FAILURE() << file << ": " << problem;
            ++rendered_;
            if (nested) EXPECT_TRUE(d.Click(nested)) << file;
            d.Click(IDCANCEL);
        });
    }

    fs::path folder_;
    int rendered_ = 0;
};

TEST_P(CardDialogRender, EveryDialogFitsItsTexts) {
    const bool modern = GetParam();
    int expected = 0;
    for (const Model& model : kModels) {
        const std::string prefix = std::string(modern ? "modern-" : "classic-") + model.tag + "-";
        std::u16string printer(model.tag, model.tag + std::strlen(model.tag));
        ASSERT_TRUE(AddPrinter(printer, model.driver));
        CardDevmode in = Defaults(printer);
        in.Private.FrontOvercoat = in.Private.FrontLumaseal = 1;
        in.Private.FrontOvercoatAreasOn = 1;
        in.Private.FrontColourFormat = COLOUR_FORMAT_YMCK;
        RenderOn(modern ? 21600 : 21160, prefix + "black-resin-options", 11402);
        RenderOn(21185, prefix + "black-resin-areas");
        RenderOn(modern ? 21630 : 21190, prefix + "security-options", model.sarnet ? 0 : 12102);
        expected += 3;
        if (!model.sarnet) {
            RenderOn(modern ? 21610 : 21170, prefix + "overcoat-options", 11430);
            RenderOn(21180, prefix + "define-areas");
            RenderOn(modern ? 21640 : 21200, prefix + "watermark-map");
            expected += 3;
        }
        if (modern) {
            RenderOn(21500, prefix + "about");
            ++expected;
        }
        Drive(
            printer,
            [&](au::Dialog& d) {
                GoTo(d, kFrontPage);
                EXPECT_TRUE(d.Click(10610)); // black resin options, then their areas
                EXPECT_TRUE(d.Click(10680)); // security options, then the map
                if (!model.sarnet) EXPECT_TRUE(d.Click(10640)); // overcoat options, then the define dialog
                if (modern) EXPECT_TRUE(d.Click(5130));
                d.End(IDCANCEL);
            },
            &in);
    }
    EXPECT_EQ(rendered_, expected);
}

// The image position and rewritable-card dialogs of the first page that offers them (the classic
// Advanced page, the modern Image tab), and the modern Printer tab's "Custom Card Type", for a
// printer of each family. Family 1, and family 4 in the modern look, offer no rewritable cards.
TEST_P(CardDialogRender, TheImageDialogsFitTheirTexts) {
    const bool modern = GetParam();
    int expected = 0;
    for (const Model& model : kModels) {
        if (std::strcmp(model.tag, "x500") == 0) continue; // the same dialogs as m200
        const std::string prefix = std::string(modern ? "modern-" : "classic-") + model.tag + "-";
        std::u16string printer(model.tag, model.tag + std::strlen(model.tag));
        ASSERT_TRUE(AddPrinter(printer, model.driver));
        const bool rewritable = std::strcmp(model.tag, "k100") != 0 && !(modern && model.sarnet);
        Drive(printer, [&](au::Dialog& d) {
            if (modern) {
                GoTo(d, 0);
                if (ComboCount(d, 22018) > 2) {
                    RenderOn(21760, prefix + "custom-card-type");
                    ++expected;
                    EXPECT_TRUE(d.Select(22018, 2));
                }
            }
            HWND tab = reinterpret_cast<HWND>(d.Send(PSM_GETTABCONTROL));
            const int pages = int(SendMessageW(tab, TCM_GETITEMCOUNT, 0, 0));
            int page = 0;
            while (page < pages && (GoTo(d, page), !Shown(d, 10769))) ++page;
            ASSERT_LT(page, pages) << model.tag << ": no page offers the image positions";
            RenderOn(!modern ? 21120 : model.sarnet ? 21726 : 21725, prefix + "image-position");
            EXPECT_TRUE(d.Click(10769));
            ++expected;
            EXPECT_EQ(Shown(d, 10775), rewritable) << model.tag;
            if (rewritable) {
                RenderOn(modern ? 21710 : 21130, prefix + "rewritable", 11214);
                RenderOn(21140, prefix + "erase-area");
                EXPECT_TRUE(d.Click(10775));
                expected += 2;
            }
            d.End(IDCANCEL);
        });
    }
    EXPECT_EQ(rendered_, expected);
}

INSTANTIATE_TEST_SUITE_P(Looks, CardDialogRender, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool>& info) { return info.param ? "Modern" : "Classic"; });

} // namespace
