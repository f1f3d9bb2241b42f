// The dye film options dialog: the fitted film chosen by hand when the printer cannot tell it.
#include "src/pages/colour_power_film.h"

#include "common/language_loader.h"
#include "plat/gdi.h"
#include "src/help/driver_help.h"
#include "src/sheets/modern_chrome.h"
#include "src/sheets/page_frame.h"

#define DYE_FILM_DIALOG_CLASSIC 21125
#define DYE_FILM_DIALOG_MODERN 21730
#define DYE_FILM_TITLE 11209
#define DYE_FILM_LIST 22017
#define DYE_FILM_FIRST_TEXT 11204 // "Automatic Selection", then the four film types
// Automatic selection plus four film types; the list index is stored as DyeFilm, so the text order
// must match the values.
#define DYE_FILM_CHOICES 5
#define DYE_FILM_HELP_TOPIC u"dyefilmoptions.htm"

namespace {

// Shared by the procedure's messages from WM_INITDIALOG on, so only one dialog can be open at a
// time.
PrivateSettings* g_settings = nullptr;
HBRUSH g_whiteBrush = nullptr;

// Frees the modern-look brush before ending, on both OK and Cancel, so each close leaves no brush
// behind.
void EndDyeFilmDialog(HWND dialog, INT_PTR result) {
    if (g_whiteBrush) DeleteObject(g_whiteBrush);
    g_whiteBrush = nullptr;
    EndDialog(dialog, result);
}

} // namespace

INT_PTR CALLBACK DyeFilmOptionsDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_INITDIALOG: {
        g_settings = reinterpret_cast<PrivateSettings*>(lParam);
        LocalizeDialog(dialog, DYE_FILM_TITLE);
        for (UINT i = 0; i < DYE_FILM_CHOICES; ++i) {
            LPCWSTR text = LoadText(DYE_FILM_FIRST_TEXT + i);
            // A missing text is added as an empty string, keeping each entry's index equal to its
            // DyeFilm value.
            SendDlgItemMessageW(dialog, DYE_FILM_LIST, CB_ADDSTRING, 0,
                                reinterpret_cast<LPARAM>(text ? text : u""));
        }
        const SHORT film = g_settings ? g_settings->DyeFilm : 0;
        // A stored value outside 0 to 4, or no settings at all, selects entry 0, automatic
        // selection.
        SendDlgItemMessageW(dialog, DYE_FILM_LIST, CB_SETCURSEL,
                            film >= 0 && film < DYE_FILM_CHOICES ? film : 0, 0);
        if (g_settings && g_settings->ModernLook) {
            g_whiteBrush = CreateSolidBrush(RGB(255, 255, 255));
            GiveSheetButtonsModernFont(GetParent(dialog));
        }
        return TRUE;
    }
    case WM_COMMAND:
        switch (LOWORD(wParam)) {
        case IDOK: {
            const LRESULT choice = SendDlgItemMessageW(dialog, DYE_FILM_LIST, CB_GETCURSEL, 0, 0);
            // CB_GETCURSEL gives CB_ERR (-1) when nothing is selected, which the range check
            // rejects, leaving DyeFilm unchanged.
            if (g_settings && choice >= 0 && choice < DYE_FILM_CHOICES)
                g_settings->DyeFilm = static_cast<SHORT>(choice);
            EndDyeFilmDialog(dialog, IDOK);
            return TRUE;
        }
        // Cancel writes nothing: the settings change only on OK.
        case IDCANCEL: EndDyeFilmDialog(dialog, IDCANCEL); return TRUE;
        case PAGE_HELP_BUTTON_ID:
            if (g_settings) ShowDriverHelp(dialog, g_settings, DYE_FILM_HELP_TOPIC);
            return TRUE;
        default: return FALSE;
        }
    case WM_CTLCOLORDLG:
    case WM_CTLCOLORSTATIC: return WhiteDialogColours(g_whiteBrush, message, wParam);
    default: return FALSE;
    }
}

INT_PTR ShowDyeFilmOptionsDialog(HWND page, PrivateSettings* settings) {
    DriverUiContext* context = PageContext(page);
    // Without the page's context or the settings nothing opens and the result is -1.
    if (!context || !settings) return -1;
    return OpenSettingsDialog(page, context,
                              settings->ModernLook ? DYE_FILM_DIALOG_MODERN : DYE_FILM_DIALOG_CLASSIC,
                              DyeFilmOptionsDlgProc, reinterpret_cast<LPARAM>(settings));
}
