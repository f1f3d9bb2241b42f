// The navigation column of the modern look: the owner-drawn buttons 22001 to 22008 with their
// backgrounds, labels and icons by model group and screen class, the colour-format buttons of
// models 22 and 41, and the frame around the page area.
#include <algorithm>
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
#define GREYED_ICON_OPACITY 160 // of 255
#define HIGHLIGHT_GREY 233
#define NAV_ICON_MARGIN 2 // above and below the icon
#define NAV_TEXT_GAP 6    // between the icon and the label
#define NAV_TEXT_MARGIN 4 // right of the label
#define NAV_LABEL_LINES 4
#define NAV_LABEL_CHARS 128
#define FRAME_MARGIN 2 // between the frame and the lowest control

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

// The background stretched over the whole button, so that its rounded edges show at every size.
void StretchBackground(HDC dc, HBITMAP bitmap, const RECT& item) {
    const SIZE size = SizeOf(bitmap);
    HDC source = CreateCompatibleDC(dc);
    HGDIOBJ old = SelectObject(source, bitmap);
    const int mode = SetStretchBltMode(dc, HALFTONE);
    StretchBlt(dc, item.left, item.top, item.right - item.left, item.bottom - item.top, source, 0, 0,
               size.cx, size.cy, SRCCOPY);
    SetStretchBltMode(dc, mode);
    SelectObject(source, old);
    DeleteDC(source);
}

// Where the icon goes: at the background's icon offset across, centred down the button, scaled
// down (keeping its proportions) to the button's height less a margin.
RECT IconRect(HBITMAP icon, const RECT& item, POINT offset) {
    const SIZE size = SizeOf(icon);
    int height = size.cy, width = size.cx;
    const int room = item.bottom - item.top - 2 * NAV_ICON_MARGIN;
    if (height > room && height > 0) {
        width = width * room / height;
        height = room;
    }
    const int top = item.top + (item.bottom - item.top - height) / 2;
    return RECT{item.left + offset.x, top, item.left + offset.x + width, top + height};
}

void BlendIcon(HDC dc, HBITMAP icon, const RECT& at, BYTE opacity) {
    const SIZE size = SizeOf(icon);
    HDC source = CreateCompatibleDC(dc);
    HGDIOBJ old = SelectObject(source, icon);
    const BLENDFUNCTION blend = {AC_SRC_OVER, 0, opacity, AC_SRC_ALPHA};
    AlphaBlend(dc, at.left, at.top, at.right - at.left, at.bottom - at.top, source, 0, 0, size.cx, size.cy, blend);
    SelectObject(source, old);
    DeleteDC(source);
}

// The icon of a greyed button: its colours turned to a light grey (the pixels keep their alpha,
// which the icon's colours are premultiplied by), or nothing when it cannot be made.
HBITMAP WashedOutIcon(HBITMAP icon) {
    const SIZE size = SizeOf(icon);
    if (size.cx <= 0 || size.cy <= 0) return nullptr;
    BITMAPINFO info = {};
    info.bmiHeader = BITMAPINFOHEADER{sizeof(BITMAPINFOHEADER), size.cx, -size.cy, 1, 32, BI_RGB, 0, 0, 0, 0, 0};
    void* bits = nullptr;
    HBITMAP washed = CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    if (!washed) return nullptr;
    HDC screen = GetDC(nullptr);
    const int rows = bits ? GetDIBits(screen, icon, 0, UINT(size.cy), bits, &info, DIB_RGB_COLORS) : 0;
    ReleaseDC(nullptr, screen);
    if (rows != size.cy) {
        DeleteObject(washed);
        return nullptr;
    }
    auto* pixel = static_cast<BYTE*>(bits);
    for (LONG i = 0; i < size.cx * size.cy; ++i, pixel += 4) {
        const int alpha = pixel[3];
        const int grey = (pixel[2] * 30 + pixel[1] * 59 + pixel[0] * 11) / 100;
        // Half-way from the grey to white (white premultiplied is the pixel's alpha).
        const BYTE light = BYTE(std::min(alpha, grey + (alpha - grey) / 2));
        pixel[0] = pixel[1] = pixel[2] = light;
    }
    return washed;
}

// The icon at its place: in colour, or washed out on a greyed button.
void DrawIcon(HDC dc, HBITMAP icon, const RECT& at, BOOL greyed) {
    if (!greyed) {
        BlendIcon(dc, icon, at, 255);
        return;
    }
    if (HBITMAP washed = WashedOutIcon(icon)) {
        BlendIcon(dc, washed, at, GREYED_ICON_OPACITY);
        DeleteObject(washed);
    }
}

int TextWidth(HDC dc, const WCHAR* text, int count) {
    SIZE extent = {};
    GetTextExtentPoint32W(dc, text, count, &extent);
    return extent.cx;
}

// Writes into line the longest start of text[0, count) that fits width with an ellipsis after it.
void ShortenWithEllipsis(HDC dc, const WCHAR* text, int count, int width, WCHAR* line, int capacity) {
    static const WCHAR kEllipsis = 0x2026;
    int keep = std::min(count, capacity - 2);
    for (; keep > 0; --keep) {
        lstrcpynW(line, text, keep + 1);
        line[keep] = kEllipsis;
        line[keep + 1] = 0;
        if (TextWidth(dc, line, keep + 1) <= width) break;
    }
    while (keep > 0 && text[keep - 1] == u' ') --keep;
    line[keep] = kEllipsis;
    line[keep + 1] = 0;
}

// East Asian wide characters: a line may break before and after each of them.
bool IsWide(WCHAR c) {
    return (c >= 0x1100 && c <= 0x115F) || (c >= 0x2E80 && c <= 0xA4CF) || (c >= 0xAC00 && c <= 0xD7A3) ||
           (c >= 0xF900 && c <= 0xFAFF) || (c >= 0xFE30 && c <= 0xFE4F) || (c >= 0xFF00 && c <= 0xFF60) ||
           (c >= 0xFFE0 && c <= 0xFFE6);
}

// The end of the piece of the label at from (the blanks before it included): a word, or one wide
// character.
int PieceEnd(LPCWSTR label, int from, int length) {
    int at = from;
    while (at < length && label[at] == u' ') ++at;
    if (at < length && IsWide(label[at])) return at + 1;
    while (at < length && label[at] != u' ' && !IsWide(label[at])) ++at;
    return at;
}

// Whether the label, broken into lines at blanks and around wide characters, fits the rectangle
// in the DC's font.
bool LabelFits(HDC dc, LPCWSTR label, const RECT& room) {
    RECT measured = {0, 0, room.right - room.left, 0};
    DrawTextW(dc, label, -1, &measured, DT_CALCRECT | DT_WORDBREAK | DT_NOPREFIX);
    return measured.right <= room.right - room.left && measured.bottom <= room.bottom - room.top;
}

// Draws the label broken into lines (at blanks and around wide characters) within the rectangle,
// centred down it; a word wider than the rectangle, and the end of a label with more lines than
// the rectangle holds, are shortened with an ellipsis.
void DrawLabel(HDC dc, LPCWSTR label, const RECT& room) {
    TEXTMETRICW metrics = {};
    GetTextMetricsW(dc, &metrics);
    const int lineHeight = metrics.tmHeight > 0 ? metrics.tmHeight : 1;
    const int width = room.right - room.left;
    const int maxLines = std::max(1, int(room.bottom - room.top) / lineHeight);
    WCHAR lines[NAV_LABEL_LINES][NAV_LABEL_CHARS] = {};
    int count = 0;
    const int length = lstrlenW(label);
    int start = 0;
    while (start < length && count < std::min(maxLines, NAV_LABEL_LINES)) {
        while (start < length && label[start] == u' ') ++start;
        // The most pieces from start that fit the width.
        int fitting = start;
        for (int next = PieceEnd(label, start, length); next > fitting; next = PieceEnd(label, next, length)) {
            if (TextWidth(dc, label + start, next - start) > width) break;
            fitting = next;
        }
        const bool last = count + 1 == std::min(maxLines, NAV_LABEL_LINES);
        WCHAR* line = lines[count];
        if (fitting == start || (last && fitting < length)) {
            // A piece too wide for a line, or more text than lines: shortened.
            const int end = last ? length : PieceEnd(label, start, length);
            ShortenWithEllipsis(dc, label + start, end - start, width, line, NAV_LABEL_CHARS);
            start = end;
        } else {
            lstrcpynW(line, label + start, std::min(fitting - start + 1, NAV_LABEL_CHARS));
            start = fitting;
        }
        ++count;
    }
    int y = room.top + (room.bottom - room.top - count * lineHeight) / 2;
    for (int i = 0; i < count; ++i, y += lineHeight) {
        RECT at = {room.left, y, room.right, y + lineHeight};
        DrawTextW(dc, lines[i], -1, &at, DT_SINGLELINE | DT_NOPREFIX);
    }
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

    // The highlight follows the page shown (ModernPageActivated), not the press: a press that
    // changes no page (a greyed button, a page that may not be left) moves nothing.
    const BOOL pressed = (item->itemState & ODS_SELECTED) != 0;
    if (pressed) OffsetRect(&text, 1, 1);
    // A disabled button (a read-only sheet) and the single-sided line's "Card back" look greyed.
    const BOOL greyed = (item->itemState & ODS_DISABLED) != 0 || IsNavigationButtonGreyed(context, id);
    HDC dc = item->hDC;
    const WORD background = Background(model, context->Devmode.Private.PrinterFamily, dpi, pressed);
    HGDIOBJ oldFont = SelectObject(dc, ModernLabelFont);
    const COLORREF oldColour = SetTextColor(dc, greyed ? GREY_LABEL_COLOUR : MODERN_TEXT_COLOUR);
    if (HBITMAP bitmap = LoadLibraryBitmap(background)) {
        StretchBackground(dc, bitmap, item->rcItem);
        DeleteObject(bitmap);
    }
    if (NavigationPageMask & (1u << index)) FillHighlight(dc, item->rcItem);

    // The icon first: the label starts right of it (at the language's indent when that is further).
    const NavigationEntry& entry = EntriesOf(model)[index];
    const WORD iconId = entry.IconId == PRINTER_ICON && index == 0
                            ? PrinterIcon(model, context->PrinterPage.ModelVariant)
                            : entry.IconId;
    RECT iconAt = {item->rcItem.left, item->rcItem.top, item->rcItem.left, item->rcItem.bottom};
    if (HBITMAP icon = iconId ? LoadLibraryBitmap(iconId) : nullptr) {
        iconAt = IconRect(icon, item->rcItem, IconPositionOf(background));
        DrawIcon(dc, icon, iconAt, greyed);
        DeleteObject(icon);
    }
    if (LPCWSTR label = entry.TextId ? LoadText(entry.TextId) : nullptr) {
        // At the language's indent; where the label does not fit there, right after the icon, then
        // in a smaller bold font; what still does not fit is shortened.
        RECT room = text;
        room.left = std::max<LONG>(text.left + NavigationTextOffset, iconAt.right + NAV_TEXT_GAP);
        room.right = item->rcItem.right - NAV_TEXT_MARGIN;
        if (!LabelFits(dc, label, room)) room.left = std::min<LONG>(room.left, iconAt.right + NAV_TEXT_GAP);
        for (int height = FontHeight(ModernLabelFont) + 1; !LabelFits(dc, label, room) && height <= SMALLEST_LABEL_HEIGHT;
             ++height)
            if (HFONT smaller = SmallerLabelFont(height)) SelectObject(dc, smaller);
        const int oldMode = SetBkMode(dc, TRANSPARENT);
        DrawLabel(dc, label, room);
        SetBkMode(dc, oldMode);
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
        RECT client = {};
        GetClientRect(page, &client);
        // The frame holds the page's controls: its lower edge goes below the lowest of them (a page
        // whose controls reach further down than its navigation buttons would be crossed by it),
        // and it stays inside the page.
        int frameBottom = bottom.bottom + lower;
        for (HWND child = GetWindow(page, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) {
            if (!IsWindowVisible(child)) continue;
            const RECT at = RectInPage(page, child);
            if (at.top >= first.top - 1 && at.bottom + FRAME_MARGIN > frameBottom) frameBottom = at.bottom + FRAME_MARGIN;
        }
        frameBottom = std::min<int>(frameBottom, client.bottom);
        const int frameRight = std::min<int>(apply.right + 7, client.right);
        HPEN pen = CreatePen(PS_SOLID, 1, MODERN_FRAME_COLOUR);
        HGDIOBJ oldPen = SelectObject(dc, pen);
        HGDIOBJ oldBrush = SelectObject(dc, GetStockObject(NULL_BRUSH));
        Rectangle(dc, first.left, first.top - 1, frameRight, frameBottom);
        SelectObject(dc, oldBrush);
        SelectObject(dc, oldPen);
        DeleteObject(pen);
    }
    EndPaint(page, &paint);
}
