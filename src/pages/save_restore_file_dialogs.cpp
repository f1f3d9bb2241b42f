/*
 * Binds the common open and save dialogs from "comdlg32" on first use, runs them with a one-entry
 * filter, and composes the warning shown when a chosen file cannot be used. The library handle and
 * both function pointers are kept for the process. Each Bind call loads the library only while its
 * own pointer is still null. RunFileDialog binds before it fills the dialog record, and
 * ReportFileProblem turns an error into text through ReasonOf and Append.
 */
#include "src/pages/save_restore_file_dialogs.h"

#include <cstring>

#include "common/language_loader.h"
#include "plat/kernel.h"
#include "src/sheets/page_frame.h"

namespace {

// Null until a load succeeds, so a failed load is tried again on the next call; it is not freed
// here.
HMODULE g_commonDialogs = nullptr;
PFNGETOPENFILENAMEW g_getSaveFileName = nullptr;
PFNGETOPENFILENAMEW g_getOpenFileName = nullptr;

HMODULE CommonDialogs() {
    if (!g_commonDialogs) {
        // The library is loaded inside the UI activation context, which is left straight after.
        const ULONG_PTR cookie = EnterUiActivationContext();
        g_commonDialogs = LoadLibraryW(u"comdlg32");
        LeaveUiActivationContext(cookie);
    }
    return g_commonDialogs;
}

} // namespace

BOOL BindGetSaveFileName(void) {
    if (!g_getSaveFileName && CommonDialogs())
        g_getSaveFileName = reinterpret_cast<PFNGETOPENFILENAMEW>(
            reinterpret_cast<void*>(GetProcAddress(g_commonDialogs, "GetSaveFileNameW")));
    return g_getSaveFileName != nullptr;
}

BOOL BindGetOpenFileName(void) {
    if (!g_getOpenFileName && CommonDialogs())
        g_getOpenFileName = reinterpret_cast<PFNGETOPENFILENAMEW>(
            reinterpret_cast<void*>(GetProcAddress(g_commonDialogs, "GetOpenFileNameW")));
    return g_getOpenFileName != nullptr;
}

BOOL RunOpenFileDialog(LPOPENFILENAMEW ofn) {
    // The open dialog runs only when its function could be bound.
    return BindGetOpenFileName() && g_getOpenFileName(ofn);
}

BOOL RunFileDialog(HWND owner, BOOL save, UINT descriptionTextId, LPCWSTR pattern,
                   LPCWSTR defaultExtension, DWORD flags, LPWSTR path, LPWSTR title) {
    if (save ? !BindGetSaveFileName() : !BindGetOpenFileName()) return FALSE;

    // Description, pattern, each terminated, and an empty entry to end the list.
    WCHAR filter[FILE_DIALOG_PATH_CHARS] = {};
    LPCWSTR description = LoadText(descriptionTextId);
    int at = 0;
    // Writes the description and then the pattern, each followed by a zero the array already
    // holds; when the description text is missing, the pattern stands in for it.
    for (LPCWSTR part : {description ? description : pattern, pattern}) {
        const int length = lstrlenW(part);
        // The 2 keeps room for the part's terminator and for the empty entry that ends the list:
        // with 260 characters, at 250 and length 8 give 260, which is refused.
        if (at + length + 2 >= FILE_DIALOG_PATH_CHARS) return FALSE;
        std::memcpy(filter + at, part, length * sizeof(WCHAR));
        at += length + 1;
    }

    WCHAR fileTitle[FILE_DIALOG_TITLE_CHARS] = {};
    // The pattern, such as "*.mds", is also the initial file name shown.
    lstrcpynW(path, pattern, FILE_DIALOG_PATH_CHARS);
    OPENFILENAMEW ofn = {};
    ofn.lStructSize = sizeof(ofn);
    ofn.hwndOwner = owner;
    ofn.lpstrFilter = filter;
    ofn.nFilterIndex = 1;
    ofn.lpstrFile = path;
    ofn.nMaxFile = FILE_DIALOG_PATH_CHARS;
    ofn.lpstrFileTitle = fileTitle;
    ofn.nMaxFileTitle = FILE_DIALOG_TITLE_CHARS;
    ofn.lpstrDefExt = defaultExtension;
    ofn.Flags = flags;
    const BOOL chosen = save ? g_getSaveFileName(&ofn) : g_getOpenFileName(&ofn);
    if (chosen && title) lstrcpynW(title, fileTitle, FILE_DIALOG_TITLE_CHARS);
    return chosen;
}

namespace {

// Appends text to the message, keeping it inside its room (the room's last character ends it).
void Append(WCHAR* message, int room, LPCWSTR text) {
    const int used = lstrlenW(message);
    // Copies only while room is left beyond the terminator; lstrcpynW cuts the text to what
    // remains.
    if (used < room - 1) lstrcpynW(message + used, text, room - used);
}

// The reason of an error as the user reads it: the file's kind when its contents were refused,
// the system's text otherwise, and at least the error's number.
void ReasonOf(DWORD error, LPCWSTR kind, WCHAR* reason, int room) {
    reason[0] = 0;
    // Refused contents are told by the file's kind rather than by the system's text.
    if (error == ERROR_INVALID_DATA || error == ERROR_HANDLE_EOF) {
        Append(reason, room, error == ERROR_INVALID_DATA ? u"The file is not a " : u"The file is not a whole ");
        Append(reason, room, kind);
        Append(reason, room, u".");
        return;
    }
    // The width mask drops the system text's line breaks; a zero result means the system has no
    // text, so only the number is written.
    if (FormatMessageW(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_MAX_WIDTH_MASK, nullptr, error, 0, reason,
                       static_cast<DWORD>(room), nullptr))
        return;
    wsprintfW(reason, u"Error %u.", static_cast<unsigned>(error));
}

} // namespace

void ReportFileProblem(HWND page, LPCWSTR fileName, DWORD error, UINT captionTextId, LPCWSTR kind) {
    // Room for the name, a blank line and a reason as long as a path.
    constexpr int kMessageChars = 2 * FILE_DIALOG_PATH_CHARS;
    WCHAR reason[FILE_DIALOG_PATH_CHARS] = {};
    ReasonOf(error, kind, reason, FILE_DIALOG_PATH_CHARS);
    WCHAR message[kMessageChars] = {};
    Append(message, kMessageChars, fileName);
    Append(message, kMessageChars, u"\n\n");
    Append(message, kMessageChars, reason);
    WCHAR caption[LANGUAGE_CONTROL_TEXT_CHARS] = {};
    if (LPCWSTR title = LoadText(captionTextId)) lstrcpynW(caption, title, LANGUAGE_CONTROL_TEXT_CHARS);
    MessageBoxW(page, message, caption, MB_OK | MB_ICONWARNING);
}
