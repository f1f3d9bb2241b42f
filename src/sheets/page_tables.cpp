// The page tables of the document and printer sheets.
#include "src/sheets/page_tables.h"

#include "common/devmode_defaults.h"
#include "src/pages/page_procs.h"

namespace {

// Tab titles of the classic pages.
#define TITLE_PRINTER 23008
// Only ClassicPages uses these titles; every modern entry passes title 0.
#define TITLE_CARD_FRONT 5010
#define TITLE_PRINT_SETUP 5011
#define TITLE_CARD_BACK 5020
#define TITLE_ADVANCED 5030
#define TITLE_ENCODING 5040
#define TITLE_SAVE 5050
#define TITLE_LAMINATING 13000
#define TITLE_ABOUT 19009

// Writes into the caller's array from count 0. Add drops any entry beyond SHEET_PAGE_TABLE_MAX, so
// count never exceeds it and the caller's array needs that many slots.
struct PageList {
    SheetPageEntry* pages;
    int count;
    void Add(WORD templateId, WORD titleId, DLGPROC proc) {
        if (count < SHEET_PAGE_TABLE_MAX) pages[count++] = SheetPageEntry{templateId, titleId, proc};
    }
};

// The models are tested in a different order in the two looks. In ModernPages the SARNET family
// comes first; in ClassicPages the extended-card test comes before it. So a SARNET model 22 gets
// the SARNET modern set but the extended classic set.
BOOL IsExtendedCardModel(SHORT model) { return model == 22 || model == 41; }

// A family-3 model of line GB.
BOOL IsMainRangeLineGB(const PrivateSettings* s) {
    // Both conditions are needed: a line GB model of another family falls through to later
    // branches.
    return s->PrinterFamily == PRINTER_FAMILY_MAIN && PrinterLine(s->ModelNumber) == LINE_GB;
}

// The encoding template of the "all others" rows: the full page for the family-3 lines GC and GCX
// and for the other families, the reduced one for the other family-3 models.
WORD OtherEncodingTemplate(const PrivateSettings* s, WORD full, WORD reduced) {
    // Families other than the main one always get the full page.
    if (s->PrinterFamily != PRINTER_FAMILY_MAIN) return full;
    const PrinterLineId line = PrinterLine(s->ModelNumber);
    return line == LINE_GC || line == LINE_GCX ? full : reduced;
}

WORD ByDpiClass(WORD first, SHORT dpiClass) {
    // Class 1 adds 1, class 2 adds 2, and any other value, negative ones included, adds nothing.
    // Example: 21541 with class 2 gives 21543.
    return WORD(first + (dpiClass == 1 ? 1 : dpiClass == 2 ? 2 : 0));
}

// The first matching branch decides. A model 1 of the SARNET family, for example, gets the SARNET
// set here but the model-1 set in ClassicPages.
void ModernPages(const PrivateSettings* s, SHORT dpi, PageList& list) {
    const SHORT model = s->ModelNumber;
    if (s->PrinterFamily == PRINTER_FAMILY_SARNET) {
        list.Add(21537, 0, PrinterTabProc);
        list.Add(21552, 0, CardFrontTabProc);
        list.Add(21557, 0, CardBackTabProc);
        list.Add(21582, 0, EncodingTabProc);
        list.Add(21562, 0, ImageTabProc);
        list.Add(21573, 0, AdvancedTabProc);
        list.Add(21583, 0, SaveTabProc);
    } else if (IsExtendedCardModel(model)) {
        list.Add(ByDpiClass(21541, dpi), 0, PrinterTabProc);
        list.Add(21551, 0, CardFrontTabProc);
        list.Add(21581, 0, EncodingTabProc);
        list.Add(21561, 0, ImageTabProc);
        list.Add(21572, 0, AdvancedTabProc);
        list.Add(21590, 0, SaveTabProc);
    } else if (IsMainRangeLineGB(s)) {
        list.Add(ByDpiClass(21534, dpi), 0, PrinterTabProc);
        list.Add(21544, 0, CardFrontTabProc);
        list.Add(21553, 0, CardBackTabProc);
        list.Add(21575, 0, EncodingTabProc);
        list.Add(21558, 0, ImageTabProc);
        list.Add(21570, 0, AdvancedTabProc);
        list.Add(21583, 0, SaveTabProc);
    } else if (model == 1) {
        // The model-1 modern set has no encoding page. One template, 21556, serves both card
        // sides, each with its own procedure.
        list.Add(21540, 0, PrinterTabProc);
        list.Add(21556, 0, CardFrontTabProc);
        list.Add(21556, 0, CardBackTabProc);
        list.Add(21561, 0, ImageTabProc);
        list.Add(21572, 0, AdvancedTabProc);
        list.Add(21590, 0, SaveTabProc);
    } else if (s->PrinterFamily == PRINTER_FAMILY_OLDER) {
        list.Add(ByDpiClass(21531, dpi), 0, PrinterTabProc);
        list.Add(21550, 0, CardFrontTabProc);
        list.Add(21555, 0, CardBackTabProc);
        list.Add(21580, 0, EncodingTabProc);
        // The laminating page appears only for the older family, in both looks.
        list.Add(21740, 0, LaminatingTabProc);
        list.Add(21560, 0, ImageTabProc);
        list.Add(21571, 0, AdvancedTabProc);
        list.Add(21584, 0, SaveTabProc);
    } else {
        list.Add(21530, 0, PrinterTabProc);
        list.Add(21544, 0, CardFrontTabProc);
        list.Add(21553, 0, CardBackTabProc);
        list.Add(OtherEncodingTemplate(s, 21574, 21575), 0, EncodingTabProc);
        list.Add(21558, 0, ImageTabProc);
        list.Add(21570, 0, AdvancedTabProc);
        list.Add(21583, 0, SaveTabProc);
    }
}

void ClassicPages(const PrivateSettings* s, PageList& list) {
    const SHORT model = s->ModelNumber;
    if (IsMainRangeLineGB(s)) {
        // Within line GB, model 23 alone gets template 21044.
        list.Add(model == 23 ? 21044 : 21042, TITLE_PRINTER, PrinterPageProc);
        list.Add(21060, TITLE_CARD_FRONT, CardFrontPageProc);
        list.Add(21080, TITLE_ADVANCED, AdvancedPageProc);
        list.Add(21091, TITLE_ENCODING, EncodingPageProc);
    } else if (model == 1) {
        list.Add(21045, TITLE_PRINTER, PrinterPageProc);
        list.Add(21060, TITLE_CARD_FRONT, CardFrontPageProc);
        list.Add(21070, TITLE_CARD_BACK, CardBackPageProc);
        list.Add(21080, TITLE_ADVANCED, AdvancedPageProc);
    } else if (IsExtendedCardModel(model)) {
        list.Add(21043, TITLE_PRINTER, PrinterPageProc);
        // The extended models have no card-back page; their second page runs CardFrontPageProc
        // under the print-setup title.
        list.Add(21071, TITLE_PRINT_SETUP, CardFrontPageProc);
        list.Add(21080, TITLE_ADVANCED, AdvancedPageProc);
        list.Add(21090, TITLE_ENCODING, EncodingPageProc);
    } else if (s->PrinterFamily == PRINTER_FAMILY_SARNET) {
        list.Add(21046, TITLE_PRINTER, PrinterPageProc);
        list.Add(21072, TITLE_CARD_FRONT, CardFrontPageProc);
        list.Add(21073, TITLE_CARD_BACK, CardBackPageProc);
        list.Add(21081, TITLE_ADVANCED, AdvancedPageProc);
        list.Add(21092, TITLE_ENCODING, EncodingPageProc);
    } else if (s->PrinterFamily == PRINTER_FAMILY_OLDER) {
        list.Add(21041, TITLE_PRINTER, PrinterPageProc);
        list.Add(21060, TITLE_CARD_FRONT, CardFrontPageProc);
        list.Add(21070, TITLE_CARD_BACK, CardBackPageProc);
        list.Add(21080, TITLE_ADVANCED, AdvancedPageProc);
        list.Add(21090, TITLE_ENCODING, EncodingPageProc);
        list.Add(21250, TITLE_LAMINATING, LaminatingPageProc);
    } else {
        list.Add(21040, TITLE_PRINTER, PrinterPageProc);
        list.Add(21060, TITLE_CARD_FRONT, CardFrontPageProc);
        list.Add(21070, TITLE_CARD_BACK, CardBackPageProc);
        list.Add(21080, TITLE_ADVANCED, AdvancedPageProc);
        list.Add(OtherEncodingTemplate(s, 21090, 21091), TITLE_ENCODING, EncodingPageProc);
    }
    // Every classic sheet ends with Save/Restore and About.
    list.Add(21100, TITLE_SAVE, SaveRestorePageProc);
    list.Add(21010, TITLE_ABOUT, AboutPageProc);
}

} // namespace

int ChooseDocumentPages(const PrivateSettings* settings, SHORT dpiClass, SheetPageEntry* pages) {
    PageList list{pages, 0};
    // Only ModernLook 1 chooses modern pages; any other value, 2 for instance, gives the classic
    // set. The return value is the number of entries written into pages.
    if (settings->ModernLook == 1) ModernPages(settings, dpiClass, list);
    else ClassicPages(settings, list);
    return list.count;
}

int ChoosePrinterPages(const PrivateSettings* settings, SheetPageEntry* pages) {
    PageList list{pages, 0};
    // The printer sheet's two pages do not depend on the look; only the tools template follows the
    // family.
    list.Add(settings->PrinterFamily == PRINTER_FAMILY_SARNET ? 21014 : 21013, 0, ToolsPageProc);
    list.Add(21012, 0, AboutPageProc);
    return list.count;
}
