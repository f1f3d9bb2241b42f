// The Tools page of the printer sheet and its helpers: the printer's query report, and the file
// dialogs that choose a printer file to send or a file to save the report in.
#pragma once

#include "common/card_devmode.h"
#include "plat/user.h"

// Controls of the Tools page.
#define TOOLS_COMMAND_EDIT 22030  // typed command, families 1 and 3
#define TOOLS_COMMAND_LIST 22017  // fixed commands, family 4
#define TOOLS_FILE_EDIT 22031
#define TOOLS_REPORT_EDIT 22032
#define TOOLS_SEND 25210
#define TOOLS_BROWSE 25230
#define TOOLS_PRINT 25240
#define TOOLS_QUERY 25260
#define TOOLS_SAVE 5052

// Characters of the command text and of a file name taken from the page (without the terminator).
#define TOOLS_TEXT_CHARS 259
// Bytes asked of the monitor for the report; at most 65534 characters are shown.
#define TOOLS_REPORT_BYTES 65535
// Characters of the report that a save writes.
#define TOOLS_SAVED_REPORT_CHARS 8191

// Asks the printer for its report ("PrinterQuery") and shows it in the report box. 1, or 0 when the
// printer cannot be opened.
int QueryPrinterText(HWND page, const PrivateSettings* settings);
// Lets the user choose an existing file; its full path in memory that the caller frees with
// LocalFree, or nothing when the user cancels or the dialog cannot be had.
LPWSTR BrowsePrnFile(HWND page);
// Lets the user choose a file and writes the report box's text into it. 1 when written completely
// or cancelled, 0 when the dialog cannot be had, the file cannot be made or a write falls short.
int SaveQueryReport(HWND page);
// The file-dialog filter of a language text: every occurrence of the text's last character becomes
// a zero ("Text files (*.txt)|*.txt|" gives description and pattern), and the filter ends with two
// zeros. Returns filter.
LPWSTR MakeFileFilter(LPCWSTR text, LPWSTR filter, int capacity);
