/*
 * Builds and serves the controls shared by the classic Advanced page and the modern tabs. The list
 * fillers take their text tables and counts from ColourCorrectionTexts and PrintSpeedTexts, so a
 * page must call them, and SetUpSharpnessSlider, before it selects any index or position from the
 * AdvancedPageModel. HandleAdvancedCommand is the common WM_COMMAND path: it updates the model for
 * some controls, calls EnableApply for list selections and check boxes, and opens the secondary
 * dialogs with the devmode's private settings. LockMonitorFlagBoxes, ReadSharpness and
 * CreatePowerPicture work on the model held in the DriverUiContext.
 */
#include "src/pages/advanced_page_parts.h"

#include "common/language_loader.h"
#include "plat/commctrl.h"
#include "src/pages/advanced_controls.h"
#include "src/pages/advanced_settings.h"
#include "src/pages/colour_power_film.h"
#include "src/pages/colour_profile.h"
#include "src/pages/image_position.h"
#include "src/pages/rewritable.h"
#include "src/sheets/page_frame.h"

namespace {

// Text id that replaces the speed label when the list holds resin qualities.
constexpr UINT kResinQualityLabel = 10747;
constexpr WORD kPowerPictureBitmap = 10760;
// The slider's range, matching the model's sharpness: five positions from -2 to 2.
constexpr int kSharpnessMin = -2;
constexpr int kSharpnessMax = 2;

// Models 0 and 1 count as the older family; every other model number does not.
bool IsOlderFamily(const PrivateSettings& p) {
    return p.ModelNumber == 0 || p.ModelNumber == 1;
}

} // namespace

void FillColourCorrectionList(HWND page, const PrivateSettings& settings) {
    const WORD* texts = nullptr;
    // The count follows ColourCorrectionTexts: 6 for PRINTER_FAMILY_SARNET, 9 for the
    // colour-managed main lines, 3 for other printers.
    const int count = ColourCorrectionTexts(settings, &texts);
    FillComboWithTexts(page, ADV_COLOUR_CORRECTION, texts, count);
}

void FillSpeedList(HWND page, const PrivateSettings& settings) {
    const WORD* texts = nullptr;
    BOOL resinQuality = FALSE;
    // Main-family GC and GCX lines get the 2 speed texts; every other printer gets 3 resin-quality
    // texts and resinQuality TRUE. The label changes only when its text loads; otherwise the
    // template's label stays.
    const int count = PrintSpeedTexts(settings, &texts, &resinQuality);
    FillComboWithTexts(page, ADV_SPEED, texts, count);
    if (resinQuality)
        if (LPCWSTR label = LoadText(kResinQualityLabel)) SetDlgItemTextW(page, ADV_SPEED_LABEL, label);
}

void SetUpSharpnessSlider(HWND page) {
    // Range is set without redraw; a page size of 1 makes Page Up and Page Down move one step.
    SendDlgItemMessageW(page, ADV_SHARPNESS, TBM_SETRANGEMIN, FALSE, kSharpnessMin);
    SendDlgItemMessageW(page, ADV_SHARPNESS, TBM_SETRANGEMAX, FALSE, kSharpnessMax);
    SendDlgItemMessageW(page, ADV_SHARPNESS, TBM_SETPAGESIZE, 0, 1);
}

void ApplyOlderFamilyLayout(HWND page, const PrivateSettings& settings) {
    // Huetrue and the dye film controls follow the family both ways; the second group is only ever
    // hidden, and only for the older family.
    const BOOL older = IsOlderFamily(settings);
    for (int id : {ADV_HUETRUE, ADV_DYE_FILM, ADV_DYE_FILM_LABEL}) ShowControl(page, id, older);
    if (!older) return;
    for (int id : {ADV_SPEED_LABEL, ADV_SPEED, ADV_REWRITABLE, ADV_REWRITABLE_LABEL,
                   ADV_DISABLE_POLLING})
        ShowControl(page, id, FALSE);
}

void LockMonitorFlagBoxes(HWND page, const DriverUiContext* context) {
    // The boxes are only greyed here, never enabled again.
    if (!context->AdvancedPage.MonitorFlagsLocked) return;
    EnableControl(page, ADV_DISABLE_POLLING, FALSE);
    EnableControl(page, ADV_DISABLE_FIRMWARE_CHECK, FALSE);
}

BOOL IsSharpnessSlider(LPARAM scrollControl) {
    // WM_HSCROLL's lParam holds the control handle, or null for a window scroll bar, which this
    // rejects.
    HWND control = reinterpret_cast<HWND>(scrollControl);
    return control && GetDlgCtrlID(control) == ADV_SHARPNESS;
}

void ReadSharpness(HWND page, DriverUiContext* context) {
    // Without a slider the model keeps its value; the position, at most -2 to 2, fits a SHORT.
    if (!GetDlgItem(page, ADV_SHARPNESS)) return;
    context->AdvancedPage.Sharpness =
        static_cast<SHORT>(SendDlgItemMessageW(page, ADV_SHARPNESS, TBM_GETPOS, 0, 0));
}

BOOL HandleAdvancedCommand(HWND page, DriverUiContext* context, int id, int code,
                           WORD sampleBitmapId, UINT sampleTitleId) {
    PrivateSettings* settings = &context->Devmode.Private;
    switch (id) {
    case ADV_COLOUR_CORRECTION:
        // A new selection goes into the model at once so that InstallColorProfile sees it; the
        // speed list, by contrast, is read only at read-back.
        if (code == CBN_SELCHANGE) {
            context->AdvancedPage.ColourCorrection = ReadComboIndex(page, ADV_COLOUR_CORRECTION);
            InstallColorProfile(context, page);
            EnableApply(page);
        }
        return TRUE;
    case ADV_SPEED:
        if (code == CBN_SELCHANGE) EnableApply(page);
        return TRUE;
    case ADV_APP_ORIENTATION:
        // Any notification from the box updates the model immediately.
        context->AdvancedPage.AppOrientation = ReadCheckBox(page, ADV_APP_ORIENTATION);
        EnableApply(page);
        return TRUE;
    case ADV_DISABLE_POLLING: {
        // The monitor hears of it at once, whether or not the sheet is applied.
        EnableApply(page);
        // StorePollingDisableNow writes only when unlocked and changed; on a failed write it
        // resets the model to the printer's value. If the user checks the box, the printer held 0
        // and the write fails, the model goes back to 0 and the box is unchecked.
        const DWORD error = StorePollingDisableNow(context, ReadCheckBox(page, ADV_DISABLE_POLLING));
        if (error != ERROR_SUCCESS) {
            // Not taken: the box shows what the printer holds, and the user hears why.
            CheckDlgButton(page, ADV_DISABLE_POLLING,
                           context->AdvancedPage.DisableStatusPolling ? BST_CHECKED : BST_UNCHECKED);
            TellSettingNotStored(page, ADVANCED_PAGE_TITLE_TEXT, error);
        }
        return TRUE;
    }
    case ADV_DISABLE_FIRMWARE_CHECK:
        // Only marks the sheet changed; the box is read at read-back and written by
        // SaveAdvancedSettings.
        EnableApply(page);
        return TRUE;
    case ADV_COLOUR_ADJUSTMENT:
        // The sample picture and title come from the caller, so each page shows its own sample.
        ShowColourAdjustmentDialog(page, &context->Devmode, sampleBitmapId, sampleTitleId);
        return TRUE;
    case ADV_POWER:
        ShowPrintheadPowerDialog(page, settings);
        return TRUE;
    case ADV_IMAGE_POSITION:
    // Both image-position ids open the same dialog.
    case ADV_IMAGE_POSITIONS:
        ShowImagePositionDialog(page, settings);
        return TRUE;
    case ADV_REWRITABLE:
        ShowRewritableDialog(page, settings);
        return TRUE;
    case ADV_DYE_FILM:
        ShowDyeFilmOptionsDialog(page, settings);
        return TRUE;
    default:
        return FALSE;
    }
}

BOOL CreatePowerPicture(HWND page, DriverUiContext* context, int labelId) {
    RECT label = {}, button = {};
    // Both rectangles, in page coordinates, must be found before any picture is made.
    if (!ControlRectInPage(page, labelId, &label) || !ControlRectInPage(page, ADV_POWER, &button))
        return FALSE;
    // The picture starts at the label's left edge and 32 pixels above the button: a button top of
    // 200 gives a picture top of 168.
    return CreateBitmapPicture(page, ADV_PICTURE, label.left, button.top - 32, 142, 95,
                               kPowerPictureBitmap, &context->AdvancedPage.PowerPicture);
}
