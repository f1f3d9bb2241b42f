// The navigation column of the modern look: the owner-drawn buttons 22001 to 22008 with their
// backgrounds, labels and icons by model group and screen class, the colour-format buttons of
// models 22 and 41, and the frame around the page area.
#include <initializer_list>

#include "common/devmode_defaults.h"
#include "common/language_loader.h"
#include "src/controls/bitmap_library.h"
#include "src/pages/card_side_page_model.h"
#include "src/sheets/modern_chrome.h"
#include "src/sheets/page_frame.h"

namespace {

#define NAV_BUTTON_COUNT (NAV_BUTTON_LAST - NAV_BUTTON_FIRST + 1)
#define PRINTER_ICON 0 // the label's icon is the model's printer icon
#define GREY_LABEL_COLOUR 0xC0C0C0
#define HIGHLIGHT_GREY 233

struct NavigationEntry {
    WORD TextId; // 0: no button
    WORD IconId; // PRINTER_ICON for 22001
};

// Labels and icons of the buttons by model group.
const NavigationEntry kModel1[NAV_BUTTON_COUNT] = {
    {5060, PRINTER_ICON}, {5070, 24310}, {5080, 24311}, {5100, 24313}, {5110, 24314}, {5120, 24315}};
const NavigationEntry kExtendedCard[NAV_BUTTON_COUNT] = {
    {5060, PRINTER_ICON}, {5011, 24310}, {5090, 24312}, {5100, 24313}, {5110, 24314}, {5120, 24315}};
const NavigationEntry kModel0[NAV_BUTTON_COUNT] = {
    {5060, PRINTER_ICON}, {5070, 24310}, {5080, 24311}, {5090, 24312},
    {13000, 24316},       {5100, 24313}, {5110, 24314}, {5120, 24315}};
const NavigationEntry kOthers[NAV_BUTTON_COUNT] = {
    {5060, PRINTER_ICON}, {5070, 24310}, {5080, 24311}, {5090, 24312},
    {5100, 24313},        {5110, 24314}, {5120, 24315}};

// The model's printer icon (model 0 by its variant); 0 for a model without one.
struct PrinterIconRow {
    SHORT Model;
    WORD Icon;
};
const PrinterIconRow kPrinterIcons[] = {
    {1, 24566},  {7, 24540},  {8, 24542},  {9, 24568},  {10, 24530}, {11, 24544}, {12, 24548},
    {13, 24552}, {14, 24572}, {15, 24574}, {16, 24554}, {17, 24536}, {18, 24570}, {19, 24546},
    {20, 24532}, {21, 24534}, {22, 24598}, {23, 24550}, {24, 24558}, {25, 24576}, {26, 24578},
    {27, 24556}, {28, 24582}, {29, 24580}, {30, 24538}, {31, 24550}, {32, 24588}, {33, 24590},
    {34, 24592}, {35, 24595}, {36, 24594}, {37, 24600}, {38, 24602}, {39, 24604}, {40, 24606},
    {41, 24608}, {42, 24610}, {43, 24614}, {44, 24612}, {45, 24616}, {46, 24618}, {47, 24620},
    {48, 24622}, {49, 24624}, {50, 24626}, {51, 24630}, {52, 24631}, {53, 24584}, {54, 24628},
};

// Where the icon sits on each background.
struct IconPosition {
    WORD Background;
    POINT At;
};
const IconPosition kIconPositions[] = {
    {12220, {2, 2}},   {12221, {14, 8}},  {12222, {22, 15}}, {12223, {4, 4}},   {12224, {16, 10}},
    {12225, {27, 20}}, {12226, {5, 8}},   {12227, {10, 14}}, {12228, {20, 25}}, {12229, {7, 10}},
    {12230, {12, 16}}, {12231, {25, 30}}, {12232, {5, 0}},   {12233, {7, 2}},   {12234, {15, 10}},
    {12235, {6, 1}},   {12236, {9, 4}},   {12237, {18, 13}},
};

// Colour-format button pictures by the side's edited format: pressed and normal.
WORD FormatButtonBitmap(WORD format, BOOL pressed) {
    const WORD base = pressed ? 24510 : 24513;
    if (format == COLOUR_FORMAT_RADIO_YMC) return WORD(base + 1);
    if (format == COLOUR_FORMAT_RADIO_K) return WORD(base + 2);
    return base; // YMCK
}

bool IsExtendedCardModel(SHORT model) { return model == 22 || model == 41; }

const NavigationEntry* EntriesOf(SHORT model) {
    if (model == 1) return kModel1;
    if (IsExtendedCardModel(model)) return kExtendedCard;
    if (model == 0) return kModel0;
    return kOthers;
}

// The first background of the group by screen class: normal, or pressed.
WORD Background(SHORT model, SHORT family, SHORT dpiClass, BOOL pressed) {
    WORD first = 12220; // all others
    if (model == 1 || IsExtendedCardModel(model)) first = 12226;
    else if (family == PRINTER_FAMILY_OLDER) first = 12232;
    const int dpi = dpiClass >= 0 && dpiClass <= 2 ? dpiClass : 0;
    return WORD(first + (pressed ? 3 : 0) + dpi);
}

POINT IconPositionOf(WORD background) {
    for (const IconPosition& p : kIconPositions)
        if (p.Background == background) return p.At;
    return POINT{0, 0};
}

WORD PrinterIcon(SHORT model, SHORT variant) {
    if (model == 0) return variant >= 1 && variant <= 3 ? WORD(24560 + 2 * (variant - 1)) : 0;
    for (const PrinterIconRow& row : kPrinterIcons)
        if (row.Model == model) return row.Icon;
    return 0;
}

SIZE SizeOf(HBITMAP bitmap) {
    BITMAP info = {};
    if (bitmap) GetObjectW(bitmap, sizeof info, &info);
    return SIZE{info.bmWidth, info.bmHeight};
}

void CopyBitmap(HDC dc, HBITMAP bitmap) {
    const SIZE size = SizeOf(bitmap);
    HDC source = CreateCompatibleDC(dc);
    HGDIOBJ old = SelectObject(source, bitmap);
    BitBlt(dc, 0, 0, size.cx, size.cy, source, 0, 0, SRCCOPY);
    SelectObject(source, old);
    DeleteDC(source);
}

void BlendIcon(HDC dc, HBITMAP icon, POINT at) {
    const SIZE size = SizeOf(icon);
    HDC source = CreateCompatibleDC(dc);
    HGDIOBJ old = SelectObject(source, icon);
    const BLENDFUNCTION blend = {AC_SRC_OVER, 0, 255, AC_SRC_ALPHA};
    AlphaBlend(dc, at.x, at.y, size.cx, size.cy, source, 0, 0, size.cx, size.cy, blend);
    SelectObject(source, old);
    DeleteDC(source);
}

void FillHighlight(HDC dc, const RECT& item) {
    const COLOR16 grey = COLOR16(HIGHLIGHT_GREY << 8);
    TRIVERTEX vertices[2] = {{item.left + 2, item.top + 1, grey, grey, grey, 0},
                             {item.right - 2, item.bottom - 2, grey, grey, grey, 0}};
    GRADIENT_RECT rect = {0, 1};
    GradientFill(dc, vertices, 2, &rect, 1, GRADIENT_FILL_RECT_V);
}

void DrawFormatButton(HWND page, const DRAWITEMSTRUCT* item) {
    const WORD format = item->CtlID == FRONT_FORMAT_BUTTON_ID ? EditedFrontFormat : EditedBackFormat;
    HBITMAP bitmap = LoadLibraryBitmap(FormatButtonBitmap(format, (item->itemState & ODS_SELECTED) != 0));
    (void)page;
    if (!bitmap) return;
    CopyBitmap(item->hDC, bitmap);
    DeleteObject(bitmap);
}

RECT RectInPage(HWND page, HWND control) {
    RECT rect = {};
    if (control) {
        GetWindowRect(control, &rect);
        MapWindowPoints(nullptr, page, reinterpret_cast<LPPOINT>(&rect), 2);
    }
    return rect;
}

} // namespace

BOOL IsNavigationButtonGreyed(const DriverUiContext* context, WORD id) {
    return id == NAV_BUTTON_FIRST + 2 && PrinterLine(context->Devmode.Private.ModelNumber) == LINE_GB;
}

void DrawNavigationButton(HWND page, const DRAWITEMSTRUCT* item) {
    if (!item) return;
    if (item->CtlID == FRONT_FORMAT_BUTTON_ID || item->CtlID == BACK_FORMAT_BUTTON_ID) {
        DrawFormatButton(page, item);
        return;
    }
    if (item->CtlID < NAV_BUTTON_FIRST || item->CtlID > NAV_BUTTON_LAST) return;
    DriverUiContext* context = PageContext(page);
    if (!context) return;
    const WORD id = WORD(item->CtlID);
    const int index = id - NAV_BUTTON_FIRST;
    const SHORT model = context->Devmode.Private.ModelNumber;
    const SHORT dpi = context->DpiClass;
    static const POINT kTextShift[3] = {{0, -1}, {8, -3}, {16, -3}};
    RECT text = item->rcItem;
    const POINT shift = kTextShift[dpi >= 0 && dpi <= 2 ? dpi : 0];
    OffsetRect(&text, shift.x, shift.y);

    const BOOL pressed = (item->itemState & ODS_SELECTED) != 0;
    if (pressed) {
        OffsetRect(&text, 1, 1);
        NavigationPageMask = 1u << index;
        if (CurrentNavigationButton != id) {
            const WORD previous = CurrentNavigationButton;
            CurrentNavigationButton = id;
            if (HWND other = GetDlgItem(page, previous)) InvalidateRect(other, nullptr, TRUE);
        }
    }
    HDC dc = item->hDC;
    const WORD background = Background(model, context->Devmode.Private.PrinterFamily, dpi, pressed);
    HGDIOBJ oldFont = SelectObject(dc, ModernLabelFont);
    const COLORREF oldColour =
        SetTextColor(dc, IsNavigationButtonGreyed(context, id) ? GREY_LABEL_COLOUR : MODERN_TEXT_COLOUR);
    if (HBITMAP bitmap = LoadLibraryBitmap(background)) {
        CopyBitmap(dc, bitmap);
        DeleteObject(bitmap);
    }
    if (NavigationPageMask & (1u << index)) FillHighlight(dc, item->rcItem);

    const NavigationEntry& entry = EntriesOf(model)[index];
    if (LPCWSTR label = entry.TextId ? LoadText(entry.TextId) : nullptr) {
        RECT measured = text;
        measured.left += NavigationTextOffset;
        DrawTextW(dc, label, -1, &measured, DT_WORDBREAK | DT_CALCRECT);
        RECT placed = text;
        placed.left += NavigationTextOffset;
        const int height = measured.bottom - measured.top;
        placed.top = text.top + (text.bottom - text.top - height) / 2;
        placed.bottom = placed.top + height;
        const int oldMode = SetBkMode(dc, TRANSPARENT);
        DrawTextW(dc, label, -1, &placed, DT_WORDBREAK);
        SetBkMode(dc, oldMode);
    }
    const WORD icon = entry.IconId == PRINTER_ICON && index == 0
                          ? PrinterIcon(model, context->PrinterPage.ModelVariant)
                          : entry.IconId;
    if (HBITMAP bitmap = icon ? LoadLibraryBitmap(icon) : nullptr) {
        BlendIcon(dc, bitmap, IconPositionOf(background));
        DeleteObject(bitmap);
    }
    SetTextColor(dc, oldColour);
    SelectObject(dc, oldFont);
}

void PaintPageFrame(HWND page) {
    PAINTSTRUCT paint;
    HDC dc = BeginPaint(page, &paint);
    DriverUiContext* context = PageContext(page);
    if (context) {
        const SHORT model = context->Devmode.Private.ModelNumber;
        WORD last = NAV_BUTTON_FIRST + 6; // 22007
        int lower = 0;
        if (model == 1 || IsExtendedCardModel(model)) {
            last = NAV_BUTTON_FIRST + 5;
        } else if (context->Devmode.Private.PrinterFamily == PRINTER_FAMILY_OLDER) {
            last = NAV_BUTTON_LAST;
            lower = 1;
        }
        const RECT first = RectInPage(page, GetDlgItem(page, NAV_BUTTON_FIRST));
        const RECT bottom = RectInPage(page, GetDlgItem(page, last));
        const RECT apply = RectInPage(page, GetDlgItem(GetParent(page), SHEET_APPLY_BUTTON_ID));
        HPEN pen = CreatePen(PS_SOLID, 1, MODERN_FRAME_COLOUR);
        HGDIOBJ oldPen = SelectObject(dc, pen);
        HGDIOBJ oldBrush = SelectObject(dc, GetStockObject(NULL_BRUSH));
        Rectangle(dc, first.left, first.top - 1, apply.right + 7, bottom.bottom + lower);
        SelectObject(dc, oldBrush);
        SelectObject(dc, oldPen);
        DeleteObject(pen);
    }
    EndPaint(page, &paint);
}
