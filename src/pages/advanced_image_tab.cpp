// The modern "Image" tab (ImageTabProc). Families 1 and 3: colour correction, speed or resin
// quality, sharpness, Huetrue and the buttons of the colour adjustment, printhead power, image
// position and rewritable card dialogs. Second family: a colour-adjustment panel of two pages that
// edits PrivateSettings.ColourAdjustment in place, with a sample preview and the user's own sample
// pictures.
#include <cstdio>

#include "common/language_loader.h"
#include "plat/commctrl.h"
#include "src/controls/bitmap_library.h"
#include "src/controls/colour_adjust_popup.h"
#include "src/controls/driver_windows.h"
#include "src/dll_main.h"
#include "src/help/driver_help.h"
#include "src/pages/advanced_controls.h"
#include "src/pages/advanced_custom_pictures.h"
#include "src/pages/advanced_page_parts.h"
#include "src/pages/advanced_settings.h"
#include "src/pages/page_procs.h"
#include "src/sheets/modern_chrome.h"
#include "src/sheets/page_frame.h"

namespace {

// Help topic opened by the tab's Help button.
constexpr LPCWSTR kHelpTopic = u"image-tab.htm";
constexpr UINT kOptionsText = 10766;

enum : int {
    kColourAdjustmentLabel = 10758,
    kImagePositionLabel = 11101,
    kDarkPicture = 10785,
    kNegative = 10786,
    kSampleLabel = 10787,
    kPreview = 10788,
    kIlluminantLabel = 10791,
    kPreviousPanel = 10812,
    kNextPanel = 10813,
    kDefault = 10814,
    kIlluminantList = 22021,
    kPreviewWindow = 22093,
};

// Control and text pairs for the page's help. The table goes to BeginPage, and AddHelpToolTips
// also receives kTooltips with it.
HelpTextEntry g_help[] = {
    {22017, 10732, {}}, {22018, 10746, {}}, {10830, 10753, {}}, {10757, 10756, {}},
    {10767, 10768, {}}, {10769, 10770, {}}, {3, 18023, {}},     {20015, 18024, {}},
    {0, 0, {}},
};
constexpr int kTooltips = 7;

// The sliders of the panel: which value of the colour adjustment each sets, its range, how a
// position becomes the stored value, and the label that shows it.
enum class Field { Contrast, Brightness, Colorfulness, Tint, RedGamma, GreenGamma, BlueGamma,
                   ReferenceBlack, ReferenceWhite };
struct PanelSlider {
    int Id;
    // Static text that names the slider; ShowPanelPage shows and hides it together with the
    // slider.
    int Caption;
    // Static text that ShowSliderValue fills with the slider's value.
    int ValueLabel;
    Field Target;
    int Min;
    int Max;
    int Scale;   // stored value = position x Scale
    int Page;    // the panel page that shows it
};
// The gamma and reference sliders move in steps of 10 of the stored value: RedGamma 10000 sits at
// position 1000 and reads 1.000. Contrast to tint store the position unchanged.
const PanelSlider kSliders[] = {
    {10815, 10777, 10778, Field::Contrast, -100, 100, 1, 0},
    {10816, 10781, 10782, Field::Brightness, -100, 100, 1, 0},
    {10817, 10779, 10780, Field::Colorfulness, -100, 100, 1, 0},
    {10818, 10783, 10784, Field::Tint, -100, 100, 1, 0},
    {10819, 10806, 10807, Field::RedGamma, 10, 6500, 10, 1},
    {10820, 10808, 10809, Field::GreenGamma, 10, 6500, 10, 1},
    {10821, 10810, 10811, Field::BlueGamma, 10, 6500, 10, 1},
    {10822, 10801, 10802, Field::ReferenceBlack, 0, 400, 10, 1},
    {10823, 10803, 10804, Field::ReferenceWhite, 600, 1000, 10, 1},
};
// Nine texts fill kIlluminantList in order, so the list index is the stored caIlluminantIndex.
const WORD kIlluminantTexts[] = {10792, 10793, 10794, 10795, 10796, 10797, 10798, 10799, 10800};

// The panel page shown: 0 contrast to tint with the sample, 1 gammas, references and illuminant.
// Reset each time the tab is created.
int ColourAdjustmentPanelPage = 0;

bool IsSarnet(const DriverUiContext* context) {
    return context->Devmode.Private.PrinterFamily == PRINTER_FAMILY_SARNET;
}

// Maps a Field to its COLORADJUSTMENT member. The final 0 is reached only by values outside the
// enum.
int StoredValue(const COLORADJUSTMENT& ca, Field field) {
    switch (field) {
    case Field::Contrast: return ca.caContrast;
    case Field::Brightness: return ca.caBrightness;
    case Field::Colorfulness: return ca.caColorfulness;
    case Field::Tint: return ca.caRedGreenTint;
    case Field::RedGamma: return ca.caRedGamma;
    case Field::GreenGamma: return ca.caGreenGamma;
    case Field::BlueGamma: return ca.caBlueGamma;
    case Field::ReferenceBlack: return ca.caReferenceBlack;
    case Field::ReferenceWhite: return ca.caReferenceWhite;
    }
    return 0;
}

// The casts narrow to each member's type. The slider ranges times Scale stay inside those types;
// for example, a gamma is at most 6500 x 10 = 65000, which a WORD holds.
void Store(COLORADJUSTMENT& ca, Field field, int value) {
    switch (field) {
    case Field::Contrast: ca.caContrast = static_cast<SHORT>(value); break;
    case Field::Brightness: ca.caBrightness = static_cast<SHORT>(value); break;
    case Field::Colorfulness: ca.caColorfulness = static_cast<SHORT>(value); break;
    case Field::Tint: ca.caRedGreenTint = static_cast<SHORT>(value); break;
    case Field::RedGamma: ca.caRedGamma = static_cast<WORD>(value); break;
    case Field::GreenGamma: ca.caGreenGamma = static_cast<WORD>(value); break;
    case Field::BlueGamma: ca.caBlueGamma = static_cast<WORD>(value); break;
    case Field::ReferenceBlack: ca.caReferenceBlack = static_cast<WORD>(value); break;
    case Field::ReferenceWhite: ca.caReferenceWhite = static_cast<WORD>(value); break;
    }
}

// The position is read back from the trackbar, which clamps to its range, not from the record.
int SliderPosition(HWND page, const PanelSlider& s) {
    return static_cast<int>(SendDlgItemMessageW(page, s.Id, TBM_GETPOS, 0, 0));
}

// "%d" for the first four; "%u.%03u" of the position's thousands and remainder for the others.
void ShowSliderValue(HWND page, const PanelSlider& s, int position) {
    char text[32];
    if (s.Scale == 1)
        std::snprintf(text, sizeof(text), "%d", position);
    else
        std::snprintf(text, sizeof(text), "%u.%03u", static_cast<unsigned>(position) / 1000,
                      static_cast<unsigned>(position) % 1000);
    WCHAR wide[32] = {};
    // The ASCII text widens character by character. The limit of 31 keeps the last slot as the
    // terminator.
    for (int i = 0; text[i] && i < 31; ++i) wide[i] = static_cast<WCHAR>(text[i]);
    SetDlgItemTextW(page, s.ValueLabel, wide);
}

HWND PreviewOf(HWND page) {
    return GetDlgItem(page, kPreviewWindow);
}

// The preview draws with the record's colour adjustment; it is given its address after every
// change.
void SendAdjustmentToPreview(HWND page, DriverUiContext* context) {
    if (HWND preview = PreviewOf(page)) {
        SendMessageW(preview, PM_SET_COLOUR_ADJUSTMENT, 0,
                     reinterpret_cast<LPARAM>(&context->Devmode.Private.ColourAdjustment));
        SendMessageW(preview, PM_REDRAW, 1, 0);
    }
}

void OpenSamplePopup(HWND page) {
    // OpenSamplePopup double-clicks the preview, and CloseSamplePopup double-clicks the popup
    // window itself. Both use point (1, 1) with the left button down.
    if (HWND preview = PreviewOf(page)) SendMessageW(preview, WM_LBUTTONDBLCLK, 1, 0x10001);
}

void CloseSamplePopup() {
    // Nothing is sent when no popup window is recorded.
    if (ColourAdjustPopup) SendMessageW(ColourAdjustPopup, WM_LBUTTONDBLCLK, 1, 0x10001);
}

void ShowPanelPage(HWND page) {
    // Each slider belongs to page 0 or page 1, and the sample controls belong to page 0. Hiding
    // the other page's controls lets both pages share the tab's area.
    const int shown = ColourAdjustmentPanelPage;
    for (const PanelSlider& s : kSliders)
        for (int id : {s.Id, s.Caption, s.ValueLabel}) ShowControl(page, id, s.Page == shown);
    for (int id : std::initializer_list<int>{kDarkPicture, kNegative, kPreview, kSampleLabel, PREVIEW_LIST_ID})
        ShowControl(page, id, shown == 0);
    for (int id : {kIlluminantLabel, kIlluminantList}) ShowControl(page, id, shown == 1);
    // Only the button that leads to the other page is enabled.
    EnableControl(page, kPreviousPanel, shown == 1);
    EnableControl(page, kNextPanel, shown == 0);
}

// The record's colour adjustment into the panel's controls.
void ShowPanel(HWND page, DriverUiContext* context) {
    const COLORADJUSTMENT& ca = context->Devmode.Private.ColourAdjustment;
    for (const PanelSlider& s : kSliders) {
        // Stored values are divided by Scale to give positions; for example, gamma 10000 sets
        // position 1000.
        SendDlgItemMessageW(page, s.Id, TBM_SETPOS, TRUE, StoredValue(ca, s.Target) / s.Scale);
        // The label shows the position the trackbar accepted. This can differ from the stored
        // value divided by Scale when that value falls outside the range.
        ShowSliderValue(page, s, SliderPosition(page, s));
    }
    // An index outside the nine entries selects the first one.
    SelectComboIndex(page, kIlluminantList, ca.caIlluminantIndex);
    CheckDlgButton(page, kNegative, (ca.caFlags & CA_NEGATIVE) ? BST_CHECKED : BST_UNCHECKED);
    CheckDlgButton(page, kDarkPicture, (ca.caFlags & CA_LOG_FILTER) ? BST_CHECKED : BST_UNCHECKED);
    CheckDlgButton(page, kPreview,
                   context->AdvancedPage.PreviewAdjusted ? BST_CHECKED : BST_UNCHECKED);
    ShowPanelPage(page);
}

void SetUpPanel(HWND page) {
    for (const PanelSlider& s : kSliders) {
        // Ranges are set without redrawing, since ShowPanel positions and redraws the sliders
        // afterwards.
        SendDlgItemMessageW(page, s.Id, TBM_SETRANGEMIN, FALSE, s.Min);
        SendDlgItemMessageW(page, s.Id, TBM_SETRANGEMAX, FALSE, s.Max);
        SendDlgItemMessageW(page, s.Id, TBM_SETPAGESIZE, 0, 1);
        SendDlgItemMessageW(page, s.Id, TBM_SETTICFREQ, 5, 0);
    }
    // 9 is the number of entries in kIlluminantTexts.
    FillComboWithTexts(page, kIlluminantList, kIlluminantTexts, 9);
}

// Defaults: no flags and the first illuminant; contrast to tint at 0; gammas and reference white
// at 10000, shown as 1.000; reference black at 0.
void ResetPanelToDefaults(DriverUiContext* context) {
    COLORADJUSTMENT& ca = context->Devmode.Private.ColourAdjustment;
    ca.caFlags = 0;
    ca.caIlluminantIndex = 0;
    ca.caContrast = ca.caBrightness = ca.caColorfulness = ca.caRedGreenTint = 0;
    ca.caRedGamma = ca.caGreenGamma = ca.caBlueGamma = 10000;
    ca.caReferenceBlack = 0;
    ca.caReferenceWhite = 10000;
}

// The 250 x 150 sample preview of the panel, placed from the first navigation button and the
// panel's ">" button.
BOOL CreateSamplePreview(HWND page, DriverUiContext* context) {
    RECT nav = {}, next = {};
    // Both buttons must exist. Without them the preview cannot be placed, and the page fails.
    if (!ControlRectInPage(page, NAV_BUTTON_FIRST, &nav) || !ControlRectInPage(page, kNextPanel, &next))
        return FALSE;
    // For example, nav.right 100 and next.right 400 give a midpoint of 250 and a left edge of 131.
    // The 250-pixel window then centres 6 pixels right of that midpoint.
    const int left = (nav.right + next.right) / 2 - 119;
    const ULONG_PTR cookie = EnterUiActivationContext();
    HWND preview = CreateWindowExW(
        0, u"TRVCOLADJUST", u"", WS_CHILD | WS_VISIBLE, left, nav.top + 14, 250, 150, page,
        reinterpret_cast<HMENU>(static_cast<INT_PTR>(kPreviewWindow)),
        UiModule, nullptr);
    LeaveUiActivationContext(cookie);
    if (!preview) return FALSE;
    // The window is a child of the page and is destroyed with it; the model keeps its handle.
    context->AdvancedPage.SamplePreview.Window = preview;
    // The preview remembers the tab, whose "Preview" box it ticks when its popup opens.
    ColourAdjustDialogWindow = page;
    return TRUE;
}

// A new choice in the sample list: "Custom" asks for a picture file first. A picture not added
// (no file chosen, or one the printer did not take) leaves the choice as it was.
void OnSampleChosen(HWND page, DriverUiContext* context) {
    // Without the sample list on the page, the choice is only taken as a change that enables
    // Apply.
    if (!GetDlgItem(page, PREVIEW_LIST_ID)) {
        EnableApply(page);
        return;
    }
    AdvancedPageModel& m = context->AdvancedPage;
    const SHORT before = m.PreviewImage;
    // The index is stored at once, before any picture is added. With two stored pictures, "Custom"
    // is entry 4, and the added picture also becomes entry 4, so the rebuild selects that picture
    // and loads its file.
    m.PreviewImage = ReadComboIndex(page, PREVIEW_LIST_ID);
    WCHAR chosen[LANGUAGE_TEXT_BUFFER_CHARS] = {};
    const LRESULT length = SendDlgItemMessageW(page, PREVIEW_LIST_ID, CB_GETLBTEXTLEN, m.PreviewImage, 0);
    // The text is read only when it fits the buffer. Otherwise chosen stays empty and cannot match
    // "Custom".
    if (length >= 0 && length < LANGUAGE_TEXT_BUFFER_CHARS)
        SendDlgItemMessageW(page, PREVIEW_LIST_ID, CB_GETLBTEXT, m.PreviewImage,
                            reinterpret_cast<LPARAM>(chosen));
    // The entry is recognised by its text, the same text id that LoadPreviewImageList adds as the
    // last entry.
    LPCWSTR custom = LoadText(10826);
    BOOL changed = TRUE;
    if (custom && lstrcmpW(chosen, custom) == 0) {
        const AddedPicture added = BrowseCustomPreviewImage(context, page, PreviewOf(page));
        const DWORD why = GetLastError();
        if (added != AddedPicture::Added) {
            // Restoring the index makes the rebuilt list show the previous choice instead of
            // "Custom".
            m.PreviewImage = before;
            changed = FALSE;
        }
        if (added == AddedPicture::NotStored) TellSettingNotStored(page, ADVANCED_PAGE_TITLE_TEXT, why);
    }
    // The list is rebuilt in every case. This reselects the current index and reloads the sample
    // bitmap.
    LoadPreviewImageList(context, page, PreviewOf(page), nullptr, nullptr, FALSE);
    SendAdjustmentToPreview(page, context);
    if (changed) EnableApply(page);
}

INT_PTR OnPanelCommand(HWND page, DriverUiContext* context, int id, int code) {
    COLORADJUSTMENT& ca = context->Devmode.Private.ColourAdjustment;
    switch (id) {
    case kNegative:
    case kDarkPicture: {
        // Each check box maps to one bit of caFlags, which is set or cleared to match the box.
        const WORD bit = id == kNegative ? CA_NEGATIVE : CA_LOG_FILTER;
        if (IsDlgButtonChecked(page, id) == BST_CHECKED)
            ca.caFlags |= bit;
        else
            ca.caFlags &= static_cast<WORD>(~bit);
        SendAdjustmentToPreview(page, context);
        EnableApply(page);
        return TRUE;
    }
    case kPreview:
        // Ticking the box opens the sample popup; unticking it closes the popup.
        context->AdvancedPage.PreviewAdjusted = ReadCheckBox(page, kPreview);
        if (context->AdvancedPage.PreviewAdjusted)
            OpenSamplePopup(page);
        else
            CloseSamplePopup();
        SendAdjustmentToPreview(page, context);
        EnableApply(page);
        return TRUE;
    case kIlluminantList:
        // Other list notifications, such as focus changes, are accepted without any change.
        if (code == CBN_SELCHANGE) {
            ca.caIlluminantIndex = static_cast<WORD>(ReadComboIndex(page, kIlluminantList));
            SendAdjustmentToPreview(page, context);
            EnableApply(page);
        }
        return TRUE;
    case kDefault:
        // Default resets the record and refreshes the panel and preview. It does not enable Apply.
        ResetPanelToDefaults(context);
        ShowPanel(page, context);
        SendAdjustmentToPreview(page, context);
        return TRUE;
    case kPreviousPanel:
    case kNextPanel:
        // Previous always shows page 0 and Next always shows page 1, so a repeated click changes
        // nothing.
        ColourAdjustmentPanelPage = id == kNextPanel ? 1 : 0;
        ShowPanelPage(page);
        return TRUE;
    case PREVIEW_LIST_ID:
        if (code == CBN_SELCHANGE) OnSampleChosen(page, context);
        return TRUE;
    // FALSE lets ImageTabProc pass the command on to HandleAdvancedCommand.
    default:
        return FALSE;
    }
}

// A slider of the panel moved: the value goes into the record and the preview at once; Apply is
// left alone, as the record is edited in place.
BOOL OnPanelScroll(HWND page, DriverUiContext* context, LPARAM scrollControl) {
    // The trackbar's id picks its kSliders entry. A scroll from any other control returns FALSE.
    const int id = GetDlgCtrlID(reinterpret_cast<HWND>(scrollControl));
    for (const PanelSlider& s : kSliders) {
        if (s.Id != id) continue;
        const int position = SliderPosition(page, s);
        // For example, RedGamma at position 650 stores 6500 and shows 0.650.
        Store(context->Devmode.Private.ColourAdjustment, s.Target, position * s.Scale);
        ShowSliderValue(page, s, position);
        SendAdjustmentToPreview(page, context);
        return TRUE;
    }
    return FALSE;
}

void ShowTab(HWND page, DriverUiContext* context) {
    const AdvancedPageModel& m = context->AdvancedPage;
    // The second family shows the panel; the other families show correction, speed and sharpness.
    // Huetrue and the read-only rule apply to all.
    if (IsSarnet(context)) {
        ShowPanel(page, context);
    } else {
        SelectComboIndex(page, ADV_COLOUR_CORRECTION, m.ColourCorrection);
        SelectComboIndex(page, ADV_SPEED, m.PrintSpeed);
        SendDlgItemMessageW(page, ADV_SHARPNESS, TBM_SETPOS, TRUE, m.Sharpness);
    }
    CheckDlgButton(page, ADV_HUETRUE, m.Huetrue ? BST_CHECKED : BST_UNCHECKED);
    ApplyReadOnlyRule(page, context);
}

// Copies the page's controls back into the model. A control missing from the template reads as 0
// through the helpers.
void ReadBack(HWND page, DriverUiContext* context) {
    AdvancedPageModel& m = context->AdvancedPage;
    if (!IsSarnet(context)) {
        m.ColourCorrection = ReadComboIndex(page, ADV_COLOUR_CORRECTION);
        m.PrintSpeed = ReadComboIndex(page, ADV_SPEED);
        ReadSharpness(page, context);
    }
    m.Huetrue = ReadCheckBox(page, ADV_HUETRUE);
    // The panel's own values are not read here, since their handlers store them in the record as
    // they change.
    m.PreviewAdjusted = ReadCheckBox(page, kPreview);
    m.PreviewImage = ReadComboIndex(page, PREVIEW_LIST_ID);
}

INT_PTR OnInitDialog(HWND page, LPARAM lParam) {
    DriverUiContext* context = BeginPage(page, lParam, g_help);
    if (!context) return FALSE;
    // Each time the tab is created it starts on the first panel page, whatever was shown before.
    ColourAdjustmentPanelPage = 0;
    LoadBitmapLibrary();
    // The modern page parts must exist before any control is set up; otherwise the page ends with
    // PAGE_PICTURE_FAILED.
    if (!ModernPageCreate(page, context)) {
        EndPage(page, PAGE_PICTURE_FAILED);
        return TRUE;
    }
    const PrivateSettings& p = context->Devmode.Private;
    if (IsSarnet(context)) {
        SetUpPanel(page);
        if (!CreateSamplePreview(page, context)) {
            EndPage(page, PAGE_PICTURE_FAILED);
            return TRUE;
        }
        // Building the sample list needs the preview window, so the preview is created first.
        LoadPreviewImageList(context, page, PreviewOf(page), nullptr, nullptr, FALSE);
        SendAdjustmentToPreview(page, context);
    } else {
        FillColourCorrectionList(page, p);
        FillSpeedList(page, p);
        SetUpSharpnessSlider(page);
        for (int id : std::initializer_list<int>{ADV_COLOUR_CORRECTION_LABEL, ADV_SPEED_LABEL, kColourAdjustmentLabel,
                       ADV_POWER_LABEL, kImagePositionLabel, ADV_HUETRUE})
            GiveLabelFont(page, id);
        if (!CreatePowerPicture(page, context, ADV_POWER_LABEL)) {
            EndPage(page, PAGE_PICTURE_FAILED);
            return TRUE;
        }
        // The same options text labels both the printhead power and the colour adjustment buttons.
        // With no text, the template's captions stay.
        if (LPCWSTR options = LoadText(kOptionsText)) {
            SetDlgItemTextW(page, ADV_POWER, options);
            SetDlgItemTextW(page, ADV_COLOUR_ADJUSTMENT, options);
        }
        ApplyOlderFamilyLayout(page, p);
    }
    ShowTab(page, context);
    AddHelpToolTips(page, g_help, kTooltips);
    // The sample handling runs once as if the sample list had been chosen; this enables Apply.
    PostMessageW(page, WM_COMMAND, MAKELONG(PREVIEW_LIST_ID, CBN_SELCHANGE),
                 reinterpret_cast<LPARAM>(GetDlgItem(page, PREVIEW_LIST_ID)));
    return TRUE;
}

} // namespace

INT_PTR CALLBACK ImageTabProc(HWND page, UINT message, WPARAM wParam, LPARAM lParam) {
    // The context is stored during WM_INITDIALOG, so that message is handled before PageContext is
    // read.
    if (message == WM_INITDIALOG) return OnInitDialog(page, lParam);
    DriverUiContext* context = PageContext(page);
    if (!context) return FALSE;
    INT_PTR result = 0;
    // The shared modern-page handling sees each message first and ends it when it claims it.
    if (ModernPageMessage(page, message, wParam, lParam, &result)) return result;

    switch (message) {
    case WM_HSCROLL:
        // On the second family every horizontal scroll is offered to the panel sliders. On the
        // others only the sharpness slider changes the model.
        if (IsSarnet(context)) return OnPanelScroll(page, context, lParam);
        if (IsSharpnessSlider(lParam)) {
            ReadSharpness(page, context);
            EnableApply(page);
        }
        return TRUE;
    case WM_COMMAND: {
        const int id = LOWORD(wParam), code = HIWORD(wParam);
        if (id == PAGE_HELP_BUTTON_ID) {
            ShowDriverHelp(page, &context->Devmode.Private, kHelpTopic);
            return TRUE;
        }
        if (id == ADV_HUETRUE) {
            EnableApply(page);
            return TRUE;
        }
        // Panel ids are tried before the shared advanced commands.
        if (OnPanelCommand(page, context, id, code)) return TRUE;
        return HandleAdvancedCommand(page, context, id, code, ADV_SAMPLE_BALLS,
                                     ADV_SAMPLE_BALLS_TITLE);
    }
    case WM_HELP:
        return FramePageHelp(page);
    case WM_NOTIFY: {
        const NMHDR* header = reinterpret_cast<const NMHDR*>(lParam);
        if (header->code == PSN_SETACTIVE) {
            ShowTab(page, context);
            // The popup was closed when the tab was left, so it is reopened when the box is still
            // ticked.
            if (IsSarnet(context) && context->AdvancedPage.PreviewAdjusted) OpenSamplePopup(page);
            ModernPageActivated(page);
        } else if (header->code == PSN_KILLACTIVE) {
            ReadBack(page, context);
            if (ColourAdjustPopup) CloseSamplePopup();
        }
        return FramePageNotify(page, context, header);
    }
    case WM_DESTROY:
        // Only the current page reads back, so values restored into the model are not overwritten
        // by other pages' stale controls.
        if (IsCurrentSheetPage(page)) ReadBack(page, context);
        // Only the older families created the power picture, so only they free its bitmap.
        if (!IsSarnet(context)) DeletePictureBitmap(&context->AdvancedPage.PowerPicture);
        // Clears the shared window, so the preview's popup no longer ticks a box on a destroyed
        // tab.
        if (ColourAdjustDialogWindow == page) ColourAdjustDialogWindow = nullptr;
        if (context->Applied) {
            // After Apply the settings are saved. A failure is reported without an owner window,
            // because the page is being destroyed.
            const DWORD error = SaveAdvancedSettings(context);
            if (error != ERROR_SUCCESS) TellSettingNotStored(nullptr, ADVANCED_PAGE_TITLE_TEXT, error);
            ReportPageResult(page, context);
        }
        return FALSE;
    default:
        return FALSE;
    }
}
