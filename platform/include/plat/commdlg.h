// The common file dialogs: GetOpenFileNameW and GetSaveFileNameW as modal dialogs of the layer's
// own ("Open", "Save As"), answered by automation in tests (plat/automation.hpp). Callers bind them
// from "comdlg32" by name; the module file "comdlg32" that the build places beside the layer makes
// LoadLibraryW find them. Shapes follow the original platform's; our own declarations.
#pragma once

#include "user.h"

typedef UINT_PTR (*LPOFNHOOKPROC)(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);

struct OPENFILENAMEW {
    DWORD lStructSize;
    HWND hwndOwner;
    HINSTANCE hInstance;
    LPCWSTR lpstrFilter;    // pairs of description and pattern, each ended by 0, then a 0
    LPWSTR lpstrCustomFilter;
    DWORD nMaxCustFilter;
    DWORD nFilterIndex;     // 1-based
    LPWSTR lpstrFile;       // in: the initial name; out: the chosen full path
    DWORD nMaxFile;         // characters
    LPWSTR lpstrFileTitle;  // out: the name without its folder
    DWORD nMaxFileTitle;
    LPCWSTR lpstrInitialDir;
    LPCWSTR lpstrTitle;
    DWORD Flags;
    WORD nFileOffset;
    WORD nFileExtension;
    LPCWSTR lpstrDefExt;
    LPARAM lCustData;
    LPOFNHOOKPROC lpfnHook;
    LPCWSTR lpTemplateName;
    void* pvReserved;
    DWORD dwReserved;
    DWORD FlagsEx;
};
typedef OPENFILENAMEW* LPOPENFILENAMEW;

#define OFN_READONLY 0x00000001
#define OFN_OVERWRITEPROMPT 0x00000002
#define OFN_HIDEREADONLY 0x00000004
#define OFN_NOCHANGEDIR 0x00000008
#define OFN_SHOWHELP 0x00000010
#define OFN_ENABLEHOOK 0x00000020
#define OFN_ENABLETEMPLATE 0x00000040
#define OFN_ENABLETEMPLATEHANDLE 0x00000080
#define OFN_NOVALIDATE 0x00000100
#define OFN_ALLOWMULTISELECT 0x00000200
#define OFN_EXTENSIONDIFFERENT 0x00000400
#define OFN_PATHMUSTEXIST 0x00000800
#define OFN_FILEMUSTEXIST 0x00001000
#define OFN_CREATEPROMPT 0x00002000
#define OFN_SHAREAWARE 0x00004000
#define OFN_NOREADONLYRETURN 0x00008000
#define OFN_NOTESTFILECREATE 0x00010000
#define OFN_NONETWORKBUTTON 0x00020000
#define OFN_NOLONGNAMES 0x00040000
#define OFN_EXPLORER 0x00080000
#define OFN_NODEREFERENCELINKS 0x00100000
#define OFN_LONGNAMES 0x00200000
#define OFN_ENABLESIZING 0x00800000
#define OFN_DONTADDTORECENT 0x02000000
#define OFN_FORCESHOWHIDDEN 0x10000000

// Control ids of the layer's file dialog, for automation: the file name edit, the file type
// combo, the file list, the folder label, and the Help button.
#define edt1 0x0480
#define cmb1 0x0470
#define lst1 0x0460
#define stc1 0x0440
#define pshHelp 0x040E

// CommDlgExtendedError values.
#define CDERR_DIALOGFAILURE 0xFFFF
#define CDERR_STRUCTSIZE 0x0001
#define CDERR_INITIALIZATION 0x0002
#define CDERR_NOTEMPLATE 0x0003
#define FNERR_SUBCLASSFAILURE 0x3001
#define FNERR_INVALIDFILENAME 0x3002
#define FNERR_BUFFERTOOSMALL 0x3003

// TRUE with the path in lpstrFile (nFileOffset and nFileExtension set, lpstrFileTitle filled)
// when the user chose a file; FALSE when cancelled (CommDlgExtendedError 0) or on failure.
PLATAPI BOOL GetOpenFileNameW(LPOPENFILENAMEW ofn);
PLATAPI BOOL GetSaveFileNameW(LPOPENFILENAMEW ofn);
PLATAPI DWORD CommDlgExtendedError(void);
typedef BOOL (*PFNGETOPENFILENAMEW)(LPOPENFILENAMEW ofn);
