// Load and save of the Printer page model. The model holds the values in the form the page's
// controls use (combo indexes, check states), so the mapping to paper sizes, duplex modes and
// units lives here once for both looks.
#include "src/pages/printer_page_settings.h"

#include "common/rastel_status.h"
#include "plat/registry.h"
#include "src/model_number.h"
#include "src/pages/card_side_page_model.h"
#include "src/pages/card_side_settings.h"
#include "src/pages/extended_layout.h"
#include "src/pages/page_procs.h"
#include "src/pages/printer_page_pictures.h"
#include "src/pages/status_query.h"
#include "src/sheets/page_frame.h"

// Paper sizes of the card forms.
#define PAPER_CUSTOM 256
// Model 0's save always writes this size; Model0CardSize tells its card sizes apart by
// PrivateSettings.CardSize.
#define PAPER_EDGE_TO_EDGE 257
#define PAPER_WHITE_BORDER 258
#define PAPER_CR79 260
#define PAPER_CR80 261
#define PAPER_LONG_STANDARD 266
#define PAPER_LONG_DUPLEX 267

namespace {

// Gives the switch's DWORD value, or 0 when the key cannot be opened, the value cannot be read or
// it is not a REG_DWORD, so a missing switch leaves the dynamic UI on.
DWORD ReadDynamicUiSwitch() {
    HKEY key = nullptr;
    if (RegOpenKeyExW(HKEY_CURRENT_USER, DYNAMIC_UI_KEY, 0, KEY_READ, &key) != ERROR_SUCCESS) return 0;
    DWORD type = 0, value = 0, size = sizeof value;
    const LONG read =
        RegQueryValueExW(key, DYNAMIC_UI_VALUE, nullptr, &type, reinterpret_cast<LPBYTE>(&value), &size);
    RegCloseKey(key);
    return read == ERROR_SUCCESS && type == REG_DWORD ? value : 0;
}

// The record's paper given by an explicit length and width instead of a paper size.
void UseCustomPaper(DEVMODEW& dm, SHORT length) {
    // Clears the paper size and form name flags and sets the length and width flags, so the
    // record's paper is read from its explicit dimensions.
    dm.dmPaperSize = PAPER_CUSTOM;
    dm.dmPaperWidth = LONG_CARD_PAPER_WIDTH;
    dm.dmPaperLength = length;
    dm.dmFields = (dm.dmFields & ~(DM_PAPERSIZE | DM_FORMNAME)) | DM_PAPERLENGTH | DM_PAPERWIDTH;
}

// Undoes UseCustomPaper's flags; dmPaperLength and dmPaperWidth keep their values but are no
// longer flagged as valid.
void UsePaperSize(DEVMODEW& dm) {
    dm.dmFields = (dm.dmFields & ~(DM_PAPERLENGTH | DM_PAPERWIDTH)) | DM_PAPERSIZE | DM_FORMNAME;
}

// Models 0, 1, 53 and 54 are handled by name in the save. Models 2 to 6, 22 and 41 keep the size
// the save set from CardSize.
bool PrintsStandardPaperByCardSize(SHORT m) {
    return (m >= 7 && m <= 21) || (m >= 23 && m <= 40) || (m >= 42 && m <= 52);
}

// Model 0's card size. Its save writes the edge-to-edge paper and keeps the choice in
// PrivateSettings.CardSize, so the choice comes back from there; a record whose paper is the
// white-border form (an application's, or one the device capabilities offered) chooses it too.
SHORT Model0CardSize(const CardDevmode& record) {
    // The white-border form gives card size 1 whatever PrivateSettings.CardSize holds.
    if (record.Public.dmPaperSize == PAPER_WHITE_BORDER) return 1;
    return record.Public.dmPaperSize == PAPER_EDGE_TO_EDGE && record.Private.CardSize == 1 ? 1 : 0;
}

} // namespace

// Into the side models and the record, whichever of the pages is saved last: a settings file and
// the renderer read the sides' orientations from the record.
void SetSideOrientations(DriverUiContext* context) {
    // Example: model 41 with CardSize 2 and portrait gives a portrait front and a landscape back.
    const PrinterPageModel& model = context->PrinterPage;
    PrivateSettings& p = context->Devmode.Private;
    const WORD front = model.Landscape ? ORIENTATION_RADIO_LANDSCAPE : ORIENTATION_RADIO_PORTRAIT;
    const bool backTurned = (model.ModelNumber == 1 && model.ImageType == IMAGE_TYPE_DOUBLE) ||
                            (IsExtendedCardLine(model.ModelNumber) && (model.CardSize == 1 || model.CardSize == 2));
    const WORD back = backTurned ? ORIENTATION_RADIO_LANDSCAPE : front;
    context->CardFrontPage.OrientationButton = front;
    context->CardBackPage.OrientationButton = back;
    p.FrontOrientation = OrientationOfButton(front);
    p.BackOrientation = OrientationOfButton(back);
}

// Example: 860 tenths gives 860 * 100 / 254 + 0.5 = 339.08, so 339; converting back gives 339 *
// 254 / 100 + 0.5 = 861.56, so 861.
SHORT TenthsToDisplayedHundredths(SHORT tenths) {
    return static_cast<SHORT>(static_cast<float>(tenths) * 100.0f / 254.0f + 0.5f);
}

SHORT DisplayedHundredthsToTenths(SHORT hundredths) {
    return static_cast<SHORT>(static_cast<float>(hundredths) * 254.0f / 100.0f + 0.5f);
}

// When the switch is set, the function returns before the film flags are reset, so they keep
// whatever values they held.
void LoadDynamicUiFlags(DriverUiContext* context) {
    PrivateSettings& p = context->Devmode.Private;
    p.DisableDynamicUi = 0;
    if (DWORD off = ReadDynamicUiSwitch()) p.DisableDynamicUi = static_cast<LONG>(off);
    if (p.DisableDynamicUi) return;

    // Both flags are reset first, so a family without readable status, or a status that is not
    // valid, leaves them FALSE.
    KOnlyFilmFitted = FALSE;
    NoOvercoatFilmFitted = FALSE;
    if (p.PrinterFamily == PRINTER_FAMILY_MAIN) {
        const RastelStatus status = ReadLastStatus(&p);
        if (status.Valid) {
            KOnlyFilmFitted = status.ColourLength == 0;
            NoOvercoatFilmFitted = status.OverlayLength == 0;
        }
    } else if (p.PrinterFamily == PRINTER_FAMILY_SARNET && context->PrinterRecordsValid) {
        // The Sarnet records are read only when the context marks them valid and PrinterRecordsOf
        // finds them.
        if (const SarnetPrinterRecords* records = PrinterRecordsOf(context)) {
            KOnlyFilmFitted = records->Media.YmcLength == 0;
            NoOvercoatFilmFitted = records->Media.OvercoatLength == 0;
        }
    }
}

// Returns 1 for an invalid context or a failed picture load and 0 otherwise. A picture failure
// returns after the model number, variant and film flags have already been updated.
int LoadPrinterPageSettings(DriverUiContext* context, BOOL withoutPictures) {
    if (!IsValidUiContext(context)) return 1;
    PrinterPageModel& model = context->PrinterPage;
    const CardDevmode& record = context->Devmode;
    const PrivateSettings& p = record.Private;

    model.ModelNumber = GetModelNumber(context, record.Public.dmDeviceName);
    const SHORT m = model.ModelNumber;
    // The variant is taken only for the older family. Every other family gets 0, so the variant-1
    // branch below can only match that family.
    model.ModelVariant = p.PrinterFamily == PRINTER_FAMILY_OLDER ? p.Family1Variant : 0;

    LoadDynamicUiFlags(context);

    if (!withoutPictures && !LoadPrinterPagePictures(context)) return 1;

    // The public duplex field cannot express printing the back only, so the private Duplex is
    // checked first. Any other non-simplex value means both sides.
    if (p.Duplex == SIDES_BACK_ONLY) model.SidesPrinted = SIDES_BACK_ONLY;
    else model.SidesPrinted = record.Public.dmDuplex != DMDUP_SIMPLEX ? SIDES_BOTH : SIDES_FRONT_ONLY;

    // Variant 1 always prints the front only, and this is written into the shared
    // SidesPrintedChoice as well.
    if (model.ModelVariant == 1) {
        model.SidesPrinted = SIDES_FRONT_ONLY;
        SidesPrintedChoice = SIDES_FRONT_ONLY;
        model.CardSize = Model0CardSize(record);
    } else if (m == 0) {
        model.CardSize = Model0CardSize(record);
    } else if (IsExtendedCardLine(m)) {
        // The save writes long-card or custom paper for these models, which does not map back to
        // an index, so the index comes from the private copy.
        model.CardSize = p.CardSize;
    } else if (m == 53 || m == 54) {
        model.CardSize = record.Public.dmPaperSize == PAPER_WHITE_BORDER ? 1 : 0;
    } else {
        // CR80 and every unrecognised size give index 0.
        model.CardSize = record.Public.dmPaperSize == PAPER_WHITE_BORDER ? 2
                         : record.Public.dmPaperSize == PAPER_CR79       ? 1
                                                                         : 0;
    }

    model.Landscape = record.Public.dmOrientation == DMORIENT_LANDSCAPE;
    model.Copies = record.Public.dmCopies;
    model.HandFeed = p.HandFeed;
    model.CardReject = p.CardReject;
    model.EjectSide = p.EjectSide;
    model.ImageType = p.ImageType;
    model.TapeLength = p.TapeLength;
    model.Iso7810 = p.Iso7810;
    // The record stores tenths of a millimetre; while imperial units are on, the page shows
    // hundredths of an inch.
    model.ImageLength = p.ImperialUnits ? TenthsToDisplayedHundredths(p.ImageLength) : p.ImageLength;
    model.SingleSidedLine = IsSingleSidedLine(m);
    ShowImperialUnits = p.ImperialUnits;
    return 0;
}

int SavePrinterPageSettings(DriverUiContext* context) {
    // Returns 0 even for an invalid context.
    if (!IsValidUiContext(context)) return 0;
    const PrinterPageModel& model = context->PrinterPage;
    DEVMODEW& dm = context->Devmode.Public;
    PrivateSettings& p = context->Devmode.Private;
    const SHORT m = model.ModelNumber;

    // Back-only is written as simplex; the private Duplex keeps the full three-way choice.
    dm.dmDuplex = model.SidesPrinted == SIDES_BOTH ? DMDUP_VERTICAL : DMDUP_SIMPLEX;
    p.Duplex = model.SidesPrinted;

    // A CardSize outside 0 to 2 leaves dmPaperSize as it was. The model-specific steps below may
    // overwrite this value.
    if (model.CardSize == 0) dm.dmPaperSize = PAPER_CR80;
    else if (model.CardSize == 1) dm.dmPaperSize = PAPER_CR79;
    else if (model.CardSize == 2) dm.dmPaperSize = PAPER_WHITE_BORDER;
    // Model 0 and the extended line read their card size back from this private copy.
    p.CardSize = model.CardSize;

    dm.dmOrientation = model.Landscape ? DMORIENT_LANDSCAPE : DMORIENT_PORTRAIT;
    SetSideOrientations(context);
    dm.dmCopies = model.Copies;
    p.Family1Variant = model.ModelVariant;
    p.HandFeed = model.HandFeed;
    p.CardReject = model.CardReject;
    p.EjectSide = model.EjectSide;
    p.ImageType = model.ImageType;
    p.Iso7810 = model.Iso7810;

    const SHORT storedLength =
        p.ImperialUnits ? DisplayedHundredthsToTenths(model.ImageLength) : model.ImageLength;
    // Extended monochrome is printed on custom paper of the image length. It forces K on both
    // sides with no overcoat, replacing what the card side pages chose.
    if (model.ImageType == IMAGE_TYPE_EXTENDED_MONO) {
        UseCustomPaper(dm, storedLength);
        p.FrontColourFormat = COLOUR_FORMAT_K;
        p.BackColourFormat = COLOUR_FORMAT_K;
        p.FrontOvercoat = 0;
        p.BackOvercoat = 0;
    } else {
        // Model 0's card size survives only in PrivateSettings.CardSize. Models 1, 53 and 54 get
        // CR80 whatever their card size.
        if (m == 0) dm.dmPaperSize = PAPER_EDGE_TO_EDGE;
        else if (m == 1 || m == 53 || m == 54) dm.dmPaperSize = PAPER_CR80;
        else if (PrintsStandardPaperByCardSize(m))
            dm.dmPaperSize = model.CardSize == 1   ? PAPER_CR79
                             : model.CardSize == 2 ? PAPER_WHITE_BORDER
                                                   : PAPER_CR80;
        // Clears the custom length and width flags that an earlier save may have left set.
        UsePaperSize(dm);
    }

    p.TapeLength = model.TapeLength;
    p.ImageLength = storedLength;

    // For the main family's extended line, this step replaces the paper chosen above. Sizes 0 and
    // 1 use the long standard or long duplex form at 544 x 860. Size 2 uses custom paper 860 long,
    // and any other size uses the stored image length.
    if (p.PrinterFamily == PRINTER_FAMILY_MAIN && IsExtendedCardLine(m)) {
        p.FrontColourFormat = ColourFormatOfRadio(context->CardFrontPage.ColourFormatButton);
        p.BackColourFormat = ColourFormatOfRadio(context->CardBackPage.ColourFormatButton);
        p.FrontRotate180 = context->CardFrontPage.Rotate180;
        p.BackRotate180 = context->CardBackPage.Rotate180;
        if (model.CardSize == 0 || model.CardSize == 1) {
            dm.dmPaperWidth = LONG_CARD_PAPER_WIDTH;
            dm.dmPaperLength = STANDARD_CARD_PAPER_LENGTH;
            dm.dmPaperSize = model.CardSize == 0 ? PAPER_LONG_STANDARD : PAPER_LONG_DUPLEX;
            UsePaperSize(dm);
        } else {
            UseCustomPaper(dm, model.CardSize == 2 ? STANDARD_CARD_PAPER_LENGTH : p.ImageLength);
        }
    }

    // Both resolutions are set to 300 on every save, whatever the record held before.
    p.ResolutionX = 300;
    p.ResolutionY = 300;
    return 0;
}
