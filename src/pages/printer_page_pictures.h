// Which bitmap of the bitmap library the Printer page shows, by model, look and screen class:
// the large picture, the model's logo and the card picture. 0 stands for "no picture".
#pragma once

#include "src/ui_context.h"
#include "plat/gdi.h"

// The large picture: classic look (pictures of the model groups; model 22 a dimension drawing in
// inches or millimetres) or the modern header picture by DpiClass (0 for models without one).
WORD LargePictureId(SHORT model, BOOL modern, SHORT dpiClass, BOOL imperial);
// The modern header picture of model 0, which follows the model variant 1 to 3.
WORD Model0LargePictureId(SHORT variant);
// The large header picture of the modern pages for the context's model, variant and screen.
WORD ModernHeaderPictureId(const DriverUiContext* context);
// Models whose modern header picture is one 400 x 80 picture for every screen class.
BOOL HasWideHeaderPicture(SHORT model);
// The logo loaded with the page model, before the page knows the model's own logo.
WORD FirstLogoId(SHORT model);
// The model's own logo (model 0 by its variant); 0 for the models that show none.
WORD ModelLogoId(SHORT model, SHORT variant);
// The card picture by card size: classic page or modern tab; 0 for the models without one.
WORD CardPictureId(SHORT model, SHORT cardSize, BOOL modern);

// Models of the single-sided line (line GB).
BOOL IsSingleSidedLine(SHORT model);
// Models 22 and 41 (line GCX), whose Printer page edits extended card types.
BOOL IsExtendedCardLine(SHORT model);
