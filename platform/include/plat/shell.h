// Shell services of the window system: the notification-area (tray) icons and ShellExecuteW.
// Headless: tray icons are kept in a list that tests read and click through the automation
// (plat/automation.hpp); ShellExecuteW records the request and never starts a program or a
// browser. Shapes follow the original platform's; our own declarations.
#pragma once

#include "user.h"

struct GUID_ {
    DWORD Data1;
    WORD Data2;
    WORD Data3;
    BYTE Data4[8];
};

// The full record; callers state its size in cbSize and the layer reads no field past it.
struct NOTIFYICONDATAW {
    DWORD cbSize;
    HWND hWnd;
    UINT uID;
    UINT uFlags;
    UINT uCallbackMessage;
    HICON hIcon;
    WCHAR szTip[128];
    DWORD dwState;
    DWORD dwStateMask;
    WCHAR szInfo[256];
    union {
        UINT uTimeout;
        UINT uVersion;
    };
    WCHAR szInfoTitle[64];
    DWORD dwInfoFlags;
    GUID_ guidItem;
    HICON hBalloonIcon;
};
typedef NOTIFYICONDATAW* PNOTIFYICONDATAW;

#define NIM_ADD 0x00000000
#define NIM_MODIFY 0x00000001
#define NIM_DELETE 0x00000002
#define NIM_SETFOCUS 0x00000003
#define NIM_SETVERSION 0x00000004
#define NIF_MESSAGE 0x00000001
#define NIF_ICON 0x00000002
#define NIF_TIP 0x00000004
#define NIF_STATE 0x00000008
#define NIF_INFO 0x00000010
#define NIF_GUID 0x00000020
#define NIF_SHOWTIP 0x00000080
#define NIS_HIDDEN 0x00000001

// NIM_ADD fails for an id that the window already has and NIM_MODIFY / NIM_DELETE for one it has
// not; a record without a window is refused (ERROR_INVALID_WINDOW_HANDLE).
PLATAPI BOOL Shell_NotifyIconW(DWORD message, PNOTIFYICONDATAW data);

// Records the request for the automation (plat/automation.hpp) and reports success (a value
// above 32); an empty file is refused with SE_ERR_FNF (2). Nothing is run.
#define SE_ERR_FNF 2
#define SE_ERR_NOASSOC 31
PLATAPI HINSTANCE ShellExecuteW(HWND owner, LPCWSTR verb, LPCWSTR file, LPCWSTR parameters,
                                LPCWSTR directory, INT show);
// The user's own folders: CSIDL_LOCAL_APPDATA is "C:\Users\<user>\AppData\Local" of the
// logged-on user (TrvSetUserName), a folder only that user's programs use; its host folder is
// made readable by the host's owner alone. CSIDL_FLAG_CREATE makes the folder when it is missing
// (without it a missing folder answers E_FAIL). path holds MAX_PATH characters.
#define CSIDL_LOCAL_APPDATA 0x001C
#define CSIDL_FLAG_CREATE 0x8000
#define SHGFP_TYPE_CURRENT 0
PLATAPI HRESULT SHGetFolderPathW(HWND owner, int folder, HANDLE token, DWORD flags, LPWSTR path);

PLATAPI HINSTANCE ShellExecuteA(HWND owner, LPCSTR verb, LPCSTR file, LPCSTR parameters,
                                LPCSTR directory, INT show);
