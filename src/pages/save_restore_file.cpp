/*
 * Converts between the fixed-size settings file record and the driver's working devmode, and reads
 * and writes that record as a whole file. FillDefaultSettingsRecord fills a record with per-model
 * defaults, and BuildSettingsRecord copies the working settings into one for WriteSettingsFile.
 * ReadSettingsFile loads a record, has CheckSettingsRecord vet it against the working devmode, and
 * only then lets ApplySettingsRecord copy it in. ApplySettingsRecord also sends the two monitor
 * flags to the printer, where the record may be overruled by what the printer accepts.
 * CARRIED_FIELDS is the shared list that drives both copy directions and the width checks.
 */
#include "src/pages/save_restore_file.h"

#include <cstring>

#include "plat/kernel.h"
#include "src/pages/colour_power_film.h"
#include "src/pages/laminating_profile.h"
#include "src/pages/save_restore_whole_file.h"

namespace {

// The fields that the file and the settings record carry under the same name and width, copied
// one way by BuildSettingsRecord and the other by ApplySettingsRecord. The card size, copies,
// variant, laminating description and colour adjustment have rules of their own.
#define CARRIED_FIELDS(X)                                                                          \
    X(Reserved560) X(Reserved580) X(Duplex) X(AppOrientation) X(HandFeed) X(CardReject)           \
    X(EjectSide) X(ImageType) X(ImageLength) X(TapeLength)                                         \
    X(FrontColourFormat) X(FrontOvercoat) X(FrontLumaseal) X(FrontLumapatch) X(FrontRotate180)     \
    X(FrontOrientation) X(FrontResinHalftone) X(FrontBlackPrintedWith) X(FrontPicturesYmcOnly)     \
    X(FrontTextUsesResin) X(FrontMonoBitmapsUseResin) X(FrontPolygonsUseResin)                     \
    X(FrontOvercoatAreasOn) X(FrontHolePreset) X(FrontOvercoatArea) X(FrontHole)                   \
    X(FrontResinArea) X(FrontResinAreaCount) X(FrontLumasealType) X(FrontLumasealWithLaminate)     \
    X(FrontCustomKeyDisable) X(FrontLumasealMask) X(FrontLumasealRotation) X(FrontColourHole)      \
    X(FrontLumapatchMask)                                                                          \
    X(BackColourFormat) X(BackOvercoat) X(BackLumaseal) X(BackLumapatch) X(BackRotate180)          \
    X(BackOrientation) X(BackResinHalftone) X(BackBlackPrintedWith) X(BackPicturesYmcOnly)         \
    X(BackTextUsesResin) X(BackMonoBitmapsUseResin) X(BackPolygonsUseResin)                        \
    X(BackOvercoatAreasOn) X(BackHolePreset) X(BackOvercoatArea) X(BackHole) X(BackResinArea)      \
    X(BackResinAreaCount) X(BackLumasealType) X(BackLumasealWithLaminate) X(BackCustomKeyDisable)  \
    X(BackLumasealMask) X(BackLumasealRotation) X(BackColourHole) X(BackLumapatchMask)             \
    X(ColourCorrection) X(Huetrue) X(PrintSpeed) X(Sharpness) X(DyeFilm) X(PauseSpooler)           \
    X(DisableStatusPolling) X(DisableDynamicUi) X(Reserved1208) X(ColourPower) X(ResinPower)       \
    X(OvercoatPower) X(PrintheadOffset) X(ImageStart) X(ImageEnd) X(EraseBeforePrint) X(EraseArea) \
    X(EraseStartPower) X(EraseEndPower) X(WritePower) X(EncodeOnly) X(MagVerify)                   \
    X(MagConcatenate) X(MagJis) X(MagAutoInsert) X(MagCoercivity) X(MagBitsPerChar)                \
    X(MagBitsPerInch) X(MagStartPosition) X(LaminateOnly) X(LaminateSides) X(LaminateProfile)      \
    X(LaminateTemperature) X(LaminateSpeed) X(LaminateDelay) X(LaminateLength)                     \
    X(LaminateStartOffset) X(LaminateEndOffset) X(LaminateFilm)

// A field's two homes must agree in width, or the copy would spill into its neighbour.
#define SAME_WIDTH(field)                                                                          \
    static_assert(sizeof(SettingsFile::field) == sizeof(PrivateSettings::field), #field);
// Expands to one static_assert per carried field, so a width change in either struct stops the
// build instead of corrupting the memcpy copies below.
CARRIED_FIELDS(SAME_WIDTH)
#undef SAME_WIDTH

bool AnyOf(SHORT model, std::initializer_list<SHORT> models) {
    // Linear scan; an empty list gives false.
    for (SHORT m : models)
        if (m == model) return true;
    return false;
}

// The extended-length group of the main range and the second family start with an 86 mm image.
SHORT DefaultImageLength(SHORT model) {
    // Example: model 20 gives 860 and model 19 gives 0; every unlisted model gets 0.
    return AnyOf(model, {10, 17, 20, 21, 22, 30, 31, 38, 40, 41, 47, 50, 53, 54}) ? 860 : 0;
}

SHORT DefaultColourCorrection(SHORT model) {
    // Checked in this order: model 1 gives 1, model 39 gives 3, model 53 gives 2, and any other
    // model, for example 60, gives 6.
    if (AnyOf(model, {0, 1, 7, 8, 9, 11, 12, 13, 14, 15, 16, 18, 19, 23, 32, 33, 36, 45, 48}))
        return 1;
    if (model == 39) return 3;
    if (model == 53 || model == 54) return 2;
    return 6;
}

SHORT DefaultLumasealType(SHORT model) {
    // The back side copies this value in FillDefaultSettingsRecord, so both sides follow the
    // model.
    if (model == 14 || model == 29) return 4;
    if (model == 38) return 1;
    return 0;
}

// Paper size, width and length (tenths of a millimetre) of the model for a card size; false for
// the models that keep their paper fields.
bool PaperOfCardSize(SHORT model, SHORT cardSize, SHORT imageLength, SHORT* size, SHORT* width,
                     SHORT* length) {
    *width = 544;
    *length = 860;
    // Width 544 and length 860 stay unless a branch overrides them. Model 0: card size 0 gives
    // 257, any other size gives 258.
    if (model == 0) {
        *size = cardSize == 0 ? 257 : 258;
        return true;
    }
    // Only card sizes 1 to 5 index the tables; 0 or any other size falls back to 261 and 860.
    // Example: card size 3 gives 263 and 1524, and card size 1 takes its length from the record's
    // ImageLength.
    if (model == 1) {
        static const SHORT kSizes[] = {261, 256, 262, 263, 264, 265};
        static const SHORT kLengths[] = {860, 0, 1016, 1524, 2032, 3048};
        const bool listed = cardSize >= 1 && cardSize <= 5;
        *size = listed ? kSizes[cardSize] : 261;
        *length = cardSize == 1 ? imageLength : listed ? kLengths[cardSize] : 860;
        return true;
    }
    // Card size 1 gives 267, 2 gives 268, 3 gives 256 with the image length, and any other size
    // gives 266. This must come before the 7 to 52 range, which would otherwise catch these two
    // models.
    if (model == 22 || model == 41) {
        *size = cardSize == 1 ? 267 : cardSize == 2 ? 268 : cardSize == 3 ? 256 : 266;
        if (cardSize == 3) *length = imageLength;
        return true;
    }
    // These models override both width (562) and length (877); a nonzero card size gives 258, and
    // 0 gives 261.
    if (model == 53 || model == 54) {
        *size = cardSize != 0 ? 258 : 261;
        *width = 562;
        *length = 877;
        return true;
    }
    // Models 22 and 41 never reach this branch because they returned above.
    if (model >= 7 && model <= 52) {
        // The paper of the card size as the Printer page saves it (CR80, CR79, white border), so
        // that the page shows the restored choice again.
        *size = cardSize == 1 ? 260 : cardSize == 2 ? 258 : 261;
        return true;
    }
    // For any other model, including 2 to 6, negatives and anything above 54, PutSettingsRecord
    // leaves the devmode's paper fields as they were.
    return false;
}

} // namespace

void FillDefaultSettingsRecord(SettingsFile* record, const CardDevmode* working) {
    const SHORT model = working->Private.ModelNumber;
    // The family changes only the front overcoat and Lumaseal defaults and the three print powers,
    // which are all 0 for it.
    const bool sarnet = working->Private.PrinterFamily == PRINTER_FAMILY_SARNET;

    std::memset(record->Reserved560, 0, sizeof(record->Reserved560));
    std::memset(record->Reserved580, 0, sizeof(record->Reserved580));
    record->Duplex = 0;
    record->CardSize = 0;
    // Copies lives only in the public devmode, so BuildSettingsRecord takes it from there, not
    // from the private settings.
    record->Copies = 1;
    record->AppOrientation = 1;
    record->HandFeed = 0;
    record->CardReject = 0;
    record->EjectSide = 0;
    record->ImageType = 0;
    record->ImageLength = DefaultImageLength(model);
    record->TapeLength = 0;

    // The defaults print the front as YMCK and the back as K only.
    record->FrontColourFormat = COLOUR_FORMAT_YMCK;
    record->FrontOvercoat = sarnet ? 0 : 1;
    record->FrontLumaseal = sarnet ? 0 : 1;
    record->FrontLumapatch = 0;
    record->FrontRotate180 = 0;
    record->FrontOrientation = 2;
    record->FrontResinHalftone = 0;
    record->FrontBlackPrintedWith = 0;
    record->FrontPicturesYmcOnly = 1;
    record->FrontTextUsesResin = 1;
    record->FrontMonoBitmapsUseResin = 1;
    record->FrontPolygonsUseResin = 1;
    record->FrontOvercoatAreasOn = 0;
    record->FrontHolePreset = 0;
    std::memset(record->FrontOvercoatArea, 0, sizeof(record->FrontOvercoatArea));
    std::memset(record->FrontHole, 0, sizeof(record->FrontHole));
    std::memset(record->FrontResinArea, 0, sizeof(record->FrontResinArea));
    record->FrontResinAreaCount = 0;
    record->FrontLumasealType = DefaultLumasealType(model);
    record->FrontLumasealWithLaminate = 0;
    record->FrontCustomKeyDisable = 0;
    // Both masks start with all 24 low bits set.
    record->FrontLumasealMask = 0xFFFFFF;
    record->FrontLumasealRotation = 0;
    record->FrontColourHole = 1;
    record->FrontLumapatchMask = 32;

    record->BackColourFormat = COLOUR_FORMAT_K;
    record->BackOvercoat = 0;
    record->BackLumaseal = 0;
    record->BackLumapatch = 0;
    record->BackRotate180 = 0;
    record->BackOrientation = 2;
    record->BackResinHalftone = 0;
    record->BackBlackPrintedWith = 0;
    record->BackPicturesYmcOnly = 1;
    record->BackTextUsesResin = 1;
    record->BackMonoBitmapsUseResin = 1;
    record->BackPolygonsUseResin = 1;
    record->BackOvercoatAreasOn = 0;
    record->BackHolePreset = 0;
    std::memset(record->BackOvercoatArea, 0, sizeof(record->BackOvercoatArea));
    std::memset(record->BackHole, 0, sizeof(record->BackHole));
    std::memset(record->BackResinArea, 0, sizeof(record->BackResinArea));
    record->BackResinAreaCount = 0;
    // Copied from the front rather than recomputed, so the two sides always start equal.
    record->BackLumasealType = record->FrontLumasealType;
    record->BackLumasealWithLaminate = 0;
    record->BackCustomKeyDisable = 0;
    record->BackLumasealMask = 0xFFFFFF;
    record->BackLumasealRotation = 0;
    record->BackColourHole = 0;
    record->BackLumapatchMask = 32;

    record->ColourCorrection = DefaultColourCorrection(model);
    record->Huetrue = 0;
    record->PrintSpeed = 1;
    record->Sharpness = 0;
    record->DyeFilm = 0;
    record->PauseSpooler = 1;
    record->DisableStatusPolling = 0;
    record->DisableDynamicUi = 0;
    std::memset(record->Reserved1208, 0, sizeof(record->Reserved1208));
    record->ColourPower = sarnet ? 0 : 50;
    record->ResinPower = sarnet ? 0 : 50;
    record->OvercoatPower = sarnet ? 0 : 50;
    record->PrintheadOffset = 0;
    record->ImageStart = 0;
    record->ImageEnd = 0;
    record->EraseBeforePrint = 0;
    // The default erase area covers the whole card in dots.
    record->EraseArea = {0, CARD_DOTS_WIDTH, 0, CARD_DOTS_HEIGHT};
    record->EraseStartPower = 50;
    record->EraseEndPower = 50;
    record->WritePower = 50;
    record->EncodeOnly = 0;
    record->MagVerify = 0;
    record->MagConcatenate = 0;
    record->MagJis = 0;
    record->MagAutoInsert = 0;
    record->MagCoercivity = 0;
    record->MagBitsPerChar[0] = 0;
    record->MagBitsPerChar[1] = 1;
    record->MagBitsPerChar[2] = 1;
    record->MagBitsPerInch[0] = 0;
    record->MagBitsPerInch[1] = 1;
    record->MagBitsPerInch[2] = 0;
    record->MagStartPosition = 8000;
    record->LaminateOnly = 0;
    record->LaminateSides = 0;
    record->LaminateProfile = 0;
    std::memset(record->LaminateDescription, 0, sizeof(record->LaminateDescription));
    record->LaminateTemperature = 140;
    record->LaminateSpeed = 4;
    record->LaminateDelay = 500;
    record->LaminateLength = 86;
    record->LaminateStartOffset = 0;
    record->LaminateEndOffset = 16;
    record->LaminateFilm = 0;
    // Same field order as the copy in BuildSettingsRecord: flags, illuminant, the red, green and
    // blue gammas, reference black, reference white, contrast, brightness, colourfulness and
    // red-green tint. The gammas and reference white start at 10000, and everything else at 0.
    record->ColourAdjustment = {0, 0, 10000, 10000, 10000, 0, 10000, 0, 0, 0, 0};
}

void BuildSettingsRecord(SettingsFile* record, const CardDevmode* working) {
    const PrivateSettings& p = working->Private;
// A byte copy of each carried field; the static_asserts above guarantee that both sides have the
// same width.
#define TO_FILE(field) std::memcpy(&record->field, &p.field, sizeof(record->field));
    CARRIED_FIELDS(TO_FILE)
#undef TO_FILE
    record->CardSize = p.CardSize;
    record->Copies = working->Public.dmCopies;
    // Only the older family stores its variant; every other family writes 0.
    record->Family1Variant = p.PrinterFamily == PRINTER_FAMILY_OLDER ? p.Family1Variant : 0;
    // The whole buffer is copied, including any bytes after the terminator.
    std::memcpy(record->LaminateDescription, p.LaminateDescription,
                sizeof(record->LaminateDescription));
    const COLORADJUSTMENT& ca = p.ColourAdjustment;
    record->ColourAdjustment = {ca.caFlags,          ca.caIlluminantIndex, ca.caRedGamma,
                                ca.caGreenGamma,     ca.caBlueGamma,       ca.caReferenceBlack,
                                ca.caReferenceWhite, ca.caContrast,        ca.caBrightness,
                                ca.caColorfulness,   ca.caRedGreenTint};
}

void PutSettingsRecord(const SettingsFile* record, CardDevmode* working) {
    PrivateSettings& p = working->Private;
    DEVMODEW& dm = working->Public;

    // The paper is derived from the file's card size and image length, but with the working
    // device's model number, not one taken from the file.
    p.CardSize = record->CardSize;
    SHORT size = 0, width = 0, length = 0;
    if (PaperOfCardSize(p.ModelNumber, record->CardSize, record->ImageLength, &size, &width,
                        &length)) {
        dm.dmPaperSize = size;
        dm.dmPaperWidth = width;
        dm.dmPaperLength = length;
    }

// This also overwrites PauseSpooler and DisableStatusPolling; ApplySettingsRecord relies on having
// saved their previous values first.
#define FROM_FILE(field) std::memcpy(&p.field, &record->field, sizeof(p.field));
    CARRIED_FIELDS(FROM_FILE)
#undef FROM_FILE
    // At most 255 characters and a terminator, whatever the file holds after them.
    CopyLaminatingDescription(p.LaminateDescription, record->LaminateDescription);

    COLORADJUSTMENT& ca = p.ColourAdjustment;
    const SettingsFileColourAdjustment& fa = record->ColourAdjustment;
    ca.caFlags = fa.Flags;
    ca.caIlluminantIndex = fa.IlluminantIndex;
    ca.caRedGamma = fa.RedGamma;
    ca.caGreenGamma = fa.GreenGamma;
    ca.caBlueGamma = fa.BlueGamma;
    ca.caReferenceBlack = fa.ReferenceBlack;
    ca.caReferenceWhite = fa.ReferenceWhite;
    ca.caContrast = fa.Contrast;
    ca.caBrightness = fa.Brightness;
    ca.caColorfulness = fa.Colorfulness;
    ca.caRedGreenTint = fa.RedGreenTint;

    // The variant is taken only for the older family and only when it is 1 to 3; otherwise the
    // working value stays.
    if (p.PrinterFamily == PRINTER_FAMILY_OLDER && record->Family1Variant >= 1 && record->Family1Variant <= 3)
        p.Family1Variant = record->Family1Variant;
    // A Duplex of 0 means simplex, and any other value means vertical duplex.
    dm.dmDuplex = record->Duplex == 0 ? DMDUP_SIMPLEX : DMDUP_VERTICAL;
    dm.dmCopies = record->Copies;
    // A FrontOrientation of 1 means portrait, and every other value means landscape.
    dm.dmOrientation = record->FrontOrientation == 1 ? DMORIENT_PORTRAIT : DMORIENT_LANDSCAPE;
}

namespace {

// One monitor flag of the record to the printer. A flag the printer does not take keeps, in the
// record, the value the printer holds, else the value the record had; the reason goes into
// *error (the first one kept) when that is not what was asked.
void StoreRecordFlag(const PrivateSettings& p, int code, LONG* flag, LONG before, DWORD* error) {
    // The flag is normalised to 0 or 1 before it is sent. Example: 1 is asked, the set fails with
    // ERROR_ACCESS_DENIED, and the read returns 0; the flag becomes 0 and that error is kept if it
    // is the first. If the read returns 1 instead, nothing is reported.
    const LONG wanted = *flag != 0 ? 1 : 0;
    if (SetMonitorFlag(p.PrinterName, code, DWORD(wanted))) return;
    const DWORD why = GetLastError();
    DWORD stored = 0;
    *flag = ReadMonitorFlag(p.PrinterName, code, &stored) ? LONG(stored) : before;
    if ((*flag != 0 ? 1 : 0) != wanted && *error == ERROR_SUCCESS)
        *error = why != ERROR_SUCCESS ? why : DWORD(ERROR_WRITE_FAULT);
}

} // namespace

DWORD ApplySettingsRecord(const SettingsFile* record, CardDevmode* working) {
    PrivateSettings& p = working->Private;
    // Saved before PutSettingsRecord overwrites them, so the fallback is the value before the
    // file, not the file's value.
    const LONG pausing = p.PauseSpooler, polling = p.DisableStatusPolling;
    PutSettingsRecord(record, working);
    DWORD error = ERROR_SUCCESS;
    // Pausing is handled first, so its error wins when both flags fail.
    StoreRecordFlag(p, MONITOR_FLAG_PAUSING, &p.PauseSpooler, pausing, &error);
    StoreRecordFlag(p, MONITOR_FLAG_POLLING_DISABLE, &p.DisableStatusPolling, polling, &error);
    return error;
}

int ReadSettingsFile(LPCWSTR fileName, CardDevmode* working, DWORD* flagsError) {
    // Cleared up front, so it reads ERROR_SUCCESS whenever the record is not applied.
    if (flagsError) *flagsError = ERROR_SUCCESS;
    SettingsFile record;
    std::memset(&record, 0, sizeof(record));
    BOOL opened = FALSE;
    // On a failed read the result is 1 if the file was opened and 0 if not.
    if (!ReadFileStart(fileName, &record, SETTINGS_FILE_SIZE, &opened)) return opened ? 1 : 0;
    // The check runs before anything is copied, so a rejected record leaves the working devmode
    // untouched. The function still returns 1, with the check's code in the last error.
    const DWORD check = CheckSettingsRecord(&record, working);
    if (check == ERROR_SUCCESS) {
        const DWORD flags = ApplySettingsRecord(&record, working);
        if (flagsError) *flagsError = flags;
    }
    SetLastError(check);
    return 1;
}

int WriteSettingsFile(LPCWSTR fileName, const CardDevmode* working) {
    SettingsFile record;
    // Zeroed so that every byte that BuildSettingsRecord and the tag leave untouched is written as
    // 0.
    std::memset(&record, 0, sizeof(record));
    // The tag is set here only; BuildSettingsRecord never touches it.
    std::memcpy(record.Tag, SETTINGS_FILE_TAG, sizeof(record.Tag));
    BuildSettingsRecord(&record, working);
    return WriteWholeFile(fileName, &record, SETTINGS_FILE_SIZE) ? 1 : 0;
}
