/*
 * Builds the driver's default settings record from a driver name, and maps model numbers to
 * printer lines and watermark brands. InitDefaultDevmode zeroes the record and finds the model
 * from the bare driver name. It then writes the defaults shared by all models, and finally
 * overwrites the ones that depend on the model's group or on single models. Later writes win, so
 * the order of these steps decides the result.
 */
#include "common/devmode_defaults.h"

#include <cstring>
#include <initializer_list>

#include "common/model_table.h"
#include "plat/kernel.h"

namespace {

// The driver name without its directory part and cut at its last comma, as [begin, end).
void BareDriverName(LPCWSTR name, LPCWSTR* begin, LPCWSTR* end) {
    LPCWSTR start = name;
    LPCWSTR p = name;
    // The name after the last backslash is kept, then cut at its last comma, if there is one:
    // dir\name,x gives name.
    for (; *p; ++p)
        if (*p == u'\\') start = p + 1;
    LPCWSTR stop = p;
    for (LPCWSTR q = start; q < p; ++q)
        if (*q == u',') stop = q;
    *begin = start;
    *end = stop;
}

// Exact lookup of [begin, end) in the model table. A name longer than any table row is unknown.
SHORT ModelOfBareName(LPCWSTR begin, LPCWSTR end) {
    WCHAR name[MAX_PATH];
    const size_t len = static_cast<size_t>(end - begin);
    // A name of MAX_PATH characters or more would leave no room for its terminator, so it is
    // treated as unknown.
    if (len >= MAX_PATH) return MODEL_UNKNOWN;
    std::memcpy(name, begin, len * sizeof(WCHAR));
    name[len] = 0;
    return FindModelNumber(name);
}

struct GroupDefaults {
    SHORT Family;
    SHORT PaperSize;
    SHORT ColourCorrection;
    SHORT PrintSpeed;
};

GroupDefaults DefaultsOfModel(SHORT model, bool nameGiven) {
    // Models 0 and 1 are the older family with print speed 0, models 53 and 54 are the second
    // family, and every other value, unknown included, is the main family.
    switch (model) {
    case 0:
        return {PRINTER_FAMILY_OLDER, 257, 1, 0};
    case 1:
        return {PRINTER_FAMILY_OLDER, 261, 1, 0};
    case 9: case 14: case 15: case 18: case 23: case 32: case 36: case 45: case 48:
        return {PRINTER_FAMILY_MAIN, 257, 1, 1};
    case 24: case 27:
    case 10: case 17: case 20: case 21: case 22: case 30: case 31: case 38: case 40: case 41:
    case 47: case 50:
    case 25: case 26: case 28: case 29: case 34: case 35: case 37: case 42: case 43: case 44:
    case 46: case 49: case 51: case 52:
        return {PRINTER_FAMILY_MAIN, 261, 6, 1};
    case 39:
        return {PRINTER_FAMILY_MAIN, 261, 3, 1};
    case 53: case 54:
        return {PRINTER_FAMILY_SARNET, 261, 2, 1};
    case MODEL_UNKNOWN:
        // The table's own model 7 and an unknown name take colour correction 1; a record made
        // without any name takes 6.
        if (!nameGiven) return {PRINTER_FAMILY_MAIN, 261, 6, 1};
        return {PRINTER_FAMILY_MAIN, 261, 1, 1};
    default: // 8, 11, 12, 13, 16, 19, 33
        return {PRINTER_FAMILY_MAIN, 261, 1, 1};
    }
}

void WritePublicDefaults(DEVMODEW* dm) {
    dm->dmSpecVersion = CARD_DM_SPEC_VERSION;
    dm->dmDriverVersion = CARD_DM_DRIVER_VERSION;
    // A dmSize of 220 puts the private part where both PrivatePartOf and CardDevmode expect it.
    dm->dmSize = CARD_DM_PUBLIC_SIZE;
    dm->dmDriverExtra = CARD_DM_PRIVATE_SIZE;
    dm->dmFields = DM_ORIENTATION | DM_PAPERSIZE | DM_COPIES | DM_DEFAULTSOURCE |
                   DM_PRINTQUALITY | DM_DUPLEX | DM_YRESOLUTION | DM_TTOPTION | DM_COLLATE;
    dm->dmOrientation = DMORIENT_LANDSCAPE;
    dm->dmPaperSize = 261;
    dm->dmCopies = 1;
    dm->dmDefaultSource = 1;
    dm->dmPrintQuality = 300;
    dm->dmYResolution = 300;
    dm->dmColor = DMCOLOR_COLOR; // set although the colour bit is not in dmFields
    dm->dmDuplex = DMDUP_SIMPLEX;
    dm->dmTTOption = 1;
    dm->dmCollate = 0;
    dm->dmICMMethod = 2;
    dm->dmICMIntent = 4;
    dm->dmDitherType = 1;
}

void WriteCommonPrivateDefaults(PrivateSettings* ps) {
    ps->Signature = CARD_DM_SIGNATURE;
    ps->ResolutionX = 300;
    ps->ResolutionY = 300;
    // This and PrinterFamily are placeholders that InitDefaultDevmode overwrites.
    ps->ModelNumber = MODEL_UNKNOWN;
    ps->PrinterFamily = PRINTER_FAMILY_MAIN;
    ps->Family1Variant = 0;
    ps->DddValue = 50;
    ps->AppOrientation = 1;
    ps->ImageLength = 1016;
    ps->FrontColourFormat = COLOUR_FORMAT_YMCK;
    ps->BackColourFormat = COLOUR_FORMAT_K;
    ps->FrontOrientation = DMORIENT_LANDSCAPE;
    ps->BackOrientation = DMORIENT_LANDSCAPE;
    ps->FrontTextUsesResin = ps->FrontMonoBitmapsUseResin = ps->FrontPolygonsUseResin = 1;
    ps->BackTextUsesResin = ps->BackMonoBitmapsUseResin = ps->BackPolygonsUseResin = 1;
    ps->FrontLumasealMask = ps->BackLumasealMask = 0xFFFFFF;
    ps->FrontColourHole = 1;
    ps->FrontLumapatchMask = ps->BackLumapatchMask = 32;
    ps->PauseSpooler = 1;
    // Rect order is x, width, y, height, which covers the whole 1016 by 642 dot side.
    ps->EraseArea = {0, CARD_DOTS_WIDTH, 0, CARD_DOTS_HEIGHT};
    ps->EraseStartPower = ps->EraseEndPower = ps->WritePower = 50;
    ps->MagBitsPerChar[0] = 0;
    ps->MagBitsPerChar[1] = 1;
    ps->MagBitsPerChar[2] = 1;
    ps->MagBitsPerInch[0] = 0;
    ps->MagBitsPerInch[1] = 1;
    ps->MagBitsPerInch[2] = 0;
    ps->ImperialUnits = 0;
    ps->CardWidth = 856;
    ps->CardHeight = 540;
}

bool IsOneOf(SHORT model, std::initializer_list<SHORT> models) {
    for (SHORT m : models)
        if (m == model) return true;
    return false;
}

} // namespace

int InitDefaultDevmode(CardDevmode* record, LPCWSTR driverName, LPVOID, LPVOID) {
    // Zeroing first leaves every field not written below at zero, and it ends dmDeviceName.
    std::memset(record, 0, sizeof(CardDevmode));
    DEVMODEW* dm = &record->Public;
    PrivateSettings* ps = &record->Private;

    const bool nameGiven = driverName && driverName[0];
    SHORT model = MODEL_UNKNOWN;
    if (nameGiven) {
        LPCWSTR begin, end;
        BareDriverName(driverName, &begin, &end);
        size_t len = static_cast<size_t>(end - begin);
        // The copy is cut to leave room for the zero, but the model lookup still uses the whole
        // bare name.
        if (len > CCHDEVICENAME - 1) len = CCHDEVICENAME - 1;
        std::memcpy(dm->dmDeviceName, begin, len * sizeof(WCHAR));
        model = ModelOfBareName(begin, end);
    }

    WritePublicDefaults(dm);
    WriteCommonPrivateDefaults(ps);

    ps->ModelNumber = model;
    const GroupDefaults group = DefaultsOfModel(model, nameGiven);
    ps->PrinterFamily = group.Family;
    // This overwrites the 261 that WritePublicDefaults wrote.
    dm->dmPaperSize = group.PaperSize;
    ps->ColourCorrection = group.ColourCorrection;
    ps->PrintSpeed = group.PrintSpeed;
    // Only the older family gets variant 1 and laminator values; the others keep zeros.
    if (group.Family == PRINTER_FAMILY_OLDER) {
        ps->Family1Variant = 1;
        ps->LaminateTemperature = 140;
        ps->LaminateSpeed = 4;
        ps->LaminateDelay = 500;
        ps->LaminateLength = 86;
        ps->LaminateStartOffset = 0;
        ps->LaminateEndOffset = 16;
        ps->LaminateFilm = 0;
    }
    if (group.Family == PRINTER_FAMILY_SARNET) {
        dm->dmPaperLength = 562;
        dm->dmPaperWidth = 877;
        ps->MagStartPosition = 8000;
    }

    // Models 11, 18, 19, 20 and 28, the Lumagraph set of WatermarkBrand, get 0 on both sides.
    const SHORT picturesYmcOnly = IsOneOf(model, {11, 18, 19, 20, 28}) ? 0 : 1;
    ps->FrontPicturesYmcOnly = ps->BackPicturesYmcOnly = picturesYmcOnly;
    const SHORT blackWith = model == 29 ? 1 : 0;
    ps->FrontBlackPrintedWith = ps->BackBlackPrintedWith = blackWith;
    SHORT lumasealType = 0;
    if (model == 14 || model == 29) lumasealType = 4;
    if (model == 38) lumasealType = 1;
    ps->FrontLumasealType = ps->BackLumasealType = lumasealType;
    const bool sarnet = group.Family == PRINTER_FAMILY_SARNET;
    // The second family gets zero powers and no front overcoat or Lumaseal, while the others get
    // 50 and on.
    ps->ColourPower = ps->ResinPower = ps->OvercoatPower = sarnet ? 0 : 50;
    ps->FrontOvercoat = ps->FrontLumaseal = sarnet ? 0 : 1;

    // 0xA0 is set only under ANSI code page 1252, so the defaults differ between machines.
    ps->Flags = GetACP() == 1252 ? 0xA0 : 0;
    ps->Reserved12 = 0;
    // The first member is the structure's 24-byte size. The gammas and the reference white are
    // 10000.
    ps->ColourAdjustment = {24, 0, 0, 10000, 10000, 10000, 0, 10000, 0, 0, 0, 0};
    // Always 1, and the two unnamed parameters are never read.
    return 1;
}

PrinterLineId PrinterLine(SHORT m) {
    if (m == 1) return LINE_GE;
    if (IsOneOf(m, {7, 8, 11, 12, 13, 16, 19, 33})) return LINE_GA;
    if (IsOneOf(m, {9, 14, 15, 18, 23, 32, 36, 45, 48})) return LINE_GB;
    if (IsOneOf(m, {10, 17, 20, 21, 30, 31, 38, 40, 47, 50})) return LINE_GC;
    // Models 22 and 41 are the models CardTypePrintsBothSides accepts.
    if (IsOneOf(m, {22, 41})) return LINE_GCX;
    if (IsOneOf(m, {24, 25, 26, 27, 28, 29, 34, 35, 37, 39, 42, 43, 44, 46, 49, 51, 52}))
        return LINE_GDQ;
    if (IsOneOf(m, {53, 54})) return LINE_SN;
    return LINE_GG; // model 0 and any model not listed
}

LPCWSTR PrinterLineCode(PrinterLineId line) {
    switch (line) {
    case LINE_GE: return u"GE";
    case LINE_GA: return u"GA";
    case LINE_GB: return u"GB";
    case LINE_GC: return u"GC";
    case LINE_GCX: return u"GCX";
    case LINE_GDQ: return u"GDQ";
    case LINE_SN: return u"SN";
    // Any value outside the enumeration also returns "GG".
    case LINE_GG: break;
    }
    return u"GG";
}

BOOL LineUsesOutsideColourTables(PrinterLineId line) {
    // GC, GCX, GDQ and SN are the lines that colour_table_format.h names files for.
    return line == LINE_GC || line == LINE_GCX || line == LINE_GDQ || line == LINE_SN;
}

WatermarkBrandId WatermarkBrand(SHORT m) {
    // The first list that holds the model wins, and a model in none of the lists gets Lumaseal.
    if (IsOneOf(m, {11, 18, 19, 20, 28})) return BRAND_LUMAGRAPH;
    if (IsOneOf(m, {13, 14, 29})) return BRAND_SHIELDCOAT;
    if (IsOneOf(m, {45, 46, 47})) return BRAND_CERTIMARK;
    return BRAND_LUMASEAL;
}

LPCWSTR WatermarkBrandName(WatermarkBrandId brand) {
    switch (brand) {
    case BRAND_LUMAGRAPH: return u"Lumagraph";
    case BRAND_SHIELDCOAT: return u"Shieldcoat";
    case BRAND_CERTIMARK: return u"Certimark";
    case BRAND_LUMASEAL: break;
    }
    return u"Lumaseal";
}
