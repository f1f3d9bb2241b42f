// The Printer page in both looks, split by job: the combos and the show, read-back and enabling
// steps (printer_page_controls.cpp), the pictures (printer_page_layout.cpp) and the dialog procedure
// with its commands (printer_page.cpp).
#pragma once

#include "src/pages/printer_page_model.h"
#include "src/ui_context.h"

// Controls of the Printer page.
#define PP_MODEL_LABEL 10530
#define PP_SIDES_LABEL 10537
#define PP_SIDES 22017
#define PP_CARD_SIZE 22018
#define PP_CARD_TYPE_LABEL 18574
#define PP_VARIANT 22019
#define PP_EJECT_LABEL 10567
#define PP_EJECT 22020
#define PP_ORIENTATION 22022
#define PP_TAPE 22023
#define PP_MODEL_NAME 22030
#define PP_COPIES 22050
#define PP_IMAGE_SIZE 22051
#define PP_COPIES_UPDOWN 22072
#define PP_LENGTH_UPDOWN 22073
#define PP_IMAGE_SIZE_LABEL 10538
#define PP_HAND_FEED 10563
#define PP_CARD_REJECT 10565
#define PP_STATUS 10561
#define PP_CLEAN 10541
#define PP_CLEAN_HELP 10542
#define PP_ISO7810 10262
#define PP_ANCHOR 10520
#define PP_PICTURE_GROUP 22084
#define PP_IMAGE_SINGLE 10543
#define PP_IMAGE_DOUBLE 10544
#define PP_IMAGE_EXTENDED 10545
#define PP_IMAGE_TAPE 10546
#define PP_FRONT_FORMAT 10615
#define PP_BACK_FORMAT 10616
#define PP_FRONT_ROTATE 10721
#define PP_BACK_ROTATE 10722
#define PP_CARD_PICTURE_ID 22092
#define PP_EXTENDED_PREVIEW 10614
#define PP_FORMATS_CHANGED 12344 // the page's own command after a colour-format button

#define PP_COPIES_MAX 999
#define PP_HELP_TOPIC u"printer-tab.htm"
#define PP_CLEANING_HELP_TOPIC u"printer-cleaning.htm"

// The look of the page: the modern Printer tab or the classic page.
inline BOOL IsModernPage(const DriverUiContext* context) {
    return context->Devmode.Private.ModernLook != 0;
}

// The page's printer picture window: the classic page's own, or the modern tab's header picture
// (the page model's slot names the header of the modern page created last).
HWND PrinterPictureWindow(HWND page, DriverUiContext* context);


// printer_page_controls.cpp
void FillPrinterPageCombos(HWND page, DriverUiContext* context);
void WriteModelName(HWND page, DriverUiContext* context);
void CreatePrinterPageUpDowns(HWND page, DriverUiContext* context);
void ShowPrinterPage(HWND page, DriverUiContext* context);
void ReadPrinterPage(HWND page, DriverUiContext* context);
void UpdatePrinterPageControls(HWND page, DriverUiContext* context);
// The length up-down's range for model 1's image type or the extended card type.
void SetLengthRange(HWND page, DriverUiContext* context);

// printer_page_layout.cpp
// The pictures of the page's look; FALSE when a picture window or button cannot be made.
BOOL CreatePrinterPagePictures(HWND page, DriverUiContext* context);
// The card picture for the model's card size, given to its window.
void ReloadCardPicture(HWND page, DriverUiContext* context);
// Classic look: the model's own logo, re-centred on its point with the bitmap's size.
void ReloadModelLogo(HWND page, DriverUiContext* context);
// The modern header's large picture of model 0 follows its variant.
void ReloadVariantHeader(HWND page, DriverUiContext* context);
// Deletes the bitmaps of the card picture, large picture and logo.
void ReleasePrinterPagePictures(DriverUiContext* context);
