// The common file dialogs, GetOpenFileNameW and GetSaveFileNameW: a modal dialog of the layer's
// own with the folder, its files that match the chosen filter, the file name edit (edt1), the
// file type list (cmb1) and the file list (lst1). A name without a folder is taken in the shown
// folder; a name without an extension gets the default one. The dialog checks what the flags ask
// (the file must exist, the folder must exist, replacing an existing file is confirmed) and
// reports the full path, its name and extension offsets, and the chosen filter. Its texts are in
// the user's language (desktop_texts.hpp), its labels and buttons as wide as their texts need.
#include <unistd.h>

#include "plat/commdlg.h"
#include "plat/kernel.h"
#include "windows/desktop_texts.hpp"
#include "windows/dialog.hpp"

namespace plat::win {
namespace {

// This thread's error from its last GetOpenFileNameW or GetSaveFileNameW call, reset to 0 as each
// starts and read by CommDlgExtendedError; a cancelled dialog leaves it at 0.
thread_local DWORD t_error = 0;

constexpr int kReadOnlyBox = 0x0410; // chx1
constexpr int kFolderLabel = 0x0441; // stc2: "Look in"
constexpr int kNameLabel = 0x0442;
constexpr int kTypeLabel = 0x0443;

struct Filter {
    std::u16string description;
    std::u16string patterns; // "*.bmp;*.dib"
};

// Lives on Run's stack; FileDialogProc gets it through WM_INITDIALOG's lParam and keeps it in
// DWLP_USER for the modal loop. Choose may rewrite filters and folder while the dialog runs.
struct FileDialogState {
    OPENFILENAMEW* ofn = nullptr;
    bool save = false;
    std::u16string title;
    std::u16string folder;
    std::vector<Filter> filters;
};

std::vector<Filter> ParseFilters(LPCWSTR list) {
    std::vector<Filter> out;
    if (!list) return out;
    // Pairs of texts each ended by a 0; an empty text ends the list. Bounded for safety.
    const WCHAR* p = list;
    // Example: u"Images\0*.bmp\0\0" yields one filter. A description with nothing after it ends
    // the list without being added, and at most 256 pairs are read.
    for (int n = 0; *p && n < 256; ++n) {
        std::u16string description = p;
        p += description.size() + 1;
        if (!*p) break;
        std::u16string patterns = p;
        p += patterns.size() + 1;
        out.push_back(Filter{description, patterns});
    }
    return out;
}

// A leading '/' marks a host path, whose folders are joined with '/'; other paths use '\\'.
bool IsHostPath(const std::u16string& path) { return !path.empty() && path[0] == u'/'; }
char16_t Separator(const std::u16string& folder) { return IsHostPath(folder) ? u'/' : u'\\'; }

// Absolute means a host path, a drive letter with colon and slash, or a name starting with two
// backslashes; "C:name" counts as relative.
bool IsAbsolute(const std::u16string& name) {
    return IsHostPath(name) || (name.size() >= 3 && name[1] == u':' && (name[2] == u'\\' || name[2] == u'/')) ||
           (name.size() >= 2 && name[0] == u'\\' && name[1] == u'\\');
}

std::u16string Join(const std::u16string& folder, const std::u16string& name) {
    if (folder.empty()) return name;
    char16_t sep = Separator(folder);
    // Example: "/home/u" + "a.txt" gives "/home/u/a.txt", while "C:\\" already ends with its
    // separator and gives "C:\\a.txt".
    return folder.back() == sep ? folder + name : folder + sep + name;
}

size_t LastSeparator(const std::u16string& path) { return path.find_last_of(u"\\/"); }

bool IsFolder(const std::u16string& path) {
    DWORD a = GetFileAttributesW(path.c_str());
    return a != INVALID_FILE_ATTRIBUTES && (a & FILE_ATTRIBUTE_DIRECTORY);
}
bool Exists(const std::u16string& path) {
    return GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES;
}

std::u16string CurrentFolder() {
    char buffer[4096];
    // When getcwd fails, for instance when the folder does not fit in 4096 bytes, the root "/" is
    // shown.
    if (!getcwd(buffer, sizeof(buffer))) return u"/";
    std::string s = buffer;
    return std::u16string(s.begin(), s.end());
}

std::vector<std::u16string> Patterns(const std::u16string& list) {
    std::vector<std::u16string> out;
    size_t start = 0;
    // The loop runs once more after the last ';' so a final piece is read; leading spaces are
    // dropped and empty pieces skipped: "*.bmp; *.dib;" gives {"*.bmp", "*.dib"}.
    while (start <= list.size()) {
        size_t end = list.find(u';', start);
        if (end == std::u16string::npos) end = list.size();
        std::u16string p = list.substr(start, end - start);
        while (!p.empty() && p.front() == u' ') p.erase(p.begin());
        if (!p.empty()) out.push_back(p);
        start = end + 1;
    }
    return out;
}

void FillList(HWND dialog, FileDialogState& s) {
    SetDlgItemTextW(dialog, kFolderLabel, s.folder.c_str());
    SendDlgItemMessageW(dialog, lst1, LB_RESETCONTENT, 0, 0);
    int index = int(SendDlgItemMessageW(dialog, cmb1, CB_GETCURSEL, 0, 0));
    // Without a matching filter, as when there are none and the only entry is the All Files one
    // added in WM_INITDIALOG, every file matches "*.*".
    std::u16string patterns = index >= 0 && size_t(index) < s.filters.size() ? s.filters[size_t(index)].patterns : u"*.*";
    // Each pattern is searched on its own and folders are left out, so a folder can only be
    // entered by typing its name.
    for (const auto& pattern : Patterns(patterns)) {
        WIN32_FIND_DATAW found{};
        std::u16string wildcard = Join(s.folder, pattern);
        HANDLE f = FindFirstFileW(wildcard.c_str(), &found);
        if (f == INVALID_HANDLE_VALUE) continue;
        do {
            if (!(found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY))
                SendDlgItemMessageW(dialog, lst1, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(found.cFileName));
        } while (FindNextFileW(f, &found));
        FindClose(f);
    }
}

std::u16string EditText(HWND dialog, int id) {
    HWND item = GetDlgItem(dialog, id);
    int n = GetWindowTextLengthW(item);
    // Room for the terminator is allocated, then the string is cut at its first 0 in case fewer
    // characters arrived.
    std::u16string t(size_t(n) + 1, u'\0');
    GetWindowTextW(item, t.data(), n + 1);
    t.resize(std::char_traits<char16_t>::length(t.c_str()));
    return t;
}

bool Warn(HWND dialog, const FileDialogState& s, const std::u16string& text, UINT type) {
    // True only when the user picked Yes, so for an MB_OK box the result does not matter.
    return MessageBoxW(dialog, text.c_str(), s.title.c_str(), type) == IDYES;
}

// Ends the dialog with the chosen path when it passes the checks the flags ask for.
void Choose(HWND dialog, FileDialogState& s) {
    OPENFILENAMEW* ofn = s.ofn;
    std::u16string name = EditText(dialog, edt1);
    while (!name.empty() && name.back() == u' ') name.pop_back();
    if (name.empty()) return;
    // The typed pattern replaces the selected type's patterns, or, when the selection matches no
    // parsed filter, becomes a new filter that the type list does not show; the dialog stays open.
    if (name.find_first_of(u"*?") != std::u16string::npos) {
        // A pattern typed as the name filters the list instead.
        int index = int(SendDlgItemMessageW(dialog, cmb1, CB_GETCURSEL, 0, 0));
        if (index >= 0 && size_t(index) < s.filters.size()) s.filters[size_t(index)].patterns = name;
        else s.filters.push_back(Filter{name, name});
        FillList(dialog, s);
        return;
    }
    // A relative name is taken in the shown folder.
    std::u16string full = IsAbsolute(name) ? name : Join(s.folder, name);
    if (IsFolder(full)) { // a folder: go into it
        s.folder = full;
        SetDlgItemTextW(dialog, edt1, u"");
        FillList(dialog, s);
        return;
    }
    size_t cut = LastSeparator(full);
    std::u16string base = cut == std::u16string::npos ? full : full.substr(cut + 1);
    // The default extension is added only when the name part has no dot: "report" with lpstrDefExt
    // "txt" in "/home/u" gives full "/home/u/report.txt" and base "report.txt".
    if (base.find(u'.') == std::u16string::npos && ofn->lpstrDefExt && *ofn->lpstrDefExt) {
        full += u".";
        full += ofn->lpstrDefExt;
        base += u".";
        base += ofn->lpstrDefExt;
    }
    // A separator at index 0 keeps the root "/" as the folder.
    std::u16string folder = cut == std::u16string::npos ? s.folder : full.substr(0, cut == 0 ? 1 : cut);
    // Each check the flags ask for ends the attempt and keeps the dialog open when it fails: the
    // folder must exist, then for Open the file or a Yes to creating it, for Save a Yes to
    // replacing it.
    if ((ofn->Flags & OFN_PATHMUSTEXIST) && !IsFolder(folder)) {
        Warn(dialog, s, DesktopFormat(DesktopText::PathMissing, folder), MB_OK | MB_ICONWARNING);
        return;
    }
    bool exists = Exists(full);
    if (!s.save && (ofn->Flags & OFN_FILEMUSTEXIST) && !exists) {
        Warn(dialog, s, DesktopFormat(DesktopText::FileNotFound, full), MB_OK | MB_ICONWARNING);
        return;
    }
    if (!s.save && (ofn->Flags & OFN_CREATEPROMPT) && !exists &&
        !Warn(dialog, s, DesktopFormat(DesktopText::CreateFile, full), MB_YESNO | MB_ICONQUESTION))
        return;
    if (s.save && (ofn->Flags & OFN_OVERWRITEPROMPT) && exists &&
        !Warn(dialog, s, DesktopFormat(DesktopText::ReplaceFile, base), MB_YESNO | MB_ICONWARNING))
        return;
    // The path and its terminator must fit in nMaxFile characters; otherwise the dialog ends with
    // IDABORT, so Run returns FALSE and CommDlgExtendedError reports FNERR_BUFFERTOOSMALL.
    if (full.size() + 1 > ofn->nMaxFile) {
        // Too small: the first word of the buffer receives the size needed, as on the original.
        if (ofn->nMaxFile >= 2) ofn->lpstrFile[0] = WCHAR(std::min<size_t>(full.size() + 1, 0xFFFF));
        t_error = FNERR_BUFFERTOOSMALL;
        EndDialog(dialog, IDABORT);
        return;
    }
    std::copy(full.begin(), full.end(), ofn->lpstrFile);
    ofn->lpstrFile[full.size()] = 0;
    // Offsets count characters of lpstrFile: for "/home/u/report.txt" the name starts at 18 - 10 =
    // 8 and the extension after the last dot at 8 + 6 + 1 = 15. Without a dot nFileExtension is 0.
    size_t offset = full.size() - base.size();
    ofn->nFileOffset = WORD(offset);
    size_t dot = base.find_last_of(u'.');
    ofn->nFileExtension = dot == std::u16string::npos ? WORD(0) : WORD(offset + dot + 1);
    if (ofn->lpstrFileTitle && ofn->nMaxFileTitle) CopyOut(base, ofn->lpstrFileTitle, int(ofn->nMaxFileTitle));
    int index = int(SendDlgItemMessageW(dialog, cmb1, CB_GETCURSEL, 0, 0));
    if (index >= 0) ofn->nFilterIndex = DWORD(index + 1);
    // The read-only flag follows the box only where the box was shown.
    if (!s.save && !(ofn->Flags & OFN_HIDEREADONLY)) {
        if (IsDlgButtonChecked(dialog, kReadOnlyBox)) ofn->Flags |= OFN_READONLY;
        else ofn->Flags &= ~OFN_READONLY;
    }
    EndDialog(dialog, IDOK);
}

INT_PTR FileDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    // s is null until WM_INITDIALOG stores it, so commands arriving earlier are ignored.
    auto* s = reinterpret_cast<FileDialogState*>(GetWindowLongPtrW(dialog, DWLP_USER));
    switch (message) {
    case WM_INITDIALOG: {
        SetWindowLongPtrW(dialog, DWLP_USER, lParam);
        s = reinterpret_cast<FileDialogState*>(lParam);
        for (const auto& f : s->filters)
            SendDlgItemMessageW(dialog, cmb1, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(f.description.c_str()));
        if (s->filters.empty())
            SendDlgItemMessageW(dialog, cmb1, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(DesktopString(DesktopText::AllFiles)));
        // nFilterIndex is 1-based; 0, or a value larger than the number of filters, selects the
        // first type.
        DWORD index = s->ofn->nFilterIndex ? s->ofn->nFilterIndex - 1 : 0;
        SendDlgItemMessageW(dialog, cmb1, CB_SETCURSEL, index < s->filters.size() ? index : 0, 0);
        std::u16string initial = s->ofn->lpstrFile ? s->ofn->lpstrFile : u"";
        size_t cut = LastSeparator(initial);
        // A folder in lpstrFile becomes the shown folder only when lpstrInitialDir is null; its
        // name part alone goes into the edit.
        if (cut != std::u16string::npos) {
            if (!s->ofn->lpstrInitialDir) s->folder = initial.substr(0, cut == 0 ? 1 : cut);
            initial = initial.substr(cut + 1);
        }
        SetDlgItemTextW(dialog, edt1, initial.c_str());
        FillList(dialog, *s);
        return TRUE;
    }
    case WM_COMMAND: {
        if (!s) return FALSE;
        int id = LOWORD(wParam);
        int code = HIWORD(wParam);
        // Open or Save acts only on a click notification, while Cancel ends the dialog for any
        // code; every command returns TRUE.
        if (id == IDOK && code == BN_CLICKED) Choose(dialog, *s);
        else if (id == IDCANCEL) EndDialog(dialog, IDCANCEL);
        else if (id == cmb1 && code == CBN_SELCHANGE) FillList(dialog, *s);
        else if (id == lst1 && (code == LBN_SELCHANGE || code == LBN_DBLCLK)) {
            // A selected file's name is copied into the edit; a double click also chooses it.
            int i = int(SendDlgItemMessageW(dialog, lst1, LB_GETCURSEL, 0, 0));
            int n = int(SendDlgItemMessageW(dialog, lst1, LB_GETTEXTLEN, WPARAM(i), 0));
            if (i >= 0 && n >= 0) {
                std::u16string item(size_t(n) + 1, u'\0');
                SendDlgItemMessageW(dialog, lst1, LB_GETTEXT, WPARAM(i), reinterpret_cast<LPARAM>(item.data()));
                SetDlgItemTextW(dialog, edt1, item.c_str());
                if (code == LBN_DBLCLK) Choose(dialog, *s);
            }
        }
        return TRUE;
    }
    default: return FALSE;
    }
}

plat::DialogItemTemplate Item(const std::u16string& cls, int id, const std::u16string& text, SHORT x, SHORT y,
                              SHORT cx, SHORT cy, DWORD style) {
    plat::DialogItemTemplate i;
    i.style = WS_CHILD | WS_VISIBLE | style;
    i.x = x;
    i.y = y;
    i.cx = cx;
    i.cy = cy;
    i.id = DWORD(id);
    i.windowClass = plat::ResName::Text(cls);
    i.title = plat::ResName::Text(text);
    return i;
}

BOOL Run(OPENFILENAMEW* ofn, bool save) {
    t_error = 0;
    // The structure size must be either the full OPENFILENAMEW or the size up to pvReserved, the
    // shorter form without the trailing members.
    if (!ofn || (ofn->lStructSize != sizeof(OPENFILENAMEW) &&
                 ofn->lStructSize != offsetof(OPENFILENAMEW, pvReserved))) {
        t_error = CDERR_STRUCTSIZE;
        return FALSE;
    }
    // A file buffer of at least one character is required, since the chosen path is written there.
    if (!ofn->lpstrFile || ofn->nMaxFile == 0) {
        t_error = CDERR_INITIALIZATION;
        return FALSE;
    }
    FileDialogState s;
    s.ofn = ofn;
    s.save = save;
    s.title = ofn->lpstrTitle ? ofn->lpstrTitle : DesktopString(save ? DesktopText::SaveAsTitle : DesktopText::OpenTitle);
    s.filters = ParseFilters(ofn->lpstrFilter);
    // An empty lpstrInitialDir counts as absent, and the working folder is shown instead.
    s.folder = ofn->lpstrInitialDir && *ofn->lpstrInitialDir ? ofn->lpstrInitialDir : CurrentFolder();

    const std::u16string face = u"MS Shell Dlg";
    // Width in dialog units of a text at 8 points in face, plus extra, never under least: if "File
    // name:" measured 45 units, width(FileName, 50, 2) is max(50, 47) = 50.
    auto width = [&](DesktopText text, SHORT least, SHORT extra) {
        return std::max<SHORT>(least, SHORT(TextDialogUnits(DesktopString(text), 8, face) + extra));
    };
    // A column of labels, the fields right of it, the buttons right of the fields.
    const bool readOnlyBox = !save && !(ofn->Flags & OFN_HIDEREADONLY);
    const bool helpButton = (ofn->Flags & OFN_SHOWHELP) != 0;
    const SHORT lookInW = width(DesktopText::LookIn, 40, 2);
    const SHORT labelW = std::max(width(DesktopText::FileName, 50, 2), width(DesktopText::FilesOfType, 50, 2));
    SHORT buttonW = std::max(width(save ? DesktopText::SaveButton : DesktopText::OpenButton, 50, 8),
                             width(DesktopText::Cancel, 50, 8));
    if (helpButton) buttonW = std::max(buttonW, width(DesktopText::Help, 50, 8));
    // The fields start 3 units right of the label column, which has a 7-unit left margin; the
    // buttons sit 7 units right of the wider of the fields and the read-only box.
    const SHORT fieldX = SHORT(7 + labelW + 3), fieldW = 156;
    const SHORT readOnlyW = width(DesktopText::OpenReadOnly, 120, 14);
    const SHORT buttonX = SHORT(fieldX + std::max<SHORT>(fieldW, readOnlyBox ? readOnlyW : 0) + 7);

    plat::DialogTemplateData t;
    t.style = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_SETFONT | DS_CENTER | DS_3DLOOK;
    // The dialog ends 7 units past the buttons, and the folder label and the list stretch to that
    // width.
    t.cx = SHORT(buttonX + buttonW + 7);
    t.cy = 164;
    t.title = s.title;
    t.hasFont = true;
    t.pointSize = 8;
    t.typeface = face;
    const SHORT folderX = SHORT(7 + lookInW + 3);
    t.items.push_back(Item(u"Static", 0xFFFF, DesktopString(DesktopText::LookIn), 7, 9, lookInW, 8, SS_LEFT));
    t.items.push_back(Item(u"Static", kFolderLabel, u"", folderX, 9, SHORT(t.cx - 7 - folderX), 8,
                           SS_LEFT | SS_NOPREFIX | SS_ENDELLIPSIS));
    t.items.push_back(Item(u"ListBox", lst1, u"", 7, 22, SHORT(t.cx - 14), 80,
                           WS_BORDER | WS_VSCROLL | WS_TABSTOP | LBS_NOTIFY | LBS_SORT | LBS_NOINTEGRALHEIGHT));
    t.items.push_back(Item(u"Static", kNameLabel, DesktopString(DesktopText::FileName), 7, 110, labelW, 8, SS_LEFT));
    t.items.push_back(Item(u"Edit", edt1, u"", fieldX, 108, fieldW, 12, WS_BORDER | WS_TABSTOP | ES_AUTOHSCROLL));
    t.items.push_back(Item(u"Static", kTypeLabel, DesktopString(DesktopText::FilesOfType), 7, 127, labelW, 8, SS_LEFT));
    t.items.push_back(Item(u"ComboBox", cmb1, u"", fieldX, 125, fieldW, 80, WS_TABSTOP | WS_VSCROLL | CBS_DROPDOWNLIST));
    t.items.push_back(Item(u"Button", IDOK, DesktopString(save ? DesktopText::SaveButton : DesktopText::OpenButton),
                           buttonX, 107, buttonW, 14, WS_TABSTOP | BS_DEFPUSHBUTTON | WS_GROUP));
    t.items.push_back(Item(u"Button", IDCANCEL, DesktopString(DesktopText::Cancel), buttonX, 124, buttonW, 14, WS_TABSTOP));
    if (helpButton)
        t.items.push_back(Item(u"Button", pshHelp, DesktopString(DesktopText::Help), buttonX, 141, buttonW, 14, WS_TABSTOP));
    if (readOnlyBox)
        t.items.push_back(Item(u"Button", kReadOnlyBox, DesktopString(DesktopText::OpenReadOnly), fieldX, 143, readOnlyW,
                               10, WS_TABSTOP | BS_AUTOCHECKBOX));

    // The dialog is owned by the top-level window of hwndOwner, and only when that is a live
    // window.
    HWND owner = ofn->hwndOwner && IsWindow(ofn->hwndOwner) ? GetAncestor(ofn->hwndOwner, GA_ROOT) : nullptr;
    HWND dialog = CreateDialogFromTemplate(nullptr, t, owner, FileDialogProc, reinterpret_cast<LPARAM>(&s));
    if (!dialog) {
        t_error = CDERR_DIALOGFAILURE;
        return FALSE;
    }
    // The box can only be checked once the dialog exists; OFN_READONLY sets its first state.
    if (!save && (ofn->Flags & OFN_READONLY)) CheckDlgButton(dialog, kReadOnlyBox, BST_CHECKED);
    automation::DialogEvent event;
    event.kind = automation::DialogKind::FileDialog;
    event.caption = s.title;
    // Only IDOK returns TRUE; Cancel and the IDABORT of a too small buffer both return FALSE and
    // are told apart by CommDlgExtendedError.
    INT_PTR r = RunModalDialog(dialog, owner, event);
    return r == IDOK ? TRUE : FALSE;
}

} // namespace
} // namespace plat::win

PLATAPI BOOL GetOpenFileNameW(LPOPENFILENAMEW ofn) { return plat::win::Run(ofn, false); }
PLATAPI BOOL GetSaveFileNameW(LPOPENFILENAMEW ofn) { return plat::win::Run(ofn, true); }
PLATAPI DWORD CommDlgExtendedError(void) { return plat::win::t_error; }
