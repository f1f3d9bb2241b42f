// Loading the two card page models from the working record.
#include "src/pages/card_side_settings.h"

#include "src/pages/page_procs.h"

namespace {

void LoadSide(CardSidePageModel* m, const DEVMODEW& record, SHORT format, LONG overcoat,
              LONG watermark, LONG patch, LONG rotate) {
    m->ColourFormatButton = ColourFormatRadio(format);
    m->Overcoat = overcoat;
    m->Watermark = watermark;
    m->Patch = patch;
    m->Rotate180 = rotate;
    // Each side's orientation follows the record's: no card page control changes it.
    m->OrientationButton =
        record.dmOrientation == DMORIENT_LANDSCAPE ? ORIENTATION_RADIO_LANDSCAPE : ORIENTATION_RADIO_PORTRAIT;
}

} // namespace

WORD ColourFormatRadio(SHORT colourFormat) {
    switch (colourFormat) {
    case COLOUR_FORMAT_YMC: return COLOUR_FORMAT_RADIO_YMC;
    case COLOUR_FORMAT_YMCK: return COLOUR_FORMAT_RADIO_YMCK;
    default: return COLOUR_FORMAT_RADIO_K;
    }
}

SHORT ColourFormatOfRadio(WORD radio) {
    switch (radio) {
    case COLOUR_FORMAT_RADIO_YMC: return COLOUR_FORMAT_YMC;
    case COLOUR_FORMAT_RADIO_YMCK: return COLOUR_FORMAT_YMCK;
    default: return COLOUR_FORMAT_K;
    }
}

int LoadCardFrontSettings(DriverUiContext* context) {
    PrivateSettings& s = context->Devmode.Private;
    LoadSide(&context->CardFrontPage, context->Devmode.Public, s.FrontColourFormat, s.FrontOvercoat,
             s.FrontLumaseal, s.FrontLumapatch, s.FrontRotate180);
    if (context->Devmode.Public.dmOrientation == DMORIENT_LANDSCAPE) s.BackOrientation = DMORIENT_LANDSCAPE;
    return 0;
}

int LoadCardBackSettings(DriverUiContext* context) {
    PrivateSettings& s = context->Devmode.Private;
    LoadSide(&context->CardBackPage, context->Devmode.Public, s.BackColourFormat, s.BackOvercoat,
             s.BackLumaseal, s.BackLumapatch, s.BackRotate180);
    return 0;
}
