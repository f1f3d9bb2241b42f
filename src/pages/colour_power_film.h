// The secondary dialogs of the advanced and image pages that edit the working settings record in
// place (the platform's colour-adjustment dialog, the printhead power dialog, the dye film
// options dialog), and the writer of the three monitor flags that the sheets keep in printer data.
#pragma once

#include "common/card_devmode.h"
#include "plat/user.h"

// Monitor flags by their printer-data code; each is a DWORD of 0 or 1.
#define MONITOR_FLAG_PAUSING 8          // "bPausing"
#define MONITOR_FLAG_POLLING_DISABLE 9  // "bPollingDisable"
#define MONITOR_FLAG_DISABLE_FW_CHECK 14 // "DisableFWCheck"

// Writes one monitor flag of the named printer when the stored value differs (or cannot be read),
// and logs the write to the debugger output. TRUE when the printer holds the value now (written,
// or stored already); FALSE, with the reason in the last error, for any other code or when the
// value could not be written (the printer cannot be opened for full access: the user may not
// administer it).
BOOL SetMonitorFlag(LPCWSTR printerName, int code, DWORD value);
// The same for "bPollingDisable" alone.
BOOL SetPollingDisableFlag(LPCWSTR printerName, DWORD value);
// The stored value of one monitor flag (0 or 1), read with the rights any user has; FALSE when the
// printer or the value cannot be read.
BOOL ReadMonitorFlag(LPCWSTR printerName, int code, DWORD* value);
// Whether the caller may write the printer's monitor flags (open it for full access).
BOOL MayWriteMonitorFlags(LPCWSTR printerName);

// Loads the halftone user-interface library "htui" once per process and binds its two
// colour-adjustment functions; non-zero only when both are bound.
BOOL LoadHalftoneUi(void);
// A packed device-independent bitmap of the bitmap library in movable global memory (header,
// colour table, bits), or nothing when the bitmap or the memory is missing.
HGLOBAL LoadSampleDib(WORD bitmapId);
// The platform's colour-adjustment dialog on PrivateSettings.ColourAdjustment of the working
// record, with the sample picture sampleBitmapId titled by text sampleTitleId; enables the sheet's
// Apply button when the private bytes changed. Nothing happens when "htui" cannot be had.
void ShowColourAdjustmentDialog(HWND page, CardDevmode* working, WORD sampleBitmapId,
                                UINT sampleTitleId);

// The printhead power and dye film dialogs, modal and owned by the sheet window; they edit the
// given private part in place and enable the sheet's Apply button when it changed. The result is
// the dialog's (IDOK, IDCANCEL, -5 when its pictures cannot be made, -1 when it cannot open).
INT_PTR ShowPrintheadPowerDialog(HWND page, PrivateSettings* settings);
INT_PTR ShowDyeFilmOptionsDialog(HWND page, PrivateSettings* settings);

INT_PTR CALLBACK PrintheadPowerDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
INT_PTR CALLBACK DyeFilmOptionsDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
