// The picture windows TRVSTATIC, TRVCOLADJUST and TRVSTATICXTDPRV. A page gives a window its base
// picture, overlays, a colour-adjusted image or a colour adjustment through the private messages;
// a double click on the colour-adjustment sample opens the enlarged popup beside its dialog, and a
// click on the extended card preview steps the Printer page's card type.
#include "src/controls/colour_adjust_popup.h"
#include "src/controls/driver_windows.h"
#include "src/controls/picture_record.h"
#include "src/controls/bitmap_library.h"
#include "src/dll_main.h"
#include "src/model_number.h"
#include "src/pages/printer_page_model.h"
#include "src/sheets/page_frame.h"

#define CARD_TYPE_COUNT 7
#define COLOUR_ADJUST_SAMPLE_REQUEST 0x40000

namespace {

void DeleteOverlays(PictureRecord& r) {
    for (int i = 0; i < PICTURE_MAX_OVERLAYS; ++i)
        for (HBITMAP* bitmap : {&r.Overlays[i], &r.OverlayMasks[i]}) {
            if (*bitmap) DeleteObject(*bitmap);
            *bitmap = nullptr;
        }
    r.OverlayCount = 0;
}

void ReleasePictures(PictureRecord& r) {
    if (r.Mask) DeleteObject(r.Mask);
    if (r.AdjustedImage) DeleteObject(r.AdjustedImage);
    r.Mask = r.AdjustedImage = nullptr;
    DeleteOverlays(r);
}

// The Printer page's extended card preview steps to the next card type, and the page hears of it
// as of a choice in its card type list.
void StepCardType(HWND window) {
    if (LastModelNumber != 22 && LastModelNumber != 41) return;
    if (GetDlgCtrlID(window) == EXTENDED_PREVIEW_ID)
        CardSizeChoice = SHORT((CardSizeChoice + 1) % CARD_TYPE_COUNT);
    HWND page = GetParent(window);
    HWND combo = GetDlgItem(page, CARD_SIZE_COMBO_ID);
    SendMessageW(combo, CB_SETCURSEL, WPARAM(CardSizeChoice), 0);
    SendMessageW(page, WM_COMMAND, MAKELONG(CARD_SIZE_COMBO_ID, CBN_SELCHANGE),
                 reinterpret_cast<LPARAM>(combo));
}

void OpenPopup(HWND window) {
    HWND parent = GetParent(window);
    if (!ColourAdjustPopup) {
        RECT parentRect = {};
        GetWindowRect(parent, &parentRect);
        ColourAdjustPopupPosition = POINT{parentRect.left - COLOUR_ADJUST_POPUP_SIZE,
                                          parentRect.top - COLOUR_ADJUST_POPUP_RAISE};
        const ULONG_PTR cookie = EnterUiActivationContext();
        ColourAdjustPopup = CreateWindowExW(
            0, TRV_CLASS_COLOUR_ADJUST_POPUP, nullptr,
            WS_POPUP | WS_VISIBLE | WS_CLIPSIBLINGS | WS_BORDER | WS_THICKFRAME,
            ColourAdjustPopupPosition.x, ColourAdjustPopupPosition.y, COLOUR_ADJUST_POPUP_SIZE,
            COLOUR_ADJUST_POPUP_SIZE, window, nullptr, UiModule, nullptr);
        LeaveUiActivationContext(cookie);
        if (!ColourAdjustPopup) return;
        ColourAdjustDragReference = POINT{COLOUR_ADJUST_NO_REFERENCE, COLOUR_ADJUST_NO_REFERENCE};
    }
    // The colour-adjustment dialog answers by sending its current adjustment.
    SendMessageW(parent, WM_HSCROLL, COLOUR_ADJUST_SAMPLE_REQUEST,
                 reinterpret_cast<LPARAM>(GetDlgItem(parent, COLOUR_ADJUST_SLIDER_ID)));
    UpdateWindow(ColourAdjustPopup);
    ShowWindow(ColourAdjustPopup, SW_SHOW);
    BringWindowToTop(parent);
    SetWindowPos(parent, HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
    SetForegroundWindow(parent);
    if (ColourAdjustDialogWindow)
        CheckDlgButton(ColourAdjustDialogWindow, COLOUR_ADJUST_POPUP_CHECK_ID, BST_CHECKED);
}

void InvalidateWithPopup(HWND window) {
    InvalidateRect(window, nullptr, TRUE);
    if (ColourAdjustPopup) InvalidateRect(ColourAdjustPopup, nullptr, TRUE);
}

} // namespace

LRESULT CALLBACK StaticPreviewWndProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_CREATE:
        if (!AttachPictureRecord(window)) SendMessageW(window, WM_CLOSE, 0, 0);
        return 0;
    case WM_DESTROY:
        if (ColourAdjustPopup) {
            DestroyWindow(ColourAdjustPopup);
            ColourAdjustPopup = nullptr;
        }
        WithPictureRecord(window, ReleasePictures);
        DetachPictureRecord(window);
        return 0;
    case WM_PAINT: {
        PAINTSTRUCT paint;
        HDC dc = BeginPaint(window, &paint);
        WithPictureRecord(window, [&](PictureRecord& r) { PaintPreview(window, dc, r); });
        EndPaint(window, &paint);
        return 0;
    }
    case WM_LBUTTONUP:
        StepCardType(window);
        return 1;
    case WM_LBUTTONDBLCLK:
        OpenPopup(window);
        return 0;
    case PM_SET_PICTURE:
        WithPictureRecord(window, [&](PictureRecord& r) {
            DeleteOverlays(r);
            r.Adjusted = 0;
            r.Base = reinterpret_cast<HBITMAP>(lParam);
            if (r.Mask) DeleteObject(r.Mask);
            r.Mask = r.Base ? MakeMaskBitmap(r.Base, PICTURE_KEY_COLOUR) : nullptr;
            r.StripOffset = 0;
        });
        break;
    case PM_REDRAW:
        if (!wParam) return 0;
        break;
    case PM_SET_OVERLAYS:
        WithPictureRecord(window, [&](PictureRecord& r) {
            DeleteOverlays(r);
            r.OverlayIds = reinterpret_cast<const WORD*>(lParam);
            const WPARAM count = r.OverlayIds ? wParam : 0;
            r.OverlayCount = WORD(count > PICTURE_MAX_OVERLAYS ? PICTURE_MAX_OVERLAYS : count);
            // Each overlay shows what lies under its key-coloured pixels, as the base does.
            for (int i = 0; i < r.OverlayCount; ++i) {
                r.Overlays[i] = LoadLibraryBitmap(r.OverlayIds[i]);
                r.OverlayMasks[i] = r.Overlays[i] ? MakeMaskBitmap(r.Overlays[i], PICTURE_KEY_COLOUR) : nullptr;
            }
        });
        break;
    case PM_SET_ADJUSTED_IMAGE:
        WithPictureRecord(window, [&](PictureRecord& r) {
            if (r.AdjustedImage) DeleteObject(r.AdjustedImage);
            r.Adjusted = 1;
            r.AdjustedImage = reinterpret_cast<HBITMAP>(lParam);
        });
        break;
    case PM_SET_COLOUR_ADJUSTMENT:
        WithPictureRecord(window, [&](PictureRecord& r) {
            r.PopupShown = 0;
            r.ColourAdjustment = reinterpret_cast<const COLORADJUSTMENT*>(lParam);
            if (!ColourAdjustPopup) return;
            r.PopupShown = 1;
            // The popup takes a copy of the whole record.
            SendMessageW(ColourAdjustPopup, PM_SET_COLOUR_ADJUSTMENT, reinterpret_cast<WPARAM>(&r),
                         lParam);
        });
        break;
    case PM_SET_FIT:
        WithPictureRecord(window, [&](PictureRecord& r) { r.Fit = LONG(lParam); });
        break;
    case PM_REFRESH_NOW:
        RefreshPictureNow(window);
        if (ColourAdjustPopup) SendMessageW(ColourAdjustPopup, PM_REFRESH_NOW, 0, 0);
        return 0;
    default: return DefWindowProcW(window, message, wParam, lParam);
    }
    // The six picture messages end here: the window and the popup are drawn anew.
    InvalidateWithPopup(window);
    return 0;
}
