// The laminating page of model 0: "Laminating" in the classic look (LaminatingPageProc) and the
// "Laminate" tab in the modern look (LaminatingTabProc). The page is usable only while the Printer
// page's printer variant is the laminating one (3); a built-in profile fills the values, the
// custom profile keeps what is typed and can be saved to and loaded from a profile file.
#include "common/language_loader.h"
#include "src/dll_main.h"
#include "src/help/driver_help.h"
#include "src/pages/advanced_controls.h"
#include "src/pages/laminating_profile.h"
#include "src/pages/laminating_settings.h"
#include "src/pages/page_procs.h"
#include "src/pages/save_restore_file_dialogs.h"
#include "src/sheets/modern_chrome.h"
#include "src/sheets/page_frame.h"

namespace {

enum : int {
    kSidesLabel = 13010,
    kLaminateOnly = 13020,
    kProfileGroup = 13070,
    kLoad = 13140,
    kSave = 13150,
    kSidesList = 22017,
    kProfileList = 22018,
    kFilmList = 22019,
    kDescription = 22030,
    // The edits run in the order of kValueEdits, so the start offset is the fifth edit, 22054, and
    // the only signed one.
    kTemperature = 22050, // the six value edits are 22050 to 22055
    kStartOffset = 22054,
    // One up-down per value edit, 22072 to 22077, created by CreateValueControls.
    kFirstUpDown = 22072,
    kFirstNavigationButton = 22001,
    kLastNavigationButton = 22008,
};

constexpr SHORT kLaminatingVariant = 3;
constexpr UINT kProfileFileFilterText = 13510;
constexpr UINT kPageTitleText = 23060; // "Laminating"
constexpr LPCWSTR kHelpTopic = u"laminating-tab.htm";

// Both lists are filled in this order, so a list index is the index into these arrays.
const WORD kSidesTexts[] = {13030, 13040, 13050, 13060};
const WORD kFilmTexts[] = {13285, 13290};

// The six value edits: characters that can be typed and the range of their arrows.
struct ValueEdit {
    int Chars;
    int Lower;
    int Upper;
};
// Rows follow the edit order of ValuesOf and ProfileValues, so row i belongs to edit kTemperature
// + i.
const ValueEdit kValueEdits[6] = {
    {3, 100, 180}, // temperature
    {2, 2, 18},    // speed
    {3, 0, 3000},  // delay
    {2, 80, 90},   // length
    {4, -100, 100}, // start offset
    {2, 10, 30},   // end offset
};

HelpTextEntry g_help[] = {{13020, 13021, {}}, {3, 18023, {}}, {20015, 18024, {}}, {0, 0, {}}};
constexpr int kTooltips = 2;

// The six values in edit order.
void ValuesOf(const LaminatingPageModel& m, SHORT values[6]) {
    values[0] = m.Temperature;
    values[1] = m.Speed;
    values[2] = m.Delay;
    values[3] = m.Length;
    values[4] = m.StartOffset;
    values[5] = m.EndOffset;
}

void ProfileValues(int profile, SHORT values[6]) {
    // profile must lie in 0 to LAMINATING_PROFILE_COUNT - 1; callers pass a profile list index.
    const LaminatingProfileValues& v = LaminatingProfiles[profile].Values;
    values[0] = v.Temperature;
    values[1] = v.Speed;
    values[2] = v.Delay;
    values[3] = v.Length;
    values[4] = v.StartOffset;
    values[5] = v.EndOffset;
}

// The arrows first, so that a typed value outside their range still shows as typed.
void ShowValues(HWND page, const SHORT values[6]) {
    for (int i = 0; i < 6; ++i) {
        SendDlgItemMessageW(page, kFirstUpDown + i, UDM_SETPOS32, 0, values[i]);
        // Only the start offset edit is written signed, so its negative values keep their minus
        // sign.
        SetDlgItemInt(page, kTemperature + i, static_cast<UINT>(static_cast<int>(values[i])),
                      kTemperature + i == kStartOffset);
    }
}

void SetDescription(HWND page, LPCWSTR text) {
    SetDlgItemTextW(page, kDescription, text ? text : u"");
}

bool ValidProfile(int profile) {
    return profile >= 0 && profile < LAMINATING_PROFILE_COUNT;
}

// The page's enabling follows the Printer page's printer variant; Help stays usable.
void ApplyVariantRule(HWND page, const DriverUiContext* context, bool modern) {
    // While the variant is not 3, every child is disabled; the lines below then turn Help, and in
    // the modern look the navigation buttons, back on.
    const BOOL enabled = context->PrinterPage.ModelVariant == kLaminatingVariant;
    for (HWND child = GetWindow(page, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT))
        EnableWindow(child, enabled);
    EnableControl(page, PAGE_HELP_BUTTON_ID, TRUE);
    if (modern)
        for (int id = kFirstNavigationButton; id <= kLastNavigationButton; ++id)
            EnableControl(page, id, TRUE);
}

void ShowModel(HWND page, DriverUiContext* context, bool modern) {
    LaminatingPageModel& m = context->LaminatingPage;
    // Cleared while the controls are filled, so that the edit and description changes this causes
    // do not enable Apply (see OnCommand).
    m.Loaded = 0;
    ApplyVariantRule(page, context, modern);
    SelectComboIndex(page, kSidesList, m.Sides);
    SelectComboIndex(page, kProfileList, m.Profile);

    SHORT values[6];
    // A temperature of 0 marks a model without laminating values.
    if (m.Temperature != 0) {
        if (m.Profile == LAMINATING_PROFILE_CUSTOM)
            SetDescription(page, m.Description);
        else
            SetDescription(page, LoadText(LaminatingProfiles[ValidProfile(m.Profile) ? m.Profile : 0]
                                              .DescriptionTextId));
        ValuesOf(m, values);
        ShowValues(page, values);
        SelectComboIndex(page, kFilmList, m.Film);
    } else {
        // A record without laminating values shows the first profile.
        SetDescription(page, LoadText(LaminatingProfiles[0].DescriptionTextId));
        ProfileValues(0, values);
        ShowValues(page, values);
        SelectComboIndex(page, kFilmList, LaminatingProfiles[0].Film);
    }

    CheckDlgButton(page, kLaminateOnly, m.LaminateOnly ? BST_CHECKED : BST_UNCHECKED);
    // Load and Save need both the custom profile and the laminating variant; otherwise both stay
    // disabled.
    const BOOL custom = m.Profile == LAMINATING_PROFILE_CUSTOM &&
                        context->PrinterPage.ModelVariant == kLaminatingVariant;
    EnableControl(page, kLoad, custom);
    EnableControl(page, kSave, custom);
    // Applied after all the other enabling, so the read-only rule has the last word.
    ApplyReadOnlyRule(page, context);
    m.Loaded = 1;
}

void ReadBack(HWND page, DriverUiContext* context) {
    LaminatingPageModel& m = context->LaminatingPage;
    m.Sides = ReadComboIndex(page, kSidesList);
    m.Profile = ReadComboIndex(page, kProfileList);
    m.Film = ReadComboIndex(page, kFilmList);
    m.LaminateOnly = ReadCheckBox(page, kLaminateOnly);
    // The custom profile keeps the typed description, while a built-in profile stores its table
    // text, so the model always holds the description that was shown.
    if (m.Profile == LAMINATING_PROFILE_CUSTOM) {
        WCHAR typed[LAMINATE_DESCRIPTION_CHARS] = {};
        GetDlgItemTextW(page, kDescription, typed, LAMINATE_DESCRIPTION_CHARS);
        CopyLaminatingDescription(m.Description, typed);
    } else {
        CopyLaminatingDescription(m.Description,
                                  LoadText(LaminatingProfiles[m.Profile].DescriptionTextId));
    }
    SHORT* targets[6] = {&m.Temperature, &m.Speed,       &m.Delay,
                         &m.Length,      &m.StartOffset, &m.EndOffset};
    for (int i = 0; i < 6; ++i) {
        const BOOL isSigned = kTemperature + i == kStartOffset;
        *targets[i] = static_cast<SHORT>(GetDlgItemInt(page, kTemperature + i, nullptr, isSigned));
    }
}

// A new choice in the profile list: a built-in profile shows its description and values, the
// custom profile keeps the values shown and offers Load and Save.
void OnProfileChosen(HWND page) {
    const int profile = ReadComboIndex(page, kProfileList);
    // The custom choice leaves the values and film as shown and only replaces the description and
    // enables Load and Save.
    if (profile == LAMINATING_PROFILE_CUSTOM) {
        SetDescription(page, LoadText(LAMINATING_CUSTOM_NOT_DEFINED_TEXT));
        EnableControl(page, kLoad, TRUE);
        EnableControl(page, kSave, TRUE);
        return;
    }
    SetDescription(page, LoadText(LaminatingProfiles[profile].DescriptionTextId));
    SHORT values[6];
    ProfileValues(profile, values);
    ShowValues(page, values);
    // A built-in profile also sets the film list to the film of its row.
    SelectComboIndex(page, kFilmList, LaminatingProfiles[profile].Film);
    EnableControl(page, kLoad, FALSE);
    EnableControl(page, kSave, FALSE);
}

void CreateValueControls(HWND page) {
    const HINSTANCE instance = UiModule;
    const ULONG_PTR cookie = EnterUiActivationContext();
    for (int i = 0; i < 6; ++i) {
        SendDlgItemMessageW(page, kTemperature + i, EM_LIMITTEXT, kValueEdits[i].Chars, 0);
        // Each spinner starts at its lower bound; ShowModel sets the real values afterwards.
        HWND upDown = CreateUpDownControl(WS_CHILD | WS_BORDER | WS_VISIBLE | UDS_SETBUDDYINT |
                                              UDS_ALIGNRIGHT | UDS_ARROWKEYS | UDS_NOTHOUSANDS,
                                          0, 0, 9, 12, page, kFirstUpDown + i, instance,
                                          GetDlgItem(page, kTemperature + i), kValueEdits[i].Upper,
                                          kValueEdits[i].Lower, kValueEdits[i].Lower);
        // The condition holds only for i == 2, the delay.
        if (upDown && kTemperature + i == kTemperature + 2) {
            // The delay's arrows speed up to steps of 100 after one second.
            UDACCEL steps[2] = {{0, 1}, {1, 100}};
            SendMessageW(upDown, UDM_SETACCEL, 2, reinterpret_cast<LPARAM>(steps));
        }
    }
    LeaveUiActivationContext(cookie);
}

INT_PTR OnInitDialog(HWND page, LPARAM lParam, bool modern) {
    DriverUiContext* context = BeginPage(page, lParam, g_help);
    // Without a context the page stays uninitialised, and LaminatingProc answers FALSE to every
    // later message.
    if (!context) return FALSE;
    FillComboWithTexts(page, kSidesList, kSidesTexts, 4);
    WORD profileTexts[LAMINATING_PROFILE_COUNT];
    for (int i = 0; i < LAMINATING_PROFILE_COUNT; ++i) profileTexts[i] = LaminatingProfiles[i].ListTextId;
    FillComboWithTexts(page, kProfileList, profileTexts, LAMINATING_PROFILE_COUNT);
    FillComboWithTexts(page, kFilmList, kFilmTexts, 2);
    CreateValueControls(page);
    if (modern) {
        // If the modern chrome cannot be created, the page is ended with PAGE_PICTURE_FAILED, and
        // TRUE is still returned since the message was handled.
        if (!ModernPageCreate(page, context)) {
            EndPage(page, PAGE_PICTURE_FAILED);
            return TRUE;
        }
        GiveLabelFont(page, kSidesLabel);
        GiveLabelFont(page, kProfileGroup);
    }
    // The model is shown only after the lists and spinners exist, since ShowModel selects and
    // writes into them.
    ShowModel(page, context, modern);
    AddHelpToolTips(page, g_help, kTooltips);
    return TRUE;
}

INT_PTR OnCommand(HWND page, DriverUiContext* context, int id, int code) {
    switch (id) {
    case kLaminateOnly:
        EnableApply(page);
        return TRUE;
    case kSidesList:
    case kFilmList:
        if (code == CBN_SELCHANGE) EnableApply(page);
        return TRUE;
    case kProfileList:
        if (code == CBN_SELCHANGE) {
            OnProfileChosen(page);
            EnableApply(page);
        }
        return TRUE;
    case kLoad:
        LoadLaminatingProfileFile(page, context);
        EnableApply(page);
        return TRUE;
    case kSave:
        SaveLaminatingProfileFile(page, context);
        EnableApply(page);
        return TRUE;
    case PAGE_HELP_BUTTON_ID:
        ShowDriverHelp(page, &context->Devmode.Private, kHelpTopic);
        return TRUE;
    default:
        // Edits and description changes enable Apply only once ShowModel has finished, so filling
        // the page does not count as a user change.
        if (id == kDescription || (id >= kTemperature && id < kTemperature + 6)) {
            if (context->LaminatingPage.Loaded) EnableApply(page);
            return TRUE;
        }
        return FALSE;
    }
}

INT_PTR LaminatingProc(HWND page, UINT message, WPARAM wParam, LPARAM lParam, bool modern) {
    if (message == WM_INITDIALOG) return OnInitDialog(page, lParam, modern);
    DriverUiContext* context = PageContext(page);
    if (!context) return FALSE;
    if (modern) {
        INT_PTR result = 0;
        // In the modern look the chrome sees each message first and can answer it alone.
        if (ModernPageMessage(page, message, wParam, lParam, &result)) return result;
    }
    switch (message) {
    case WM_SETCURSOR:
        if (modern) return FALSE;
        return OnPageSetCursor(page, g_help, nullptr);
    case PM_RECACHE_RECTS:
        OnPageRecacheRects(page, g_help, nullptr);
        return TRUE;
    case WM_COMMAND:
        return OnCommand(page, context, LOWORD(wParam), HIWORD(wParam));
    case WM_HELP:
        return FramePageHelp(page);
    case WM_NOTIFY: {
        const NMHDR* header = reinterpret_cast<const NMHDR*>(lParam);
        // Reshowing on activation applies any change of the Printer page's variant made meanwhile;
        // leaving the page takes the controls into the model.
        if (header->code == PSN_SETACTIVE) {
            ShowModel(page, context, modern);
            if (modern) ModernPageActivated(page);
        } else if (header->code == PSN_KILLACTIVE) {
            ReadBack(page, context);
        }
        // Every notification, including the two handled above, also goes to FramePageNotify, whose
        // result is returned.
        return FramePageNotify(page, context, header);
    }
    case WM_DESTROY:
        // When this page is the one shown as the sheet closes, its controls are taken into the
        // model here.
        if (IsCurrentSheetPage(page)) ReadBack(page, context);
        // The laminating settings are saved only when the sheet was applied.
        if (context->Applied) {
            SaveLaminatingSettings(context);
            ReportPageResult(page, context);
        }
        return FALSE;
    default:
        return FALSE;
    }
}

} // namespace

int SaveLaminatingProfileFile(HWND page, DriverUiContext* context) {
    // The page is read back first, so the file holds what is shown, including a typed description.
    ReadBack(page, context);
    const LaminatingPageModel& m = context->LaminatingPage;
    const LaminatingProfileValues values = {m.Temperature, m.Speed,       m.Delay,
                                            m.Length,      m.StartOffset, m.EndOffset};
    LaminatingProfileFile record;
    // The film choice is not part of the file record.
    BuildLaminatingProfileFile(&record, m.Description, &values);

    WCHAR path[FILE_DIALOG_PATH_CHARS] = {};
    if (!RunFileDialog(page, TRUE, kProfileFileFilterText, u"*.lmp", u"lmp",
                       SETTINGS_FILE_DIALOG_FLAGS, path, nullptr))
        return 1;
    const int written = WriteLaminatingProfileFile(path, &record);
    // The error code is read right after the write, before anything else can change it.
    if (!written) ReportFileProblem(page, path, GetLastError(), kPageTitleText, LAMINATING_PROFILE_KIND);
    return written;
}

int LoadLaminatingProfileFile(HWND page, DriverUiContext* context) {
    WCHAR path[FILE_DIALOG_PATH_CHARS] = {};
    if (!RunFileDialog(page, FALSE, kProfileFileFilterText, u"*.lmp", u"lmp",
                       SETTINGS_FILE_DIALOG_FLAGS, path, nullptr))
        return 1;
    LaminatingProfileFile record;
    BOOL opened = FALSE;
    // opened is not used further here; ReportFileProblem receives the last error set by the read.
    if (!ReadLaminatingProfileFileFrom(path, &record, &opened)) {
        // A file that is not a whole profile in range changes nothing.
        ReportFileProblem(page, path, GetLastError(), kPageTitleText, LAMINATING_PROFILE_KIND);
        return 0;
    }

    // What the user changed elsewhere on the page stays: take the page into the model first, so
    // that showing the loaded profile does not bring back the model's older choices.
    ReadBack(page, context);
    LaminatingPageModel& m = context->LaminatingPage;
    LaminatingProfileValues values = {};
    // The description goes straight into the model. Sides, profile and film keep what ReadBack
    // took from the page.
    ReadLaminatingProfileFile(&record, m.Description, &values);
    m.Temperature = values.Temperature;
    m.Speed = values.Speed;
    m.Delay = values.Delay;
    m.Length = values.Length;
    m.StartOffset = values.StartOffset;
    m.EndOffset = values.EndOffset;
    // ShowModel writes the loaded values into the edits and sets Loaded back to 1.
    ShowModel(page, context, context->Devmode.Private.ModernLook != 0);
    return 1;
}

INT_PTR CALLBACK LaminatingPageProc(HWND page, UINT message, WPARAM wParam, LPARAM lParam) {
    // The classic look: the same procedure without the modern chrome.
    return LaminatingProc(page, message, wParam, lParam, false);
}

INT_PTR CALLBACK LaminatingTabProc(HWND page, UINT message, WPARAM wParam, LPARAM lParam) {
    // The modern look, where the chrome sees each message first and WM_SETCURSOR is left to it.
    return LaminatingProc(page, message, wParam, lParam, true);
}
