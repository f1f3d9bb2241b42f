// The card pages' models against the working record: each side's colour format, overcoat,
// watermark, patch, rotation and orientation loaded into its page model, and the colour format's
// radio id and record value converted both ways. The Printer page of models 22 and 41 edits these
// models too.
#pragma once

#include "src/ui_context.h"

// PrivateSettings colour format (0 YMC, 1 YMCK, other K only) to the radio id, and back.
WORD ColourFormatRadio(SHORT colourFormat);
SHORT ColourFormatOfRadio(WORD radio);
// A side's orientation radio id to its record value: 1 portrait, 2 landscape.
SHORT OrientationOfButton(WORD radio);

// Declared with the page procedures: LoadCardFrontSettings(context), LoadCardBackSettings(context).

// The page models back into the working record (when the sheet was applied): colour format,
// overcoat, watermark, patch, rotation and orientation of each side. Saving the front with the
// patch on also turns the colour hole on for the models whose patch stock needs it. Each returns 0.
int SaveCardFrontSettings(DriverUiContext* context);
int SaveCardBackSettings(DriverUiContext* context);
