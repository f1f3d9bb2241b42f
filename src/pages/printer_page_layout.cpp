// The pictures of the Printer page. The classic page stacks the model's logo, a large picture, the
// printer and a card in the picture column on the left; the modern tab shows a card picture beside
// its controls (its header pictures are the chrome's); the extended-card models show a preview of
// the card type and two colour-format buttons instead.
#include "src/pages/printer_page.h"

#include <algorithm>

#include "src/controls/bitmap_library.h"
#include "src/controls/driver_windows.h"
#include "src/dll_main.h"
#include "src/pages/extended_card.h"
#include "src/pages/printer_page_pictures.h"
#include "src/pages/printer_page_settings.h"
#include "src/sheets/modern_chrome.h"
#include "src/sheets/page_frame.h"

#define PRINTER_PICTURE_CREATE_WIDTH 145
#define PRINTER_PICTURE_CREATE_HEIGHT 137
#define LOGO_CREATE_WIDTH 96
#define LOGO_CREATE_HEIGHT 37
#define PICTURE_GAP 6
#define EXTENDED_PREVIEW_WIDTH 350
#define EXTENDED_SIDE_LABEL 10663
#define EXTENDED_PREVIEW_HEIGHT 120

namespace {

RECT RectInPage(HWND page, int id) {
    RECT rect = {};
    if (HWND control = GetDlgItem(page, id)) {
        GetWindowRect(control, &rect);
        MapWindowPoints(nullptr, page, reinterpret_cast<LPPOINT>(&rect), 2);
    }
    return rect;
}

BOOL Exists(const RECT& rect) { return rect.right > rect.left; }

SIZE BitmapSize(HBITMAP bitmap) {
    BITMAP info = {};
    GetBitmapInfo(&info, nullptr, bitmap);
    return SIZE{info.bmWidth, info.bmHeight};
}

HWND CreatePicture(HWND page, LPCWSTR className, int id, int x, int y, int cx, int cy,
                   LPVOID parameter = nullptr) {
    const ULONG_PTR cookie = EnterUiActivationContext();
    HWND window = CreateWindowExW(0, className, nullptr, WS_CHILD | WS_VISIBLE, x, y, cx, cy, page,
                                  reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)), UiModule,
                                  parameter);
    LeaveUiActivationContext(cookie);
    return window;
}

// Gives a picture window its bitmap (deleting the one it showed before); a centred picture is
// re-centred on its middle point with the bitmap's size.
void SetPicture(PagePicture& picture, HBITMAP bitmap, BOOL recentre) {
    if (!picture.Window) {
        if (bitmap) DeleteObject(bitmap);
        return;
    }
    SendMessageW(picture.Window, PM_SET_PICTURE, 1, reinterpret_cast<LPARAM>(bitmap));
    if (picture.Bitmap && picture.Bitmap != bitmap) DeleteObject(picture.Bitmap);
    picture.Bitmap = bitmap;
    if (!recentre || !bitmap) return;
    RECT rect;
    GetWindowRect(picture.Window, &rect);
    MapWindowPoints(nullptr, GetParent(picture.Window), reinterpret_cast<LPPOINT>(&rect), 2);
    const SIZE size = BitmapSize(bitmap);
    const int cx = (rect.left + rect.right) / 2, cy = (rect.top + rect.bottom) / 2;
    MoveWindow(picture.Window, cx - size.cx / 2, cy - size.cy / 2, size.cx, size.cy, TRUE);
}

// The control whose top the printer picture takes: the first combo of the template, button 10541 on
// the single-sided line, label 10538 on model 1.
RECT PrinterPictureReference(HWND page, const PrinterPageModel& model) {
    if (model.ModelNumber == 1) return RectInPage(page, PP_IMAGE_SIZE_LABEL);
    if (model.SingleSidedLine) return RectInPage(page, PP_CLEAN);
    RECT first = {};
    for (int id : {PP_VARIANT, PP_SIDES, PP_CARD_SIZE, PP_ORIENTATION}) {
        const RECT rect = RectInPage(page, id);
        if (Exists(rect) && (!Exists(first) || rect.top < first.top)) first = rect;
    }
    return first;
}

// The classic picture column (group box 22084), from the top: the model's logo, the large picture
// (scaled down to the column's width when it is wider), the printer picture (at the height of its
// reference control where the column leaves room for the card below it, else right below the
// pictures above), and the card picture in what is left above the anchor check box. Centred on
// the anchor, as the templates place it. The pictures share the column's height, none over
// another: the card and the large picture give up height first.
BOOL CreateClassicPictures(HWND page, DriverUiContext* context) {
    PrinterPageModel& model = context->PrinterPage;
    const SHORT m = model.ModelNumber;
    const RECT group = RectInPage(page, PP_PICTURE_GROUP);
    const RECT anchor = RectInPage(page, PP_ANCHOR);
    const int middle = (anchor.left + anchor.right) / 2;

    if (IsExtendedCardLine(m)) {
        // The preview fills the picture group under the side labels (scaled down where the
        // group is less tall than the preview), centred.
        const RECT label = RectInPage(page, EXTENDED_SIDE_LABEL);
        const int top = std::max<int>(label.bottom, group.top + 2 * PICTURE_GAP) + PICTURE_GAP / 2;
        const int height = std::min(EXTENDED_PREVIEW_HEIGHT, int(group.bottom) - PICTURE_GAP - top);
        const int width = EXTENDED_PREVIEW_WIDTH * height / EXTENDED_PREVIEW_HEIGHT;
        const int left = (group.left + group.right) / 2 - width / 2;
        model.CardPicture.Window = CreatePicture(page, TRV_CLASS_EXTENDED_PREVIEW, EXTENDED_PREVIEW_ID,
                                                 left, top, width, height);
        return model.CardPicture.Window != nullptr;
    }

    const int column = group.right - group.left - 2 * PICTURE_GAP;
    const int bottom = anchor.bottom < group.bottom - PICTURE_GAP ? anchor.bottom : group.bottom - PICTURE_GAP;
    int y = group.top + 2 * PICTURE_GAP;
    const BOOL logo = ModelLogoId(m, model.ModelVariant) != 0;
    const BOOL card = m != 1;
    const BOOL tall = model.SingleSidedLine || m == 23;
    const int cardWanted = card ? (tall ? 128 : 86) : 0;
    // What the printer, the logo and the gaps take; the rest is the large picture's and the card's.
    const int fixed = PRINTER_PICTURE_CREATE_HEIGHT + PICTURE_GAP + (logo ? LOGO_CREATE_HEIGHT + PICTURE_GAP : 0) +
                      (card ? PICTURE_GAP : 0);
    const int rest = std::max(0, bottom - y - fixed);
    model.LargePicture.Bitmap = FitBitmap(model.LargePicture.Bitmap, SIZE{column, column});
    const SIZE largeWanted = BitmapSize(model.LargePicture.Bitmap);
    const int cardHeight = card ? std::min(cardWanted, std::max(rest - largeWanted.cy, rest / 2)) : 0;
    const int largeHeight = std::min<int>(largeWanted.cy, rest - cardHeight);
    if (largeHeight < largeWanted.cy)
        model.LargePicture.Bitmap = FitBitmap(model.LargePicture.Bitmap, SIZE{column, std::max(1, largeHeight)});

    if (logo) {
        model.Logo.Window = CreatePicture(page, TRV_CLASS_STATIC, PP_CARD_PICTURE_ID,
                                          middle - LOGO_CREATE_WIDTH / 2, y, LOGO_CREATE_WIDTH,
                                          LOGO_CREATE_HEIGHT);
        if (!model.Logo.Window) return FALSE;
        y += LOGO_CREATE_HEIGHT + PICTURE_GAP;
    }
    const SIZE large = BitmapSize(model.LargePicture.Bitmap);
    model.LargePicture.Window = CreatePicture(page, TRV_CLASS_STATIC, PP_CARD_PICTURE_ID,
                                              middle - large.cx / 2, y, large.cx, large.cy);
    if (!model.LargePicture.Window) return FALSE;
    y += large.cy + PICTURE_GAP;

    const RECT reference = PrinterPictureReference(page, model);
    int printerTop = reference.top > y ? reference.top : y;
    const int printerLowest = bottom - (card ? cardHeight + PICTURE_GAP : 0) - PRINTER_PICTURE_CREATE_HEIGHT;
    if (printerTop > printerLowest) printerTop = std::max(y, printerLowest);
    PrinterPicturePoint = POINT{middle, printerTop + PRINTER_PICTURE_CREATE_HEIGHT / 2};
    model.PrinterPicture.Window =
        CreatePicture(page, TRV_CLASS_PRINTER_BITMAP, PP_PICTURE_GROUP,
                      middle - PRINTER_PICTURE_CREATE_WIDTH / 2, printerTop,
                      PRINTER_PICTURE_CREATE_WIDTH, PRINTER_PICTURE_CREATE_HEIGHT, context);
    if (!model.PrinterPicture.Window) return FALSE;

    if (card) {
        model.CardPicture.Window = CreatePicture(page, TRV_CLASS_STATIC, PP_CARD_PICTURE_ID, middle - column / 2,
                                                 bottom - cardHeight, column, std::max(1, cardHeight));
        if (!model.CardPicture.Window) return FALSE;
    }
    return TRUE;
}

// The right edge of the modern page's input controls in the column beside the navigation buttons
// (labels are left out: their boxes reach further than their texts).
int RightOfControls(HWND page) {
    const RECT navigation = RectInPage(page, NAV_BUTTON_FIRST);
    int right = navigation.right;
    for (HWND child = GetWindow(page, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) {
        const int id = GetDlgCtrlID(child);
        WCHAR className[16] = {};
        GetClassNameW(child, className, 16);
        if (id == PP_STATUS || id == PP_ANCHOR || (id >= NAV_BUTTON_FIRST && id <= NAV_BUTTON_LAST) ||
            !(GetWindowLongPtrW(child, GWL_STYLE) & WS_VISIBLE) || lstrcmpiW(className, u"Static") == 0)
            continue;
        const RECT rect = RectInPage(page, id);
        if (rect.top >= navigation.top && rect.right > right) right = rect.right;
    }
    return right;
}

// The bottom of the lowest shown control of the page (below the header) that reaches into the
// columns from left to right; the top of the navigation buttons when none does.
int LowestControlOver(HWND page, int left, int right) {
    const RECT navigation = RectInPage(page, NAV_BUTTON_FIRST);
    int lowest = navigation.top;
    for (HWND child = GetWindow(page, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) {
        const int id = GetDlgCtrlID(child);
        if (id == PP_STATUS || id == EXTENDED_PREVIEW_ID || !(GetWindowLongPtrW(child, GWL_STYLE) & WS_VISIBLE))
            continue;
        RECT rect = {};
        GetWindowRect(child, &rect);
        MapWindowPoints(nullptr, page, reinterpret_cast<LPPOINT>(&rect), 2);
        if (rect.top >= navigation.top && rect.left < right && rect.right > left && rect.bottom > lowest)
            lowest = rect.bottom;
    }
    return lowest;
}

BOOL CreateModernCardPicture(HWND page, DriverUiContext* context) {
    PrinterPageModel& model = context->PrinterPage;
    const SHORT m = model.ModelNumber;
    if (m == 1) return TRUE;
    const RECT status = RectInPage(page, PP_STATUS);
    RECT client;
    GetClientRect(page, &client);
    if (IsExtendedCardLine(m)) {
        // Above the card type's label, in the column right of the navigation buttons and below
        // the header; smaller (the preview scales its card down) where that room is smaller.
        const RECT label = RectInPage(page, PP_CARD_TYPE_LABEL);
        const RECT navigation = RectInPage(page, NAV_BUTTON_FIRST);
        const int columnLeft = navigation.right + PICTURE_GAP;
        const int height = std::min({EXTENDED_PREVIEW_HEIGHT, int(label.top - PICTURE_GAP - navigation.top),
                                     EXTENDED_PREVIEW_HEIGHT * (int(client.right) - PICTURE_GAP - columnLeft) /
                                         EXTENDED_PREVIEW_WIDTH});
        const int width = EXTENDED_PREVIEW_WIDTH * height / EXTENDED_PREVIEW_HEIGHT;
        const int left = std::max(columnLeft, std::min(int(label.left), int(client.right) - PICTURE_GAP - width));
        model.CardPicture.Window = CreatePicture(page, TRV_CLASS_EXTENDED_PREVIEW, EXTENDED_PREVIEW_ID, left,
                                                 label.top - height - PICTURE_GAP, width, height);
        return model.CardPicture.Window != nullptr;
    }
    // At the right edge above the status button: right of the page's controls, narrower (keeping
    // its proportions) where they leave less room; or, when that leaves it small, below the
    // lowest control over it, lower where that is roomier.
    const BOOL tall = model.SingleSidedLine;
    const SIZE natural = {tall ? 130 : 213, tall ? 130 : 138};
    const int right = client.right - PICTURE_GAP, bottom = status.top - PICTURE_GAP;
    SIZE beside = natural;
    const int room = right - (RightOfControls(page) + PICTURE_GAP);
    if (room < beside.cx) beside = room > 0 ? SIZE{room, natural.cy * room / natural.cx} : SIZE{0, 0};
    SIZE below = natural;
    for (int pass = 0; pass < 3; ++pass) {
        const int free = bottom - (LowestControlOver(page, right - below.cx, right) + PICTURE_GAP);
        below = free < natural.cy ? (free > 0 ? SIZE{natural.cx * free / natural.cy, free} : SIZE{0, 0}) : natural;
    }
    const SIZE size = below.cx * below.cy > beside.cx * beside.cy ? below : beside;
    model.CardPicture.Window = CreatePicture(page, TRV_CLASS_STATIC, EXTENDED_PREVIEW_ID, right - size.cx,
                                             bottom - size.cy, size.cx, size.cy);
    return model.CardPicture.Window != nullptr;
}

} // namespace

BOOL LoadPrinterPagePictures(DriverUiContext* context) {
    PrinterPageModel& model = context->PrinterPage;
    const PrivateSettings& p = context->Devmode.Private;
    const SHORT m = model.ModelNumber;
    const WORD largeId = p.ModernLook ? ModernHeaderPictureId(context)
                                      : LargePictureId(m, FALSE, context->DpiClass, p.ImperialUnits != 0);
    for (PagePicture* picture : {&model.LargePicture, &model.Logo}) {
        if (picture->Bitmap) DeleteObject(picture->Bitmap);
        picture->Bitmap = nullptr;
    }
    // Without the bitmap library the sheet opens without pictures; a library that lacks a picture
    // of the model fails the sheet.
    if (!LoadBitmapLibrary()) return TRUE;
    model.LargePicture.Bitmap = largeId ? LoadLibraryBitmap(largeId) : nullptr;
    model.Logo.Bitmap = LoadLibraryBitmap(FirstLogoId(m));
    return (model.LargePicture.Bitmap || !largeId) && model.Logo.Bitmap;
}

BOOL CreatePrinterPagePictures(HWND page, DriverUiContext* context) {
    PrinterPageModel& model = context->PrinterPage;
    const SHORT m = model.ModelNumber;
    const BOOL modern = IsModernPage(context);
    if (!(modern ? CreateModernCardPicture(page, context) : CreateClassicPictures(page, context)))
        return FALSE;
    // The modern tab's header pictures come between its card picture and its buttons.
    if (modern && !ModernPageCreate(page, context)) return FALSE;
    if (IsExtendedCardLine(m) && CreateColorFormatButtons(page, &model, modern)) return FALSE;
    return TRUE;
}

void ReloadCardPicture(HWND page, DriverUiContext* context) {
    (void)page;
    PrinterPageModel& model = context->PrinterPage;
    const WORD id = CardPictureId(model.ModelNumber, model.CardSize, IsModernPage(context));
    if (!id || !model.CardPicture.Window) return;
    RECT room = {};
    GetClientRect(model.CardPicture.Window, &room);
    SetPicture(model.CardPicture, FitBitmap(LoadLibraryBitmap(id), SIZE{room.right, room.bottom}), TRUE);
}

void ReloadModelLogo(HWND page, DriverUiContext* context) {
    (void)page;
    PrinterPageModel& model = context->PrinterPage;
    if (IsModernPage(context) || !model.Logo.Window) return;
    SetPicture(model.Logo, LoadLibraryBitmap(ModelLogoId(model.ModelNumber, model.ModelVariant)), TRUE);
}

void ReloadVariantHeader(HWND page, DriverUiContext* context) {
    PrinterPageModel& model = context->PrinterPage;
    if (!IsModernPage(context) || model.ModelNumber != 0) return;
    PagePicture header = {GetDlgItem(page, HEADER_LARGE_PICTURE_ID), model.LargePicture.Bitmap};
    if (!header.Window) return;
    SetPicture(header, LoadLibraryBitmap(Model0LargePictureId(model.ModelVariant)), FALSE);
    model.LargePicture.Bitmap = header.Bitmap;
}

HWND PrinterPictureWindow(HWND page, DriverUiContext* context) {
    if (IsModernPage(context)) return GetDlgItem(page, HEADER_PRINTER_PICTURE_ID);
    return context->PrinterPage.PrinterPicture.Window;
}

void ReleasePrinterPagePictures(DriverUiContext* context) {
    PrinterPageModel& model = context->PrinterPage;
    for (PagePicture* picture : {&model.CardPicture, &model.LargePicture, &model.Logo}) {
        if (picture->Bitmap) DeleteObject(picture->Bitmap);
        picture->Bitmap = nullptr;
        picture->Window = nullptr;
    }
    for (PagePicture* button : {&model.FrontFormatButton, &model.BackFormatButton}) {
        if (button->Bitmap) DeleteObject(button->Bitmap);
        button->Bitmap = nullptr;
        button->Window = nullptr;
    }
}
