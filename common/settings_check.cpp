/*
 * Clamps a card printer's settings record to the ranges its pages accept. Each change is logged
 * through OutputDebugStringA and counted in a Run. CheckPrinterRecord first makes the record's
 * device name match the given printer, and its model and family too when the private part is
 * signed. It then calls CheckCardSettings. That function checks the public part and, only when the
 * private signature matches, the private part, including both sides. Areas are moved onto the card
 * of the record's family and model through card_area. Each function returns the number of lines it
 * logged.
 */
#include "common/settings_check.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "common/card_area_geometry.h"
#include "plat/kernel.h"

namespace {

// The most of a side's resin areas, overcoat areas and holes.
constexpr int kResinAreas = 10;
// This is also the number of holes per side, since CheckSide walks both arrays with it.
constexpr int kOvercoatAreas = 2;

// The ranges the pages give, by family where they differ.
constexpr LONG kPowerLowest = 0, kPowerHighest = 100;
// The second family gets wider power ranges. For example, a ColourPower of -5000 stays for it but
// becomes 0 for the other families.
constexpr LONG kSecondFamilyPowerLowest = -9999, kSecondFamilyPowerHighest = 9999;
constexpr LONG kMagStartPositionHighest = 85000;
constexpr LONG kImageLengthHighest = 3048; // model 1's 12-inch tape
constexpr LONG kLongCardShortest = 860;    // the shortest long card the pages take
constexpr LONG kResolution = 300;

// Carries the log label and the running change count through every check of one call.
struct Run {
    const char* Path;
    int Changed;
};

// Each change logs one line naming the record's path and adds one to the count. The old and new
// values are widened to long long so fields of any integer type print alike.
void Report(Run& run, const char* field, long long was, long long now) {
    char line[160];
    std::snprintf(line, sizeof line, "TRV settings check (%s): %s %lld -> %lld\n", run.Path, field, was, now);
    OutputDebugStringA(line);
    ++run.Changed;
}

template <class T> void Hold(Run& run, const char* field, T& value, LONG lowest, LONG highest) {
    // Comparison happens in LONG. Example: with bounds 1 and 3, a value of 5 becomes 3 and logs "5
    // -> 3"; a value of 2 logs nothing.
    const LONG was = value;
    const LONG now = was < lowest ? lowest : was > highest ? highest : was;
    if (now == was) return;
    value = static_cast<T>(now);
    Report(run, field, was, now);
}

// Any value other than 0 or 1 is taken as on and stored as 1, for example 7 -> 1.
template <class T> void Flag(Run& run, const char* field, T& value) {
    if (value != 0 && value != 1) {
        Report(run, field, value, 1);
        value = 1;
    }
}

// Fits the horizontal extent to the card's width and the vertical extent to its height. Rect's
// members run x, width, y, height.
Rect OnCard(const Rect& area, card_area::CardSize card) {
    const card_area::Extent across = card_area::OnCard(area.x, area.width, card.Width);
    const card_area::Extent up = card_area::OnCard(area.y, area.height, card.Height);
    return Rect{across.Position, across.Size, up.Position, up.Size};
}

void HoldArea(Run& run, const char* field, Rect& area, card_area::CardSize card) {
    const Rect now = OnCard(area, card);
    // The comparison is bytewise, so only an area that card_area actually moved or resized is
    // logged and counted.
    if (std::memcmp(&now, &area, sizeof now) == 0) return;
    char line[200];
    std::snprintf(line, sizeof line, "TRV settings check (%s): %s {%ld, %ld, %ld, %ld} -> {%ld, %ld, %ld, %ld}\n",
                  run.Path, field, static_cast<long>(area.x), static_cast<long>(area.width),
                  static_cast<long>(area.y), static_cast<long>(area.height), static_cast<long>(now.x),
                  static_cast<long>(now.width), static_cast<long>(now.y), static_cast<long>(now.height));
    OutputDebugStringA(line);
    ++run.Changed;
    area = now;
}

// Only a text whose last element is not NUL is touched. It is cut there and logged as N -> N - 1.
template <size_t N> void EndText(Run& run, const char* field, WCHAR (&text)[N]) {
    if (text[N - 1] == 0) return;
    text[N - 1] = 0;
    Report(run, field, N, N - 1);
}

void CheckPublic(Run& run, DEVMODEW& dm, const PrivateSettings* p) {
    Hold(run, "dmOrientation", dm.dmOrientation, DMORIENT_PORTRAIT, DMORIENT_LANDSCAPE);
    // Copies below 1 become 1, and copies above 32767 become 32767.
    Hold(run, "dmCopies", dm.dmCopies, 1, 0x7FFF);
    Hold(run, "dmDuplex", dm.dmDuplex, DMDUP_SIMPLEX, DMDUP_HORIZONTAL);
    // A user-defined paper of no size: the card's own.
    if (dm.dmPaperSize == DMPAPER_USER) {
        const bool second = p && p->PrinterFamily == PRINTER_FAMILY_SARNET;
        // Using the card's size as the lower bound turns any width or length of 0 or less into
        // that size. For example, width -3 becomes 544, or 562 for the second family.
        if (dm.dmPaperWidth <= 0) Hold(run, "dmPaperWidth", dm.dmPaperWidth, second ? 562 : 544, 0x7FFF);
        if (dm.dmPaperLength <= 0) Hold(run, "dmPaperLength", dm.dmPaperLength, second ? 877 : 860, 0x7FFF);
    }
}

// The highest card size of the model's list.
LONG CardSizeHighest(SHORT model) {
    // Models 22 and 41 allow card sizes 0 to 6, model 1 allows 0 to 5, the listed models allow 0
    // to 1, and every other model allows 0 to 2.
    switch (model) {
    case 22:
    case 41: return 6;
    case 1: return 5;
    // The single-sided line and the second family offer no white-border card.
    case 0:
    case 9:
    case 14:
    case 15:
    case 18:
    case 23:
    case 36:
    case 45:
    case 48:
    case 53:
    case 54: return 1;
    default: return 2;
    }
}

// These are the same three models that get the longest card-size lists.
bool IsLongCardModel(SHORT model) { return model == 1 || model == 22 || model == 41; }

void CheckSide(Run& run, PrivateSettings& p, bool back, card_area::CardSize card) {
    // Field names for the log: "Front..." or "Back...".
    char name[64];
    // The lambda reuses one buffer. Each call's result is passed straight into a single check
    // before the next call overwrites it.
    auto n = [&](const char* field) {
        std::snprintf(name, sizeof name, "%s%s", back ? "Back" : "Front", field);
        return name;
    };
    // The conditional yields an lvalue, so each check reads and writes the chosen side's own
    // field.
    Hold(run, n("ColourFormat"), back ? p.BackColourFormat : p.FrontColourFormat, COLOUR_FORMAT_YMC, COLOUR_FORMAT_K);
    Flag(run, n("Overcoat"), back ? p.BackOvercoat : p.FrontOvercoat);
    Flag(run, n("Lumaseal"), back ? p.BackLumaseal : p.FrontLumaseal);
    Flag(run, n("Lumapatch"), back ? p.BackLumapatch : p.FrontLumapatch);
    Flag(run, n("Rotate180"), back ? p.BackRotate180 : p.FrontRotate180);
    Hold(run, n("Orientation"), back ? p.BackOrientation : p.FrontOrientation, DMORIENT_PORTRAIT, DMORIENT_LANDSCAPE);
    Hold(run, n("ResinHalftone"), back ? p.BackResinHalftone : p.FrontResinHalftone, 0, 1);
    Hold(run, n("BlackPrintedWith"), back ? p.BackBlackPrintedWith : p.FrontBlackPrintedWith, 0, 1);
    Flag(run, n("PicturesYmcOnly"), back ? p.BackPicturesYmcOnly : p.FrontPicturesYmcOnly);
    Flag(run, n("TextUsesResin"), back ? p.BackTextUsesResin : p.FrontTextUsesResin);
    Flag(run, n("MonoBitmapsUseResin"), back ? p.BackMonoBitmapsUseResin : p.FrontMonoBitmapsUseResin);
    Flag(run, n("PolygonsUseResin"), back ? p.BackPolygonsUseResin : p.FrontPolygonsUseResin);
    Flag(run, n("OvercoatAreasOn"), back ? p.BackOvercoatAreasOn : p.FrontOvercoatAreasOn);
    Hold(run, n("HolePreset"), back ? p.BackHolePreset : p.FrontHolePreset, 0, 5);
    Rect* areas = back ? p.BackOvercoatArea : p.FrontOvercoatArea;
    Rect* holes = back ? p.BackHole : p.FrontHole;
    Rect* resin = back ? p.BackResinArea : p.FrontResinArea;
    // The two overcoat areas and two holes are checked in pairs. All ten resin areas are checked
    // whatever ResinAreaCount says.
    for (int i = 0; i < kOvercoatAreas; ++i) {
        HoldArea(run, n("OvercoatArea"), areas[i], card);
        HoldArea(run, n("Hole"), holes[i], card);
    }
    for (int i = 0; i < kResinAreas; ++i) HoldArea(run, n("ResinArea"), resin[i], card);
    // Holding the count to 0..10 keeps it within the resin array.
    Hold(run, n("ResinAreaCount"), back ? p.BackResinAreaCount : p.FrontResinAreaCount, 0, kResinAreas);
    Hold(run, n("LumasealType"), back ? p.BackLumasealType : p.FrontLumasealType, 0, 9);
    Flag(run, n("LumasealWithLaminate"), back ? p.BackLumasealWithLaminate : p.FrontLumasealWithLaminate);
    Flag(run, n("CustomKeyDisable"), back ? p.BackCustomKeyDisable : p.FrontCustomKeyDisable);
    DWORD& mask = back ? p.BackLumasealMask : p.FrontLumasealMask;
    // Only the low 24 bits are kept. For example, 0x1000001 becomes 0x000001 with one log line.
    if (mask & ~0xFFFFFFu) {
        Report(run, n("LumasealMask"), mask, mask & 0xFFFFFFu);
        mask &= 0xFFFFFFu;
    }
    Hold(run, n("LumasealRotation"), back ? p.BackLumasealRotation : p.FrontLumasealRotation, 0, 3);
    Flag(run, n("ColourHole"), back ? p.BackColourHole : p.FrontColourHole);
}

void CheckColourAdjustment(Run& run, COLORADJUSTMENT& ca) {
    // Any caSize other than the structure's own size is set to that size.
    Hold(run, "ColourAdjustment.caSize", ca.caSize, sizeof(COLORADJUSTMENT), sizeof(COLORADJUSTMENT));
    // Flag bits other than CA_NEGATIVE and CA_LOG_FILTER are dropped, and the dropping is logged
    // once.
    if (ca.caFlags & ~(CA_NEGATIVE | CA_LOG_FILTER)) {
        Report(run, "ColourAdjustment.caFlags", ca.caFlags, ca.caFlags & (CA_NEGATIVE | CA_LOG_FILTER));
        ca.caFlags &= CA_NEGATIVE | CA_LOG_FILTER;
    }
    Hold(run, "ColourAdjustment.caIlluminantIndex", ca.caIlluminantIndex, 0, 8);
    Hold(run, "ColourAdjustment.caRedGamma", ca.caRedGamma, 100, 65000);
    Hold(run, "ColourAdjustment.caGreenGamma", ca.caGreenGamma, 100, 65000);
    Hold(run, "ColourAdjustment.caBlueGamma", ca.caBlueGamma, 100, 65000);
    Hold(run, "ColourAdjustment.caReferenceBlack", ca.caReferenceBlack, 0, 4000);
    // A reference white below the range is raised to its bottom, for example 5000 -> 6000.
    Hold(run, "ColourAdjustment.caReferenceWhite", ca.caReferenceWhite, 6000, 10000);
    Hold(run, "ColourAdjustment.caContrast", ca.caContrast, -100, 100);
    Hold(run, "ColourAdjustment.caBrightness", ca.caBrightness, -100, 100);
    Hold(run, "ColourAdjustment.caColorfulness", ca.caColorfulness, -100, 100);
    Hold(run, "ColourAdjustment.caRedGreenTint", ca.caRedGreenTint, -100, 100);
}

void CheckPrivate(Run& run, PrivateSettings& p) {
    const bool second = p.PrinterFamily == PRINTER_FAMILY_SARNET;
    // The card comes from the family and model as they stand. When reached through
    // CheckPrinterRecord, both already match the printer.
    const card_area::CardSize card = card_area::CardOf(p.PrinterFamily, p.ModelNumber);

    // Both resolutions are pinned to 300, so any other value, for example 600, becomes 300 and is
    // logged.
    Hold(run, "ResolutionX", p.ResolutionX, kResolution, kResolution);
    Hold(run, "ResolutionY", p.ResolutionY, kResolution, kResolution);
    // Family1Variant must be 1 to 3 for the older family and is forced to 0 for every other
    // family.
    if (p.PrinterFamily == PRINTER_FAMILY_OLDER) Hold(run, "Family1Variant", p.Family1Variant, 1, 3);
    else Hold(run, "Family1Variant", p.Family1Variant, 0, 0);
    Flag(run, "ModernLook", p.ModernLook);
    Hold(run, "DddValue", p.DddValue, 0, 0x7FFF);
    Hold(run, "DocumentPageCount", p.DocumentPageCount, 0, 0x7FFF);
    Hold(run, "Duplex", p.Duplex, SIDES_FRONT_ONLY, SIDES_BACK_ONLY);
    // The upper bound depends on the model. For example, model 1 allows 0 to 5, and model 0 only 0
    // to 1.
    Hold(run, "CardSize", p.CardSize, 0, CardSizeHighest(p.ModelNumber));
    Flag(run, "AppOrientation", p.AppOrientation);
    Flag(run, "HandFeed", p.HandFeed);
    Flag(run, "CardReject", p.CardReject);
    Hold(run, "EjectSide", p.EjectSide, 0, 1);
    Hold(run, "ImageType", p.ImageType, 0, 6);
    // A long card is at least as long as a card; every other length only has to fit.
    const bool longCard = IsLongCardModel(p.ModelNumber) && p.ImageType > 2;
    Hold(run, "ImageLength", p.ImageLength, longCard ? kLongCardShortest : 0, kImageLengthHighest);
    Hold(run, "TapeLength", p.TapeLength, 0, 3);

    // Front and back go through identical checks against the same card.
    CheckSide(run, p, false, card);
    CheckSide(run, p, true, card);
    Hold(run, "DpiClass", p.DpiClass, 0, 2);

    Hold(run, "ColourCorrection", p.ColourCorrection, 0, 8);
    Flag(run, "Huetrue", p.Huetrue);
    Hold(run, "PrintSpeed", p.PrintSpeed, 0, 2);
    Hold(run, "Sharpness", p.Sharpness, -2, 2);
    // 5 is an older name of the first film type, sent with the same word.
    if (p.DyeFilm == 5) {
        // This mapping comes before the range check, which would otherwise clamp 5 to 4.
        Report(run, "DyeFilm", 5, 1);
        p.DyeFilm = 1;
    }
    Hold(run, "DyeFilm", p.DyeFilm, 0, 4);
    Flag(run, "PauseSpooler", p.PauseSpooler);
    Flag(run, "DisableStatusPolling", p.DisableStatusPolling);
    Flag(run, "DisableDynamicUi", p.DisableDynamicUi);
    // The power bounds follow the family read at the start of this function.
    const LONG powerLowest = second ? kSecondFamilyPowerLowest : kPowerLowest;
    const LONG powerHighest = second ? kSecondFamilyPowerHighest : kPowerHighest;
    Hold(run, "ColourPower", p.ColourPower, powerLowest, powerHighest);
    Hold(run, "ResinPower", p.ResinPower, powerLowest, powerHighest);
    Hold(run, "OvercoatPower", p.OvercoatPower, powerLowest, powerHighest);
    Hold(run, "PrintheadOffset", p.PrintheadOffset, -15, 15);
    Hold(run, "ImageStart", p.ImageStart, -50, 50);
    Hold(run, "ImageEnd", p.ImageEnd, -50, 50);

    Flag(run, "EraseBeforePrint", p.EraseBeforePrint);
    HoldArea(run, "EraseArea", p.EraseArea, card);
    Hold(run, "EraseStartPower", p.EraseStartPower, 0, 100);
    Hold(run, "EraseEndPower", p.EraseEndPower, 0, 100);
    Hold(run, "WritePower", p.WritePower, 0, 100);

    Flag(run, "EncodeOnly", p.EncodeOnly);
    Flag(run, "MagVerify", p.MagVerify);
    Flag(run, "MagConcatenate", p.MagConcatenate);
    Flag(run, "MagJis", p.MagJis);
    Hold(run, "MagAutoInsert", p.MagAutoInsert, 0, 1);
    Hold(run, "MagCoercivity", p.MagCoercivity, 0, 1);
    // Every element of each array is held on its own, all under one log name.
    for (SHORT& bits : p.MagBitsPerChar) Hold(run, "MagBitsPerChar", bits, 0, 3);
    for (SHORT& density : p.MagBitsPerInch) Hold(run, "MagBitsPerInch", density, 0, 1);
    Hold(run, "MagStartPosition", p.MagStartPosition, 0, kMagStartPositionHighest);

    // The laminating values as the page's edits can hold them.
    Flag(run, "LaminateOnly", p.LaminateOnly);
    Hold(run, "LaminateSides", p.LaminateSides, 0, 3);
    Hold(run, "LaminateProfile", p.LaminateProfile, 0, 6);
    // The description and printer name are only terminated; their contents are not otherwise
    // checked.
    EndText(run, "LaminateDescription", p.LaminateDescription);
    Hold(run, "LaminateTemperature", p.LaminateTemperature, 0, 999);
    Hold(run, "LaminateSpeed", p.LaminateSpeed, 0, 99);
    Hold(run, "LaminateDelay", p.LaminateDelay, 0, 3000);
    Hold(run, "LaminateLength", p.LaminateLength, 0, 99);
    Hold(run, "LaminateStartOffset", p.LaminateStartOffset, -999, 9999);
    Hold(run, "LaminateEndOffset", p.LaminateEndOffset, 0, 99);
    Hold(run, "LaminateFilm", p.LaminateFilm, 0, 1);

    Flag(run, "ImperialUnits", p.ImperialUnits);
    EndText(run, "PrinterName", p.PrinterName);
    CheckColourAdjustment(run, p.ColourAdjustment);
    Flag(run, "PreviewAdjusted", p.PreviewAdjusted);
    Flag(run, "FrontUv", p.FrontUv);
    Flag(run, "BackUv", p.BackUv);
    Flag(run, "Iso7810", p.Iso7810);
}

} // namespace

// Fits an area to the card of the record's own family and model, as the private checks do.
Rect CardAreaOnCard(const Rect& area, const CardDevmode* record) {
    return OnCard(area, card_area::CardOf(record->Private.PrinterFamily, record->Private.ModelNumber));
}

// Takes the device name, model and family so a record can later be matched against this printer.
CardPrinterIdentity PrinterIdentityOf(const CardDevmode* record) {
    CardPrinterIdentity printer = {};
    std::memcpy(printer.DeviceName, record->Public.dmDeviceName, sizeof printer.DeviceName);
    printer.ModelNumber = record->Private.ModelNumber;
    printer.PrinterFamily = record->Private.PrinterFamily;
    return printer;
}

int CheckPrinterRecord(CardDevmode* record, const CardPrinterIdentity& printer, const char* path) {
    if (!record) return 0;
    Run run = {path ? path : "", 0};
    // The whole fixed device-name field is compared and copied, including any bytes after its
    // terminator.
    if (std::memcmp(record->Public.dmDeviceName, printer.DeviceName, sizeof printer.DeviceName) != 0) {
        OutputDebugStringA((std::string("TRV settings check (") + run.Path + "): dmDeviceName -> the printer's\n").c_str());
        std::memcpy(record->Public.dmDeviceName, printer.DeviceName, sizeof printer.DeviceName);
        ++run.Changed;
    }
    // Model and family are reported only when they differ, but are always overwritten. An unsigned
    // private part is left alone.
    if (record->Private.Signature == CARD_DM_SIGNATURE) {
        if (record->Private.ModelNumber != printer.ModelNumber)
            Report(run, "ModelNumber", record->Private.ModelNumber, printer.ModelNumber);
        if (record->Private.PrinterFamily != printer.PrinterFamily)
            Report(run, "PrinterFamily", record->Private.PrinterFamily, printer.PrinterFamily);
        record->Private.ModelNumber = printer.ModelNumber;
        record->Private.PrinterFamily = printer.PrinterFamily;
    }
    // The identity changes are added to the count from the general check, which keeps its own Run.
    return run.Changed + CheckCardSettings(record, path);
}

int CheckCardSettings(CardDevmode* record, const char* path) {
    if (!record) return 0;
    Run run = {path ? path : "", 0};
    // Without the signature the private part is neither read nor checked, and the paper-size
    // defaults fall back to the first family's.
    const bool signedPrivate = record->Private.Signature == CARD_DM_SIGNATURE;
    CheckPublic(run, record->Public, signedPrivate ? &record->Private : nullptr);
    if (signedPrivate) CheckPrivate(run, record->Private);
    return run.Changed;
}
