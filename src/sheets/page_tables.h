// The pages of the property sheets: template, tab title and procedure of each page, chosen by the
// look, the printer's family and model and the screen's DPI class.
#pragma once

#include "common/card_devmode.h"
#include "plat/user.h"

struct SheetPageEntry {
    WORD TemplateId;
    WORD TitleId; // 0: no tab title (modern and printer-sheet pages)
    DLGPROC Proc;
};

#define SHEET_PAGE_TABLE_MAX 8

// The document sheet's pages for the record's look, family and model, in order. The count.
int ChooseDocumentPages(const PrivateSettings* settings, SHORT dpiClass, SheetPageEntry* pages);
// The printer sheet's two pages. The count.
int ChoosePrinterPages(const PrivateSettings* settings, SheetPageEntry* pages);
