// "Image position" (the printhead offset up or down, the image start and end along the card) and
// "Custom Card Type". Both edit the private settings in place and write them only on OK.
#pragma once

#include "common/card_devmode.h"
#include "plat/user.h"

// Run over the page's sheet; Apply is enabled when the private settings differ afterwards.
void ShowImagePositionDialog(HWND page, PrivateSettings* settings);
void ShowCustomCardPositionDialog(HWND page, PrivateSettings* settings);

INT_PTR CALLBACK ImagePositionDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
INT_PTR CALLBACK CustomCardPositionDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
