// "Rewritable cards": erasing every card before it is printed, the erase and write powers, the area
// to erase and an immediate erase.
#include "src/pages/rewritable.h"

#include <algorithm>
#include <new>

#include "common/language_loader.h"
#include "src/dll_main.h"
#include "src/help/driver_help.h"
#include "src/pages/card_page_dialogs.h"
#include "src/pages/card_page_numbers.h"
#include "src/pages/card_page_pictures.h"
#include "src/pages/overcoat_options.h"
#include "src/pages/rewritable_erase.h"
#include "src/sheets/page_frame.h"
#include "plat/commctrl.h"

#define REWRITABLE_CLASSIC 21130
#define REWRITABLE_MODERN 21710
#define REWRITABLE_TITLE 11200
#define ERASE_BEFORE_PRINT 11210
#define ERASE_NOW 11212
#define DEFINE_ERASE_AREA 11214
#define REWRITABLE_PICTURE_ID 22084
#define POWER_FRAME 11218
// Three characters are enough for 0 to POWER_MOST.
#define POWER_EDIT_CHARS 3
#define POWER_MOST 100
#define REWRITABLE_RUN_PROPERTY u"TrvRewritable"

namespace {

// Ties a power's track bar, edit and up-down IDs to its settings field, so each loop treats all
// three powers alike.
struct Power {
    int TrackBar;
    int Edit;
    int Spinner;
    // Member pointer into PrivateSettings, read and written as settings->*Field.
    SHORT PrivateSettings::*Field;
};
// The first entry's edit also anchors the picture in CreateRewritablePicture.
constexpr Power kPowers[3] = {
    {11220, 22050, 22072, &PrivateSettings::EraseStartPower},
    {11224, 22051, 22073, &PrivateSettings::EraseEndPower},
    {11228, 22052, 22074, &PrivateSettings::WritePower},
};

struct RewritableRun {
    PrivateSettings* Settings;
    PagePicture Picture;
};

RewritableRun* RunOf(HWND dialog) { return static_cast<RewritableRun*>(GetPropW(dialog, REWRITABLE_RUN_PROPERTY)); }

// The picture right of the first edit's left edge, its foot above the check box, by DpiClass.
void CreateRewritablePicture(HWND dialog, RewritableRun* run) {
    struct Place {
        int right, up, cx, cy;
    };
    // right is the offset from the first edit's left edge, up is the gap above the check box, and
    // cx and cy are the full size.
    static constexpr Place kPlaces[3] = {{8, 8, 56, 56}, {30, 5, 64, 68}, {40, 6, 86, 91}};
    static constexpr WORD kModernBitmaps[3] = {11231, 11232, 11233};
    const int dpi = std::clamp<int>(run->Settings->DpiClass, 0, 2);
    const Place p = kPlaces[dpi];
    const RECT edit = ControlRect(dialog, kPowers[0].Edit);
    const RECT box = ControlRect(dialog, ERASE_BEFORE_PRINT);
    // Between the power frame and the check box: where the room is smaller (the frame's foot
    // lower at larger screen classes), the picture is scaled down into it.
    const int top = std::max<int>(box.top - p.up - p.cy, ControlRect(dialog, POWER_FRAME).bottom + 2);
    const POINT at = {edit.left + p.right, top};
    run->Picture.Window = CreateCardPicture(dialog, REWRITABLE_PICTURE_ID, at.x, at.y, p.cx, p.cy);
    // When creation fails no bitmap is set and the dialog goes on without a picture. The classic
    // look uses the same bitmap at every class.
    if (run->Picture.Window)
        SetFittedCardPicture(&run->Picture, run->Settings->ModernLook ? kModernBitmaps[dpi] : 11230,
                             SIZE{p.cx, box.top - 2 - top}, at);
}

void CreateRewritable(HWND dialog, PrivateSettings* settings) {
    auto* run = new (std::nothrow) RewritableRun{settings, {}};
    // If the allocation fails nothing is filled in, and RewritableDlgProc then answers only colour
    // and destroy messages.
    if (!run) return;
    // Stored before the controls are filled, so RunOf already works for any notification they
    // raise.
    SetPropW(dialog, REWRITABLE_RUN_PROPERTY, run);
    LocalizeDialog(dialog, REWRITABLE_TITLE);
    CheckDlgButton(dialog, ERASE_BEFORE_PRINT, settings->EraseBeforePrint ? BST_CHECKED : BST_UNCHECKED);
    for (const Power& p : kPowers) {
        const SHORT value = settings->*p.Field;
        // Range 0 to 100, one step per page, and a tick every 5.
        SendDlgItemMessageW(dialog, p.TrackBar, TBM_SETRANGE, FALSE, MAKELONG(0, POWER_MOST));
        SendDlgItemMessageW(dialog, p.TrackBar, TBM_SETPAGESIZE, 0, 1);
        SendDlgItemMessageW(dialog, p.TrackBar, TBM_SETTICFREQ, 5, 0);
        SendDlgItemMessageW(dialog, p.TrackBar, TBM_SETPOS, TRUE, value);
        HWND edit = GetDlgItem(dialog, p.Edit);
        SendMessageW(edit, EM_LIMITTEXT, POWER_EDIT_CHARS, 0);
        SetDlgItemInt(dialog, p.Edit, static_cast<UINT>(static_cast<USHORT>(value)), FALSE);
        // Only this one creation runs inside the UI module's activation context.
        const ULONG_PTR cookie = EnterUiActivationContext();
        // Buddied to the edit with UDS_SETBUDDYINT, so each arrow step rewrites the edit text and
        // reaches OnEditChange through EN_CHANGE. The upper limit is 100, the lower 0, and it
        // starts at the stored value.
        CreateUpDownControl(WS_CHILD | WS_VISIBLE | WS_BORDER | UDS_ALIGNRIGHT | UDS_ARROWKEYS | UDS_SETBUDDYINT |
                                UDS_NOTHOUSANDS,
                            0, 0, 0, 0, dialog, p.Spinner, UiModule, edit, POWER_MOST, 0, value);
        LeaveUiActivationContext(cookie);
    }
    CreateRewritablePicture(dialog, run);
    BeginDialogLook(dialog, settings);
    // Erasing is a command to the printer: offered to those who may administer it.
    EnableWindow(GetDlgItem(dialog, ERASE_NOW), MayAdministerPrinter(settings));
}

// A power typed outside 0 to 100 is corrected in the edit at once; one that is no number counts
// as 0. The track bar follows.
void OnEditChange(HWND dialog, const Power& p) {
    // Stays 0 when the text is not a number.
    LONG value = 0;
    ReadEditNumber(dialog, p.Edit, TRUE, &value);
    const LONG limited = std::clamp<LONG>(value, 0, POWER_MOST);
    // Rewriting the edit raises another EN_CHANGE, and that pass finds the value in range and
    // stops. Example: 150 becomes 100, and the track bar moves to 100.
    if (limited != value) SetDlgItemInt(dialog, p.Edit, static_cast<UINT>(limited), FALSE);
    SendDlgItemMessageW(dialog, p.TrackBar, TBM_SETPOS, TRUE, limited);
}

void OnTrackBar(HWND dialog, HWND bar) {
    // The scrolled bar is matched by its handle. The edit it writes raises EN_CHANGE, which sets
    // the bar to the same position again.
    for (const Power& p : kPowers)
        if (GetDlgItem(dialog, p.TrackBar) == bar)
            SetDlgItemInt(dialog, p.Edit, static_cast<UINT>(SendMessageW(bar, TBM_GETPOS, 0, 0)), FALSE);
}

void StoreRewritable(HWND dialog, PrivateSettings* settings) {
    settings->EraseBeforePrint = IsDlgButtonChecked(dialog, ERASE_BEFORE_PRINT) == BST_CHECKED ? 1 : 0;
    for (const Power& p : kPowers) {
        LONG value = 0;
        ReadEditNumber(dialog, p.Edit, FALSE, &value);
        // Clamped again here, so every stored power is 0 to 100 whatever the edit holds.
        settings->*p.Field = static_cast<SHORT>(std::clamp<LONG>(value, 0, POWER_MOST));
    }
}

void DefineEraseArea(HWND dialog, PrivateSettings* settings) {
    // EraseAreaMode is TRUE only while the nested define dialog runs and is reset once it returns.
    EraseAreaMode = TRUE;
    RunNestedDialog(dialog, SheetOfDialog(dialog), ERASE_AREA_TEMPLATE, DefineAreasDlgProc,
                    reinterpret_cast<LPARAM>(settings));
    EraseAreaMode = FALSE;
}

// The run's picture and brush go with the dialog, however it ends.
void ReleaseRewritable(HWND dialog) {
    // The property is removed before the delete so that RunOf cannot return the freed run.
    if (RewritableRun* run = RunOf(dialog)) {
        ReleaseCardPicture(&run->Picture);
        RemovePropW(dialog, REWRITABLE_RUN_PROPERTY);
        delete run;
    }
    EndDialogLook(dialog);
}

} // namespace

void ShowRewritableDialog(HWND page, PrivateSettings* settings) {
    // The template follows ModernLook; lParam carries the settings to WM_INITDIALOG.
    OpenSettingsDialog(page, PageContext(page), settings->ModernLook ? REWRITABLE_MODERN : REWRITABLE_CLASSIC,
                       RewritableDlgProc, reinterpret_cast<LPARAM>(settings));
}

INT_PTR CALLBACK RewritableDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_INITDIALOG) {
        CreateRewritable(dialog, reinterpret_cast<PrivateSettings*>(lParam));
        return TRUE;
    }
    // Colours and destruction are handled even when there is no run.
    if (message == WM_CTLCOLORDLG || message == WM_CTLCOLORSTATIC) return DialogLookColours(dialog, message, wParam);
    if (message == WM_DESTROY) {
        ReleaseRewritable(dialog);
        return FALSE;
    }
    RewritableRun* run = RunOf(dialog);
    // Every other message needs the run; without one it goes to default handling.
    if (!run) return FALSE;
    switch (message) {
    case WM_HSCROLL:
        // lParam is null for a window's own scroll bar, so only control track bars are matched.
        if (lParam) OnTrackBar(dialog, reinterpret_cast<HWND>(lParam));
        return TRUE;
    case WM_COMMAND: {
        const int id = LOWORD(wParam);
        // Every notification from a power edit is consumed, but only EN_CHANGE acts.
        for (const Power& p : kPowers)
            if (id == p.Edit) {
                if (HIWORD(wParam) == EN_CHANGE) OnEditChange(dialog, p);
                return TRUE;
            }
        switch (id) {
        case DEFINE_ERASE_AREA: DefineEraseArea(dialog, run->Settings); return TRUE;
        case ERASE_NOW:
            // The record as it is now: an area defined in this run is there, typed powers are not.
            if (!SendEraseNow(run->Settings)) TellSettingNotStored(dialog, REWRITABLE_TITLE, GetLastError());
            return TRUE;
        case IDOK:
            StoreRewritable(dialog, run->Settings);
            EndDialog(dialog, 1);
            return TRUE;
        case IDCANCEL: EndDialog(dialog, 1); return TRUE;
        case PAGE_HELP_BUTTON_ID: ShowDriverHelp(dialog, run->Settings, u"rewritable-cards.htm"); return TRUE;
        default: return FALSE;
        }
    }
    default: return FALSE;
    }
}
