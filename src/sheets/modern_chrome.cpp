// The modern look's chrome: the sheet set up by the Printer tab (fonts, size, hidden tab row, the
// sheet's buttons placed and the About button added), the header pictures of every page, and the
// messages every modern page hands to the chrome first.
#include "src/sheets/modern_chrome.h"

#include <algorithm>

#include "common/devmode_defaults.h"
#include "common/language_loader.h"
#include "src/controls/bitmap_library.h"
#include "src/controls/driver_windows.h"
#include "src/dll_main.h"
#include "src/pages/card_side_page_model.h"
#include "src/pages/printer_page_pictures.h"
#include "src/sheets/page_frame.h"

// Created by SetUpModernSheet and deleted by ReleaseModernChrome; the sheet's buttons and the
// About button are drawn with it.
HFONT ModernButtonFont = nullptr;
HFONT ModernLabelFont = nullptr;
HBRUSH ModernPageBrush = nullptr;
// One bit per page, for the page whose navigation button is highlighted (bit index = page index).
// It is reset to the first page by each setup.
DWORD NavigationPageMask = 1;
WORD CurrentNavigationButton = NAV_BUTTON_FIRST;
// Zero until ComputeHeaderPoints runs. While both picture points are (0,0), CreatePreviewControls
// computes them again.
POINT LargePicturePoint = {};

namespace {

#define SHEET_OK_ID 1
#define SHEET_CANCEL_ID 2
#define SHEET_HELP_ID 9
#define PRINTER_STATUS_BUTTON_ID 10561
#define SIDES_COMBO_ID 22017
#define CARD_SIZE_COMBO_ID 22018
#define ORIENTATION_COMBO_ID 22022
#define HEADER_GAP 6
#define ABOUT_TEXT_ID 5130
#define HEADER_PRINTER_WIDTH 145
#define HEADER_PRINTER_HEIGHT 87
#define SHEET_BUTTON_MARGIN 8
#define ABOUT_BUTTON_PADDING 12
#define MODERN_LABEL_HEIGHT_UNITS 9 // the templates' labels
#define MODERN_LABEL_SMALLEST (-9)

// The header bitmaps of the pages, one per page (a picture window marks its bitmap's key colour,
// so pages do not share one), deleted with the chrome.
HBITMAP g_headerBitmaps[SHEET_MAX_PAGES] = {};
// Slots of g_headerBitmaps in use. ModernPageCreate stops adding at SHEET_MAX_PAGES, and
// ReleaseModernChrome deletes this many.
int g_headerBitmapCount = 0;

// Any screen class outside 0..2 counts as 0, so the value can index every three-entry table here.
int DpiOf(const DriverUiContext* context) {
    return context->DpiClass >= 0 && context->DpiClass <= 2 ? context->DpiClass : 0;
}

// One height per screen class. A negative height asks for the character height rather than the
// cell height.
const int kFontHeights[3] = {-12, -16, -20};

HFONT MakeFont(int height, int weight) {
    return CreateFontW(height, 0, 0, 0, weight, FALSE, FALSE, FALSE, ANSI_CHARSET, OUT_TT_ONLY_PRECIS,
                       CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, FF_SWISS | VARIABLE_PITCH, u"Verdana");
}

// The bold label font: the look's height for the screen class, or less where a line of it is
// taller than the templates' labels (nine dialog units, which grow with the screen's resolution
// more slowly than the look's heights do), so that no label loses the foot of its letters.
HFONT MakeLabelFont(HWND page, int dpi) {
    RECT label = {0, 0, 0, MODERN_LABEL_HEIGHT_UNITS};
    MapDialogRect(page, &label);
    int height = kFontHeights[dpi];
    HFONT font = MakeFont(height, FW_BOLD);
    // Each step makes the font one unit smaller. The loop stops at -9 without measuring it. For
    // example, class 2 starts at -20 and tries -19, -18 and so on while a line is taller than nine
    // dialog units in pixels.
    while (font && height < MODERN_LABEL_SMALLEST && LineHeight(page, font) > label.bottom) {
        DeleteObject(font);
        font = MakeFont(++height, FW_BOLD);
    }
    return font;
}

RECT ScreenRect(HWND window) {
    RECT rect = {};
    if (window) GetWindowRect(window, &rect);
    return rect;
}

// Maps both corners of the screen rectangle into the parent's client coordinates.
RECT RectIn(HWND parent, HWND control) {
    RECT rect = ScreenRect(control);
    MapWindowPoints(nullptr, parent, reinterpret_cast<LPPOINT>(&rect), 2);
    return rect;
}

// A missing window is skipped, so a sheet without one of the buttons is left as it is.
void Place(HWND window, int x, int y, SIZE size) {
    if (window) SetWindowPos(window, nullptr, x, y, size.cx, size.cy, SWP_NOZORDER | SWP_NOACTIVATE);
}

SIZE SheetButtonSize(int dpi) {
    static const SIZE kSizes[3] = {{100, 23}, {100, 28}, {130, 33}};
    return kSizes[dpi];
}

// The window size is the page's client size with the caption frame added, plus a per-class margin.
// For example, in class 1 it is 8 pixels wider and 60 taller.
void SizeSheet(HWND sheet, HWND page, int dpi) {
    static const SIZE kExtra[3] = {{0, 40}, {8, 60}, {5, 70}};
    RECT client = {};
    GetClientRect(page, &client);
    AdjustWindowRect(&client, WS_CHILD | WS_CAPTION, FALSE);
    SetWindowPos(sheet, nullptr, 0, 0, client.right - client.left + kExtra[dpi].cx,
                 client.bottom - client.top + kExtra[dpi].cy, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

// The sheet grows, when it must, to show the buttons placed below the page (a page font larger
// than the one the placement was made for would leave them outside).
void KeepButtonsInside(HWND sheet) {
    RECT client = {};
    GetClientRect(sheet, &client);
    int bottom = client.bottom;
    // The lowest of the five buttons plus the margin sets the client bottom needed. For example, a
    // client of 450 with OK ending at 448 needs 456, so the window grows by 6.
    for (int id : {SHEET_OK_ID, SHEET_CANCEL_ID, SHEET_APPLY_BUTTON_ID, SHEET_HELP_ID, ABOUT_BUTTON_ID}) {
        const RECT button = RectIn(sheet, GetDlgItem(sheet, id));
        if (button.bottom + SHEET_BUTTON_MARGIN > bottom) bottom = button.bottom + SHEET_BUTTON_MARGIN;
    }
    if (bottom == client.bottom) return;
    RECT window = ScreenRect(sheet);
    SetWindowPos(sheet, nullptr, 0, 0, window.right - window.left,
                 window.bottom - window.top + bottom - client.bottom,
                 SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void PlaceSheetButtons(HWND sheet, HWND page, int dpi) {
    // Every button's x is an offset from the status button's left edge in sheet coordinates. In
    // class 0, OK starts 104 pixels left of it.
    const RECT status = RectIn(sheet, GetDlgItem(page, PRINTER_STATUS_BUTTON_ID));
    static const int kBelow[3] = {33, 48, 60};
    static const int kOk[3] = {-104, -70, -70};
    static const int kCancel[3] = {2, 60, 70};
    static const int kApply[3] = {108, 190, 210};
    static const int kHelpLeftOfNavigation[3] = {75, 110, 170};
    const SIZE size = SheetButtonSize(dpi);
    // Below the page in any case: a page whose status button is not its lowest control would
    // otherwise cover them.
    int y = status.bottom + kBelow[dpi];
    RECT pageRect = {};
    GetClientRect(page, &pageRect);
    // The page's client height plus the margin is the lowest row allowed.
    if (y < pageRect.bottom + SHEET_BUTTON_MARGIN) y = pageRect.bottom + SHEET_BUTTON_MARGIN;
    Place(GetDlgItem(sheet, SHEET_OK_ID), status.left + kOk[dpi], y, size);
    Place(GetDlgItem(sheet, SHEET_CANCEL_ID), status.left + kCancel[dpi], y, size);
    Place(GetDlgItem(sheet, SHEET_APPLY_BUTTON_ID), status.left + kApply[dpi], y, size);
    const RECT navigation = RectIn(sheet, GetDlgItem(page, NAV_BUTTON_FIRST));
    // Help is placed by the first navigation button's right edge, not by the status button.
    Place(GetDlgItem(sheet, SHEET_HELP_ID), navigation.right - kHelpLeftOfNavigation[dpi], y, size);
}

// The row of the sheet's buttons kept inside the sheet with a gap between any two: moved right
// from the sheet's left edge and left from its right edge as far as they must, the sheet made
// wider when the row does not fit it.
void FitButtonRow(HWND sheet) {
    HWND row[5] = {};
    int count = 0;
    // Only visible buttons take part. Sorting by left edge makes the two passes below move
    // neighbours in screen order.
    for (int id : {ABOUT_BUTTON_ID, SHEET_HELP_ID, SHEET_OK_ID, SHEET_CANCEL_ID, SHEET_APPLY_BUTTON_ID})
        if (HWND button = GetDlgItem(sheet, id); button && (GetWindowLongPtrW(button, GWL_STYLE) & WS_VISIBLE))
            row[count++] = button;
    std::sort(row, row + count, [sheet](HWND a, HWND b) { return RectIn(sheet, a).left < RectIn(sheet, b).left; });
    RECT client = {};
    GetClientRect(sheet, &client);
    // For example, three buttons 100 wide need 8 + 3 × 108 = 332. With a client width of 300 the
    // window widens by 32.
    int needed = SHEET_BUTTON_MARGIN;
    for (int i = 0; i < count; ++i) {
        const RECT r = RectIn(sheet, row[i]);
        needed += r.right - r.left + SHEET_BUTTON_MARGIN;
    }
    if (needed > client.right) {
        const RECT window = ScreenRect(sheet);
        SetWindowPos(sheet, nullptr, 0, 0, window.right - window.left + needed - client.right,
                     window.bottom - window.top, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
        client.right = needed;
    }
    auto moveTo = [sheet](HWND button, int left) {
        const RECT r = RectIn(sheet, button);
        SetWindowPos(button, nullptr, left, r.top, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    };
    // Left pass: a button that starts before the next free x is moved to it, and the next free x
    // follows the button's new right edge plus the margin.
    int left = SHEET_BUTTON_MARGIN;
    for (int i = 0; i < count; ++i) {
        const RECT r = RectIn(sheet, row[i]);
        if (r.left < left) moveTo(row[i], left);
        left = std::max<int>(left, r.left) + (r.right - r.left) + SHEET_BUTTON_MARGIN;
    }
    // Right pass: it reads the positions again after the left pass and pulls left, from the last
    // button on, any button whose right edge passes the limit.
    int right = client.right - SHEET_BUTTON_MARGIN;
    for (int i = count - 1; i >= 0; --i) {
        const RECT r = RectIn(sheet, row[i]);
        if (r.right > right) moveTo(row[i], right - (r.right - r.left));
        right = std::min<int>(right, r.right) - (r.right - r.left) - SHEET_BUTTON_MARGIN;
    }
}

void GiveLabelsTheLabelFont(HWND page) {
    static const int kLabels[] = {10530, 10537, 10536, 10690, 10510, 10539, 10538, 10567,
                                  10663, 10664, 10665, 10666, 10571, 18574};
    for (int id : kLabels) GiveLabelFont(page, id);
}

// The large header picture's size by model (none for 23, 31 and 39).
SIZE LargeHeaderSize(SHORT model, int dpi) {
    if (model == 23 || model == 31 || model == 39) return SIZE{0, 0};
    if (model == 32 || model == 33) return SIZE{130, 80};
    if (HasWideHeaderPicture(model)) return SIZE{400, 80};
    static const SIZE kSizes[3] = {{320, 80}, {380, 100}, {420, 120}};
    return kSizes[dpi];
}

// Where the large header picture of the model's size group sits.
POINT LargeHeaderPoint(SHORT model, int dpi) {
    POINT at = LargePicturePoint;
    if (model == 32 || model == 33) {
        static const int kDown[3] = {0, 20, 34};
        at.y += kDown[dpi];
    } else if (HasWideHeaderPicture(model)) {
        static const POINT kShift[3] = {{0, 0}, {70, 10}, {120, 30}};
        at.x += kShift[dpi].x;
        at.y += kShift[dpi].y;
    }
    return at;
}

// The column's combo is the first one present among the three ids, in that order. In class 0, with
// the combo left at 200 and the navigation top at 300, the printer picture sits at (185, 211).
void ComputeHeaderPoints(HWND page, int dpi) {
    LoadBitmapLibrary();
    static const int kPrinterX[3] = {-15, 50, 102};
    static const int kPrinterY[3] = {-89, -97, -112};
    static const int kLargeX[3] = {0, 2, 2};
    static const int kLargeY[3] = {-86, -110, -140};
    // The sides-printed combo, or on the Printer tabs without one the first combo of the column.
    HWND column = nullptr;
    for (int id : {SIDES_COMBO_ID, CARD_SIZE_COMBO_ID, ORIENTATION_COMBO_ID})
        if (!column) column = GetDlgItem(page, id);
    const RECT combo = RectIn(page, column);
    const RECT navigation = RectIn(page, GetDlgItem(page, NAV_BUTTON_FIRST));
    PrinterPicturePoint = POINT{combo.left + kPrinterX[dpi], navigation.top + kPrinterY[dpi]};
    LargePicturePoint = POINT{navigation.left + kLargeX[dpi], navigation.top + kLargeY[dpi]};
}

HWND CreateChild(HWND page, LPCWSTR className, int id, POINT at, SIZE size, LPVOID parameter) {
    // The child is created inside the UI activation context, and the cookie hands it back
    // afterwards.
    const ULONG_PTR cookie = EnterUiActivationContext();
    HWND window = CreateWindowExW(0, className, nullptr, WS_CHILD | WS_VISIBLE, at.x, at.y, size.cx,
                                  size.cy, page, reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)),
                                  UiModule, parameter);
    LeaveUiActivationContext(cookie);
    return window;
}

} // namespace

int LineHeight(HWND window, HFONT font) {
    HDC dc = GetDC(window);
    HGDIOBJ old = SelectObject(dc, font);
    TEXTMETRICW metrics = {};
    GetTextMetricsW(dc, &metrics);
    // The old font is selected back before the device context is released.
    SelectObject(dc, old);
    ReleaseDC(window, dc);
    return metrics.tmHeight;
}

void GiveSheetButtonsModernFont(HWND sheet) {
    static const int kButtons[] = {SHEET_OK_ID, SHEET_CANCEL_ID, SHEET_APPLY_BUTTON_ID};
    for (int id : kButtons)
        SendDlgItemMessageW(sheet, id, WM_SETFONT, reinterpret_cast<WPARAM>(ModernButtonFont), TRUE);
}

// Only disabled Edit and ComboBox controls get grey text on the button face. For anything else
// FALSE lets the caller colour the control.
BOOL DisabledFieldColours(HDC dc, HWND control, INT_PTR* result) {
    WCHAR className[16] = {};
    if (!control || IsWindowEnabled(control)) return FALSE;
    GetClassNameW(control, className, 16);
    if (lstrcmpiW(className, u"Edit") != 0 && lstrcmpiW(className, u"ComboBox") != 0) return FALSE;
    SetTextColor(dc, GetSysColor(COLOR_GRAYTEXT));
    SetBkColor(dc, GetSysColor(COLOR_BTNFACE));
    *result = reinterpret_cast<INT_PTR>(GetSysColorBrush(COLOR_BTNFACE));
    return TRUE;
}

INT_PTR WhiteDialogColours(HBRUSH brush, UINT message, WPARAM wParam) {
    // Without a brush, FALSE leaves the default colours in place. Static text is drawn
    // transparently over the white brush.
    if (!brush) return FALSE;
    if (message == WM_CTLCOLORSTATIC) SetBkMode(reinterpret_cast<HDC>(wParam), TRANSPARENT);
    return reinterpret_cast<INT_PTR>(brush);
}

int CreateAboutButton(HWND sheet, DriverUiContext* context) {
    const int dpi = DpiOf(context);
    static const int kLeftOfHelp[3] = {115, 130, 140};
    static const SIZE kSizes[3] = {{75, 23}, {100, 28}, {125, 33}};
    const RECT help = RectIn(sheet, GetDlgItem(sheet, SHEET_HELP_ID));
    WCHAR text[LANGUAGE_CONTROL_TEXT_CHARS] = {};
    if (LPCWSTR about = LoadText(ABOUT_TEXT_ID)) lstrcpynW(text, about, LANGUAGE_CONTROL_TEXT_CHARS);
    // A language whose word is longer than the button gets a wider button, reaching further left.
    int width = kSizes[dpi].cx;
    HDC dc = GetDC(sheet);
    HGDIOBJ old = SelectObject(dc, ModernButtonFont);
    SIZE extent = {};
    GetTextExtentPoint32W(dc, text, lstrlenW(text), &extent);
    SelectObject(dc, old);
    ReleaseDC(sheet, dc);
    if (extent.cx + ABOUT_BUTTON_PADDING > width) width = extent.cx + ABOUT_BUTTON_PADDING;
    const int right = help.left - kLeftOfHelp[dpi] + kSizes[dpi].cx;
    const ULONG_PTR cookie = EnterUiActivationContext();
    HWND button = CreateWindowExW(WS_EX_NOPARENTNOTIFY, u"Button", text,
                                  WS_CHILD | WS_VISIBLE | WS_GROUP | WS_TABSTOP, right - width,
                                  help.top, width, kSizes[dpi].cy, sheet,
                                  reinterpret_cast<HMENU>(static_cast<INT_PTR>(ABOUT_BUTTON_ID)),
                                  UiModule, nullptr);
    LeaveUiActivationContext(cookie);
    // 1 when the button cannot be created, 0 otherwise.
    if (!button) return 1;
    SendMessageW(button, WM_SETFONT, reinterpret_cast<WPARAM>(ModernButtonFont), TRUE);
    return 0;
}

void ReleaseModernChrome(void) {
    for (HGDIOBJ object : {static_cast<HGDIOBJ>(ModernButtonFont), static_cast<HGDIOBJ>(ModernLabelFont),
                           static_cast<HGDIOBJ>(ModernPageBrush)})
        if (object) DeleteObject(object);
    // Handles are nulled, so a second release deletes nothing twice. The header bitmap slots are
    // left as they are, but the count is reset so they are not visited again.
    ModernButtonFont = ModernLabelFont = nullptr;
    ModernPageBrush = nullptr;
    ReleaseSmallerLabelFonts();
    for (int i = 0; i < g_headerBitmapCount; ++i)
        if (g_headerBitmaps[i]) DeleteObject(g_headerBitmaps[i]);
    g_headerBitmapCount = 0;
}

void SetUpModernSheet(HWND page, DriverUiContext* context) {
    // Anything from an earlier setup is freed first. The fonts come before the placement because
    // CreateAboutButton measures with ModernButtonFont.
    ReleaseModernChrome();
    const int dpi = DpiOf(context);
    HWND sheet = GetParent(page);
    ModernButtonFont = MakeFont(kFontHeights[dpi], FW_NORMAL);
    ModernLabelFont = MakeLabelFont(page, dpi);
    GiveSheetButtonsModernFont(sheet);
    SendDlgItemMessageW(sheet, SHEET_HELP_ID, WM_SETFONT, reinterpret_cast<WPARAM>(ModernButtonFont), TRUE);
    SizeSheet(sheet, page, dpi);
    if (HWND tab = GetDlgItem(sheet, SHEET_TAB_CONTROL_ID)) {
        // The tab row is moved off the top left and hidden, and ModernPageActivated then puts each
        // page at (0,0).
        SetWindowPos(tab, nullptr, -4, -24, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
        ShowWindow(tab, SW_HIDE);
    }
    // The order matters: About is placed from Help's position, the row is then fitted with About
    // in it, and the height is checked last.
    PlaceSheetButtons(sheet, page, dpi);
    CreateAboutButton(sheet, context);
    FitButtonRow(sheet);
    KeepButtonsInside(sheet);
    GiveLabelsTheLabelFont(page);
    for (int id = NAV_BUTTON_FIRST; id <= NAV_BUTTON_LAST; ++id)
        if (HWND button = GetDlgItem(page, id)) RemoveDoubleClicks(button);
    NavigationPageMask = 1;
    CurrentNavigationButton = NAV_BUTTON_FIRST;
    // Zero points make the next CreatePreviewControls compute the header positions again for this
    // sheet.
    PrinterPicturePoint = POINT{0, 0};
    LargePicturePoint = POINT{0, 0};
    ModernPageBrush = CreateSolidBrush(RGB(255, 255, 255));
}

// 1 when a picture window cannot be created; 0 when the pictures are made or the model needs no
// large picture.
int CreatePreviewControls(HWND page, DriverUiContext* context) {
    const int dpi = DpiOf(context);
    const SHORT model = context->PrinterPage.ModelNumber;
    if (PrinterPicturePoint.x == 0 && PrinterPicturePoint.y == 0 && LargePicturePoint.x == 0 &&
        LargePicturePoint.y == 0)
        ComputeHeaderPoints(page, dpi);
    PrinterPageModel& printerPage = context->PrinterPage;
    printerPage.PrinterPicture.Window =
        CreateChild(page, TRV_CLASS_PRINTER_BITMAP, HEADER_PRINTER_PICTURE_ID, PrinterPicturePoint,
                    SIZE{HEADER_PRINTER_WIDTH, HEADER_PRINTER_HEIGHT}, context);
    if (!printerPage.PrinterPicture.Window) return 1;
    SIZE large = LargeHeaderSize(model, dpi);
    printerPage.LargePicture.Window = nullptr;
    if (large.cx == 0) return 0;
    // The large picture ends where the printer picture begins, so that neither covers the other.
    const POINT at = LargeHeaderPoint(model, dpi);
    // For example, with the printer picture at x 185 and a large picture at x 0 that is 320 wide,
    // the width is cut to 179.
    if (at.x < PrinterPicturePoint.x && at.x + large.cx > PrinterPicturePoint.x - HEADER_GAP)
        large.cx = PrinterPicturePoint.x - HEADER_GAP - at.x;
    printerPage.LargePicture.Window = CreateChild(page, TRV_CLASS_STATIC, HEADER_LARGE_PICTURE_ID, at, large, nullptr);
    return printerPage.LargePicture.Window ? 0 : 1;
}

int LoadSideBitmaps(DriverUiContext* context) {
    PrinterPageModel& model = context->PrinterPage;
    const WORD formats[2] = {EditedFrontFormat, EditedBackFormat};
    PagePicture* buttons[2] = {&model.FrontFormatButton, &model.BackFormatButton};
    int missing = 0;
    for (int side = 0; side < 2; ++side) {
        const WORD format = formats[side];
        // YMC format gives bitmap 24514, K gives 24515, and any other format gives 24513.
        const WORD id = format == COLOUR_FORMAT_RADIO_YMC ? 24514 : format == COLOUR_FORMAT_RADIO_K ? 24515 : 24513;
        if (buttons[side]->Bitmap) DeleteObject(buttons[side]->Bitmap);
        buttons[side]->Bitmap = LoadLibraryBitmap(id);
        // Both sides are always tried, and the result is 1 if either bitmap is missing.
        if (!buttons[side]->Bitmap) missing = 1;
    }
    return missing;
}

BOOL ModernPageCreate(HWND page, DriverUiContext* context) {
    if (CreatePreviewControls(page, context)) return FALSE;
    HWND large = context->PrinterPage.LargePicture.Window;
    const WORD id = ModernHeaderPictureId(context);
    // The slot is used even when the bitmap fails to load. A page without a large picture or a
    // picture id takes no slot.
    if (large && id && g_headerBitmapCount < SHEET_MAX_PAGES) {
        HBITMAP bitmap = LoadLibraryBitmap(id);
        g_headerBitmaps[g_headerBitmapCount++] = bitmap;
        SendMessageW(large, PM_SET_PICTURE, 1, reinterpret_cast<LPARAM>(bitmap));
    }
    return TRUE;
}

// TRUE means the chrome handled the message and *result holds its answer; FALSE leaves the message
// to the page.
BOOL ModernPageMessage(HWND page, UINT message, WPARAM wParam, LPARAM lParam, INT_PTR* result) {
    DriverUiContext* context = PageContext(page);
    if (!context) return FALSE;
    switch (message) {
    case WM_PAINT:
        PaintPageFrame(page);
        *result = TRUE;
        return TRUE;
    case WM_DRAWITEM:
        DrawNavigationButton(page, reinterpret_cast<const DRAWITEMSTRUCT*>(lParam));
        *result = TRUE;
        return TRUE;
    case WM_COMMAND: {
        const WORD id = LOWORD(wParam);
        if (id == ABOUT_BUTTON_ID) {
            ShowAboutDialog(page, context);
            *result = TRUE;
            return TRUE;
        }
        // Only clicks on navigation buttons are taken. A greyed button's click is consumed without
        // changing the page, and page index = id - NAV_BUTTON_FIRST.
        if (id < NAV_BUTTON_FIRST || id > NAV_BUTTON_LAST || HIWORD(wParam) != BN_CLICKED) return FALSE;
        if (!IsNavigationButtonGreyed(context, id))
            SendMessageW(GetParent(page), PSM_SETCURSEL, WPARAM(id - NAV_BUTTON_FIRST), 0);
        *result = TRUE;
        return TRUE;
    }
    case WM_CTLCOLORSTATIC:
        // Disabled fields keep their grey colours before the white page colours apply.
        if (DisabledFieldColours(reinterpret_cast<HDC>(wParam), reinterpret_cast<HWND>(lParam), result)) return TRUE;
        SetBkMode(reinterpret_cast<HDC>(wParam), TRANSPARENT);
        SetTextColor(reinterpret_cast<HDC>(wParam), MODERN_TEXT_COLOUR);
        *result = reinterpret_cast<INT_PTR>(ModernPageBrush);
        // Without the white brush, FALSE lets the dialog's default colours be used.
        return ModernPageBrush != nullptr;
    case WM_CTLCOLORDLG:
        *result = reinterpret_cast<INT_PTR>(ModernPageBrush);
        return ModernPageBrush != nullptr;
    default: return FALSE;
    }
}

void ModernPageActivated(HWND page) {
    // With the tab row hidden the page fills the sheet from its top left corner.
    HWND sheet = GetParent(page);
    SetWindowPos(page, nullptr, 0, 0, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    SetWindowPos(sheet, nullptr, 0, 0, 0, 0,
                 SWP_SHOWWINDOW | SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    // The highlighted navigation button is the page's own, however the page was reached (its
    // button, a key, or the sheet told which page to show): button 22001 + the page's index.
    const LRESULT index = SendMessageW(sheet, PSM_HWNDTOINDEX, reinterpret_cast<WPARAM>(page), 0);
    // An index the navigation buttons cannot show leaves the mask and the highlight unchanged. For
    // example, index 2 gives mask 4 and button NAV_BUTTON_FIRST + 2.
    if (index < 0 || index > NAV_BUTTON_LAST - NAV_BUTTON_FIRST) return;
    NavigationPageMask = 1u << index;
    CurrentNavigationButton = WORD(NAV_BUTTON_FIRST + index);
    for (int id = NAV_BUTTON_FIRST; id <= NAV_BUTTON_LAST; ++id)
        if (HWND button = GetDlgItem(page, id)) InvalidateRect(button, nullptr, TRUE);
}
