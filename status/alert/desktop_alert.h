// The desktop alert: a small always-on-top panel at the bottom-right corner of the screen with a
// large caption (icon, title, close box) above a content dialog. However it ends (closed, or
// destroyed with its owner), it tells its owner once through the registered message of
// DesktopAlertWnd::ClosedMessage (the alert as lParam) while it still exists. The alert knows its
// content only as AlertContent: what it shows is the dialogs' business.
#pragma once

#include "plat/user.h"

// What an alert holds: a child dialog that the alert makes inside itself and deletes with itself.
class AlertContent {
public:
    virtual ~AlertContent() = default;
    // The modeless child dialog of the template inside parent; NULL when it cannot be made.
    virtual HWND Create(HWND parent, HINSTANCE instance, UINT templateId) = 0;
    // TRUE once the content decided to end before it was ever shown (the alert then stays unseen).
    virtual BOOL Ending() const = 0;
    // TRUE while the content's code is on the stack (a box of its own is up): a close asked for
    // meanwhile is handed to DeferClose, and the content closes the alert once it is free.
    virtual BOOL Held() const = 0;
    virtual void DeferClose() = 0;
};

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
                                   AlertContent* content, POINT at);
    BOOL SetCaption(LPCWSTR caption);
    HWND Window() const { return Hwnd; }
    AlertContent* Content() const { return ContentDialog; }

    static UINT ClosedMessage();

private:
    explicit DesktopAlertWnd(const Settings& settings) : Look(settings) {}
    ~DesktopAlertWnd();
    BOOL Make(HINSTANCE instance, UINT templateId, POINT at);
    static LRESULT CALLBACK WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
    void PaintCaption(HDC dc);
    int CaptionHeight() const;
    // Sends the owner the closed message, once.
    void TellOwner();

    Settings Look;
    HWND Hwnd = nullptr;
    HWND Owner = nullptr;
    HWND CloseBox = nullptr;
    AlertContent* ContentDialog = nullptr;
    BOOL OwnerTold = FALSE;
    HFONT CaptionFont = nullptr;
    HICON Icon = nullptr;
};
