// The frame that every page of the property sheets follows, and the helpers that the pages share:
// hint line and tooltips from a per-page help table, the hand cursor over clickable pictures, the
// read-only sheet, enabling the sheet's Apply button, the page result reported when the sheet
// closes, secondary dialogs, and a few shared operations (status and About dialogs, centring,
// lengths in inches).
//
// A page procedure, in outline:
//   WM_INITDIALOG: context = BeginPage(page, lParam, helpTable); the page's own creation work
//                  (a missing picture: EndPage(page, PAGE_PICTURE_FAILED) and stop); show its
//                  model; its enabling rules, which start with ApplyReadOnlyRule; then
//                  AddHelpToolTips(page, helpTable, count).
//   WM_SETCURSOR:  OnPageSetCursor(page, helpTable, handTable) (pages with a hint line).
//   WM_NOTIFY:     PSN_SETACTIVE show, PSN_KILLACTIVE read back, then FramePageNotify.
//   WM_HELP:       FramePageHelp(page); WM_COMMAND 3: ShowDriverHelp with the page's topic.
//   a change:      EnableApply(page).
//   WM_DESTROY:    read back; delete the page's bitmaps; when context->Applied: save the model
//                  into the record, then ReportPageResult(page, context).
#pragma once

#include "src/ui_context.h"
#include "plat/commctrl.h"
#include "plat/user.h"

// Control ids the frame knows.
#define PAGE_HELP_BUTTON_ID 3
#define PAGE_HINT_LINE_ID 20015
#define SHEET_APPLY_BUTTON_ID 12321
#define SHEET_TAB_CONTROL_ID 12320
// The result of a page or dialog whose picture window cannot be created.
#define PAGE_PICTURE_FAILED (-5)
// The cursor of every hand-cursor table (IDC_HAND).
#define HAND_CURSOR_ID 32649
// Widest tooltip, so that long texts wrap.
#define TOOLTIP_MAX_WIDTH 480

// One entry of a page's help table; control id 0 ends the table. The rectangle is the control's
// window rectangle in screen coordinates, filled by CacheHelpRects.
struct HelpTextEntry {
    WORD ControlId;
    WORD TextId;
    RECT Rect;
};

// One entry of a page's hand-cursor table; control id 0 ends the table.
struct HandCursorEntry {
    WORD ControlId;
    WORD CursorId;
    HWND Window; // filled by CacheCursorRects
    RECT Rect;   // screen coordinates, filled by CacheCursorRects
};

// ---- process-wide page state (one sheet at a time) -------------------------------------------------
extern WORD LastHintTextId;        // text last written into the hint line; 0 after a reset
extern WORD LastCursorId;          // cursor last set by UpdateHandCursor; 0 the arrow
extern BOOL KOnlyFilmFitted;       // dynamic UI: the fitted dye film prints resin black only
extern BOOL NoOvercoatFilmFitted;  // dynamic UI: the fitted dye film has no overcoat panel
extern LONG SidesPrintedChoice;    // the Printer page's choice: 0 front, 1 both, 2 back only
extern SHORT ShowImperialUnits;    // lengths shown in hundredths of an inch
extern HWND PageResultWindow;      // the last page that reported a result

// ---- creation and the page's context ---------------------------------------------------------------
// Steps 1 to 3 of a page's creation: the context from the page record (lParam of WM_INITDIALOG)
// into the page's user slot, every child's text from the language library, LastHintTextId 0 and
// the help table's rectangles (table may be null). The context, or null when the page record
// holds no valid context.
DriverUiContext* BeginPage(HWND page, LPARAM initParam, HelpTextEntry* helpTable);
// The context stored by BeginPage (or by a dialog's own creation in DWLP_USER), or null when it
// fails its self-pointer test.
DriverUiContext* PageContext(HWND page);
// One tooltip per entry for the first count entries of the table (count < 0: every entry); entries
// whose text is missing get none.
void AddHelpToolTips(HWND page, const HelpTextEntry* table, int count);
// Ends a page or dialog (EndDialog), for instance with PAGE_PICTURE_FAILED.
void EndPage(HWND page, INT_PTR result);

// ---- hints, tooltips and the hand cursor -----------------------------------------------------------
// A tooltip for one control of the page showing text (copied by the tooltip); null when the id is
// 0, the page, its control or the text is missing, or the window cannot be made.
HWND AddToolTip(int controlId, HWND page, LPCWSTR text);
// The screen rectangle of each entry's control; a missing control keeps its rectangle. 1.
BOOL CacheHelpRects(HWND page, HelpTextEntry* table);
// Writes into the hint line the text of every entry, in table order, whose rectangle holds the
// cursor and whose text differs from LastHintTextId: the last matching entry stays shown.
void ShowHoverHelp(HWND page, HelpTextEntry* table);
// Window handle and screen rectangle of each entry's control. 1.
BOOL CacheCursorRects(HWND page, HandCursorEntry* table);
// The hand over the entry whose visible control holds the cursor, else the arrow.
void UpdateHandCursor(HWND page, HandCursorEntry* table);
// WM_SETCURSOR of a page with a hint line: CacheHelpRects and ShowHoverHelp with helpTable, then
// UpdateHandCursor with handTable when there is one. Returns what the page's procedure returns.
INT_PTR OnPageSetCursor(HWND page, HelpTextEntry* helpTable, HandCursorEntry* handTable);
// PM_RECACHE_RECTS: CacheCursorRects on the hand-cursor table, or CacheHelpRects on the help table
// when there is none.
void OnPageRecacheRects(HWND page, HelpTextEntry* helpTable, HandCursorEntry* handTable);
// Takes CS_DBLCLKS away from the control's class, so that a quick second click is another click.
void RemoveDoubleClicks(HWND control);

// ---- read-only sheet, Apply, notifications ------------------------------------------------------
// With no permission: disables every child whose id is not 0 and returns TRUE, and the page
// applies no other enabling rule. Otherwise FALSE.
BOOL ApplyReadOnlyRule(HWND page, const DriverUiContext* context);
// Enables the sheet's Apply button (12321 of the page's parent).
void EnableApply(HWND page);
// The frame's part of WM_NOTIFY after the page's own step: PSN_APPLY sets context->Applied,
// PSN_HELP acts as WM_HELP; the page procedure's return value (FALSE for PSN_RESET, else TRUE),
// with the sheet's answer (DWLP_MSGRESULT) left at "accepted".
INT_PTR FramePageNotify(HWND page, DriverUiContext* context, const NMHDR* header);
// WM_HELP: posts the page a click of its Help button (3). TRUE.
INT_PTR FramePageHelp(HWND page);
// Destruction, after the page saved its model: PageResultWindow becomes this page and the
// property-sheet library hears of the result 1 from this page's handle. Call only when
// context->Applied is set.
void ReportPageResult(HWND page, DriverUiContext* context);

// ---- the sheet's pages -------------------------------------------------------------------------
// The handles the property-sheet library returned for the pages of the open sheet, in the order
// of the page table, and the window of each page once it is created.
#define SHEET_MAX_PAGES 16
extern HANDLE SheetPageHandles[SHEET_MAX_PAGES];
extern HWND SheetPageWindows[SHEET_MAX_PAGES];
extern int SheetPageCount;
// The page record the sheet hands each page: the platform's record followed by the page's place
// in the page table, so that a page knows its handle even when another page left the sheet.
struct SheetPageRecord {
    PROPSHEETPAGEW Page;
    LONG TableIndex;
};
// The handle of a page window of the open sheet, or null.
HANDLE PageHandleOf(HWND page);

// ---- dialogs -------------------------------------------------------------------------------------
// A modal dialog of the language library, owned by the sheet window (the page's parent), created in
// the library's activation context; the dialog's result (-1 when it cannot be created).
INT_PTR OpenPageDialog(HWND page, WORD templateId, DLGPROC proc, LPARAM param);
// A secondary dialog that edits PrivateSettings of the working record in place: the 3104 private
// bytes are copied first and Apply is enabled when they differ after the dialog has closed.
INT_PTR OpenSettingsDialog(HWND page, DriverUiContext* context, WORD templateId, DLGPROC proc,
                           LPARAM param);
// The printer status dialog of the printer's family in the sheet's look.
void ShowPrinterStatusDialog(HWND page, DriverUiContext* context);
// The About dialog of the sheet's DpiClass.
void ShowAboutDialog(HWND page, DriverUiContext* context);
// Tells the user that a setting or command did not reach the printer, and why: a warning message
// box owned by owner (task-modal without one), titled with the language library's text
// captionTextId. error is the reason (the last error of the call that failed): access denied says
// that it needs the right to administer the printer, a file not found that no monitor of the
// printer's port answered; any other gives the system's text.
void TellSettingNotStored(HWND owner, UINT captionTextId, DWORD error);
// The library's own texts of that message: the rights, the start of any other reason, and the
// reason of a request that no monitor answered (ERROR_FILE_NOT_FOUND).
#define SETTING_NOT_STORED_TEXT 220
#define NOT_PASSED_TO_PRINTER_TEXT 221
#define NO_MONITOR_ANSWERED_TEXT 222
// Moves the window, keeping its size, to the middle of the screen (clamped at 0) and repaints it.
void CenterWindowOnScreen(HWND window);

// ---- lengths -----------------------------------------------------------------------------------
// Tenths of a millimetre to hundredths of an inch, rounding half up (1016 gives 400).
int MillimetresToInches(int tenthsOfMillimetre);

// ---- activation context -----------------------------------------------------------------------
// Windows and dialogs of the library, and the libraries it loads, are made inside its own
// activation context; Enter returns the cookie for Leave.
ULONG_PTR EnterUiActivationContext(void);
void LeaveUiActivationContext(ULONG_PTR cookie);
