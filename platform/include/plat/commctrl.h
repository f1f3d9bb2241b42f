// The common controls of the layer's window system (up-down, trackbar, progress, tab, tooltip,
// tree view, image lists),
// property sheets and the common property-sheet library's interface ("compstui.dll",
// CommonPropertySheetUIW). Shapes follow the original platform's; our own declarations. Class
// names are in plat/winstyles.h.
#pragma once

#include "user.h"

// ---- initialisation ----------------------------------------------------------------------------
struct INITCOMMONCONTROLSEX {
    // The caller sets it to sizeof(INITCOMMONCONTROLSEX), as on the original platform.
    DWORD dwSize;
    // A mask of the ICC_* flags below. Since the controls are always registered, these bits choose
    // nothing, and a program that asks for fewer classes still gets them all.
    DWORD dwICC;
};
typedef INITCOMMONCONTROLSEX* LPINITCOMMONCONTROLSEX;
#define ICC_LISTVIEW_CLASSES 0x00000001
#define ICC_TREEVIEW_CLASSES 0x00000002
#define ICC_BAR_CLASSES 0x00000004
#define ICC_TAB_CLASSES 0x00000008
#define ICC_UPDOWN_CLASS 0x00000010
#define ICC_PROGRESS_CLASS 0x00000020
// 0xFF covers every bit from 0x01 to 0x80, so it includes the six class flags above (together
// 0x3F). ICC_STANDARD_CLASSES, at 0x4000, lies outside it.
#define ICC_WIN95_CLASSES 0x000000FF
#define ICC_STANDARD_CLASSES 0x00004000
// The controls are always registered; these only check their argument.
PLATAPI BOOL InitCommonControlsEx(const INITCOMMONCONTROLSEX* init);
// Takes no structure and has nothing to register, because every common control class is registered
// already.
PLATAPI void InitCommonControls(void);

// ---- common notifications ----------------------------------------------------------------------
#define NM_FIRST (0U - 0U)
// NM_FIRST is zero and the codes are formed by unsigned subtraction, so NM_CLICK wraps to
// 0xFFFFFFFE for a 32-bit unsigned. The other ranges in this file count down the same way from
// their own FIRST: TVN from 0U - 400U, TCN from 0U - 550 and UDN from 0U - 721.
#define NM_CLICK (NM_FIRST - 2)
#define NM_DBLCLK (NM_FIRST - 3)
#define NM_RETURN (NM_FIRST - 4)
#define NM_RCLICK (NM_FIRST - 5)
#define NM_SETFOCUS (NM_FIRST - 7)
#define NM_KILLFOCUS (NM_FIRST - 8)
#define NM_CUSTOMDRAW (NM_FIRST - 12)
// Messages shared by several controls start at 0x2000. CCM_SETBKCOLOR is 0x2001, and the progress
// bar reuses it as PBM_SETBKCOLOR.
#define CCM_FIRST 0x2000
#define CCM_SETBKCOLOR (CCM_FIRST + 1)
#define CCM_SETUNICODEFORMAT (CCM_FIRST + 5)
#define CCM_GETUNICODEFORMAT (CCM_FIRST + 6)

// ---- up-down controls ("msctls_updown32") ------------------------------------------------------
#define UDM_SETRANGE (WM_USER + 101)
// The plain range and position messages carry 16-bit values. The ...32 forms further down carry
// whole ints, for ranges wider than UD_MINVAL..UD_MAXVAL.
#define UDM_GETRANGE (WM_USER + 102)
#define UDM_SETPOS (WM_USER + 103)
#define UDM_GETPOS (WM_USER + 104)
#define UDM_SETBUDDY (WM_USER + 105)
#define UDM_GETBUDDY (WM_USER + 106)
#define UDM_SETACCEL (WM_USER + 107)
#define UDM_GETACCEL (WM_USER + 108)
#define UDM_SETBASE (WM_USER + 109)
#define UDM_GETBASE (WM_USER + 110)
#define UDM_SETRANGE32 (WM_USER + 111)
#define UDM_GETRANGE32 (WM_USER + 112)
#define UDM_SETPOS32 (WM_USER + 113)
#define UDM_GETPOS32 (WM_USER + 114)
// 0x7fff is 32767, so UD_MINVAL is -32767; together they bound the range of the 16-bit messages.
#define UD_MAXVAL 0x7fff
#define UD_MINVAL (-UD_MAXVAL)
#define UDN_FIRST (0U - 721)
// UDN_FIRST is 0U - 721, so UDN_DELTAPOS is 0U - 722. It reaches the parent through WM_NOTIFY with
// an NMUPDOWN.
#define UDN_DELTAPOS (UDN_FIRST - 1)
// iPos is the position before the step and iDelta the step about to be taken, so the position
// being reached is iPos + iDelta. For example, 5 and -1 mean the control is going to 4.
struct NMUPDOWN {
    NMHDR hdr;
    int iPos;
    int iDelta;
};
typedef NMUPDOWN* LPNMUPDOWN;
// One acceleration step: after nSec seconds of holding an arrow, each step moves by nInc.
// UDM_SETACCEL takes an array of these.
struct UDACCEL {
    UINT nSec;
    UINT nInc;
};
// upper comes before lower, so a range from 0 to 100 is passed as upper 100, lower 0.
PLATAPI HWND CreateUpDownControl(DWORD style, int x, int y, int cx, int cy, HWND parent, int id,
                                 HINSTANCE instance, HWND buddy, int upper, int lower, int pos);

// ---- trackbars ("msctls_trackbar32") -----------------------------------------------------------
#define TBM_GETPOS (WM_USER)
// Trackbar messages are numbered from WM_USER itself, so they overlap the progress bar's numbers:
// WM_USER + 1 is TBM_GETRANGEMIN here and PBM_SETRANGE there. A message number means something
// only to the class it is sent to.
#define TBM_GETRANGEMIN (WM_USER + 1)
#define TBM_GETRANGEMAX (WM_USER + 2)
#define TBM_GETTIC (WM_USER + 3)
#define TBM_SETTIC (WM_USER + 4)
#define TBM_SETPOS (WM_USER + 5)
#define TBM_SETRANGE (WM_USER + 6)
#define TBM_SETRANGEMIN (WM_USER + 7)
#define TBM_SETRANGEMAX (WM_USER + 8)
#define TBM_CLEARTICS (WM_USER + 9)
#define TBM_SETSEL (WM_USER + 10)
#define TBM_SETSELSTART (WM_USER + 11)
#define TBM_SETSELEND (WM_USER + 12)
#define TBM_GETNUMTICS (WM_USER + 16)
#define TBM_GETSELSTART (WM_USER + 17)
#define TBM_GETSELEND (WM_USER + 18)
#define TBM_CLEARSEL (WM_USER + 19)
#define TBM_SETTICFREQ (WM_USER + 20)
#define TBM_SETPAGESIZE (WM_USER + 21)
#define TBM_GETPAGESIZE (WM_USER + 22)
#define TBM_SETLINESIZE (WM_USER + 23)
#define TBM_GETLINESIZE (WM_USER + 24)
#define TBM_GETTHUMBRECT (WM_USER + 25)
#define TBM_GETCHANNELRECT (WM_USER + 26)
#define TBM_SETTHUMBLENGTH (WM_USER + 27)
#define TBM_GETTHUMBLENGTH (WM_USER + 28)
#define TBM_SETBUDDY (WM_USER + 32)
#define TBM_GETBUDDY (WM_USER + 33)
// Scroll codes that a trackbar reports in the low word of WM_HSCROLL or WM_VSCROLL. TB_THUMBTRACK
// comes while the thumb is dragged, and TB_ENDTRACK comes at the end.
#define TB_LINEUP 0
#define TB_LINEDOWN 1
#define TB_PAGEUP 2
#define TB_PAGEDOWN 3
#define TB_THUMBPOSITION 4
#define TB_THUMBTRACK 5
#define TB_TOP 6
#define TB_BOTTOM 7
#define TB_ENDTRACK 8

// ---- progress bars ("msctls_progress32") -------------------------------------------------------
#define PBM_SETRANGE (WM_USER + 1)
#define PBM_SETPOS (WM_USER + 2)
#define PBM_DELTAPOS (WM_USER + 3)
#define PBM_SETSTEP (WM_USER + 4)
#define PBM_STEPIT (WM_USER + 5)
// PBM_SETRANGE packs low and high into the 16-bit halves of lParam. PBM_SETRANGE32 passes them
// whole in wParam and lParam, and PBM_GETRANGE can fill a PBRANGE with both.
#define PBM_SETRANGE32 (WM_USER + 6)
#define PBM_GETRANGE (WM_USER + 7)
#define PBM_GETPOS (WM_USER + 8)
#define PBM_SETBARCOLOR (WM_USER + 9)
#define PBM_SETMARQUEE (WM_USER + 10)
#define PBM_GETSTEP (WM_USER + 13)
#define PBM_GETBKCOLOR (WM_USER + 14)
#define PBM_GETBARCOLOR (WM_USER + 15)
#define PBM_SETSTATE (WM_USER + 16)
#define PBM_GETSTATE (WM_USER + 17)
// Has the same number as CCM_SETBKCOLOR (0x2001) rather than a WM_USER offset, so the progress bar
// answers the shared message.
#define PBM_SETBKCOLOR CCM_SETBKCOLOR
// These are values for PBM_SETSTATE, not bits: PBST_PAUSED (3) equals PBST_NORMAL | PBST_ERROR, so
// combining them cannot express two states.
#define PBST_NORMAL 0x0001
#define PBST_ERROR 0x0002
#define PBST_PAUSED 0x0003
// Its top byte is set, so it never equals a colour built from red, green and blue, which leaves
// that byte zero. CLR_NONE below sets every bit and so differs from it.
#define CLR_DEFAULT 0xFF000000u
struct PBRANGE {
    int iLow;
    int iHigh;
};
typedef PBRANGE* PPBRANGE;

// ---- tab controls ("SysTabControl32") ----------------------------------------------------------
#define TCM_FIRST 0x1300
// Tab-control messages start at 0x1300. The item messages exist only in wide-character form, with
// TCM_GETITEMW at 0x133C.
#define TCM_GETIMAGELIST (TCM_FIRST + 2)
#define TCM_SETIMAGELIST (TCM_FIRST + 3)
#define TCM_GETITEMCOUNT (TCM_FIRST + 4)
#define TCM_DELETEITEM (TCM_FIRST + 8)
#define TCM_DELETEALLITEMS (TCM_FIRST + 9)
#define TCM_GETITEMRECT (TCM_FIRST + 10)
#define TCM_GETCURSEL (TCM_FIRST + 11)
#define TCM_SETCURSEL (TCM_FIRST + 12)
#define TCM_HITTEST (TCM_FIRST + 13)
#define TCM_SETITEMEXTRA (TCM_FIRST + 14)
#define TCM_ADJUSTRECT (TCM_FIRST + 40)
#define TCM_SETITEMSIZE (TCM_FIRST + 41)
#define TCM_GETROWCOUNT (TCM_FIRST + 44)
#define TCM_GETTOOLTIPS (TCM_FIRST + 45)
#define TCM_GETCURFOCUS (TCM_FIRST + 47)
#define TCM_SETCURFOCUS (TCM_FIRST + 48)
#define TCM_GETITEMW (TCM_FIRST + 60)
#define TCM_SETITEMW (TCM_FIRST + 61)
#define TCM_INSERTITEMW (TCM_FIRST + 62)
// Bits of TCITEMW.mask that tell which fields a get or set reads or fills. TCIF_STATE goes with
// dwStateMask, which picks the TCIS_* bits that count.
#define TCIF_TEXT 0x0001
#define TCIF_IMAGE 0x0002
#define TCIF_RTLREADING 0x0004
#define TCIF_PARAM 0x0008
#define TCIF_STATE 0x0010
#define TCIS_BUTTONPRESSED 0x0001
#define TCIS_HIGHLIGHTED 0x0002
// For TCM_GETITEMW the caller supplies the pszText buffer and its size in characters in
// cchTextMax. lParam is the caller's own value, kept for each item.
struct TCITEMW {
    UINT mask;
    DWORD dwState;
    DWORD dwStateMask;
    LPWSTR pszText;
    int cchTextMax;
    int iImage;
    LPARAM lParam;
};
typedef TCITEMW* LPTCITEMW;
#define TCHT_NOWHERE 0x0001
#define TCHT_ONITEMICON 0x0002
#define TCHT_ONITEMLABEL 0x0004
// TCHT_ONITEM is 0x2 | 0x4 = 0x6, so a hit on the icon alone (0x2) still shares a bit with it;
// test it with a bitwise and.
#define TCHT_ONITEM (TCHT_ONITEMICON | TCHT_ONITEMLABEL)
// pt is in the tab control's client coordinates, and flags comes back holding a TCHT_* value.
struct TCHITTESTINFO {
    POINT pt;
    UINT flags;
};
#define TCN_FIRST (0U - 550)
// TCN_FIRST is 0U - 550, so TCN_SELCHANGE is 0U - 551 and TCN_SELCHANGING is 0U - 552. The -ING
// form comes before the selection moves.
#define TCN_KEYDOWN (TCN_FIRST - 0)
#define TCN_SELCHANGE (TCN_FIRST - 1)
#define TCN_SELCHANGING (TCN_FIRST - 2)

// ---- tooltips ("tooltips_class32") -------------------------------------------------------------
#define TTF_IDISHWND 0x0001
// Flags for TTTOOLINFOW.uFlags. With TTF_IDISHWND, uId holds the tool's window handle instead of a
// number of the caller's choosing.
#define TTF_CENTERTIP 0x0002
#define TTF_RTLREADING 0x0004
#define TTF_SUBCLASS 0x0010
#define TTF_TRACK 0x0020
#define TTF_ABSOLUTE 0x0080
#define TTF_TRANSPARENT 0x0100
#define TTF_PARSELINKS 0x1000
// The wide-character tool messages start at WM_USER + 50 and take a TTTOOLINFOW whose cbSize the
// caller fills.
#define TTM_ACTIVATE (WM_USER + 1)
#define TTM_SETDELAYTIME (WM_USER + 3)
#define TTM_RELAYEVENT (WM_USER + 7)
#define TTM_GETTOOLCOUNT (WM_USER + 13)
#define TTM_WINDOWFROMPOINT (WM_USER + 16)
#define TTM_TRACKACTIVATE (WM_USER + 17)
#define TTM_TRACKPOSITION (WM_USER + 18)
#define TTM_SETTIPBKCOLOR (WM_USER + 19)
#define TTM_SETTIPTEXTCOLOR (WM_USER + 20)
#define TTM_GETDELAYTIME (WM_USER + 21)
#define TTM_SETMAXTIPWIDTH (WM_USER + 24)
#define TTM_GETMAXTIPWIDTH (WM_USER + 25)
#define TTM_POP (WM_USER + 28)
#define TTM_UPDATE (WM_USER + 29)
#define TTM_POPUP (WM_USER + 34)
#define TTM_ADDTOOLW (WM_USER + 50)
#define TTM_DELTOOLW (WM_USER + 51)
#define TTM_NEWTOOLRECTW (WM_USER + 52)
#define TTM_GETTOOLINFOW (WM_USER + 53)
#define TTM_SETTOOLINFOW (WM_USER + 54)
#define TTM_GETTEXTW (WM_USER + 56)
#define TTM_UPDATETIPTEXTW (WM_USER + 57)
#define TTM_ENUMTOOLSW (WM_USER + 58)
#define TTM_GETCURRENTTOOLW (WM_USER + 59)
// Values in wParam of TTM_SETDELAYTIME that pick which delay to set. TTDT_AUTOMATIC derives the
// other delays from a single value.
#define TTDT_AUTOMATIC 0
#define TTDT_RESHOW 1
#define TTDT_AUTOPOP 2
#define TTDT_INITIAL 3
// A pointer value with every bit set. When a tool's text is this value, the tooltip asks its owner
// for the text through TTN_GETDISPINFOW.
#define LPSTR_TEXTCALLBACKW ((LPWSTR)-1L)
// When lpszText is a string id, hinst names the module whose string table holds that string.
struct TTTOOLINFOW {
    UINT cbSize;
    UINT uFlags;
    HWND hwnd;
    UINT_PTR uId;
    RECT rect;
    HINSTANCE hinst;
    LPWSTR lpszText; // text, a string id of hinst (MAKEINTRESOURCE) or LPSTR_TEXTCALLBACKW
    LPARAM lParam;
    void* lpReserved;
};
typedef TTTOOLINFOW TOOLINFOW;
typedef TTTOOLINFOW* LPTTTOOLINFOW;
typedef TTTOOLINFOW* LPTOOLINFOW;
#define TTN_FIRST (0U - 520)
// TTN_FIRST is 0U - 520, so TTN_GETDISPINFOW is 0U - 530, while TTN_SHOW and TTN_POP are 0U - 521
// and 0U - 522.
#define TTN_GETDISPINFOW (TTN_FIRST - 10)
#define TTN_SHOW (TTN_FIRST - 1)
#define TTN_POP (TTN_FIRST - 2)
// The owner answers TTN_GETDISPINFOW in one of three ways: by pointing lpszText at its text, by
// copying the text into szText (80 characters including the terminator), or by giving a string id
// together with hinst.
struct NMTTDISPINFOW {
    NMHDR hdr;
    LPWSTR lpszText;
    WCHAR szText[80];
    HINSTANCE hinst;
    UINT uFlags;
    LPARAM lParam;
};

// ---- image lists ---------------------------------------------------------------------------------
typedef HIMAGELIST_ HIMAGELIST;
// ILC_MASK is the only bit flag here. The colour depths are numbers, not bits: ILC_COLOR16 |
// ILC_COLOR8 gives 0x18, which is ILC_COLOR24.
#define ILC_MASK 0x00000001
#define ILC_COLOR 0x00000000
#define ILC_COLORDDB 0x000000FE
#define ILC_COLOR4 0x00000004
#define ILC_COLOR8 0x00000008
#define ILC_COLOR16 0x00000010
#define ILC_COLOR24 0x00000018
#define ILC_COLOR32 0x00000020
// Styles for ImageList_Draw. ILD_TRANSPARENT draws through the image's transparency, and ILD_MASK
// draws the mask alone.
#define ILD_NORMAL 0x00000000
#define ILD_TRANSPARENT 0x00000001
#define ILD_MASK 0x00000010
// Every bit is set, a value no RGB colour can take and one distinct from CLR_DEFAULT.
#define CLR_NONE 0xFFFFFFFFu
// Images of one size kept with their transparency (a mask bitmap, a mask colour or an icon's).
PLATAPI HIMAGELIST ImageList_Create(int cx, int cy, UINT flags, int initial, int grow);
PLATAPI BOOL ImageList_Destroy(HIMAGELIST list);
// Adds as many images as the bitmap is wide (a multiple of the list's width); the index of the
// first, or -1.
PLATAPI int ImageList_Add(HIMAGELIST list, HBITMAP image, HBITMAP mask);
PLATAPI int ImageList_AddMasked(HIMAGELIST list, HBITMAP image, COLORREF maskColor);
// index names the image to replace, and -1 appends instead. Returns the index of the stored image,
// or -1.
PLATAPI int ImageList_ReplaceIcon(HIMAGELIST list, int index, HICON icon); // -1 adds
#define ImageList_AddIcon(list, icon) ImageList_ReplaceIcon(list, -1, icon)
PLATAPI BOOL ImageList_Remove(HIMAGELIST list, int index); // -1 removes all
PLATAPI int ImageList_GetImageCount(HIMAGELIST list);
PLATAPI BOOL ImageList_GetIconSize(HIMAGELIST list, int* cx, int* cy);
// Returns the colour that was set before. With CLR_NONE, images are drawn over whatever lies
// beneath them.
PLATAPI COLORREF ImageList_SetBkColor(HIMAGELIST list, COLORREF color);
// x and y give where the image's top-left corner lands in dc, and style combines ILD_* values.
PLATAPI BOOL ImageList_Draw(HIMAGELIST list, int index, HDC dc, int x, int y, UINT style);

// ---- tree views ("SysTreeView32") ---------------------------------------------------------------
#define WC_TREEVIEWW u"SysTreeView32"
// Tree items are named by these handles, which TVM_INSERTITEMW returns. The TVI_* values below are
// fixed handles for the root and for insertion places.
PLAT_DECLARE_HANDLE(HTREEITEM);
#define TVS_HASBUTTONS 0x0001
#define TVS_HASLINES 0x0002
#define TVS_LINESATROOT 0x0004
#define TVS_EDITLABELS 0x0008
#define TVS_DISABLEDRAGDROP 0x0010
#define TVS_SHOWSELALWAYS 0x0020
#define TVS_FULLROWSELECT 0x1000
#define TVS_NOSCROLL 0x2000
// Bits of TVITEMW.mask that say which fields count. TVIF_HANDLE marks hItem as set, and TVIF_STATE
// goes with stateMask.
#define TVIF_TEXT 0x0001
#define TVIF_IMAGE 0x0002
#define TVIF_PARAM 0x0004
#define TVIF_STATE 0x0008
#define TVIF_HANDLE 0x0010
#define TVIF_SELECTEDIMAGE 0x0020
#define TVIF_CHILDREN 0x0040
#define TVIS_SELECTED 0x0002
#define TVIS_BOLD 0x0010
#define TVIS_EXPANDED 0x0020
// Negative numbers cast to pointer width, so they sit at the top of the address range. On 64 bits
// TVI_ROOT is 0xFFFFFFFFFFFF0000, and each of the next three is one more than the one before.
#define TVI_ROOT ((HTREEITEM)(ULONG_PTR)-0x10000)
#define TVI_FIRST ((HTREEITEM)(ULONG_PTR)-0x0FFFF)
#define TVI_LAST ((HTREEITEM)(ULONG_PTR)-0x0FFFE)
#define TVI_SORT ((HTREEITEM)(ULONG_PTR)-0x0FFFD)
#define TVSIL_NORMAL 0
#define TVSIL_STATE 2
// Values for wParam of TVM_GETNEXTITEM, with lParam the item to start from. TVGN_ROOT and
// TVGN_CARET need no starting item.
#define TVGN_ROOT 0x0000
#define TVGN_NEXT 0x0001
#define TVGN_PREVIOUS 0x0002
#define TVGN_PARENT 0x0003
#define TVGN_CHILD 0x0004
#define TVGN_FIRSTVISIBLE 0x0005
#define TVGN_NEXTVISIBLE 0x0006
#define TVGN_PREVIOUSVISIBLE 0x0007
#define TVGN_CARET 0x0009
// Actions for TVM_EXPAND in wParam. TVE_TOGGLE is TVE_COLLAPSE | TVE_EXPAND (0x3).
#define TVE_COLLAPSE 0x0001
#define TVE_EXPAND 0x0002
#define TVE_TOGGLE 0x0003
// How a selection came about, carried in NMTREEVIEWW.action for the selection notifications.
#define TVC_UNKNOWN 0x0000
#define TVC_BYMOUSE 0x0001
#define TVC_BYKEYBOARD 0x0002
#define TV_FIRST 0x1100
#define TVM_DELETEITEM (TV_FIRST + 1)
#define TVM_EXPAND (TV_FIRST + 2)
#define TVM_GETITEMRECT (TV_FIRST + 4)
#define TVM_GETCOUNT (TV_FIRST + 5)
#define TVM_GETINDENT (TV_FIRST + 6)
#define TVM_SETINDENT (TV_FIRST + 7)
#define TVM_GETIMAGELIST (TV_FIRST + 8)
#define TVM_SETIMAGELIST (TV_FIRST + 9)
#define TVM_GETNEXTITEM (TV_FIRST + 10)
#define TVM_SELECTITEM (TV_FIRST + 11)
#define TVM_GETVISIBLECOUNT (TV_FIRST + 16)
#define TVM_HITTEST (TV_FIRST + 17)
#define TVM_ENSUREVISIBLE (TV_FIRST + 20)
// Takes a TVINSERTSTRUCTW in lParam and returns the new item's handle.
#define TVM_INSERTITEMW (TV_FIRST + 50)
#define TVM_GETITEMW (TV_FIRST + 62)
#define TVM_SETITEMW (TV_FIRST + 63)
struct TVITEMW {
    UINT mask;
    HTREEITEM hItem;
    UINT state;
    UINT stateMask;
    LPWSTR pszText;
    int cchTextMax;
    int iImage;
    int iSelectedImage;
    int cChildren;
    LPARAM lParam;
};
typedef TVITEMW* LPTVITEMW;
// Its first ten fields match TVITEMW in order and type, so TVINSERTSTRUCTW can overlay the two and
// either view sees the same values.
struct TVITEMEXW {
    UINT mask;
    HTREEITEM hItem;
    UINT state;
    UINT stateMask;
    LPWSTR pszText;
    int cchTextMax;
    int iImage;
    int iSelectedImage;
    int cChildren;
    LPARAM lParam;
    int iIntegral;
    UINT uStateEx;
    HWND hwnd;
    int iExpandedImage;
    int iReserved;
};
// hParent is TVI_ROOT for a top-level item. hInsertAfter is an existing sibling or one of
// TVI_FIRST, TVI_LAST or TVI_SORT.
struct TVINSERTSTRUCTW {
    HTREEITEM hParent;
    HTREEITEM hInsertAfter;
    union {
        TVITEMEXW itemex;
        TVITEMW item;
    };
};
typedef TVINSERTSTRUCTW* LPTVINSERTSTRUCTW;
#define TVHT_NOWHERE 0x0001
#define TVHT_ONITEMICON 0x0002
#define TVHT_ONITEMLABEL 0x0004
#define TVHT_ONITEM (TVHT_ONITEMICON | TVHT_ONITEMLABEL)
// pt is in the tree view's client coordinates, and TVM_HITTEST fills flags and hItem.
struct TVHITTESTINFO {
    POINT pt;
    UINT flags;
    HTREEITEM hItem;
};
#define TVN_FIRST (0U - 400U)
// TVN_FIRST is 0U - 400U, so TVN_SELCHANGINGW is 0U - 450 and TVN_SELCHANGEDW is 0U - 451. Each
// -ING code comes before its change and each -ED code after it.
#define TVN_SELCHANGINGW (TVN_FIRST - 50)
#define TVN_SELCHANGEDW (TVN_FIRST - 51)
#define TVN_ITEMEXPANDINGW (TVN_FIRST - 54)
#define TVN_ITEMEXPANDEDW (TVN_FIRST - 55)
#define TVN_DELETEITEMW (TVN_FIRST - 58)
// itemOld and itemNew hold the item leaving the selection and the item entering it. For the expand
// notifications, action carries the TVE_* value.
struct NMTREEVIEWW {
    NMHDR hdr;
    UINT action;
    TVITEMW itemOld;
    TVITEMW itemNew;
    POINT ptDrag;
};
typedef NMTREEVIEWW* LPNMTREEVIEWW;

// ---- window subclassing helpers ----------------------------------------------------------------
typedef LRESULT (*SUBCLASSPROC)(HWND window, UINT message, WPARAM wParam, LPARAM lParam,
                                UINT_PTR id, DWORD_PTR refData);
// A subclass is keyed by proc and id together, so one proc can sit on a window more than once
// under different ids. refData comes back to the proc with each message.
PLATAPI BOOL SetWindowSubclass(HWND window, SUBCLASSPROC proc, UINT_PTR id, DWORD_PTR refData);
PLATAPI BOOL GetWindowSubclass(HWND window, SUBCLASSPROC proc, UINT_PTR id, DWORD_PTR* refData);
PLATAPI BOOL RemoveWindowSubclass(HWND window, SUBCLASSPROC proc, UINT_PTR id);
// Called from inside a subclass procedure to pass the message on to the next subclass in the
// window's chain and, at the end of the chain, to the window's own procedure.
PLATAPI LRESULT DefSubclassProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

// ---- property sheets ---------------------------------------------------------------------------
struct PROPSHEETPAGEW;
PLAT_DECLARE_HANDLE(HPROPSHEETPAGE);
// Called for a page with the PSPCB_* messages when the page sets PSP_USECALLBACK.
typedef UINT (*LPFNPSPCALLBACKW)(HWND window, UINT message, PROPSHEETPAGEW* page);
// The sheet's callback, used with PSH_USECALLBACK, receives the PSCB_* messages.
typedef int (*PFNPROPSHEETCALLBACK)(HWND sheet, UINT message, LPARAM lParam);

// A flag chooses the member of each union: PSP_DLGINDIRECT selects pResource over pszTemplate, and
// PSP_USEHICON selects hIcon over pszIcon. pcRefParent counts only with PSP_USEREFPARENT.
struct PROPSHEETPAGEW {
    DWORD dwSize;
    DWORD dwFlags;
    HINSTANCE hInstance;
    union {
        LPCWSTR pszTemplate;
        LPCDLGTEMPLATEW pResource;
    };
    union {
        HICON hIcon;
        LPCWSTR pszIcon;
    };
    LPCWSTR pszTitle; // text or a string id of hInstance
    DLGPROC pfnDlgProc;
    LPARAM lParam;
    LPFNPSPCALLBACKW pfnCallback;
    UINT* pcRefParent;
    LPCWSTR pszHeaderTitle;
    LPCWSTR pszHeaderSubTitle;
    HANDLE hActCtx;
};
typedef PROPSHEETPAGEW* LPPROPSHEETPAGEW;
typedef const PROPSHEETPAGEW* LPCPROPSHEETPAGEW;
#define PSP_DEFAULT 0x00000000
#define PSP_DLGINDIRECT 0x00000001
#define PSP_USEHICON 0x00000002
#define PSP_USEICONID 0x00000004
#define PSP_USETITLE 0x00000008
#define PSP_RTLREADING 0x00000010
#define PSP_HASHELP 0x00000020
#define PSP_USEREFPARENT 0x00000040
#define PSP_USECALLBACK 0x00000080
#define PSP_PREMATURE 0x00000400
#define PSP_HIDEHEADER 0x00000800
#define PSP_USEHEADERTITLE 0x00001000
#define PSP_USEHEADERSUBTITLE 0x00002000
#define PSP_USEFUSIONCONTEXT 0x00004000
#define PSPCB_ADDREF 0
#define PSPCB_RELEASE 1
#define PSPCB_CREATE 2

// The unions follow flags here as well. PSH_USEHICON selects hIcon. PSH_USEPSTARTPAGE selects
// pStartPage, a page title, over nStartPage, an index. PSH_PROPSHEETPAGE selects ppsp, an array of
// nPages page structures, over phpage, an array of nPages handles.
struct PROPSHEETHEADERW {
    DWORD dwSize;
    DWORD dwFlags;
    HWND hwndParent;
    HINSTANCE hInstance;
    union {
        HICON hIcon;
        LPCWSTR pszIcon;
    };
    LPCWSTR pszCaption;
    UINT nPages;
    union {
        UINT nStartPage;
        LPCWSTR pStartPage;
    };
    union {
        LPCPROPSHEETPAGEW ppsp;
        HPROPSHEETPAGE* phpage;
    };
    PFNPROPSHEETCALLBACK pfnCallback;
    union {
        HBITMAP hbmWatermark;
        LPCWSTR pszbmWatermark;
    };
    HPALETTE hplWatermark;
    union {
        HBITMAP hbmHeader;
        LPCWSTR pszbmHeader;
    };
};
typedef PROPSHEETHEADERW* LPPROPSHEETHEADERW;
typedef const PROPSHEETHEADERW* LPCPROPSHEETHEADERW;
#define PSH_DEFAULT 0x00000000
#define PSH_PROPTITLE 0x00000001
#define PSH_USEHICON 0x00000002
#define PSH_USEICONID 0x00000004
#define PSH_PROPSHEETPAGE 0x00000008
#define PSH_WIZARDHASFINISH 0x00000010
#define PSH_WIZARD 0x00000020
#define PSH_USEPSTARTPAGE 0x00000040
#define PSH_NOAPPLYNOW 0x00000080
#define PSH_USECALLBACK 0x00000100
#define PSH_HASHELP 0x00000200
// With PSH_MODELESS, PropertySheetW returns the sheet window instead of a result, and the caller's
// own message loop has to drive the sheet.
#define PSH_MODELESS 0x00000400
#define PSH_RTLREADING 0x00000800
#define PSH_NOCONTEXTHELP 0x02000000
#define PSCB_INITIALIZED 1
#define PSCB_PRECREATE 2

// Notifications a page receives (WM_NOTIFY with a PSHNOTIFY). The page answers through
// DWLP_MSGRESULT: PSN_SETACTIVE 0 accepts (-1 refuses), PSN_KILLACTIVE FALSE lets the page go,
// PSN_APPLY PSNRET_NOERROR applies, PSN_QUERYCANCEL TRUE keeps the sheet open.
#define PSN_FIRST (0U - 200U)
#define PSN_SETACTIVE (PSN_FIRST - 0)
#define PSN_KILLACTIVE (PSN_FIRST - 1)
#define PSN_APPLY (PSN_FIRST - 2)
#define PSN_RESET (PSN_FIRST - 3)
#define PSN_HELP (PSN_FIRST - 5)
#define PSN_WIZBACK (PSN_FIRST - 6)
#define PSN_WIZNEXT (PSN_FIRST - 7)
#define PSN_WIZFINISH (PSN_FIRST - 8)
#define PSN_QUERYCANCEL (PSN_FIRST - 9)
// Answers to PSN_APPLY. PSNRET_INVALID_NOCHANGEPAGE also keeps the current page in view.
#define PSNRET_NOERROR 0
#define PSNRET_INVALID 1
#define PSNRET_INVALID_NOCHANGEPAGE 2
struct PSHNOTIFY {
    NMHDR hdr;
    LPARAM lParam; // PSN_APPLY: TRUE when OK closes the sheet
};
typedef PSHNOTIFY* LPPSHNOTIFY;

// Messages to the sheet window (the pages' parent).
#define PSM_SETCURSEL (WM_USER + 101)
#define PSM_REMOVEPAGE (WM_USER + 102)
#define PSM_ADDPAGE (WM_USER + 103)
#define PSM_CHANGED (WM_USER + 104)
#define PSM_RESTARTWINDOWS (WM_USER + 105)
#define PSM_REBOOTSYSTEM (WM_USER + 106)
#define PSM_CANCELTOCLOSE (WM_USER + 107)
#define PSM_QUERYSIBLINGS (WM_USER + 108)
#define PSM_UNCHANGED (WM_USER + 109)
#define PSM_APPLY (WM_USER + 110)
#define PSM_SETWIZBUTTONS (WM_USER + 112)
// wParam is one of the PSBTN_* values below and names the sheet button to press.
#define PSM_PRESSBUTTON (WM_USER + 113)
#define PSM_SETCURSELID (WM_USER + 114)
#define PSM_GETTABCONTROL (WM_USER + 116)
#define PSM_ISDIALOGMESSAGE (WM_USER + 117)
#define PSM_GETCURRENTPAGEHWND (WM_USER + 118)
#define PSM_SETTITLEW (WM_USER + 120)
#define PSM_HWNDTOINDEX (WM_USER + 129)
#define PSM_INDEXTOHWND (WM_USER + 130)
#define PSM_PAGETOINDEX (WM_USER + 131)
#define PSM_INDEXTOPAGE (WM_USER + 132)
#define PSM_GETRESULT (WM_USER + 135)
#define PSBTN_BACK 0
#define PSBTN_NEXT 1
#define PSBTN_FINISH 2
#define PSBTN_OK 3
#define PSBTN_APPLYNOW 4
#define PSBTN_CANCEL 5
#define PSBTN_HELP 6
// ID_PSRESTARTWINDOWS is 2 and ID_PSREBOOTSYSTEM is 2 | 1 = 3. Both are at least 1, so a modal
// result of 1 or more still reads as applied.
#define ID_PSRESTARTWINDOWS 0x2
#define ID_PSREBOOTSYSTEM (ID_PSRESTARTWINDOWS | 0x1)
// Control ids of the sheet window.
#define IDC_PROPSHEET_TABCONTROL 12320
// The Apply Now button, whose id follows the tab control's.
#define IDC_PROPSHEET_APPLYNOW 12321

// Returns a handle for PROPSHEETHEADERW.phpage or PSM_ADDPAGE. DestroyPropertySheetPage frees a
// handle that no sheet has taken.
PLATAPI HPROPSHEETPAGE CreatePropertySheetPageW(LPCPROPSHEETPAGEW page);
PLATAPI BOOL DestroyPropertySheetPage(HPROPSHEETPAGE page);
// Modal: >= 1 when changes were applied (ID_PSREBOOTSYSTEM / ID_PSRESTARTWINDOWS when a page
// asked for them), 0 when nothing was applied, -1 on failure. Modeless: the sheet window.
PLATAPI INT_PTR PropertySheetW(LPCPROPSHEETHEADERW header);

// ---- the common property-sheet library ("compstui.dll") ----------------------------------------
// A page provider (PFNPROPSHEETUI) is called with a reason: PROPSHEETUI_REASON_INIT (add pages
// through pfnComPropSheet), GET_INFO_HEADER (fill the sheet's title and icon), SET_RESULT (a
// page's result reached the provider), DESTROY (free everything). The library's
// CommonPropertySheetUIW shows the sheet and returns CPSUI_OK or CPSUI_CANCEL, or a negative
// error; *result receives PROPSHEETUI_INFO.Result.
struct PROPSHEETUI_INFO;
// The library's service function, handed to the provider in PROPSHEETUI_INFO. function is a
// CPSFUNC_* value, and it decides what the two parameters mean.
typedef LONG_PTR (*PFNCOMPROPSHEET)(HANDLE comPropSheet, UINT function, LPARAM lParam1,
                                    LPARAM lParam2);
// Called once for each reason, with info->Reason set. lParam carries that reason's data, such as
// the PROPSHEETUI_INFO_HEADER to fill.
typedef LONG (*PFNPROPSHEETUI)(PROPSHEETUI_INFO* info, LPARAM lParam);

// cbSize and Version (PROPSHEETUI_INFO_VERSION) describe the structure's shape. UserData belongs
// to the provider, and whatever the provider leaves in Result is what *result receives.
struct PROPSHEETUI_INFO {
    WORD cbSize;
    WORD Version;
    WORD Flags;
    WORD Reason;
    HANDLE hComPropSheet;
    PFNCOMPROPSHEET pfnComPropSheet;
    LPARAM lParamInit;
    ULONG_PTR UserData;
    ULONG_PTR Result;
};
typedef PROPSHEETUI_INFO* PPROPSHEETUI_INFO;
#define PROPSHEETUI_INFO_VERSION 0x0100
#define PSUIINFO_UNICODE 0x0001

#define PROPSHEETUI_REASON_INIT 0
#define PROPSHEETUI_REASON_GET_INFO_HEADER 1
#define PROPSHEETUI_REASON_DESTROY 2
#define PROPSHEETUI_REASON_SET_RESULT 3
#define PROPSHEETUI_REASON_ITEM_CHANGE 4
#define PROPSHEETUI_REASON_BEFORE_INIT 5

// PSUIHDRF_USEHICON selects hIcon over IconID in the union.
struct PROPSHEETUI_INFO_HEADER {
    WORD cbSize;
    WORD Flags;
    LPWSTR pTitle;
    HWND hWndParent;
    HINSTANCE hInst;
    union {
        HICON hIcon;
        ULONG_PTR IconID;
    };
};
typedef PROPSHEETUI_INFO_HEADER* PPROPSHEETUI_INFO_HEADER;
#define PSUIHDRF_OBSOLETE 0x0001
#define PSUIHDRF_NOAPPLYNOW 0x0002
#define PSUIHDRF_PROPTITLE 0x0004
#define PSUIHDRF_USEHICON 0x0008
#define PSUIHDRF_DEFTITLE 0x0010
#define PSUIHDRF_EXACT_PTITLE 0x0020

// Passed with PROPSHEETUI_REASON_SET_RESULT. Result is the value that the page named by hSetResult
// reported.
struct SETRESULT_INFO {
    WORD cbSize;
    WORD wReserved;
    HANDLE hSetResult; // the page handle the result came from
    LRESULT Result;
};
typedef SETRESULT_INFO* PSETRESULT_INFO;

// Functions of pfnComPropSheet.
#define CPSFUNC_ADD_HPROPSHEETPAGE 0
// The numbering has gaps at 11, 16 and 18, so these values cannot be used as consecutive array
// indexes.
#define CPSFUNC_ADD_PROPSHEETPAGEW 1
#define CPSFUNC_ADD_PCOMPROPSHEETUIA 2
#define CPSFUNC_ADD_PCOMPROPSHEETUIW 3
#define CPSFUNC_ADD_PFNPROPSHEETUIA 4
#define CPSFUNC_ADD_PFNPROPSHEETUIW 5
#define CPSFUNC_DELETE_HCOMPROPSHEET 6
#define CPSFUNC_SET_HSTARTPAGE 7
#define CPSFUNC_GET_PAGECOUNT 8
#define CPSFUNC_SET_RESULT 9
#define CPSFUNC_GET_HPSUIPAGES 10
#define CPSFUNC_LOAD_CPSUI_STRINGW 12
#define CPSFUNC_LOAD_CPSUI_ICON 13
#define CPSFUNC_GET_PFNPROPSHEETUI_ICON 14
#define CPSFUNC_ADD_PROPSHEETPAGEA 15
#define CPSFUNC_INSERT_PSUIPAGEW 17
#define CPSFUNC_SET_PSUIPAGE_TITLEW 19
#define CPSFUNC_SET_PSUIPAGE_ICON 20
#define CPSFUNC_SET_DATABLOCK 21
#define CPSFUNC_QUERY_DATABLOCK 22
#define CPSFUNC_SET_DMPUB_HIDEBITS 23
#define CPSFUNC_IGNORE_CPSUI_PSN_APPLY 24
#define CPSFUNC_DO_APPLY_CPSUI 25
#define CPSFUNC_SET_FUSION_CONTEXT 26

// Results of CommonPropertySheetUIW.
#define CPSUI_CANCEL 0
// CPSUI_RESTARTWINDOWS and CPSUI_REBOOTSYSTEM equal ID_PSRESTARTWINDOWS and ID_PSREBOOTSYSTEM (2
// and 3).
#define CPSUI_OK 1
#define CPSUI_RESTARTWINDOWS 2
#define CPSUI_REBOOTSYSTEM 3
// Failures are negative, so a caller can tell them from the results above (0 to 3) by sign alone.
#define ERR_CPSUI_GETLASTERROR (-1)
#define ERR_CPSUI_ALLOCMEM_FAILED (-2)
#define ERR_CPSUI_INVALID_PDATA (-3)
#define ERR_CPSUI_INVALID_LPARAM (-4)
#define ERR_CPSUI_NULL_HINST (-5)
#define ERR_CPSUI_NULL_CALLERNAME (-6)
#define ERR_CPSUI_NULL_OPTITEMNAME (-7)
#define ERR_CPSUI_NO_PROPSHEETPAGE (-8)
#define ERR_CPSUI_TOO_MANY_PROPSHEETPAGES (-9)
#define ERR_CPSUI_CREATEPROPPAGE_FAILED (-10)

// The sheet's printer icon among the library's icons.
#define IDI_CPSUI_PRINTER 64082

// The library's entry point, as the caller binds it from "compstui.dll" by name. The layer serves
// it; the module file "compstui" that the build places beside the layer makes LoadLibraryW find it.
typedef LONG (*PFNCOMMONPROPERTYSHEETUIW)(HWND owner, PFNPROPSHEETUI provider, LPARAM lParam,
                                          LPDWORD result);
// Matches PFNCOMMONPROPERTYSHEETUIW, so a caller can reach it directly or through a pointer bound
// by name.
PLATAPI LONG CommonPropertySheetUIW(HWND owner, PFNPROPSHEETUI provider, LPARAM lParam,
                                    LPDWORD result);
