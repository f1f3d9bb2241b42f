/*
 * Removes the colour profile associated with the printer and, while the advanced page's colour
 * correction equals its control-panel value, lets the user pick an ICC file that is then installed
 * and associated with the printer. InstallColorProfile loads the colour management library, binds
 * its five functions by name, names the device from the settings record and opens a device context
 * for it. ChooseAndAssociate runs the open-file dialog with the filter that BuildProfileFilter
 * builds, then works through its steps in order. Any library function may be missing, so each is
 * checked before its call. The library is freed before returning, and every path returns 0.
 */
#include "src/pages/colour_profile.h"

#include <cstring>
#include <string>

#include "common/language_loader.h"
#include "plat/commdlg.h"
#include "plat/gdi.h"
#include "plat/kernel.h"
#include "src/pages/advanced_settings.h"
#include "src/pages/save_restore_file_dialogs.h"
#include "src/sheets/page_frame.h"

namespace {

// The colour management functions, in the shape the library exports them.
typedef BOOL (*GetColorDirectoryWProc)(LPCWSTR machine, LPWSTR buffer, LPDWORD size);
typedef BOOL (*DisassociateColorProfileFromDeviceWProc)(LPCWSTR machine, LPCWSTR profile,
                                                         LPCWSTR device);
typedef BOOL (*UninstallColorProfileWProc)(LPCWSTR machine, LPCWSTR profile, BOOL deleteFile);
typedef BOOL (*InstallColorProfileWProc)(LPCWSTR machine, LPCWSTR profile);
typedef BOOL (*AssociateColorProfileWithDeviceWProc)(LPCWSTR machine, LPCWSTR profile,
                                                      LPCWSTR device);

// Any member is null when its export is missing, and every call site checks its pointer before
// calling it.
struct ColourManagement {
    GetColorDirectoryWProc GetColorDirectory;
    DisassociateColorProfileFromDeviceWProc Disassociate;
    UninstallColorProfileWProc Uninstall;
    InstallColorProfileWProc Install;
    AssociateColorProfileWithDeviceWProc Associate;
};

template <class T> T Bind(HMODULE module, const char* name) {
    return reinterpret_cast<T>(reinterpret_cast<void*>(GetProcAddress(module, name)));
}

constexpr UINT kIccProfilesText = 10741;
constexpr UINT kAllFilesText = 10742;
// Marks the end of each filter part. BuildProfileFilter turns each one into 0 and writes one more
// 0 after the copy, which gives the double-terminated pairs that OPENFILENAME reads.
constexpr WCHAR kFilterSeparator = 0x7F;

// The profile filter: "<ICC Profiles> (*.icc)", "*.icc", "<All Files> (*.*)", "*.*", each ended by
// the separator, which then becomes a string terminator.
void BuildProfileFilter(LPWSTR filter, int chars) {
    WCHAR icc[LANGUAGE_TEXT_BUFFER_CHARS] = {};
    WCHAR all[LANGUAGE_TEXT_BUFFER_CHARS] = {};
    // A missing text leaves that name empty, so the entry reads " (*.icc)".
    if (LPCWSTR text = LoadText(kIccProfilesText)) lstrcpynW(icc, text, LANGUAGE_TEXT_BUFFER_CHARS);
    if (LPCWSTR text = LoadText(kAllFilesText)) lstrcpynW(all, text, LANGUAGE_TEXT_BUFFER_CHARS);
    const std::u16string sep(1, kFilterSeparator);
    std::u16string built = std::u16string(icc) + u" (*.icc)" + sep + u"*.icc" + sep +
                           std::u16string(all) + u" (*.*)" + sep + u"*.*" + sep;
    // A filter too long for the buffer is cut to chars - 1 characters, which leaves room for the 0
    // written after the copy.
    if (static_cast<int>(built.size()) + 1 > chars) built.resize(chars - 1);
    for (char16_t& c : built)
        if (c == kFilterSeparator) c = 0;
    std::memcpy(filter, built.data(), built.size() * sizeof(WCHAR));
    filter[built.size()] = 0;
}

// The device the profile is associated with: the printer's name as the sheet stored it, which is
// not cut at 31 characters as the record's device name is.
void DeviceNameOf(const CardDevmode& record, LPWSTR name, int chars) {
    WCHAR printer[sizeof(PrivateSettings::PrinterName) / sizeof(WCHAR)];
    // The whole field is copied and its last character forced to 0, because the stored name need
    // not be terminated.
    std::memcpy(printer, record.Private.PrinterName, sizeof(printer));
    printer[sizeof(printer) / sizeof(WCHAR) - 1] = 0;
    if (printer[0]) {
        lstrcpynW(name, printer, chars);
        return;
    }
    // This buffer is one character longer than the field, so a device name that fills all
    // CCHDEVICENAME characters still ends in 0.
    WCHAR device[CCHDEVICENAME + 1] = {};
    std::memcpy(device, record.Public.dmDeviceName, sizeof(record.Public.dmDeviceName));
    lstrcpynW(name, device, chars);
}

// Lets the user pick a profile file and connects it with the printer; stops at the first step that
// fails.
void ChooseAndAssociate(const ColourManagement& cm, HDC dc, LPCWSTR device, HWND owner) {
    WCHAR directory[MAX_PATH] = {};
    // The size is given in bytes, as sizeof of the array. If the call fails, the directory stays
    // empty.
    DWORD size = sizeof(directory);
    if (cm.GetColorDirectory) cm.GetColorDirectory(nullptr, directory, &size);

    WCHAR filter[2 * LANGUAGE_TEXT_BUFFER_CHARS];
    BuildProfileFilter(filter, 2 * LANGUAGE_TEXT_BUFFER_CHARS);
    WCHAR path[FILE_DIALOG_PATH_CHARS] = {};
    WCHAR title[FILE_DIALOG_PATH_CHARS] = {};
    OPENFILENAMEW ofn = {};
    ofn.lStructSize = sizeof(ofn);
    ofn.hwndOwner = owner;
    ofn.lpstrFilter = filter;
    ofn.nFilterIndex = 1;
    ofn.lpstrFile = path;
    ofn.nMaxFile = FILE_DIALOG_PATH_CHARS;
    ofn.lpstrFileTitle = title;
    ofn.nMaxFileTitle = FILE_DIALOG_PATH_CHARS;
    ofn.lpstrInitialDir = directory;
    ofn.lpstrDefExt = u"icc";
    ofn.Flags = OFN_FILEMUSTEXIST | OFN_PATHMUSTEXIST | OFN_HIDEREADONLY;
    // A cancelled dialog ends here, and the profile that InstallColorProfile removed stays
    // removed.
    if (!RunOpenFileDialog(&ofn)) return;

    // The steps run in this order: install the profile, turn ICM on for the printer's context, set
    // the profile on that context, then associate it with the device. The association's result is
    // ignored.
    if (!cm.Install || !cm.Install(nullptr, path)) return;
    if (!SetICMMode(dc, ICM_ON)) return;
    if (!SetICMProfileW(dc, path)) return;
    if (cm.Associate) cm.Associate(nullptr, path, device);
}

} // namespace

int InstallColorProfile(DriverUiContext* context, HWND owner) {
    const ULONG_PTR cookie = EnterUiActivationContext();
    HMODULE library = LoadLibraryW(u"mscms.dll");
    LeaveUiActivationContext(cookie);
    if (!library) return 0;
    ColourManagement cm = {
        Bind<GetColorDirectoryWProc>(library, "GetColorDirectoryW"),
        Bind<DisassociateColorProfileFromDeviceWProc>(library, "DisassociateColorProfileFromDeviceW"),
        Bind<UninstallColorProfileWProc>(library, "UninstallColorProfileW"),
        Bind<InstallColorProfileWProc>(library, "InstallColorProfileW"),
        Bind<AssociateColorProfileWithDeviceWProc>(library, "AssociateColorProfileWithDeviceW"),
    };

    WCHAR directory[MAX_PATH] = {};
    DWORD size = sizeof(directory);
    if (cm.GetColorDirectory) cm.GetColorDirectory(nullptr, directory, &size);

    WCHAR device[sizeof(PrivateSettings::PrinterName) / sizeof(WCHAR)] = {};
    DeviceNameOf(context->Devmode, device, static_cast<int>(sizeof(device) / sizeof(WCHAR)));
    // Without a printer context nothing is removed or chosen, but the library is still freed.
    HDC dc = CreateDCW(u"WINSPOOL", device, nullptr, nullptr);
    if (dc) {
        // Whatever the choice, the profile associated with the printer goes first.
        WCHAR profile[MAX_PATH] = {};
        DWORD chars = MAX_PATH;
        // Uninstall runs only after the profile was read and disassociated. Passing FALSE keeps
        // the profile file on disk.
        if (GetICMProfileW(dc, &chars, profile) && cm.Disassociate &&
            cm.Disassociate(nullptr, profile, device) && cm.Uninstall)
            cm.Uninstall(nullptr, profile, FALSE);

        if (context->AdvancedPage.ColourCorrection ==
            ControlPanelColourCorrection(context->Devmode.Private))
            ChooseAndAssociate(cm, dc, device, owner);
        DeleteDC(dc);
    }
    FreeLibrary(library);
    return 0;
}
