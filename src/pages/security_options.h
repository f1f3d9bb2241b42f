// "Security options" of a card side (watermark design, rotation, use with laminate, custom key,
// colour hole and patch position) and the watermark map with one page per printed side. The
// dialogs edit the private settings in place for the side that CurrentCardSide names.
#pragma once

#include "common/card_devmode.h"
#include "plat/user.h"

// Runs the options dialog over the page's sheet; Apply is enabled when the private settings
// differ afterwards.
void ShowSecurityOptions(HWND page, PrivateSettings* settings);

INT_PTR CALLBACK SecurityOptionsDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
INT_PTR CALLBACK WatermarkMapDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
INT_PTR CALLBACK WatermarkMapPageProc(HWND page, UINT message, WPARAM wParam, LPARAM lParam);
