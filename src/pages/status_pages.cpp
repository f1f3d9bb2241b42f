// The three pages of each status dialog: read-only fields filled from the status the dialog read
// when the page was made (the dialog makes the pages anew after "Refresh").
#include <cstring>

#include "common/language_loader.h"
#include "plat/commctrl.h"
#include "src/sheets/page_text_fit.h"
#include "src/pages/status_dialog.h"
#include "src/sheets/modern_chrome.h"

namespace {

// Where a page puts itself inside the tab control.
constexpr int kPageX = 4;
constexpr int kPageY = 25;

// A record text field, bounded by its width, into the page's edit.
void ShowText(HWND page, int id, const CHAR* field, size_t width) {
    // The buffer holds 63 characters and a terminator, so a wider field is cut: an 80-byte field
    // with no zero in it shows only its first 63 bytes.
    char text[64] = {};
    if (width >= sizeof text) width = sizeof text - 1;
    RecordFieldText(text, field, width);
    SetDlgItemTextA(page, id, text);
}

void ShowNumber(HWND page, int id, DWORD value) { SetDlgItemInt(page, id, UINT(value), TRUE); }

void ShowPercent(HWND page, int bar, int label, int percent) {
    // The bar runs from 0 to 100, and both callers pass a value already in that range, so the
    // "%d%%" text stays short (42 becomes "42%").
    SendDlgItemMessageW(page, bar, PBM_SETRANGE, 0, MAKELONG(0, 100));
    SendDlgItemMessageW(page, bar, PBM_SETSTEP, 5, 0);
    SendDlgItemMessageW(page, bar, PBM_SETPOS, WPARAM(percent), 0);
    WCHAR text[16] = {};
    wsprintfW(text, u"%d%%", percent);
    SetDlgItemTextW(page, label, text);
}

// The remaining film in percent: (capacity - used) x 100 / capacity, 0 when the capacity is 0 or
// the film is used up (a count past the capacity is not a negative remainder).
int RemainingFilmPercent(DWORD capacity, DWORD used) {
    // The count is checked first so that capacity - used cannot wrap below zero. A capacity of 0
    // would otherwise divide by zero.
    if (capacity == 0 || used >= capacity) return 0;
    // The product is taken in 64 bits, because (capacity - used) x 100 can exceed a DWORD once the
    // capacity passes about 42 million. For example, capacity 250 and used 100 give 150 x 100 /
    // 250 = 60.
    return int(ULONGLONG(capacity - used) * 100 / capacity);
}

// The second family's records carry their remainder as a percent already. A value over 100, such
// as 130, is shown as 100.
int AtMost100(DWORD percent) { return percent > 100 ? 100 : int(percent); }

// Creation common to every page: its place in the tab control, under its siblings, its texts.
void BeginStatusPage(HWND page) {
    // The position (4, 25) is relative to the tab control, and SWP_NOSIZE keeps the template's
    // size. HWND_BOTTOM puts the page under its siblings in the z-order.
    SetWindowPos(page, HWND_BOTTOM, kPageX, kPageY, 0, 0, SWP_NOSIZE | SWP_NOACTIVATE);
    LocalizeDialog(page, 0);
}

// For families 1 and 3 the creation parameter is the dialog's PrivateSettings.
const PrivateSettings* SettingsOf(LPARAM param) { return reinterpret_cast<const PrivateSettings*>(param); }

const SarnetPrinterRecords* RecordsOf(LPARAM param, BOOL* valid) {
    auto* context = reinterpret_cast<DriverUiContext*>(param);
    *valid = context && context->PrinterRecordsValid;
    // The pointer is returned even when the records are not valid, and it is null only before the
    // first query allocates them.
    return PrinterRecordsOf(context);
}

void FillDetails(HWND page, const PrivateSettings* settings) {
    // The details page leaves its fields as the template has them when there is no status; the
    // other two pages show zeros instead.
    if (!settings) return;
    const RastelStatus s = ReadLastStatus(settings);
    if (!s.Valid) return;
    ShowText(page, STATUS_FIELD_FIRST + 0, s.ModelName, sizeof s.ModelName);
    ShowText(page, STATUS_FIELD_FIRST + 1, s.PrinterSerial, sizeof s.PrinterSerial);
    ShowText(page, STATUS_FIELD_FIRST + 2, s.PrintheadSerial, sizeof s.PrintheadSerial);
    WCHAR firmware[RASTEL_FIRMWARE_CHARS + 1] = {};
    std::memcpy(firmware, s.FirmwareVersion, sizeof s.FirmwareVersion);
    SetDlgItemTextW(page, STATUS_FIELD_FIRST + 3, firmware);
    ShowText(page, STATUS_FIELD_FIRST + 4, s.FilmType, sizeof s.FilmType);
    // A non-zero HandFeed shows the language library's "Yes" text, and zero shows "No".
    SetDlgItemTextW(page, STATUS_FIELD_FIRST + 5, LoadText(s.HandFeed ? STATUS_YES_TEXT : STATUS_NO_TEXT));
}

void FillStatistics(HWND page, const PrivateSettings* settings) {
    // Without settings the status is value-initialised, so every count shows 0 and the bar shows
    // 0%. A failed QueryRastelStatus has zeroed LastStatus, which gives the same result.
    const RastelStatus s = settings ? ReadLastStatus(settings) : RastelStatus{};
    ShowText(page, STATUS_FIELD_FIRST + 0, s.FilmType, sizeof s.FilmType);
    ShowNumber(page, STATUS_FIELD_FIRST + 1, s.FilmCapacity);
    ShowPercent(page, STATUS_DYE_FILM_BAR, STATUS_DYE_FILM_PERCENT,
                RemainingFilmPercent(s.FilmCapacity, s.FilmShotsUsed));
    ShowNumber(page, STATUS_FIELD_FIRST + 2, s.TotalCardsPrinted);
    ShowNumber(page, STATUS_FIELD_FIRST + 3, s.CardsOnPrinthead);
}

void FillCleaning(HWND page, const PrivateSettings* settings) {
    const RastelStatus s = settings ? ReadLastStatus(settings) : RastelStatus{};
    ShowNumber(page, STATUS_FIELD_FIRST + 0, s.CardsSinceClean);
    ShowNumber(page, STATUS_FIELD_FIRST + 1, s.PanelsSinceClean);
    ShowNumber(page, STATUS_FIELD_FIRST + 2, s.CardsBetweenCleans);
    ShowNumber(page, STATUS_FIELD_FIRST + 3, s.CleansSinceShipped);
}

// The family 4 fill functions take the raw LPARAM, because RecordsOf reads it as the
// DriverUiContext.
void FillDetails4(HWND page, LPARAM param) {
    BOOL valid = FALSE;
    const SarnetPrinterRecords* r = RecordsOf(param, &valid);
    // The details are shown only from a complete query; partial or empty records leave the fields
    // blank.
    if (!r || !valid) return;
    ShowText(page, STATUS_FIELD_FIRST + 0, r->Identity.Model, sizeof r->Identity.Model);
    ShowText(page, STATUS_FIELD_FIRST + 1, r->Identity.SerialNumber, sizeof r->Identity.SerialNumber);
    ShowText(page, STATUS_FIELD_FIRST + 2, r->Identity.PrintheadSerial, sizeof r->Identity.PrintheadSerial);
    ShowText(page, STATUS_FIELD_FIRST + 3, r->Identity.FirmwareVersion, sizeof r->Identity.FirmwareVersion);
    ShowText(page, STATUS_FIELD_FIRST + 4, r->Media.DyeFilmType, sizeof r->Media.DyeFilmType);
    ShowText(page, STATUS_FIELD_FIRST + 5, r->Media.TransferFilmType, sizeof r->Media.TransferFilmType);
}

void FillStatistics4(HWND page, LPARAM param) {
    BOOL valid = FALSE;
    const SarnetPrinterRecords* found = RecordsOf(param, &valid);
    // The statistics and cleaning pages show the records even when they are not valid. They get
    // whatever the last query left, or zeros when nothing has been allocated yet.
    const SarnetPrinterRecords r = found ? *found : SarnetPrinterRecords{};
    ShowText(page, STATUS_FIELD_FIRST + 0, r.Media.DyeFilmType, sizeof r.Media.DyeFilmType);
    ShowNumber(page, STATUS_FIELD_FIRST + 1, r.Media.DyeFilmTotal);
    ShowPercent(page, STATUS_DYE_FILM_BAR, STATUS_DYE_FILM_PERCENT, AtMost100(r.Media.DyeFilmRemaining));
    // The field ids follow the template, not the order in which they are filled: the transfer film
    // takes +4 and +5, and the usage counts take +2 and +3.
    ShowText(page, STATUS_FIELD_FIRST + 4, r.Media.TransferFilmType, sizeof r.Media.TransferFilmType);
    ShowNumber(page, STATUS_FIELD_FIRST + 5, r.Media.TransferFilmTotal);
    ShowPercent(page, STATUS_TRANSFER_FILM_BAR, STATUS_TRANSFER_FILM_PERCENT,
                AtMost100(r.Media.TransferFilmRemaining));
    ShowNumber(page, STATUS_FIELD_FIRST + 2, r.Usage.TotalCardsPrinted);
    ShowNumber(page, STATUS_FIELD_FIRST + 3, r.Usage.CardsOnPrinthead);
}

void FillCleaning4(HWND page, LPARAM param) {
    BOOL valid = FALSE;
    const SarnetPrinterRecords* found = RecordsOf(param, &valid);
    const SarnetPrinterRecords r = found ? *found : SarnetPrinterRecords{};
    // This page has three fields; there is no cards-between-cleans count like the one in the
    // families 1 and 3 record.
    ShowNumber(page, STATUS_FIELD_FIRST + 0, r.Cleaning.CardsSinceClean);
    ShowNumber(page, STATUS_FIELD_FIRST + 1, r.Cleaning.PanelsSinceClean);
    ShowNumber(page, STATUS_FIELD_FIRST + 2, r.Cleaning.CleansSinceShipped);
}

// The messages every page answers; fill shows the page's fields at creation.
INT_PTR StatusPageMessage(HWND page, UINT message, WPARAM wParam, LPARAM lParam,
                          void (*fill)(HWND, LPARAM)) {
    switch (message) {
    case WM_INITDIALOG:
        BeginStatusPage(page);
        // lParam is the dialog's creation parameter. The fields are filled before FitPageTexts
        // runs, so it works on the final texts.
        fill(page, lParam);
        FitPageTexts(page);
        return TRUE;
    case WM_CTLCOLORDLG:
    // In the classic look StatusDialogBrush is null, and it is passed to WhiteDialogColours
    // unchanged.
    case WM_CTLCOLORSTATIC: return WhiteDialogColours(StatusDialogBrush, message, wParam);
    // Returning FALSE leaves every other message to the default dialog handling.
    default: return FALSE;
    }
}

} // namespace

INT_PTR CALLBACK StatusDetailsPageProc(HWND page, UINT message, WPARAM wParam, LPARAM lParam) {
    // A lambda without captures converts to the fill pointer and turns the LPARAM into the
    // settings pointer.
    return StatusPageMessage(page, message, wParam, lParam,
                             [](HWND p, LPARAM l) { FillDetails(p, SettingsOf(l)); });
}

INT_PTR CALLBACK StatusStatisticsPageProc(HWND page, UINT message, WPARAM wParam, LPARAM lParam) {
    return StatusPageMessage(page, message, wParam, lParam,
                             [](HWND p, LPARAM l) { FillStatistics(p, SettingsOf(l)); });
}

INT_PTR CALLBACK StatusCleaningPageProc(HWND page, UINT message, WPARAM wParam, LPARAM lParam) {
    return StatusPageMessage(page, message, wParam, lParam,
                             [](HWND p, LPARAM l) { FillCleaning(p, SettingsOf(l)); });
}

INT_PTR CALLBACK StatusDetailsPageProc4(HWND page, UINT message, WPARAM wParam, LPARAM lParam) {
    return StatusPageMessage(page, message, wParam, lParam, FillDetails4);
}

INT_PTR CALLBACK StatusStatisticsPageProc4(HWND page, UINT message, WPARAM wParam, LPARAM lParam) {
    return StatusPageMessage(page, message, wParam, lParam, FillStatistics4);
}

INT_PTR CALLBACK StatusCleaningPageProc4(HWND page, UINT message, WPARAM wParam, LPARAM lParam) {
    return StatusPageMessage(page, message, wParam, lParam, FillCleaning4);
}
