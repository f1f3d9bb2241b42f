// The file dialogs of the Tools page, bound from "comdlg32" by name on first use as the platform's
// common dialogs are, and the report's save.
#include "src/pages/tools_page.h"

#include "common/language_loader.h"
#include "plat/commdlg.h"
#include "plat/kernel.h"

#define FILE_BUFFER_CHARS 260
#define TITLE_BUFFER_CHARS 512
#define FILTER_CHARS 256
#define PRN_FILTER_TEXT 25340
#define TXT_FILTER_TEXT 25360

namespace {

PFNGETOPENFILENAMEW BindFileDialog(const char* name) {
    static HMODULE library = nullptr;
    if (!library) library = LoadLibraryW(u"comdlg32");
    return library ? reinterpret_cast<PFNGETOPENFILENAMEW>(
                         reinterpret_cast<void*>(GetProcAddress(library, name)))
                   : nullptr;
}

// Runs one file dialog; TRUE with the chosen path in file. *available tells whether the dialog
// could be had at all.
BOOL RunFileDialog(const char* function, HWND page, UINT filterText, LPCWSTR preset,
                   LPCWSTR defaultExtension, WCHAR (&file)[FILE_BUFFER_CHARS], BOOL* available) {
    PFNGETOPENFILENAMEW dialog = BindFileDialog(function);
    *available = dialog != nullptr;
    if (!dialog) return FALSE;
    WCHAR filter[FILTER_CHARS];
    MakeFileFilter(LoadText(filterText), filter, FILTER_CHARS);
    WCHAR title[TITLE_BUFFER_CHARS] = {};
    lstrcpynW(file, preset, FILE_BUFFER_CHARS);
    OPENFILENAMEW ofn = {};
    ofn.lStructSize = sizeof ofn;
    ofn.hwndOwner = page;
    ofn.lpstrFilter = filter;
    ofn.lpstrFile = file;
    ofn.nMaxFile = FILE_BUFFER_CHARS;
    ofn.lpstrFileTitle = title;
    ofn.nMaxFileTitle = TITLE_BUFFER_CHARS;
    ofn.lpstrInitialDir = nullptr;
    ofn.lpstrDefExt = defaultExtension;
    ofn.Flags = OFN_OVERWRITEPROMPT | OFN_SHOWHELP | OFN_LONGNAMES;
    return dialog(&ofn);
}

} // namespace

LPWSTR MakeFileFilter(LPCWSTR text, LPWSTR filter, int capacity) {
    if (!filter || capacity < 2) return filter;
    const int whole = text ? lstrlenW(text) : 0;
    // The separator is the text's own last character, also when the text is cut to fit.
    const WCHAR separator = whole ? text[whole - 1] : 0;
    const int length = whole > capacity - 2 ? capacity - 2 : whole;
    for (int i = 0; i < length; ++i) filter[i] = text[i] == separator ? WCHAR(0) : text[i];
    filter[length] = 0;
    filter[length + 1] = 0;
    return filter;
}

LPWSTR BrowsePrnFile(HWND page) {
    WCHAR file[FILE_BUFFER_CHARS];
    BOOL available = FALSE;
    if (!RunFileDialog("GetOpenFileNameW", page, PRN_FILTER_TEXT, u"*.*", u"", file, &available))
        return nullptr;
    const int length = lstrlenW(file);
    auto* copy = static_cast<LPWSTR>(LocalAlloc(LPTR, (length + 1) * sizeof(WCHAR)));
    if (copy) lstrcpyW(copy, file);
    return copy;
}

int SaveQueryReport(HWND page) {
    WCHAR file[FILE_BUFFER_CHARS];
    BOOL available = FALSE;
    if (!RunFileDialog("GetSaveFileNameW", page, TXT_FILTER_TEXT, u"*.txt", u"txt", file, &available))
        return available ? 1 : 0;

    char text[TOOLS_SAVED_REPORT_CHARS + 1] = {};
    GetWindowTextA(GetDlgItem(page, TOOLS_REPORT_EDIT), text, sizeof text);
    const DWORD length = static_cast<DWORD>(lstrlenA(text));
    HANDLE out = CreateFileW(file, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL,
                             nullptr);
    if (out == INVALID_HANDLE_VALUE) return 0;
    DWORD written = 0;
    const BOOL ok = WriteFile(out, text, length, &written, nullptr) && written == length;
    CloseHandle(out);
    return ok ? 1 : 0;
}
