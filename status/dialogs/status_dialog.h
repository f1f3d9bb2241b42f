// The hidden main dialog (dialog 102): never shown, it owns the tray icon and its menu and makes
// the desktop alert; when the alert closes it ends the utility.
#pragma once

#include "plat/shell.h"

// The tray icon's callback message (WM_TRAY_REMOVE, status_program.h, takes the icon away).
#define WM_TRAY_NOTIFY 0x402

class CStatusDlg {
public:
    explicit CStatusDlg(HWND parent);
    ~CStatusDlg();
    CStatusDlg(const CStatusDlg&) = delete;
    CStatusDlg& operator=(const CStatusDlg&) = delete;

    // Runs the dialog modally; returns when it ends.
    INT_PTR DoModal(HINSTANCE instance);
    HWND Window() const { return Hwnd; }
    void RemoveTrayIcon();
    void ShowTrayMenu();

private:
    static INT_PTR CALLBACK DialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
    BOOL OnInitDialog();
    void HideFromTaskBar();
    // Removes the tray icon and closes the alert: the utility ends.
    void EndUtility();

    HWND Parent;
    HWND Hwnd = nullptr;
    HINSTANCE Instance = nullptr;
    HICON Icon = nullptr;
    NOTIFYICONDATAW TrayRecord;
};
