// The window system of the layer: window classes and procedures, a message queue per thread,
// timers on the layer's clock, focus and activation, painting into per-window surfaces, dialogs
// built from templates, message boxes, menus, icons and cursors, atoms and the screen settings.
// Headless: nothing is shown on a display; every top-level window paints into a 32-bit surface of
// its own that TrvSaveWindowPng writes out.
//
// Shapes follow the original platform's functions (names, argument order, results and last-error
// values: ERROR_INVALID_WINDOW_HANDLE for a window that does not exist, ERROR_INVALID_MENU_HANDLE,
// ERROR_CLASS_ALREADY_EXISTS, ERROR_CLASS_DOES_NOT_EXIST, ERROR_INVALID_INDEX). Our declarations.
// Only the wide (W) forms are served, with a few narrow ones where callers need them.
#pragma once

#include "errors.h"
#include "gdi.h"
#include "kernel.h"
#include "resource.h"
#include "types.h"
#include "winstyles.h"

// Last-error values of the window system beside those of errors.h.
#ifndef ERROR_INVALID_CURSOR_HANDLE
#define ERROR_INVALID_CURSOR_HANDLE 1402L
#endif
#ifndef ERROR_CANNOT_FIND_WND_CLASS
// Each value is defined only when errors.h has not already defined it, so the shared list's value
// wins wherever both exist.
#define ERROR_CANNOT_FIND_WND_CLASS 1407L
#endif
#ifndef ERROR_WINDOW_OF_OTHER_THREAD
#define ERROR_WINDOW_OF_OTHER_THREAD 1408L
#endif
#ifndef ERROR_CLASS_HAS_WINDOWS
#define ERROR_CLASS_HAS_WINDOWS 1412L
#endif
#ifndef ERROR_INVALID_ICON_HANDLE
#define ERROR_INVALID_ICON_HANDLE 1414L
#endif
#ifndef ERROR_INVALID_GW_COMMAND
#define ERROR_INVALID_GW_COMMAND 1418L
#endif
#ifndef ERROR_CONTROL_ID_NOT_FOUND
#define ERROR_CONTROL_ID_NOT_FOUND 1421L
#endif
#ifndef ERROR_TLW_WITH_WSCHILD
#define ERROR_TLW_WITH_WSCHILD 1406L
#endif
#ifndef ERROR_NOT_CHILD_WINDOW
#define ERROR_NOT_CHILD_WINDOW 1442L
#endif
#ifndef ERROR_INVALID_THREAD_ID
#define ERROR_INVALID_THREAD_ID 1444L
#endif
#ifndef ERROR_RESOURCE_NOT_FOUND
#define ERROR_RESOURCE_NOT_FOUND 1812L
#endif

// SendMessageTimeoutW writes its result through this pointer type.
typedef DWORD_PTR* PDWORD_PTR;

// ---- procedures and records --------------------------------------------------------------------
typedef LRESULT (*WNDPROC)(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
// DialogBoxParamW and CreateDialogParamW take this type. It has the same four arguments as
// WNDPROC, but its result is INT_PTR rather than LRESULT.
typedef INT_PTR (*DLGPROC)(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
typedef void (*TIMERPROC)(HWND window, UINT message, UINT_PTR id, DWORD time);
// This is the callback type of EnumWindows, EnumChildWindows and EnumThreadWindows, which also
// take the lParam that is handed to it.
typedef BOOL (*WNDENUMPROC)(HWND window, LPARAM lParam);
typedef WNDPROC FARWNDPROC;

// GetMessageW and PeekMessageW fill this record, and DispatchMessageW takes it to reach the window
// named by hwnd.
struct MSG {
    HWND hwnd;
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
    DWORD time;
    POINT pt;
};
typedef MSG* LPMSG;

struct WNDCLASSEXW {
    // cbSize is set to sizeof(WNDCLASSEXW) by the caller. WNDCLASSW below is the same record
    // without cbSize and without hIconSm.
    UINT cbSize;
    UINT style;
    WNDPROC lpfnWndProc;
    // These fields reserve extra bytes per class and per window. GetClassLongPtrW and
    // GetWindowLongPtrW reach those bytes by non-negative offsets, unlike the negative GCL/GWL
    // indexes.
    int cbClsExtra;
    int cbWndExtra;
    HINSTANCE hInstance;
    HICON hIcon;
    HCURSOR hCursor;
    HBRUSH hbrBackground; // a brush, or (HBRUSH)(COLOR_xxx + 1)
    LPCWSTR lpszMenuName;
    LPCWSTR lpszClassName;
    HICON hIconSm;
};
struct WNDCLASSW {
    UINT style;
    WNDPROC lpfnWndProc;
    int cbClsExtra;
    int cbWndExtra;
    HINSTANCE hInstance;
    HICON hIcon;
    HCURSOR hCursor;
    HBRUSH hbrBackground;
    LPCWSTR lpszMenuName;
    LPCWSTR lpszClassName;
};

struct CREATESTRUCTW {
    // lpCreateParams carries the param given as the last argument of CreateWindowExW.
    LPVOID lpCreateParams;
    HINSTANCE hInstance;
    HMENU hMenu;
    HWND hwndParent;
    // The sizes and position are stored as cy, cx, y, x, the reverse of CreateWindowExW's x, y,
    // width, height. Brace initialisation and copies must follow the field names, not the argument
    // order.
    int cy;
    int cx;
    int y;
    int x;
    // style is a signed LONG while CreateWindowExW takes a DWORD, so a style with the top bit set
    // reads as negative here.
    LONG style;
    LPCWSTR lpszName;
    LPCWSTR lpszClass;
    DWORD dwExStyle;
};
typedef CREATESTRUCTW* LPCREATESTRUCTW;

struct PAINTSTRUCT {
    // BeginPaint fills this record and EndPaint takes it back for the same window. rcPaint is the
    // part of the client area to repaint.
    HDC hdc;
    BOOL fErase;
    RECT rcPaint;
    BOOL fRestore;
    BOOL fIncUpdate;
    BYTE rgbReserved[32];
};
typedef PAINTSTRUCT* LPPAINTSTRUCT;

struct WINDOWPOS {
    HWND hwnd;
    HWND hwndInsertAfter;
    int x;
    int y;
    int cx;
    int cy;
    // flags carries SWP_ bits. With SWP_NOSIZE set, cx and cy are not applied; with SWP_NOMOVE
    // set, x and y are not.
    UINT flags;
};
typedef WINDOWPOS* LPWINDOWPOS;

struct MINMAXINFO {
    // Each member is a POINT whose x is a horizontal size or position and whose y is the vertical
    // one.
    POINT ptReserved;
    POINT ptMaxSize;
    POINT ptMaxPosition;
    POINT ptMinTrackSize;
    POINT ptMaxTrackSize;
};

struct NMHDR {
    // idFrom is pointer-sized (UINT_PTR), so it is not truncated to a WORD the way a control id in
    // a template is.
    HWND hwndFrom;
    UINT_PTR idFrom;
    UINT code;
};
typedef NMHDR* LPNMHDR;

struct DRAWITEMSTRUCT {
    // CtlType takes an ODT_ value, itemAction takes ODA_ bits and itemState takes ODS_ bits, all
    // defined below. hDC and rcItem say where to draw.
    UINT CtlType;
    UINT CtlID;
    UINT itemID;
    UINT itemAction;
    UINT itemState;
    HWND hwndItem;
    HDC hDC;
    RECT rcItem;
    ULONG_PTR itemData;
};
typedef DRAWITEMSTRUCT* LPDRAWITEMSTRUCT;
struct MEASUREITEMSTRUCT {
    UINT CtlType;
    UINT CtlID;
    UINT itemID;
    UINT itemWidth;
    UINT itemHeight;
    ULONG_PTR itemData;
};
typedef MEASUREITEMSTRUCT* LPMEASUREITEMSTRUCT;

struct HELPINFO {
    UINT cbSize;
    // iContextType is HELPINFO_WINDOW or HELPINFO_MENUITEM, and that choice decides whether
    // hItemHandle and iCtrlId refer to a window or a menu item.
    int iContextType;
    int iCtrlId;
    HANDLE hItemHandle;
    DWORD_PTR dwContextId;
    POINT MousePos;
};
typedef HELPINFO* LPHELPINFO;
#define HELPINFO_WINDOW 0x0001
#define HELPINFO_MENUITEM 0x0002

struct STYLESTRUCT {
    // This record carries the old and new style values of WM_STYLECHANGING and WM_STYLECHANGED.
    DWORD styleOld;
    DWORD styleNew;
};

// ---- window messages ---------------------------------------------------------------------------
#define WM_NULL 0x0000
#define WM_CREATE 0x0001
#define WM_DESTROY 0x0002
#define WM_MOVE 0x0003
#define WM_SIZE 0x0005
#define WM_ACTIVATE 0x0006
#define WM_SETFOCUS 0x0007
#define WM_KILLFOCUS 0x0008
#define WM_ENABLE 0x000A
#define WM_SETREDRAW 0x000B
#define WM_SETTEXT 0x000C
#define WM_GETTEXT 0x000D
#define WM_GETTEXTLENGTH 0x000E
#define WM_PAINT 0x000F
#define WM_CLOSE 0x0010
#define WM_QUIT 0x0012
#define WM_ERASEBKGND 0x0014
#define WM_SYSCOLORCHANGE 0x0015
#define WM_SHOWWINDOW 0x0018
// WM_SETTINGCHANGE and WM_WININICHANGE are two names for 0x001A. A switch may list only one of
// them, or the compiler rejects the duplicate case.
#define WM_SETTINGCHANGE 0x001A
#define WM_WININICHANGE 0x001A
#define WM_DEVMODECHANGE 0x001B
#define WM_ACTIVATEAPP 0x001C
#define WM_FONTCHANGE 0x001D
#define WM_CANCELMODE 0x001F
#define WM_SETCURSOR 0x0020
#define WM_MOUSEACTIVATE 0x0021
#define WM_GETMINMAXINFO 0x0024
#define WM_NEXTDLGCTL 0x0028
#define WM_DRAWITEM 0x002B
#define WM_MEASUREITEM 0x002C
#define WM_DELETEITEM 0x002D
#define WM_VKEYTOITEM 0x002E
#define WM_CHARTOITEM 0x002F
#define WM_SETFONT 0x0030
#define WM_GETFONT 0x0031
#define WM_QUERYDRAGICON 0x0037
#define WM_COMPAREITEM 0x0039
#define WM_WINDOWPOSCHANGING 0x0046
#define WM_WINDOWPOSCHANGED 0x0047
#define WM_NOTIFY 0x004E
#define WM_HELP 0x0053
#define WM_NOTIFYFORMAT 0x0055
#define WM_CONTEXTMENU 0x007B
#define WM_STYLECHANGING 0x007C
#define WM_STYLECHANGED 0x007D
#define WM_GETICON 0x007F
#define WM_SETICON 0x0080
#define WM_NCCREATE 0x0081
#define WM_NCDESTROY 0x0082
#define WM_NCCALCSIZE 0x0083
#define WM_NCHITTEST 0x0084
#define WM_NCPAINT 0x0085
#define WM_NCACTIVATE 0x0086
#define WM_GETDLGCODE 0x0087
// WM_KEYFIRST..WM_KEYLAST (0x0100..0x0109) and WM_MOUSEFIRST..WM_MOUSELAST (0x0200..0x020E) are
// ranges to pass as first and last to GetMessageW or PeekMessageW.
#define WM_KEYFIRST 0x0100
#define WM_KEYDOWN 0x0100
#define WM_KEYUP 0x0101
#define WM_CHAR 0x0102
#define WM_SYSKEYDOWN 0x0104
#define WM_SYSKEYUP 0x0105
#define WM_SYSCHAR 0x0106
#define WM_KEYLAST 0x0109
#define WM_INITDIALOG 0x0110
#define WM_COMMAND 0x0111
#define WM_SYSCOMMAND 0x0112
#define WM_TIMER 0x0113
#define WM_HSCROLL 0x0114
#define WM_VSCROLL 0x0115
#define WM_INITMENU 0x0116
#define WM_INITMENUPOPUP 0x0117
#define WM_MENUSELECT 0x011F
#define WM_ENTERIDLE 0x0121
#define WM_UNINITMENUPOPUP 0x0125
#define WM_CTLCOLORMSGBOX 0x0132
#define WM_CTLCOLOREDIT 0x0133
#define WM_CTLCOLORLISTBOX 0x0134
#define WM_CTLCOLORBTN 0x0135
#define WM_CTLCOLORDLG 0x0136
#define WM_CTLCOLORSCROLLBAR 0x0137
#define WM_CTLCOLORSTATIC 0x0138
#define WM_MOUSEFIRST 0x0200
#define WM_MOUSEMOVE 0x0200
#define WM_LBUTTONDOWN 0x0201
#define WM_LBUTTONUP 0x0202
#define WM_LBUTTONDBLCLK 0x0203
#define WM_RBUTTONDOWN 0x0204
#define WM_RBUTTONUP 0x0205
#define WM_RBUTTONDBLCLK 0x0206
#define WM_MBUTTONDOWN 0x0207
#define WM_MBUTTONUP 0x0208
#define WM_MOUSEWHEEL 0x020A
#define WM_MOUSELAST 0x020E
// One wheel notch is 120. A delta of 240 is two notches, and -120 is one notch the other way.
#define WHEEL_DELTA 120
#define WM_PARENTNOTIFY 0x0210
#define WM_ENTERMENULOOP 0x0211
#define WM_EXITMENULOOP 0x0212
#define WM_CAPTURECHANGED 0x0215
#define WM_MOUSEHOVER 0x02A1
#define WM_MOUSELEAVE 0x02A3
#define WM_PRINT 0x0317
#define WM_PRINTCLIENT 0x0318
#define WM_QUERYNEWPALETTE 0x030F
#define WM_PALETTEISCHANGING 0x0310
#define WM_PALETTECHANGED 0x0311
#define WM_THEMECHANGED 0x031A
// Values from 0x0400 up belong to a window class's own messages. The DM_ messages below take
// WM_USER+0..+2, so a dialog's private messages start at WM_USER+3 or use WM_APP (0x8000).
#define WM_USER 0x0400
#define WM_APP 0x8000

// Mouse key state in wParam of mouse messages.
#define MK_LBUTTON 0x0001
#define MK_RBUTTON 0x0002
#define MK_SHIFT 0x0004
#define MK_CONTROL 0x0008
#define MK_MBUTTON 0x0010

// WM_ACTIVATE
#define WA_INACTIVE 0
#define WA_ACTIVE 1
#define WA_CLICKACTIVE 2
// WM_SIZE
#define SIZE_RESTORED 0
#define SIZE_MINIMIZED 1
#define SIZE_MAXIMIZED 2
// WM_SETICON / WM_GETICON
#define ICON_SMALL 0
#define ICON_BIG 1
#define ICON_SMALL2 2
// WM_NOTIFYFORMAT
#define NFR_ANSI 1
#define NFR_UNICODE 2
#define NF_QUERY 3
#define NF_REQUERY 4
// WM_NCHITTEST results
#define HTERROR (-2)
#define HTTRANSPARENT (-1)
#define HTNOWHERE 0
#define HTCLIENT 1
#define HTCAPTION 2
#define HTSYSMENU 3
#define HTBORDER 18
#define HTCLOSE 20
// WM_SYSCOMMAND
#define SC_SIZE 0xF000
#define SC_MOVE 0xF010
#define SC_MINIMIZE 0xF020
#define SC_MAXIMIZE 0xF030
#define SC_CLOSE 0xF060
#define SC_RESTORE 0xF120
#define SC_CONTEXTHELP 0xF180
// WM_MOUSEACTIVATE
#define MA_ACTIVATE 1
#define MA_NOACTIVATE 3

// Scroll codes of WM_HSCROLL and WM_VSCROLL.
#define SB_LINEUP 0
// The scroll codes alias in pairs (SB_LINEUP and SB_LINELEFT are both 0), so one handler serves
// both WM_HSCROLL and WM_VSCROLL. SB_HORZ..SB_BOTH instead choose the bar in the scroll functions
// and reuse 0..3.
#define SB_LINELEFT 0
#define SB_LINEDOWN 1
#define SB_LINERIGHT 1
#define SB_PAGEUP 2
#define SB_PAGELEFT 2
#define SB_PAGEDOWN 3
#define SB_PAGERIGHT 3
#define SB_THUMBPOSITION 4
#define SB_THUMBTRACK 5
#define SB_TOP 6
#define SB_LEFT 6
#define SB_BOTTOM 7
#define SB_RIGHT 7
#define SB_ENDSCROLL 8
#define SB_HORZ 0
#define SB_VERT 1
#define SB_CTL 2
#define SB_BOTH 3

// Owner-drawn items.
#define ODT_MENU 1
#define ODT_LISTBOX 2
#define ODT_COMBOBOX 3
#define ODT_BUTTON 4
#define ODT_STATIC 5
// ODA_ bits belong in itemAction and ODS_ bits in itemState. ODA_FOCUS and ODS_DISABLED are both
// 4, so test each against its own field.
#define ODA_DRAWENTIRE 0x0001
#define ODA_SELECT 0x0002
#define ODA_FOCUS 0x0004
#define ODS_SELECTED 0x0001
#define ODS_GRAYED 0x0002
#define ODS_DISABLED 0x0004
#define ODS_CHECKED 0x0008
#define ODS_FOCUS 0x0010
#define ODS_DEFAULT 0x0020
#define ODS_COMBOBOXEDIT 0x1000
#define ODS_HOTLIGHT 0x0040
#define ODS_NOACCEL 0x0100
#define ODS_NOFOCUSRECT 0x0200

// Virtual keys the controls and dialogs act on.
#define VK_BACK 0x08
#define VK_TAB 0x09
#define VK_RETURN 0x0D
#define VK_SHIFT 0x10
#define VK_CONTROL 0x11
#define VK_MENU 0x12
#define VK_ESCAPE 0x1B
#define VK_SPACE 0x20
#define VK_PRIOR 0x21
#define VK_NEXT 0x22
#define VK_END 0x23
#define VK_HOME 0x24
#define VK_LEFT 0x25
#define VK_UP 0x26
#define VK_RIGHT 0x27
#define VK_DOWN 0x28
#define VK_DELETE 0x2E
#define VK_F1 0x70
#define VK_F4 0x73

// ---- class and window styles -------------------------------------------------------------------
#define CS_VREDRAW 0x0001
// These are class-style bits, combined in the style field of WNDCLASSEXW and WNDCLASSW; for
// example, CS_HREDRAW | CS_VREDRAW is 0x0003.
#define CS_HREDRAW 0x0002
#define CS_DBLCLKS 0x0008
#define CS_OWNDC 0x0020
#define CS_CLASSDC 0x0040
#define CS_PARENTDC 0x0080
#define CS_NOCLOSE 0x0200
#define CS_SAVEBITS 0x0800
#define CS_GLOBALCLASS 0x4000
#define CS_DROPSHADOW 0x00020000

// The cast of 0x80000000 makes this INT_MIN, -2147483648, given to CreateWindowExW in place of a
// position or size.
#define CW_USEDEFAULT ((int)0x80000000)

// Window longs (GetWindowLongPtrW) and class longs (GetClassLongPtrW).
#define GWLP_WNDPROC (-4)
// Negative indexes name built-in fields. GWLP_HWNDPARENT and GCLP_MENUNAME are both -8, but one is
// a window long and the other a class long, so each goes only to its own function.
#define GWLP_HINSTANCE (-6)
#define GWLP_HWNDPARENT (-8)
#define GWLP_ID (-12)
#define GWL_STYLE (-16)
#define GWL_EXSTYLE (-20)
#define GWLP_USERDATA (-21)
// GWL_ID and GWL_USERDATA are the same numbers as the GWLP_ names, so the two spellings reach the
// same field.
#define GWL_ID GWLP_ID
#define GWL_USERDATA GWLP_USERDATA
#define GCLP_MENUNAME (-8)
#define GCLP_HBRBACKGROUND (-10)
#define GCLP_HCURSOR (-12)
#define GCLP_HICON (-14)
#define GCLP_HMODULE (-16)
#define GCL_CBWNDEXTRA (-18)
#define GCL_CBCLSEXTRA (-20)
#define GCLP_WNDPROC (-24)
#define GCL_STYLE (-26)
#define GCW_ATOM (-32)
#define GCLP_HICONSM (-34)

// The dialog's own slots in its window extra bytes (64-bit layout).
#define DWLP_MSGRESULT 0
#define DWLP_DLGPROC 8
#define DWLP_USER 16
// This reserves 48 bytes; the three slots above end at byte 24.
#define DLGWINDOWEXTRA 48

// GetWindow relations and GetAncestor.
#define GW_HWNDFIRST 0
#define GW_HWNDLAST 1
#define GW_HWNDNEXT 2
#define GW_HWNDPREV 3
#define GW_OWNER 4
#define GW_CHILD 5
#define GW_ENABLEDPOPUP 6
#define GA_PARENT 1
#define GA_ROOT 2
#define GA_ROOTOWNER 3

// ShowWindow
#define SW_HIDE 0
// Several names share a value (SW_NORMAL with SW_SHOWNORMAL, SW_MAXIMIZE with SW_SHOWMAXIMIZED),
// so a switch lists only one of each pair.
#define SW_SHOWNORMAL 1
#define SW_NORMAL 1
#define SW_SHOWMINIMIZED 2
#define SW_SHOWMAXIMIZED 3
#define SW_MAXIMIZE 3
#define SW_SHOWNOACTIVATE 4
#define SW_SHOW 5
#define SW_MINIMIZE 6
#define SW_SHOWMINNOACTIVE 7
#define SW_SHOWNA 8
#define SW_RESTORE 9
#define SW_SHOWDEFAULT 10

// SetWindowPos
#define SWP_NOSIZE 0x0001
// These bits combine in SetWindowPos's flags and in WINDOWPOS.flags; SWP_NOMOVE | SWP_NOSIZE |
// SWP_NOZORDER is 0x0007.
#define SWP_NOMOVE 0x0002
#define SWP_NOZORDER 0x0004
#define SWP_NOREDRAW 0x0008
#define SWP_NOACTIVATE 0x0010
#define SWP_FRAMECHANGED 0x0020
#define SWP_SHOWWINDOW 0x0040
#define SWP_HIDEWINDOW 0x0080
#define SWP_NOCOPYBITS 0x0100
#define SWP_NOOWNERZORDER 0x0200
#define SWP_NOSENDCHANGING 0x0400
#define SWP_DEFERERASE 0x2000
#define SWP_ASYNCWINDOWPOS 0x4000
// HWND_TOP and HWND_DESKTOP are both the null handle. HWND_TOP, HWND_BOTTOM, HWND_TOPMOST and
// HWND_NOTOPMOST are meant for SetWindowPos's insertAfter argument.
#define HWND_TOP ((HWND)0)
#define HWND_BOTTOM ((HWND)1)
#define HWND_TOPMOST ((HWND)-1)
#define HWND_NOTOPMOST ((HWND)-2)
#define HWND_MESSAGE ((HWND)-3)
#define HWND_BROADCAST ((HWND)0xffff)
#define HWND_DESKTOP ((HWND)0)

// RedrawWindow
#define RDW_INVALIDATE 0x0001
// These bits combine in RedrawWindow's flags; RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW is
// 0x0105.
#define RDW_INTERNALPAINT 0x0002
#define RDW_ERASE 0x0004
#define RDW_VALIDATE 0x0008
#define RDW_NOINTERNALPAINT 0x0010
#define RDW_NOERASE 0x0020
#define RDW_NOCHILDREN 0x0040
#define RDW_ALLCHILDREN 0x0080
#define RDW_UPDATENOW 0x0100
#define RDW_ERASENOW 0x0200
#define RDW_FRAME 0x0400
#define RDW_NOFRAME 0x0800

// GetDCEx
#define DCX_WINDOW 0x00000001
// These are bit flags for GetDCEx's flags argument, combined with OR. DCX_EXCLUDERGN and
// DCX_INTERSECTRGN refer to its clip region.
#define DCX_CACHE 0x00000002
#define DCX_CLIPCHILDREN 0x00000008
#define DCX_CLIPSIBLINGS 0x00000010
#define DCX_PARENTCLIP 0x00000020
#define DCX_EXCLUDERGN 0x00000040
#define DCX_INTERSECTRGN 0x00000080

// PeekMessage
#define PM_NOREMOVE 0x0000
// PM_NOREMOVE is 0, so leaving PM_REMOVE out of PeekMessageW's remove argument leaves the message
// queued. PM_NOYIELD is a separate bit that combines with either.
#define PM_REMOVE 0x0001
#define PM_NOYIELD 0x0002
// Which kinds of message PeekMessage takes (none of these: every kind).
#define PM_QS_INPUT (QS_INPUT << 16)
// These are QS_ masks shifted into the top half of the remove argument: PM_QS_INPUT is 0x00070000,
// PM_QS_POSTMESSAGE 0x00980000, PM_QS_PAINT 0x00200000 and PM_QS_SENDMESSAGE 0x00400000. They name
// QS_ macros defined just below, which is fine because a macro expands where it is used.
#define PM_QS_POSTMESSAGE ((QS_POSTMESSAGE | QS_HOTKEY | QS_TIMER) << 16)
#define PM_QS_PAINT (QS_PAINT << 16)
#define PM_QS_SENDMESSAGE (QS_SENDMESSAGE << 16)
// MsgWaitForMultipleObjects
#define QS_KEY 0x0001
// These bits go in MsgWaitForMultipleObjects' wakeMask and GetQueueStatus's flags. QS_INPUT is
// 0x0007; QS_ALLINPUT, 0x04FF, covers every bit named here plus 0x0400.
#define QS_MOUSEMOVE 0x0002
#define QS_MOUSEBUTTON 0x0004
#define QS_POSTMESSAGE 0x0008
#define QS_TIMER 0x0010
#define QS_PAINT 0x0020
#define QS_SENDMESSAGE 0x0040
#define QS_HOTKEY 0x0080
#define QS_MOUSE (QS_MOUSEMOVE | QS_MOUSEBUTTON)
#define QS_INPUT (QS_MOUSE | QS_KEY)
#define QS_ALLINPUT 0x04FF
// SendMessageTimeout
#define SMTO_NORMAL 0x0000
// SMTO_NORMAL is 0, so SMTO_BLOCK and SMTO_ABORTIFHUNG are bits added to it in
// SendMessageTimeoutW's flags.
#define SMTO_BLOCK 0x0001
#define SMTO_ABORTIFHUNG 0x0002

// ---- dialogs -----------------------------------------------------------------------------------
#define DM_GETDEFID (WM_USER + 0)
// These three dialog messages take the first values from WM_USER (0x0400, 0x0401 and 0x0402).
#define DM_SETDEFID (WM_USER + 1)
#define DM_REPOSITION (WM_USER + 2)
#define DC_HASDEFID 0x534B
// A control returns these bits for WM_GETDLGCODE. DLGC_WANTALLKEYS and DLGC_WANTMESSAGE are the
// same bit, 0x0004.
#define DLGC_WANTARROWS 0x0001
#define DLGC_WANTTAB 0x0002
#define DLGC_WANTALLKEYS 0x0004
#define DLGC_WANTMESSAGE 0x0004
#define DLGC_HASSETSEL 0x0008
#define DLGC_DEFPUSHBUTTON 0x0010
#define DLGC_UNDEFPUSHBUTTON 0x0020
#define DLGC_RADIOBUTTON 0x0040
#define DLGC_WANTCHARS 0x0080
#define DLGC_STATIC 0x0100
#define DLGC_BUTTON 0x2000

// The binary template shapes (the fixed parts; the variable parts follow them in memory).
#pragma pack(push, 2)
struct DLGTEMPLATE {
    // With 2-byte packing the record is 18 bytes (4 + 4 + 2 + 4×2). Natural alignment would pad it
    // to 20, and the variable parts that follow would then be read from the wrong offset.
    DWORD style;
    DWORD dwExtendedStyle;
    // cdit is the count of DLGITEMTEMPLATE records that come after the dialog's own variable part.
    WORD cdit;
    short x;
    short y;
    short cx;
    short cy;
};
struct DLGITEMTEMPLATE {
    // This record is also 18 bytes under the same packing (4 + 4 + 4×2 + 2), and each item's
    // variable part follows it.
    DWORD style;
    DWORD dwExtendedStyle;
    short x;
    short y;
    short cx;
    short cy;
    // The id is a WORD, so a control id above 65535 cannot be carried in a template.
    WORD id;
};
#pragma pack(pop)
// Both names are the same pointer type to the fixed part of a template.
typedef const DLGTEMPLATE* LPCDLGTEMPLATEW;
typedef const DLGTEMPLATE* LPCDLGTEMPLATE;

// ---- buttons -----------------------------------------------------------------------------------
#define BM_GETCHECK 0x00F0
#define BM_SETCHECK 0x00F1
#define BM_GETSTATE 0x00F2
#define BM_SETSTATE 0x00F3
#define BM_SETSTYLE 0x00F4
#define BM_CLICK 0x00F5
#define BM_GETIMAGE 0x00F6
#define BM_SETIMAGE 0x00F7
#define BM_SETDONTCLICK 0x00F8
// BST_ values are what BM_GETCHECK returns and what BM_SETCHECK and CheckDlgButton take.
// BST_PUSHED and BST_FOCUS are further bits seen through BM_GETSTATE.
#define BST_UNCHECKED 0x0000
#define BST_CHECKED 0x0001
#define BST_INDETERMINATE 0x0002
#define BST_PUSHED 0x0004
#define BST_FOCUS 0x0008
#define BN_CLICKED 0
#define BN_PAINT 1
// BN_HILITE/BN_PUSHED, BN_UNHILITE/BN_UNPUSHED and BN_DOUBLECLICKED/BN_DBLCLK are pairs of names
// for 2, 3 and 5.
#define BN_HILITE 2
#define BN_PUSHED 2
#define BN_UNHILITE 3
#define BN_UNPUSHED 3
#define BN_DISABLE 4
#define BN_DOUBLECLICKED 5
#define BN_DBLCLK 5
#define BN_SETFOCUS 6
#define BN_KILLFOCUS 7

// ---- statics -----------------------------------------------------------------------------------
#define STM_SETICON 0x0170
#define STM_GETICON 0x0171
#define STM_SETIMAGE 0x0172
#define STM_GETIMAGE 0x0173
// STN_ values are notification codes, numbered apart from the STM_ messages above, so STN_CLICKED
// being 0 does not clash with any message.
#define STN_CLICKED 0
#define STN_DBLCLK 1
#define STN_ENABLE 2
#define STN_DISABLE 3

// ---- edits -------------------------------------------------------------------------------------
#define EM_GETSEL 0x00B0
// EM_LIMITTEXT and EM_SETLIMITTEXT are both 0x00C5, so a switch lists only one of them.
#define EM_SETSEL 0x00B1
#define EM_GETRECT 0x00B2
#define EM_SCROLLCARET 0x00B7
#define EM_GETMODIFY 0x00B8
#define EM_SETMODIFY 0x00B9
#define EM_GETLINECOUNT 0x00BA
#define EM_LINEINDEX 0x00BB
#define EM_LINELENGTH 0x00C1
#define EM_REPLACESEL 0x00C2
#define EM_GETLINE 0x00C4
#define EM_LIMITTEXT 0x00C5
#define EM_SETLIMITTEXT 0x00C5
#define EM_CANUNDO 0x00C6
#define EM_UNDO 0x00C7
#define EM_LINEFROMCHAR 0x00C9
#define EM_SETPASSWORDCHAR 0x00CC
#define EM_EMPTYUNDOBUFFER 0x00CD
#define EM_GETFIRSTVISIBLELINE 0x00CE
#define EM_SETREADONLY 0x00CF
#define EM_GETPASSWORDCHAR 0x00D2
#define EM_SETMARGINS 0x00D3
#define EM_GETMARGINS 0x00D4
#define EM_GETLIMITTEXT 0x00D5
// EN_ values are notification codes, not messages. They live in a separate numbering from the EM_
// messages above.
#define EN_SETFOCUS 0x0100
#define EN_KILLFOCUS 0x0200
#define EN_CHANGE 0x0300
#define EN_UPDATE 0x0400
#define EN_ERRSPACE 0x0500
#define EN_MAXTEXT 0x0501
#define EN_HSCROLL 0x0601
#define EN_VSCROLL 0x0602

// ---- list boxes --------------------------------------------------------------------------------
#define LB_OKAY 0
// LB_ERR (-1) and LB_ERRSPACE (-2) come back through a signed LRESULT, so compare the result as a
// signed value.
#define LB_ERR (-1)
#define LB_ERRSPACE (-2)
#define LB_ADDSTRING 0x0180
#define LB_INSERTSTRING 0x0181
#define LB_DELETESTRING 0x0182
#define LB_RESETCONTENT 0x0184
#define LB_SETSEL 0x0185
#define LB_SETCURSEL 0x0186
#define LB_GETSEL 0x0187
#define LB_GETCURSEL 0x0188
#define LB_GETTEXT 0x0189
#define LB_GETTEXTLEN 0x018A
#define LB_GETCOUNT 0x018B
#define LB_SELECTSTRING 0x018C
#define LB_GETTOPINDEX 0x018E
#define LB_FINDSTRING 0x018F
#define LB_GETSELCOUNT 0x0190
#define LB_GETSELITEMS 0x0191
#define LB_SETTOPINDEX 0x0197
#define LB_GETITEMRECT 0x0198
#define LB_GETITEMDATA 0x0199
#define LB_SETITEMDATA 0x019A
#define LB_SETCARETINDEX 0x019E
#define LB_GETCARETINDEX 0x019F
#define LB_SETITEMHEIGHT 0x01A0
#define LB_GETITEMHEIGHT 0x01A1
#define LB_FINDSTRINGEXACT 0x01A2
#define LB_ITEMFROMPOINT 0x01A9
// When read through HIWORD, which yields an unsigned WORD, -2 arrives as 0xFFFE, so compare
// against (WORD)LBN_ERRSPACE. CBN_ERRSPACE below is -1, not -2.
#define LBN_ERRSPACE (-2)
#define LBN_SELCHANGE 1
#define LBN_DBLCLK 2
#define LBN_SELCANCEL 3
#define LBN_SETFOCUS 4
#define LBN_KILLFOCUS 5

// ---- combo boxes -------------------------------------------------------------------------------
#define CB_OKAY 0
// CB_ERR and CB_ERRSPACE carry the same values as LB_ERR and LB_ERRSPACE, -1 and -2.
#define CB_ERR (-1)
#define CB_ERRSPACE (-2)
#define CB_GETEDITSEL 0x0140
#define CB_LIMITTEXT 0x0141
#define CB_SETEDITSEL 0x0142
#define CB_ADDSTRING 0x0143
#define CB_DELETESTRING 0x0144
#define CB_GETCOUNT 0x0146
#define CB_GETCURSEL 0x0147
#define CB_GETLBTEXT 0x0148
#define CB_GETLBTEXTLEN 0x0149
#define CB_INSERTSTRING 0x014A
#define CB_RESETCONTENT 0x014B
#define CB_FINDSTRING 0x014C
#define CB_SELECTSTRING 0x014D
#define CB_SETCURSEL 0x014E
#define CB_SHOWDROPDOWN 0x014F
#define CB_GETITEMDATA 0x0150
#define CB_SETITEMDATA 0x0151
#define CB_GETDROPPEDCONTROLRECT 0x0152
#define CB_SETITEMHEIGHT 0x0153
#define CB_GETITEMHEIGHT 0x0154
#define CB_SETEXTENDEDUI 0x0155
#define CB_GETEXTENDEDUI 0x0156
#define CB_GETDROPPEDSTATE 0x0157
#define CB_FINDSTRINGEXACT 0x0158
#define CB_GETTOPINDEX 0x015B
#define CB_SETTOPINDEX 0x015C
#define CB_GETDROPPEDWIDTH 0x015F
#define CB_SETDROPPEDWIDTH 0x0160
// Read through HIWORD, -1 arrives as 0xFFFF.
#define CBN_ERRSPACE (-1)
#define CBN_SELCHANGE 1
#define CBN_DBLCLK 2
#define CBN_SETFOCUS 3
#define CBN_KILLFOCUS 4
#define CBN_EDITCHANGE 5
#define CBN_EDITUPDATE 6
#define CBN_DROPDOWN 7
#define CBN_CLOSEUP 8
#define CBN_SELENDOK 9
#define CBN_SELENDCANCEL 10

// ---- scroll bars -------------------------------------------------------------------------------
#define SBM_SETPOS 0x00E0
#define SBM_GETPOS 0x00E1
#define SBM_SETRANGE 0x00E2
#define SBM_GETRANGE 0x00E3
#define SIF_RANGE 0x0001
#define SIF_PAGE 0x0002
#define SIF_POS 0x0004
#define SIF_DISABLENOSCROLL 0x0008
#define SIF_TRACKPOS 0x0010
// SIF_ALL is 0x0017 and leaves out SIF_DISABLENOSCROLL, which has to be added by hand when wanted.
#define SIF_ALL (SIF_RANGE | SIF_PAGE | SIF_POS | SIF_TRACKPOS)
struct SCROLLINFO {
    // cbSize is set to sizeof(SCROLLINFO), and fMask's SIF_ bits choose which of the remaining
    // fields are read or written.
    UINT cbSize;
    UINT fMask;
    int nMin;
    int nMax;
    UINT nPage;
    int nPos;
    int nTrackPos;
};
typedef SCROLLINFO* LPSCROLLINFO;

// ---- message boxes -----------------------------------------------------------------------------
#define MB_OK 0x00000000
#define MB_OKCANCEL 0x00000001
#define MB_ABORTRETRYIGNORE 0x00000002
#define MB_YESNOCANCEL 0x00000003
#define MB_YESNO 0x00000004
#define MB_RETRYCANCEL 0x00000005
#define MB_CANCELTRYCONTINUE 0x00000006
// The type argument packs fields into 4-bit groups. MB_YESNO | MB_ICONQUESTION | MB_DEFBUTTON2 is
// 0x124, and the masks pick out 0x4, 0x20 and 0x100 again.
#define MB_TYPEMASK 0x0000000F
#define MB_ICONHAND 0x00000010
#define MB_ICONERROR MB_ICONHAND
#define MB_ICONSTOP MB_ICONHAND
#define MB_ICONQUESTION 0x00000020
#define MB_ICONEXCLAMATION 0x00000030
#define MB_ICONWARNING MB_ICONEXCLAMATION
#define MB_ICONASTERISK 0x00000040
#define MB_ICONINFORMATION MB_ICONASTERISK
#define MB_ICONMASK 0x000000F0
#define MB_DEFBUTTON1 0x00000000
#define MB_DEFBUTTON2 0x00000100
#define MB_DEFBUTTON3 0x00000200
#define MB_DEFBUTTON4 0x00000300
#define MB_DEFMASK 0x00000F00
#define MB_APPLMODAL 0x00000000
#define MB_SYSTEMMODAL 0x00001000
#define MB_TASKMODAL 0x00002000
#define MB_HELP 0x00004000
#define MB_SETFOREGROUND 0x00010000
#define MB_DEFAULT_DESKTOP_ONLY 0x00020000
#define MB_TOPMOST 0x00040000
#define MB_RIGHT 0x00080000
#define MB_RTLREADING 0x00100000
#define MB_SERVICE_NOTIFICATION 0x00200000

// ---- menus -------------------------------------------------------------------------------------
#define MF_INSERT 0x00000000
// MF_ bits overlap. 0x0080 is MF_CHANGE, MF_HILITE and MF_END; 0x0100 is MF_APPEND and
// MF_OWNERDRAW; 0x1000 is MF_REMOVE and MF_DEFAULT. Which meaning applies depends on the function
// or field that reads the value.
#define MF_CHANGE 0x00000080
#define MF_APPEND 0x00000100
#define MF_DELETE 0x00000200
#define MF_REMOVE 0x00001000
// MF_BYCOMMAND is 0, so an item is found by command id unless MF_BYPOSITION (0x0400) is given.
#define MF_BYCOMMAND 0x00000000
#define MF_BYPOSITION 0x00000400
#define MF_SEPARATOR 0x00000800
#define MF_ENABLED 0x00000000
#define MF_GRAYED 0x00000001
#define MF_DISABLED 0x00000002
#define MF_UNCHECKED 0x00000000
#define MF_CHECKED 0x00000008
#define MF_STRING 0x00000000
#define MF_BITMAP 0x00000004
#define MF_OWNERDRAW 0x00000100
#define MF_POPUP 0x00000010
#define MF_MENUBARBREAK 0x00000020
#define MF_MENUBREAK 0x00000040
#define MF_HILITE 0x00000080
#define MF_DEFAULT 0x00001000
#define MF_END 0x00000080
#define MFT_STRING MF_STRING
#define MFT_SEPARATOR MF_SEPARATOR
#define MFT_RADIOCHECK 0x00000200
// MFS_GRAYED is 3, the same as MF_GRAYED | MF_DISABLED, and MFS_DISABLED shares that value.
#define MFS_GRAYED 0x00000003
#define MFS_DISABLED MFS_GRAYED
#define MFS_CHECKED MF_CHECKED
#define MFS_HILITE MF_HILITE
#define MFS_ENABLED MF_ENABLED
#define MFS_DEFAULT MF_DEFAULT
// These fMask bits of MENUITEMINFOW choose which of its fields InsertMenuItemW, GetMenuItemInfoW
// and SetMenuItemInfoW use.
#define MIIM_STATE 0x00000001
#define MIIM_ID 0x00000002
#define MIIM_SUBMENU 0x00000004
#define MIIM_CHECKMARKS 0x00000008
#define MIIM_TYPE 0x00000010
#define MIIM_DATA 0x00000020
#define MIIM_STRING 0x00000040
#define MIIM_BITMAP 0x00000080
#define MIIM_FTYPE 0x00000100
struct MENUITEMINFOW {
    // cbSize is set to sizeof(MENUITEMINFOW) before the record is passed.
    UINT cbSize;
    UINT fMask;
    UINT fType;
    UINT fState;
    UINT wID;
    HMENU hSubMenu;
    HBITMAP hbmpChecked;
    HBITMAP hbmpUnchecked;
    ULONG_PTR dwItemData;
    // dwTypeData is an LPWSTR despite its prefix. cch goes with it as the text's length.
    LPWSTR dwTypeData;
    UINT cch;
    HBITMAP hbmpItem;
};
typedef MENUITEMINFOW* LPMENUITEMINFOW;
typedef const MENUITEMINFOW* LPCMENUITEMINFOW;
// The left, top and left-button choices are all 0, so they apply whenever no other alignment or
// button bit is given.
#define TPM_LEFTBUTTON 0x0000
#define TPM_RIGHTBUTTON 0x0002
#define TPM_LEFTALIGN 0x0000
#define TPM_CENTERALIGN 0x0004
#define TPM_RIGHTALIGN 0x0008
#define TPM_TOPALIGN 0x0000
#define TPM_VCENTERALIGN 0x0010
#define TPM_BOTTOMALIGN 0x0020
#define TPM_NONOTIFY 0x0080
#define TPM_RETURNCMD 0x0100

// ---- icons, cursors and images -----------------------------------------------------------------
#define IMAGE_BITMAP 0
// These values are the type argument of LoadImageW and CopyImage.
#define IMAGE_ICON 1
#define IMAGE_CURSOR 2
// These are bit flags for the flags argument of LoadImageW, CopyImage and
// CreateIconFromResourceEx.
#define LR_DEFAULTSIZE 0x00000040
#define LR_LOADFROMFILE 0x00000010
#define LR_SHARED 0x00008000
#define LR_CREATEDIBSECTION 0x00002000
#define LR_LOADTRANSPARENT 0x00000020
#define LR_COPYDELETEORG 0x00000008
#define DI_MASK 0x0001
#define DI_IMAGE 0x0002
// DI_NORMAL is DI_MASK | DI_IMAGE, that is 3.
#define DI_NORMAL 0x0003
#define DI_COMPAT 0x0004
#define DI_DEFAULTSIZE 0x0008
// System cursors and icons (MAKEINTRESOURCE values).
#define IDC_ARROW MAKEINTRESOURCEW(32512)
// IDC_ and IDI_ names reuse numbers (IDC_ARROW and IDI_APPLICATION are both 32512). Passing the
// name to LoadCursorW or to LoadIconW decides which image is meant.
#define IDC_IBEAM MAKEINTRESOURCEW(32513)
#define IDC_WAIT MAKEINTRESOURCEW(32514)
#define IDC_CROSS MAKEINTRESOURCEW(32515)
#define IDC_UPARROW MAKEINTRESOURCEW(32516)
#define IDC_SIZENWSE MAKEINTRESOURCEW(32642)
#define IDC_SIZENESW MAKEINTRESOURCEW(32643)
#define IDC_SIZEWE MAKEINTRESOURCEW(32644)
#define IDC_SIZENS MAKEINTRESOURCEW(32645)
#define IDC_SIZEALL MAKEINTRESOURCEW(32646)
#define IDC_NO MAKEINTRESOURCEW(32648)
#define IDC_HAND MAKEINTRESOURCEW(32649)
#define IDC_APPSTARTING MAKEINTRESOURCEW(32650)
#define IDC_HELP MAKEINTRESOURCEW(32651)
#define IDI_APPLICATION MAKEINTRESOURCEW(32512)
#define IDI_HAND MAKEINTRESOURCEW(32513)
#define IDI_ERROR IDI_HAND
#define IDI_QUESTION MAKEINTRESOURCEW(32514)
#define IDI_EXCLAMATION MAKEINTRESOURCEW(32515)
#define IDI_WARNING IDI_EXCLAMATION
#define IDI_ASTERISK MAKEINTRESOURCEW(32516)
#define IDI_INFORMATION IDI_ASTERISK
#define IDI_WINLOGO MAKEINTRESOURCEW(32517)
#define IDI_SHIELD MAKEINTRESOURCEW(32518)
struct ICONINFO {
    // An icon or cursor is described by two bitmaps, a mask and a colour image, with the hotspot
    // as a pixel position.
    BOOL fIcon;
    DWORD xHotspot;
    DWORD yHotspot;
    HBITMAP hbmMask;
    HBITMAP hbmColor;
};
typedef ICONINFO* PICONINFO;

// ---- system metrics, colours and parameters ----------------------------------------------------
#define SM_CXSCREEN 0
// The SM_ values are indexes for GetSystemMetrics, and the sizes they report follow the
// TrvSetScreen setting described below.
#define SM_CYSCREEN 1
#define SM_CXVSCROLL 2
#define SM_CYHSCROLL 3
#define SM_CYCAPTION 4
#define SM_CXBORDER 5
#define SM_CYBORDER 6
#define SM_CXDLGFRAME 7
#define SM_CYDLGFRAME 8
#define SM_CYVTHUMB 9
#define SM_CXHTHUMB 10
#define SM_CXICON 11
#define SM_CYICON 12
#define SM_CXCURSOR 13
#define SM_CYCURSOR 14
#define SM_CYMENU 15
#define SM_CXFULLSCREEN 16
#define SM_CYFULLSCREEN 17
#define SM_CYVSCROLL 20
#define SM_CXHSCROLL 21
#define SM_CXMIN 28
#define SM_CYMIN 29
#define SM_CXSIZE 30
#define SM_CYSIZE 31
#define SM_CXFRAME 32
#define SM_CYFRAME 33
#define SM_CXMINTRACK 34
#define SM_CYMINTRACK 35
#define SM_CXDOUBLECLK 36
#define SM_CYDOUBLECLK 37
// SM_CXFIXEDFRAME and SM_CXSIZEFRAME are aliases, 7 and 32, so they read the same metrics as
// SM_CXDLGFRAME and SM_CXFRAME.
#define SM_CXFIXEDFRAME SM_CXDLGFRAME
#define SM_CYFIXEDFRAME SM_CYDLGFRAME
#define SM_CXSIZEFRAME SM_CXFRAME
#define SM_CYSIZEFRAME SM_CYFRAME
#define SM_CXEDGE 45
#define SM_CYEDGE 46
#define SM_CXSMICON 49
#define SM_CYSMICON 50
#define SM_CYSMCAPTION 51
#define SM_CXMAXIMIZED 61
#define SM_CXMENUCHECK 71
#define SM_CYMENUCHECK 72
#define SM_CYMAXIMIZED 62
#define SM_CMONITORS 80
#define SM_XVIRTUALSCREEN 76
#define SM_YVIRTUALSCREEN 77
#define SM_CXVIRTUALSCREEN 78
#define SM_CYVIRTUALSCREEN 79
// SM_REMOTESESSION is 0x1000, far above the other indexes, so it is not an index into a table like
// the small values.
#define SM_REMOTESESSION 0x1000

// Indexes for GetSysColor and GetSysColorBrush. Used as a class background they go in as
// (HBRUSH)(index + 1), so COLOR_WINDOW (5) becomes 6 and COLOR_SCROLLBAR (0) does not turn into a
// null brush.
#define COLOR_SCROLLBAR 0
#define COLOR_BACKGROUND 1
#define COLOR_DESKTOP 1
#define COLOR_ACTIVECAPTION 2
#define COLOR_INACTIVECAPTION 3
#define COLOR_MENU 4
#define COLOR_WINDOW 5
#define COLOR_WINDOWFRAME 6
#define COLOR_MENUTEXT 7
#define COLOR_WINDOWTEXT 8
#define COLOR_CAPTIONTEXT 9
#define COLOR_ACTIVEBORDER 10
#define COLOR_INACTIVEBORDER 11
#define COLOR_APPWORKSPACE 12
#define COLOR_HIGHLIGHT 13
#define COLOR_HIGHLIGHTTEXT 14
#define COLOR_BTNFACE 15
// COLOR_3DFACE, COLOR_3DSHADOW and COLOR_3DHIGHLIGHT are second names for the BTN colours 15, 16
// and 20.
#define COLOR_3DFACE 15
#define COLOR_BTNSHADOW 16
#define COLOR_3DSHADOW 16
#define COLOR_GRAYTEXT 17
#define COLOR_BTNTEXT 18
#define COLOR_INACTIVECAPTIONTEXT 19
#define COLOR_BTNHIGHLIGHT 20
#define COLOR_3DHIGHLIGHT 20
#define COLOR_3DHILIGHT 20
#define COLOR_3DDKSHADOW 21
#define COLOR_3DLIGHT 22
#define COLOR_INFOTEXT 23
#define COLOR_INFOBK 24
#define COLOR_HOTLIGHT 26
#define COLOR_GRADIENTACTIVECAPTION 27
#define COLOR_GRADIENTINACTIVECAPTION 28
#define COLOR_MENUHILIGHT 29
#define COLOR_MENUBAR 30

// These are actions for SystemParametersInfoW; SPI_GETNONCLIENTMETRICS fills the NONCLIENTMETRICSW
// record below.
#define SPI_GETNONCLIENTMETRICS 0x0029
#define SPI_GETICONTITLELOGFONT 0x001F
#define SPI_GETWORKAREA 0x0030
#define SPI_GETFLATMENU 0x1022
struct NONCLIENTMETRICSW {
    // cbSize is set to sizeof(NONCLIENTMETRICSW). The record embeds five LOGFONTW records from
    // gdi.h, so its size follows that type.
    UINT cbSize;
    int iBorderWidth;
    int iScrollWidth;
    int iScrollHeight;
    int iCaptionWidth;
    int iCaptionHeight;
    LOGFONTW lfCaptionFont;
    int iSmCaptionWidth;
    int iSmCaptionHeight;
    LOGFONTW lfSmCaptionFont;
    int iMenuWidth;
    int iMenuHeight;
    LOGFONTW lfMenuFont;
    LOGFONTW lfStatusFont;
    LOGFONTW lfMessageFont;
    int iPaddedBorderWidth;
};

// Edges and frames drawn by DrawEdge and DrawFrameControl.
#define BDR_RAISEDOUTER 0x0001
#define BDR_SUNKENOUTER 0x0002
#define BDR_RAISEDINNER 0x0004
#define BDR_SUNKENINNER 0x0008
// EDGE_RAISED is 0x5, EDGE_SUNKEN 0xA, EDGE_ETCHED 0x6 and EDGE_BUMP 0x9, each one outer bit plus
// one inner bit.
#define EDGE_RAISED (BDR_RAISEDOUTER | BDR_RAISEDINNER)
#define EDGE_SUNKEN (BDR_SUNKENOUTER | BDR_SUNKENINNER)
#define EDGE_ETCHED (BDR_SUNKENOUTER | BDR_RAISEDINNER)
#define EDGE_BUMP (BDR_RAISEDOUTER | BDR_SUNKENINNER)
#define BF_LEFT 0x0001
#define BF_TOP 0x0002
#define BF_RIGHT 0x0004
#define BF_BOTTOM 0x0008
// BF_RECT is 0x000F, all four sides. The higher BF_ bits change how the edge is drawn and combine
// with any set of sides.
#define BF_RECT (BF_LEFT | BF_TOP | BF_RIGHT | BF_BOTTOM)
#define BF_MIDDLE 0x0800
#define BF_SOFT 0x1000
#define BF_ADJUST 0x2000
#define BF_FLAT 0x4000
#define BF_MONO 0x8000
// DFC_ values are DrawFrameControl's type. DFCS_ bits are its state, where DFCS_BUTTONCHECK is 0,
// the choice when no other button kind is given.
#define DFC_CAPTION 1
#define DFC_MENU 2
#define DFC_SCROLL 3
#define DFC_BUTTON 4
#define DFCS_BUTTONCHECK 0x0000
#define DFCS_BUTTONRADIO 0x0004
#define DFCS_BUTTONPUSH 0x0010
#define DFCS_INACTIVE 0x0100
#define DFCS_PUSHED 0x0200
#define DFCS_CHECKED 0x0400
#define DFCS_FLAT 0x4000
#define DFCS_MONO 0x8000

// ---- the screen (a setting of the layer) -------------------------------------------------------
// The headless screen that windows live on: its size in pixels and its resolution (96, 120 or
// 144 dots per inch). Metrics, dialog units, GetDeviceCaps LOGPIXELSX/Y of window and screen
// contexts follow it. Default 1920 x 1080 at 96 dpi. FALSE with ERROR_INVALID_PARAMETER for a
// size below 320 x 200 or above 16384, or a resolution outside 48..480.
PLATAPI BOOL TrvSetScreen(int width, int height, int dpi);
// This reads back the three values that TrvSetScreen set, or the defaults of 1920, 1080 and 96.
PLATAPI void TrvGetScreen(int* width, int* height, int* dpi);
// Writes a window (a top-level window with its frame, or a child's part of its top-level
// window's surface) as a PNG file after painting whatever is pending (the paints of windows of
// another thread are sent to that thread, whose pump must be running). FALSE with
// ERROR_INVALID_WINDOW_HANDLE for a window that does not exist.
PLATAPI BOOL TrvSaveWindowPng(HWND window, LPCSTR hostPath);

// ---- resources of the process ---------------------------------------------------------------------
#define GR_GDIOBJECTS 0
// These are the flags values GetGuiResources takes.
#define GR_USEROBJECTS 1
// The live objects of the process (GetCurrentProcess()): GR_GDIOBJECTS counts the graphics
// objects (pens, brushes, fonts, bitmaps, palettes, regions, device contexts, the stock ones
// included); GR_USEROBJECTS gives 0. Another process: 0 with ERROR_INVALID_PARAMETER.
PLATAPI DWORD GetGuiResources(HANDLE process, DWORD flags);

// ---- functions ---------------------------------------------------------------------------------
// Classes. Predefined classes ("Button", "Static", "Edit", "ListBox", "ComboBox", "ScrollBar",
// the common controls and "#32770" for dialogs) are found by name case-insensitively, as are
// registered ones. A class name may also be an atom (MAKEINTATOM).
#define MAKEINTATOM(i) ((LPWSTR)(ULONG_PTR)((WORD)(i)))
// The ATOM returned can be given back as a class name through MAKEINTATOM.
PLATAPI ATOM RegisterClassExW(const WNDCLASSEXW* wc);
PLATAPI ATOM RegisterClassW(const WNDCLASSW* wc);
PLATAPI BOOL UnregisterClassW(LPCWSTR className, HINSTANCE instance);
PLATAPI BOOL GetClassInfoExW(HINSTANCE instance, LPCWSTR className, WNDCLASSEXW* wc);
PLATAPI BOOL GetClassInfoW(HINSTANCE instance, LPCWSTR className, WNDCLASSW* wc);
PLATAPI int GetClassNameW(HWND window, LPWSTR buffer, int size);
PLATAPI ULONG_PTR GetClassLongPtrW(HWND window, int index);
PLATAPI ULONG_PTR SetClassLongPtrW(HWND window, int index, LONG_PTR value);
PLATAPI DWORD GetClassLongW(HWND window, int index);

// Windows.
PLATAPI HWND CreateWindowExW(DWORD exStyle, LPCWSTR className, LPCWSTR windowName, DWORD style,
                             int x, int y, int width, int height, HWND parent, HMENU menu,
                             HINSTANCE instance, LPVOID param);
// This is CreateWindowExW with an extended style of 0.
#define CreateWindowW(c, n, s, x, y, w, h, p, m, i, a) \
    CreateWindowExW(0, c, n, s, x, y, w, h, p, m, i, a)
PLATAPI BOOL DestroyWindow(HWND window);
PLATAPI BOOL IsWindow(HWND window);
PLATAPI BOOL IsWindowVisible(HWND window);
PLATAPI BOOL IsWindowEnabled(HWND window);
PLATAPI BOOL IsChild(HWND parent, HWND window);
PLATAPI BOOL IsIconic(HWND window);
PLATAPI BOOL IsZoomed(HWND window);
PLATAPI BOOL EnableWindow(HWND window, BOOL enable); // nonzero when it was disabled before
PLATAPI BOOL ShowWindow(HWND window, int command);   // nonzero when it was visible before
PLATAPI HWND GetParent(HWND window); // the parent of a child, the owner of a pop-up
PLATAPI HWND SetParent(HWND window, HWND parent);
PLATAPI HWND GetAncestor(HWND window, UINT flags);
PLATAPI HWND GetWindow(HWND window, UINT relation);
PLATAPI HWND GetTopWindow(HWND window);
PLATAPI HWND GetDesktopWindow(void);
PLATAPI BOOL EnumWindows(WNDENUMPROC proc, LPARAM lParam);
PLATAPI BOOL EnumChildWindows(HWND parent, WNDENUMPROC proc, LPARAM lParam);
PLATAPI BOOL EnumThreadWindows(DWORD threadId, WNDENUMPROC proc, LPARAM lParam);
PLATAPI HWND FindWindowW(LPCWSTR className, LPCWSTR windowName);
PLATAPI HWND FindWindowExW(HWND parent, HWND after, LPCWSTR className, LPCWSTR windowName);
PLATAPI DWORD GetWindowThreadProcessId(HWND window, LPDWORD processId);

// Use these Ptr forms for pointer-sized fields such as GWLP_WNDPROC, GWLP_USERDATA and the DWLP_
// slots.
PLATAPI LONG_PTR GetWindowLongPtrW(HWND window, int index);
PLATAPI LONG_PTR SetWindowLongPtrW(HWND window, int index, LONG_PTR value);
// The result is a 32-bit LONG, so a pointer-sized field read through it keeps only its low 32 bits
// on a 64-bit build.
PLATAPI LONG GetWindowLongW(HWND window, int index);
PLATAPI LONG SetWindowLongW(HWND window, int index, LONG value);
PLATAPI BOOL SetWindowTextW(HWND window, LPCWSTR text);
PLATAPI BOOL SetWindowTextA(HWND window, LPCSTR text);
PLATAPI int GetWindowTextW(HWND window, LPWSTR buffer, int size);
PLATAPI int GetWindowTextA(HWND window, LPSTR buffer, int size);
// The length can size a buffer for GetWindowTextW, with one more WCHAR for the terminating zero.
PLATAPI int GetWindowTextLengthW(HWND window);
// Properties attach a HANDLE-sized value to a window under a name, and GetPropW and RemovePropW
// find it by the same name.
PLATAPI BOOL SetPropW(HWND window, LPCWSTR name, HANDLE data);
PLATAPI HANDLE GetPropW(HWND window, LPCWSTR name);
PLATAPI HANDLE RemovePropW(HWND window, LPCWSTR name);
// Layered windows and animations: headless, so a layered window keeps its attributes and an
// animation shows or hides the window at once.
#define LWA_COLORKEY 0x00000001
#define LWA_ALPHA 0x00000002
#define AW_HOR_POSITIVE 0x00000001
#define AW_HOR_NEGATIVE 0x00000002
#define AW_VER_POSITIVE 0x00000004
#define AW_VER_NEGATIVE 0x00000008
#define AW_CENTER 0x00000010
#define AW_HIDE 0x00010000
#define AW_ACTIVATE 0x00020000
#define AW_SLIDE 0x00040000
#define AW_BLEND 0x00080000
// flags takes LWA_COLORKEY, LWA_ALPHA or both, to say which of key and alpha apply.
PLATAPI BOOL SetLayeredWindowAttributes(HWND window, COLORREF key, BYTE alpha, DWORD flags);
PLATAPI BOOL AnimateWindow(HWND window, DWORD time, DWORD flags);
PLATAPI HMENU GetMenu(HWND window);
PLATAPI BOOL SetMenu(HWND window, HMENU menu);

// Geometry: top-level windows in screen coordinates, children in their parent's client area.
PLATAPI BOOL GetClientRect(HWND window, LPRECT rect);
PLATAPI BOOL GetWindowRect(HWND window, LPRECT rect);
PLATAPI BOOL MoveWindow(HWND window, int x, int y, int width, int height, BOOL repaint);
PLATAPI BOOL SetWindowPos(HWND window, HWND insertAfter, int x, int y, int cx, int cy,
                          UINT flags);
PLATAPI BOOL BringWindowToTop(HWND window);
PLATAPI int MapWindowPoints(HWND from, HWND to, LPPOINT points, UINT count);
PLATAPI BOOL ClientToScreen(HWND window, LPPOINT point);
PLATAPI BOOL ScreenToClient(HWND window, LPPOINT point);
PLATAPI BOOL AdjustWindowRect(LPRECT rect, DWORD style, BOOL menu);
PLATAPI BOOL AdjustWindowRectEx(LPRECT rect, DWORD style, BOOL menu, DWORD exStyle);
PLATAPI HWND WindowFromPoint(POINT point);
PLATAPI HWND ChildWindowFromPoint(HWND parent, POINT point);

// Rectangles.
PLATAPI BOOL SetRect(LPRECT rect, int left, int top, int right, int bottom);
PLATAPI BOOL SetRectEmpty(LPRECT rect);
PLATAPI BOOL CopyRect(LPRECT dst, const RECT* src);
PLATAPI BOOL InflateRect(LPRECT rect, int dx, int dy);
PLATAPI BOOL OffsetRect(LPRECT rect, int dx, int dy);
PLATAPI BOOL IntersectRect(LPRECT dst, const RECT* a, const RECT* b);
PLATAPI BOOL UnionRect(LPRECT dst, const RECT* a, const RECT* b);
PLATAPI BOOL SubtractRect(LPRECT dst, const RECT* a, const RECT* b);
PLATAPI BOOL IsRectEmpty(const RECT* rect);
PLATAPI BOOL PtInRect(const RECT* rect, POINT point);
PLATAPI BOOL EqualRect(const RECT* a, const RECT* b);

// Messages. SendMessageW to a window of the calling thread calls its procedure at once; to a
// window of another thread it waits while that thread's message pump delivers it (and serves
// messages sent to the caller meanwhile). HWND_BROADCAST reaches every top-level window; windows
// of other threads get a broadcast without the sender waiting.
PLATAPI LRESULT SendMessageW(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
PLATAPI LRESULT SendMessageA(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
// The window procedure's result is written through result, which is a PDWORD_PTR. flags takes
// SMTO_ bits.
PLATAPI LRESULT SendMessageTimeoutW(HWND window, UINT message, WPARAM wParam, LPARAM lParam,
                                    UINT flags, UINT timeout, PDWORD_PTR result);
PLATAPI BOOL SendNotifyMessageW(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
PLATAPI BOOL PostMessageW(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
PLATAPI BOOL PostMessageA(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
PLATAPI BOOL PostThreadMessageW(DWORD threadId, UINT message, WPARAM wParam, LPARAM lParam);
PLATAPI void PostQuitMessage(int exitCode);
// Because -1 is also nonzero, a loop written as while (GetMessageW(...)) keeps running on a bad
// window; test for a result greater than 0.
PLATAPI BOOL GetMessageW(LPMSG msg, HWND window, UINT first, UINT last); // -1 on a bad window
// remove takes PM_REMOVE or PM_NOREMOVE, optionally with PM_NOYIELD and the PM_QS_ bits that limit
// which kinds of message are taken.
PLATAPI BOOL PeekMessageW(LPMSG msg, HWND window, UINT first, UINT last, UINT remove);
PLATAPI LRESULT DispatchMessageW(const MSG* msg);
PLATAPI BOOL TranslateMessage(const MSG* msg);
PLATAPI BOOL WaitMessage(void);
// wakeMask takes the QS_ bits defined above.
PLATAPI DWORD MsgWaitForMultipleObjects(DWORD count, const HANDLE* handles, BOOL waitAll,
                                        DWORD milliseconds, DWORD wakeMask);
PLATAPI DWORD GetQueueStatus(UINT flags);
PLATAPI BOOL InSendMessage(void);
PLATAPI BOOL ReplyMessage(LRESULT result);
PLATAPI LONG GetMessageTime(void);
PLATAPI DWORD GetMessagePos(void);
PLATAPI LRESULT CallWindowProcW(WNDPROC proc, HWND window, UINT message, WPARAM wParam,
                                LPARAM lParam);
PLATAPI LRESULT DefWindowProcW(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
PLATAPI UINT RegisterWindowMessageW(LPCWSTR name);

// Timers run on the layer's clock: WM_TIMER is generated by the message pump of the thread that
// set the timer once its interval has passed on that clock.
PLATAPI UINT_PTR SetTimer(HWND window, UINT_PTR id, UINT elapse, TIMERPROC proc);
PLATAPI BOOL KillTimer(HWND window, UINT_PTR id);
// USER_TIMER_MINIMUM is 10 milliseconds.
#define USER_TIMER_MINIMUM 0x0000000A

// Focus, activation and capture.
PLATAPI HWND SetFocus(HWND window);
PLATAPI HWND GetFocus(void);
PLATAPI HWND SetActiveWindow(HWND window);
PLATAPI HWND GetActiveWindow(void);
PLATAPI BOOL SetForegroundWindow(HWND window);
PLATAPI HWND GetForegroundWindow(void);
PLATAPI HWND SetCapture(HWND window);
PLATAPI BOOL ReleaseCapture(void);
PLATAPI HWND GetCapture(void);
PLATAPI SHORT GetKeyState(int key);
PLATAPI SHORT GetAsyncKeyState(int key);
PLATAPI void MessageBeep(UINT type);
PLATAPI UINT GetDoubleClickTime(void);

// Painting.
PLATAPI HDC BeginPaint(HWND window, LPPAINTSTRUCT paint);
PLATAPI BOOL EndPaint(HWND window, const PAINTSTRUCT* paint);
PLATAPI BOOL InvalidateRect(HWND window, const RECT* rect, BOOL erase);
PLATAPI BOOL InvalidateRgn(HWND window, HRGN region, BOOL erase);
PLATAPI BOOL ValidateRect(HWND window, const RECT* rect);
PLATAPI BOOL GetUpdateRect(HWND window, LPRECT rect, BOOL erase);
PLATAPI BOOL UpdateWindow(HWND window);
PLATAPI BOOL RedrawWindow(HWND window, const RECT* rect, HRGN region, UINT flags);
// A context from GetDC, GetWindowDC or GetDCEx is handed back through ReleaseDC with the same
// window. Device contexts are among the objects GetGuiResources counts.
PLATAPI HDC GetDC(HWND window); // NULL: the screen
PLATAPI HDC GetWindowDC(HWND window);
PLATAPI HDC GetDCEx(HWND window, HRGN clip, DWORD flags);
PLATAPI int ReleaseDC(HWND window, HDC dc);
PLATAPI HWND WindowFromDC(HDC dc);
PLATAPI BOOL DrawEdge(HDC dc, LPRECT rect, UINT edge, UINT flags);
PLATAPI BOOL DrawFrameControl(HDC dc, LPRECT rect, UINT type, UINT state);
PLATAPI BOOL DrawFocusRect(HDC dc, const RECT* rect);
PLATAPI BOOL LockWindowUpdate(HWND window);

// Screen, metrics and colours.
PLATAPI int GetSystemMetrics(int index);
PLATAPI DWORD GetSysColor(int index);
PLATAPI HBRUSH GetSysColorBrush(int index);
PLATAPI BOOL SystemParametersInfoW(UINT action, UINT param, PVOID data, UINT winIni);

// Scroll bars of windows (WS_HSCROLL, WS_VSCROLL) and scroll-bar controls (SB_CTL).
PLATAPI int SetScrollInfo(HWND window, int bar, const SCROLLINFO* info, BOOL redraw);
PLATAPI BOOL GetScrollInfo(HWND window, int bar, LPSCROLLINFO info);
PLATAPI int SetScrollPos(HWND window, int bar, int pos, BOOL redraw);
PLATAPI int GetScrollPos(HWND window, int bar);
PLATAPI BOOL SetScrollRange(HWND window, int bar, int minPos, int maxPos, BOOL redraw);
PLATAPI BOOL ShowScrollBar(HWND window, int bar, BOOL show);

// Dialogs: templates by number (MAKEINTRESOURCEW) or by name from a resource module, or a
// template in memory. A modal dialog runs its own loop, which calls the automation hook
// (plat/automation.hpp) when it opens.
PLATAPI HWND CreateDialogParamW(HINSTANCE instance, LPCWSTR templateName, HWND parent,
                                DLGPROC proc, LPARAM param);
PLATAPI HWND CreateDialogIndirectParamW(HINSTANCE instance, LPCDLGTEMPLATEW dialogTemplate,
                                        HWND parent, DLGPROC proc, LPARAM param);
#define CreateDialogW(i, t, p, f) CreateDialogParamW(i, t, p, f, 0)
PLATAPI INT_PTR DialogBoxParamW(HINSTANCE instance, LPCWSTR templateName, HWND parent,
                                DLGPROC proc, LPARAM param);
PLATAPI INT_PTR DialogBoxIndirectParamW(HINSTANCE instance, LPCDLGTEMPLATEW dialogTemplate,
                                        HWND parent, DLGPROC proc, LPARAM param);
#define DialogBoxW(i, t, p, f) DialogBoxParamW(i, t, p, f, 0)
// For a modal dialog, result becomes the INT_PTR that DialogBoxParamW or DialogBoxIndirectParamW
// returns.
PLATAPI BOOL EndDialog(HWND dialog, INT_PTR result);
PLATAPI LRESULT DefDlgProcW(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
PLATAPI BOOL IsDialogMessageW(HWND dialog, LPMSG msg);
PLATAPI HWND GetDlgItem(HWND dialog, int id);
PLATAPI int GetDlgCtrlID(HWND window);
PLATAPI LRESULT SendDlgItemMessageW(HWND dialog, int id, UINT message, WPARAM wParam,
                                    LPARAM lParam);
PLATAPI BOOL SetDlgItemTextW(HWND dialog, int id, LPCWSTR text);
PLATAPI BOOL SetDlgItemTextA(HWND dialog, int id, LPCSTR text);
PLATAPI UINT GetDlgItemTextW(HWND dialog, int id, LPWSTR buffer, int size);
// isSigned chooses whether value is written as signed or unsigned text; GetDlgItemInt takes the
// same choice when reading the number back.
PLATAPI BOOL SetDlgItemInt(HWND dialog, int id, UINT value, BOOL isSigned);
PLATAPI UINT GetDlgItemInt(HWND dialog, int id, BOOL* translated, BOOL isSigned);
PLATAPI BOOL CheckDlgButton(HWND dialog, int id, UINT check);
PLATAPI UINT IsDlgButtonChecked(HWND dialog, int id);
PLATAPI BOOL CheckRadioButton(HWND dialog, int first, int last, int check);
PLATAPI HWND GetNextDlgTabItem(HWND dialog, HWND control, BOOL previous);
PLATAPI HWND GetNextDlgGroupItem(HWND dialog, HWND control, BOOL previous);
PLATAPI BOOL MapDialogRect(HWND dialog, LPRECT rect);
PLATAPI LONG GetDialogBaseUnits(void);

// Message boxes: modal dialogs of the layer's own, answered by automation in tests.
PLATAPI int MessageBoxW(HWND owner, LPCWSTR text, LPCWSTR caption, UINT type);
PLATAPI int MessageBoxA(HWND owner, LPCSTR text, LPCSTR caption, UINT type);
PLATAPI int MessageBoxExW(HWND owner, LPCWSTR text, LPCWSTR caption, UINT type, WORD language);

// Menus: built or loaded from a module's menu template; a pop-up menu is tracked by the
// automation hook (plat/automation.hpp), which chooses the command.
PLATAPI HMENU CreateMenu(void);
// CreateMenu and CreatePopupMenu make an empty menu, which AppendMenuW, InsertMenuW or
// InsertMenuItemW then fill.
PLATAPI HMENU CreatePopupMenu(void);
PLATAPI HMENU LoadMenuW(HINSTANCE instance, LPCWSTR name);
PLATAPI HMENU LoadMenuIndirectW(const void* menuTemplate);
PLATAPI BOOL DestroyMenu(HMENU menu);
PLATAPI BOOL IsMenu(HMENU menu);
PLATAPI HMENU GetSubMenu(HMENU menu, int position);
PLATAPI int GetMenuItemCount(HMENU menu);
PLATAPI UINT GetMenuItemID(HMENU menu, int position);
PLATAPI UINT GetMenuState(HMENU menu, UINT item, UINT flags);
PLATAPI int GetMenuStringW(HMENU menu, UINT item, LPWSTR buffer, int size, UINT flags);
PLATAPI BOOL AppendMenuW(HMENU menu, UINT flags, UINT_PTR id, LPCWSTR text);
PLATAPI BOOL InsertMenuW(HMENU menu, UINT position, UINT flags, UINT_PTR id, LPCWSTR text);
PLATAPI BOOL ModifyMenuW(HMENU menu, UINT position, UINT flags, UINT_PTR id, LPCWSTR text);
PLATAPI BOOL InsertMenuItemW(HMENU menu, UINT item, BOOL byPosition, LPCMENUITEMINFOW info);
PLATAPI BOOL GetMenuItemInfoW(HMENU menu, UINT item, BOOL byPosition, LPMENUITEMINFOW info);
PLATAPI BOOL SetMenuItemInfoW(HMENU menu, UINT item, BOOL byPosition, LPCMENUITEMINFOW info);
PLATAPI BOOL DeleteMenu(HMENU menu, UINT position, UINT flags);
PLATAPI BOOL RemoveMenu(HMENU menu, UINT position, UINT flags);
PLATAPI DWORD CheckMenuItem(HMENU menu, UINT item, UINT check);
PLATAPI BOOL EnableMenuItem(HMENU menu, UINT item, UINT enable);
PLATAPI BOOL SetMenuDefaultItem(HMENU menu, UINT item, UINT byPosition);
PLATAPI BOOL TrackPopupMenu(HMENU menu, UINT flags, int x, int y, int reserved, HWND owner,
                            const RECT* rect);
PLATAPI BOOL TrackPopupMenuEx(HMENU menu, UINT flags, int x, int y, HWND owner, LPVOID params);
PLATAPI BOOL EndMenu(void);
PLATAPI BOOL DrawMenuBar(HWND window);

// Icons and cursors: from a module's icon and cursor resources, or the system's (IDI_*, IDC_*).
PLATAPI HICON LoadIconW(HINSTANCE instance, LPCWSTR name);
// Pass a null instance with an IDC_ or IDI_ name to get a system image instead of a module
// resource.
PLATAPI HCURSOR LoadCursorW(HINSTANCE instance, LPCWSTR name);
PLATAPI HANDLE LoadImageW(HINSTANCE instance, LPCWSTR name, UINT type, int cx, int cy,
                          UINT flags);
PLATAPI HICON CreateIconFromResourceEx(PBYTE bits, DWORD size, BOOL icon, DWORD version, int cx,
                                       int cy, UINT flags);
PLATAPI HICON CreateIconIndirect(PICONINFO info);
PLATAPI HICON CopyIcon(HICON icon);
PLATAPI BOOL GetIconInfo(HICON icon, PICONINFO info);
PLATAPI BOOL DestroyIcon(HICON icon);
PLATAPI BOOL DestroyCursor(HCURSOR cursor);
PLATAPI BOOL DrawIcon(HDC dc, int x, int y, HICON icon);
PLATAPI BOOL DrawIconEx(HDC dc, int x, int y, HICON icon, int cx, int cy, UINT step,
                        HBRUSH flickerFree, UINT flags);
PLATAPI HCURSOR SetCursor(HCURSOR cursor);
PLATAPI HCURSOR GetCursor(void);
PLATAPI int ShowCursor(BOOL show);
// The pointer position: a setting that tests move (SetCursorPos, or the automation's pointer).
PLATAPI BOOL GetCursorPos(LPPOINT point);
PLATAPI BOOL SetCursorPos(int x, int y);
PLATAPI HANDLE CopyImage(HANDLE image, UINT type, int cx, int cy, UINT flags);

// Global atoms (shared within the process) and registered messages.
PLATAPI ATOM GlobalAddAtomW(LPCWSTR name);
PLATAPI ATOM GlobalFindAtomW(LPCWSTR name);
PLATAPI ATOM GlobalDeleteAtom(ATOM atom); // 0 on success, as on the original platform
PLATAPI UINT GlobalGetAtomNameW(ATOM atom, LPWSTR buffer, int size);

// Activation contexts: accepted and ignored (successes with a handle of their own).
struct ACTCTXW {
    // cbSize is set to sizeof(ACTCTXW). dwFlags takes the ACTCTX_FLAG_ bits below to mark which
    // optional fields are filled.
    ULONG cbSize;
    DWORD dwFlags;
    LPCWSTR lpSource;
    USHORT wProcessorArchitecture;
    LANGID wLangId;
    LPCWSTR lpAssemblyDirectory;
    LPCWSTR lpResourceName;
    LPCWSTR lpApplicationName;
    HMODULE hModule;
};
typedef const ACTCTXW* PCACTCTXW;
#define ACTCTX_FLAG_RESOURCE_NAME_VALID 0x00000008
#define ACTCTX_FLAG_HMODULE_VALID 0x00000080
#define ACTCTX_FLAG_ASSEMBLY_DIRECTORY_VALID 0x00000004
#define ACTCTX_FLAG_SET_PROCESS_DEFAULT 0x00000010
// The handle returned is the one ActivateActCtx and ReleaseActCtx take.
PLATAPI HANDLE CreateActCtxW(PCACTCTXW context);
PLATAPI BOOL ActivateActCtx(HANDLE context, ULONG_PTR* cookie);
PLATAPI BOOL DeactivateActCtx(DWORD flags, ULONG_PTR cookie);
PLATAPI void ReleaseActCtx(HANDLE context);
PLATAPI BOOL GetCurrentActCtx(HANDLE* context);
