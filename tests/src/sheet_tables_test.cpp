// The page tables of the document and printer sheets: template, tab title and procedure of every
// page, by look, family, model and screen class.
#include <gtest/gtest.h>

#include <vector>

#include "common/devmode_defaults.h"
#include "src/pages/page_procs.h"
#include "src/sheets/page_tables.h"

namespace {

// Maps a model number to its family the way the tables expect: 0 and 1 give the older family, 53
// and above Sarnet, and the rest the main family, so 22 is main and 54 is Sarnet.
SHORT FamilyOf(SHORT model) {
    if (model <= 1) return PRINTER_FAMILY_OLDER;
    return model >= 53 ? PRINTER_FAMILY_SARNET : PRINTER_FAMILY_MAIN;
}

// Builds a zeroed settings record with only model, family and look set, lets ChooseDocumentPages
// fill the table, and keeps the first count template ids in page order, so a repeated page such as
// 21556 for model 1 modern stays visible.
std::vector<WORD> Templates(SHORT model, LONG modern, SHORT dpiClass) {
    PrivateSettings settings = {};
    settings.ModelNumber = model;
    settings.PrinterFamily = FamilyOf(model);
    settings.ModernLook = modern;
    SheetPageEntry pages[SHEET_PAGE_TABLE_MAX];
    const int count = ChooseDocumentPages(&settings, dpiClass, pages);
    std::vector<WORD> ids;
    for (int i = 0; i < count; ++i) ids.push_back(pages[i].TemplateId);
    return ids;
}

// One expected document sheet: a model, a look (nonzero means modern), a screen class, and the
// template ids in the order the pages appear.
struct TableCase {
    SHORT model;
    LONG modern;
    SHORT dpiClass;
    std::vector<WORD> templates;
};

TEST(SheetTables, DocumentSheetPagesByLookModelAndScreen) {
    const TableCase cases[] = {
        // Modern look.
        {53, 1, 0, {21537, 21552, 21557, 21582, 21562, 21573, 21583}},
        {22, 1, 0, {21541, 21551, 21581, 21561, 21572, 21590}},
        {41, 1, 2, {21543, 21551, 21581, 21561, 21572, 21590}},
        {9, 1, 1, {21535, 21544, 21553, 21575, 21558, 21570, 21583}}, // line GB at 120 dpi
        {1, 1, 0, {21540, 21556, 21556, 21561, 21572, 21590}},
        {0, 1, 2, {21533, 21550, 21555, 21580, 21740, 21560, 21571, 21584}},
        {7, 1, 0, {21530, 21544, 21553, 21575, 21558, 21570, 21583}},  // line GA
        {10, 1, 0, {21530, 21544, 21553, 21574, 21558, 21570, 21583}}, // line GC
        // Classic look.
        {9, 0, 0, {21042, 21060, 21080, 21091, 21100, 21010}},
        {23, 0, 0, {21044, 21060, 21080, 21091, 21100, 21010}},
        {1, 0, 0, {21045, 21060, 21070, 21080, 21100, 21010}},
        {41, 0, 0, {21043, 21071, 21080, 21090, 21100, 21010}},
        {54, 0, 0, {21046, 21072, 21073, 21081, 21092, 21100, 21010}},
        {0, 0, 0, {21041, 21060, 21070, 21080, 21090, 21250, 21100, 21010}},
        {7, 0, 0, {21040, 21060, 21070, 21080, 21091, 21100, 21010}},  // line GA
        {17, 0, 0, {21040, 21060, 21070, 21080, 21090, 21100, 21010}}, // line GC
        {24, 0, 0, {21040, 21060, 21070, 21080, 21091, 21100, 21010}}, // line GDQ
    };
    // Each case compares the whole ordered list, so a missing, extra or reordered page fails, and
    // the message names the model, look and screen class.
    for (const TableCase& c : cases)
        EXPECT_EQ(Templates(c.model, c.modern, c.dpiClass), c.templates)
            << "model " << c.model << (c.modern ? " modern" : " classic") << " dpi " << c.dpiClass;
}

TEST(SheetTables, ClassicPagesCarryTitlesAndModernPagesNone) {
    PrivateSettings settings = {};
    settings.ModelNumber = 0;
    settings.PrinterFamily = PRINTER_FAMILY_OLDER;
    SheetPageEntry pages[SHEET_PAGE_TABLE_MAX];
    // Model 0 in the classic look has eight pages, matching the eight templates listed for the
    // case {0, 0, 0} above.
    ASSERT_EQ(ChooseDocumentPages(&settings, 0, pages), 8);
    // Titles and procedures pair with the pages by index: page i must carry titles[i] and
    // procs[i].
    const WORD titles[] = {23008, 5010, 5020, 5030, 5040, 13000, 5050, 19009};
    const DLGPROC procs[] = {PrinterPageProc,  CardFrontPageProc,  CardBackPageProc,
                             AdvancedPageProc, EncodingPageProc,   LaminatingPageProc,
                             SaveRestorePageProc, AboutPageProc};
    for (int i = 0; i < 8; ++i) {
        EXPECT_EQ(pages[i].TitleId, titles[i]) << i;
        EXPECT_EQ(pages[i].Proc, procs[i]) << i;
    }
    // Model 22 in the main family has six classic pages; the second keeps the card-front procedure
    // but takes title 5011 where the older family has 5010.
    settings.ModelNumber = 22;
    settings.PrinterFamily = PRINTER_FAMILY_MAIN;
    ASSERT_EQ(ChooseDocumentPages(&settings, 0, pages), 6);
    EXPECT_EQ(pages[1].TitleId, 5011); // "Print Setup"
    EXPECT_EQ(pages[1].Proc, CardFrontPageProc);

    // Only the look changes here, so the six pages that follow differ from the classic ones by
    // their tab procedures and their zero titles alone.
    settings.ModernLook = 1;
    const int count = ChooseDocumentPages(&settings, 0, pages);
    const DLGPROC modern[] = {PrinterTabProc, CardFrontTabProc, EncodingTabProc,
                              ImageTabProc,   AdvancedTabProc,  SaveTabProc};
    ASSERT_EQ(count, 6);
    for (int i = 0; i < count; ++i) {
        EXPECT_EQ(pages[i].TitleId, 0) << i;
        EXPECT_EQ(pages[i].Proc, modern[i]) << i;
    }
}

// The settings record stays zeroed apart from the family, so only the family can change the
// printer sheet's two pages.
TEST(SheetTables, PrinterSheetPagesByFamily) {
    PrivateSettings settings = {};
    SheetPageEntry pages[SHEET_PAGE_TABLE_MAX];
    for (SHORT family : {PRINTER_FAMILY_OLDER, PRINTER_FAMILY_MAIN, PRINTER_FAMILY_SARNET}) {
        settings.PrinterFamily = family;
        ASSERT_EQ(ChoosePrinterPages(&settings, pages), 2);
        // Only the first page depends on the family: Sarnet gets template 21014, and the other two
        // families get 21013.
        EXPECT_EQ(pages[0].TemplateId, family == PRINTER_FAMILY_SARNET ? 21014 : 21013);
        EXPECT_EQ(pages[0].Proc, ToolsPageProc);
        EXPECT_EQ(pages[1].TemplateId, 21012);
        EXPECT_EQ(pages[1].Proc, AboutPageProc);
        EXPECT_EQ(pages[0].TitleId, 0);
    }
}

} // namespace
