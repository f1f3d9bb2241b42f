// The procedures that the property sheets' page tables name, the load routines of the page
// models that the sheet runs when it opens, and the other routines of the pages that the sheet
// frame calls (status queries, status dialogs, the window procedures of the pages' own window
// classes).
//
// Every page is a dialog procedure that follows the frame of src/sheets/page_frame.h. The page
// parameter is the sheet's DriverUiContext.
#pragma once

#include "src/ui_context.h"
#include "plat/user.h"

// ---- document sheet, classic look ----------------------------------------------------------------
// The Printer page. With PrivateSettings.ModernLook set it also serves the modern Printer tab:
// PrinterTabProc sets up the sheet's chrome and the header pictures and hands every message it
// does not take itself (painting, navigation buttons, About, colours) to this procedure, which
// then applies the modern tab's differences (templates, card picture, no hover help).
INT_PTR CALLBACK PrinterPageProc(HWND page, UINT message, WPARAM wParam, LPARAM lParam);
INT_PTR CALLBACK CardFrontPageProc(HWND page, UINT message, WPARAM wParam, LPARAM lParam);
INT_PTR CALLBACK CardBackPageProc(HWND page, UINT message, WPARAM wParam, LPARAM lParam);
INT_PTR CALLBACK AdvancedPageProc(HWND page, UINT message, WPARAM wParam, LPARAM lParam);
INT_PTR CALLBACK EncodingPageProc(HWND page, UINT message, WPARAM wParam, LPARAM lParam);
INT_PTR CALLBACK SaveRestorePageProc(HWND page, UINT message, WPARAM wParam, LPARAM lParam);
INT_PTR CALLBACK LaminatingPageProc(HWND page, UINT message, WPARAM wParam, LPARAM lParam);
// The About page of the classic document sheet and of the printer sheet.
INT_PTR CALLBACK AboutPageProc(HWND page, UINT message, WPARAM wParam, LPARAM lParam);

// ---- printer sheet ---------------------------------------------------------------------------------
INT_PTR CALLBACK ToolsPageProc(HWND page, UINT message, WPARAM wParam, LPARAM lParam);

// ---- document sheet, modern look -------------------------------------------------------------------
// Every modern tab runs the chrome of src/sheets/modern_chrome.h (ModernPageCreate at creation,
// ModernPageMessage for every message, ModernPageActivated after its show step).
INT_PTR CALLBACK PrinterTabProc(HWND page, UINT message, WPARAM wParam, LPARAM lParam);
INT_PTR CALLBACK CardFrontTabProc(HWND page, UINT message, WPARAM wParam, LPARAM lParam);
INT_PTR CALLBACK CardBackTabProc(HWND page, UINT message, WPARAM wParam, LPARAM lParam);
INT_PTR CALLBACK EncodingTabProc(HWND page, UINT message, WPARAM wParam, LPARAM lParam);
INT_PTR CALLBACK ImageTabProc(HWND page, UINT message, WPARAM wParam, LPARAM lParam);
INT_PTR CALLBACK AdvancedTabProc(HWND page, UINT message, WPARAM wParam, LPARAM lParam);
INT_PTR CALLBACK SaveTabProc(HWND page, UINT message, WPARAM wParam, LPARAM lParam);
INT_PTR CALLBACK LaminatingTabProc(HWND page, UINT message, WPARAM wParam, LPARAM lParam);

// The modern About dialog (templates 21500 to 21502), opened by ShowAboutDialog.
INT_PTR CALLBACK AboutDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);

// ---- load routines of the page models ----------------------------------------------------------
// The working record into a page model. Run in this order when the sheet opens
// (LoadAllPageModels) and again after a settings file is restored. Each returns 0, or 1 when the
// model cannot be filled, which fails the sheet.
// withoutPictures: leave the large picture and the logo unloaded.
int LoadPrinterPageSettings(DriverUiContext* context, BOOL withoutPictures);
int LoadCardFrontSettings(DriverUiContext* context);
int LoadCardBackSettings(DriverUiContext* context);
int LoadAdvancedSettings(DriverUiContext* context);
int LoadEncodingSettings(DriverUiContext* context);
int LoadLaminatingSettings(DriverUiContext* context);

// ---- card side rules -----------------------------------------------------------------------------
// The card-side rules that the Printer page of models 22 and 41 runs after a card type change: the
// film rules on both card page models, both sides K only for extended monochrome cards (image
// type 3), and SidesPrintedChoice 1 for every image type but 0.
void UpdateCardSideControls(DriverUiContext* context, CardDevmode* record, HWND page);

// ---- printer status ------------------------------------------------------------------------------
// Families 1 and 3: asks the printer for its status and fills PrivateSettings.LastStatus; TRUE
// when the status could be asked for.
BOOL QueryRastelStatus(PrivateSettings* settings);
// Family 4: fills DriverUiContext.PrinterRecords and PrinterRecordsValid; 1 when all four records
// were read, else 0.
int QueryPrinterRecords(DriverUiContext* context);
// The printer status dialogs: families 1 and 3 with PrivateSettings as parameter, family 4 with the
// DriverUiContext.
INT_PTR CALLBACK StatusDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
INT_PTR CALLBACK StatusDialogProc4(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);

// ---- window procedures of the pages' own classes (registered by RegisterDriverWindowClasses) ----
LRESULT CALLBACK StatusBannerWndProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
LRESULT CALLBACK CardPreviewWndProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
LRESULT CALLBACK ColorPreviewWndProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
LRESULT CALLBACK AboutBitmapWndProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
