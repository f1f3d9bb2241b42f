/*
 * Implements the control helpers declared in its header with plain dialog-item messages. Most
 * helpers look the control up by id and do nothing, or give 0 or FALSE, when the page's template
 * lacks it, so pages need no checks of their own. CreateBitmapPicture puts a library bitmap into a
 * new TRVSTATIC window and records both in a PagePicture; DeletePictureBitmap later frees that
 * bitmap. ClassicPageColours answers the colour messages of the classic pages of two models.
 */
#include "src/pages/advanced_controls.h"

#include "common/language_loader.h"
#include "src/controls/bitmap_library.h"
#include "src/controls/driver_windows.h"
#include "src/dll_main.h"
#include "src/sheets/modern_chrome.h"
#include "plat/commctrl.h"
#include "src/sheets/page_frame.h"

// Resetting first keeps a repeated fill from doubling the entries. An id with no text still adds
// an empty entry, so list indexes stay in step with the order of textIds.
void FillComboWithTexts(HWND page, int id, const WORD* textIds, int count) {
    SendDlgItemMessageW(page, id, CB_RESETCONTENT, 0, 0);
    for (int i = 0; i < count; ++i) {
        LPCWSTR text = LoadText(textIds[i]);
        SendDlgItemMessageW(page, id, CB_ADDSTRING, 0,
                            reinterpret_cast<LPARAM>(text ? text : u""));
    }
}

void SelectComboIndex(HWND page, int id, int index) {
    const LRESULT count = SendDlgItemMessageW(page, id, CB_GETCOUNT, 0, 0);
    // CB_GETCOUNT is 0 for an empty or missing list, so index 0 is sent then. For example, index 5
    // in a three-entry list selects entry 0.
    if (index < 0 || index >= count) index = 0;
    SendDlgItemMessageW(page, id, CB_SETCURSEL, static_cast<WPARAM>(index), 0);
}

SHORT ReadComboIndex(HWND page, int id) {
    if (!GetDlgItem(page, id)) return 0;
    const LRESULT index = SendDlgItemMessageW(page, id, CB_GETCURSEL, 0, 0);
    // CB_GETCURSEL gives CB_ERR (-1) when nothing is selected; that reads as 0, the same as a
    // missing control.
    return index < 0 ? 0 : static_cast<SHORT>(index);
}

LONG ReadCheckBox(HWND page, int id) {
    if (!GetDlgItem(page, id)) return 0;
    // An indeterminate box counts as unticked.
    return IsDlgButtonChecked(page, id) == BST_CHECKED ? 1 : 0;
}

void ShowControl(HWND page, int id, BOOL show) {
    if (HWND control = GetDlgItem(page, id)) ShowWindow(control, show ? SW_SHOW : SW_HIDE);
}

void EnableControl(HWND page, int id, BOOL enable) {
    if (HWND control = GetDlgItem(page, id)) EnableWindow(control, enable);
}

BOOL ControlRectInPage(HWND page, int id, RECT* rect) {
    HWND control = GetDlgItem(page, id);
    if (!control || !GetWindowRect(control, rect)) return FALSE;
    // GetWindowRect gives screen coordinates. Mapping both corners from the desktop (nullptr) into
    // the page turns them into page client coordinates, which is what placing a new child window
    // beside the control needs.
    MapWindowPoints(nullptr, page, reinterpret_cast<LPPOINT>(rect), 2);
    return TRUE;
}

BOOL CreateBitmapPicture(HWND page, int id, int x, int y, int width, int height, WORD bitmapId,
                         PagePicture* picture) {
    // Cleared first, so a failed call leaves nothing for the caller to free.
    picture->Window = nullptr;
    picture->Bitmap = nullptr;
    // A picture given less room than its bitmap shows the whole bitmap scaled down.
    HBITMAP bitmap = FitBitmap(LoadLibraryBitmap(bitmapId), SIZE{width, height});
    // Without a fitted bitmap the call ends before any window is made.
    if (!bitmap) return FALSE;
    // The window is created inside the UI activation context, which is entered and left around
    // this single call.
    const ULONG_PTR cookie = EnterUiActivationContext();
    HWND window = CreateWindowExW(0, u"TRVSTATIC", u"", WS_CHILD | WS_VISIBLE, x, y, width,
                                  height, page, reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)),
                                  UiModule,
                                  nullptr);
    LeaveUiActivationContext(cookie);
    if (!window) {
        // After a failed creation the bitmap is held by nothing else, so it is deleted here.
        DeleteObject(bitmap);
        return FALSE;
    }
    // wParam 1 with the bitmap in lParam hands the bitmap to the window. The PagePicture also
    // keeps the handle so that DeletePictureBitmap can free it later.
    SendMessageW(window, PM_SET_PICTURE, 1, reinterpret_cast<LPARAM>(bitmap));
    picture->Window = window;
    picture->Bitmap = bitmap;
    return TRUE;
}

void DeletePictureBitmap(PagePicture* picture) {
    // Clearing the handle makes a repeated call do nothing.
    if (picture->Bitmap) DeleteObject(picture->Bitmap);
    picture->Bitmap = nullptr;
}

BOOL IsCurrentSheetPage(HWND page) {
    // The page's parent is the property sheet, which answers with the window of its current page.
    return reinterpret_cast<HWND>(SendMessageW(GetParent(page), PSM_GETCURRENTPAGEHWND, 0, 0)) == page;
}

BOOL ClassicPageColours(HWND page, const DriverUiContext* context, UINT message, WPARAM wParam,
                        LPARAM lParam, INT_PTR* result) {
    const SHORT model = context->Devmode.Private.ModelNumber;
    // Only models 22 and 41 are painted this way. For other models, and for other messages, FALSE
    // leaves the message to the page.
    if (model != 22 && model != 41) return FALSE;
    if (message != WM_CTLCOLORSTATIC && message != WM_CTLCOLORDLG) return FALSE;
    // Static controls that DisabledFieldColours claims keep the colours it sets; only the others
    // get the page brush.
    if (message == WM_CTLCOLORSTATIC &&
        DisabledFieldColours(reinterpret_cast<HDC>(wParam), reinterpret_cast<HWND>(lParam), result))
        return TRUE;
    // The white stock brush is used when there is no modern page brush; stock objects need no
    // deleting.
    HBRUSH brush = ModernPageBrush ? ModernPageBrush : static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH));
    if (message == WM_CTLCOLORSTATIC) {
        // A transparent background lets the brush show behind the text of static controls.
        SetBkMode(reinterpret_cast<HDC>(wParam), TRANSPARENT);
        SetTextColor(reinterpret_cast<HDC>(wParam), MODERN_TEXT_COLOUR);
    }
    *result = reinterpret_cast<INT_PTR>(brush);
    return TRUE;
}
