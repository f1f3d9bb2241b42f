// The Printer page model against the working settings record: filling it from the record when the
// sheet opens (and after a settings file is restored), and saving it back into the record's public
// fields and private part. The dynamic-UI facts about the fitted dye film are taken here too.
#pragma once

#include "src/pages/printer_page_model.h"
#include "src/ui_context.h"

// The per-user switch that turns the film-driven page rules off (HKCU "SOFTWARE\Velmor").
#define DYNAMIC_UI_KEY u"SOFTWARE\\Velmor"
#define DYNAMIC_UI_VALUE u"DisableDynamicUI"

// Image types of model 1 (models 22 and 41 take the card size as their image type).
#define IMAGE_TYPE_SINGLE 0
#define IMAGE_TYPE_DOUBLE 2
#define IMAGE_TYPE_EXTENDED_MONO 3
#define IMAGE_TYPE_TAPE 4

// The card width of the long card types and model 1's extended monochrome card, tenths of a mm.
#define LONG_CARD_PAPER_WIDTH 544
#define STANDARD_CARD_PAPER_LENGTH 860

// Length conversions of the image length: stored tenths of a millimetre to the hundredths of an
// inch shown while imperial units are on, and back; single precision, rounded half up.
SHORT TenthsToDisplayedHundredths(SHORT tenths);
SHORT DisplayedHundredthsToTenths(SHORT hundredths);

// Fills the dynamic-UI flags KOnlyFilmFitted and NoOvercoatFilmFitted from the printer's status
// known to the context, after taking PrivateSettings.DisableDynamicUi from the per-user switch.
void LoadDynamicUiFlags(DriverUiContext* context);

// The large picture and the first logo of the model into the page model (replacing those held).
// FALSE when a bitmap that the model has is missing from the bitmap library.
BOOL LoadPrinterPagePictures(DriverUiContext* context);

// Declared with the page procedures: LoadPrinterPageSettings(context, withoutPictures).
// The page model into the working record (public fields and private part), the card sides'
// orientations included. Returns 0.
int SavePrinterPageSettings(DriverUiContext* context);
// Both card sides print in the orientation chosen on the page (no card page control changes
// theirs), except the back of model 1's double image and of the long cards printed on both
// sides, which is turned to landscape: into the two card side models and the record's
// FrontOrientation and BackOrientation.
void SetSideOrientations(DriverUiContext* context);
