// The window classes of the property sheets' pictures: their registration, the procedures of the
// picture, colour-adjustment popup and printer picture classes, the palette pictures they build
// from the bitmap library, and the state the pictures share with the pages.
#pragma once

#include "src/controls/page_picture.h"
#include "src/ui_context.h"
#include "plat/gdi.h"
#include "plat/user.h"

// ---- classes ---------------------------------------------------------------------------------------
#define TRV_CLASS_BITMAP u"TRVBITMAP"
#define TRV_CLASS_ERROR_BITMAP u"TRVPERRBMP"
#define TRV_CLASS_PRINTER_BITMAP u"TRVPRNBITMAP"
#define TRV_CLASS_ABOUT_BITMAP u"TRVABOUTBITMAP"
#define TRV_CLASS_STATUS_BANNER u"TRVBNRSTATUS"
#define TRV_CLASS_CARD_PREVIEW u"TRVCARPRV"
#define TRV_CLASS_COLOUR_PREVIEW u"TRVCOLPRV"
#define TRV_CLASS_STATIC u"TRVSTATIC"
#define TRV_CLASS_COLOUR_ADJUST u"TRVCOLADJUST"
#define TRV_CLASS_COLOUR_ADJUST_POPUP u"TRVCOLADJUSTPOP"
#define TRV_CLASS_EXTENDED_PREVIEW u"TRVSTATICXTDPRV"

// Registers the eleven classes inside the library's activation context, stopping at the first
// that cannot be registered (a second sheet of the process finds them registered). 0.
int RegisterDriverWindowClasses(void);

// TRVSTATIC, TRVCOLADJUST and TRVSTATICXTDPRV: a picture with a transparent key colour, a list of
// overlays or a colour-adjusted image (the private messages of page_picture.h).
LRESULT CALLBACK StaticPreviewWndProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
// TRVCOLADJUSTPOP: the enlarged colour-adjusted sample that follows its TRVCOLADJUST window and
// is dragged with the left button.
LRESULT CALLBACK ColorAdjustPopupWndProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
// TRVPRNBITMAP: the palette picture of the printer by model; creation parameter: the context.
LRESULT CALLBACK PrinterPictureWndProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
// TRVPERRBMP and TRVBITMAP, which no page creates.
LRESULT CALLBACK FixedPrinterPictureWndProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
LRESULT CALLBACK PlainBitmapWndProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

// ---- palette pictures ------------------------------------------------------------------------------
// A palette bitmap of the bitmap library and its palette.
struct ModelPicture {
    HPALETTE Palette;
    HBITMAP Bitmap;
    SHORT ModelNumber;
    SHORT ModelVariant;
};
// Which picture LoadModelBitmap makes.
#define MODEL_PICTURE_PRINTER 0 // the printer picture of the Printer pages
#define MODEL_PICTURE_LARGE 1   // the large picture of the About dialog
#define MODEL_PICTURE_SAMPLE 2  // the colour sample
// The bitmap of the picture kind for the record's model and variant, in the classic or modern
// look.
WORD ModelBitmapId(const ModelPicture* picture, int kind, BOOL modern, SHORT dpiClass);
// Builds the palette and a device-dependent bitmap of the picture into the record (the record's
// model and variant choose it); a window given takes the bitmap's size, its top left at
// PrinterPicturePoint (modern) or centred on it (classic). A bitmap missing from the library
// stores nothing. 0.
int LoadModelBitmap(HDC dc, ModelPicture* picture, int kind, HWND window, BOOL modern,
                    const DriverUiContext* context);
// Where the printer picture windows sit, in their page's coordinates: the modern header's top
// left corner, or the middle point of the classic page's picture.
extern POINT PrinterPicturePoint;
// Gives a printer picture window the picture's size, its top left at PrinterPicturePoint (modern)
// or centred on it (classic).
void PlacePrinterPictureWindow(HWND window, SIZE picture, BOOL modern);
// Copies the bitmap to (0, 0) of the DC with its palette realized as background palette.
void DrawPaletteBitmap(HDC dc, HBITMAP bitmap, HPALETTE palette);
// A monochrome bitmap of the bitmap's size that is 1 where the bitmap has the key colour; the
// bitmap's key pixels turn black.
HBITMAP MakeMaskBitmap(HBITMAP bitmap, COLORREF keyColour);
// The bitmap's description (width, height, planes, bits) into buffer; buffer.
BITMAP* GetBitmapInfo(BITMAP* buffer, HWND window, HBITMAP bitmap);
// A picture no larger than box: the bitmap itself when it fits, else a copy scaled down keeping its
// aspect ratio (pixel for pixel, so that its key colour stays exact), the bitmap then deleted.
HBITMAP FitBitmap(HBITMAP bitmap, SIZE box);

// ---- state shared with the pages -------------------------------------------------------------------
// Key colour of the pictures: pure green shows what is under the picture.
#define PICTURE_KEY_COLOUR 0x008000
// The extended card preview's overlays: positions and grey flags, written by the Printer page.
extern POINT ExtendedPreviewOverlayPosition[EXTENDED_PREVIEW_OVERLAYS];
extern BOOL ExtendedPreviewOverlayGrey[EXTENDED_PREVIEW_OVERLAYS];
// The colour-adjustment dialog that holds check box 10788 (set by that dialog while it is open).
extern HWND ColourAdjustDialogWindow;
#define COLOUR_ADJUST_POPUP_CHECK_ID 10788
#define COLOUR_ADJUST_SLIDER_ID 10815
// The card size combo of the Printer page and the extended card preview's id.
#define CARD_SIZE_COMBO_ID 22018
#define EXTENDED_PREVIEW_ID 10614
