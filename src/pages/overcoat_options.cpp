// "Overcoat options": whether user-defined areas limit a side's overcoat and which hole the
// overcoat leaves out.
#include "src/pages/overcoat_options.h"

#include "common/language_loader.h"
#include "src/help/driver_help.h"
#include "src/pages/card_page_dialogs.h"
#include "src/pages/card_side_fields.h"
#include "src/pages/card_side_page_model.h"
#include "src/sheets/page_frame.h"

#define OVERCOAT_TEMPLATE_CLASSIC 21170
#define OVERCOAT_TEMPLATE_MODERN 21610
#define DEFINE_AREAS_TEMPLATE 21180
#define AREAS_CHECK 11420
#define AREAS_DEFINE 11430
#define HOLE_NONE 11450
#define HOLE_CHIP 11460
#define HOLE_STRIPE 11470
#define HOLE_CHIP_LARGE 11480
#define HOLE_STRIPE_WIDE 11490
#define HOLE_USER 11500
#define HOLES_DEFINE 11510
// The last hole preset, and the one whose holes the user draws; kHoleRadios has one slot for each
// preset from 0 to this value.
#define HOLE_PRESET_USER 5

namespace {

// The hole radios by preset 0 to 5.
constexpr int kHoleRadios[HOLE_PRESET_USER + 1] = {HOLE_NONE, HOLE_CHIP, HOLE_CHIP_LARGE, HOLE_STRIPE,
                                                   HOLE_STRIPE_WIDE, HOLE_USER};

// Pairs each control with its help text for the cached help rectangles and tooltips; the zero
// entry ends the table.
HelpTextEntry g_help[] = {
    {AREAS_CHECK, 11421, {}},      {AREAS_DEFINE, 11431, {}}, {HOLE_NONE, 11451, {}},
    {HOLE_CHIP, 11461, {}},        {HOLE_STRIPE, 10471, {}},  {HOLE_CHIP_LARGE, 10481, {}},
    {HOLE_STRIPE_WIDE, 10491, {}}, {HOLE_USER, 10501, {}},    {HOLES_DEFINE, 10511, {}},
    {0, 0, {}},
};

// CreateOvercoatOptions stores the settings pointer, so it is null for any message that arrives
// before WM_INITDIALOG.
PrivateSettings* SettingsOf(HWND dialog) {
    return reinterpret_cast<PrivateSettings*>(GetWindowLongPtrW(dialog, DWLP_USER));
}
BOOL Checked(HWND dialog, int id) { return IsDlgButtonChecked(dialog, id) == BST_CHECKED; }

// Scans presets 1 to 5 through kHoleRadios, so radio order is not id order. Example: HOLE_STRIPE
// checked matches kHoleRadios[3] and gives preset 3. "None", or no checked radio, gives 0.
SHORT CheckedPreset(HWND dialog) {
    for (SHORT preset = 1; preset <= HOLE_PRESET_USER; ++preset)
        if (Checked(dialog, kHoleRadios[preset])) return preset;
    return 0;
}

void CreateOvercoatOptions(HWND dialog, PrivateSettings* settings) {
    SetWindowLongPtrW(dialog, DWLP_USER, reinterpret_cast<LONG_PTR>(settings));
    LocalizeDialog(dialog, CurrentCardSide == 1 ? 11407 : 11405);
    const CardSideFields side = CardSideFieldsOf(settings, CurrentCardSide);
    const SHORT preset = *side.HolePreset;
    // A stored preset of 0, or one outside 1 to 5, shows "None".
    const int radio = preset >= 1 && preset <= HOLE_PRESET_USER ? kHoleRadios[preset] : HOLE_NONE;
    // The range HOLE_NONE to HOLE_USER (11450 to 11500) spans all six hole radios, so exactly one
    // of them stays checked.
    CheckRadioButton(dialog, HOLE_NONE, HOLE_USER, radio);
    CheckDlgButton(dialog, AREAS_CHECK, *side.OvercoatAreasOn ? BST_CHECKED : BST_UNCHECKED);
    EnableWindow(GetDlgItem(dialog, AREAS_DEFINE), *side.OvercoatAreasOn != 0);
    EnableWindow(GetDlgItem(dialog, HOLES_DEFINE), radio == HOLE_USER);
    BeginDialogLook(dialog, settings);
    CacheHelpRects(dialog, g_help);
    AddHelpToolTips(dialog, g_help, -1);
}

// The define dialog lists what this dialog shows now: the areas while their box is checked, the
// holes while "User defined" is chosen. The side's stored choice is put back afterwards.
void DefineAreas(HWND dialog, PrivateSettings* settings) {
    const CardSideFields side = CardSideFieldsOf(settings, CurrentCardSide);
    // The dialog's current choices stand in for the stored ones only while the nested dialog runs.
    // Without the restore, visiting the define dialog would commit the choices even if the options
    // dialog were cancelled.
    const SHORT keptAreas = *side.OvercoatAreasOn, keptPreset = *side.HolePreset;
    *side.OvercoatAreasOn = Checked(dialog, AREAS_CHECK) ? 1 : 0;
    *side.HolePreset = Checked(dialog, HOLE_USER) ? HOLE_PRESET_USER : 0;
    // DefineAreasDlgProc reads the flags set just above to decide which rectangles it lists.
    RunNestedDialog(dialog, SheetOwnerOfDialog(dialog), DEFINE_AREAS_TEMPLATE, DefineAreasDlgProc,
                    reinterpret_cast<LPARAM>(settings));
    *side.OvercoatAreasOn = keptAreas;
    *side.HolePreset = keptPreset;
}

} // namespace

void ShowOvercoatOptions(HWND page, PrivateSettings* settings) {
    // The template follows the look; both templates share this procedure.
    OpenSettingsDialog(page, PageContext(page), settings->ModernLook ? OVERCOAT_TEMPLATE_MODERN : OVERCOAT_TEMPLATE_CLASSIC,
                       OvercoatOptionsDlgProc, reinterpret_cast<LPARAM>(settings));
}

INT_PTR CALLBACK OvercoatOptionsDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_INITDIALOG) {
        CreateOvercoatOptions(dialog, reinterpret_cast<PrivateSettings*>(lParam));
        return TRUE;
    }
    // Colours are answered before the settings pointer is looked up, so they work even while it is
    // null.
    if (message == WM_CTLCOLORDLG || message == WM_CTLCOLORSTATIC) return DialogLookColours(dialog, message, wParam);
    if (message == WM_DESTROY) {
        EndDialogLook(dialog);
        return FALSE;
    }
    PrivateSettings* settings = SettingsOf(dialog);
    // Only commands are handled past this point, and only once the settings pointer is stored.
    if (message != WM_COMMAND || !settings) return FALSE;
    switch (LOWORD(wParam)) {
    // Only the Define button follows the box here; the flag itself is written only at OK.
    case AREAS_CHECK: EnableWindow(GetDlgItem(dialog, AREAS_DEFINE), Checked(dialog, AREAS_CHECK)); return TRUE;
    case HOLE_NONE:
    case HOLE_CHIP:
    case HOLE_STRIPE:
    case HOLE_CHIP_LARGE:
    case HOLE_STRIPE_WIDE:
    // A click on any hole radio recomputes the hole Define button, which stays enabled only for
    // "User defined".
    case HOLE_USER: EnableWindow(GetDlgItem(dialog, HOLES_DEFINE), Checked(dialog, HOLE_USER)); return TRUE;
    case AREAS_DEFINE:
    case HOLES_DEFINE: DefineAreas(dialog, settings); return TRUE;
    case IDOK: {
        const CardSideFields side = CardSideFieldsOf(settings, CurrentCardSide);
        *side.HolePreset = CheckedPreset(dialog);
        *side.OvercoatAreasOn = Checked(dialog, AREAS_CHECK) ? 1 : 0;
        EndDialog(dialog, 1);
        return TRUE;
    }
    case IDCANCEL: EndDialog(dialog, 1); return TRUE;
    case PAGE_HELP_BUTTON_ID:
        // Side 1 has its own help page.
        ShowDriverHelp(dialog, settings, CurrentCardSide == 1 ? u"overcoat-options1.htm" : u"overcoat-options.htm");
        return TRUE;
    default: return FALSE;
    }
}
