// The platform's common open and save dialogs, bound from "comdlg32" by name the first time they
// are needed, the one-filter form in which the settings pages run them (settings files,
// laminating profiles, custom preview pictures), and the message that tells the user why a chosen
// file could not be used.
#pragma once

#include "plat/commdlg.h"

// Load "comdlg32" once per process and bind "GetSaveFileNameW" or "GetOpenFileNameW"; non-zero
// when the library and the function are there. A dialog whose function cannot be bound is not
// shown.
BOOL BindGetSaveFileName(void);
BOOL BindGetOpenFileName(void);

// The bound open dialog on a prepared record; FALSE when cancelled or when it cannot be bound.
BOOL RunOpenFileDialog(LPOPENFILENAMEW ofn);

// Characters of the chosen path and of the file name alone.
#define FILE_DIALOG_PATH_CHARS 260
#define FILE_DIALOG_TITLE_CHARS 512

// Runs the open (save FALSE) or save dialog owned by owner with one filter entry (the text
// descriptionTextId of the language library and the pattern), the pattern as the initial file
// name, the default extension, no initial folder and the given flags. TRUE with the chosen path
// in path (FILE_DIALOG_PATH_CHARS) and the name alone in title (FILE_DIALOG_TITLE_CHARS, may be
// null); FALSE when cancelled or when the dialog cannot be shown.
BOOL RunFileDialog(HWND owner, BOOL save, UINT descriptionTextId, LPCWSTR pattern,
                   LPCWSTR defaultExtension, DWORD flags, LPWSTR path, LPWSTR title);

// The flags of the settings-file and laminating-profile dialogs.
#define SETTINGS_FILE_DIALOG_FLAGS (OFN_OVERWRITEPROMPT | OFN_SHOWHELP | OFN_LONGNAMES)

// A warning message box owned by the page: the file's name and the reason, titled with the
// language library's text captionTextId (the page's title). A file refused for its contents
// (ERROR_INVALID_DATA, or ERROR_HANDLE_EOF when it is not one whole record) is "not a <kind>" or
// "not a whole <kind>" (kind: "settings file", "laminating profile"); any other error gives the
// system's text, or its number when the system has none. The message is cut to its room.
void ReportFileProblem(HWND page, LPCWSTR fileName, DWORD error, UINT captionTextId, LPCWSTR kind);
#define SETTINGS_FILE_KIND u"settings file"
#define LAMINATING_PROFILE_KIND u"laminating profile"
