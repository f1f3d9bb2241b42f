// What the security options offer by model: the watermark designs with their pictures, the
// watermark preview of each rotation, the branded texts and which optional controls a model has.
#pragma once

#include "plat/types.h"

#define SECURITY_MAX_DESIGNS 5
#define SECURITY_SLOT_COUNT 10

// The design list of a model (text ids in list order); count 0 for a model without a list (the
// second family lists its installed slots instead).
struct SecurityDesignList {
    const WORD* TextIds;
    int Count;
};
SecurityDesignList SecurityDesignsOf(SHORT model);

// The picture of a design entry (its text id) in the classic or modern look; 0 when the entry has
// no picture.
WORD SecurityDesignPicture(WORD designTextId, SHORT model, BOOL modern);

// The watermark preview of a rotation index (0 none, 1 90, 2 180, 3 270 degrees; the second family
// lists only none and 180 degrees, so its index 1 means 180); 0 when the model or index has none.
WORD SecurityRotationPreview(SHORT model, SHORT rotationIndex, BOOL modern);

// The rotation list of a model: texts in list order.
int SecurityRotationTexts(SHORT model, const WORD** textIds);

// Which optional controls the dialog shows for the family and model.
struct SecurityControls {
    BOOL CustomKey; // check box 11890
    BOOL Patch;     // the patch frame, its texts, the colour-hole box and the 24 tiles
};
SecurityControls SecurityControlsOf(SHORT family, SHORT model);

// Texts that the watermark brand of a model changes; 0 keeps the template's text.
struct SecurityBrandTexts {
    WORD CustomKeyText; // on check box 11890
    WORD MapButtonText; // on button 12102
    WORD MapTitle;      // title of the watermark map dialog
    WORD MapKeyText;    // text 12290 of the map pages
};
SecurityBrandTexts SecurityBrandTextsOf(SHORT model);

// The security picture of a modern card page from the side's flags.
WORD CardSecurityPicture(SHORT family, SHORT model, BOOL overcoat, BOOL watermark, BOOL patch);
