// The chrome of the modern look: the sheet's tab row hidden, a column of owner-drawn navigation
// buttons on every page, a frame around the page area, header pictures of the printer, a white
// background with the look's own fonts, the sheet's buttons moved and restyled and an About
// button added. The Printer tab sets the chrome up; every modern page runs its part through
//   WM_INITDIALOG: after BeginPage, ModernPageCreate (FALSE: EndPage(page, PAGE_PICTURE_FAILED));
//   every message: first ModernPageMessage, which answers painting, owner drawing, navigation,
//                  the About button and the colour messages;
//   PSN_SETACTIVE: after the page's own show step, ModernPageActivated.
#pragma once

#include "src/ui_context.h"
#include "plat/gdi.h"
#include "plat/user.h"

#define NAV_BUTTON_FIRST 22001
#define NAV_BUTTON_LAST 22008
#define ABOUT_BUTTON_ID 5130
#define HEADER_PRINTER_PICTURE_ID 22084
#define HEADER_LARGE_PICTURE_ID 22092
#define FRONT_FORMAT_BUTTON_ID 10615
#define BACK_FORMAT_BUTTON_ID 10616
#define MODERN_TEXT_COLOUR 0x333333
#define MODERN_FRAME_COLOUR 0x7B7B7B

// Process-wide chrome state (one sheet at a time).
extern HFONT ModernButtonFont; // Verdana, normal weight
extern HFONT ModernLabelFont;  // Verdana, bold
extern HBRUSH ModernPageBrush; // solid white
extern DWORD NavigationPageMask;   // one bit per navigation button, bit 0 for 22001
extern WORD CurrentNavigationButton;
extern POINT LargePicturePoint;    // header position in page coordinates; 0 until computed
// (the printer picture's header point is PrinterPicturePoint of the window classes)

// The sheet chrome, set up by the Printer tab at its creation: fonts, sheet size, tab row hidden,
// OK, Cancel, Apply, Help placed, the About button, label fonts, navigation state, page brush.
void SetUpModernSheet(HWND page, DriverUiContext* context);
// Deletes the chrome's fonts, brush and header pictures (when the sheet is destroyed, and before a
// new sheet sets its chrome up).
void ReleaseModernChrome(void);
// The header pictures of a modern page (printer picture and large picture). 1 when a window
// cannot be created.
int CreatePreviewControls(HWND page, DriverUiContext* context);
// WM_DRAWITEM of the navigation buttons and of the colour-format buttons of models 22 and 41.
void DrawNavigationButton(HWND page, const DRAWITEMSTRUCT* item);
void PaintPageFrame(HWND page);
// The single-sided line has no back: its "Card back" button (22003) is greyed and goes nowhere.
BOOL IsNavigationButtonGreyed(const DriverUiContext* context, WORD id);
// The About button of the sheet. 1 when it cannot be created.
int CreateAboutButton(HWND sheet, DriverUiContext* context);
// Models 22 and 41: the two colour-format bitmaps by each side's edited format into the
// PrinterPageModel. 1 when one is missing.
int LoadSideBitmaps(DriverUiContext* context);
// Gives the sheet's OK, Cancel and Apply buttons the button font (the secondary dialogs of the
// modern look do this to their owner).
void GiveSheetButtonsModernFont(HWND sheet);
// Gives the page's label id the bold label font; a label whose text needs more room than it has
// takes the free room on its right, and a smaller bold font where that is not enough.
void GiveLabelFont(HWND page, int id);
// The bold label font of a smaller height (as GDI reads lfHeight, -1 to -16; made once, deleted
// with the chrome), and the height of a font.
#define SMALLEST_LABEL_HEIGHT (-8)
HFONT SmallerLabelFont(int height);
int FontHeight(HFONT font);
// The height of a line of the font on the window's screen, in pixels.
int LineHeight(HWND window, HFONT font);
void ReleaseSmallerLabelFonts(void);
// WM_CTLCOLORSTATIC of a disabled edit or combo box on a white page: the grey of a field that
// takes no input, with grey text, so that it looks disabled as on a grey page. FALSE for any other
// control.
BOOL DisabledFieldColours(HDC dc, HWND control, INT_PTR* result);
// WM_CTLCOLORDLG and WM_CTLCOLORSTATIC of a dialog painted with brush (none: not handled).
INT_PTR WhiteDialogColours(HBRUSH brush, UINT message, WPARAM wParam);

// A modern page's chrome at creation: the header pictures, the large picture's bitmap. FALSE when a
// header picture cannot be created (the page then ends with PAGE_PICTURE_FAILED).
BOOL ModernPageCreate(HWND page, DriverUiContext* context);
// The chrome's messages of a modern page: WM_PAINT, WM_DRAWITEM, clicks of the navigation buttons,
// command 5130, WM_CTLCOLORSTATIC and WM_CTLCOLORDLG. TRUE when the message was the chrome's, with
// the page procedure's return value in *result.
BOOL ModernPageMessage(HWND page, UINT message, WPARAM wParam, LPARAM lParam, INT_PTR* result);
// After the page's show step at PSN_SETACTIVE: the sheet window is shown again as it is, and the
// page's navigation button becomes the highlighted one.
void ModernPageActivated(HWND page);
