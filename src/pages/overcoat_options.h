// "Overcoat options" of a card side (user-defined overcoat areas and the hole preset) and
// "Overcoat - define areas & holes", whose procedure also edits the rewritable cards' erase area.
// They edit the private settings in place for the side that CurrentCardSide names.
#pragma once

#include "common/card_devmode.h"
#include "plat/user.h"

// Template of the define dialog in its erase-area mode.
#define ERASE_AREA_TEMPLATE 21140

// Raised by the rewritable-cards dialog while it runs the define dialog for the erase area.
extern BOOL EraseAreaMode;

// Runs the options dialog over the page's sheet; Apply is enabled when the private settings
// differ afterwards.
void ShowOvercoatOptions(HWND page, PrivateSettings* settings);

INT_PTR CALLBACK OvercoatOptionsDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
INT_PTR CALLBACK DefineAreasDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
