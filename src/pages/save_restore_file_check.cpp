// The values a settings file may carry: each in the range that the pages, the printer dialogs and
// the settings record's own rules allow. A file with any other value is no settings file this
// driver made, and is not applied: a count beyond its list, an index beyond its choices or an area
// beyond the card would otherwise reach the renderer and the pages.
#include <cstring>

#include "plat/errors.h"
#include "src/pages/save_restore_file.h"

namespace {

bool In(LONG value, LONG low, LONG high) {
    return value >= low && value <= high;
}

bool AllIn(const SHORT* values, int count, LONG low, LONG high) {
    for (int i = 0; i < count; ++i)
        if (!In(values[i], low, high)) return false;
    return true;
}

// An area of the card side in dots: inside the card, of no negative size.
bool OnCard(const Rect& r, LONG width, LONG height) {
    return In(r.x, 0, width) && In(r.width, 0, width - r.x) && In(r.y, 0, height) &&
           In(r.height, 0, height - r.y);
}

bool AllOnCard(const Rect* areas, int count, LONG width, LONG height) {
    for (int i = 0; i < count; ++i)
        if (!OnCard(areas[i], width, height)) return false;
    return true;
}

// The side fields, for the front or the back.
struct SideFields {
    SHORT ColourFormat, Orientation, ResinHalftone, BlackPrintedWith, HolePreset, ResinAreaCount,
        LumasealType, LumasealRotation;
    DWORD LumasealMask, LumapatchMask;
    const Rect *OvercoatArea, *Hole, *ResinArea;
};

bool SideInRange(const SideFields& s, LONG width, LONG height) {
    return In(s.ColourFormat, COLOUR_FORMAT_YMC, COLOUR_FORMAT_K) && In(s.Orientation, 1, 2) &&
           In(s.ResinHalftone, 0, 1) && In(s.BlackPrintedWith, 0, 1) && In(s.HolePreset, 0, 5) &&
           In(s.ResinAreaCount, 0, 10) && In(s.LumasealType, 0, 9) && In(s.LumasealRotation, 0, 3) &&
           s.LumasealMask <= 0xFFFFFF && s.LumapatchMask <= 0xFFFFFF &&
           AllOnCard(s.OvercoatArea, 2, width, height) && AllOnCard(s.Hole, 2, width, height) &&
           AllOnCard(s.ResinArea, 10, width, height);
}

bool ColourAdjustmentInRange(const SettingsFileColourAdjustment& ca) {
    return (ca.Flags & ~(CA_NEGATIVE | CA_LOG_FILTER)) == 0 && In(ca.IlluminantIndex, 0, 8) &&
           In(ca.RedGamma, 100, 65000) && In(ca.GreenGamma, 100, 65000) &&
           In(ca.BlueGamma, 100, 65000) && In(ca.ReferenceBlack, 0, 4000) &&
           In(ca.ReferenceWhite, 6000, 10000) && In(ca.Contrast, -100, 100) &&
           In(ca.Brightness, -100, 100) && In(ca.Colorfulness, -100, 100) &&
           In(ca.RedGreenTint, -100, 100);
}

} // namespace

DWORD CheckSettingsRecord(const SettingsFile* r, const CardDevmode* working) {
    const bool sarnet = working->Private.PrinterFamily == PRINTER_FAMILY_SARNET;
    const LONG width = sarnet ? SARNET_CARD_DOTS_WIDTH : CARD_DOTS_WIDTH;
    const LONG height = sarnet ? SARNET_CARD_DOTS_HEIGHT : CARD_DOTS_HEIGHT;
    const LONG powerLow = sarnet ? -9999 : 0, powerHigh = sarnet ? 9999 : 100;
    const SHORT powers[] = {r->ColourPower, r->ResinPower, r->OvercoatPower};
    const SHORT erasePowers[] = {r->EraseStartPower, r->EraseEndPower, r->WritePower};
    const SideFields front = {r->FrontColourFormat, r->FrontOrientation, r->FrontResinHalftone,
                              r->FrontBlackPrintedWith, r->FrontHolePreset, r->FrontResinAreaCount,
                              r->FrontLumasealType, r->FrontLumasealRotation, r->FrontLumasealMask,
                              r->FrontLumapatchMask, r->FrontOvercoatArea, r->FrontHole,
                              r->FrontResinArea};
    const SideFields back = {r->BackColourFormat, r->BackOrientation, r->BackResinHalftone,
                             r->BackBlackPrintedWith, r->BackHolePreset, r->BackResinAreaCount,
                             r->BackLumasealType, r->BackLumasealRotation, r->BackLumasealMask,
                             r->BackLumapatchMask, r->BackOvercoatArea, r->BackHole, r->BackResinArea};
    const bool valid =
        std::memcmp(r->Tag, SETTINGS_FILE_TAG, sizeof(r->Tag)) == 0 && In(r->Duplex, 0, 2) &&
        In(r->CardSize, 0, 6) && In(r->Copies, 0, 0x7FFF) && In(r->EjectSide, 0, 1) &&
        In(r->ImageType, 0, 6) && In(r->ImageLength, 0, 3048) && In(r->TapeLength, 0, 3) &&
        SideInRange(front, width, height) && SideInRange(back, width, height) &&
        In(r->ColourCorrection, 0, 8) && In(r->PrintSpeed, 0, 2) && In(r->Sharpness, -2, 2) &&
        In(r->DyeFilm, 0, 4) && AllIn(powers, 3, powerLow, powerHigh) &&
        In(r->PrintheadOffset, -15, 15) && In(r->ImageStart, -50, 50) && In(r->ImageEnd, -50, 50) &&
        OnCard(r->EraseArea, width, height) && AllIn(erasePowers, 3, 0, 100) &&
        In(r->MagAutoInsert, 0, 1) && In(r->MagCoercivity, 0, 1) &&
        AllIn(r->MagBitsPerChar, 3, 0, 3) && AllIn(r->MagBitsPerInch, 3, 0, 1) &&
        In(r->MagStartPosition, 0, 85000) && In(r->LaminateSides, 0, 3) &&
        In(r->LaminateProfile, 0, 6) && In(r->LaminateTemperature, 0, 999) &&
        In(r->LaminateSpeed, 0, 99) && In(r->LaminateDelay, 0, 3000) &&
        In(r->LaminateLength, 0, 99) && In(r->LaminateStartOffset, -999, 9999) &&
        In(r->LaminateEndOffset, 0, 99) && In(r->LaminateFilm, 0, 1) &&
        ColourAdjustmentInRange(r->ColourAdjustment);
    return valid ? ERROR_SUCCESS : ERROR_INVALID_DATA;
}
