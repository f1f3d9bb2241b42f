// Defaults of the settings record by model: the group rows, the per-model exceptions, the rules
// that turn a driver name into a model, and the model groupings.
#include <gtest/gtest.h>

#include <cstring>
#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

#include "common/devmode_defaults.h"
#include "common/model_table.h"
#include "plat/process.h"

namespace {

// Fills a heap-allocated record with the defaults for driverName; the test fails at once unless
// InitDefaultDevmode returns 1.
std::unique_ptr<CardDevmode> Defaults(LPCWSTR driverName) {
    auto record = std::make_unique<CardDevmode>();
    EXPECT_EQ(InitDefaultDevmode(record.get(), driverName), 1);
    return record;
}

// Reads dmDeviceName up to its first NUL.
std::u16string DeviceName(const CardDevmode& r) {
    return std::u16string(r.Public.dmDeviceName);
}

// True when model is one of the listed numbers.
bool In(int model, std::initializer_list<int> models) {
    for (int m : models)
        if (m == model) return true;
    return false;
}

// The 50 model numbers the sweeps cover: 0, 1 and 7 to 54; 2 to 6 are not here.
const int kAllModels[] = {0,  1,  7,  8,  9,  10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20, 21,
                          22, 23, 24, 25, 26, 27, 28, 29, 30, 31, 32, 33, 34, 35, 36, 37, 38,
                          39, 40, 41, 42, 43, 44, 45, 46, 47, 48, 49, 50, 51, 52, 53, 54};

// Expected family, paper size, colour correction and print speed shared by every model in models.
struct GroupRow {
    std::vector<int> models;
    SHORT family;
    SHORT paperSize;
    SHORT colourCorrection;
    SHORT printSpeed;
};

TEST(common_settings_defaults, EveryModelTakesItsGroupRow) {
    const GroupRow rows[] = {
        {{0}, 1, 257, 1, 0},
        {{1}, 1, 261, 1, 0},
        {{7, 8, 11, 12, 13, 16, 19, 33}, 3, 261, 1, 1},
        {{24, 27}, 3, 261, 6, 1},
        {{9, 14, 15, 18, 23, 32, 36, 45, 48}, 3, 257, 1, 1},
        {{10, 17, 20, 21, 22, 30, 31, 38, 40, 41, 47, 50}, 3, 261, 6, 1},
        {{25, 26, 28, 29, 34, 35, 37, 42, 43, 44, 46, 49, 51, 52}, 3, 261, 6, 1},
        {{39}, 3, 261, 3, 1},
        {{53, 54}, 4, 261, 2, 1},
    };
    // Counts the model entries across all rows, so a row that drops or gains a model breaks the
    // total of 50.
    size_t modelsSeen = 0;
    for (const GroupRow& row : rows) {
        for (int model : row.models) {
            ++modelsSeen;
            // Stops here if a model has no driver name, since Defaults(nullptr) would quietly give
            // model 7's values instead.
            LPCWSTR name = DriverNameOfModel(static_cast<SHORT>(model));
            ASSERT_NE(name, nullptr) << model;
            auto r = Defaults(name);
            const PrivateSettings& p = r->Private;
            EXPECT_EQ(p.ModelNumber, model);
            EXPECT_EQ(p.PrinterFamily, row.family) << model;
            EXPECT_EQ(r->Public.dmPaperSize, row.paperSize) << model;
            EXPECT_EQ(p.ColourCorrection, row.colourCorrection) << model;
            EXPECT_EQ(p.PrintSpeed, row.printSpeed) << model;
        }
    }
    EXPECT_EQ(modelsSeen, 50u);
}

// A name that matches no model and a null name both fall back to model 7, family 3 and paper 261.
// Only colour correction tells them apart: 1 for the unknown name, 6 for null.
TEST(common_settings_defaults, UnknownNameAndNoNameBothGiveModel7ButDifferentColourCorrection) {
    struct Case {
        LPCWSTR name;
        SHORT colourCorrection;
    };
    // Case bookkeeping: the unknown name's row expects colour correction 1 and the null name's row
    // expects 6.
    const Case cases[] = {{u"Some Other Printer", 1}, {nullptr, 6}};
    for (const Case& c : cases) {
        auto r = Defaults(c.name);
        EXPECT_EQ(r->Private.ModelNumber, 7);
        EXPECT_EQ(r->Private.PrinterFamily, 3);
        EXPECT_EQ(r->Public.dmPaperSize, 261);
        EXPECT_EQ(r->Private.ColourCorrection, c.colourCorrection);
        EXPECT_EQ(r->Private.PrintSpeed, 1);
    }
}

// Each expected value starts from the common default and switches on model lists. For example,
// model 29 expects black printed with 1, design 4 and pictures 1; model 38 expects design 1.
TEST(common_settings_defaults, PerModelExceptions) {
    for (int model : kAllModels) {
        SCOPED_TRACE(model);
        auto r = Defaults(DriverNameOfModel(static_cast<SHORT>(model)));
        const DEVMODEW& d = r->Public;
        const PrivateSettings& p = r->Private;

        const SHORT pictures = In(model, {11, 18, 19, 20, 28}) ? 0 : 1;
        EXPECT_EQ(p.FrontPicturesYmcOnly, pictures);
        EXPECT_EQ(p.BackPicturesYmcOnly, pictures);

        const SHORT blackWith = model == 29 ? 1 : 0;
        EXPECT_EQ(p.FrontBlackPrintedWith, blackWith);
        EXPECT_EQ(p.BackBlackPrintedWith, blackWith);

        // Models 14 and 29 expect design type 4, model 38 expects 1 and every other model 0.
        const SHORT design = In(model, {14, 29}) ? 4 : model == 38 ? 1 : 0;
        EXPECT_EQ(p.FrontLumasealType, design);
        EXPECT_EQ(p.BackLumasealType, design);

        // Only models 53 and 54 (family 4 in the group rows) have zero powers and no overcoat or
        // Lumaseal. They also carry a 562 by 877 paper and a magnetic start of 8000.
        const bool sarnet = In(model, {53, 54});
        const SHORT power = sarnet ? 0 : 50;
        EXPECT_EQ(p.ColourPower, power);
        EXPECT_EQ(p.ResinPower, power);
        EXPECT_EQ(p.OvercoatPower, power);
        EXPECT_EQ(p.FrontOvercoat, sarnet ? 0 : 1);
        EXPECT_EQ(p.FrontLumaseal, sarnet ? 0 : 1);
        EXPECT_EQ(d.dmPaperLength, sarnet ? 562 : 0);
        EXPECT_EQ(d.dmPaperWidth, sarnet ? 877 : 0);
        EXPECT_EQ(p.MagStartPosition, sarnet ? 8000 : 0);

        // Only models 0 and 1 get the laminate defaults and a Family1Variant of 1; both offsets
        // other than the end offset stay 0.
        const bool older = model == 0 || model == 1;
        EXPECT_EQ(p.Family1Variant, older ? 1 : 0);
        EXPECT_EQ(p.LaminateTemperature, older ? 140 : 0);
        EXPECT_EQ(p.LaminateSpeed, older ? 4 : 0);
        EXPECT_EQ(p.LaminateDelay, older ? 500 : 0);
        EXPECT_EQ(p.LaminateLength, older ? 86 : 0);
        EXPECT_EQ(p.LaminateStartOffset, 0);
        EXPECT_EQ(p.LaminateEndOffset, older ? 16 : 0);
        EXPECT_EQ(p.LaminateFilm, 0);
    }
}

TEST(common_settings_defaults, FieldsCommonToEveryModel) {
    // The code page is set first because Flags depends on it: 0xA0 under 1252, 0 under 1251, as a
    // later test shows.
    TrvSetAnsiCodePage(1252);
    auto r = Defaults(u"Trelvo S300 (V2)");
    const DEVMODEW& d = r->Public;
    EXPECT_EQ(d.dmSpecVersion, 0x401);
    EXPECT_EQ(d.dmDriverVersion, 0x400);
    EXPECT_EQ(d.dmSize, 220);
    EXPECT_EQ(d.dmDriverExtra, 3104);
    EXPECT_EQ(d.dmFields, 0xF703u);
    EXPECT_EQ(d.dmOrientation, 2);
    EXPECT_EQ(d.dmCopies, 1);
    EXPECT_EQ(d.dmDefaultSource, 1);
    EXPECT_EQ(d.dmPrintQuality, 300);
    EXPECT_EQ(d.dmYResolution, 300);
    EXPECT_EQ(d.dmColor, 2);
    EXPECT_EQ(d.dmDuplex, 1);
    EXPECT_EQ(d.dmTTOption, 1);
    EXPECT_EQ(d.dmCollate, 0);
    EXPECT_EQ(d.dmICMMethod, 2u);
    EXPECT_EQ(d.dmICMIntent, 4u);
    EXPECT_EQ(d.dmDitherType, 1u);
    EXPECT_EQ(d.dmScale, 0);
    EXPECT_EQ(d.dmFormName[0], 0);
    EXPECT_EQ(d.dmMediaType, 0u);

    const PrivateSettings& p = r->Private;
    EXPECT_EQ(p.Signature, 0x56595251u);
    // Comparing with memcmp also checks the byte order the signature has in memory, not only its
    // numeric value.
    EXPECT_EQ(std::memcmp(&p.Signature, "QRYV", 4), 0);
    EXPECT_EQ(p.Flags, 0xA0u);
    EXPECT_EQ(p.ResolutionX, 300);
    EXPECT_EQ(p.ResolutionY, 300);
    EXPECT_EQ(p.DddValue, 50);
    EXPECT_EQ(p.AppOrientation, 1);
    EXPECT_EQ(p.ImageLength, 1016);
    EXPECT_EQ(p.FrontColourFormat, 1);
    EXPECT_EQ(p.BackColourFormat, 2);
    EXPECT_EQ(p.FrontOrientation, 2);
    EXPECT_EQ(p.BackOrientation, 2);
    for (SHORT v : {p.FrontTextUsesResin, p.FrontMonoBitmapsUseResin, p.FrontPolygonsUseResin,
                    p.BackTextUsesResin, p.BackMonoBitmapsUseResin, p.BackPolygonsUseResin})
        EXPECT_EQ(v, 1);
    EXPECT_EQ(p.FrontLumasealMask, 0xFFFFFFu);
    EXPECT_EQ(p.BackLumasealMask, 0xFFFFFFu);
    EXPECT_EQ(p.FrontColourHole, 1);
    EXPECT_EQ(p.BackColourHole, 0);
    EXPECT_EQ(p.FrontLumapatchMask, 32u);
    EXPECT_EQ(p.BackLumapatchMask, 32u);
    EXPECT_EQ(p.PauseSpooler, 1);
    EXPECT_EQ(p.DisableStatusPolling, 0);
    EXPECT_EQ(p.EraseArea.x, 0);
    EXPECT_EQ(p.EraseArea.width, 1016);
    EXPECT_EQ(p.EraseArea.y, 0);
    EXPECT_EQ(p.EraseArea.height, 642);
    EXPECT_EQ(p.EraseStartPower, 50);
    EXPECT_EQ(p.EraseEndPower, 50);
    EXPECT_EQ(p.WritePower, 50);
    EXPECT_EQ(p.MagBitsPerChar[0], 0);
    EXPECT_EQ(p.MagBitsPerChar[1], 1);
    EXPECT_EQ(p.MagBitsPerChar[2], 1);
    EXPECT_EQ(p.MagBitsPerInch[0], 0);
    EXPECT_EQ(p.MagBitsPerInch[1], 1);
    EXPECT_EQ(p.MagBitsPerInch[2], 0);
    EXPECT_EQ(p.ImperialUnits, 0);
    EXPECT_EQ(p.CardWidth, 856);
    EXPECT_EQ(p.CardHeight, 540);
    EXPECT_EQ(p.Duplex, 0);
    EXPECT_EQ(p.ModernLook, 0);
    // ColourAdjustment is compared as twelve raw WORDs, so any padding or reordering inside it
    // would show.
    const WORD adjustment[12] = {24, 0, 0, 10000, 10000, 10000, 0, 10000, 0, 0, 0, 0};
    EXPECT_EQ(std::memcmp(&p.ColourAdjustment, adjustment, sizeof(adjustment)), 0);
    // Copied out first: the handles sit at 4-byte alignment inside the packed record.
    const HMODULE languageLibrary = p.LanguageLibrary;
    const HANDLE printerHandle = p.PrinterHandle;
    EXPECT_EQ(languageLibrary, nullptr);
    EXPECT_EQ(printerHandle, nullptr);
}

TEST(common_settings_defaults, SpareBytesAreZeroEvenOverAFilledBuffer) {
    auto r = std::make_unique<CardDevmode>();
    // Filling with 0xAB first shows that InitDefaultDevmode writes zero into the spare ranges
    // itself rather than relying on a zeroed allocation.
    std::memset(r.get(), 0xAB, sizeof(CardDevmode));
    InitDefaultDevmode(r.get(), u"Trelvo Q600 (V2)");
    const BYTE* priv = reinterpret_cast<const BYTE*>(&r->Private);
    struct Spare {
        size_t offset;
        size_t size;
    };
    // Offset and length pairs in bytes, counted from the start of the private part.
    const Spare spares[] = {{8, 4},      {14, 226},   {250, 2},    {254, 2},   {614, 2},
                            {650, 2},    {934, 2},    {1182, 2},   {1194, 2},  {1258, 2},
                            {1826, 2},   {1832, 4},   {2428, 576}, {3028, 4},  {3040, 8},
                            {3056, 4},   {3070, 2},   {3080, 4},   {3088, 16}};
    for (const Spare& s : spares)
        for (size_t i = 0; i < s.size; ++i)
            ASSERT_EQ(priv[s.offset + i], 0) << "spare at " << s.offset;
    // The status and printer-name buffers and the public dmPanningHeight are cleared as well.
    EXPECT_EQ(r->Private.LastStatus[0], 0);
    EXPECT_EQ(r->Private.PrinterName[0], 0);
    EXPECT_EQ(r->Public.dmPanningHeight, 0u);
}

// Any code page other than 1252 leaves Flags at 0.
TEST(common_settings_defaults, AnsiCodePageOtherThan1252ClearsTheFlags) {
    TrvSetAnsiCodePage(1251);
    auto r = Defaults(u"Trelvo S300 (V2)");
    EXPECT_EQ(r->Private.Flags, 0u);
    // Restores 1252 for the tests that follow; an EXPECT failure above does not skip this line.
    TrvSetAnsiCodePage(1252);
}

// Everything up to the last backslash is dropped, then everything from the last comma. What
// remains must match a model name exactly, case and spaces included, or model 7 is used. The
// device name is that text cut to 31 characters.
TEST(common_settings_defaults, DriverNameRules) {
    struct Case {
        LPCWSTR name;
        SHORT model;
        LPCWSTR deviceName;
    };
    const Case cases[] = {
        {u"Trelvo S300 (V2)", 9, u"Trelvo S300 (V2)"},
        {u"C:\\drivers\\x64\\Trelvo S300 (V2)", 9, u"Trelvo S300 (V2)"},
        {u"Trelvo S300 (V2),LocalOnly", 9, u"Trelvo S300 (V2)"},
        {u"\\\\server\\Trelvo S300 (V2),suffix", 9, u"Trelvo S300 (V2)"},
        // A comma in the directory part is gone with the directory.
        {u"a,b\\Trelvo S300 (V2)", 9, u"Trelvo S300 (V2)"},
        // Only the last comma cuts.
        {u"Trelvo S300 (V2),one,two", 7, u"Trelvo S300 (V2),one"},
        {u"trelvo s300 (v2)", 7, u"trelvo s300 (v2)"},
        {u"TRELVO S300 (V2)", 7, u"TRELVO S300 (V2)"},
        {u"Trelvo S300", 7, u"Trelvo S300"},
        {u"Trelvo S300 (V2) ", 7, u"Trelvo S300 (V2) "},
        // At most 31 characters reach the device name.
        {u"A driver name that is rather longer than the field", 7,
         u"A driver name that is rather lo"},
    };
    for (const Case& c : cases) {
        // The names here are ASCII, so narrowing each UTF-16 unit keeps the trace readable.
        SCOPED_TRACE(std::string(c.name, c.name + std::char_traits<char16_t>::length(c.name)));
        auto r = Defaults(c.name);
        EXPECT_EQ(r->Private.ModelNumber, c.model);
        EXPECT_EQ(DeviceName(*r), std::u16string(c.deviceName));
        // Every character after the name up to CCHDEVICENAME must be zero, so no tail of a longer
        // input stays in the field.
        for (size_t i = std::char_traits<char16_t>::length(c.deviceName); i < CCHDEVICENAME; ++i)
            EXPECT_EQ(r->Public.dmDeviceName[i], 0);
    }
}

TEST(common_settings_defaults, CallersNameIsLeftAsItWas) {
    // A writable array, so a routine that cut the name in place would show up in the check below.
    WCHAR name[] = u"Trelvo S300 (V2),LocalOnly";
    auto r = Defaults(name);
    EXPECT_EQ(r->Private.ModelNumber, 9);
    EXPECT_EQ(std::u16string(name), u"Trelvo S300 (V2),LocalOnly");
}

// Each line's code and whether it uses outside colour tables. Unlisted model numbers such as 2 to
// 6, 55 and -1 map to LINE_GG. Models 22 and 41 map to LINE_GCX, apart from the other models of
// their group row.
TEST(common_settings_defaults, PrinterLines) {
    struct Row {
        PrinterLineId line;
        LPCWSTR code;
        BOOL outsideTables;
        std::vector<int> models;
    };
    const Row rows[] = {
        {LINE_GG, u"GG", FALSE, {0, 2, 3, 4, 5, 6, 55, -1}},
        {LINE_GE, u"GE", FALSE, {1}},
        {LINE_GA, u"GA", FALSE, {7, 8, 11, 12, 13, 16, 19, 33}},
        {LINE_GB, u"GB", FALSE, {9, 14, 15, 18, 23, 32, 36, 45, 48}},
        {LINE_GC, u"GC", TRUE, {10, 17, 20, 21, 30, 31, 38, 40, 47, 50}},
        {LINE_GCX, u"GCX", TRUE, {22, 41}},
        {LINE_GDQ, u"GDQ", TRUE,
         {24, 25, 26, 27, 28, 29, 34, 35, 37, 39, 42, 43, 44, 46, 49, 51, 52}},
        {LINE_SN, u"SN", TRUE, {53, 54}},
    };
    for (const Row& row : rows) {
        EXPECT_EQ(std::u16string(PrinterLineCode(row.line)), std::u16string(row.code));
        EXPECT_EQ(LineUsesOutsideColourTables(row.line), row.outsideTables);
        // Every listed model must map to this row's line.
        for (int m : row.models) EXPECT_EQ(PrinterLine(static_cast<SHORT>(m)), row.line) << m;
    }
}

TEST(common_settings_defaults, WatermarkBrands) {
    for (int model : kAllModels) {
        // Lumaseal unless a later list names the model; the three lists share no model, so their
        // order does not matter.
        WatermarkBrandId expected = BRAND_LUMASEAL;
        if (In(model, {11, 18, 19, 20, 28})) expected = BRAND_LUMAGRAPH;
        if (In(model, {13, 14, 29})) expected = BRAND_SHIELDCOAT;
        if (In(model, {45, 46, 47})) expected = BRAND_CERTIMARK;
        EXPECT_EQ(WatermarkBrand(static_cast<SHORT>(model)), expected) << model;
    }
    EXPECT_EQ(std::u16string(WatermarkBrandName(BRAND_LUMASEAL)), u"Lumaseal");
    EXPECT_EQ(std::u16string(WatermarkBrandName(BRAND_LUMAGRAPH)), u"Lumagraph");
    EXPECT_EQ(std::u16string(WatermarkBrandName(BRAND_SHIELDCOAT)), u"Shieldcoat");
    EXPECT_EQ(std::u16string(WatermarkBrandName(BRAND_CERTIMARK)), u"Certimark");
}

} // namespace
