// The printhead power dialog: a slider, an edit and an up-down control for each of the colour,
// resin and overcoat powers, kept in step with each other. The second family's printers take a
// signed power offset over a much wider range than the others' percentage.
#include "src/pages/colour_power_film.h"

#include <cstdio>

#include "common/language_loader.h"
#include "plat/commctrl.h"
#include "plat/gdi.h"
#include "src/controls/page_picture.h"
#include "src/dll_main.h"
#include "src/help/driver_help.h"
#include "src/controls/bitmap_library.h"
#include "src/sheets/modern_chrome.h"
#include "src/sheets/page_frame.h"
#include "src/sheets/page_text_fit.h"

// ShowPrintheadPowerDialog chooses between the two template ids by the record's ModernLook.
// InitPowerDialog chooses between the two titles by the printer family alone.
#define POWER_DIALOG_CLASSIC 21110
#define POWER_DIALOG_MODERN 21720
#define POWER_TITLE 11050
#define POWER_TITLE_SARNET 11054
#define POWER_PICTURE_ID 22092
#define POWER_PICTURE_WIDTH 110
#define POWER_PICTURE_HEIGHT 67
#define POWER_HELP_TOPIC u"print-head-power.htm"

namespace {

// Limits and steps shared by one row's controls. Min and Max bound the slider, the up-down and the
// stored value; PageSize is the slider's page step, TickEvery its tick spacing and TypedChars the
// edit's character limit.
struct PowerRange {
    int Min;
    int Max;
    int PageSize;
    int TickEvery;
    int TypedChars;
};
// Five typed characters fit the wide range's lowest value, "-9999" (a sign plus four digits);
// three fit "100".
const PowerRange kPercentRange = {0, 100, 1, 5, 3};
const PowerRange kSarnetRange = {-9999, 9999, 100, 500, 5};

// One row of the dialog: slider, edit, up-down, its label, the modern picture and the setting.
struct PowerRow {
    int Slider;
    int Edit;
    int UpDown;
    int Label;
    // A bitmap library id passed to LoadLibraryBitmap, not a control id.
    WORD Picture;
};
// The row index matches PowerField: 0 is colour, 1 resin and 2 overcoat. The UpDown ids name the
// up-downs that SetUpRow creates.
const PowerRow kRows[3] = {
    {11065, 22050, 22072, 11060, 11051}, // colour
    {11075, 22051, 22073, 11070, 11052}, // resin
    {11085, 22052, 22074, 11080, 11053}, // overcoat
};

// The open dialog (one at a time).
PrivateSettings* g_settings = nullptr;
// Set by InitPowerDialog and read again by StorePowers, so the values stored on OK are clamped to
// the same range the controls were given.
const PowerRange* g_range = &kPercentRange;
// Both are made only in the modern look and freed by ReleaseModernLook. In the classic look the
// brush is still null when it is handed to WhiteDialogColours.
HBRUSH g_whiteBrush = nullptr;
HBITMAP g_pictures[3] = {};

// Any index other than 0 or 1 selects the overcoat field.
SHORT* PowerField(PrivateSettings* settings, int row) {
    switch (row) {
    case 0: return &settings->ColourPower;
    case 1: return &settings->ResinPower;
    default: return &settings->OvercoatPower;
    }
}

// Models 53 and 54 take the wide range whatever their family, while the dialog's title follows the
// family alone.
const PowerRange& RangeOf(const PrivateSettings* settings) {
    const bool sarnet = settings->PrinterFamily == PRINTER_FAMILY_SARNET ||
                        settings->ModelNumber == 53 || settings->ModelNumber == 54;
    return sarnet ? kSarnetRange : kPercentRange;
}

// For example, 150 becomes 100 in the percentage range, and -12000 becomes -9999 in the wide one.
int Limit(int value, const PowerRange& range) {
    return value < range.Min ? range.Min : value > range.Max ? range.Max : value;
}

// Read as signed so that negative offsets survive. Text that is not a number, such as an empty
// edit or a lone "-", reads as 0.
int EditValue(HWND dialog, int edit) {
    BOOL translated = FALSE;
    const int value = static_cast<int>(GetDlgItemInt(dialog, edit, &translated, TRUE));
    return translated ? value : 0;
}

void SetUpRow(HWND dialog, const PowerRow& row, int value, const PowerRange& range) {
    // The range is set before the position, so the slider does not clamp the value to its previous
    // range.
    SendDlgItemMessageW(dialog, row.Slider, TBM_SETRANGEMIN, FALSE, range.Min);
    SendDlgItemMessageW(dialog, row.Slider, TBM_SETRANGEMAX, FALSE, range.Max);
    SendDlgItemMessageW(dialog, row.Slider, TBM_SETPAGESIZE, 0, range.PageSize);
    SendDlgItemMessageW(dialog, row.Slider, TBM_SETTICFREQ, range.TickEvery, 0);
    SendDlgItemMessageW(dialog, row.Slider, TBM_SETPOS, TRUE, value);
    SendDlgItemMessageW(dialog, row.Edit, EM_LIMITTEXT, range.TypedChars, 0);
    SetDlgItemInt(dialog, row.Edit, static_cast<UINT>(value), TRUE);

    // 9 x 12 dialog units are converted to pixels for the up-down's size. The up-down is created
    // at 0,0, and UDS_ALIGNRIGHT moves it beside its buddy edit.
    RECT size = {0, 0, 9, 12};
    MapDialogRect(dialog, &size);
    const ULONG_PTR cookie = EnterUiActivationContext();
    HWND upDown = CreateWindowExW(0, UPDOWN_CLASSW, nullptr,
                                  WS_CHILD | WS_VISIBLE | WS_BORDER | UDS_SETBUDDYINT | UDS_ALIGNRIGHT |
                                      UDS_ARROWKEYS | UDS_NOTHOUSANDS,
                                  0, 0, size.right, size.bottom, dialog,
                                  reinterpret_cast<HMENU>(static_cast<INT_PTR>(row.UpDown)), UiModule,
                                  nullptr);
    LeaveUiActivationContext(cookie);
    // If the up-down cannot be created, the row keeps its slider and edit without arrows.
    if (!upDown) return;
    SendMessageW(upDown, UDM_SETBUDDY, reinterpret_cast<WPARAM>(GetDlgItem(dialog, row.Edit)), 0);
    // With UDS_SETBUDDYINT, each arrow press writes the new number into the edit, and the edit's
    // EN_CHANGE then moves the slider.
    SendMessageW(upDown, UDM_SETRANGE32, static_cast<WPARAM>(range.Min), range.Max);
    SendMessageW(upDown, UDM_SETPOS32, 0, value);
}

// The modern look's three film pictures beside the rows; FALSE when one cannot be made.
BOOL CreatePowerPictures(HWND dialog, SHORT dpiClass) {
    RECT ok;
    GetWindowRect(GetDlgItem(dialog, IDOK), &ok);
    MapWindowPoints(nullptr, dialog, reinterpret_cast<LPPOINT>(&ok), 2);
    // Placement by DPI class: class 0 puts the pictures 54 pixels left of OK and 10 above each
    // label's top; class 1 puts them 62 left and 2 above; class 2 puts them 62 left and 2 below.
    const int x = ok.left - (dpiClass == 0 ? 54 : 62);
    const int shift = dpiClass == 2 ? 2 : dpiClass == 1 ? -2 : -10;
    for (int i = 0; i < 3; ++i) {
        RECT label;
        GetWindowRect(GetDlgItem(dialog, kRows[i].Label), &label);
        MapWindowPoints(nullptr, dialog, reinterpret_cast<LPPOINT>(&label), 2);
        const ULONG_PTR cookie = EnterUiActivationContext();
        HWND picture = CreateWindowExW(0, u"TRVSTATIC", nullptr, WS_CHILD | WS_VISIBLE, x,
                                       label.top + shift, POWER_PICTURE_WIDTH, POWER_PICTURE_HEIGHT,
                                       dialog,
                                       reinterpret_cast<HMENU>(static_cast<INT_PTR>(POWER_PICTURE_ID)),
                                       UiModule, nullptr);
        LeaveUiActivationContext(cookie);
        // The bitmap is loaded even when the window was not created, so a FALSE return can leave
        // bitmaps in g_pictures; ReleaseModernLook, called by InitPowerDialog on that failure,
        // deletes them.
        g_pictures[i] = LoadLibraryBitmap(kRows[i].Picture);
        if (!picture || !g_pictures[i]) return FALSE;
        SendMessageW(picture, PM_SET_PICTURE, 1, reinterpret_cast<LPARAM>(g_pictures[i]));
    }
    return TRUE;
}

// Each handle is nulled after it is deleted, so a repeated call deletes nothing twice.
void ReleaseModernLook() {
    if (g_whiteBrush) DeleteObject(g_whiteBrush);
    g_whiteBrush = nullptr;
    for (HBITMAP& picture : g_pictures) {
        if (picture) DeleteObject(picture);
        picture = nullptr;
    }
}

// Takes each edit's text, not the slider position, clamped to g_range. For example, 250 typed in
// the percentage range is stored as 100.
void StorePowers(HWND dialog) {
    for (int i = 0; i < 3; ++i)
        *PowerField(g_settings, i) = static_cast<SHORT>(Limit(EditValue(dialog, kRows[i].Edit), *g_range));
}

BOOL InitPowerDialog(HWND dialog, PrivateSettings* settings) {
    g_settings = settings;
    const bool sarnet = settings->PrinterFamily == PRINTER_FAMILY_SARNET;
    // The title is localized before SetUpRow writes the numbers and before FitPageTexts sizes the
    // texts.
    LocalizeDialog(dialog, sarnet ? POWER_TITLE_SARNET : POWER_TITLE);
    g_range = &RangeOf(settings);
    for (int i = 0; i < 3; ++i) SetUpRow(dialog, kRows[i], *PowerField(settings, i), *g_range);
    FitPageTexts(dialog);
    if (settings->ModernLook) {
        g_whiteBrush = CreateSolidBrush(RGB(255, 255, 255));
        GiveSheetButtonsModernFont(GetParent(dialog));
        // If a picture cannot be made, the dialog ends with PAGE_PICTURE_FAILED, and WM_INITDIALOG
        // still returns TRUE.
        if (!CreatePowerPictures(dialog, settings->DpiClass)) {
            ReleaseModernLook();
            EndDialog(dialog, PAGE_PICTURE_FAILED);
        }
    }
    return TRUE;
}

} // namespace

INT_PTR CALLBACK PrintheadPowerDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_INITDIALOG: return InitPowerDialog(dialog, reinterpret_cast<PrivateSettings*>(lParam));
    case WM_HSCROLL: {
        // A slider move copies its position into the row's edit. That edit's EN_CHANGE then sets
        // the slider to the same value again.
        const int id = GetDlgCtrlID(reinterpret_cast<HWND>(lParam));
        for (const PowerRow& row : kRows)
            if (row.Slider == id)
                SetDlgItemInt(dialog, row.Edit,
                              static_cast<UINT>(SendDlgItemMessageW(dialog, id, TBM_GETPOS, 0, 0)), TRUE);
        return TRUE;
    }
    case WM_COMMAND: {
        const int id = LOWORD(wParam);
        // Typing moves the row's slider, which keeps the value within its own range. The edit
        // keeps the typed text until OK clamps it.
        if (HIWORD(wParam) == EN_CHANGE) {
            for (const PowerRow& row : kRows)
                if (row.Edit == id)
                    SendDlgItemMessageW(dialog, row.Slider, TBM_SETPOS, TRUE, EditValue(dialog, id));
            return TRUE;
        }
        switch (id) {
        case IDOK:
            // Cancel leaves the settings record as it was, because only this path writes the
            // powers.
            if (g_settings) StorePowers(dialog);
            ReleaseModernLook();
            EndDialog(dialog, IDOK);
            return TRUE;
        case IDCANCEL:
            ReleaseModernLook();
            EndDialog(dialog, IDCANCEL);
            return TRUE;
        case PAGE_HELP_BUTTON_ID:
            if (g_settings) ShowDriverHelp(dialog, g_settings, POWER_HELP_TOPIC);
            return TRUE;
        default: return FALSE;
        }
    }
    case WM_CTLCOLORDLG:
    case WM_CTLCOLORSTATIC: return WhiteDialogColours(g_whiteBrush, message, wParam);
    default: return FALSE;
    }
}

// Returns -1 when the page has no context or there are no settings. Otherwise it returns what
// OpenSettingsDialog returns; this procedure ends the dialog with IDOK, IDCANCEL or
// PAGE_PICTURE_FAILED.
INT_PTR ShowPrintheadPowerDialog(HWND page, PrivateSettings* settings) {
    DriverUiContext* context = PageContext(page);
    if (!context || !settings) return -1;
    return OpenSettingsDialog(page, context, settings->ModernLook ? POWER_DIALOG_MODERN : POWER_DIALOG_CLASSIC,
                              PrintheadPowerDlgProc, reinterpret_cast<LPARAM>(settings));
}
