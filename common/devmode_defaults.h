// Per-model defaults of the settings record and the model groupings that the rest of the driver
// switches on: printer lines (help files, colour tables, firmware groups) and watermark brands.
#pragma once

#include "common/card_devmode.h"

// Fills the 3324 bytes of the record with the defaults of the model that the driver name names.
// The name may carry a directory part and a comma suffix; both are ignored. A missing name or one
// not in the model table gives model 7. The caller's name is left as it was. Always returns 1.
int InitDefaultDevmode(CardDevmode* record, LPCWSTR driverName, LPVOID unused1 = nullptr,
                       LPVOID unused2 = nullptr);

// The model groups, named by the letter codes of their help files.
enum PrinterLineId {
    LINE_GG,
    LINE_GE,
    LINE_GA,
    LINE_GB,
    LINE_GC,
    LINE_GCX,
    LINE_GDQ,
    LINE_SN,
};
PrinterLineId PrinterLine(SHORT modelNumber);
LPCWSTR PrinterLineCode(PrinterLineId line); // u"GG", u"GE", ...
// GC, GCX, GDQ and SN print with the outside colour tables.
BOOL LineUsesOutsideColourTables(PrinterLineId line);

// The brand under which a model's watermark overcoat is offered.
enum WatermarkBrandId {
    BRAND_LUMASEAL,
    BRAND_LUMAGRAPH,
    BRAND_SHIELDCOAT,
    BRAND_CERTIMARK,
};
WatermarkBrandId WatermarkBrand(SHORT modelNumber);
LPCWSTR WatermarkBrandName(WatermarkBrandId brand);
