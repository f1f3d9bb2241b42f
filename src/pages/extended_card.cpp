// The extended-card logic of the Printer page.
#include "src/pages/extended_card.h"

#include <algorithm>

#include "common/control_text_width.h"
#include "common/language_loader.h"
#include "src/pages/card_page_pictures.h"
#include "src/pages/card_side_page_model.h"
#include "src/pages/page_procs.h"
#include "src/pages/printer_page.h"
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
// scaled by the page's own font so that the controls keep their places in its group boxes, at
// every screen class.
#define CLASSIC_BASE_X 6
#define CLASSIC_BASE_Y 13
// The modern rows of side options: between a side's label, its button and its rotate box, and
// between the rows.
#define MODERN_SIDE_GAP 4
#define FORMAT_BUTTON_WIDTH 94
#define FORMAT_BUTTON_HEIGHT 30

POINT OnClassicPage(HWND page, int x, int y) {
    RECT units = {0, 0, 4, 8};
    MapDialogRect(page, &units);
    return POINT{MulDiv(x, units.right, CLASSIC_BASE_X), MulDiv(y, units.bottom, CLASSIC_BASE_Y)};
}

void MoveControl(HWND page, int id, int x, int y) {
    if (HWND child = GetDlgItem(page, id))
        SetWindowPos(child, nullptr, x, y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void ShowLength(HWND page, PrinterPageModel* model, LONG length, BOOL imperial) {
    model->ImageLength = static_cast<SHORT>(length);
    if (model->LengthUpDown) SendMessageW(model->LengthUpDown, UDM_SETPOS32, 0, length);
    FormatDecimalEdit(page, length, imperial);
}

LONG DisplayLength(LONG tenths) { return ShowImperialUnits ? MillimetresToInches(tenths) : tenths; }

// The modern tab: under "Printing options" and its status button, one row per side shown: the
// side's label (when two sides are shown), its colour-format button and its rotate box; the back's
// row below the front's. Placed from the template's controls, so that the rows follow the page at
// every screen class and stay above the sheet's buttons.
void PlaceModernSideControls(HWND page, SHORT cardSize) {
    const bool twoSides = cardSize == 1 || cardSize == 2;
    const RECT heading = ControlRect(page, EXTENDED_PRINTING_GROUP);
    const RECT status = ControlRect(page, PP_STATUS);
    const int top = std::max(heading.bottom, status.bottom) + MODERN_SIDE_GAP;
    const int labels[2][2] = {{SIDE_LABEL_1, SIDE_LABEL_2}, {SECTION_LABEL_1, SECTION_LABEL_2}};
    const int* shown = labels[cardSize == 2 ? 1 : 0];
    int labelWidth = 0;
    if (twoSides)
        for (int side = 0; side < 2; ++side)
            if (HWND label = GetDlgItem(page, shown[side]))
                labelWidth = std::max(labelWidth, static_cast<int>(ControlTextWidth(label)));
    const int buttonLeft = heading.left + (labelWidth ? labelWidth + MODERN_SIDE_GAP : 0);
    const int rows[2][2] = {{FRONT_FORMAT_BUTTON_ID, EXTENDED_FRONT_ROTATE},
                            {BACK_FORMAT_BUTTON_ID, EXTENDED_BACK_ROTATE}};
    for (int side = 0; side < (twoSides ? 2 : 1); ++side) {
        const int y = top + side * (FORMAT_BUTTON_HEIGHT + MODERN_SIDE_GAP);
        if (twoSides)
            if (HWND label = GetDlgItem(page, shown[side])) {
                const RECT at = ControlRect(page, shown[side]);
                SetWindowPos(label, nullptr, heading.left, y + (FORMAT_BUTTON_HEIGHT - (at.bottom - at.top)) / 2,
                             labelWidth, at.bottom - at.top, SWP_NOZORDER | SWP_NOACTIVATE);
            }
        MoveControl(page, rows[side][0], buttonLeft, y);
        const RECT rotate = ControlRect(page, rows[side][1]);
        MoveControl(page, rows[side][1], buttonLeft + FORMAT_BUTTON_WIDTH + 2 * MODERN_SIDE_GAP,
                    y + (FORMAT_BUTTON_HEIGHT - (rotate.bottom - rotate.top)) / 2);
    }
}

// The classic page keeps the templates' places for two sides and centres the front's button and
// rotate box on the printing-options group for one side (the rotate box so that its label is
// centred).
void PlaceClassicSideControls(HWND page, bool twoSides) {
    // The buttons keep their size at every screen class: a rotate box stays below its button.
    const POINT button = OnClassicPage(page, 57, 170);
    const int rotateTop = std::max<int>(OnClassicPage(page, 0, 202).y, button.y + FORMAT_BUTTON_HEIGHT + 1);
    if (twoSides) {
        MoveControl(page, FRONT_FORMAT_BUTTON_ID, button.x, button.y);
        MoveControl(page, EXTENDED_FRONT_ROTATE, button.x, rotateTop);
        const RECT back = ControlRect(page, BACK_FORMAT_BUTTON_ID), backRotate = ControlRect(page, EXTENDED_BACK_ROTATE);
        MoveControl(page, EXTENDED_BACK_ROTATE, backRotate.left, std::max<int>(backRotate.top, back.bottom + 1));
        return;
    }
    const RECT group = ControlRect(page, EXTENDED_PRINTING_GROUP);
    const int centre = (group.left + group.right) / 2;
    MoveControl(page, FRONT_FORMAT_BUTTON_ID, centre - FORMAT_BUTTON_WIDTH / 2, button.y);
    MoveControl(page, EXTENDED_FRONT_ROTATE, centre - (MeasureRotateLabel(page) / 2 + 2), rotateTop);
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
    // The modern tab places them with the rest of the side controls when it shows the card type.
    const POINT front = modern ? POINT{0, 0} : OnClassicPage(page, 57, 170);
    const POINT back = modern ? POINT{0, 0} : OnClassicPage(page, 224, 170);
    const ULONG_PTR cookie = EnterUiActivationContext();
    model->FrontFormatButton.Window =
        CreateWindowExW(0, u"BUTTON", nullptr, WS_CHILD | WS_VISIBLE | BS_OWNERDRAW, front.x, front.y,
                        FORMAT_BUTTON_WIDTH, FORMAT_BUTTON_HEIGHT,
                        page, reinterpret_cast<HMENU>(static_cast<INT_PTR>(FRONT_FORMAT_BUTTON_ID)), nullptr,
                        nullptr);
    model->BackFormatButton.Window =
        CreateWindowExW(0, u"BUTTON", nullptr, WS_CHILD | WS_VISIBLE | BS_OWNERDRAW, back.x, back.y,
                        FORMAT_BUTTON_WIDTH, FORMAT_BUTTON_HEIGHT,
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
    if (context->Devmode.Private.ModernLook) PlaceModernSideControls(page, size);
    else PlaceClassicSideControls(page, twoSides);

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
