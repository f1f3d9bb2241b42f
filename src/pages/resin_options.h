// "Black resin options" of a card side and its "Black resin areas" dialog. Both edit the private
// settings in place for the side that CurrentCardSide names.
#pragma once

#include "common/card_devmode.h"
#include "plat/user.h"

// Runs the options dialog (modern or classic template) over the page's sheet; Apply is enabled
// when the private settings differ afterwards.
void ShowBlackResinOptions(HWND page, PrivateSettings* settings);

INT_PTR CALLBACK BlackResinOptionsDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
INT_PTR CALLBACK BlackResinAreasDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
