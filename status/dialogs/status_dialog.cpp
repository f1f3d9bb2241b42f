/*
 * Runs the hidden main dialog of the utility. DoModal opens it, and on WM_INITDIALOG it checks
 * that the status record belongs to this run's printer, puts up the tray icon, keeps itself off
 * screen and off the task bar, and creates the desktop alert with a new CDisplayDlg as its
 * content. Its window is published in StatusProgram.MainWindow and the alert in
 * StatusProgram.Alert. The tray's exit command and WM_CLOSE both go through EndUtility, which
 * closes the alert; when the alert reports that it has closed, the dialog posts WM_CLOSE to its
 * parent.
 */
#include "status/dialogs/status_dialog.h"

#include <cstring>

#include "plat/gdi.h"
#include "plat/kernel.h"
#include "status/alert/desktop_alert.h"
#include "status/dialogs/display_dialog.h"
#include "status/dialogs/status_program.h"
#include "status/model/message_localiser.h"
#include "status/model/resource_ids.h"
#include "status/model/status_key.h"

// The icon comes from the process's executable module at its default size. The tray record is
// zeroed so that hWnd stays NULL until the icon is added, which RemoveTrayIcon relies on.
CStatusDlg::CStatusDlg(HWND parent) : Parent(parent) {
    Icon = static_cast<HICON>(LoadImageW(GetModuleHandleW(nullptr), MAKEINTRESOURCEW(IDI_STATUS), IMAGE_ICON, 0, 0,
                                         LR_DEFAULTSIZE));
    std::memset(&TrayRecord, 0, sizeof(TrayRecord));
    TrayRecord.cbSize = sizeof(NOTIFYICONDATAW);
    TrayRecord.uFlags = NIF_MESSAGE | NIF_ICON | NIF_TIP;
}

// MainWindow is cleared only if it still names this dialog, so a value set by another window is
// left as it is.
CStatusDlg::~CStatusDlg() {
    RemoveTrayIcon();
    if (Icon) DestroyIcon(Icon);
    if (Hwnd && StatusProgram.MainWindow == Hwnd) StatusProgram.MainWindow = nullptr;
}

// This object is passed as the init parameter, which DialogProc keeps in DWLP_USER for every later
// message.
INT_PTR CStatusDlg::DoModal(HINSTANCE instance) {
    Instance = instance;
    return DialogBoxParamW(instance, MAKEINTRESOURCEW(IDD_STATUS_DIALOG), Parent, &CStatusDlg::DialogProc,
                           reinterpret_cast<LPARAM>(this));
}

void CStatusDlg::RemoveTrayIcon() {
    // hWnd doubles as the flag that the icon is in the tray. It is cleared only when the delete
    // succeeds, so a second call after a removal does nothing.
    if (TrayRecord.hWnd && Shell_NotifyIconW(NIM_DELETE, &TrayRecord)) TrayRecord.hWnd = nullptr;
}

void CStatusDlg::EndUtility() {
    RemoveTrayIcon();
    if (StatusProgram.Alert && StatusProgram.Alert->Window()) PostMessageW(StatusProgram.Alert->Window(), WM_CLOSE, 0, 0);
    else if (StatusProgram.OwnerWindow) PostMessageW(StatusProgram.OwnerWindow, WM_CLOSE, 0, 0);
}

// DialogProc calls this again on each WM_ACTIVATE, so the styles are restored whenever the window
// is activated.
void CStatusDlg::HideFromTaskBar() {
    LONG_PTR style = GetWindowLongPtrW(Hwnd, GWL_STYLE);
    SetWindowLongPtrW(Hwnd, GWL_STYLE, (style & ~LONG_PTR(WS_VISIBLE)) | WS_MINIMIZE);
    LONG_PTR exStyle = GetWindowLongPtrW(Hwnd, GWL_EXSTYLE);
    SetWindowLongPtrW(Hwnd, GWL_EXSTYLE, exStyle & ~LONG_PTR(WS_EX_APPWINDOW));
}

BOOL CStatusDlg::OnInitDialog() {
    // Another printer's record: this run has nothing to show.
    if (HKEY key = OpenStatusKey()) {
        WCHAR printer[STATUS_KEY_TEXT_CHARS + 1];
        ReadStatusText(key, u"Printer", printer);
        RegCloseKey(key);
        // The comparison is case-sensitive. On a mismatch no tray icon or alert is made. When the
        // key cannot be opened at all, setup goes on.
        if (!SamePrinterName(printer, StatusProgram.PrinterName)) {
            PostMessageW(Parent, WM_CLOSE, 0, 0);
            return FALSE;
        }
    }
    SendMessageW(Hwnd, WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(Icon));
    SendMessageW(Hwnd, WM_SETICON, ICON_SMALL, reinterpret_cast<LPARAM>(Icon));

    // The shell identifies the icon by this window and uID 0. Clicks on it come back to DialogProc
    // as WM_TRAY_NOTIFY.
    TrayRecord.hWnd = Hwnd;
    TrayRecord.uID = 0;
    TrayRecord.uCallbackMessage = WM_TRAY_NOTIFY;
    TrayRecord.hIcon = Icon;
    std::u16string tip = LocalText(IDS_TRAY_TIP);
    // The tip is cut to 128 characters including the terminator, which is the size of szTip.
    lstrcpynW(TrayRecord.szTip, tip.c_str(), 128);
    // A failed add leaves hWnd NULL, so RemoveTrayIcon never deletes an icon that was never added.
    if (!Shell_NotifyIconW(NIM_ADD, &TrayRecord)) TrayRecord.hWnd = nullptr;

    ShowWindow(Hwnd, SW_HIDE);
    HideFromTaskBar();

    DesktopAlertWnd::Settings look;
    look.Animation = AlertAnimationFade;
    look.AnimationSpeed = 100;
    look.Transparency = 255;
    look.SmallCaption = FALSE;
    look.AutoCloseTime = 0;
    // The screen's bottom-right pixel is passed as the alert's corner; on a 1920×1080 screen that
    // is (1919, 1079).
    POINT corner = {GetSystemMetrics(SM_CXSCREEN) - 1, GetSystemMetrics(SM_CYSCREEN) - 1};
    StatusProgram.Alert =
        DesktopAlertWnd::Create(look, Hwnd, Instance, IDD_DISPLAY_DIALOG, new CDisplayDlg(), corner);
    if (StatusProgram.Alert) {
        std::u16string caption = LocalText(IDS_ALERT_CAPTION);
        StatusProgram.Alert->SetCaption(caption.c_str());
    } else {
        // Without an alert there is nothing to wait for, so the utility ends at once.
        EndUtility();
    }
    return TRUE;
}

void CStatusDlg::ShowTrayMenu() {
    POINT at = {};
    GetCursorPos(&at);
    HMENU menu = LoadMenuW(Instance, MAKEINTRESOURCEW(IDR_TRAY_MENU));
    if (!menu) return;
    HMENU popup = GetSubMenu(menu, 0);
    if (popup) {
        SetForegroundWindow(Hwnd);
        // This blocks until the user picks an item or dismisses the menu. A picked item arrives as
        // WM_COMMAND, where only ID_APP_EXIT acts.
        TrackPopupMenu(popup, TPM_RIGHTBUTTON, at.x, at.y, 0, Hwnd, nullptr);
        // The menu's window comes to the front, so that it closes when the user clicks elsewhere.
        PostMessageW(Hwnd, WM_NULL, 0, 0);
    }
    DestroyMenu(menu);
}

INT_PTR CALLBACK CStatusDlg::DialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_INITDIALOG) {
        auto* self = reinterpret_cast<CStatusDlg*>(lParam);
        SetWindowLongPtrW(dialog, DWLP_USER, lParam);
        self->Hwnd = dialog;
        StatusProgram.MainWindow = dialog;
        return self->OnInitDialog();
    }
    auto* self = reinterpret_cast<CStatusDlg*>(GetWindowLongPtrW(dialog, DWLP_USER));
    if (!self) return FALSE;
    // This message is tested before the switch because it is not a constant case label. The test
    // for 0 matters because the WM_NULL that ShowTrayMenu posts is 0, and it would otherwise end
    // the utility if ClosedMessage returned 0.
    if (message == DesktopAlertWnd::ClosedMessage() && message != 0) {
        // The alert closed: the utility ends with it.
        if (StatusProgram.Alert == reinterpret_cast<DesktopAlertWnd*>(lParam)) StatusProgram.Alert = nullptr;
        PostMessageW(self->Parent, WM_CLOSE, 0, 0);
        return TRUE;
    }
    switch (message) {
    case WM_PAINT:
        // The dialog paints only while minimized, drawing the icon centred. For example, a
        // 32-pixel icon in a 100×60 client area goes at ((100-32+1)/2, (60-32+1)/2) = (34, 14).
        if (IsIconic(dialog)) {
            PAINTSTRUCT ps;
            HDC dc = BeginPaint(dialog, &ps);
            RECT r;
            GetClientRect(dialog, &r);
            int cx = GetSystemMetrics(SM_CXICON), cy = GetSystemMetrics(SM_CYICON);
            DrawIcon(dc, (r.right - cx + 1) / 2, (r.bottom - cy + 1) / 2, self->Icon);
            EndPaint(dialog, &ps);
            return TRUE;
        }
        return FALSE;
    case WM_WINDOWPOSCHANGING: {
        // Never shown, whoever asks.
        auto* pos = reinterpret_cast<WINDOWPOS*>(lParam);
        // The show request is stripped before the change takes effect. Returning FALSE lets the
        // rest of the change proceed.
        if (pos) pos->flags &= ~UINT(SWP_SHOWWINDOW);
        return FALSE;
    }
    case WM_ACTIVATE:
        self->HideFromTaskBar();
        return FALSE;
    case WM_QUERYDRAGICON:
        // A dialog procedure returns a result through DWLP_MSGRESULT.
        SetWindowLongPtrW(dialog, DWLP_MSGRESULT, reinterpret_cast<LONG_PTR>(self->Icon));
        return TRUE;
    case WM_TRAY_NOTIFY:
        switch (LOWORD(lParam)) {
        case WM_LBUTTONDBLCLK: ShowWindow(dialog, SW_HIDE); return TRUE;
        case WM_RBUTTONUP: self->ShowTrayMenu(); return TRUE;
        default: return FALSE;
        }
    case WM_COMMAND:
        if (LOWORD(wParam) == ID_APP_EXIT) {
            self->EndUtility();
            return TRUE;
        }
        return FALSE; // the other tray commands do nothing
    // There is no EndDialog here. The dialog ends only after its parent gets WM_CLOSE.
    case WM_CLOSE:
        self->EndUtility();
        return TRUE;
    case WM_TRAY_REMOVE:
        self->RemoveTrayIcon();
        return TRUE;
    case WM_DESTROY:
        // However the dialog ends, its icon must not outlive it in the tray.
        self->RemoveTrayIcon();
        if (StatusProgram.MainWindow == dialog) StatusProgram.MainWindow = nullptr;
        return FALSE;
    default: return FALSE;
    }
}
