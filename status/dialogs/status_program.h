// What the utility's dialogs share while it runs: the printer and the window that the application
// hands them, the hidden main dialog's window with the tray icon, the desktop alert, the refresh
// timer, and what the alert showed last. The alert's content lies below the main dialog that makes
// it: it reaches the main dialog through its window's messages only.
#pragma once

#include "plat/types.h"
#include "status/model/status_key.h"

class DesktopAlertWnd;

// The refresh timer of the alert's content.
#define STATUS_REFRESH_TIMER 2
#define STATUS_REFRESH_MS 400
// How long the ready text stays before the alert closes on its own.
#define STATUS_READY_CLOSE_DELAY_MS 1000
// Sent to the main dialog's window: take the tray icon away now (the utility is ending).
#define WM_TRAY_REMOVE 0x403

struct StatusProgramState {
    LPCWSTR PrinterName; // the command line's printer, kept by the application while it runs
    HWND OwnerWindow;    // the application's hidden window: WM_CLOSE to it ends the utility
    HWND MainWindow; // the hidden main dialog's, while it runs
    DesktopAlertWnd* Alert;
    UINT_PTR TimerId;
    CHAR LastDescriptor[STATUS_DESCRIPTOR_BYTES + 1]; // ANSI, as read
    DWORD LastSarnetCode;
    DWORD RightHalfRepaints; // how often the alert's message side was repainted
};

extern StatusProgramState StatusProgram;

// The exact comparison of two printer names (letter case counts).
BOOL SamePrinterName(LPCWSTR a, LPCWSTR b);
