// GDI of the layer: device contexts (memory, printer), bitmaps, pens, brushes, fonts, palettes,
// regions, shapes, text, blits with raster operations, halftone stretching with a colour
// adjustment, alpha blending and gradients. Shapes follow the original platform's functions:
// same names, argument order, results and last-error values (ERROR_INVALID_HANDLE for a bad
// handle, ERROR_INVALID_PARAMETER for a bad argument). Our own declarations.
#pragma once

#include "devmode.h"
#include "errors.h"
#include "types.h"

// ---- colours and raster operations -------------------------------------------------------------
#define CLR_INVALID 0xFFFFFFFFu
#define PALETTEINDEX(i) ((COLORREF)(0x01000000 | (DWORD)(WORD)(i)))
#define PALETTERGB(r, g, b) (0x02000000 | RGB(r, g, b))

// Ternary raster operations: the operation code in the high word's low byte.
#define SRCCOPY 0x00CC0020u
#define SRCPAINT 0x00EE0086u
#define SRCAND 0x008800C6u
#define SRCINVERT 0x00660046u
#define SRCERASE 0x00440328u
#define NOTSRCCOPY 0x00330008u
#define NOTSRCERASE 0x001100A6u
#define MERGECOPY 0x00C000CAu
#define MERGEPAINT 0x00BB0226u
#define PATCOPY 0x00F00021u
#define PATPAINT 0x00FB0A09u
#define PATINVERT 0x005A0049u
#define DSTINVERT 0x00550009u
#define BLACKNESS 0x00000042u
#define WHITENESS 0x00FF0062u
#define NOMIRRORBITMAP 0x80000000u
#define MAKEROP4(fore, back) (DWORD)((((back) << 8) & 0xFF000000) | (fore))

// Binary mixes of pens and brushes.
#define R2_BLACK 1
#define R2_NOTMERGEPEN 2
#define R2_MASKNOTPEN 3
#define R2_NOTCOPYPEN 4
#define R2_MASKPENNOT 5
#define R2_NOT 6
#define R2_XORPEN 7
#define R2_NOTMASKPEN 8
#define R2_MASKPEN 9
#define R2_NOTXORPEN 10
#define R2_NOP 11
#define R2_MERGENOTPEN 12
#define R2_COPYPEN 13
#define R2_MERGEPENNOT 14
#define R2_MERGEPEN 15
#define R2_WHITE 16

#define TRANSPARENT 1
#define OPAQUE 2

#define ALTERNATE 1
#define WINDING 2

#define BLACKONWHITE 1
#define WHITEONBLACK 2
#define COLORONCOLOR 3
#define HALFTONE 4
#define STRETCH_ANDSCANS BLACKONWHITE
#define STRETCH_ORSCANS WHITEONBLACK
#define STRETCH_DELETESCANS COLORONCOLOR
#define STRETCH_HALFTONE HALFTONE

// ---- stock objects -----------------------------------------------------------------------------
#define WHITE_BRUSH 0
#define LTGRAY_BRUSH 1
#define GRAY_BRUSH 2
#define DKGRAY_BRUSH 3
#define BLACK_BRUSH 4
#define NULL_BRUSH 5
#define HOLLOW_BRUSH NULL_BRUSH
#define WHITE_PEN 6
#define BLACK_PEN 7
#define NULL_PEN 8
#define OEM_FIXED_FONT 10
#define ANSI_FIXED_FONT 11
#define ANSI_VAR_FONT 12
#define SYSTEM_FONT 13
#define DEVICE_DEFAULT_FONT 14
#define DEFAULT_PALETTE 15
#define SYSTEM_FIXED_FONT 16
#define DEFAULT_GUI_FONT 17
#define DC_BRUSH 18
#define DC_PEN 19

#define OBJ_PEN 1
#define OBJ_BRUSH 2
#define OBJ_DC 3
#define OBJ_METADC 4
#define OBJ_PAL 5
#define OBJ_FONT 6
#define OBJ_BITMAP 7
#define OBJ_REGION 8
#define OBJ_MEMDC 10
#define OBJ_EXTPEN 11

#define HGDI_ERROR ((HGDIOBJ)(LONG_PTR) - 1)

// ---- pens and brushes --------------------------------------------------------------------------
#define PS_SOLID 0
#define PS_DASH 1
#define PS_DOT 2
#define PS_DASHDOT 3
#define PS_DASHDOTDOT 4
#define PS_NULL 5
#define PS_INSIDEFRAME 6
#define PS_STYLE_MASK 0x0000000F
#define PS_ENDCAP_ROUND 0x00000000
#define PS_ENDCAP_SQUARE 0x00000100
#define PS_ENDCAP_FLAT 0x00000200
#define PS_ENDCAP_MASK 0x00000F00
#define PS_JOIN_ROUND 0x00000000
#define PS_JOIN_BEVEL 0x00001000
#define PS_JOIN_MITER 0x00002000
#define PS_JOIN_MASK 0x0000F000
#define PS_COSMETIC 0x00000000
#define PS_GEOMETRIC 0x00010000
#define PS_TYPE_MASK 0x000F0000

#define BS_SOLID 0
#define BS_NULL 1
#define BS_HOLLOW BS_NULL
#define BS_HATCHED 2
#define BS_PATTERN 3
#define BS_DIBPATTERN 5
#define BS_DIBPATTERNPT 6

#define HS_HORIZONTAL 0
#define HS_VERTICAL 1
#define HS_FDIAGONAL 2
#define HS_BDIAGONAL 3
#define HS_CROSS 4
#define HS_DIAGCROSS 5

struct LOGPEN {
    UINT lopnStyle;
    POINT lopnWidth;
    COLORREF lopnColor;
};
struct LOGBRUSH {
    UINT lbStyle;
    COLORREF lbColor;
    ULONG_PTR lbHatch;
};
struct EXTLOGPEN {
    DWORD elpPenStyle;
    DWORD elpWidth;
    UINT elpBrushStyle;
    COLORREF elpColor;
    ULONG_PTR elpHatch;
    DWORD elpNumEntries;
    DWORD elpStyleEntry[1];
};

// ---- bitmaps -----------------------------------------------------------------------------------
#define BI_RGB 0
#define BI_RLE8 1
#define BI_RLE4 2
#define BI_BITFIELDS 3
#define DIB_RGB_COLORS 0
#define DIB_PAL_COLORS 1
#define CBM_INIT 0x04

struct RGBQUAD {
    BYTE rgbBlue;
    BYTE rgbGreen;
    BYTE rgbRed;
    BYTE rgbReserved;
};
struct BITMAPINFOHEADER {
    DWORD biSize;
    LONG biWidth;
    LONG biHeight;
    WORD biPlanes;
    WORD biBitCount;
    DWORD biCompression;
    DWORD biSizeImage;
    LONG biXPelsPerMeter;
    LONG biYPelsPerMeter;
    DWORD biClrUsed;
    DWORD biClrImportant;
};
struct BITMAPINFO {
    BITMAPINFOHEADER bmiHeader;
    RGBQUAD bmiColors[1];
};
#pragma pack(push, 2)
struct BITMAPFILEHEADER {
    WORD bfType;
    DWORD bfSize;
    WORD bfReserved1;
    WORD bfReserved2;
    DWORD bfOffBits;
};
#pragma pack(pop)
static_assert(sizeof(BITMAPINFOHEADER) == 40 && sizeof(BITMAPFILEHEADER) == 14);

struct BITMAP {
    LONG bmType;
    LONG bmWidth;
    LONG bmHeight;
    LONG bmWidthBytes;
    WORD bmPlanes;
    WORD bmBitsPixel;
    LPVOID bmBits;
};
struct DIBSECTION {
    BITMAP dsBm;
    BITMAPINFOHEADER dsBmih;
    DWORD dsBitfields[3];
    HANDLE dshSection;
    DWORD dsOffset;
};

// ---- palettes ----------------------------------------------------------------------------------
#define PC_RESERVED 0x01
#define PC_EXPLICIT 0x02
#define PC_NOCOLLAPSE 0x04
struct PALETTEENTRY {
    BYTE peRed;
    BYTE peGreen;
    BYTE peBlue;
    BYTE peFlags;
};
struct LOGPALETTE {
    WORD palVersion;
    WORD palNumEntries;
    PALETTEENTRY palPalEntry[1];
};

// ---- regions -----------------------------------------------------------------------------------
#define ERROR 0
#define NULLREGION 1
#define SIMPLEREGION 2
#define COMPLEXREGION 3
#define RGN_ERROR ERROR
#define RGN_AND 1
#define RGN_OR 2
#define RGN_XOR 3
#define RGN_DIFF 4
#define RGN_COPY 5

// ---- fonts and text ----------------------------------------------------------------------------
#define LF_FACESIZE 32
#define LF_FULLFACESIZE 64
#define FW_DONTCARE 0
#define FW_THIN 100
#define FW_LIGHT 300
#define FW_NORMAL 400
#define FW_MEDIUM 500
#define FW_SEMIBOLD 600
#define FW_BOLD 700
#define FW_HEAVY 900
#define ANSI_CHARSET 0
#define DEFAULT_CHARSET 1
#define SYMBOL_CHARSET 2
#define SHIFTJIS_CHARSET 128
#define HANGUL_CHARSET 129
#define GB2312_CHARSET 134
#define CHINESEBIG5_CHARSET 136
#define OEM_CHARSET 255
#define EASTEUROPE_CHARSET 238
#define RUSSIAN_CHARSET 204
#define TURKISH_CHARSET 162
#define OUT_DEFAULT_PRECIS 0
#define OUT_TT_PRECIS 4
#define OUT_TT_ONLY_PRECIS 7
#define CLIP_DEFAULT_PRECIS 0
#define DEFAULT_QUALITY 0
#define DRAFT_QUALITY 1
#define PROOF_QUALITY 2
#define NONANTIALIASED_QUALITY 3
#define ANTIALIASED_QUALITY 4
#define DEFAULT_PITCH 0
#define FIXED_PITCH 1
#define VARIABLE_PITCH 2
#define FF_DONTCARE 0x00
#define FF_ROMAN 0x10
#define FF_SWISS 0x20
#define FF_MODERN 0x30
#define FF_SCRIPT 0x40
#define FF_DECORATIVE 0x50
#define RASTER_FONTTYPE 0x0001
#define DEVICE_FONTTYPE 0x0002
#define TRUETYPE_FONTTYPE 0x0004

struct LOGFONTW {
    LONG lfHeight;
    LONG lfWidth;
    LONG lfEscapement; // tenths of a degree, counter-clockwise
    LONG lfOrientation;
    LONG lfWeight;
    BYTE lfItalic;
    BYTE lfUnderline;
    BYTE lfStrikeOut;
    BYTE lfCharSet;
    BYTE lfOutPrecision;
    BYTE lfClipPrecision;
    BYTE lfQuality;
    BYTE lfPitchAndFamily;
    WCHAR lfFaceName[LF_FACESIZE];
};
typedef LOGFONTW* LPLOGFONTW;
static_assert(sizeof(LOGFONTW) == 92);

struct TEXTMETRICW {
    LONG tmHeight;
    LONG tmAscent;
    LONG tmDescent;
    LONG tmInternalLeading;
    LONG tmExternalLeading;
    LONG tmAveCharWidth;
    LONG tmMaxCharWidth;
    LONG tmWeight;
    LONG tmOverhang;
    LONG tmDigitizedAspectX;
    LONG tmDigitizedAspectY;
    WCHAR tmFirstChar;
    WCHAR tmLastChar;
    WCHAR tmDefaultChar;
    WCHAR tmBreakChar;
    BYTE tmItalic;
    BYTE tmUnderlined;
    BYTE tmStruckOut;
    BYTE tmPitchAndFamily;
    BYTE tmCharSet;
};
struct NEWTEXTMETRICW {
    LONG tmHeight;
    LONG tmAscent;
    LONG tmDescent;
    LONG tmInternalLeading;
    LONG tmExternalLeading;
    LONG tmAveCharWidth;
    LONG tmMaxCharWidth;
    LONG tmWeight;
    LONG tmOverhang;
    LONG tmDigitizedAspectX;
    LONG tmDigitizedAspectY;
    WCHAR tmFirstChar;
    WCHAR tmLastChar;
    WCHAR tmDefaultChar;
    WCHAR tmBreakChar;
    BYTE tmItalic;
    BYTE tmUnderlined;
    BYTE tmStruckOut;
    BYTE tmPitchAndFamily;
    BYTE tmCharSet;
    DWORD ntmFlags;
    UINT ntmSizeEM;
    UINT ntmCellHeight;
    UINT ntmAvgWidth;
};
struct FONTSIGNATURE {
    DWORD fsUsb[4];
    DWORD fsCsb[2];
};
struct NEWTEXTMETRICEXW {
    NEWTEXTMETRICW ntmTm;
    FONTSIGNATURE ntmFontSig;
};
struct ENUMLOGFONTEXW {
    LOGFONTW elfLogFont;
    WCHAR elfFullName[LF_FULLFACESIZE];
    WCHAR elfStyle[LF_FACESIZE];
    WCHAR elfScript[LF_FACESIZE];
};
// Called once per face (and style) found; a zero result stops the enumeration.
typedef int (*FONTENUMPROCW)(const LOGFONTW* font, const TEXTMETRICW* metrics, DWORD fontType,
                             LPARAM lParam);

#define TA_NOUPDATECP 0
#define TA_UPDATECP 1
#define TA_LEFT 0
#define TA_RIGHT 2
#define TA_CENTER 6
#define TA_TOP 0
#define TA_BOTTOM 8
#define TA_BASELINE 24
#define GDI_ERROR 0xFFFFFFFFu

#define ETO_OPAQUE 0x0002
#define ETO_CLIPPED 0x0004
#define ETO_GLYPH_INDEX 0x0010

#define DT_TOP 0x00000000
#define DT_LEFT 0x00000000
#define DT_CENTER 0x00000001
#define DT_RIGHT 0x00000002
#define DT_VCENTER 0x00000004
#define DT_BOTTOM 0x00000008
#define DT_WORDBREAK 0x00000010
#define DT_SINGLELINE 0x00000020
#define DT_EXPANDTABS 0x00000040
#define DT_NOCLIP 0x00000100
#define DT_CALCRECT 0x00000400
#define DT_NOPREFIX 0x00000800
#define DT_END_ELLIPSIS 0x00008000

// ---- device contexts ---------------------------------------------------------------------------
// GetDeviceCaps indices.
#define DRIVERVERSION 0
#define TECHNOLOGY 2
#define HORZSIZE 4
#define VERTSIZE 6
#define HORZRES 8
#define VERTRES 10
#define BITSPIXEL 12
#define PLANES 14
#define NUMBRUSHES 16
#define NUMPENS 18
#define NUMFONTS 22
#define NUMCOLORS 24
#define CURVECAPS 28
#define LINECAPS 30
#define POLYGONALCAPS 32
#define TEXTCAPS 34
#define CLIPCAPS 36
#define RASTERCAPS 38
#define ASPECTX 40
#define ASPECTY 42
#define ASPECTXY 44
#define LOGPIXELSX 88
#define LOGPIXELSY 90
#define SIZEPALETTE 104
#define NUMRESERVED 106
#define COLORRES 108
#define PHYSICALWIDTH 110
#define PHYSICALHEIGHT 111
#define PHYSICALOFFSETX 112
#define PHYSICALOFFSETY 113
#define SCALINGFACTORX 114
#define SCALINGFACTORY 115
#define SHADEBLENDCAPS 120
#define COLORMGMTCAPS 121

#define DT_PLOTTER 0
#define DT_RASDISPLAY 1
#define DT_RASPRINTER 2
#define DT_RASCAMERA 3
#define DT_CHARSTREAM 4
#define DT_METAFILE 5
#define DT_DISPFILE 6

#define RC_BITBLT 0x0001
#define RC_BANDING 0x0002
#define RC_SCALING 0x0004
#define RC_BITMAP64 0x0008
#define RC_DI_BITMAP 0x0080
#define RC_PALETTE 0x0100
#define RC_DIBTODEV 0x0200
#define RC_STRETCHBLT 0x0800
#define RC_STRETCHDIB 0x2000

// Map modes: the layer draws in device units (MM_TEXT) with window and viewport origins.
#define MM_TEXT 1

// ---- documents ---------------------------------------------------------------------------------
struct DOCINFOW {
    int cbSize;
    LPCWSTR lpszDocName;
    LPCWSTR lpszOutput;
    LPCWSTR lpszDatatype;
    DWORD fwType;
};
// Escapes that GDI itself answers when they reach Escape().
#define NEWFRAME 1
#define ABORTDOC 2
#define SETABORTPROC 9
#define STARTDOC 10
#define ENDDOC 11
#define QUERYESCSUPPORT 8
#define PASSTHROUGH 19

// Document events that GDI sends to the printer's user-interface library (DrvDocumentEvent),
// before and after the rendering library's own calls.
#define DOCUMENTEVENT_FIRST 1
#define DOCUMENTEVENT_CREATEDCPRE 1
#define DOCUMENTEVENT_CREATEDCPOST 2
#define DOCUMENTEVENT_RESETDCPRE 3
#define DOCUMENTEVENT_RESETDCPOST 4
#define DOCUMENTEVENT_STARTDOC 5
#define DOCUMENTEVENT_STARTDOCPRE 5
#define DOCUMENTEVENT_STARTPAGE 6
#define DOCUMENTEVENT_ENDPAGE 7
#define DOCUMENTEVENT_ENDDOC 8
#define DOCUMENTEVENT_ENDDOCPRE 8
#define DOCUMENTEVENT_ABORTDOC 9
#define DOCUMENTEVENT_DELETEDC 10
#define DOCUMENTEVENT_ESCAPE 11
#define DOCUMENTEVENT_ENDDOCPOST 12
#define DOCUMENTEVENT_STARTDOCPOST 13
#define DOCUMENTEVENT_QUERYFILTER 14
#define DOCUMENTEVENT_LAST 15
#define DOCUMENTEVENT_SUCCESS 1
#define DOCUMENTEVENT_UNSUPPORTED 0
#define DOCUMENTEVENT_FAILURE (-1)

// Input of DOCUMENTEVENT_CREATEDCPRE; its output is a DEVMODEW* that the library may fill with a
// record of its own, which then replaces the caller's for the device context.
struct DOCEVENT_CREATEDCPRE {
    LPWSTR pszDriver;
    LPWSTR pszDevice;
    DEVMODEW* pdm;
    BOOL bIC;
};
// Output of DOCUMENTEVENT_QUERYFILTER: the events the library wants; GDI sends only those.
struct DOCEVENT_FILTER {
    UINT cbSize;
    UINT cElementsAllocated;
    UINT cElementsNeeded;
    UINT cElementsReturned;
    DWORD aDocEventCall[1];
};
typedef int (*PFN_DrvDocumentEvent)(HANDLE printer, HDC dc, int event, ULONG sizeIn, PVOID in,
                                    ULONG sizeOut, PVOID out);

// ---- msimg32 -----------------------------------------------------------------------------------
#define AC_SRC_OVER 0x00
#define AC_SRC_ALPHA 0x01
struct BLENDFUNCTION {
    BYTE BlendOp;
    BYTE BlendFlags;
    BYTE SourceConstantAlpha;
    BYTE AlphaFormat;
};
typedef USHORT COLOR16;
struct TRIVERTEX {
    LONG x;
    LONG y;
    COLOR16 Red; // 16-bit channel values, 0xFF00 for full intensity
    COLOR16 Green;
    COLOR16 Blue;
    COLOR16 Alpha;
};
struct GRADIENT_RECT {
    ULONG UpperLeft;
    ULONG LowerRight;
};
struct GRADIENT_TRIANGLE {
    ULONG Vertex1;
    ULONG Vertex2;
    ULONG Vertex3;
};
#define GRADIENT_FILL_RECT_H 0x00000000
#define GRADIENT_FILL_RECT_V 0x00000001
#define GRADIENT_FILL_TRIANGLE 0x00000002

// ==== functions =================================================================================
PLATAPI int MulDiv(int number, int numerator, int denominator); // rounded; -1 on overflow or /0

// Device contexts. CreateDCW for a printer: driver "WINSPOOL" (or NULL) and the printer's name as
// device, with an optional settings record; "DISPLAY" gives a 32-bit screen context.
PLATAPI HDC CreateDCW(LPCWSTR driver, LPCWSTR device, LPCWSTR output, const DEVMODEW* initData);
PLATAPI HDC CreateICW(LPCWSTR driver, LPCWSTR device, LPCWSTR output, const DEVMODEW* initData);
PLATAPI HDC CreateCompatibleDC(HDC dc); // NULL: compatible with the 32-bit screen
PLATAPI BOOL DeleteDC(HDC dc);
PLATAPI int GetDeviceCaps(HDC dc, int index);
PLATAPI HDC ResetDCW(HDC dc, const DEVMODEW* devmode);
PLATAPI int SaveDC(HDC dc);
PLATAPI BOOL RestoreDC(HDC dc, int savedDC);
PLATAPI BOOL SetViewportOrgEx(HDC dc, int x, int y, LPPOINT old);
PLATAPI BOOL GetViewportOrgEx(HDC dc, LPPOINT origin);
PLATAPI BOOL SetWindowOrgEx(HDC dc, int x, int y, LPPOINT old);
PLATAPI BOOL GetWindowOrgEx(HDC dc, LPPOINT origin);
PLATAPI int SetMapMode(HDC dc, int mode); // MM_TEXT only
PLATAPI int GetMapMode(HDC dc);

// Documents on a printer context.
PLATAPI int StartDocW(HDC dc, const DOCINFOW* info); // the job id, or <= 0
PLATAPI int StartPage(HDC dc);
PLATAPI int EndPage(HDC dc);
PLATAPI int EndDoc(HDC dc);
PLATAPI int AbortDoc(HDC dc);
PLATAPI int Escape(HDC dc, int escape, int sizeIn, LPCSTR in, LPVOID out);
PLATAPI int ExtEscape(HDC dc, int escape, int sizeIn, LPCSTR in, int sizeOut, LPSTR out);

// What a printer can do (DC_PAPERS and the other DC_ numbers of plat/driverui.h), asked of the
// printer driver's user-interface library (DrvDeviceCapabilities), which is loaded for the call.
// The port is not used. -1 when the printer cannot be opened or its driver has no such library.
PLATAPI int DeviceCapabilitiesW(LPCWSTR device, LPCWSTR port, WORD capability, LPWSTR output,
                                const DEVMODEW* devmode);

// Objects.
PLATAPI HGDIOBJ GetStockObject(int index);
PLATAPI HGDIOBJ SelectObject(HDC dc, HGDIOBJ object); // for a region: the region type
PLATAPI BOOL DeleteObject(HGDIOBJ object);
PLATAPI int GetObjectW(HGDIOBJ object, int size, LPVOID buffer);
#define GetObject GetObjectW
PLATAPI DWORD GetObjectType(HGDIOBJ object);
PLATAPI HGDIOBJ GetCurrentObject(HDC dc, UINT type);

PLATAPI HPEN CreatePen(int style, int width, COLORREF color);
PLATAPI HPEN CreatePenIndirect(const LOGPEN* pen);
PLATAPI HPEN ExtCreatePen(DWORD style, DWORD width, const LOGBRUSH* brush, DWORD styleCount,
                          const DWORD* styles);
PLATAPI HBRUSH CreateSolidBrush(COLORREF color);
PLATAPI HBRUSH CreateHatchBrush(int hatch, COLORREF color);
PLATAPI HBRUSH CreatePatternBrush(HBITMAP bitmap);
PLATAPI HBRUSH CreateBrushIndirect(const LOGBRUSH* brush);
PLATAPI HBRUSH CreateDIBPatternBrushPt(const void* packedDib, UINT usage);
PLATAPI COLORREF SetDCBrushColor(HDC dc, COLORREF color);
PLATAPI COLORREF SetDCPenColor(HDC dc, COLORREF color);
PLATAPI BOOL SetBrushOrgEx(HDC dc, int x, int y, LPPOINT old);

PLATAPI HBITMAP CreateBitmap(int width, int height, UINT planes, UINT bitsPerPixel,
                             const void* bits);
PLATAPI HBITMAP CreateBitmapIndirect(const BITMAP* bitmap);
PLATAPI HBITMAP CreateCompatibleBitmap(HDC dc, int width, int height);
PLATAPI HBITMAP CreateDIBitmap(HDC dc, const BITMAPINFOHEADER* header, DWORD init,
                               const void* bits, const BITMAPINFO* info, UINT usage);
PLATAPI HBITMAP CreateDIBSection(HDC dc, const BITMAPINFO* info, UINT usage, void** bits,
                                 HANDLE section, DWORD offset);
PLATAPI int GetDIBits(HDC dc, HBITMAP bitmap, UINT start, UINT lines, LPVOID bits,
                      BITMAPINFO* info, UINT usage);
PLATAPI int SetDIBits(HDC dc, HBITMAP bitmap, UINT start, UINT lines, const void* bits,
                      const BITMAPINFO* info, UINT usage);
PLATAPI LONG GetBitmapBits(HBITMAP bitmap, LONG size, LPVOID bits);

PLATAPI HPALETTE CreatePalette(const LOGPALETTE* palette);
PLATAPI HPALETTE CreateHalftonePalette(HDC dc);
PLATAPI HPALETTE SelectPalette(HDC dc, HPALETTE palette, BOOL forceBackground);
PLATAPI UINT RealizePalette(HDC dc);
PLATAPI UINT GetPaletteEntries(HPALETTE palette, UINT start, UINT count, PALETTEENTRY* entries);
PLATAPI UINT SetPaletteEntries(HPALETTE palette, UINT start, UINT count,
                               const PALETTEENTRY* entries);
PLATAPI UINT GetNearestPaletteIndex(HPALETTE palette, COLORREF color);
PLATAPI COLORREF GetNearestColor(HDC dc, COLORREF color);

// Regions (device coordinates) and clipping.
PLATAPI HRGN CreateRectRgn(int left, int top, int right, int bottom);
PLATAPI HRGN CreateRectRgnIndirect(const RECT* rect);
PLATAPI HRGN CreateEllipticRgn(int left, int top, int right, int bottom);
PLATAPI HRGN CreateRoundRectRgn(int left, int top, int right, int bottom, int w, int h);
PLATAPI HRGN CreatePolygonRgn(const POINT* points, int count, int fillMode);
PLATAPI int CombineRgn(HRGN dst, HRGN src1, HRGN src2, int mode);
PLATAPI BOOL SetRectRgn(HRGN region, int left, int top, int right, int bottom);
PLATAPI int OffsetRgn(HRGN region, int x, int y);
PLATAPI int GetRgnBox(HRGN region, LPRECT box);
PLATAPI BOOL PtInRegion(HRGN region, int x, int y);
PLATAPI BOOL RectInRegion(HRGN region, const RECT* rect);
PLATAPI BOOL EqualRgn(HRGN a, HRGN b);
PLATAPI int SelectClipRgn(HDC dc, HRGN region); // NULL removes the clip
PLATAPI int ExtSelectClipRgn(HDC dc, HRGN region, int mode);
PLATAPI int IntersectClipRect(HDC dc, int left, int top, int right, int bottom);
PLATAPI int ExcludeClipRect(HDC dc, int left, int top, int right, int bottom);
PLATAPI int GetClipBox(HDC dc, LPRECT box);
PLATAPI int GetClipRgn(HDC dc, HRGN region); // 1 with a clip, 0 without, -1 on error
PLATAPI BOOL FillRgn(HDC dc, HRGN region, HBRUSH brush);
PLATAPI BOOL PaintRgn(HDC dc, HRGN region);
PLATAPI BOOL FrameRgn(HDC dc, HRGN region, HBRUSH brush, int width, int height);

// Attributes.
PLATAPI COLORREF SetTextColor(HDC dc, COLORREF color);
PLATAPI COLORREF GetTextColor(HDC dc);
PLATAPI COLORREF SetBkColor(HDC dc, COLORREF color);
PLATAPI COLORREF GetBkColor(HDC dc);
PLATAPI int SetBkMode(HDC dc, int mode);
PLATAPI int GetBkMode(HDC dc);
PLATAPI int SetROP2(HDC dc, int rop2);
PLATAPI int GetROP2(HDC dc);
PLATAPI int SetPolyFillMode(HDC dc, int mode);
PLATAPI int GetPolyFillMode(HDC dc);
PLATAPI int SetStretchBltMode(HDC dc, int mode);
PLATAPI int GetStretchBltMode(HDC dc);
PLATAPI UINT SetTextAlign(HDC dc, UINT align);
PLATAPI UINT GetTextAlign(HDC dc);
PLATAPI BOOL SetColorAdjustment(HDC dc, const COLORADJUSTMENT* adjustment);
PLATAPI BOOL GetColorAdjustment(HDC dc, COLORADJUSTMENT* adjustment);

// Shapes. A rectangle covers its left and top edges and excludes its right and bottom edges.
PLATAPI BOOL MoveToEx(HDC dc, int x, int y, LPPOINT old);
PLATAPI BOOL LineTo(HDC dc, int x, int y); // the end point itself is not drawn
PLATAPI BOOL GetCurrentPositionEx(HDC dc, LPPOINT pos);
PLATAPI BOOL Polyline(HDC dc, const POINT* points, int count);
PLATAPI BOOL Polygon(HDC dc, const POINT* points, int count);
PLATAPI BOOL PolyPolygon(HDC dc, const POINT* points, const INT* counts, int polygons);
PLATAPI BOOL Rectangle(HDC dc, int left, int top, int right, int bottom);
PLATAPI BOOL Ellipse(HDC dc, int left, int top, int right, int bottom);
PLATAPI BOOL RoundRect(HDC dc, int left, int top, int right, int bottom, int w, int h);
PLATAPI BOOL Arc(HDC dc, int left, int top, int right, int bottom, int xs, int ys, int xe,
                 int ye);
PLATAPI BOOL Pie(HDC dc, int left, int top, int right, int bottom, int xs, int ys, int xe,
                 int ye);
PLATAPI BOOL Chord(HDC dc, int left, int top, int right, int bottom, int xs, int ys, int xe,
                   int ye);
PLATAPI COLORREF SetPixel(HDC dc, int x, int y, COLORREF color);
PLATAPI COLORREF GetPixel(HDC dc, int x, int y);
// Paints with the context's brush the area joined to (x, y) through the four neighbours of each
// pixel: FLOODFILLSURFACE the pixels of the colour, FLOODFILLBORDER the pixels up to a border of
// the colour. FALSE when the start point lies outside the clip or does not belong to the area.
#define FLOODFILLBORDER 0
#define FLOODFILLSURFACE 1
PLATAPI BOOL ExtFloodFill(HDC dc, int x, int y, COLORREF color, UINT type);
PLATAPI BOOL FloodFill(HDC dc, int x, int y, COLORREF color); // FLOODFILLBORDER
PLATAPI int FillRect(HDC dc, const RECT* rect, HBRUSH brush);
PLATAPI int FrameRect(HDC dc, const RECT* rect, HBRUSH brush);
PLATAPI BOOL InvertRect(HDC dc, const RECT* rect);

// Fonts and text.
PLATAPI HFONT CreateFontIndirectW(const LOGFONTW* font);
PLATAPI HFONT CreateFontW(int height, int width, int escapement, int orientation, int weight,
                          DWORD italic, DWORD underline, DWORD strikeOut, DWORD charSet,
                          DWORD outPrecision, DWORD clipPrecision, DWORD quality,
                          DWORD pitchAndFamily, LPCWSTR face);
// Faces by name (lfFaceName, all faces when empty) and character set (DEFAULT_CHARSET: any).
PLATAPI int EnumFontFamiliesExW(HDC dc, LPLOGFONTW font, FONTENUMPROCW proc, LPARAM lParam,
                                DWORD flags);
PLATAPI BOOL GetTextMetricsW(HDC dc, TEXTMETRICW* metrics);
PLATAPI int GetTextFaceW(HDC dc, int size, LPWSTR face);
PLATAPI BOOL GetTextExtentPoint32W(HDC dc, LPCWSTR text, int count, LPSIZE size);
PLATAPI BOOL TextOutW(HDC dc, int x, int y, LPCWSTR text, int count);
PLATAPI BOOL ExtTextOutW(HDC dc, int x, int y, UINT options, const RECT* rect, LPCWSTR text,
                         UINT count, const INT* dx);
// Word break, alignment and DT_CALCRECT (which only measures and updates the rectangle).
PLATAPI int DrawTextW(HDC dc, LPCWSTR text, int count, LPRECT rect, UINT format);

// Blits.
PLATAPI BOOL BitBlt(HDC dst, int x, int y, int cx, int cy, HDC src, int x1, int y1, DWORD rop);
PLATAPI BOOL PatBlt(HDC dc, int x, int y, int w, int h, DWORD rop);
PLATAPI BOOL StretchBlt(HDC dst, int xDst, int yDst, int wDst, int hDst, HDC src, int xSrc,
                        int ySrc, int wSrc, int hSrc, DWORD rop);
PLATAPI BOOL MaskBlt(HDC dst, int xDst, int yDst, int width, int height, HDC src, int xSrc,
                     int ySrc, HBITMAP mask, int xMask, int yMask, DWORD rop4);
PLATAPI int StretchDIBits(HDC dc, int xDst, int yDst, int wDst, int hDst, int xSrc, int ySrc,
                          int wSrc, int hSrc, const void* bits, const BITMAPINFO* info,
                          UINT usage, DWORD rop);
PLATAPI int SetDIBitsToDevice(HDC dc, int xDst, int yDst, DWORD w, DWORD h, int xSrc, int ySrc,
                              UINT startScan, UINT lines, const void* bits,
                              const BITMAPINFO* info, UINT usage);
PLATAPI BOOL AlphaBlend(HDC dst, int xDst, int yDst, int wDst, int hDst, HDC src, int xSrc,
                        int ySrc, int wSrc, int hSrc, BLENDFUNCTION blend);
PLATAPI BOOL GradientFill(HDC dc, TRIVERTEX* vertices, ULONG vertexCount, PVOID mesh,
                          ULONG meshCount, ULONG mode);

// Image colour management of a context: the mode (ICM_OFF, ICM_ON; ICM_QUERY reads it) and the
// colour profile the context uses (a path; two-call pattern with *size in characters). The layer
// keeps them for the context; colours are drawn unconverted.
#define ICM_OFF 1
#define ICM_ON 2
#define ICM_QUERY 3
#define ICM_DONE_OUTSIDEDC 4
PLATAPI int SetICMMode(HDC dc, int mode);
PLATAPI BOOL GetICMProfileW(HDC dc, LPDWORD size, LPWSTR name);
PLATAPI BOOL SetICMProfileW(HDC dc, LPWSTR name);

// Layer administration: write any bitmap or device context's surface out as a PNG file.
PLATAPI BOOL TrvSaveBitmapPng(HBITMAP bitmap, LPCSTR hostPath);
PLATAPI BOOL TrvSaveDCPng(HDC dc, LPCSTR hostPath);
