// The printer status dialogs of the Printer page: a tab control with the pages "Details",
// "Statistics" and "Cleaning" under a coloured banner (window class TRVBNRSTATUS) that says whether
// the printer is connected, needs cleaning, cannot be reached or is remote. Families 1 and 3 show
// the main range's status record, family 4 the second family's four printer records; both are
// asked of the language monitor (status_query.h) when the dialog opens and on "Refresh".
#pragma once

#include "src/pages/status_query.h"
#include "plat/gdi.h"
#include "plat/user.h"

// ---- templates (classic / modern) ----------------------------------------------------------------
#define STATUS_DETAILS_CLASSIC 21220
#define STATUS_DETAILS_MODERN 21680
#define STATUS_STATISTICS_CLASSIC 21230
#define STATUS_STATISTICS_MODERN 21690
#define STATUS_CLEANING_CLASSIC 21240
#define STATUS_CLEANING_MODERN 21691
#define STATUS_DETAILS4_CLASSIC 21241
#define STATUS_DETAILS4_MODERN 21692
#define STATUS_STATISTICS4_CLASSIC 21242
#define STATUS_STATISTICS4_MODERN 21693
#define STATUS_CLEANING4_CLASSIC 21243
#define STATUS_CLEANING4_MODERN 21700

// ---- controls and texts --------------------------------------------------------------------------
#define STATUS_TAB_CONTROL 12400
#define STATUS_REFRESH_BUTTON 12410
#define STATUS_BANNER_PLACEHOLDER 22084
#define STATUS_BANNER_ID 20020
#define STATUS_TITLE_TEXT 23100
#define STATUS_TAB_DETAILS_TEXT 12501
#define STATUS_TAB_STATISTICS_TEXT 12514
#define STATUS_TAB_CLEANING_TEXT 12531
#define STATUS_YES_TEXT 12512
#define STATUS_NO_TEXT 12513
// The read-only edits of the pages, in the order of the pages' tables.
#define STATUS_FIELD_FIRST 22030 // 22030 to 22035
// Progress bars and their percent texts of the statistics pages.
#define STATUS_DYE_FILM_BAR 12523
#define STATUS_DYE_FILM_PERCENT 12524
#define STATUS_TRANSFER_FILM_BAR 12568
#define STATUS_TRANSFER_FILM_PERCENT 12570

// ---- the banner ------------------------------------------------------------------------------------
// Private messages of TRVBNRSTATUS; a non-zero wParam redraws the banner.
#define BNM_SETTEXT 4404   // lParam: text id of the language library
#define BNM_SETBOLD 4405   // lParam: bold flag (low 16 bits)
#define BNM_SETCOLOUR 4406 // lParam: colour kind
#define BANNER_GREEN 1
#define BANNER_RED 2
#define BANNER_YELLOW 3
#define BANNER_CONNECTED_TEXT 12550
#define BANNER_CLEAN_REQUIRED_TEXT 12552
#define BANNER_NOT_CONNECTED_TEXT 12554
#define BANNER_REMOTE_TEXT 12556

// The window data of a banner, zero when it is created.
struct StatusBannerState {
    DWORD ColourKind; // 1 green, 2 red, 3 yellow; any other value paints red
    DWORD Bold;
    DWORD TextId;
};

// The banner window over the dialog's placeholder frame (same place and size), visible, id 20020;
// null when the placeholder is missing or the window cannot be created.
HWND CreateStatusBanner(HWND dialog);
// What the banner says for the printer: its text, bold flag and colour kind.
struct BannerLook {
    DWORD TextId;
    DWORD Bold;
    DWORD ColourKind;
};
BannerLook StatusBannerLook(BOOL remote, BOOL statusValid, BOOL cleaningDue);
// Sends the banner the three values of look (without redrawing it).
void SetStatusBanner(HWND banner, const BannerLook& look);

// ---- the pages ---------------------------------------------------------------------------------------
// Modeless child dialogs of the tab control; parameter: the dialog's (PrivateSettings for
// families 1 and 3, the DriverUiContext for family 4).
INT_PTR CALLBACK StatusDetailsPageProc(HWND page, UINT message, WPARAM wParam, LPARAM lParam);
INT_PTR CALLBACK StatusStatisticsPageProc(HWND page, UINT message, WPARAM wParam, LPARAM lParam);
INT_PTR CALLBACK StatusCleaningPageProc(HWND page, UINT message, WPARAM wParam, LPARAM lParam);
INT_PTR CALLBACK StatusDetailsPageProc4(HWND page, UINT message, WPARAM wParam, LPARAM lParam);
INT_PTR CALLBACK StatusStatisticsPageProc4(HWND page, UINT message, WPARAM wParam, LPARAM lParam);
INT_PTR CALLBACK StatusCleaningPageProc4(HWND page, UINT message, WPARAM wParam, LPARAM lParam);

// The subclass procedure of the families 1 and 3 dialog's tab control (the strip beside the tab
// headers painted white).
LRESULT CALLBACK TabBackgroundWndProc(HWND tab, UINT message, WPARAM wParam, LPARAM lParam);

// The white brush of the open modern status dialog, which its pages paint with too (null in the
// classic look). One status dialog at a time.
extern HBRUSH StatusDialogBrush;
