/*
 * Picks the pointers into the settings record for one card side, so a dialog edits front or back
 * fields through one set of names.
 */
#include "src/pages/card_side_fields.h"

CardSideFields CardSideFieldsOf(PrivateSettings* s, int side) {
    // Side 1 gives the back; every other value falls to the front. The braces fill CardSideFields
    // in declaration order, so both lists must follow the struct's member order; the area and hole
    // arrays are named without & and decay to pointers to their first rectangle.
    if (side == 1)
        return {&s->BackColourFormat,     &s->BackOvercoat,        &s->BackLumaseal,
                &s->BackLumapatch,        &s->BackResinHalftone,   &s->BackBlackPrintedWith,
                &s->BackPicturesYmcOnly,  &s->BackTextUsesResin,   &s->BackMonoBitmapsUseResin,
                &s->BackPolygonsUseResin, &s->BackOvercoatAreasOn, &s->BackHolePreset,
                s->BackOvercoatArea,      s->BackHole,             s->BackResinArea,
                &s->BackResinAreaCount,   &s->BackLumasealType,    &s->BackLumasealWithLaminate,
                &s->BackCustomKeyDisable, &s->BackLumasealMask,    &s->BackLumasealRotation,
                &s->BackColourHole,       &s->BackLumapatchMask};
    return {&s->FrontColourFormat,     &s->FrontOvercoat,        &s->FrontLumaseal,
            &s->FrontLumapatch,        &s->FrontResinHalftone,   &s->FrontBlackPrintedWith,
            &s->FrontPicturesYmcOnly,  &s->FrontTextUsesResin,   &s->FrontMonoBitmapsUseResin,
            &s->FrontPolygonsUseResin, &s->FrontOvercoatAreasOn, &s->FrontHolePreset,
            s->FrontOvercoatArea,      s->FrontHole,             s->FrontResinArea,
            &s->FrontResinAreaCount,   &s->FrontLumasealType,    &s->FrontLumasealWithLaminate,
            &s->FrontCustomKeyDisable, &s->FrontLumasealMask,    &s->FrontLumasealRotation,
            &s->FrontColourHole,       &s->FrontLumapatchMask};
}
