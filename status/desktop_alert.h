// The desktop alert: a small always-on-top panel at the bottom-right corner of the screen with a
// large caption (icon, title, close box) above a content dialog. Closing it tells its owner
// through the registered message of DesktopAlertWnd::ClosedMessage (the alert as lParam).
#pragma once

#include "plat/user.h"

class CDisplayDlg;

#define ALERT_CLASS_NAME u"TrvDesktopAlert"
#define ALERT_CLOSED_MESSAGE_NAME u"TrvDesktopAlertClosed"
// The content dialog's control id inside the alert, and the close box's.
#define ALERT_CONTENT_ID 103
#define ALERT_CLOSE_BOX_ID 1

enum AlertAnimation { AlertAnimationNone, AlertAnimationUnfold, AlertAnimationSlide, AlertAnimationFade };

class DesktopAlertWnd {
public:
    // How the alert looks and behaves.
    struct Settings {
        AlertAnimation Animation = AlertAnimationFade;
        UINT AnimationSpeed = 100; // milliseconds
        BYTE Transparency = 255;   // opaque
        BOOL SmallCaption = FALSE;
        DWORD AutoCloseTime = 0;   // milliseconds; 0: never
    };

    // Makes the alert owned by owner with the content dialog of templateId held by content (whose
    // ownership passes to the alert in every case), placed at the point or as near to it as the
    // screen allows, and shows it. The alert deletes itself and its content when its window ends.
    // NULL when it cannot be made.
    static DesktopAlertWnd* Create(const Settings& settings, HWND owner, HINSTANCE instance, UINT templateId,
                                   CDisplayDlg* content, POINT at);
    BOOL SetCaption(LPCWSTR caption);
    HWND Window() const { return Hwnd; }
    CDisplayDlg* Content() const { return ContentDialog; }

    static UINT ClosedMessage();

private:
    explicit DesktopAlertWnd(const Settings& settings) : Look(settings) {}
    ~DesktopAlertWnd();
    BOOL Make(HINSTANCE instance, UINT templateId, POINT at);
    static LRESULT CALLBACK WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
    void PaintCaption(HDC dc);
    int CaptionHeight() const;

    Settings Look;
    HWND Hwnd = nullptr;
    HWND Owner = nullptr;
    HWND CloseBox = nullptr;
    CDisplayDlg* ContentDialog = nullptr;
    HFONT CaptionFont = nullptr;
    HICON Icon = nullptr;
};
