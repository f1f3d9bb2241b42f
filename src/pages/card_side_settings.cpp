// Loading the two card page models from the working record.
#include "src/pages/card_side_settings.h"

#include "src/pages/page_procs.h"

namespace {

// Fills one side's page model from its record values; the colour format becomes its radio id
// through ColourFormatRadio, and the rest is copied as it is.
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

// Models whose patch card stock needs the colour hole.
bool PatchNeedsColourHole(SHORT model) { return model == 7 || model == 25 || model == 37 || model == 39; }

} // namespace

// Any value other than YMC or YMCK, including out-of-range ones, selects the K-only radio.
WORD ColourFormatRadio(SHORT colourFormat) {
    switch (colourFormat) {
    case COLOUR_FORMAT_YMC: return COLOUR_FORMAT_RADIO_YMC;
    case COLOUR_FORMAT_YMCK: return COLOUR_FORMAT_RADIO_YMCK;
    default: return COLOUR_FORMAT_RADIO_K;
    }
}

// Every id other than the portrait radio, even an unknown one, maps to landscape.
SHORT OrientationOfButton(WORD radio) {
    return radio == ORIENTATION_RADIO_PORTRAIT ? DMORIENT_PORTRAIT : DMORIENT_LANDSCAPE;
}

// Unknown ids fall back to K only, matching ColourFormatRadio's default, so YMC and YMCK come back
// unchanged after a round trip through the two functions.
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
    // A landscape record also marks the back's stored orientation landscape; a portrait record
    // leaves BackOrientation as it was.
    if (context->Devmode.Public.dmOrientation == DMORIENT_LANDSCAPE) s.BackOrientation = DMORIENT_LANDSCAPE;
    return 0;
}

int LoadCardBackSettings(DriverUiContext* context) {
    PrivateSettings& s = context->Devmode.Private;
    LoadSide(&context->CardBackPage, context->Devmode.Public, s.BackColourFormat, s.BackOvercoat,
             s.BackLumaseal, s.BackLumapatch, s.BackRotate180);
    return 0;
}

int SaveCardFrontSettings(DriverUiContext* context) {
    PrivateSettings& s = context->Devmode.Private;
    const CardSidePageModel& m = context->CardFrontPage;
    s.FrontColourFormat = ColourFormatOfRadio(m.ColourFormatButton);
    s.FrontOvercoat = m.Overcoat;
    s.FrontLumaseal = m.Watermark;
    s.FrontLumapatch = m.Patch;
    s.FrontRotate180 = m.Rotate180;
    // The saved orientation comes from the page model's button, which LoadSide set from the
    // record's orientation.
    s.FrontOrientation = OrientationOfButton(m.OrientationButton);
    // The colour hole is only ever set here, never cleared: turning the patch off or changing
    // model leaves an earlier 1 in place.
    if (m.Patch && PatchNeedsColourHole(s.ModelNumber)) s.FrontColourHole = 1;
    return 0;
}

// Mirrors the front save, but the back gets no colour-hole step.
int SaveCardBackSettings(DriverUiContext* context) {
    PrivateSettings& s = context->Devmode.Private;
    const CardSidePageModel& m = context->CardBackPage;
    s.BackColourFormat = ColourFormatOfRadio(m.ColourFormatButton);
    s.BackOvercoat = m.Overcoat;
    s.BackLumaseal = m.Watermark;
    s.BackLumapatch = m.Patch;
    s.BackRotate180 = m.Rotate180;
    s.BackOrientation = OrientationOfButton(m.OrientationButton);
    return 0;
}
