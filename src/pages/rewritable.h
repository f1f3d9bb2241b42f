// "Rewritable cards": erasing before printing, the erase and write powers, the erase area and an
// immediate erase. The dialog edits the private settings in place and writes them only on OK,
// except the erase area, which its define dialog writes on its own OK.
#pragma once

#include "common/card_devmode.h"
#include "plat/user.h"

// Runs the dialog over the page's sheet; Apply is enabled when the private settings differ
// afterwards.
void ShowRewritableDialog(HWND page, PrivateSettings* settings);

INT_PTR CALLBACK RewritableDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
