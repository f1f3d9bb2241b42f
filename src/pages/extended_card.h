// The extended-card logic of the Printer page (both looks): model 1's image length and tape, and on
// the extended-card models 22 and 41 the card type handling, the two colour-format buttons and the
// preview of the card that follows every choice. The Printer page calls these; the page model and
// the card page models hold the choices.
#pragma once

#include "src/controls/driver_windows.h"
#include "src/pages/extended_layout.h"
#include "src/pages/extended_length.h"
#include "src/ui_context.h"
#include "plat/user.h"

// Controls of the extended-card models on the Printer page (the preview is EXTENDED_PREVIEW_ID).
#define EXTENDED_FRONT_ROTATE 10721
#define EXTENDED_BACK_ROTATE 10722
#define EXTENDED_PRINTING_GROUP 10510

// The bitmap ids of the preview's current layout (kept here: the preview window keeps the
// pointer); the positions and grey flags are the preview window's overlay slots.
extern WORD ExtendedOverlayIds[EXTENDED_PREVIEW_OVERLAYS];

// The image-type radio checked last on model 1's Printer page.
extern SHORT LastImageTypeRadio;

// Sets the preview's overlays from the card type, orientation, both sides' formats and rotations.
// A combination without a layout shows "NO MATCH!" and leaves the preview as it was.
void SelectExtendedPreviewLayout(DriverUiContext* context);

// Model 1: the tape length choice into the image length, its up-down and its edit (display unit).
void ApplyTapeLength(PrinterPageModel* model, HWND page);

// Models 22 and 41: the owner-drawn colour-format buttons 10615 (front) and 10616 (back) of the
// look. 1 when a button cannot be created, else 0.
int CreateColorFormatButtons(HWND page, PrinterPageModel* model, BOOL modern);

// Models 22 and 41, after a change of the card type (the model's CardSize): the length range, the
// image type and length, the side controls shown, the card-side rules for both card page models,
// the positions of the side controls, the preview layout and the button pictures. The Printer page
// runs its own enabling rules afterwards.
void ApplyExtendedCardType(HWND page, DriverUiContext* context);

// The image size edit was left: its value limited for the model, image type and card type becomes
// the image length, the up-down's position and the edit's text.
void LeaveImageLengthEdit(HWND page, DriverUiContext* context);
// WM_VSCROLL from the length up-down: its new position becomes the image length and the edit's text.
void OnImageLengthScroll(HWND page, DriverUiContext* context, WPARAM wParam);
