// The magnetic encoding page: "Magnetic Encoding" in the classic look (EncodingPageProc) and the
// "Encoding" tab in the modern look (EncodingTabProc). One procedure serves both; the templates
// differ in which controls they carry (the reduced templates have no JIS box, radio buttons or
// track lists; the second family's have a start position and no concatenation box), so the page
// reads a control only when its template has it.
#include <algorithm>

#include "common/devmode_defaults.h"
#include "common/language_loader.h"
#include "src/pages/advanced_controls.h"
#include "src/pages/encoding_settings.h"
#include "src/pages/page_procs.h"
#include "src/pages/status_query.h"
#include "src/dll_main.h"
#include "src/help/driver_help.h"
#include "src/sheets/modern_chrome.h"
#include "src/sheets/page_frame.h"

namespace {

// Control ids of the page.
enum : int {
    // The list ids run consecutively from kCoercivityList (22017) to kBitsPerInchTrack1 + 2
    // (22023). ApplyRules and OnCommand loop over that range to reach all seven lists.
    kCardSettingsGroup = 10837,
    kEncodeOnly = 10840,
    kVerify = 10842,
    kConcatenate = 10850,
    kTrackOptionsGroup = 10860,
    kJis = 10882,
    kCoercivityLabel = 10890,
    kTrack1Label = 10895,
    kTrack2Label = 10896,
    kTrack3Label = 10897,
    kBitsPerCharLabel = 10900,
    kBitsPerInchLabel = 10911,
    kStartPositionLabel = 10912,
    // This id is also the text id that LoadText uses for the note's wording.
    kSentinelNote = 10920,
    kCoercivityList = 22017,
    kBitsPerCharTrack1 = 22018, // 22019, 22020 for tracks 2 and 3
    kBitsPerInchTrack1 = 22021, // 22022, 22023 for tracks 2 and 3
    kStartPosition = 22050,
    kStartPositionUpDown = 22072,
    kPicture = 22084,
};

constexpr WORD kPictureBitmapClassic = 10838;
constexpr WORD kPictureBitmapModern = 10839;
// The coercivity list index that is selected when the JIS box gets checked.
constexpr WORD kLowCoercivity = 1;
constexpr int kStartPositionChars = 5;

// Each entry's position in a table is the combo index that the model stores, because
// FillComboWithTexts fills the lists in table order.
const WORD kCoercivityTexts[] = {10891, 10892};
// Bits per character: 0 seven, 1 five, 2 one, and on the second family 3 four.
const WORD kBitsPerCharTrack1Texts[] = {10908, 10902, 10901, 10904};
// Tracks 2 and 3 share one bits-per-character table, and tracks 1 and 3 share one bits-per-inch
// table.
const WORD kBitsPerCharTrack23Texts[] = {10903, 10907, 10901, 10904};
// Bits per inch: 0 210, 1 75.
const WORD kBitsPerInchTrack13Texts[] = {10910, 10905};
const WORD kBitsPerInchTrack2Texts[] = {10906, 10909};

// The second family's page uses the whole table; the others stop after the JIS entry, so that the
// start-position entries give neither hover text nor tooltip.
HelpTextEntry g_helpSarnet[] = {
    {22023, 10899, {}}, {22022, 10899, {}}, {22021, 10899, {}}, {22020, 10898, {}},
    {22019, 10898, {}}, {22018, 10898, {}}, {22017, 10893, {}}, {10880, 10881, {}},
    {10870, 10871, {}}, {10842, 10843, {}}, {10840, 10841, {}}, {10882, 10883, {}},
    {22050, 10913, {}}, {10912, 10913, {}}, {3, 18023, {}},     {20015, 18024, {}},
    {0, 0, {}},
};
HelpTextEntry g_helpOthers[] = {
    {22023, 10899, {}}, {22022, 10899, {}}, {22021, 10899, {}}, {22020, 10898, {}},
    {22019, 10898, {}}, {22018, 10898, {}}, {22017, 10893, {}}, {10880, 10881, {}},
    {10870, 10871, {}}, {10842, 10843, {}}, {10840, 10841, {}}, {10882, 10883, {}},
    {0, 0, {}},
};
// AddHelpToolTips takes the first 14 entries of the second family's table, up to the
// start-position label, so the entries for 3 and 20015 give no tooltip. The other table's first 12
// entries are all of its entries before the end marker.
constexpr int kTooltipsSarnet = 14;
constexpr int kTooltipsOthers = 12;

constexpr LPCWSTR kHelpTopic = u"encoding-tab.htm";

// Decided by the family field alone; the model number plays no part here.
bool IsSarnet(const DriverUiContext* context) {
    return context->Devmode.Private.PrinterFamily == PRINTER_FAMILY_SARNET;
}

HelpTextEntry* HelpTableOf(const DriverUiContext* context) {
    return IsSarnet(context) ? g_helpSarnet : g_helpOthers;
}

// Whether the track controls follow the "Auto insert" choice. On the other main-range models the
// track controls are always enabled.
bool TracksFollowAutoInsert(const PrivateSettings& p) {
    // Models 0 and 1 follow the choice whatever their family. For example, a main-family model on
    // a line other than GC or GCX returns false, so its tracks stay enabled whatever is chosen,
    // unless the encoder rule in ApplyRules disables them.
    if (p.ModelNumber == 0 || p.ModelNumber == 1) return true;
    if (p.PrinterFamily == PRINTER_FAMILY_SARNET) return true;
    if (p.PrinterFamily != PRINTER_FAMILY_MAIN) return false;
    const PrinterLineId line = PrinterLine(p.ModelNumber);
    return line == LINE_GC || line == LINE_GCX;
}

// The dynamic rule's question: has the printer reported a magnetic encoder? A printer that did not
// answer the last status query counts as having none.
bool PrinterHasEncoder(DriverUiContext* context) {
    const PrivateSettings& p = context->Devmode.Private;
    // The second family answers from its printer records, which must be valid and carry the
    // encoder capability. The other families test the lowest bit of the last status's Model field.
    if (p.PrinterFamily == PRINTER_FAMILY_SARNET) {
        const SarnetPrinterRecords* records = PrinterRecordsOf(context);
        return context->PrinterRecordsValid && records &&
               (records->Identity.CapabilityFlags & SARNET_CAP_MAG_ENCODER) != 0;
    }
    const RastelStatus status = ReadLastStatus(&p);
    return (status.Model & 0x1) != 0;
}

void FillLists(HWND page, bool sarnet) {
    // Only the second family gets the fourth bits-per-character entry; the others see the first
    // three.
    const int bitsPerCharCount = sarnet ? 4 : 3;
    FillComboWithTexts(page, kCoercivityList, kCoercivityTexts, 2);
    FillComboWithTexts(page, kBitsPerCharTrack1, kBitsPerCharTrack1Texts, bitsPerCharCount);
    FillComboWithTexts(page, kBitsPerCharTrack1 + 1, kBitsPerCharTrack23Texts, bitsPerCharCount);
    FillComboWithTexts(page, kBitsPerCharTrack1 + 2, kBitsPerCharTrack23Texts, bitsPerCharCount);
    FillComboWithTexts(page, kBitsPerInchTrack1, kBitsPerInchTrack13Texts, 2);
    FillComboWithTexts(page, kBitsPerInchTrack1 + 1, kBitsPerInchTrack2Texts, 2);
    FillComboWithTexts(page, kBitsPerInchTrack1 + 2, kBitsPerInchTrack13Texts, 2);
}

// Enabling and visibility rules; run after the model is shown and after every click that can
// change them.
void ApplyRules(HWND page, DriverUiContext* context, bool modern) {
    // When the read-only rule applies, it has already set up the page, and nothing below runs.
    if (ApplyReadOnlyRule(page, context)) return;
    const PrivateSettings& p = context->Devmode.Private;
    const bool sarnet = IsSarnet(context);

    // The sentinel note is hidden on every run of the rules.
    ShowControl(page, kSentinelNote, FALSE);
    // A checked JIS box hides the track labels and the six track lists, while the coercivity list
    // stays shown.
    const bool jis = ReadCheckBox(page, kJis) != 0;
    for (int id : {kTrack1Label, kTrack2Label, kTrack3Label, kBitsPerCharLabel, kBitsPerInchLabel})
        ShowControl(page, id, !jis);
    for (int track = 0; track < 3; ++track) {
        ShowControl(page, kBitsPerCharTrack1 + track, !jis);
        ShowControl(page, kBitsPerInchTrack1 + track, !jis);
    }
    // The start position is shown only for the second family; nothing here hides it for the
    // others.
    if (sarnet) {
        ShowControl(page, kStartPositionLabel, TRUE);
        ShowControl(page, kStartPosition, TRUE);
    }

    // Tracks are enabled when the model does not follow the choice, or when Auto insert is
    // checked.
    bool tracksEnabled = !TracksFollowAutoInsert(p) ||
                         IsDlgButtonChecked(page, ENCODING_AUTO_INSERT) == BST_CHECKED;
    const bool dynamicFamily =
        p.PrinterFamily == PRINTER_FAMILY_MAIN || p.PrinterFamily == PRINTER_FAMILY_SARNET;
    // The dynamic rule applies to a main or second-family printer with dynamic UI left on. If that
    // printer has reported no encoder, its encoding controls are disabled, and its tracks are
    // disabled even with Auto insert checked.
    if (dynamicFamily && !p.DisableDynamicUi && !PrinterHasEncoder(context)) {
        for (int id : {kCardSettingsGroup, kEncodeOnly, kVerify, kJis, kConcatenate,
                       kTrackOptionsGroup, kSentinelNote})
            EnableControl(page, id, FALSE);
        // The start position's arrows go with its edit: they would change it.
        if (sarnet) {
            EnableControl(page, kStartPositionLabel, FALSE);
            EnableControl(page, kStartPosition, FALSE);
            EnableControl(page, kStartPositionUpDown, FALSE);
        }
        // The radio buttons are disabled only in the modern look.
        if (modern) {
            EnableControl(page, ENCODING_BY_APPLICATION, FALSE);
            EnableControl(page, ENCODING_AUTO_INSERT, FALSE);
        }
        tracksEnabled = false;
    }

    // Labels and lists are enabled or disabled even while JIS hides them, so they are in the right
    // state once JIS is unchecked.
    for (int id : {kCoercivityLabel, kTrack1Label, kTrack2Label, kTrack3Label, kBitsPerCharLabel,
                   kBitsPerInchLabel})
        EnableControl(page, id, tracksEnabled);
    for (int id = kCoercivityList; id <= kBitsPerInchTrack1 + 2; ++id)
        EnableControl(page, id, tracksEnabled);
}

void ShowModel(HWND page, DriverUiContext* context, bool modern) {
    EncodingPageModel& m = context->EncodingPage;
    // Loaded stays 0 while the controls are filled, so the start position's EN_CHANGE from
    // SetDlgItemInt does not enable Apply.
    m.Loaded = 0;
    CheckDlgButton(page, kEncodeOnly, m.EncodeOnly ? BST_CHECKED : BST_UNCHECKED);
    CheckDlgButton(page, kVerify, m.Verify ? BST_CHECKED : BST_UNCHECKED);
    CheckDlgButton(page, kConcatenate, m.Concatenate ? BST_CHECKED : BST_UNCHECKED);
    CheckDlgButton(page, kJis, m.Jis ? BST_CHECKED : BST_UNCHECKED);
    // Any stored choice other than Auto insert is shown as By application.
    if (GetDlgItem(page, ENCODING_BY_APPLICATION))
        CheckRadioButton(page, ENCODING_BY_APPLICATION, ENCODING_AUTO_INSERT,
                         m.EncodingSettingsButton == ENCODING_AUTO_INSERT ? ENCODING_AUTO_INSERT
                                                                          : ENCODING_BY_APPLICATION);
    SelectComboIndex(page, kCoercivityList, m.Coercivity);
    for (int track = 0; track < 3; ++track) {
        SelectComboIndex(page, kBitsPerCharTrack1 + track, m.BitsPerChar[track]);
        SelectComboIndex(page, kBitsPerInchTrack1 + track, m.BitsPerInch[track]);
    }
    if (GetDlgItem(page, kStartPosition))
        SetDlgItemInt(page, kStartPosition, static_cast<UINT>(m.StartPosition), FALSE);
    ApplyRules(page, context, modern);
    m.Loaded = 1;
}

void ReadBack(HWND page, DriverUiContext* context) {
    EncodingPageModel& m = context->EncodingPage;
    m.EncodeOnly = ReadCheckBox(page, kEncodeOnly);
    m.Verify = ReadCheckBox(page, kVerify);
    m.Concatenate = ReadCheckBox(page, kConcatenate);
    m.Jis = ReadCheckBox(page, kJis);
    // The reduced templates have no radio buttons: the choice stays the record's.
    if (GetDlgItem(page, ENCODING_BY_APPLICATION))
        m.EncodingSettingsButton = IsDlgButtonChecked(page, ENCODING_BY_APPLICATION) == BST_CHECKED
                                       ? ENCODING_BY_APPLICATION
                                       : ENCODING_AUTO_INSERT;
    // The coercivity list is read back on every template.
    m.Coercivity = ReadComboIndex(page, kCoercivityList);
    // The reduced templates carry no track lists: the model keeps its values.
    if (GetDlgItem(page, kBitsPerCharTrack1)) {
        for (int track = 0; track < 3; ++track) {
            m.BitsPerChar[track] = ReadComboIndex(page, kBitsPerCharTrack1 + track);
            m.BitsPerInch[track] = ReadComboIndex(page, kBitsPerInchTrack1 + track);
        }
    }
    if (IsSarnet(context) && GetDlgItem(page, kStartPosition)) {
        const UINT typed = GetDlgItemInt(page, kStartPosition, nullptr, FALSE);
        // Any typed value at or above ENCODING_START_POSITION_MAX is stored as that maximum. Text
        // that is not a number reads as 0.
        m.StartPosition = typed > ENCODING_START_POSITION_MAX - 1
                              ? ENCODING_START_POSITION_MAX
                              : static_cast<LONG>(typed);
    }
}

// The page's picture: classic 56 x 56 right of the coercivity list and above "Encode only";
// modern 141 x 95 at the left of the card settings label and above "Encode only".
BOOL CreatePicture(HWND page, DriverUiContext* context, bool modern) {
    RECT anchor = {}, checkBox = {};
    // Returns FALSE when an anchor control is missing from the template or the picture cannot be
    // made. The bitmap goes into EncodingPage.Picture, which WM_DESTROY frees.
    if (!ControlRectInPage(page, kEncodeOnly, &checkBox)) return FALSE;
    if (modern) {
        // Between the card settings label and the check boxes, clear of both.
        if (!ControlRectInPage(page, kCardSettingsGroup, &anchor)) return FALSE;
        // The top is the larger of 2 below the card settings label and 103 above Encode only. For
        // example, with the label's bottom at 40 and the check box's top at 200, the top is
        // max(42, 97) = 97 and the height is min(95, 101) = 95.
        const int top = std::max<int>(anchor.bottom + 2, checkBox.top - 8 - 95);
        return CreateBitmapPicture(page, kPicture, anchor.left - 8, top, 141, std::min<int>(95, checkBox.top - 2 - top),
                                   kPictureBitmapModern, &context->EncodingPage.Picture);
    }
    RECT frame = {};
    if (!ControlRectInPage(page, kCoercivityList, &anchor) || !ControlRectInPage(page, kCardSettingsGroup, &frame))
        return FALSE;
    // Beside the coercivity list, between the frame's title and the check boxes' row (smaller where
    // that room is less than the picture).
    const int top = std::max<int>(checkBox.top - 5 - 56, frame.top + (anchor.bottom - anchor.top));
    const int size = std::max(1, std::min<int>(56, checkBox.top - 2 - top));
    return CreateBitmapPicture(page, kPicture, anchor.right + 2, top, size, size, kPictureBitmapClassic,
                               &context->EncodingPage.Picture);
}

void AttachStartPositionUpDown(HWND page, DriverUiContext* context) {
    SendDlgItemMessageW(page, kStartPosition, EM_LIMITTEXT, kStartPositionChars, 0);
    const ULONG_PTR cookie = EnterUiActivationContext();
    // CreateUpDownControl takes the upper limit before the lower one, so the arrows run from 0 to
    // ENCODING_START_POSITION_MAX, starting at the model's value.
    CreateUpDownControl(WS_CHILD | WS_BORDER | WS_VISIBLE | UDS_SETBUDDYINT | UDS_ALIGNRIGHT |
                            UDS_ARROWKEYS | UDS_NOTHOUSANDS,
                        0, 0, 9, 12, page, kStartPositionUpDown,
                        UiModule,
                        GetDlgItem(page, kStartPosition), ENCODING_START_POSITION_MAX, 0,
                        context->EncodingPage.StartPosition);
    LeaveUiActivationContext(cookie);
}

INT_PTR OnInitDialog(HWND page, LPARAM lParam, bool modern) {
    DriverUiContext* context = BeginPage(page, lParam, nullptr);
    if (!context) return FALSE;
    HelpTextEntry* help = HelpTableOf(context);
    CacheHelpRects(page, help);
    const bool sarnet = IsSarnet(context);

    // The lists are filled and the up-down attached before ShowModel selects the list indexes and
    // writes the start position.
    FillLists(page, sarnet);
    if (LPCWSTR note = LoadText(kSentinelNote)) SetDlgItemTextW(page, kSentinelNote, note);
    if (sarnet && GetDlgItem(page, kStartPosition)) AttachStartPositionUpDown(page, context);
    ShowModel(page, context, modern);

    // In the modern look the labels get their font before the picture is placed. A failure at
    // either step ends the page with PAGE_PICTURE_FAILED, and WM_INITDIALOG still returns TRUE.
    if (modern) {
        if (!ModernPageCreate(page, context)) {
            EndPage(page, PAGE_PICTURE_FAILED);
            return TRUE;
        }
        for (int id : {kCardSettingsGroup, kTrackOptionsGroup, kCoercivityLabel, kBitsPerCharLabel,
                       kBitsPerInchLabel, kStartPositionLabel})
            GiveLabelFont(page, id);
    }
    if (!CreatePicture(page, context, modern)) {
        EndPage(page, PAGE_PICTURE_FAILED);
        return TRUE;
    }
    AddHelpToolTips(page, help, sarnet ? kTooltipsSarnet : kTooltipsOthers);
    return TRUE;
}

INT_PTR OnCommand(HWND page, DriverUiContext* context, int id, int code, bool modern) {
    switch (id) {
    // No rule depends on these check boxes, so they only enable Apply.
    case kEncodeOnly:
    case kVerify:
    case kConcatenate:
        EnableApply(page);
        return TRUE;
    case ENCODING_BY_APPLICATION:
    case ENCODING_AUTO_INSERT:
        ApplyRules(page, context, modern);
        EnableApply(page);
        return TRUE;
    case kJis:
        // Checking JIS selects the low-coercivity entry, while unchecking it leaves the selection
        // as it is. The rules then show or hide the track controls.
        if (IsDlgButtonChecked(page, kJis) == BST_CHECKED)
            SelectComboIndex(page, kCoercivityList, kLowCoercivity);
        ApplyRules(page, context, modern);
        EnableApply(page);
        return TRUE;
    case kStartPosition:
        // Loaded is 0 while ShowModel fills the edit, so only the user's changes enable Apply.
        if (code == EN_CHANGE && context->EncodingPage.Loaded) EnableApply(page);
        return TRUE;
    case PAGE_HELP_BUTTON_ID:
        ShowDriverHelp(page, &context->Devmode.Private, kHelpTopic);
        return TRUE;
    default:
        // Covers all seven lists: only a changed selection enables Apply, and their other
        // notifications are treated as handled.
        if (id >= kCoercivityList && id <= kBitsPerInchTrack1 + 2) {
            if (code == CBN_SELCHANGE) EnableApply(page);
            return TRUE;
        }
        return FALSE;
    }
}

INT_PTR EncodingProc(HWND page, UINT message, WPARAM wParam, LPARAM lParam, bool modern) {
    if (message == WM_INITDIALOG) return OnInitDialog(page, lParam, modern);
    DriverUiContext* context = PageContext(page);
    if (!context) return FALSE;
    INT_PTR result = 0;
    // The look's own handler sees each message first; when it takes a message, its result is
    // returned and nothing below runs.
    if (modern ? ModernPageMessage(page, message, wParam, lParam, &result)
               : ClassicPageColours(page, context, message, wParam, lParam, &result))
        return result;

    switch (message) {
    case WM_SETCURSOR:
        // In the modern look the cursor is left to the default handling.
        if (modern) return FALSE;
        return OnPageSetCursor(page, HelpTableOf(context), nullptr);
    case PM_RECACHE_RECTS:
        OnPageRecacheRects(page, HelpTableOf(context), nullptr);
        return TRUE;
    case WM_COMMAND:
        return OnCommand(page, context, LOWORD(wParam), HIWORD(wParam), modern);
    case WM_HELP:
        return FramePageHelp(page);
    case WM_NOTIFY: {
        const NMHDR* header = reinterpret_cast<const NMHDR*>(lParam);
        // Activating the page shows the record again, and leaving the page writes the controls
        // back. Both notifications then go on to FramePageNotify.
        if (header->code == PSN_SETACTIVE) {
            ShowModel(page, context, modern);
            if (modern) ModernPageActivated(page);
        } else if (header->code == PSN_KILLACTIVE) {
            ReadBack(page, context);
        }
        return FramePageNotify(page, context, header);
    }
    case WM_DESTROY:
        // The controls are read back only if this page is the sheet's current one. The settings
        // are saved and reported only if the sheet was applied.
        if (IsCurrentSheetPage(page)) ReadBack(page, context);
        DeletePictureBitmap(&context->EncodingPage.Picture);
        if (context->Applied) {
            SaveEncodingSettings(context);
            ReportPageResult(page, context);
        }
        return FALSE;
    default:
        return FALSE;
    }
}

} // namespace

// The classic look's entry point for the shared procedure.
INT_PTR CALLBACK EncodingPageProc(HWND page, UINT message, WPARAM wParam, LPARAM lParam) {
    return EncodingProc(page, message, wParam, lParam, false);
}

// The modern look's entry point for the shared procedure.
INT_PTR CALLBACK EncodingTabProc(HWND page, UINT message, WPARAM wParam, LPARAM lParam) {
    return EncodingProc(page, message, wParam, lParam, true);
}
