/* Window, dialog and control style constants, control class names and dialog result ids.
 *
 * Plain #define lines only, so that one header serves both the resource compiler's
 * preprocessor (dialog scripts under msgdll/ and msg<code>/) and the C++ code of the window
 * system and the pages. Values are the platform's documented numbers: stored dialog templates
 * carry them, so they must never change. No C++ constructs outside the RC_INVOKED guard. */
#ifndef TRV_PLAT_WINSTYLES_H
#define TRV_PLAT_WINSTYLES_H

/* ---- window styles (WS_*) ---- */
#define WS_OVERLAPPED       0x00000000
/* Every WS_ value lives in the upper 16 bits and every control style below in the lower 16, so a
   control's style word ORs one of each without collision. */
#define WS_POPUP            0x80000000
#define WS_CHILD            0x40000000
#define WS_MINIMIZE         0x20000000
#define WS_VISIBLE          0x10000000
#define WS_DISABLED         0x08000000
#define WS_CLIPSIBLINGS     0x04000000
#define WS_CLIPCHILDREN     0x02000000
#define WS_MAXIMIZE         0x01000000
/* 0x00C00000 is `WS_BORDER | WS_DLGFRAME`, so a caption test must compare `(style & WS_CAPTION) ==
   WS_CAPTION`; a bare nonzero test also matches a plain border. */
#define WS_CAPTION          0x00C00000
#define WS_BORDER           0x00800000
#define WS_DLGFRAME         0x00400000
#define WS_VSCROLL          0x00200000
#define WS_HSCROLL          0x00100000
#define WS_SYSMENU          0x00080000
#define WS_THICKFRAME       0x00040000
#define WS_GROUP            0x00020000
#define WS_TABSTOP          0x00010000
/* Same bit as `WS_GROUP`, so a stored style word alone cannot tell the two apart. */
#define WS_MINIMIZEBOX      0x00020000
/* Same bit as `WS_TABSTOP`, so a stored style word alone cannot tell the two apart. */
#define WS_MAXIMIZEBOX      0x00010000
/* Aliases for the same bits under other names; they add no new values. */
#define WS_TILED            WS_OVERLAPPED
#define WS_ICONIC           WS_MINIMIZE
#define WS_SIZEBOX          WS_THICKFRAME
#define WS_CHILDWINDOW      WS_CHILD
/* Works out to 0x00CF0000, whose two lowest set bits coincide with `WS_GROUP` and `WS_TABSTOP`. */
#define WS_OVERLAPPEDWINDOW (WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_THICKFRAME | WS_MINIMIZEBOX | WS_MAXIMIZEBOX)
#define WS_TILEDWINDOW      WS_OVERLAPPEDWINDOW
/* Works out to 0x80880000. */
#define WS_POPUPWINDOW      (WS_POPUP | WS_BORDER | WS_SYSMENU)

/* ---- extended window styles (WS_EX_*) ---- */
#define WS_EX_DLGMODALFRAME    0x00000001
/* Extended styles form a word of their own, stored apart from the WS_ word, so their values may
   overlap WS_ values. */
#define WS_EX_NOPARENTNOTIFY   0x00000004
#define WS_EX_TOPMOST          0x00000008
#define WS_EX_ACCEPTFILES      0x00000010
#define WS_EX_TRANSPARENT      0x00000020
#define WS_EX_MDICHILD         0x00000040
#define WS_EX_TOOLWINDOW       0x00000080
#define WS_EX_WINDOWEDGE       0x00000100
#define WS_EX_CLIENTEDGE       0x00000200
#define WS_EX_CONTEXTHELP      0x00000400
#define WS_EX_RIGHT            0x00001000
/* Zero-valued names such as this, `WS_EX_LTRREADING` and `WS_EX_RIGHTSCROLLBAR` only name the
   default. ORing them changes nothing, so test for the opposite nonzero bit instead. */
#define WS_EX_LEFT             0x00000000
#define WS_EX_RTLREADING       0x00002000
#define WS_EX_LTRREADING       0x00000000
#define WS_EX_LEFTSCROLLBAR    0x00004000
#define WS_EX_RIGHTSCROLLBAR   0x00000000
#define WS_EX_CONTROLPARENT    0x00010000
#define WS_EX_STATICEDGE       0x00020000
#define WS_EX_APPWINDOW        0x00040000
#define WS_EX_LAYERED          0x00080000
#define WS_EX_NOINHERITLAYOUT  0x00100000
#define WS_EX_LAYOUTRTL        0x00400000
#define WS_EX_COMPOSITED       0x02000000
#define WS_EX_NOACTIVATE       0x08000000
/* Works out to 0x00000300. */
#define WS_EX_OVERLAPPEDWINDOW (WS_EX_WINDOWEDGE | WS_EX_CLIENTEDGE)
/* Works out to 0x00000188. */
#define WS_EX_PALETTEWINDOW    (WS_EX_WINDOWEDGE | WS_EX_TOOLWINDOW | WS_EX_TOPMOST)

/* ---- dialog styles (DS_*) ---- */
#define DS_ABSALIGN      0x0001
#define DS_SYSMODAL      0x0002
#define DS_3DLOOK        0x0004
#define DS_FIXEDSYS      0x0008
#define DS_NOFAILCREATE  0x0010
#define DS_LOCALEDIT     0x0020
#define DS_SETFONT       0x0040
#define DS_MODALFRAME    0x0080
#define DS_NOIDLEMSG     0x0100
#define DS_SETFOREGROUND 0x0200
#define DS_CONTROL       0x0400
#define DS_CENTER        0x0800
#define DS_CENTERMOUSE   0x1000
#define DS_CONTEXTHELP   0x2000
/* Works out to 0x0048, so `DS_SETFONT` alone does not imply it; test with equality after masking. */
#define DS_SHELLFONT     (DS_SETFONT | DS_FIXEDSYS)

/* ---- static controls (SS_*) ---- */
#define SS_LEFT            0x0000
#define SS_CENTER          0x0001
#define SS_RIGHT           0x0002
#define SS_ICON            0x0003
#define SS_BLACKRECT       0x0004
#define SS_GRAYRECT        0x0005
#define SS_WHITERECT       0x0006
#define SS_BLACKFRAME      0x0007
#define SS_GRAYFRAME       0x0008
#define SS_WHITEFRAME      0x0009
#define SS_USERITEM        0x000A
#define SS_SIMPLE          0x000B
#define SS_LEFTNOWORDWRAP  0x000C
#define SS_OWNERDRAW       0x000D
#define SS_BITMAP          0x000E
#define SS_ENHMETAFILE     0x000F
#define SS_ETCHEDHORZ      0x0010
#define SS_ETCHEDVERT      0x0011
#define SS_ETCHEDFRAME     0x0012
/* The low five bits hold one type number, not flags. Compare `(style & SS_TYPEMASK) == SS_ICON`:
   0x0012 & 0x0003 is 0x0002, so a bare bit test would wrongly match `SS_ETCHEDFRAME`. */
#define SS_TYPEMASK        0x001F
#define SS_REALSIZECONTROL 0x0040
#define SS_NOPREFIX        0x0080
#define SS_NOTIFY          0x0100
#define SS_CENTERIMAGE     0x0200
#define SS_RIGHTJUST       0x0400
#define SS_REALSIZEIMAGE   0x0800
#define SS_SUNKEN          0x1000
#define SS_EDITCONTROL     0x2000
#define SS_ENDELLIPSIS     0x4000
#define SS_PATHELLIPSIS    0x8000
/* A two-bit field in which word ellipsis is both bits together. Mask with `SS_ELLIPSISMASK` and
   compare, since 0xC000 & `SS_ENDELLIPSIS` is nonzero too. */
#define SS_WORDELLIPSIS    0xC000
#define SS_ELLIPSISMASK    0xC000

/* ---- buttons, check boxes, radio buttons, group boxes (BS_*) ---- */
#define BS_PUSHBUTTON      0x0000
#define BS_DEFPUSHBUTTON   0x0001
#define BS_CHECKBOX        0x0002
#define BS_AUTOCHECKBOX    0x0003
#define BS_RADIOBUTTON     0x0004
#define BS_3STATE          0x0005
#define BS_AUTO3STATE      0x0006
#define BS_GROUPBOX        0x0007
#define BS_USERBUTTON      0x0008
#define BS_AUTORADIOBUTTON 0x0009
#define BS_PUSHBOX         0x000A
#define BS_OWNERDRAW       0x000B
#define BS_SPLITBUTTON     0x000C
#define BS_DEFSPLITBUTTON  0x000D
#define BS_COMMANDLINK     0x000E
#define BS_DEFCOMMANDLINK  0x000F
/* Button kinds are numbers 0 to 0xF in the low four bits; compare after masking, e.g.
   `BS_AUTORADIOBUTTON` 0x9 contains the bit of `BS_DEFPUSHBUTTON` 0x1. */
#define BS_TYPEMASK        0x000F
#define BS_LEFTTEXT        0x0020
/* Alias of `BS_LEFTTEXT`. */
#define BS_RIGHTBUTTON     BS_LEFTTEXT
/* Zero: text is the default content when neither `BS_ICON` nor `BS_BITMAP` is set. */
#define BS_TEXT            0x0000
#define BS_ICON            0x0040
#define BS_BITMAP          0x0080
/* Horizontal alignment is the two-bit field 0x0300, where centre is left and right together.
   Vertical alignment is 0x0C00, where `BS_VCENTER` is top and bottom together. */
#define BS_LEFT            0x0100
#define BS_RIGHT           0x0200
#define BS_CENTER          0x0300
#define BS_TOP             0x0400
#define BS_BOTTOM          0x0800
#define BS_VCENTER         0x0C00
#define BS_PUSHLIKE        0x1000
#define BS_MULTILINE       0x2000
#define BS_NOTIFY          0x4000
#define BS_FLAT            0x8000

/* ---- edit controls (ES_*) ---- */
#define ES_LEFT        0x0000
#define ES_CENTER      0x0001
#define ES_RIGHT       0x0002
#define ES_MULTILINE   0x0004
#define ES_UPPERCASE   0x0008
#define ES_LOWERCASE   0x0010
#define ES_PASSWORD    0x0020
#define ES_AUTOVSCROLL 0x0040
#define ES_AUTOHSCROLL 0x0080
#define ES_NOHIDESEL   0x0100
#define ES_OEMCONVERT  0x0400
#define ES_READONLY    0x0800
#define ES_WANTRETURN  0x1000
#define ES_NUMBER      0x2000

/* ---- combo boxes (CBS_*) ---- */
#define CBS_SIMPLE            0x0001
#define CBS_DROPDOWN          0x0002
/* A combo kind in the low two bits, 0x3 being both `CBS_SIMPLE` and `CBS_DROPDOWN`; compare
   `(style & 0x3)` for equality. */
#define CBS_DROPDOWNLIST      0x0003
#define CBS_OWNERDRAWFIXED    0x0010
#define CBS_OWNERDRAWVARIABLE 0x0020
#define CBS_AUTOHSCROLL       0x0040
#define CBS_OEMCONVERT        0x0080
#define CBS_SORT              0x0100
#define CBS_HASSTRINGS        0x0200
#define CBS_NOINTEGRALHEIGHT  0x0400
#define CBS_DISABLENOSCROLL   0x0800
#define CBS_UPPERCASE         0x2000
#define CBS_LOWERCASE         0x4000

/* ---- list boxes (LBS_*) ---- */
#define LBS_NOTIFY            0x0001
#define LBS_SORT              0x0002
#define LBS_NOREDRAW          0x0004
#define LBS_MULTIPLESEL       0x0008
#define LBS_OWNERDRAWFIXED    0x0010
#define LBS_OWNERDRAWVARIABLE 0x0020
#define LBS_HASSTRINGS        0x0040
#define LBS_USETABSTOPS       0x0080
#define LBS_NOINTEGRALHEIGHT  0x0100
#define LBS_MULTICOLUMN       0x0200
#define LBS_WANTKEYBOARDINPUT 0x0400
#define LBS_EXTENDEDSEL       0x0800
#define LBS_DISABLENOSCROLL   0x1000
#define LBS_NODATA            0x2000
#define LBS_NOSEL             0x4000
#define LBS_COMBOBOX          0x8000
/* Mixes window bits into a list box style, giving 0x00A00003. */
#define LBS_STANDARD          (LBS_NOTIFY | LBS_SORT | WS_VSCROLL | WS_BORDER)

/* ---- scroll bars (SBS_*) ---- */
#define SBS_HORZ                    0x0000
#define SBS_VERT                    0x0001
/* 0x0002 and 0x0004 each carry several names. Which edge or corner they mean depends on `SBS_VERT`
   and `SBS_SIZEBOX` in the same style. */
#define SBS_TOPALIGN                0x0002
#define SBS_LEFTALIGN               0x0002
#define SBS_BOTTOMALIGN             0x0004
#define SBS_RIGHTALIGN              0x0004
#define SBS_SIZEBOXTOPLEFTALIGN     0x0002
#define SBS_SIZEBOXBOTTOMRIGHTALIGN 0x0004
#define SBS_SIZEBOX                 0x0008
#define SBS_SIZEGRIP                0x0010

/* ---- up-down controls (UDS_*) ---- */
#define UDS_WRAP        0x0001
#define UDS_SETBUDDYINT 0x0002
#define UDS_ALIGNRIGHT  0x0004
#define UDS_ALIGNLEFT   0x0008
#define UDS_AUTOBUDDY   0x0010
#define UDS_ARROWKEYS   0x0020
#define UDS_HORZ        0x0040
#define UDS_NOTHOUSANDS 0x0080
#define UDS_HOTTRACK    0x0100

/* ---- trackbars (TBS_*) ---- */
#define TBS_AUTOTICKS      0x0001
#define TBS_VERT           0x0002
/* Zero-valued: horizontal, bottom and right are the defaults. `TBS_TOP` and `TBS_LEFT` share
   0x0004, read by orientation. */
#define TBS_HORZ           0x0000
#define TBS_TOP            0x0004
#define TBS_BOTTOM         0x0000
#define TBS_LEFT           0x0004
#define TBS_RIGHT          0x0000
#define TBS_BOTH           0x0008
#define TBS_NOTICKS        0x0010
#define TBS_ENABLESELRANGE 0x0020
#define TBS_FIXEDLENGTH    0x0040
#define TBS_NOTHUMB        0x0080
#define TBS_TOOLTIPS       0x0100
#define TBS_REVERSED       0x0200
#define TBS_DOWNISLEFT     0x0400

/* ---- tab controls (TCS_*) ---- */
#define TCS_SCROLLOPPOSITE    0x0001
/* `TCS_BOTTOM` and `TCS_RIGHT` share 0x0002; which one applies depends on `TCS_VERTICAL`. */
#define TCS_BOTTOM            0x0002
#define TCS_RIGHT             0x0002
#define TCS_MULTISELECT       0x0004
#define TCS_FLATBUTTONS       0x0008
#define TCS_FORCEICONLEFT     0x0010
#define TCS_FORCELABELLEFT    0x0020
#define TCS_HOTTRACK          0x0040
#define TCS_VERTICAL          0x0080
/* Zero-valued defaults, paired with `TCS_BUTTONS`, `TCS_MULTILINE` and `TCS_FIXEDWIDTH`
   respectively. */
#define TCS_TABS              0x0000
#define TCS_BUTTONS           0x0100
#define TCS_SINGLELINE        0x0000
#define TCS_MULTILINE         0x0200
#define TCS_RIGHTJUSTIFY      0x0000
#define TCS_FIXEDWIDTH        0x0400
#define TCS_RAGGEDRIGHT       0x0800
#define TCS_FOCUSONBUTTONDOWN 0x1000
#define TCS_OWNERDRAWFIXED    0x2000
#define TCS_TOOLTIPS          0x4000
#define TCS_FOCUSNEVER        0x8000

/* ---- progress bars (PBS_*) ---- */
#define PBS_SMOOTH        0x0001
#define PBS_VERTICAL      0x0004
#define PBS_MARQUEE       0x0008
#define PBS_SMOOTHREVERSE 0x0010

/* ---- tooltips (TTS_*) ---- */
#define TTS_ALWAYSTIP 0x0001
#define TTS_NOPREFIX  0x0002
#define TTS_NOANIMATE 0x0010
#define TTS_NOFADE    0x0020
#define TTS_BALLOON   0x0040
#define TTS_CLOSE     0x0080

/* ---- list views (LVS_*), for the few report lists ---- */
#define LVS_ICON            0x0000
#define LVS_REPORT          0x0001
#define LVS_SMALLICON       0x0002
#define LVS_LIST            0x0003
/* The view is a number in the low two bits; compare after masking rather than testing bits. */
#define LVS_TYPEMASK        0x0003
#define LVS_SINGLESEL       0x0004
#define LVS_SHOWSELALWAYS   0x0008
#define LVS_SORTASCENDING   0x0010
#define LVS_SORTDESCENDING  0x0020
#define LVS_NOLABELWRAP     0x0080
#define LVS_NOCOLUMNHEADER  0x4000
#define LVS_NOSORTHEADER    0x8000

/* ---- predefined control class names, for CONTROL statements ----
 * A script writes e.g.  CONTROL "", 1001, UPDOWN_CLASS, UDS_ARROWKEYS, 10, 10, 8, 14
 * The narrow forms are what the scripts use; C++ code takes the W forms (UTF-16). */
#define WC_BUTTON       "Button"
#define WC_STATIC       "Static"
#define WC_EDIT         "Edit"
#define WC_LISTBOX      "ListBox"
#define WC_COMBOBOX     "ComboBox"
#define WC_SCROLLBAR    "ScrollBar"
/* Common-control class names are looked up by these exact strings, so a misspelt name fails to
   create the control. */
#define UPDOWN_CLASS    "msctls_updown32"
#define TRACKBAR_CLASS  "msctls_trackbar32"
#define PROGRESS_CLASS  "msctls_progress32"
#define WC_TABCONTROL   "SysTabControl32"
#define TOOLTIPS_CLASS  "tooltips_class32"
#define WC_LISTVIEW     "SysListView32"

#ifndef RC_INVOKED
/* UTF-16 (`char16_t`) literals use a C++ form, so they sit behind the guard the resource compiler
   defines. */
#define WC_BUTTONW      u"Button"
#define WC_STATICW      u"Static"
#define WC_EDITW        u"Edit"
#define WC_LISTBOXW     u"ListBox"
#define WC_COMBOBOXW    u"ComboBox"
#define WC_SCROLLBARW   u"ScrollBar"
#define UPDOWN_CLASSW   u"msctls_updown32"
#define TRACKBAR_CLASSW u"msctls_trackbar32"
#define PROGRESS_CLASSW u"msctls_progress32"
#define WC_TABCONTROLW  u"SysTabControl32"
#define TOOLTIPS_CLASSW u"tooltips_class32"
#define WC_LISTVIEWW    u"SysListView32"
#endif

/* Class atoms that a compiled template stores in place of the six basic class names. */
#define DLGCLASS_ATOM_BUTTON    0x0080
#define DLGCLASS_ATOM_EDIT      0x0081
#define DLGCLASS_ATOM_STATIC    0x0082
#define DLGCLASS_ATOM_LISTBOX   0x0083
#define DLGCLASS_ATOM_SCROLLBAR 0x0084
#define DLGCLASS_ATOM_COMBOBOX  0x0085

/* ---- dialog result and standard control ids ---- */
#define IDOK       1
#define IDCANCEL   2
#define IDABORT    3
#define IDRETRY    4
#define IDIGNORE   5
#define IDYES      6
#define IDNO       7
#define IDCLOSE    8
#define IDHELP     9
#define IDTRYAGAIN 10
#define IDCONTINUE 11
/* The parentheses keep `a-IDC_STATIC` from becoming `a--1`, which would lex as a decrement. */
#define IDC_STATIC (-1)

/* ---- version block constants, for the VERSIONINFO statement ---- */
#define VS_VERSION_INFO       1
#define VS_FFI_SIGNATURE      0xFEEF04BD
#define VS_FFI_STRUCVERSION   0x00010000
/* 0x3F covers exactly the six `VS_FF_` flags from 0x01 to 0x20. */
#define VS_FFI_FILEFLAGSMASK  0x0000003F
#define VS_FF_DEBUG           0x00000001
#define VS_FF_PRERELEASE      0x00000002
#define VS_FF_PATCHED         0x00000004
#define VS_FF_PRIVATEBUILD    0x00000008
#define VS_FF_INFOINFERRED    0x00000010
#define VS_FF_SPECIALBUILD    0x00000020
#define VOS_UNKNOWN           0x00000000
#define VOS_NT                0x00040000
#define VOS__WINDOWS32        0x00000004
/* Equals `VOS_NT | VOS__WINDOWS32`. */
#define VOS_NT_WINDOWS32      0x00040004
#define VFT_UNKNOWN           0x00000000
#define VFT_APP               0x00000001
#define VFT_DLL               0x00000002
#define VFT_DRV               0x00000003
#define VFT2_UNKNOWN          0x00000000
#define VFT2_DRV_PRINTER      0x00000001

#endif /* TRV_PLAT_WINSTYLES_H */
