// The classic "Advanced" page (AdvancedPageProc) and the modern "Advanced" tab (AdvancedTabProc):
// colour correction, speed or resin quality, Huetrue, sharpness, the halftone colour adjustment,
// "Application determines orientation", the two monitor flags, and the buttons of the printhead
// power, image position, rewritable card and dye film dialogs. The modern tab carries colour
// correction and sharpness only on the second family; the other families have them on the Image
// tab (advanced_image_tab.cpp).
#include "common/language_loader.h"
#include "plat/commctrl.h"
#include "src/controls/bitmap_library.h"
#include "src/help/driver_help.h"
#include "src/pages/advanced_controls.h"
#include "src/pages/advanced_page_parts.h"
#include "src/pages/advanced_settings.h"
#include "src/pages/page_procs.h"
#include "src/sheets/modern_chrome.h"
#include "src/sheets/page_frame.h"

namespace {

// Help topic opened by the page's help button through ShowDriverHelp.
constexpr LPCWSTR kHelpTopic = u"advanced-tab.htm";

// Help entries keyed by the control id in their first field; the last entry ends the list, and
// this list also covers ADV_IMAGE_POSITIONS, which only the classic page shows.
HelpTextEntry g_classicHelp[] = {
    {22017, 10732, {}}, {22018, 10746, {}}, {10830, 10753, {}}, {10757, 10756, {}},
    {10767, 10768, {}}, {10769, 10770, {}}, {10773, 10770, {}}, {10764, 10765, {}},
    {3, 18023, {}},     {20015, 18024, {}}, {0, 0, {}},
};
// The modern tab's list is the same without ADV_IMAGE_POSITIONS, because OnInitDialog hides that
// button on the tab.
HelpTextEntry g_tabHelp[] = {
    {22017, 10732, {}}, {22018, 10746, {}}, {10830, 10753, {}}, {10757, 10756, {}},
    {10767, 10768, {}}, {10769, 10770, {}}, {10764, 10765, {}}, {3, 18023, {}},
    {20015, 18024, {}}, {0, 0, {}},
};
// Count passed to AddHelpToolTips together with whichever help list the page uses.
constexpr int kTooltips = 7;

// Decides which controls the modern tab fills and reads back, and whether the tab owns a power
// picture.
bool IsSarnet(const DriverUiContext* context) {
    return context->Devmode.Private.PrinterFamily == PRINTER_FAMILY_SARNET;
}

// Any non-zero model value checks the box, so a flag stored as 2 still shows as checked.
void SetCheck(HWND page, int id, LONG value) {
    CheckDlgButton(page, id, value ? BST_CHECKED : BST_UNCHECKED);
}

// The read-only rule, then the monitor flags' boxes greyed for a user who may not change them.
void ApplyEnablingRules(HWND page, const DriverUiContext* context) {
    // When ApplyReadOnlyRule reports that it took effect, the monitor-flag lock is not applied on
    // top of it.
    if (ApplyReadOnlyRule(page, context)) return;
    LockMonitorFlagBoxes(page, context);
}

// The position is set with redraw on; the value box is written signed, so a sharpness of -2, cast
// to UINT, still shows as "-2".
void ShowSharpness(HWND page, SHORT sharpness, bool withValue) {
    SendDlgItemMessageW(page, ADV_SHARPNESS, TBM_SETPOS, TRUE, sharpness);
    if (withValue) SetDlgItemInt(page, ADV_SHARPNESS_VALUE, static_cast<UINT>(sharpness), TRUE);
}

// ---- classic page ----------------------------------------------------------------------------

void ShowClassic(HWND page, DriverUiContext* context) {
    // Runs on init and on every PSN_SETACTIVE; the combos must already hold their lists, since
    // SelectComboIndex picks by index. The enabling rules go last so that greyed boxes keep the
    // states just set.
    const AdvancedPageModel& m = context->AdvancedPage;
    SelectComboIndex(page, ADV_COLOUR_CORRECTION, m.ColourCorrection);
    SelectComboIndex(page, ADV_SPEED, m.PrintSpeed);
    ShowSharpness(page, m.Sharpness, true);
    SetCheck(page, ADV_HUETRUE, m.Huetrue);
    SetCheck(page, ADV_APP_ORIENTATION, m.AppOrientation);
    SetCheck(page, ADV_DISABLE_POLLING, m.DisableStatusPolling);
    SetCheck(page, ADV_DISABLE_FIRMWARE_CHECK, m.DisableFirmwareCheck);
    ApplyEnablingRules(page, context);
}

void ReadBackClassic(HWND page, DriverUiContext* context) {
    // Runs on PSN_KILLACTIVE and on destroy while the page is current; ReadSharpness leaves the
    // model untouched when the slider does not exist.
    AdvancedPageModel& m = context->AdvancedPage;
    m.ColourCorrection = ReadComboIndex(page, ADV_COLOUR_CORRECTION);
    m.PrintSpeed = ReadComboIndex(page, ADV_SPEED);
    ReadSharpness(page, context);
    m.Huetrue = ReadCheckBox(page, ADV_HUETRUE);
    m.DisableStatusPolling = ReadCheckBox(page, ADV_DISABLE_POLLING);
    m.AppOrientation = ReadCheckBox(page, ADV_APP_ORIENTATION);
    // The box is offered on this page as on the modern tab, so its state is kept here too.
    m.DisableFirmwareCheck = ReadCheckBox(page, ADV_DISABLE_FIRMWARE_CHECK);
}

// ---- modern tab ------------------------------------------------------------------------------

void ShowTab(HWND page, DriverUiContext* context) {
    // Colour correction and sharpness are shown only when the tab's template has their controls;
    // no value box is written for sharpness here.
    const AdvancedPageModel& m = context->AdvancedPage;
    SetCheck(page, ADV_DISABLE_POLLING, m.DisableStatusPolling);
    SetCheck(page, ADV_DISABLE_FIRMWARE_CHECK, m.DisableFirmwareCheck);
    SetCheck(page, ADV_APP_ORIENTATION, m.AppOrientation);
    if (GetDlgItem(page, ADV_SHARPNESS)) ShowSharpness(page, m.Sharpness, false);
    if (GetDlgItem(page, ADV_COLOUR_CORRECTION))
        SelectComboIndex(page, ADV_COLOUR_CORRECTION, m.ColourCorrection);
    ApplyEnablingRules(page, context);
}

void ReadBackTab(HWND page, DriverUiContext* context) {
    AdvancedPageModel& m = context->AdvancedPage;
    // Reading is gated by family rather than by control presence; for other families these model
    // fields stay as they were.
    if (IsSarnet(context)) {
        m.ColourCorrection = ReadComboIndex(page, ADV_COLOUR_CORRECTION);
        ReadSharpness(page, context);
    }
    m.DisableStatusPolling = ReadCheckBox(page, ADV_DISABLE_POLLING);
    m.DisableFirmwareCheck = ReadCheckBox(page, ADV_DISABLE_FIRMWARE_CHECK);
    m.AppOrientation = ReadCheckBox(page, ADV_APP_ORIENTATION);
}

// ---- both ---------------------------------------------------------------------------------------

INT_PTR OnInitDialog(HWND page, LPARAM lParam, bool modern) {
    HelpTextEntry* help = modern ? g_tabHelp : g_classicHelp;
    // BeginPage attaches the context that PageContext later returns; without it the dialog returns
    // FALSE and no control is set up.
    DriverUiContext* context = BeginPage(page, lParam, help);
    if (!context) return FALSE;
    const PrivateSettings& p = context->Devmode.Private;
    LoadBitmapLibrary();
    if (!modern) {
        // Lists and slider range are set before ShowClassic, which selects by index and places the
        // slider within -2 to 2.
        FillColourCorrectionList(page, p);
        FillSpeedList(page, p);
        SetUpSharpnessSlider(page);
        ApplyOlderFamilyLayout(page, p);
        ShowClassic(page, context);
    } else {
        // When the modern chrome cannot be made, the page is ended with PAGE_PICTURE_FAILED; TRUE
        // is still returned as WM_INITDIALOG's result.
        if (!ModernPageCreate(page, context)) {
            EndPage(page, PAGE_PICTURE_FAILED);
            return TRUE;
        }
        // Each listed control, labels and check boxes alike, gets the label font from
        // GiveLabelFont.
        for (int id : std::initializer_list<int>{ADV_DYE_FILM_LABEL, ADV_REWRITABLE_LABEL, 11101, ADV_IMAGE_POSITIONS_LABEL,
                       ADV_POWER_LABEL, 10752, ADV_DISABLE_POLLING, ADV_APP_ORIENTATION,
                       ADV_DISABLE_FIRMWARE_CHECK, ADV_COLOUR_CORRECTION_LABEL})
            GiveLabelFont(page, id);
        // Only this family carries colour correction, sharpness and the power picture on the tab;
        // the picture is placed against ADV_POWER_LABEL when the template has it, else against
        // ADV_POWER_ADJUSTMENT_LABEL, and failing to make it ends the page as a failed chrome
        // does.
        if (IsSarnet(context)) {
            GiveLabelFont(page, ADV_POWER_ADJUSTMENT_LABEL);
            FillColourCorrectionList(page, p);
            SetUpSharpnessSlider(page);
            const int label =
                GetDlgItem(page, ADV_POWER_LABEL) ? ADV_POWER_LABEL : ADV_POWER_ADJUSTMENT_LABEL;
            if (!CreatePowerPicture(page, context, label)) {
                EndPage(page, PAGE_PICTURE_FAILED);
                return TRUE;
            }
        }
        // The tab never shows the image-positions button or its label, whatever the family.
        ShowControl(page, ADV_IMAGE_POSITIONS, FALSE);
        ShowControl(page, ADV_IMAGE_POSITIONS_LABEL, FALSE);
        // For models 0 and 1 this hides ADV_DISABLE_POLLING, yet ShowTab still sets that box's
        // check state from the model.
        ApplyOlderFamilyLayout(page, p);
        ShowTab(page, context);
    }
    // Tooltips come last, after the layout steps above have shown or hidden controls.
    AddHelpToolTips(page, help, kTooltips);
    return TRUE;
}

INT_PTR AdvancedProc(HWND page, UINT message, WPARAM wParam, LPARAM lParam, bool modern) {
    // WM_INITDIALOG is handled before PageContext because BeginPage is what attaches the context.
    if (message == WM_INITDIALOG) return OnInitDialog(page, lParam, modern);
    DriverUiContext* context = PageContext(page);
    // Messages that arrive while no context is attached go unhandled.
    if (!context) return FALSE;
    INT_PTR result = 0;
    // The modern chrome or the classic colour handler sees each message first; when it claims one,
    // its result is returned and the switch is skipped.
    if (modern ? ModernPageMessage(page, message, wParam, lParam, &result)
               : ClassicPageColours(page, context, message, wParam, lParam, &result))
        return result;

    switch (message) {
    case WM_SETCURSOR:
        // Only the classic page does its own cursor handling with g_classicHelp; the modern tab
        // leaves WM_SETCURSOR to default processing.
        if (modern) return FALSE;
        return OnPageSetCursor(page, g_classicHelp, nullptr);
    case WM_HSCROLL:
        // The slider's new position goes straight into the model, and only the classic page has a
        // value box to update, so dragging to 1 shows "1" there. Every WM_HSCROLL returns TRUE,
        // slider or not.
        if (IsSharpnessSlider(lParam)) {
            ReadSharpness(page, context);
            if (!modern)
                SetDlgItemInt(page, ADV_SHARPNESS_VALUE,
                              static_cast<UINT>(context->AdvancedPage.Sharpness), TRUE);
            EnableApply(page);
        }
        return TRUE;
    case WM_COMMAND: {
        const int id = LOWORD(wParam);
        // The help button opens kHelpTopic; every other command goes to HandleAdvancedCommand,
        // which this page gives the wavy-lines sample and title.
        if (id == PAGE_HELP_BUTTON_ID) {
            ShowDriverHelp(page, &context->Devmode.Private, kHelpTopic);
            return TRUE;
        }
        return HandleAdvancedCommand(page, context, id, HIWORD(wParam), ADV_SAMPLE_WAVY_LINES,
                                     ADV_SAMPLE_WAVY_LINES_TITLE);
    }
    case WM_HELP:
        return FramePageHelp(page);
    case WM_NOTIFY: {
        const NMHDR* header = reinterpret_cast<const NMHDR*>(lParam);
        // Activation re-shows the controls from the model so that changes made while the page was
        // inactive appear; deactivation writes the controls back. FramePageNotify then sees every
        // notification.
        if (header->code == PSN_SETACTIVE) {
            if (modern) {
                ShowTab(page, context);
                ModernPageActivated(page);
            } else {
                ShowClassic(page, context);
            }
        } else if (header->code == PSN_KILLACTIVE) {
            modern ? ReadBackTab(page, context) : ReadBackClassic(page, context);
        }
        return FramePageNotify(page, context, header);
    }
    case WM_DESTROY:
        // A page that is not current was already read back on PSN_KILLACTIVE, so only the current
        // page reads its controls here.
        if (IsCurrentSheetPage(page)) modern ? ReadBackTab(page, context) : ReadBackClassic(page, context);
        // The second family's power picture is this tab's; the others' is the Image tab's.
        if (modern && IsSarnet(context)) DeletePictureBitmap(&context->AdvancedPage.PowerPicture);
        // Only an applied sheet saves; a monitor-flag error is reported with no owner window
        // because the page is going away, and ReportPageResult runs even after an error.
        if (context->Applied) {
            const DWORD error = SaveAdvancedSettings(context);
            if (error != ERROR_SUCCESS) TellSettingNotStored(nullptr, ADVANCED_PAGE_TITLE_TEXT, error);
            ReportPageResult(page, context);
        }
        return FALSE;
    default:
        return FALSE;
    }
}

} // namespace

INT_PTR CALLBACK AdvancedPageProc(HWND page, UINT message, WPARAM wParam, LPARAM lParam) {
    return AdvancedProc(page, message, wParam, lParam, false);
}

INT_PTR CALLBACK AdvancedTabProc(HWND page, UINT message, WPARAM wParam, LPARAM lParam) {
    return AdvancedProc(page, message, wParam, lParam, true);
}
