// The enlarged colour-adjustment popup (TRVCOLADJUSTPOP): it shows a copy of its sample window's
// picture record, is dragged with the left button held, and closes itself on a double click.
#include "src/controls/colour_adjust_popup.h"

#include "src/controls/driver_windows.h"
#include "src/controls/picture_record.h"

HWND ColourAdjustPopup = nullptr;
POINT ColourAdjustPopupPosition = {};
// Both coordinates start at the sentinel, so a drag move before any button press only puts the
// window back at ColourAdjustPopupPosition.
POINT ColourAdjustDragReference = {COLOUR_ADJUST_NO_REFERENCE, COLOUR_ADJUST_NO_REFERENCE};
HWND ColourAdjustDialogWindow = nullptr;

namespace {

POINT ScreenPoint(HWND window, LPARAM lParam) {
    // The SHORT casts sign-extend the packed words, so points left of or above the client area
    // stay negative.
    POINT point = {SHORT(LOWORD(lParam)), SHORT(HIWORD(lParam))};
    ClientToScreen(window, &point);
    return point;
}

bool HasReference() {
    return ColourAdjustDragReference.x != COLOUR_ADJUST_NO_REFERENCE ||
           ColourAdjustDragReference.y != COLOUR_ADJUST_NO_REFERENCE;
}

// The window follows the pointer's movement since the last step, without changing its size.
void FollowPointer(HWND window, POINT pointer) {
    if (!HasReference()) {
        SetWindowPos(window, nullptr, ColourAdjustPopupPosition.x, ColourAdjustPopupPosition.y, 0,
                     0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
        return;
    }
    RECT rect = {};
    GetWindowRect(window, &rect);
    // Example: with the window's top left at (100, 100), reference (150, 150) and pointer (160,
    // 145), the window moves to (110, 95). The reference then becomes the pointer, so each step
    // adds only the movement since the last one.
    const int x = rect.left + pointer.x - ColourAdjustDragReference.x;
    const int y = rect.top + pointer.y - ColourAdjustDragReference.y;
    SetWindowPos(window, nullptr, x, y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    ColourAdjustPopupPosition = POINT{x, y};
    ColourAdjustDragReference = pointer;
}

} // namespace

LRESULT CALLBACK ColorAdjustPopupWndProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_CREATE:
        // A record that cannot be attached closes the window at once, though creation itself still
        // returns success.
        if (!AttachPictureRecord(window)) SendMessageW(window, WM_CLOSE, 0, 0);
        return 0;
    case WM_DESTROY:
        // The bitmaps the copied record names are its sample window's.
        DetachPictureRecord(window);
        // The global is cleared only while it still names this window, so another popup's handle
        // is left alone.
        if (ColourAdjustPopup == window) ColourAdjustPopup = nullptr;
        return 0;
    case WM_SIZE:
    case PM_REFRESH_NOW: RefreshPictureNow(window); return 0;
    case WM_PAINT: {
        PAINTSTRUCT paint;
        HDC dc = BeginPaint(window, &paint);
        WithPictureRecord(window, [&](PictureRecord& r) { PaintPreview(window, dc, r); });
        EndPaint(window, &paint);
        return 0;
    }
    case WM_LBUTTONDOWN: ColourAdjustDragReference = ScreenPoint(window, lParam); return 0;
    case WM_MOUSEMOVE:
        // The test is for MK_LBUTTON alone, so a move with a modifier key or another button also
        // held does not drag.
        if (wParam == MK_LBUTTON) FollowPointer(window, ScreenPoint(window, lParam));
        return 0;
    case WM_LBUTTONDBLCLK:
        PostMessageW(window, WM_CLOSE, 0, 0);
        // The close is only posted, so the global is cleared and the dialog's check box unchecked
        // right away, keeping the box in step with the closing popup.
        ColourAdjustPopup = nullptr;
        if (ColourAdjustDialogWindow)
            CheckDlgButton(ColourAdjustDialogWindow, COLOUR_ADJUST_POPUP_CHECK_ID, BST_UNCHECKED);
        return 0;
    case PM_SET_ADJUSTED_IMAGE: InvalidateRect(window, nullptr, TRUE); return 0;
    case PM_SET_COLOUR_ADJUSTMENT: {
        const auto* source = reinterpret_cast<const PictureRecord*>(wParam);
        // A null wParam skips the copy and only repaints. Otherwise the whole record is replaced
        // by the sender's.
        if (source) WithPictureRecord(window, [&](PictureRecord& r) { r = *source; });
        InvalidateRect(window, nullptr, TRUE);
        return 0;
    }
    default: return DefWindowProcW(window, message, wParam, lParam);
    }
}
