// The extended-card logic of the Printer page.
#include "src/pages/extended_card.h"

#include <algorithm>

#include "common/language_loader.h"
#include "src/pages/card_side_page_model.h"
#include "src/pages/page_procs.h"
#include "src/sheets/modern_chrome.h"
#include "src/sheets/page_frame.h"
#include "plat/commctrl.h"

WORD ExtendedOverlayIds[EXTENDED_PREVIEW_OVERLAYS];
SHORT LastImageTypeRadio = 0;

namespace {

#define SIDE_LABEL_1 10663
#define SIDE_LABEL_2 10664
#define SECTION_LABEL_1 10665
#define SECTION_LABEL_2 10666

void Show(HWND page, int id, bool shown) {
    if (HWND child = GetDlgItem(page, id)) ShowWindow(child, shown ? SW_SHOW : SW_HIDE);
}

// The classic positions are pixels of the templates' font as the pages were laid out for
// ("MS Sans Serif" 8 at 96 dots per inch: 6 by 13 pixels a dialog unit's 4 by 8); they are
// scaled by the page's own font so that the controls keep their places in its group boxes.
#define CLASSIC_BASE_X 6
#define CLASSIC_BASE_Y 13

POINT OnPage(HWND page, int x, int y) {
    const DriverUiContext* context = PageContext(page);
    if (!context || context->Devmode.Private.ModernLook) return POINT{x, y};
    RECT units = {0, 0, 4, 8};
    MapDialogRect(page, &units);
    return POINT{MulDiv(x, units.right, CLASSIC_BASE_X), MulDiv(y, units.bottom, CLASSIC_BASE_Y)};
}

void MoveTo(HWND page, int id, int x, int y) {
    const POINT at = OnPage(page, x, y);
    if (HWND child = GetDlgItem(page, id))
        SetWindowPos(child, nullptr, at.x, at.y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void ShowLength(HWND page, PrinterPageModel* model, LONG length, BOOL imperial) {
    model->ImageLength = static_cast<SHORT>(length);
    if (model->LengthUpDown) SendMessageW(model->LengthUpDown, UDM_SETPOS32, 0, length);
    FormatDecimalEdit(page, length, imperial);
}

LONG DisplayLength(LONG tenths) { return ShowImperialUnits ? MillimetresToInches(tenths) : tenths; }

// Where the side controls go for the number of sides shown, the look and DpiClass.
void PlaceSideControls(HWND page, const DriverUiContext* context, bool twoSides) {
    const int dpi = std::clamp<int>(context->DpiClass, 0, 2);
    HWND front = GetDlgItem(page, FRONT_FORMAT_BUTTON_ID);
    if (context->Devmode.Private.ModernLook) {
        static constexpr POINT kTwoFront[3] = {{280, 360}, {420, 440}, {490, 550}};
        static constexpr POINT kTwoRotate[3] = {{280, 392}, {420, 480}, {490, 600}};
        static constexpr POINT kOneFront[3] = {{360, 360}, {520, 440}, {600, 550}};
        static constexpr POINT kOneRotate[3] = {{360, 392}, {520, 480}, {600, 600}};
        const POINT button = twoSides ? kTwoFront[dpi] : kOneFront[dpi];
        const POINT rotate = twoSides ? kTwoRotate[dpi] : kOneRotate[dpi];
        MoveTo(page, FRONT_FORMAT_BUTTON_ID, button.x, button.y);
        MoveTo(page, EXTENDED_FRONT_ROTATE, rotate.x, rotate.y);
        if (twoSides && dpi == 1) MoveTo(page, BACK_FORMAT_BUTTON_ID, 624, 440);
        if (twoSides && dpi == 2) MoveTo(page, BACK_FORMAT_BUTTON_ID, 740, 550);
        return;
    }
    if (twoSides) {
        if (dpi == 0) {
            MoveTo(page, FRONT_FORMAT_BUTTON_ID, 57, 170);
            MoveTo(page, EXTENDED_FRONT_ROTATE, 57, 202);
            return;
        }
        const int y = dpi == 2 ? 190 : 170;
        MoveTo(page, FRONT_FORMAT_BUTTON_ID, 110, y);
        MoveTo(page, EXTENDED_FRONT_ROTATE, 110, y + 42);
        MoveTo(page, BACK_FORMAT_BUTTON_ID, 280, y);
        MoveTo(page, EXTENDED_BACK_ROTATE, 280, y + 42);
        const bool sides = IsWindowVisible(GetDlgItem(page, SIDE_LABEL_1));
        MoveTo(page, sides ? SIDE_LABEL_1 : SECTION_LABEL_1, 144, 14);
        MoveTo(page, sides ? SIDE_LABEL_2 : SECTION_LABEL_2, 306, 14);
        return;
    }
    if (dpi == 2) {
        MoveTo(page, FRONT_FORMAT_BUTTON_ID, 190, 190);
        MoveTo(page, EXTENDED_FRONT_ROTATE, 190, 232);
        return;
    }
    // Centred on the printing-options group; the rotate box so that its label is centred.
    RECT group = {}, button = {};
    if (HWND g = GetDlgItem(page, EXTENDED_PRINTING_GROUP)) {
        GetWindowRect(g, &group);
        MapWindowPoints(nullptr, page, reinterpret_cast<POINT*>(&group), 2);
    }
    if (front) GetWindowRect(front, &button);
    const int centre = (group.left + group.right) / 2;
    const int buttonY = OnPage(page, 0, 170).y, rotateY = OnPage(page, 0, 202).y;
    if (front)
        SetWindowPos(front, nullptr, centre - (button.right - button.left) / 2, buttonY, 0, 0,
                     SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    if (HWND rotate = GetDlgItem(page, EXTENDED_FRONT_ROTATE))
        SetWindowPos(rotate, nullptr, centre - (MeasureRotateLabel(page) / 2 + 2), rotateY, 0, 0,
                     SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

} // namespace

void SelectExtendedPreviewLayout(DriverUiContext* context) {
    const PrinterPageModel& p = context->PrinterPage;
    const DWORD key = ExtendedPreviewKey(p.CardSize, p.Landscape != 0, context->CardFrontPage.ColourFormatButton,
                                         context->CardBackPage.ColourFormatButton,
                                         context->CardFrontPage.Rotate180 != 0,
                                         context->CardBackPage.Rotate180 != 0);
    const ExtendedPreviewRow* row = FindExtendedPreviewRow(key);
    if (!row) {
        MessageBoxW(nullptr, u"NO MATCH!", u"NO MATCH", MB_OK);
        return;
    }
    for (int i = 0; i < EXTENDED_PREVIEW_OVERLAYS; ++i) {
        ExtendedPreviewOverlayPosition[i] = {row->Overlays[i].X, row->Overlays[i].Y};
        ExtendedPreviewOverlayGrey[i] = row->Overlays[i].Grey;
        ExtendedOverlayIds[i] = row->Overlays[i].BitmapId;
    }
    if (HWND preview = context->PrinterPage.CardPicture.Window)
        SendMessageW(preview, PM_SET_OVERLAYS, row->Count, reinterpret_cast<LPARAM>(ExtendedOverlayIds));
}

void ApplyTapeLength(PrinterPageModel* model, HWND page) {
    ShowLength(page, model, DisplayLength(TapeLengthTenths(model->TapeLength)), ShowImperialUnits);
}

int CreateColorFormatButtons(HWND page, PrinterPageModel* model, BOOL modern) {
    const POINT front = modern ? POINT{280, 384} : OnPage(page, 57, 170);
    const POINT back = modern ? POINT{454, 360} : OnPage(page, 224, 170);
    const ULONG_PTR cookie = EnterUiActivationContext();
    model->FrontFormatButton.Window =
        CreateWindowExW(0, u"BUTTON", nullptr, WS_CHILD | WS_VISIBLE | BS_OWNERDRAW, front.x, front.y, 94, 30,
                        page, reinterpret_cast<HMENU>(static_cast<INT_PTR>(FRONT_FORMAT_BUTTON_ID)), nullptr,
                        nullptr);
    model->BackFormatButton.Window =
        CreateWindowExW(0, u"BUTTON", nullptr, WS_CHILD | WS_VISIBLE | BS_OWNERDRAW, back.x, back.y, 94, 30,
                        page, reinterpret_cast<HMENU>(static_cast<INT_PTR>(BACK_FORMAT_BUTTON_ID)), nullptr,
                        nullptr);
    LeaveUiActivationContext(cookie);
    if (!model->FrontFormatButton.Window || !model->BackFormatButton.Window) return 1;
    RemoveDoubleClicks(model->FrontFormatButton.Window);
    RemoveDoubleClicks(model->BackFormatButton.Window);
    return 0;
}

void ApplyExtendedCardType(HWND page, DriverUiContext* context) {
    PrinterPageModel* model = &context->PrinterPage;
    const SHORT size = model->CardSize;
    const BOOL imperial = ShowImperialUnits;
    const bool longCard = size >= 3 && size <= 6;
    const LengthLimits limits = ImageLengthLimits(context->Devmode.Private.ModelNumber, longCard ? 3 : size, size, imperial);
    if (model->LengthUpDown) SendMessageW(model->LengthUpDown, UDM_SETRANGE32, limits.Lower, limits.Upper);

    const bool twoSides = size == 1 || size == 2;
    model->ImageType = longCard ? 3 : size;
    if (size == 2) ShowLength(page, model, LimitImageLength(model->ImageLength, limits), imperial);
    if (longCard) {
        EditedFrontFormat = COLOUR_FORMAT_RADIO_K;
        EditedBackFormat = COLOUR_FORMAT_RADIO_K;
        static constexpr LONG kLengths[7] = {0, 0, 0, 0, 1090, 1280, 1400};
        LONG length = model->ImageLength;
        if (size >= 4) length = DisplayLength(kLengths[size]);
        ShowLength(page, model, LimitImageLength(length, limits), imperial);
    }
    Show(page, SIDE_LABEL_1, size == 1);
    Show(page, SIDE_LABEL_2, size == 1);
    Show(page, SECTION_LABEL_1, size == 2);
    Show(page, SECTION_LABEL_2, size == 2);
    Show(page, EXTENDED_BACK_ROTATE, twoSides);
    Show(page, BACK_FORMAT_BUTTON_ID, twoSides);

    UpdateCardSideControls(context, &context->Devmode, page);
    PlaceSideControls(page, context, twoSides);

    SelectExtendedPreviewLayout(context);
    LoadSideBitmaps(context);
    for (HWND button : {model->FrontFormatButton.Window, model->BackFormatButton.Window})
        if (button) InvalidateRect(button, nullptr, TRUE);
    PostMessageW(page, PM_RECACHE_RECTS, 0, 0);
}

void LeaveImageLengthEdit(HWND page, DriverUiContext* context) {
    PrinterPageModel* model = &context->PrinterPage;
    const BOOL imperial = ShowImperialUnits;
    LONG value = ParseDecimalEdit(page);
    if (!imperial) value /= 10;
    const LengthLimits limits =
        ImageLengthLimits(context->Devmode.Private.ModelNumber, model->ImageType, model->CardSize, imperial);
    ShowLength(page, model, LimitImageLength(value, limits), imperial);
}

void OnImageLengthScroll(HWND page, DriverUiContext* context, WPARAM wParam) {
    PrinterPageModel* model = &context->PrinterPage;
    const LONG position = static_cast<SHORT>(HIWORD(wParam));
    ShowLength(page, model, position, ShowImperialUnits);
}
