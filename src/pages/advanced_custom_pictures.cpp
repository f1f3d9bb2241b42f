/*
 * Keeps the user's sample pictures in the printer's data and mirrors them into the panel's sample
 * list. AddPicture checks a new name and path, appends them to the comma-separated list and raises
 * the count, which needs administer access. LoadPreviewImageList calls AddPicture first when
 * asked. It then re-reads count and list with use access into the page model and rebuilds the
 * combo box: the two built-in samples, the stored names and, for administrators, "Custom". Finally
 * it gives the preview the bitmap of the selected sample. BrowseCustomPreviewImage gets the file
 * from a file dialog and passes it to LoadPreviewImageList, which keeps the add's last error for
 * the caller.
 */
#include "src/pages/advanced_custom_pictures.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "common/language_loader.h"
#include "plat/registry.h"
#include "plat/spooler.h"
#include "src/controls/bitmap_library.h"
#include "src/controls/page_picture.h"
#include "src/pages/save_restore_file_dialogs.h"

namespace {

constexpr UINT kHospitalText = 10824;
constexpr UINT kAirportText = 10825;
constexpr UINT kCustomText = 10826;
constexpr UINT kImageFilesText = 10827;
constexpr WCHAR kSeparator = u',';
constexpr size_t kListChars = ADVANCED_CUSTOM_PICTURE_LIST_CHARS; // the terminator included

// Any user may read the pictures; adding one needs the right to administer the printer.
HANDLE OpenNamedPrinter(const DriverUiContext* context, DWORD access) {
    return OpenSettingsPrinter(&context->Devmode.Private, access);
}

// A missing value or a failed read gives 0, so a printer with no pictures yet reads as having
// none.
DWORD ReadCount(HANDLE printer) {
    DWORD type = 0, count = 0, needed = 0;
    if (GetPrinterDataW(printer, const_cast<LPWSTR>(u"CANoCustomImages"), &type,
                        reinterpret_cast<LPBYTE>(&count), sizeof(count), &needed) != ERROR_SUCCESS)
        return 0;
    return count;
}

// The stored list, at most 1023 characters; false when it is missing.
bool ReadList(HANDLE printer, WCHAR* list) {
    // Zeroing first leaves an empty, terminated string when the read fails.
    std::memset(list, 0, kListChars * sizeof(WCHAR));
    DWORD type = 0, needed = 0;
    // Asks for one character less than the buffer holds, so the last slot stays free for the
    // terminator. A value too long for that room fails with ERROR_MORE_DATA and is treated as
    // missing.
    if (GetPrinterDataW(printer, const_cast<LPWSTR>(u"CACustomImages"), &type,
                        reinterpret_cast<LPBYTE>(list), (kListChars - 1) * sizeof(WCHAR),
                        &needed) != ERROR_SUCCESS)
        return false;
    // Stored data need not end in a terminator, so one is forced at the buffer's end.
    list[kListChars - 1] = 0;
    return true;
}

// Appends the picture to the printer's list and count when it fits.
AddedPicture AddPicture(const DriverUiContext* context, LPCWSTR name, LPCWSTR path) {
    const std::u16string newName(name ? name : u""), newPath(path ? path : u"");
    // An empty name or path would add a blank item and shift the name and path pairing when the
    // list is read back.
    if (newName.empty() || newPath.empty()) return AddedPicture::Refused;
    // A separator inside either would split it into two items and break the pairs that
    // LoadPreviewImageList walks.
    if (newName.find(kSeparator) != std::u16string::npos ||
        newPath.find(kSeparator) != std::u16string::npos)
        return AddedPicture::Refused;
    HANDLE printer = OpenNamedPrinter(context, PRINTER_ACCESS_ADMINISTER);
    if (!printer) {
        // When opening fails without setting a last error, ERROR_ACCESS_DENIED is set so the
        // caller still has a reason to report.
        if (GetLastError() == ERROR_SUCCESS) SetLastError(ERROR_ACCESS_DENIED);
        return AddedPicture::NotStored;
    }
    WCHAR stored[kListChars];
    std::u16string list;
    // A list that cannot be read starts empty, and the new pair then becomes the whole list.
    if (ReadList(printer, stored)) list = stored;
    // For example, stored "Badge,a.bmp" with name "Logo" and path "b.bmp" becomes
    // "Badge,a.bmp,Logo,b.bmp".
    list = list.empty() ? newName : list + kSeparator + newName;
    list += kSeparator + newPath;
    // The joined list must fit the buffer that ReadList reads back, less its terminator; otherwise
    // nothing is written.
    if (list.size() > kListChars - 1) {
        ClosePrinter(printer);
        return AddedPicture::Refused;
    }

    // The count is the stored count plus one. It is not recounted from the list.
    DWORD count = ReadCount(printer) + 1;
    // The count is written before the list. A failed count write does not stop the list write, and
    // each result is kept.
    const DWORD counted = SetPrinterDataW(printer, const_cast<LPWSTR>(u"CANoCustomImages"), REG_DWORD,
                                          reinterpret_cast<LPBYTE>(&count), sizeof(count));
    // Writing size + 1 characters stores the terminator with the REG_SZ data.
    const DWORD listed = SetPrinterDataW(printer, const_cast<LPWSTR>(u"CACustomImages"), REG_SZ,
                                         reinterpret_cast<LPBYTE>(const_cast<char16_t*>(list.c_str())),
                                         static_cast<DWORD>((list.size() + 1) * sizeof(WCHAR)));
    ClosePrinter(printer);
    // When both writes fail, the count's error is the one reported. After full success the last
    // error is ERROR_SUCCESS.
    SetLastError(counted != ERROR_SUCCESS ? counted : listed);
    return counted == ERROR_SUCCESS && listed == ERROR_SUCCESS ? AddedPicture::Added : AddedPicture::NotStored;
}

void AddListText(HWND tab, LPCWSTR text) {
    SendDlgItemMessageW(tab, PREVIEW_LIST_ID, CB_ADDSTRING, 0,
                        reinterpret_cast<LPARAM>(text ? text : u""));
}

// With no preview window to take the bitmap, the bitmap is deleted here instead. A null bitmap is
// ignored.
void GiveSample(HWND preview, HBITMAP sample) {
    if (preview && sample)
        SendMessageW(preview, PM_SET_ADJUSTED_IMAGE, 0, reinterpret_cast<LPARAM>(sample));
    else if (sample)
        DeleteObject(sample);
}

} // namespace

AddedPicture LoadPreviewImageList(DriverUiContext* context, HWND tab, HWND preview, LPCWSTR newName,
                                  LPCWSTR newPath, BOOL add) {
    AdvancedPageModel& m = context->AdvancedPage;
    // Without add nothing is written, and the result is Refused.
    const AddedPicture added = add ? AddPicture(context, newName, newPath) : AddedPicture::Refused;
    // Saved now because the printer opens and list messages below may change the last error; it is
    // restored before returning.
    const DWORD addError = GetLastError();
    // "Custom" adds a picture: it is offered to those who may.
    BOOL offerCustom = FALSE;
    // Opening with administer access only tests the right; the handle is closed at once.
    if (HANDLE admin = OpenNamedPrinter(context, PRINTER_ACCESS_ADMINISTER)) {
        offerCustom = TRUE;
        ClosePrinter(admin);
    }
    if (HANDLE printer = OpenNamedPrinter(context, PRINTER_ACCESS_USE)) {
        // Count and list in the model are refreshed from the printer on every call, so a picture
        // just added appears at once.
        m.CustomPictureCount = static_cast<LONG>(ReadCount(printer));
        ReadList(printer, m.CustomPictureList);

        // The built-in samples take indexes 0 and 1, stored pictures start at 2, and "Custom",
        // when offered, comes last.
        SendDlgItemMessageW(tab, PREVIEW_LIST_ID, CB_RESETCONTENT, 0, 0);
        AddListText(tab, LoadText(kHospitalText));
        AddListText(tab, LoadText(kAirportText));
        // Pairs of name and path; a list shorter than its count ends the walk.
        const std::u16string list(m.CustomPictureList);
        size_t at = 0;
        // For example, the list "A,p1,B" with count 2 adds A with path p1, then B with an empty
        // path. The walk also stops once at passes the end of the list.
        for (LONG pair = 0; pair < m.CustomPictureCount && at < list.size(); ++pair) {
            // find gives npos when no separator follows; min clamps it to the list's length, so
            // the last item runs to the end.
            const size_t nameEnd = std::min(list.find(kSeparator, at), list.size());
            const std::u16string name = list.substr(at, nameEnd - at);
            at = nameEnd + 1;
            const size_t pathEnd = at < list.size() ? std::min(list.find(kSeparator, at), list.size())
                                                    : list.size();
            const std::u16string path = at < list.size() ? list.substr(at, pathEnd - at) : u"";
            at = pathEnd + 1;
            AddListText(tab, name.c_str());
            // Only the stored picture at entry pair + 2, the selected one, has its file loaded for
            // the preview. A failed load gives a null bitmap, which GiveSample ignores.
            if (pair + 2 == m.PreviewImage && !path.empty())
                GiveSample(preview, static_cast<HBITMAP>(LoadImageW(
                                        nullptr, path.c_str(), IMAGE_BITMAP, 0, 0,
                                        LR_LOADFROMFILE | LR_CREATEDIBSECTION | LR_DEFAULTSIZE)));
        }
        if (offerCustom) AddListText(tab, LoadText(kCustomText));
        const LRESULT entries = SendDlgItemMessageW(tab, PREVIEW_LIST_ID, CB_GETCOUNT, 0, 0);
        // A stored index outside the rebuilt list selects the first entry. The model's index
        // itself is not changed here.
        const int selected = m.PreviewImage >= 0 && m.PreviewImage < entries ? m.PreviewImage : 0;
        SendDlgItemMessageW(tab, PREVIEW_LIST_ID, CB_SETCURSEL, selected, 0);
        ClosePrinter(printer);
    }
    // The built-in samples come from the bitmap library, not from files. This step also runs when
    // the printer could not be opened.
    if (m.PreviewImage == 0 || m.PreviewImage == 1)
        GiveSample(preview, LoadLibraryBitmap(m.PreviewImage == 0 ? PREVIEW_SAMPLE_HOSPITAL
                                                                  : PREVIEW_SAMPLE_AIRPORT));
    SetLastError(addError);
    return added;
}

AddedPicture BrowseCustomPreviewImage(DriverUiContext* context, HWND tab, HWND preview) {
    WCHAR path[FILE_DIALOG_PATH_CHARS] = {};
    WCHAR title[FILE_DIALOG_TITLE_CHARS] = {};
    // The chosen file's full path and its title become the picture's path and name.
    if (!RunFileDialog(tab, FALSE, kImageFilesText, u"*.bmp", u"bmp",
                       OFN_OVERWRITEPROMPT | OFN_SHOWHELP | OFN_LONGNAMES, path, title))
        return AddedPicture::Cancelled;
    return LoadPreviewImageList(context, tab, preview, title, path, TRUE);
}
