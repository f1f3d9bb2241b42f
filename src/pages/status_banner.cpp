// The status banner (TRVBNRSTATUS): one line of text from the language library, centred on a
// green, red or yellow band with a sunken frame, set by the status dialogs with three private
// messages.
#include <cstring>

#include "common/language_loader.h"
#include "plat/kernel.h"
#include "src/controls/driver_windows.h"
#include "src/dll_main.h"
#include "src/pages/page_procs.h"
#include "src/pages/status_dialog.h"
#include "src/sheets/page_frame.h"

namespace {

// The banner's text is at most this many characters.
constexpr int kBannerTextChars = 255;
// Point size of the banner font, converted to pixels with the screen's vertical DPI.
constexpr int kBannerPoints = 13;

// The state pointer lives in the window's extra bytes at offset 0; it is null before WM_CREATE and
// after WM_DESTROY.
StatusBannerState* StateOf(HWND window) {
    return reinterpret_cast<StatusBannerState*>(GetWindowLongPtrW(window, 0));
}

// Any kind other than green or yellow, BANNER_RED included, paints red.
COLORREF FillColour(DWORD kind) {
    switch (kind) {
    case BANNER_GREEN: return RGB(0, 255, 0);
    case BANNER_YELLOW: return RGB(255, 255, 0);
    default: return RGB(255, 0, 0);
    }
}

HFONT CreateBannerFont(HDC dc, BOOL bold) {
    LOGFONTW font = {};
    GetObjectW(GetStockObject(ANSI_VAR_FONT), sizeof font, &font);
    font.lfCharSet = ANSI_CHARSET;
    font.lfWidth = 0;
    font.lfWeight = bold ? FW_BOLD : FW_NORMAL;
    std::memcpy(font.lfFaceName, u"Verdana", sizeof(u"Verdana"));
    // At 96 pixels per inch: 13 × 96 / 72 = 17 pixels, a positive height, so it is the cell
    // height.
    font.lfHeight = kBannerPoints * GetDeviceCaps(dc, LOGPIXELSY) / 72;
    font.lfOutPrecision = OUT_TT_ONLY_PRECIS;
    font.lfPitchAndFamily = FF_SWISS | VARIABLE_PITCH;
    return CreateFontIndirectW(&font);
}

void PaintStatusBanner(HWND window, HDC dc, const StatusBannerState* state) {
    RECT client = {};
    GetClientRect(window, &client);
    // r and b are the last pixel column and row, where the frame's right and bottom edges go.
    const int w = client.right, h = client.bottom, r = w - 1, b = h - 1;
    const int saved = SaveDC(dc);

    // The sunken frame: shadow on the left and top, highlight on the right and bottom.
    HPEN shadow = CreatePen(PS_SOLID, 1, GetSysColor(COLOR_BTNSHADOW));
    HPEN highlight = CreatePen(PS_SOLID, 1, GetSysColor(COLOR_BTNHIGHLIGHT));
    SelectObject(dc, shadow);
    MoveToEx(dc, 0, b, nullptr);
    LineTo(dc, 0, 0);
    LineTo(dc, r, 0);
    SelectObject(dc, highlight);
    LineTo(dc, r, b);
    LineTo(dc, 0, b);

    // The band, outlined with the pen still selected.
    const COLORREF fill = FillColour(state->ColourKind);
    HBRUSH brush = CreateSolidBrush(fill);
    SelectObject(dc, brush);
    // The right and bottom bounds w + 1 and h + 1 lie past the client area, so only the left and
    // top outline edges fall inside it.
    Rectangle(dc, 1, 1, w + 1, h + 1);

    HFONT font = CreateBannerFont(dc, state->Bold != 0);
    if (font) SelectObject(dc, font);
    WCHAR text[kBannerTextChars + 1] = {};
    // A TextId of 0, or text that cannot be loaded, leaves the zeroed buffer and an empty line;
    // longer text is cut at 255 characters and stays terminated.
    if (LPCWSTR loaded = state->TextId ? LoadText(state->TextId) : nullptr) {
        int n = 0;
        while (n < kBannerTextChars && loaded[n]) text[n] = loaded[n], ++n;
    }
    const int length = lstrlenW(text);
    // White on red, black on green and yellow.
    SetTextColor(dc, state->ColourKind == BANNER_RED ? RGB(255, 255, 255) : RGB(0, 0, 0));
    SetBkMode(dc, OPAQUE);
    SetBkColor(dc, fill);
    SIZE extent = {};
    GetTextExtentPoint32W(dc, text, length, &extent);
    // Clipped to the band inside the frame, so that the opaque text box keeps the frame's shadow.
    RECT band = {1, 1, w, h};
    // Centred on the last pixel: for w = 200 and a 60-pixel-wide text, x = 199 / 2 − 30 = 69; the
    // extra −1 lifts the text a pixel.
    ExtTextOutW(dc, r / 2 - extent.cx / 2, b / 2 - extent.cy / 2 - 1, ETO_CLIPPED | ETO_OPAQUE, &band,
                text, UINT(length), nullptr);

    // Restoring the DC deselects the pens, brush and font, which must happen before they are
    // deleted below.
    RestoreDC(dc, saved);
    DeleteObject(shadow);
    DeleteObject(highlight);
    DeleteObject(brush);
    if (font) DeleteObject(font);
}

} // namespace

LRESULT CALLBACK StatusBannerWndProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_CREATE: {
        auto* state = static_cast<StatusBannerState*>(
            HeapAlloc(GetProcessHeap(), HEAP_ZERO_MEMORY, sizeof(StatusBannerState)));
        // Returning −1 makes CreateWindowExW fail, so CreateStatusBanner returns null and the
        // status dialog ends with PAGE_PICTURE_FAILED.
        if (!state) return -1; // the window is not made
        SetWindowLongPtrW(window, 0, reinterpret_cast<LONG_PTR>(state));
        return 0;
    }
    case WM_DESTROY:
        // The slot is cleared so a later message finds no state and does nothing.
        if (StatusBannerState* state = StateOf(window)) HeapFree(GetProcessHeap(), 0, state);
        SetWindowLongPtrW(window, 0, 0);
        return 0;
    case WM_PAINT: {
        PAINTSTRUCT paint = {};
        HDC dc = BeginPaint(window, &paint);
        if (const StatusBannerState* state = StateOf(window)) PaintStatusBanner(window, dc, state);
        EndPaint(window, &paint);
        return 0;
    }
    case BNM_SETTEXT:
    case BNM_SETBOLD:
    case BNM_SETCOLOUR: {
        StatusBannerState* state = StateOf(window);
        if (!state) return 0;
        if (message == BNM_SETTEXT) state->TextId = DWORD(lParam);
        else if (message == BNM_SETBOLD) state->Bold = LOWORD(lParam);
        else state->ColourKind = DWORD(lParam);
        // A zero wParam only stores the value; SetStatusBanner sends 0, so repainting is left to
        // its caller.
        if (wParam) InvalidateRect(window, nullptr, TRUE);
        return 0;
    }
    default: return DefWindowProcW(window, message, wParam, lParam);
    }
}

HWND CreateStatusBanner(HWND dialog) {
    HWND placeholder = GetDlgItem(dialog, STATUS_BANNER_PLACEHOLDER);
    if (!placeholder) return nullptr;
    RECT rect = {};
    GetWindowRect(placeholder, &rect);
    // The placeholder's screen rectangle becomes dialog client coordinates; a RECT passed as two
    // points maps both corners.
    MapWindowPoints(nullptr, dialog, reinterpret_cast<LPPOINT>(&rect), 2);
    // The window is created inside the UI activation context, left again right after.
    const ULONG_PTR cookie = EnterUiActivationContext();
    HWND banner = CreateWindowExW(0, TRV_CLASS_STATUS_BANNER, u"", WS_CHILD | WS_VISIBLE, rect.left,
                                  rect.top, rect.right - rect.left, rect.bottom - rect.top, dialog,
                                  reinterpret_cast<HMENU>(INT_PTR(STATUS_BANNER_ID)), UiModule, nullptr);
    LeaveUiActivationContext(cookie);
    return banner;
}

// Checked in this order: a remote printer is always yellow, even with a valid status, and a
// missing status wins over a due cleaning.
BannerLook StatusBannerLook(BOOL remote, BOOL statusValid, BOOL cleaningDue) {
    if (remote) return {BANNER_REMOTE_TEXT, FALSE, BANNER_YELLOW};
    if (!statusValid) return {BANNER_NOT_CONNECTED_TEXT, FALSE, BANNER_RED};
    if (cleaningDue) return {BANNER_CLEAN_REQUIRED_TEXT, TRUE, BANNER_RED};
    return {BANNER_CONNECTED_TEXT, TRUE, BANNER_GREEN};
}

void SetStatusBanner(HWND banner, const BannerLook& look) {
    SendMessageW(banner, BNM_SETTEXT, 0, LPARAM(look.TextId));
    SendMessageW(banner, BNM_SETBOLD, 0, LPARAM(look.Bold));
    SendMessageW(banner, BNM_SETCOLOUR, 0, LPARAM(look.ColourKind));
}
