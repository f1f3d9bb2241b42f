// The cleaning dialog of the Printer page: the cleaning instructions and a "Clean" button that asks
// the printer, through its language monitor, to run its cleaning cycle.
#pragma once

#include "common/card_devmode.h"
#include "plat/user.h"

#define CLEANING_DIALOG_CLASSIC 21260
#define CLEANING_DIALOG_MODERN 21750
#define CLEANING_TITLE_TEXT 12680
#define CLEANING_CLEAN_BUTTON 12670

// The dialog procedure; its parameter is PrivateSettings of the working record.
INT_PTR CALLBACK CleaningDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
// Opens the dialog of the sheet's look, modal and owned by the sheet window. Changes no setting.
INT_PTR ShowCleaningDialog(HWND page, PrivateSettings* settings);
