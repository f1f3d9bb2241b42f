/*
 * Builds, shows and ends the desktop alert window. Create allocates the object and registers the
 * window class, then Make creates a layered topmost tool window; WindowProc ties the object to it
 * on WM_NCCREATE. Make then builds the content dialog, sizes the window around it and shows it.
 * From then on the window owns the object: every end passes WM_DESTROY, where TellOwner sends the
 * closed message at most once, and WM_NCDESTROY, where the object deletes itself and, through its
 * destructor, its content. Close box, auto-close timer and outside requests all arrive as
 * WM_CLOSE, which is deferred while the content is held.
 */
#include "status/alert/desktop_alert.h"

#include "plat/gdi.h"
#include "status/model/resource_ids.h"

#define CAPTION_HEIGHT_LARGE 28
#define CAPTION_HEIGHT_SMALL 18
#define CLOSE_BOX_SIZE 18

namespace {

// Answers 1 when the class already exists, so later alerts in the process reuse it; otherwise the
// new class's atom, or 0 when registration fails.
ATOM RegisterAlertClass(HINSTANCE instance, WNDPROC proc) {
    WNDCLASSEXW existing = {};
    existing.cbSize = sizeof(existing);
    if (GetClassInfoExW(instance, ALERT_CLASS_NAME, &existing)) return 1;
    WNDCLASSEXW wc = {};
    wc.cbSize = sizeof(wc);
    wc.lpfnWndProc = proc;
    wc.hInstance = instance;
    wc.hCursor = LoadCursorW(nullptr, IDC_ARROW);
    wc.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_3DFACE + 1);
    wc.lpszClassName = ALERT_CLASS_NAME;
    return RegisterClassExW(&wc);
}

} // namespace

UINT DesktopAlertWnd::ClosedMessage() {
    // Registered on first use and kept in a function static; every window registering the same
    // name gets the same number, so the owner can match it.
    static UINT message = RegisterWindowMessageW(ALERT_CLOSED_MESSAGE_NAME);
    return message;
}

int DesktopAlertWnd::CaptionHeight() const { return Look.SmallCaption ? CAPTION_HEIGHT_SMALL : CAPTION_HEIGHT_LARGE; }

DesktopAlertWnd* DesktopAlertWnd::Create(const Settings& settings, HWND owner, HINSTANCE instance, UINT templateId,
                                         AlertContent* content, POINT at) {
    auto* alert = new DesktopAlertWnd(settings);
    alert->ContentDialog = content;
    alert->Owner = owner;
    // Deleting the alert also deletes content through the destructor, so ownership passes even on
    // this failure.
    if (!RegisterAlertClass(instance, &DesktopAlertWnd::WindowProc)) {
        delete alert;
        return nullptr;
    }
    // Once its window exists the alert ends with it.
    return alert->Make(instance, templateId, at) ? alert : nullptr;
}

BOOL DesktopAlertWnd::Make(HINSTANCE instance, UINT templateId, POINT at) {
    HWND owner = Owner;
    AlertContent* content = ContentDialog;
    // The object goes in as creation data: WindowProc stores it on WM_NCCREATE and sets Hwnd
    // before this call returns, which the lines below rely on. The 100 by 100 size is replaced
    // once the content's size is known.
    HWND made = CreateWindowExW(WS_EX_TOPMOST | WS_EX_TOOLWINDOW | WS_EX_LAYERED, ALERT_CLASS_NAME, u"",
                           WS_POPUP | WS_BORDER | WS_CLIPCHILDREN, at.x, at.y, 100, 100, owner, nullptr, instance,
                           this);
    if (!made) {
        // With no window there is no WM_NCDESTROY to delete the object, so it deletes itself and
        // its content here.
        delete this;
        return FALSE;
    }
    SetLayeredWindowAttributes(Hwnd, 0, Look.Transparency, LWA_ALPHA);

    NONCLIENTMETRICSW metrics = {};
    metrics.cbSize = sizeof(metrics);
    LOGFONTW font = {};
    if (SystemParametersInfoW(SPI_GETNONCLIENTMETRICS, sizeof(metrics), &metrics, 0)) font = metrics.lfCaptionFont;
    else GetObjectW(GetStockObject(DEFAULT_GUI_FONT), sizeof(font), &font);
    font.lfWeight = FW_BOLD;
    // A large caption grows a negative (character-height) font by 2 pixels, e.g. -12 becomes -14;
    // a zero or positive height becomes -14.
    if (!Look.SmallCaption) font.lfHeight = font.lfHeight < 0 ? font.lfHeight - 2 : -14;
    CaptionFont = CreateFontIndirectW(&font);
    Icon = static_cast<HICON>(LoadImageW(instance, MAKEINTRESOURCEW(IDI_STATUS), IMAGE_ICON, 16, 16, 0));

    HWND dialog = content->Create(Hwnd, instance, templateId);
    if (!dialog) {
        DestroyWindow(Hwnd); // deletes the alert
        return FALSE;
    }
    SetWindowLongPtrW(dialog, GWLP_ID, ALERT_CONTENT_ID);
    RECT inner;
    GetWindowRect(dialog, &inner);
    int contentWidth = inner.right - inner.left, contentHeight = inner.bottom - inner.top;
    // The whole window: the border, the caption and the content below it.
    RECT frame = {0, 0, contentWidth, contentHeight + CaptionHeight()};
    AdjustWindowRectEx(&frame, WS_POPUP | WS_BORDER, FALSE, WS_EX_TOOLWINDOW);
    int width = frame.right - frame.left, height = frame.bottom - frame.top;
    // The whole screen is the fallback when SPI_GETWORKAREA fails.
    RECT work = {0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
    SystemParametersInfoW(SPI_GETWORKAREA, 0, &work, 0);
    // Only the right and bottom edges are kept inside the work area: with work.right 1920, at.x
    // 1800 and width 300, x becomes 1620.
    int x = at.x + width > work.right ? work.right - width : at.x;
    int y = at.y + height > work.bottom ? work.bottom - height : at.y;
    SetWindowPos(Hwnd, HWND_TOPMOST, x, y, width, height, SWP_NOACTIVATE);
    SetWindowPos(dialog, nullptr, 0, CaptionHeight(), 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    ShowWindow(dialog, SW_SHOWNA);

    // Right-aligned 5 pixels inside the content's width and centred in the caption: with the large
    // caption y is (28 - 18) / 2 = 5.
    CloseBox = CreateWindowExW(0, u"Button", u"X", WS_CHILD | WS_VISIBLE | BS_PUSHBUTTON | BS_FLAT,
                               contentWidth - CLOSE_BOX_SIZE - 5, (CaptionHeight() - CLOSE_BOX_SIZE) / 2,
                               CLOSE_BOX_SIZE, CLOSE_BOX_SIZE, Hwnd,
                               reinterpret_cast<HMENU>(static_cast<INT_PTR>(ALERT_CLOSE_BOX_ID)), instance, nullptr);
    if (CloseBox) SendMessageW(CloseBox, WM_SETFONT, reinterpret_cast<WPARAM>(CaptionFont), FALSE);

    DWORD effect = Look.Animation == AlertAnimationFade    ? AW_BLEND
                   : Look.Animation == AlertAnimationSlide ? AW_SLIDE | AW_VER_NEGATIVE
                   : Look.Animation == AlertAnimationUnfold ? AW_CENTER
                                                            : 0;
    // A first pass that already ended the utility leaves the alert unseen.
    if (!content->Ending() && (!effect || !AnimateWindow(Hwnd, Look.AnimationSpeed, effect)))
        ShowWindow(Hwnd, SW_SHOWNOACTIVATE);
    // Timer id 1 is the auto-close timer that WindowProc turns into a WM_CLOSE.
    if (Look.AutoCloseTime) SetTimer(Hwnd, 1, Look.AutoCloseTime, nullptr);
    return TRUE;
}

BOOL DesktopAlertWnd::SetCaption(LPCWSTR caption) {
    if (!Hwnd || !SetWindowTextW(Hwnd, caption)) return FALSE;
    RECT strip;
    GetClientRect(Hwnd, &strip);
    // Only the caption strip is invalidated, since PaintCaption draws the title rather than a
    // system caption.
    strip.bottom = CaptionHeight();
    InvalidateRect(Hwnd, &strip, TRUE);
    return TRUE;
}

void DesktopAlertWnd::PaintCaption(HDC dc) {
    RECT client;
    GetClientRect(Hwnd, &client);
    const int h = CaptionHeight();
    // A vertical gradient over the caption strip, darker at the top; TRIVERTEX takes 16 bits per
    // channel, so 0x1E00 is the 8-bit 0x1E.
    TRIVERTEX band[2] = {{0, 0, 0x1E00, 0x4E00, 0x9600, 0}, {client.right, h, 0x4A00, 0x8C00, 0xD800, 0}};
    GRADIENT_RECT whole = {0, 1};
    GradientFill(dc, band, 2, &whole, 1, GRADIENT_FILL_RECT_V);
    int left = 8;
    if (Icon) {
        DrawIconEx(dc, left, (h - 16) / 2, Icon, 16, 16, 0, nullptr, DI_NORMAL);
        left += 22;
    }
    WCHAR title[256] = {};
    GetWindowTextW(Hwnd, title, 256);
    // The text stops short of the close box and ends in an ellipsis when it does not fit; titles
    // beyond 255 characters are cut.
    RECT text = {left, 0, client.right - CLOSE_BOX_SIZE - 12, h};
    HGDIOBJ old = SelectObject(dc, CaptionFont);
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, RGB(255, 255, 255));
    DrawTextW(dc, title, -1, &text, DT_LEFT | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX | DT_END_ELLIPSIS);
    SelectObject(dc, old);
}

LRESULT CALLBACK DesktopAlertWnd::WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_NCCREATE) {
        auto* cs = reinterpret_cast<CREATESTRUCTW*>(lParam);
        SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(cs->lpCreateParams));
        static_cast<DesktopAlertWnd*>(cs->lpCreateParams)->Hwnd = window;
    }
    auto* self = reinterpret_cast<DesktopAlertWnd*>(GetWindowLongPtrW(window, GWLP_USERDATA));
    // Messages sent before WM_NCCREATE find no pointer and get default handling.
    if (!self) return DefWindowProcW(window, message, wParam, lParam);
    switch (message) {
    case WM_PAINT: {
        PAINTSTRUCT ps;
        HDC dc = BeginPaint(window, &ps);
        if (dc) self->PaintCaption(dc);
        EndPaint(window, &ps);
        return 0;
    }
    case WM_COMMAND:
        // Posted so the close box takes the same WM_CLOSE path, with its deferral, as every other
        // request.
        if (LOWORD(wParam) == ALERT_CLOSE_BOX_ID) PostMessageW(window, WM_CLOSE, 0, 0);
        return 0;
    case WM_TIMER:
        if (wParam == 1) {
            // Killed first so the auto-close fires only once.
            KillTimer(window, 1);
            PostMessageW(window, WM_CLOSE, 0, 0);
        }
        return 0;
    // A click on the alert leaves activation with the window the user is working in.
    case WM_MOUSEACTIVATE: return MA_NOACTIVATE;
    case WM_CLOSE: {
        // The content's code is inside a box of its own: it closes the alert once that returns.
        if (self->ContentDialog && self->ContentDialog->Held()) {
            self->ContentDialog->DeferClose();
            return 0;
        }
        // The hiding effect is always a blend, whatever animation showed the alert.
        if (self->Look.Animation != AlertAnimationNone) AnimateWindow(window, self->Look.AnimationSpeed, AW_HIDE | AW_BLEND);
        // The owner hears of it before the window goes, as it does of every way the alert ends.
        self->TellOwner();
        DestroyWindow(window);
        return 0;
    }
    case WM_DESTROY:
        // Destroyed without a close (with its owner, or by the program at its end).
        self->TellOwner();
        return 0;
    case WM_NCDESTROY: {
        // Default handling runs first; the user data is cleared so nothing later reaches the
        // deleted object, and the delete also deletes the content.
        LRESULT r = DefWindowProcW(window, message, wParam, lParam);
        SetWindowLongPtrW(window, GWLP_USERDATA, 0);
        self->Hwnd = nullptr;
        delete self;
        return r;
    }
    default: return DefWindowProcW(window, message, wParam, lParam);
    }
}

void DesktopAlertWnd::TellOwner() {
    // OwnerTold keeps WM_CLOSE followed by WM_DESTROY to one message.
    if (OwnerTold) return;
    OwnerTold = TRUE;
    // SendMessageW waits for the owner, so the alert passed as lParam still exists while it is
    // handled; an owner already destroyed is skipped.
    if (Owner && IsWindow(Owner)) SendMessageW(Owner, ClosedMessage(), 0, reinterpret_cast<LPARAM>(this));
}

DesktopAlertWnd::~DesktopAlertWnd() {
    // The destructor is private, so it runs only from Create, Make or WM_NCDESTROY.
    delete ContentDialog;
    if (CaptionFont) DeleteObject(CaptionFont);
    if (Icon) DestroyIcon(Icon);
}
