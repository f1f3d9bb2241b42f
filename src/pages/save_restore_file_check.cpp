// The values a settings file may carry: the ones the pages of the working record's model could
// have made. A file with any other value is no settings file this driver made, and is not
// applied. The ranges every record keeps are the settings check's (put into a copy of the working
// record, the file's values must pass it unchanged); the lists that only some models' pages
// offer are looked at here.
#include <cstring>

#include "common/settings_check.h"
#include "plat/errors.h"
#include "src/pages/save_restore_file.h"
#include "src/pages/security_designs.h"

namespace {

// The copies edit of the Printer page.
constexpr SHORT kMostCopies = 999;
// The bits-per-character lists hold a fourth entry ("4") on the second family only.
constexpr SHORT kSecondFamilyBitsPerChar = 3;

bool In(LONG value, LONG low, LONG high) { return value >= low && value <= high; }

// The image types of the model's Printer page: model 1's radios, the card types of models 22 and
// 41; the other models have none.
bool ImageTypeOffered(SHORT model, SHORT imageType) {
    if (model == 1) return imageType == 0 || imageType == 2 || imageType == 3 || imageType == 4;
    if (model == 22 || model == 41) return In(imageType, 0, 6);
    return imageType == 0;
}

// The watermark design and rotation lists of the security options for the model.
bool WatermarkOffered(SHORT family, SHORT model, SHORT type, SHORT rotation) {
    const bool second = family == PRINTER_FAMILY_SARNET;
    const int designs = second ? SECURITY_SLOT_COUNT : SecurityDesignsOf(model).Count;
    const WORD* texts = nullptr;
    const int rotations = SecurityRotationTexts(model, &texts);
    return (designs == 0 || In(type, 0, designs - 1)) && (rotations == 0 || In(rotation, 0, rotations - 1));
}

bool OfferedByThePages(const SettingsFile* r, const PrivateSettings& working) {
    const SHORT family = working.PrinterFamily, model = working.ModelNumber;
    bool offered = In(r->Copies, 1, kMostCopies) && ImageTypeOffered(model, r->ImageType) &&
                   WatermarkOffered(family, model, r->FrontLumasealType, r->FrontLumasealRotation) &&
                   WatermarkOffered(family, model, r->BackLumasealType, r->BackLumasealRotation);
    // Only the family-1 pages choose a dye film, and a printer variant (none in older files).
    if (family != PRINTER_FAMILY_OLDER) offered = offered && r->DyeFilm == 0;
    else offered = offered && In(r->Family1Variant, 0, 3);
    if (family != PRINTER_FAMILY_SARNET)
        for (SHORT bits : r->MagBitsPerChar) offered = offered && bits != kSecondFamilyBitsPerChar;
    return offered;
}

} // namespace

DWORD CheckSettingsRecord(const SettingsFile* r, const CardDevmode* working) {
    if (std::memcmp(r->Tag, SETTINGS_FILE_TAG, sizeof(r->Tag)) != 0 || !OfferedByThePages(r, working->Private))
        return ERROR_INVALID_DATA;
    CardDevmode applied;
    std::memcpy(&applied, working, sizeof applied);
    PutSettingsRecord(r, &applied);
    return CheckCardSettings(&applied, "restore") == 0 ? ERROR_SUCCESS : ERROR_INVALID_DATA;
}
