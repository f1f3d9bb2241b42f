// The property-sheet entry points: the document sheet (the settings of one document or of the
// user's defaults) and the printer sheet (printer-wide tools), shown through the common
// property-sheet library.
//
// The context is the sheet's user data from the moment it exists, so that the library's destroy
// step frees it whatever failed during initialisation; the library releases the pages it was
// given before that step, so no page callback reads a context that is gone.
#include <cstring>

#include "common/devmode_defaults.h"
#include "common/devmode_merge.h"
#include "common/language_loader.h"
#include "common/spooler_info.h"
#include "src/controls/bitmap_library.h"
#include "src/controls/driver_windows.h"
#include "src/document_properties.h"
#include "src/dll_main.h"
#include "src/model_number.h"
#include "src/pages/page_procs.h"
#include "src/sheets/driver_files.h"
#include "src/sheets/modern_chrome.h"
#include "src/sheets/page_frame.h"
#include "src/sheets/page_tables.h"
#include "src/sheets/property_sheets.h"
#include "plat/registry.h"

// The platform version on which the printer sheet and the user-default sheet meet through a
// global atom.
#define ATOM_PLATFORM_VERSION 0x08930005u
#define PRINTER_PROPERTIES_ATOM u"PrnProp"
#define FW_CHECK_DATE_UNSET 0xFFFFu
#define SHEET_FAILED (-1)
#define PRINTER_NAME_CHARS 292
#define USER_SETTINGS_KEY u"SOFTWARE\\Velmor"

namespace {

// The document sheet's title: the product's name.
WCHAR g_documentSheetTitle[] = u"Trelvo Card Printer";

// The context of a sheet callback, or null when it fails its self-pointer test.
DriverUiContext* SheetContext(const PROPSHEETUI_INFO* info) {
    auto* context = reinterpret_cast<DriverUiContext*>(info->UserData);
    return IsValidUiContext(context) ? context : nullptr;
}

void CopyName(LPWSTR target, LPCWSTR source, int chars) {
    int i = 0;
    for (; source && i < chars && source[i]; ++i) target[i] = source[i];
    target[i] = 0;
}

// The bitmap library; FALSE only when its path does not fit (a library that is missing leaves
// the pictures empty).
BOOL LoadSheetBitmapLibrary() {
    WCHAR path[MAX_PATH];
    if (!BuildDriverFilePath(BITMAP_LIBRARY_FILE, path, MAX_PATH)) return FALSE;
    LoadBitmapLibrary();
    return TRUE;
}

BOOL IsAtomPlatform() { return GetVersion() == ATOM_PLATFORM_VERSION; }

DWORD ReadPrinterDword(HANDLE printer, LPCWSTR name, BOOL* found) {
    DWORD value = 0, type = 0, needed = 0;
    const DWORD status = GetPrinterDataW(printer, const_cast<LPWSTR>(name), &type,
                                         reinterpret_cast<LPBYTE>(&value), sizeof(value), &needed);
    *found = status == ERROR_SUCCESS && type == REG_DWORD && needed == sizeof(value);
    return *found ? value : 0;
}

DWORD ReadUserDword(LPCWSTR name) {
    HKEY key = nullptr;
    if (RegOpenKeyExW(HKEY_CURRENT_USER, USER_SETTINGS_KEY, 0, KEY_READ, &key) != ERROR_SUCCESS)
        return 0;
    DWORD value = 0, type = 0, size = sizeof(value);
    const LONG status =
        RegQueryValueExW(key, name, nullptr, &type, reinterpret_cast<LPBYTE>(&value), &size);
    RegCloseKey(key);
    return status == ERROR_SUCCESS && type == REG_DWORD ? value : 0;
}

// The printer's own switch that makes the sheet read-only, and the first day of the daily
// firmware check. The switch holds the users it is meant for: it is read with the caller's own
// rights; the day is written only by a caller who may administer the printer.
void ReadPrinterSwitches(DriverUiContext* context) {
    const PrivateSettings* settings = &context->Devmode.Private;
    BOOL found = FALSE;
    if (HANDLE printer = OpenSettingsPrinter(settings, PRINTER_ACCESS_USE)) {
        if (ReadPrinterDword(printer, u"GUIDISABLE", &found) != 0) context->Permission = 0;
        ClosePrinter(printer);
    }
    HANDLE printer = OpenSettingsPrinter(settings, PRINTER_ACCESS_ADMINISTER);
    if (!printer) return;
    const DWORD date = ReadPrinterDword(printer, u"FWCheckDate", &found);
    if (!found || date == FW_CHECK_DATE_UNSET) {
        SYSTEMTIME today = {};
        GetLocalTime(&today);
        DWORD day = today.wDay - 1u;
        SetPrinterDataW(printer, const_cast<LPWSTR>(u"FWCheckDate"), REG_DWORD,
                        reinterpret_cast<LPBYTE>(&day), sizeof(day));
    }
    ClosePrinter(printer);
}

// Adds the pages of the table to the sheet and keeps their handles; FALSE when one is refused.
// Pages with help and no Help button of their own (the modern look's) ask the sheet for its Help
// button.
BOOL AddPages(DriverUiContext* context, const SheetPageEntry* pages, int count, BOOL sheetHelp) {
    auto addPage = reinterpret_cast<PFNCOMPROPSHEET>(context->ComPropSheet);
    SheetPageCount = 0;
    for (int i = 0; i < SHEET_MAX_PAGES; ++i) {
        SheetPageHandles[i] = nullptr;
        SheetPageWindows[i] = nullptr;
    }
    for (int i = 0; i < count && i < SHEET_MAX_PAGES; ++i) {
        SheetPageRecord record = {};
        PROPSHEETPAGEW& page = record.Page;
        page.dwSize = sizeof(record);
        page.dwFlags = PSP_USECALLBACK | (pages[i].TitleId ? PSP_USETITLE : 0) | (sheetHelp ? PSP_HASHELP : 0);
        page.hInstance = CurrentLanguageLibrary;
        page.pszTemplate = MAKEINTRESOURCEW(pages[i].TemplateId);
        page.pszTitle = pages[i].TitleId ? MAKEINTRESOURCEW(pages[i].TitleId) : nullptr;
        page.pfnDlgProc = pages[i].Proc;
        page.lParam = reinterpret_cast<LPARAM>(context);
        page.pfnCallback = DevicePageCallback;
        record.TableIndex = i;
        const ULONG_PTR cookie = EnterUiActivationContext();
        auto handle = reinterpret_cast<HANDLE>(addPage(context->ComPropSheetHandle,
                                                       CPSFUNC_ADD_PROPSHEETPAGEW,
                                                       reinterpret_cast<LPARAM>(&page), 0));
        LeaveUiActivationContext(cookie);
        if (!handle) return FALSE;
        SheetPageHandles[SheetPageCount++] = handle;
    }
    return TRUE;
}

// Each page model gets the handle of its page.
void GivePageHandles(DriverUiContext* context, const SheetPageEntry* pages, int count) {
    for (int i = 0; i < count && i < SheetPageCount; ++i) {
        const DLGPROC proc = pages[i].Proc;
        HANDLE handle = SheetPageHandles[i];
        if (proc == PrinterPageProc || proc == PrinterTabProc) context->PrinterPage.Page = handle;
        else if (proc == CardFrontPageProc || proc == CardFrontTabProc)
            context->CardFrontPage.Page = handle;
        else if (proc == CardBackPageProc || proc == CardBackTabProc)
            context->CardBackPage.Page = handle;
        else if (proc == AdvancedPageProc || proc == AdvancedTabProc || proc == ImageTabProc)
            context->AdvancedPage.Page = handle;
        else if (proc == EncodingPageProc || proc == EncodingTabProc)
            context->EncodingPage.Page = handle;
        else if (proc == LaminatingPageProc || proc == LaminatingTabProc)
            context->LaminatingPage.Page = handle;
        else if (proc == SaveRestorePageProc || proc == SaveTabProc) context->SavePage.Page = handle;
    }
}

// The start of both sheets: the context for the printer, kept as the sheet's user data.
DriverUiContext* StartSheet(PROPSHEETUI_INFO* info, HANDLE printer, const DEVMODEW* callerRecord) {
    DriverUiContext* context = CreateUiContext(printer, callerRecord);
    if (!context) return nullptr;
    info->UserData = reinterpret_cast<ULONG_PTR>(context);
    context->ComPropSheet = reinterpret_cast<LPVOID>(info->pfnComPropSheet);
    context->ComPropSheetHandle = info->hComPropSheet;
    PageResultWindow = nullptr;
    return context;
}

LONG InitDocumentSheet(PROPSHEETUI_INFO* info) {
    auto* header = reinterpret_cast<DOCUMENTPROPERTYHEADER*>(info->lParamInit);
    if (!header) return SHEET_FAILED;
    // A fresh job-attribute state for the printer, then the context.
    DWORD attributes = 0;
    SetPrinterDataW(header->hPrinter, const_cast<LPWSTR>(u"Attributes"), REG_DWORD,
                    reinterpret_cast<LPBYTE>(&attributes), sizeof(attributes));
    DriverUiContext* context = StartSheet(info, header->hPrinter, header->pdmIn);
    if (!context) return SHEET_FAILED;

    context->Permission = (header->fMode & DM_NOPERMISSION) ? 0 : 1;
    if (!CheckFormsAndAllocScratch(context, 0)) return SHEET_FAILED;
    context->EditsUserDefault = 0;

    // The working record.
    BOOL userDefault = (header->fMode & DM_USER_DEFAULT) != 0;
    if (IsAtomPlatform()) {
        if (ATOM atom = GlobalFindAtomW(PRINTER_PROPERTIES_ATOM)) {
            GlobalDeleteAtom(atom);
            userDefault = TRUE;
        }
    }
    if (!userDefault) {
        TakeDriverRecord(&context->Devmode, header->pdmIn, "caller record");
    } else {
        if (header->pdmIn) TakeDriverRecord(&context->Devmode, header->pdmIn, "caller record");
        else InitDefaultDevmode(&context->Devmode, context->DriverName);
        context->EditsUserDefault = 1;
    }
    CardDevmode* record = &context->Devmode;

    // The texts and the bitmaps.
    if (!ReloadLanguageLibrary(UiModuleFileName, record)) return SHEET_FAILED;
    if (!LoadSheetBitmapLibrary()) return SHEET_FAILED;

    // Look, model, printer name and handle.
    record->Private.ModernLook = context->Permission == 1 ? IsModernUIEnabled() : 0;
    record->Private.ModelNumber = GetModelNumber(context, record->Public.dmDeviceName);
    const BOOL named = header->pszPrinterName && header->pszPrinterName[0];
    CopyName(record->Private.PrinterName,
             named ? header->pszPrinterName : record->Public.dmDeviceName, PRINTER_NAME_CHARS);
    record->Private.PrinterHandle = header->hPrinter;

    // The switches that make the sheet read-only.
    ReadPrinterSwitches(context);
    if (context->Permission == 1 && ReadUserDword(u"GUIDISABLE") != 0) context->Permission = 0;

    // The screen and the pages.
    context->DpiClass = ScreenDpiClass();
    record->Private.DpiClass = context->DpiClass;
    SheetPageEntry pages[SHEET_PAGE_TABLE_MAX];
    const int count = ChooseDocumentPages(&record->Private, context->DpiClass, pages);
    if (!AddPages(context, pages, count, record->Private.ModernLook == 1)) return SHEET_FAILED;

    // Window classes and the printer's status.
    context->NoDevmodeBroadcast = 1;
    RegisterDriverWindowClasses();
    if (record->Private.PrinterFamily == PRINTER_FAMILY_MAIN) QueryRastelStatus(&record->Private);
    else if (record->Private.PrinterFamily == PRINTER_FAMILY_SARNET) QueryPrinterRecords(context);

    // The page models.
    if (LoadAllPageModels(context) == 1) return 0;
    GivePageHandles(context, pages, count);
    info->Result = CPSUI_OK;
    return 1;
}

LONG SetDocumentResult(PROPSHEETUI_INFO* info, DriverUiContext* context,
                       const SETRESULT_INFO* result) {
    auto* header = reinterpret_cast<DOCUMENTPROPERTYHEADER*>(info->lParamInit);
    if (!result) return SHEET_FAILED;
    if (result->Result == CPSUI_OK && header && header->pdmOut &&
        (header->fMode & (DM_UPDATE | DM_COPY))) {
        DriverUiContext* resultContext = PageResultWindow ? PageContext(PageResultWindow) : nullptr;
        if (resultContext) {
            ConvertDevmodeOut(&resultContext->Devmode.Public, &resultContext->Devmode.Public,
                              header->pdmOut);
            BroadcastDevmodeChange(header->pdmOut);
        } else {
            ConvertDevmodeOut(&context->Devmode.Public, header->pdmIn, header->pdmOut);
        }
    }
    info->Result = static_cast<ULONG_PTR>(result->Result);
    return 1;
}

// The printer's stored default record when it has the driver's shape and this printer's family,
// else the defaults.
void ReadStoredDefault(DriverUiContext* context, HANDLE printer) {
    CardDevmode* record = &context->Devmode;
    InitDefaultDevmode(record, context->DriverName);
    alignas(8) BYTE stored[CARD_DM_BUFFER_SIZE] = {};
    DWORD type = 0, needed = 0;
    const DWORD status = GetPrinterDataW(printer, const_cast<LPWSTR>(u"DevmodeData"), &type,
                                         stored, sizeof(stored), &needed);
    if (status == ERROR_SUCCESS && needed >= CARD_DM_RECORD_SIZE)
        TakeDriverRecord(record, reinterpret_cast<const DEVMODEW*>(stored), "stored default");
}

LONG InitPrinterSheet(PROPSHEETUI_INFO* info) {
    auto* header = reinterpret_cast<DEVICEPROPERTYHEADER*>(info->lParamInit);
    if (!header) return SHEET_FAILED;
    DriverUiContext* context = StartSheet(info, header->hPrinter, nullptr);
    if (!context) return SHEET_FAILED;
    context->Permission = (header->Flags & DPS_NOPERMISSION) ? 0 : 1;
    if (!CheckFormsAndAllocScratch(context, 0)) return SHEET_FAILED;
    if (IsAtomPlatform() && !GlobalFindAtomW(PRINTER_PROPERTIES_ATOM))
        GlobalAddAtomW(PRINTER_PROPERTIES_ATOM);
    ReadStoredDefault(context, header->hPrinter);

    CardDevmode* record = &context->Devmode;
    if (!ReloadLanguageLibrary(UiModuleFileName, record)) return SHEET_FAILED;
    if (!LoadSheetBitmapLibrary()) return SHEET_FAILED;
    const BOOL named = header->pszPrinterName && header->pszPrinterName[0];
    CopyName(record->Private.PrinterName, named ? header->pszPrinterName : context->DriverName,
             PRINTER_NAME_CHARS);
    // The printer sheet's pages talk to the printer through the sheet's own handle.
    record->Private.PrinterHandle = header->hPrinter;
    context->DpiClass = ScreenDpiClass();

    SheetPageEntry pages[SHEET_PAGE_TABLE_MAX];
    const int count = ChoosePrinterPages(&record->Private, pages);
    if (!AddPages(context, pages, count, FALSE)) return SHEET_FAILED;
    RegisterDriverWindowClasses();
    context->NoDevmodeBroadcast = 0;
    if (LoadAllPageModels(context) == 1) return 0;
    info->Result = 0;
    return 1;
}

// Destroy: the context goes with its heap, the modern look's chrome with it.
LONG DestroySheet(PROPSHEETUI_INFO* info) {
    DriverUiContext* context = SheetContext(info);
    info->UserData = 0;
    ReleaseModernChrome();
    if (!context) return SHEET_FAILED;
    DestroyUiContext(context);
    return 1;
}

} // namespace

DRVEXPORT LONG DrvDocumentPropertySheets(PROPSHEETUI_INFO* info, LPARAM parameter) {
    if (!info) {
        auto* header = reinterpret_cast<DOCUMENTPROPERTYHEADER*>(parameter);
        if (!header) return SHEET_FAILED;
        header->cbOut = CARD_DM_BUFFER_SIZE;
        return header->fMode ? CopyDevmodeWithoutUI(header) : CARD_DM_BUFFER_SIZE;
    }
    switch (info->Reason) {
    case PROPSHEETUI_REASON_INIT: return InitDocumentSheet(info);
    case PROPSHEETUI_REASON_GET_INFO_HEADER: {
        DriverUiContext* context = SheetContext(info);
        auto* header = reinterpret_cast<PROPSHEETUI_INFO_HEADER*>(parameter);
        if (!context || !header) return SHEET_FAILED;
        header->Flags = PSUIHDRF_NOAPPLYNOW | PSUIHDRF_PROPTITLE;
        header->pTitle = g_documentSheetTitle;
        header->hInst = UiModule;
        header->IconID = IDI_CPSUI_PRINTER;
        return 1;
    }
    case PROPSHEETUI_REASON_DESTROY: return DestroySheet(info);
    case PROPSHEETUI_REASON_SET_RESULT: {
        DriverUiContext* context = SheetContext(info);
        if (!context) return SHEET_FAILED;
        return SetDocumentResult(info, context, reinterpret_cast<const SETRESULT_INFO*>(parameter));
    }
    default: return 1;
    }
}

DRVEXPORT LONG DrvDevicePropertySheets(PROPSHEETUI_INFO* info, LPARAM parameter) {
    // Without a sheet there is nothing the printer sheet copies.
    if (!info) return CARD_DM_BUFFER_SIZE;
    switch (info->Reason) {
    case PROPSHEETUI_REASON_INIT: return InitPrinterSheet(info);
    case PROPSHEETUI_REASON_GET_INFO_HEADER: {
        DriverUiContext* context = SheetContext(info);
        auto* header = reinterpret_cast<PROPSHEETUI_INFO_HEADER*>(parameter);
        if (!context || !header) return SHEET_FAILED;
        header->Flags = PSUIHDRF_PROPTITLE;
        header->pTitle = context->Devmode.Private.PrinterName;
        header->hInst = UiModule;
        header->IconID = IDI_CPSUI_PRINTER;
        return 1;
    }
    case PROPSHEETUI_REASON_DESTROY: return DestroySheet(info);
    case PROPSHEETUI_REASON_SET_RESULT: {
        DriverUiContext* context = SheetContext(info);
        const auto* result = reinterpret_cast<const SETRESULT_INFO*>(parameter);
        if (!context || !result) return SHEET_FAILED;
        info->Result = static_cast<ULONG_PTR>(result->Result);
        return 1;
    }
    default: return 1;
    }
}

DRVEXPORT BOOL PrinterProperties(HWND window, HANDLE printer) {
    DEVICEPROPERTYHEADER header = {};
    header.cbSize = sizeof(header);
    header.hPrinter = printer;
    DWORD permission = 1;
    if (SetPrinterDataW(printer, const_cast<LPWSTR>(u"Permission"), REG_DWORD,
                        reinterpret_cast<LPBYTE>(&permission), sizeof(permission)) != ERROR_SUCCESS)
        header.Flags |= DPS_NOPERMISSION;
    PRINTER_INFO_2W* info = GetPrinterInfo2(printer);
    header.pszPrinterName = info ? info->pPrinterName : nullptr;
    DWORD result = 0;
    const LONG answer = CallCommonPropertySheetUI(window, DrvDevicePropertySheets,
                                                  reinterpret_cast<LPARAM>(&header), &result);
    if (info) LocalFree(info);
    return answer != 0;
}
