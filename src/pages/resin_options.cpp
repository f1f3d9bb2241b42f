// "Black resin options": the halftoning of a K-only side, what prints the black of a colour side
// with its exceptions, and the way to the black resin areas.
#include "src/pages/resin_options.h"

#include <algorithm>
#include <new>

#include "common/language_loader.h"
#include "src/help/driver_help.h"
#include "src/pages/card_page_dialogs.h"
#include "src/pages/card_page_pictures.h"
#include "src/pages/card_side_fields.h"
#include "src/pages/card_side_page_model.h"
#include "src/sheets/page_frame.h"

#define RESIN_TEMPLATE_CLASSIC 21160
#define RESIN_TEMPLATE_MODERN 21600
#define RESIN_AREAS_TEMPLATE 21185
#define RESIN_TITLE 11300
#define HALFTONE_GROUP 11310
#define HALFTONE_DIFFUSION 11320
#define HALFTONE_LINE_ART 11330
#define BLACK_GROUP 11350
#define BLACK_LABEL 11360
#define BLACK_LIST 22017
#define PICTURES_YMC_ONLY 11370
#define TEXT_RESIN 11380
#define MONO_BITMAPS_RESIN 11390
#define POLYGONS_RESIN 11400
#define AREAS_BUTTON 11402
// Name of the window property that holds the dialog's ResinOptionsRun from CreateResinOptions
// until ReleaseResinOptions.
#define RESIN_RUN_PROPERTY u"TrvResinOptions"
#define RESIN_TOOLTIPS 4

namespace {

// Picture resources for the halftone group: line art when ResinHalftone is nonzero, diffusion
// otherwise.
constexpr WORD kDiffusionPicture = 23078, kLineArtPicture = 23079;

// One run of the dialog.
struct ResinOptionsRun {
    // The dialog reads and writes the side's values through this pointer.
    PrivateSettings* Settings;
    PagePicture Picture;
};

// Null before CreateResinOptions stores the run, after its allocation fails, and after
// ReleaseResinOptions removes it.
ResinOptionsRun* RunOf(HWND dialog) { return static_cast<ResinOptionsRun*>(GetPropW(dialog, RESIN_RUN_PROPERTY)); }

// Maps five controls to help text IDs for CacheHelpRects and AddHelpToolTips.
HelpTextEntry g_help[] = {
    {PICTURES_YMC_ONLY, 11371, {}}, {TEXT_RESIN, 11381, {}}, {MONO_BITMAPS_RESIN, 11391, {}},
    {POLYGONS_RESIN, 11401, {}},    {AREAS_BUTTON, 11403, {}}, {0, 0, {}},
};

void Check(HWND dialog, int id, BOOL on) { CheckDlgButton(dialog, id, on ? BST_CHECKED : BST_UNCHECKED); }
void Enable(HWND dialog, int id, BOOL on) { EnableWindow(GetDlgItem(dialog, id), on); }
BOOL Checked(HWND dialog, int id) { return IsDlgButtonChecked(dialog, id) == BST_CHECKED; }

// The rules follow the side's colour format (resin black or K only) and what prints black on a
// colour side (0 K, 1 YMC).
void ApplyRules(HWND dialog, const CardSideFields& side, int blackWith) {
    // A YMCK side has only the black choice, and a K-only side has only the halftone choice.
    // Example: YMCK with blackWith 1 disables both halftone radios and the YMC-only pictures box,
    // and enables the list and the three resin boxes.
    const BOOL resinBlack = *side.ColourFormat == COLOUR_FORMAT_YMCK;
    Enable(dialog, HALFTONE_DIFFUSION, !resinBlack);
    Enable(dialog, HALFTONE_LINE_ART, !resinBlack);
    for (int id : {BLACK_LIST, BLACK_GROUP, BLACK_LABEL}) Enable(dialog, id, resinBlack);
    // Pictures-YMC-only is offered only while black is printed with K, and the three resin boxes
    // only while it is printed with YMC, so the two groups are never enabled together.
    Enable(dialog, PICTURES_YMC_ONLY, resinBlack && blackWith == 0);
    for (int id : {TEXT_RESIN, MONO_BITMAPS_RESIN, POLYGONS_RESIN}) Enable(dialog, id, resinBlack && blackWith == 1);
}

int BlackWithChoice(HWND dialog) {
    // CB_ERR (no selection) and any index other than 1 both read as 0, so the result is always 0
    // or 1.
    return SendDlgItemMessageW(dialog, BLACK_LIST, CB_GETCURSEL, 0, 0) == 1 ? 1 : 0;
}

BOOL CreateHalftonePicture(HWND dialog, ResinOptionsRun* run) {
    // Sizes, and for the modern look the offsets below the group's top, are indexed by the clamped
    // DpiClass. Example: class 1 in the modern look gives 82 by 80 at 25 right and 40 down. The
    // classic look always sits 15 right and 16 down.
    static constexpr SIZE kSizes[3] = {{84, 80}, {82, 80}, {93, 90}};
    static constexpr int kModernDown[3] = {26, 40, 60};
    // A DpiClass outside 0 to 2 uses the nearest table entry instead of reading past the arrays.
    const int dpi = std::clamp<int>(run->Settings->DpiClass, 0, 2);
    const BOOL modern = run->Settings->ModernLook != 0;
    const RECT group = ControlRect(dialog, HALFTONE_GROUP);
    run->Picture.Window = CreateCardPicture(dialog, CARD_PICTURE_ID, group.left + (modern ? 25 : 15),
                                            group.top + (modern ? kModernDown[dpi] : 16), kSizes[dpi].cx,
                                            kSizes[dpi].cy);
    return run->Picture.Window != nullptr;
}

BOOL CreateResinOptions(HWND dialog, PrivateSettings* settings) {
    // A failed allocation returns FALSE, and the dialog procedure then ends the dialog with
    // PAGE_PICTURE_FAILED.
    auto* run = new (std::nothrow) ResinOptionsRun{settings, {}};
    if (!run) return FALSE;
    // Stored before any later step can fail, so WM_DESTROY still finds and frees the run on every
    // failure path after this.
    SetPropW(dialog, RESIN_RUN_PROPERTY, run);
    // The side's values are read and written through pointers; StoreChoices writes through them
    // only on OK.
    const CardSideFields side = CardSideFieldsOf(settings, CurrentCardSide);
    LocalizeDialog(dialog, RESIN_TITLE);

    // Added in order, so index 0 is K and index 1 is YMC, matching BlackPrintedWith. A missing
    // text adds an empty string to keep the indices aligned.
    for (UINT text : {11352u, 11354u}) {
        LPCWSTR t = LoadText(text);
        SendDlgItemMessageW(dialog, BLACK_LIST, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(t ? t : u""));
    }
    // Any stored value other than 1 is shown as 0, and stored as 0 at OK.
    const int blackWith = *side.BlackPrintedWith == 1 ? 1 : 0;
    SendDlgItemMessageW(dialog, BLACK_LIST, CB_SETCURSEL, blackWith, 0);
    // Exactly one radio ends up checked: a nonzero value selects line art.
    Check(dialog, HALFTONE_LINE_ART, *side.ResinHalftone != 0);
    Check(dialog, HALFTONE_DIFFUSION, *side.ResinHalftone == 0);
    Check(dialog, PICTURES_YMC_ONLY, *side.PicturesYmcOnly != 0);
    Check(dialog, TEXT_RESIN, *side.TextUsesResin != 0);
    Check(dialog, MONO_BITMAPS_RESIN, *side.MonoBitmapsUseResin != 0);
    Check(dialog, POLYGONS_RESIN, *side.PolygonsUseResin != 0);

    // The run stays stored on this failure, so ReleaseResinOptions still frees it.
    if (!CreateHalftonePicture(dialog, run)) return FALSE;
    SetCardPicture(&run->Picture, *side.ResinHalftone ? kLineArtPicture : kDiffusionPicture);
    // Starts from the stored black choice; later list changes re-run the rules from OnCommand.
    ApplyRules(dialog, side, blackWith);
    CacheHelpRects(dialog, g_help);
    AddHelpToolTips(dialog, g_help, RESIN_TOOLTIPS);
    BeginDialogLook(dialog, settings);
    return TRUE;
}

// The run's picture and brush go with the dialog, however it ends.
void ReleaseResinOptions(HWND dialog) {
    // The property is removed before the delete so that RunOf cannot return the freed run. With no
    // run, only the look is ended.
    if (ResinOptionsRun* run = RunOf(dialog)) {
        ReleaseCardPicture(&run->Picture);
        RemovePropW(dialog, RESIN_RUN_PROPERTY);
        delete run;
    }
    EndDialogLook(dialog);
}

// Runs only for OK. Disabled controls are read too, so their shown check state is stored.
void StoreChoices(HWND dialog, const CardSideFields& side) {
    *side.ResinHalftone = Checked(dialog, HALFTONE_LINE_ART) ? 1 : 0;
    *side.BlackPrintedWith = static_cast<SHORT>(BlackWithChoice(dialog));
    *side.PicturesYmcOnly = Checked(dialog, PICTURES_YMC_ONLY) ? 1 : 0;
    *side.TextUsesResin = Checked(dialog, TEXT_RESIN) ? 1 : 0;
    *side.MonoBitmapsUseResin = Checked(dialog, MONO_BITMAPS_RESIN) ? 1 : 0;
    *side.PolygonsUseResin = Checked(dialog, POLYGONS_RESIN) ? 1 : 0;
}

LPCWSTR HelpTopic(HWND dialog, const CardSideFields& side) {
    // Side 1 uses the topics ending in 1. The list's current selection, not the stored value,
    // chooses the YMC topic, and a K-only side ignores the list.
    const bool back = CurrentCardSide == 1;
    if (*side.ColourFormat != COLOUR_FORMAT_YMCK) return back ? u"monochrome-k-only1.htm" : u"monochrome-k-only.htm";
    if (BlackWithChoice(dialog) == 1)
        return back ? u"all-black-images-printed-with-ymc1.htm" : u"all-black-images-printed-with-ymc.htm";
    return back ? u"all-black-images-printed-with-k1.htm" : u"all-black-images-printed-with-k.htm";
}

void OnCommand(HWND dialog, ResinOptionsRun* run, int id, int code) {
    // Fetched on each command, so it follows CurrentCardSide as it is at that moment.
    const CardSideFields side = CardSideFieldsOf(run->Settings, CurrentCardSide);
    switch (id) {
    case HALFTONE_DIFFUSION:
    case HALFTONE_LINE_ART: {
        // The picture follows the radio now; the choice is stored at OK.
        const SHORT kept = *side.ResinHalftone;
        *side.ResinHalftone = Checked(dialog, HALFTONE_LINE_ART) ? 1 : 0;
        // The field is put back right after, so Cancel leaves the stored halftone unchanged.
        SetCardPicture(&run->Picture, *side.ResinHalftone ? kLineArtPicture : kDiffusionPicture);
        *side.ResinHalftone = kept;
        return;
    }
    case BLACK_LIST:
        if (code != CBN_SELCHANGE) return;
        // Cleared before ApplyRules disables the box, so it is not stored at OK as checked while
        // unavailable.
        if (BlackWithChoice(dialog) == 1) Check(dialog, PICTURES_YMC_ONLY, FALSE);
        ApplyRules(dialog, side, BlackWithChoice(dialog));
        return;
    case AREAS_BUTTON:
        // The nested dialog receives the same settings pointer and edits them itself.
        RunNestedDialog(dialog, SheetOwnerOfDialog(dialog), RESIN_AREAS_TEMPLATE, BlackResinAreasDlgProc,
                        reinterpret_cast<LPARAM>(run->Settings));
        return;
    case IDOK:
        StoreChoices(dialog, side);
        EndDialog(dialog, 1);
        return;
    case IDCANCEL: EndDialog(dialog, 1); return;
    case PAGE_HELP_BUTTON_ID: ShowDriverHelp(dialog, run->Settings, HelpTopic(dialog, side)); return;
    default: return;
    }
}

} // namespace

void ShowBlackResinOptions(HWND page, PrivateSettings* settings) {
    // The template follows ModernLook; lParam carries the settings to WM_INITDIALOG.
    OpenSettingsDialog(page, PageContext(page), settings->ModernLook ? RESIN_TEMPLATE_MODERN : RESIN_TEMPLATE_CLASSIC,
                       BlackResinOptionsDlgProc, reinterpret_cast<LPARAM>(settings));
}

INT_PTR CALLBACK BlackResinOptionsDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_INITDIALOG:
        if (!CreateResinOptions(dialog, reinterpret_cast<PrivateSettings*>(lParam)))
            EndDialog(dialog, PAGE_PICTURE_FAILED);
        // Returns TRUE even after ending early, so the system sets the default focus.
        return TRUE;
    case WM_DESTROY: ReleaseResinOptions(dialog); return FALSE;
    case WM_CTLCOLORDLG:
    case WM_CTLCOLORSTATIC: return DialogLookColours(dialog, message, wParam);
    case WM_COMMAND:
        // Commands that arrive with no run, for example after a failed allocation, go to default
        // handling.
        if (ResinOptionsRun* run = RunOf(dialog)) {
            OnCommand(dialog, run, LOWORD(wParam), HIWORD(wParam));
            return TRUE;
        }
        return FALSE;
    default: return FALSE;
    }
}
