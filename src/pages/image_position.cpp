// The image position dialogs: three signed offsets of the printed image (up or down across the
// printhead, its start and its end along the card), each a track bar, an edit and a spinner kept in
// step. "Custom Card Type" runs the same way over the controls its template holds.
#include "src/pages/image_position.h"

#include <algorithm>
#include <new>

#include "common/language_loader.h"
#include "src/help/driver_help.h"
#include "src/dll_main.h"
#include "src/pages/card_page_dialogs.h"
#include "src/pages/card_page_numbers.h"
#include "src/pages/card_page_pictures.h"
#include "src/sheets/page_frame.h"
#include "plat/commctrl.h"

#define IMAGE_POSITION_CLASSIC 21120
#define IMAGE_POSITION_MODERN 21725
#define IMAGE_POSITION_MODERN_SARNET 21726
#define CUSTOM_CARD_MODERN 21760
#define IMAGE_POSITION_TITLE 11100
#define CUSTOM_CARD_TITLE 11150
#define IMAGE_POSITION_PICTURE_ID 22084
#define ACROSS_FRAME 11105
#define UP_DOWN_TRACK_BAR 11125
#define OFFSET_EDIT_CHARS 3
#define POSITION_RUN_PROPERTY u"TrvImagePosition"

namespace {

// One row per offset: the ids of its track bar, edit and spinner, the symmetric limit (range
// -Limit to Limit), and the settings field it edits, as a pointer to member.
struct Offset {
    int TrackBar;
    int Edit;
    int Spinner;
    int Limit;
    SHORT PrivateSettings::*Field;
};
// The printhead offset runs from -15 to 15, and the image start and end each from -50 to 50.
constexpr Offset kOffsets[3] = {
    {UP_DOWN_TRACK_BAR, 22050, 22072, 15, &PrivateSettings::PrintheadOffset},
    {11145, 22051, 22073, 50, &PrivateSettings::ImageStart},
    {11135, 22052, 22074, 50, &PrivateSettings::ImageEnd},
};

// The state of one open dialog, kept on the heap and reached through a window property from every
// later message.
struct PositionRun {
    PrivateSettings* Settings;
    PagePicture Picture;
};

// Null before WM_INITDIALOG has stored the run, or when allocating it failed.
PositionRun* RunOf(HWND dialog) { return static_cast<PositionRun*>(GetPropW(dialog, POSITION_RUN_PROPERTY)); }

// The picture beside the up/down track bar; without it the dialog still works.
void CreatePositionPicture(HWND dialog, PositionRun* run) {
    if (!GetDlgItem(dialog, UP_DOWN_TRACK_BAR)) return;
    struct Place {
        int dx, dy, cx, cy;
        WORD bitmap;
    };
    static constexpr Place kClassic = {34, 2, 200, 129, 11146};
    static constexpr Place kModern[3] = {{82, 14, 200, 129, 11147}, {114, 14, 265, 172, 11148}, {164, 40, 265, 172, 11148}};
    // DpiClass is clamped so that any value picks one of the three modern places.
    const Place p = run->Settings->ModernLook ? kModern[std::clamp<int>(run->Settings->DpiClass, 0, 2)] : kClassic;
    const RECT bar = ControlRect(dialog, UP_DOWN_TRACK_BAR);
    // Right of the track bar (which grows with the screen class) and inside its frame, scaled down
    // where the frame leaves less room.
    const RECT frame = ControlRect(dialog, ACROSS_FRAME);
    // x is at least two units right of the track bar, so the picture never covers the bar.
    const POINT at = {std::max<int>(bar.left + p.dx, bar.right + 2), bar.top + p.dy};
    // Each side is capped at two units inside the frame. For example, frame.right 300 and at.x 150
    // give a width of min(200, 148), which is 148.
    const SIZE box = {std::min<int>(p.cx, frame.right - 2 - at.x), std::min<int>(p.cy, frame.bottom - 2 - at.y)};
    run->Picture.Window = CreateCardPicture(dialog, IMAGE_POSITION_PICTURE_ID, at.x, at.y, box.cx, box.cy);
    if (run->Picture.Window) SetFittedCardPicture(&run->Picture, p.bitmap, box, at);
}

void CreatePosition(HWND dialog, PrivateSettings* settings, UINT title) {
    // If allocation fails, no property is set, so PositionDialog answers FALSE to every message
    // except initialisation, colours and WM_DESTROY.
    auto* run = new (std::nothrow) PositionRun{settings, {}};
    if (!run) return;
    SetPropW(dialog, POSITION_RUN_PROPERTY, run);
    LocalizeDialog(dialog, title);
    for (const Offset& o : kOffsets) {
        HWND edit = GetDlgItem(dialog, o.Edit);
        // A template without this edit skips the whole row, which is how the custom card template
        // shows only the controls it holds.
        if (!edit) continue;
        const SHORT value = settings->*o.Field;
        SendDlgItemMessageW(dialog, o.TrackBar, TBM_SETRANGEMIN, FALSE, -o.Limit);
        SendDlgItemMessageW(dialog, o.TrackBar, TBM_SETRANGEMAX, TRUE, o.Limit);
        SendDlgItemMessageW(dialog, o.TrackBar, TBM_SETPOS, TRUE, value);
        SendMessageW(edit, EM_LIMITTEXT, OFFSET_EDIT_CHARS, 0);
        SetDlgItemInt(dialog, o.Edit, static_cast<UINT>(static_cast<int>(value)), TRUE);
        const ULONG_PTR cookie = EnterUiActivationContext();
        CreateUpDownControl(WS_CHILD | WS_VISIBLE | WS_BORDER | UDS_ALIGNRIGHT | UDS_ARROWKEYS | UDS_SETBUDDYINT |
                                UDS_NOTHOUSANDS,
                            0, 0, 0, 0, dialog, o.Spinner, UiModule, edit, o.Limit, -o.Limit, value);
        LeaveUiActivationContext(cookie);
    }
    CreatePositionPicture(dialog, run);
    BeginDialogLook(dialog, settings);
}

// A value typed outside its range is corrected in the edit at once; one that is no number counts
// as 0. The track bar follows.
void OnEditChange(HWND dialog, const Offset& o) {
    LONG value = 0;
    ReadEditNumber(dialog, o.Edit, TRUE, &value);
    const LONG limited = std::clamp<LONG>(value, -o.Limit, o.Limit);
    // Writing back raises EN_CHANGE again, which runs this once more with a value already in
    // range. Writing only when the value differs ends that round. For example, 99 typed into the
    // image start becomes 50.
    if (limited != value) SetDlgItemInt(dialog, o.Edit, static_cast<UINT>(limited), TRUE);
    SendDlgItemMessageW(dialog, o.TrackBar, TBM_SETPOS, TRUE, limited);
}

void OnTrackBar(HWND dialog, HWND bar) {
    for (const Offset& o : kOffsets)
        if (GetDlgItem(dialog, o.TrackBar) == bar)
            SetDlgItemInt(dialog, o.Edit, static_cast<UINT>(SendMessageW(bar, TBM_GETPOS, 0, 0)), TRUE);
}

// A value whose edit the template lacks stays as it is.
void StoreOffsets(HWND dialog, PrivateSettings* settings) {
    for (const Offset& o : kOffsets) {
        if (!GetDlgItem(dialog, o.Edit)) continue;
        LONG value = 0;
        ReadEditNumber(dialog, o.Edit, TRUE, &value);
        // The value is clamped again here, so the stored SHORT always lies in -Limit to Limit
        // whatever the edit holds.
        settings->*o.Field = static_cast<SHORT>(std::clamp<LONG>(value, -o.Limit, o.Limit));
    }
}

// The run's picture and brush go with the dialog, however it ends.
void ReleasePosition(HWND dialog) {
    if (PositionRun* run = RunOf(dialog)) {
        ReleaseCardPicture(&run->Picture);
        RemovePropW(dialog, POSITION_RUN_PROPERTY);
        delete run;
    }
    // Runs even when no run was created, so the dialog look ends on every path.
    EndDialogLook(dialog);
}

INT_PTR PositionDialog(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam, UINT title) {
    if (message == WM_INITDIALOG) {
        // lParam is the settings pointer passed by ShowImagePositionDialog or
        // ShowCustomCardPositionDialog.
        CreatePosition(dialog, reinterpret_cast<PrivateSettings*>(lParam), title);
        return TRUE;
    }
    // Colours are answered before the run check, so the look applies even without a run.
    if (message == WM_CTLCOLORDLG || message == WM_CTLCOLORSTATIC) return DialogLookColours(dialog, message, wParam);
    if (message == WM_DESTROY) {
        ReleasePosition(dialog);
        return FALSE;
    }
    PositionRun* run = RunOf(dialog);
    if (!run) return FALSE;
    switch (message) {
    case WM_HSCROLL:
    case WM_VSCROLL:
        // A null lParam comes from the window's own scroll bars, not a track bar, and is ignored.
        if (lParam) OnTrackBar(dialog, reinterpret_cast<HWND>(lParam));
        return TRUE;
    case WM_COMMAND: {
        const int id = LOWORD(wParam);
        for (const Offset& o : kOffsets)
            if (id == o.Edit) {
                if (HIWORD(wParam) == EN_CHANGE) OnEditChange(dialog, o);
                // Every notification from an offset edit is taken here, but only EN_CHANGE moves
                // the track bar.
                return TRUE;
            }
        switch (id) {
        case IDOK:
            StoreOffsets(dialog, run->Settings);
            EndDialog(dialog, 1);
            return TRUE;
        // Cancel ends with the same result as OK and only skips StoreOffsets, so the settings stay
        // untouched.
        case IDCANCEL: EndDialog(dialog, 1); return TRUE;
        case PAGE_HELP_BUTTON_ID:
            ShowDriverHelp(dialog, run->Settings, u"print-head--image-positioning.htm");
            return TRUE;
        default: return FALSE;
        }
    }
    default: return FALSE;
    }
}

} // namespace

void ShowImagePositionDialog(HWND page, PrivateSettings* settings) {
    WORD id = IMAGE_POSITION_CLASSIC;
    // The modern look has a separate template for PRINTER_FAMILY_SARNET; the classic look uses one
    // template for every family.
    if (settings->ModernLook)
        id = settings->PrinterFamily == PRINTER_FAMILY_SARNET ? IMAGE_POSITION_MODERN_SARNET : IMAGE_POSITION_MODERN;
    OpenSettingsDialog(page, PageContext(page), id, ImagePositionDlgProc, reinterpret_cast<LPARAM>(settings));
}

void ShowCustomCardPositionDialog(HWND page, PrivateSettings* settings) {
    // In the classic look the custom card dialog uses the same template as the image position
    // dialog.
    OpenSettingsDialog(page, PageContext(page), settings->ModernLook ? CUSTOM_CARD_MODERN : IMAGE_POSITION_CLASSIC,
                       CustomCardPositionDlgProc, reinterpret_cast<LPARAM>(settings));
}

INT_PTR CALLBACK ImagePositionDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    // Both procedures share PositionDialog and differ only in the title text they localise with.
    return PositionDialog(dialog, message, wParam, lParam, IMAGE_POSITION_TITLE);
}

INT_PTR CALLBACK CustomCardPositionDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    return PositionDialog(dialog, message, wParam, lParam, CUSTOM_CARD_TITLE);
}
