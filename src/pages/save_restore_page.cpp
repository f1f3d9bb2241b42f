// The last page of the document sheet: "Save/Restore" in the classic look (SaveRestorePageProc)
// and the "Save" tab in the modern look (SaveTabProc). It saves the settings being edited to a
// settings file, restores them from one, and restores the factory defaults; the pages' models are
// saved into the working record before a file is written and loaded from it after every restore.
// A file that cannot be written or read, or that is refused for its contents, is reported to the
// user and changes nothing.
#include <cstring>

#include "common/language_loader.h"
#include "plat/commctrl.h"
#include "plat/registry.h"
#include "plat/spooler.h"
#include "src/help/driver_help.h"
#include "src/pages/advanced_controls.h"
#include "src/pages/advanced_settings.h"
#include "src/pages/card_side_settings.h"
#include "src/pages/encoding_settings.h"
#include "src/pages/laminating_settings.h"
#include "src/pages/page_procs.h"
#include "src/pages/printer_page_settings.h"
#include "src/pages/save_restore_whole_file.h"
#include "src/pages/save_restore_file.h"
#include "src/pages/save_restore_file_dialogs.h"
#include "src/sheets/modern_chrome.h"
#include "src/sheets/page_frame.h"

namespace {

enum : int {
    kSettingsFileLabel = 11000,
    kRestore = 11010,
    kSave = 11020,
    kFactoryDefaultsLabel = 11030,
    kFactoryDefaults = 11040,
    kPicture = 22084,
};

constexpr UINT kSettingsFileFilterText = 13500;
constexpr UINT kConfirmText = 11042;
constexpr UINT kCompletedText = 11044;
constexpr UINT kCancelledText = 11046;
constexpr UINT kCaptionText = 11048;
constexpr UINT kPageTitleText = 23050; // "Save/Restore"
constexpr UINT kModernSaveText = 5052;
constexpr UINT kModernRestoreText = 5054;
constexpr LPCWSTR kHelpTopic = u"save-tab.htm";

HelpTextEntry g_help[] = {{11010, 11011, {}}, {11020, 11021, {}}, {11040, 11041, {}},
                          {3, 18023, {}},     {20015, 18024, {}}, {0, 0, {}}};
constexpr int kTooltips = 4;

bool IsOlderFamily(const DriverUiContext* context) {
    return context->Devmode.Private.PrinterFamily == PRINTER_FAMILY_OLDER;
}

// Every page model into the working record, as a settings file must carry what the pages show.
// ERROR_SUCCESS, or the reason a monitor flag of the advanced model did not reach the printer.
DWORD SaveAllPageModels(DriverUiContext* context) {
    SavePrinterPageSettings(context);
    SaveCardFrontSettings(context);
    SaveCardBackSettings(context);
    const DWORD flags = SaveAdvancedSettings(context);
    SaveEncodingSettings(context);
    if (IsOlderFamily(context)) SaveLaminatingSettings(context);
    return flags;
}

// Every page model from the working record again; the modern tab reports the card front page's
// result once its model is loaded, so that the restored settings count as that page's too.
void LoadAllPageModelsAgain(HWND page, DriverUiContext* context, bool reportCardFront) {
    LoadPrinterPageSettings(context, TRUE);
    LoadCardFrontSettings(context);
    if (reportCardFront) {
        auto callback = reinterpret_cast<PFNCOMPROPSHEET>(context->ComPropSheet);
        if (callback)
            callback(context->ComPropSheetHandle, CPSFUNC_SET_RESULT,
                     reinterpret_cast<LPARAM>(context->CardFrontPage.Page), CPSUI_OK);
    }
    LoadCardBackSettings(context);
    LoadAdvancedSettings(context);
    LoadEncodingSettings(context);
    if (IsOlderFamily(context)) LoadLaminatingSettings(context);
}

void OnSave(HWND page, DriverUiContext* context) {
    if (const DWORD error = SaveAllPageModels(context)) TellSettingNotStored(page, kPageTitleText, error);
    WCHAR path[FILE_DIALOG_PATH_CHARS] = {};
    if (!RunFileDialog(page, TRUE, kSettingsFileFilterText, u"*.mds", u"mds",
                       SETTINGS_FILE_DIALOG_FLAGS, path, nullptr))
        return;
    if (!WriteSettingsFile(path, &context->Devmode))
        ReportFileProblem(page, path, GetLastError(), kPageTitleText, SETTINGS_FILE_KIND);
}

void OnRestore(HWND page, DriverUiContext* context) {
    WCHAR path[FILE_DIALOG_PATH_CHARS] = {};
    // Cancelled: the pages keep what the user changed on them and has not applied yet (loading
    // the models again from the record would throw those changes away).
    if (!RunFileDialog(page, FALSE, kSettingsFileFilterText, u"*.mds", u"mds",
                       SETTINGS_FILE_DIALOG_FLAGS, path, nullptr))
        return;
    DWORD flagsError = ERROR_SUCCESS;
    const int opened = ReadSettingsFile(path, &context->Devmode, &flagsError);
    const DWORD outcome = GetLastError();
    if (!opened || outcome != ERROR_SUCCESS) {
        // A file that was not applied leaves the record and the pages as they are.
        ReportFileProblem(page, path, outcome, kPageTitleText, SETTINGS_FILE_KIND);
        return;
    }
    if (flagsError != ERROR_SUCCESS) TellSettingNotStored(page, kPageTitleText, flagsError);
    LoadAllPageModelsAgain(page, context, false);
    SidesPrintedChoice = context->Devmode.Private.Duplex;
    // The Printer page still shows the values from before; it must not read them back over the
    // restored record before it has shown the record again (as after the factory defaults).
    context->DefaultsRestored = 1;
}

// A task-modal message box without owner, with texts of the language library.
int AskUser(UINT textId, UINT type) {
    WCHAR caption[LANGUAGE_TEXT_BUFFER_CHARS] = {};
    if (LPCWSTR text = LoadText(kCaptionText)) lstrcpynW(caption, text, LANGUAGE_TEXT_BUFFER_CHARS);
    LPCWSTR text = LoadText(textId);
    return MessageBoxW(nullptr, text ? text : u"", caption, type | MB_TASKMODAL);
}

// The second family keeps custom sample pictures in printer data; the defaults have none.
// ERROR_SUCCESS, or the reason the printer still holds pictures.
DWORD ClearCustomPreviewPictures(DriverUiContext* context) {
    const PrivateSettings* settings = &context->Devmode.Private;
    DWORD count = 0;
    if (HANDLE reader = OpenSettingsPrinter(settings, PRINTER_ACCESS_USE)) {
        DWORD type = 0, needed = 0;
        if (GetPrinterDataW(reader, const_cast<LPWSTR>(u"CANoCustomImages"), &type,
                            reinterpret_cast<LPBYTE>(&count), sizeof(count), &needed) != ERROR_SUCCESS)
            count = 0;
        ClosePrinter(reader);
    }
    HANDLE printer = OpenSettingsPrinter(settings, PRINTER_ACCESS_ADMINISTER);
    if (!printer) {
        const DWORD error = GetLastError();
        return count == 0 ? DWORD(ERROR_SUCCESS) : error != ERROR_SUCCESS ? error : DWORD(ERROR_ACCESS_DENIED);
    }
    DWORD none = 0;
    WCHAR empty[1] = {0};
    DWORD error = SetPrinterDataW(printer, const_cast<LPWSTR>(u"CANoCustomImages"), REG_DWORD,
                                  reinterpret_cast<LPBYTE>(&none), sizeof(none));
    const DWORD listed = SetPrinterDataW(printer, const_cast<LPWSTR>(u"CACustomImages"), REG_SZ,
                                         reinterpret_cast<LPBYTE>(empty), 0);
    if (error == ERROR_SUCCESS) error = listed;
    ClosePrinter(printer);
    return error;
}

void OnFactoryDefaults(HWND page, DriverUiContext* context, bool modern) {
    if (AskUser(kConfirmText, MB_OKCANCEL | MB_ICONWARNING) != IDOK) {
        AskUser(kCancelledText, MB_OK);
        return;
    }
    SettingsFile record;
    std::memset(&record, 0, sizeof(record));
    FillDefaultSettingsRecord(&record, &context->Devmode);
    DWORD error = ApplySettingsRecord(&record, &context->Devmode);
    LoadAllPageModelsAgain(page, context, modern);
    if (modern && context->Devmode.Private.PrinterFamily == PRINTER_FAMILY_SARNET) {
        const DWORD pictures = ClearCustomPreviewPictures(context);
        if (error == ERROR_SUCCESS) error = pictures;
    }
    if (error != ERROR_SUCCESS) TellSettingNotStored(page, kPageTitleText, error);
    AskUser(kCompletedText, MB_OK);
    context->DefaultsRestored = 1;
}

// Classic: two 40 x 40 pictures 38 pixels left of the defaults button, level with the restore
// and save buttons. Modern: three 59 x 51 pictures at the left of the two group labels, a little
// above each of the three buttons.
#define CLASSIC_PICTURE_SIZE 40
#define CLASSIC_PICTURE_GAP 4

BOOL CreatePictures(HWND page, DriverUiContext* context, bool modern) {
    PagePicture* pictures = context->SavePage.Pictures;
    RECT restore = {}, save = {}, defaults = {};
    if (!ControlRectInPage(page, kRestore, &restore) || !ControlRectInPage(page, kSave, &save) ||
        !ControlRectInPage(page, kFactoryDefaults, &defaults))
        return FALSE;
    if (!modern) {
        // Left of the buttons, clear of them.
        const int x = defaults.left - CLASSIC_PICTURE_GAP - CLASSIC_PICTURE_SIZE;
        return CreateBitmapPicture(page, kPicture, x, restore.top - 1, CLASSIC_PICTURE_SIZE, CLASSIC_PICTURE_SIZE,
                                   11002, &pictures[0]) &&
               CreateBitmapPicture(page, kPicture, x, save.top, CLASSIC_PICTURE_SIZE, CLASSIC_PICTURE_SIZE, 11004,
                                   &pictures[1]);
    }
    RECT fileLabel = {}, defaultsLabel = {};
    if (!ControlRectInPage(page, kSettingsFileLabel, &fileLabel) ||
        !ControlRectInPage(page, kFactoryDefaultsLabel, &defaultsLabel))
        return FALSE;
    return CreateBitmapPicture(page, kPicture, fileLabel.left, restore.top - 12, 59, 51, 11005,
                               &pictures[0]) &&
           CreateBitmapPicture(page, kPicture, fileLabel.left, save.top - 14, 59, 51, 11006,
                               &pictures[1]) &&
           CreateBitmapPicture(page, kPicture, defaultsLabel.left, defaults.top - 12, 59, 51,
                               11007, &pictures[2]);
}

void DeletePictures(DriverUiContext* context) {
    for (PagePicture& picture : context->SavePage.Pictures) DeletePictureBitmap(&picture);
}

INT_PTR OnInitDialog(HWND page, LPARAM lParam, bool modern) {
    DriverUiContext* context = BeginPage(page, lParam, g_help);
    if (!context) return FALSE;
    if (modern) {
        if (!ModernPageCreate(page, context)) {
            EndPage(page, PAGE_PICTURE_FAILED);
            return TRUE;
        }
        if (LPCWSTR text = LoadText(kModernSaveText)) SetDlgItemTextW(page, kSave, text);
        if (LPCWSTR text = LoadText(kModernRestoreText)) SetDlgItemTextW(page, kRestore, text);
        GiveLabelFont(page, kSettingsFileLabel);
        GiveLabelFont(page, kFactoryDefaultsLabel);
    }
    if (!CreatePictures(page, context, modern)) {
        DeletePictures(context);
        EndPage(page, PAGE_PICTURE_FAILED);
        return TRUE;
    }
    ApplyReadOnlyRule(page, context);
    AddHelpToolTips(page, g_help, kTooltips);
    return TRUE;
}

INT_PTR SaveRestoreProc(HWND page, UINT message, WPARAM wParam, LPARAM lParam, bool modern) {
    if (message == WM_INITDIALOG) return OnInitDialog(page, lParam, modern);
    DriverUiContext* context = PageContext(page);
    if (!context) return FALSE;
    INT_PTR result = 0;
    if (modern ? ModernPageMessage(page, message, wParam, lParam, &result)
               : ClassicPageColours(page, context, message, wParam, lParam, &result))
        return result;
    switch (message) {
    case WM_SETCURSOR:
        if (modern) return FALSE;
        return OnPageSetCursor(page, g_help, nullptr);
    case WM_COMMAND:
        switch (LOWORD(wParam)) {
        case kSave:
            OnSave(page, context);
            return TRUE;
        case kRestore:
            OnRestore(page, context);
            return TRUE;
        case kFactoryDefaults:
            OnFactoryDefaults(page, context, modern);
            return TRUE;
        case PAGE_HELP_BUTTON_ID:
            ShowDriverHelp(page, &context->Devmode.Private, kHelpTopic);
            return TRUE;
        default:
            return FALSE;
        }
    case WM_HELP:
        return FramePageHelp(page);
    case WM_NOTIFY: {
        const NMHDR* header = reinterpret_cast<const NMHDR*>(lParam);
        if (header->code == PSN_SETACTIVE && modern) ModernPageActivated(page);
        return FramePageNotify(page, context, header);
    }
    case WM_DESTROY:
        DeletePictures(context);
        if (context->Applied) ReportPageResult(page, context);
        return FALSE;
    default:
        return FALSE;
    }
}

} // namespace

INT_PTR CALLBACK SaveRestorePageProc(HWND page, UINT message, WPARAM wParam, LPARAM lParam) {
    return SaveRestoreProc(page, message, wParam, lParam, false);
}

INT_PTR CALLBACK SaveTabProc(HWND page, UINT message, WPARAM wParam, LPARAM lParam) {
    return SaveRestoreProc(page, message, wParam, lParam, true);
}
