// The graphics-driver interface of the layer: the records that the engine and a printer's rendering
// library exchange (enable data, device capabilities, surfaces, clip, brush, path, line, string and
// font objects, colour translation) and the engine services (Eng*) that a driver calls to draw on
// its surfaces and to write its job. Our own definitions, written from the documented behaviour.
#pragma once

#include "devmode.h"
#include "gdi.h"
#include "types.h"

typedef ULONG FLONG;
// A MIX carries the foreground binary raster operation in its low byte and the background one in
// the next, so MIX_COPYPEN, 0x0D0D, is 13 in both bytes: the pen colour is copied whether a pixel
// counts as foreground or background.
typedef ULONG MIX;
// Two three-operand raster codes in one value: the low byte applies where the mask is set, the
// next byte where it is clear; 0xCCCC uses one code for both, so the mask then changes nothing.
typedef ULONG ROP4;
// Sixteen FIX units make one device pixel: 3 pixels are 3 << 4 = 48, and 40 is 2.5 pixels because
// the low four bits hold sixteenths.
typedef LONG FIX; // 28.4 fixed point
typedef LONG LDECI4;
typedef ULONG HGLYPH;
typedef SHORT FWORD;
typedef LONG PTRDIFF;
typedef float FLOATL;

typedef void* DHPDEV; // the driver's own device record
PLAT_DECLARE_HANDLE(HDEV);   // the engine's device
typedef HBITMAP HSURF; // engine surfaces are bitmaps of the GDI table
typedef void* DHSURF;

// A point in FIX units, as path records carry it; (16, 32) is device pixel (1, 2).
struct POINTFIX {
    FIX x;
    FIX y;
};
// Path bounds in FIX units as PATHOBJ_vGetBounds fills them; shifting each edge right by 4 gives
// whole device pixels.
struct RECTFX {
    FIX xLeft;
    FIX yTop;
    FIX xRight;
    FIX yBottom;
};

// ---- enabling ----------------------------------------------------------------------------------
#define DDI_DRIVER_VERSION_NT4 0x00020000
// The versions grow numerically, so a test such as iDriverVersion >= DDI_DRIVER_VERSION_NT5 also
// accepts 0x00030100.
#define DDI_DRIVER_VERSION_NT5 0x00030000
#define DDI_DRIVER_VERSION_NT5_01 0x00030100
#define DRVQUERY_USERMODE 1

// One entry of a driver's function table: iFunc is an INDEX_Drv value and pfn the function stored
// as PVOID, to be cast back to the matching PFN_Drv type before a call.
struct DRVFN {
    ULONG iFunc;
    PVOID pfn;
};
// Filled by a driver's DrvEnableDriver, with c counting the entries at pdrvfn. The INDEX_ values
// skip numbers (5, 6, 9 to 11 and more), so an entry's iFunc, not its position, tells which call
// it supplies.
struct DRVENABLEDATA {
    ULONG iDriverVersion;
    ULONG c;
    DRVFN* pdrvfn;
};

#define INDEX_DrvEnablePDEV 0
#define INDEX_DrvCompletePDEV 1
#define INDEX_DrvDisablePDEV 2
#define INDEX_DrvEnableSurface 3
#define INDEX_DrvDisableSurface 4
#define INDEX_DrvResetPDEV 7
#define INDEX_DrvDisableDriver 8
#define INDEX_DrvRealizeBrush 12
#define INDEX_DrvDitherColor 13
#define INDEX_DrvStrokePath 14
#define INDEX_DrvFillPath 15
#define INDEX_DrvStrokeAndFillPath 16
#define INDEX_DrvPaint 17
#define INDEX_DrvBitBlt 18
#define INDEX_DrvCopyBits 19
#define INDEX_DrvStretchBlt 20
#define INDEX_DrvTextOut 23
#define INDEX_DrvEscape 24
#define INDEX_DrvDrawEscape 25
#define INDEX_DrvLineTo 31
#define INDEX_DrvSendPage 32
#define INDEX_DrvStartPage 33
#define INDEX_DrvEndDoc 34
#define INDEX_DrvStartDoc 35
#define INDEX_DrvGetGlyphMode 37
#define INDEX_DrvFontManagement 47
// Every INDEX_ value above is below this bound, so an array of INDEX_LAST slots indexed by iFunc
// can hold any entry of a driver's table.
#define INDEX_LAST 100

// ---- device capabilities -----------------------------------------------------------------------
struct CIECHROMA {
    LDECI4 x;
    LDECI4 y;
    LDECI4 Y;
};
struct COLORINFO {
    CIECHROMA Red;
    CIECHROMA Green;
    CIECHROMA Blue;
    CIECHROMA Cyan;
    CIECHROMA Magenta;
    CIECHROMA Yellow;
    CIECHROMA AlignmentWhite;
    LDECI4 RedGamma;
    LDECI4 GreenGamma;
    LDECI4 BlueGamma;
    LDECI4 MagentaInCyanDye;
    LDECI4 YellowInCyanDye;
    LDECI4 CyanInMagentaDye;
    LDECI4 YellowInMagentaDye;
    LDECI4 CyanInYellowDye;
    LDECI4 MagentaInYellowDye;
};
// Seven CIECHROMA records of 12 bytes (84) plus nine LDECI4 values of 4 bytes (36) give 120; the
// assert catches any padding or type change that would move the fields.
static_assert(sizeof(COLORINFO) == 120);

struct DEVHTINFO {
    DWORD HTFlags;
    DWORD HTPatternSize;
    DWORD DevPelsDPI;
    COLORINFO ColorInfo;
};
// Three DWORDs (12 bytes) ahead of the 120-byte COLORINFO give 132.
static_assert(sizeof(DEVHTINFO) == 132);

// The device description a driver writes in DrvEnablePDEV, which hands it over as a ULONG array
// with a byte size rather than as this type.
struct GDIINFO {
    ULONG ulVersion;
    ULONG ulTechnology;
    ULONG ulHorzSize;
    ULONG ulVertSize;
    ULONG ulHorzRes;
    ULONG ulVertRes;
    ULONG cBitsPixel;
    ULONG cPlanes;
    ULONG ulNumColors;
    ULONG flRaster;
    ULONG ulLogPixelsX;
    ULONG ulLogPixelsY;
    ULONG flTextCaps;
    ULONG ulDACRed;
    ULONG ulDACGreen;
    ULONG ulDACBlue;
    ULONG ulAspectX;
    ULONG ulAspectY;
    ULONG ulAspectXY;
    LONG xStyleStep;
    LONG yStyleStep;
    LONG denStyleStep;
    // The printable area: ptlPhysOffset is where it starts on the sheet and szlPhysSize the
    // sheet's whole size, both in device pixels.
    POINTL ptlPhysOffset;
    SIZEL szlPhysSize;
    ULONG ulNumPalReg;
    COLORINFO ciDevice;
    ULONG ulDevicePelsDPI;
    ULONG ulPrimaryOrder;
    ULONG ulHTPatternSize;
    ULONG ulHTOutputFormat;
    ULONG flHTFlags;
    ULONG ulVRefresh;
    ULONG ulBltAlignment;
    ULONG ulPanningHorzRes;
    ULONG ulPanningVertRes;
    ULONG xPanningAlignment;
    ULONG yPanningAlignment;
    ULONG cxHTPat;
    ULONG cyHTPat;
    LPBYTE pHTPatA;
    LPBYTE pHTPatB;
    LPBYTE pHTPatC;
    ULONG flShadeBlend;
    ULONG ulPhysicalPixelCharacteristics;
    ULONG ulPhysicalPixelGamma;
};

// Bits of DEVINFO::flGraphicsCaps, ORed together; a driver offering Béziers and winding fills sets
// 0x00000001 | 0x00000008 = 0x9.
#define GCAPS_BEZIERS 0x00000001
#define GCAPS_GEOMETRICWIDE 0x00000002
#define GCAPS_ALTERNATEFILL 0x00000004
#define GCAPS_WINDINGFILL 0x00000008
#define GCAPS_HALFTONE 0x00000010
#define GCAPS_COLOR_DITHER 0x00000020
#define GCAPS_OPAQUERECT 0x00000100

// Also written by the driver in DrvEnablePDEV, through the devInfo pointer and its size.
struct DEVINFO {
    FLONG flGraphicsCaps;
    LOGFONTW lfDefaultFont;
    LOGFONTW lfAnsiVarFont;
    LOGFONTW lfAnsiFixFont;
    ULONG cFonts;
    ULONG iDitherFormat;
    USHORT cxDither;
    USHORT cyDither;
    HPALETTE hpalDefault;
    FLONG flGraphicsCaps2;
};

// Values for GDIINFO's halftone fields: ulPrimaryOrder, ulHTPatternSize, ulHTOutputFormat and
// flHTFlags.
#define PRIMARY_ORDER_ABC 0
#define HT_PATSIZE_16x16_M 15
// HT_FORMAT_ numbers equal the BMF_ numbers for 4, 8 and 24 bits but not for 1 bit (0 against 1),
// so neither set can stand for the other.
#define HT_FORMAT_1BPP 0
#define HT_FORMAT_4BPP 2
#define HT_FORMAT_8BPP 3
#define HT_FORMAT_24BPP 5
#define HT_FLAG_HAS_BLACK_DYE 0x00000002
#define HS_DDI_MAX 6

// Answers of DrvDitherColor: DCR_SOLID for a colour the device shows as it is, DCR_DRIVER when the
// driver filled the dither array itself, DCR_HALFTONE to leave the colour to halftoning.
#define DCR_SOLID 0
#define DCR_DRIVER 1
#define DCR_HALFTONE 2
#define DM_DEFAULT 0x00000001
#define DM_MONOCHROME 0x00000002

#define GETEXTENDEDTEXTMETRICS 256
// Modes of FONTOBJ_cGetGlyphs, matching the two members of GLYPHDEF: FO_GLYPHBITS yields glyph
// bitmaps, FO_PATHOBJ glyph outlines.
#define FO_HGLYPHS 0
#define FO_GLYPHBITS 1
#define FO_PATHOBJ 2

// ---- surfaces ----------------------------------------------------------------------------------
#define BMF_1BPP 1
#define BMF_4BPP 2
#define BMF_8BPP 3
#define BMF_16BPP 4
#define BMF_24BPP 5
#define BMF_32BPP 6
// Without BMF_TOPDOWN the top row lies last in memory: for 10 rows of 16 bytes, pvScan0 is pvBits
// + 144 and lDelta is -16.
#define BMF_TOPDOWN 0x0001
#define BMF_NOZEROINIT 0x0002
#define BMF_DONTCACHE 0x0004
#define BMF_USERMEM 0x0008
#define BMF_KMSECTION 0x0010

// Values of SURFOBJ::iType: an engine-drawn bitmap, a device surface the driver draws, or a bitmap
// the driver manages.
#define STYPE_BITMAP 0
#define STYPE_DEVICE 1
#define STYPE_DEVBITMAP 3

// Bits of EngAssociateSurface's hooks, each naming one Drv drawing call the driver supplies for
// the surface; HOOK_BITBLT | HOOK_TEXTOUT is 0x9.
#define HOOK_BITBLT 0x00000001
#define HOOK_STRETCHBLT 0x00000002
#define HOOK_PLGBLT 0x00000004
#define HOOK_TEXTOUT 0x00000008
#define HOOK_PAINT 0x00000010
#define HOOK_STROKEPATH 0x00000020
#define HOOK_FILLPATH 0x00000040
#define HOOK_STROKEANDFILLPATH 0x00000080
#define HOOK_LINETO 0x00000100
#define HOOK_COPYBITS 0x00000400

// Obtained from EngLockSurface and handed back with EngUnlockSurface; its fields are read between
// those two calls.
struct SURFOBJ {
    DHSURF dhsurf;
    HSURF hsurf;
    DHPDEV dhpdev; // the driver's record of the device the surface is associated with
    HDEV hdev;
    SIZEL sizlBitmap;
    // The size of the bits: the magnitude of lDelta times sizlBitmap.cy, 160 bytes for 10 rows of
    // 16.
    ULONG cjBits;
    PVOID pvBits;
    PVOID pvScan0; // the first (top) scan line
    LONG lDelta;   // bytes from one scan line to the next, negative for bottom-up
    ULONG iUniq;
    ULONG iBitmapFormat;
    USHORT iType;
    USHORT fjBitmap;
};

// ---- clip --------------------------------------------------------------------------------------
#define DC_TRIVIAL 0
#define DC_RECT 1
#define DC_COMPLEX 3
#define FC_RECT 1
#define FC_RECT4 2
#define FC_COMPLEX 3
#define TC_RECTANGLES 0
#define OC_BANK_CLIP 1
#define CT_RECTANGLES 0
// Directions for CLIPOBJ_cEnumStart, the order in which rectangles are handed out; CD_RIGHTDOWN
// goes left to right and top to bottom, and CD_ANY leaves the order open.
#define CD_RIGHTDOWN 0x00000000
#define CD_LEFTDOWN 0x00000001
#define CD_RIGHTUP 0x00000002
#define CD_LEFTUP 0x00000003
#define CD_ANY 0x00000004

struct CLIPOBJ {
    ULONG iUniq;
    RECTL rclBounds;
    BYTE iDComplexity;
    BYTE iFComplexity;
    BYTE iMode;
    BYTE fjOptions;
};
// Declared with one rectangle but laid over a larger buffer whose byte size CLIPOBJ_bEnum takes: 4
// bytes for c plus 8 rectangles of 16 bytes, 132 bytes, takes up to 8 per call. Each call's c
// rectangles count, the last call's too, since FALSE only says none follow.
struct ENUMRECTS {
    ULONG c;
    RECTL arcl[1];
};

// ---- brushes -----------------------------------------------------------------------------------
struct BRUSHOBJ {
    ULONG iSolidColor; // 0xFFFFFFFF for a pattern brush
    // For a pattern brush, the driver's realisation of it, as BRUSHOBJ_pvGetRbrush answers it.
    PVOID pvRbrush;
    FLONG flColorType;
};

// Mixes: foreground binary mix in the low byte, background in the next.
#define MIX_COPYPEN 0x0D0D

// ---- colour translation ------------------------------------------------------------------------
#define XO_TRIVIAL 0x00000001
#define XO_TABLE 0x00000002
#define XO_TO_MONO 0x00000004
#define XO_FROM_CMYK 0x00000008
// Modes of EngCreatePalette and the types in iSrcType and iDstType. PAL_INDEXED takes count and
// colors; PAL_BITFIELDS takes the red, green and blue masks, 0xF800, 0x07E0 and 0x001F for 16-bit
// 5-6-5 pixels.
#define PAL_INDEXED 0x00000001
#define PAL_BITFIELDS 0x00000002
#define PAL_RGB 0x00000004
#define PAL_BGR 0x00000008

struct XLATEOBJ {
    ULONG iUniq;
    FLONG flXlate;
    USHORT iSrcType;
    USHORT iDstType;
    ULONG cEntries;
    ULONG* pulXlate;
};

// ---- paths and lines ---------------------------------------------------------------------------
#define PO_BEZIERS 0x00000001
#define PO_ELLIPSE 0x00000002
// Flags of a PATHDATA record, which PATHOBJ_bEnum fills after PATHOBJ_vEnumStart until it answers
// FALSE. With PD_BEZIERS the points after a subpath's first come in threes, two control points and
// an end point, so one curve from its start takes 4 points.
#define PD_BEGINSUBPATH 0x00000001
#define PD_ENDSUBPATH 0x00000002
#define PD_RESETSTYLE 0x00000004
#define PD_CLOSEFIGURE 0x00000008
#define PD_BEZIERS 0x00000010
// FP_ALTERNATEMODE fills by the even-odd rule and FP_WINDINGMODE by nonzero winding;
// GCAPS_ALTERNATEFILL and GCAPS_WINDINGFILL say which of them the driver handles.
#define FP_ALTERNATEMODE 1
#define FP_WINDINGMODE 2

struct PATHOBJ {
    FLONG fl;
    ULONG cCurves;
};
struct PATHDATA {
    FLONG flags;
    ULONG count;
    POINTFIX* pptfx;
};

// LINEATTRS::fl decides which member holds: the float with LA_GEOMETRIC, otherwise the LONG.
union FLOAT_LONG {
    FLOATL e;
    LONG l;
};
// LA_GEOMETRIC gives a width in world units that the XFORMOBJ maps; without it the line is
// cosmetic. LA_STARTGAP starts the style array with a gap instead of a dash.
#define LA_GEOMETRIC 0x00000001
#define LA_ALTERNATE 0x00000002
#define LA_STARTGAP 0x00000004
#define LA_STYLED 0x00000008
#define JOIN_ROUND 0
#define JOIN_BEVEL 1
#define JOIN_MITER 2
#define ENDCAP_ROUND 0
#define ENDCAP_SQUARE 1
#define ENDCAP_BUTT 2

struct LINEATTRS {
    FLONG fl;
    ULONG iJoin;
    ULONG iEndCap;
    FLOAT_LONG elWidth; // geometric: a FLOAT; cosmetic: a LONG of 1
    FLOATL eMiterLimit;
    // pstyle holds cstyle lengths, dash and gap in turn; {3, 1} draws 3 units on and 1 off,
    // repeated along the line.
    ULONG cstyle;
    FLOAT_LONG* pstyle;
    FLOAT_LONG elStyleState;
};

// Carries no readable matrix of its own; the matrix is read with XFORMOBJ_iGetXform.
struct XFORMOBJ {
    ULONG ulReserved;
};
// Maps (x, y) to (x*eM11 + y*eM21 + eDx, x*eM12 + y*eM22 + eDy); a scale of 2 with offset 10 takes
// (3, 4) to (16, 18).
struct XFORML {
    FLOATL eM11;
    FLOATL eM12;
    FLOATL eM21;
    FLOATL eM22;
    FLOATL eDx;
    FLOATL eDy;
};
// Answers of XFORMOBJ_iGetXform: how much of the matrix matters, from nothing through a pure
// offset and a diagonal scale to a general matrix.
#define GX_IDENTITY 0
#define GX_OFFSET 1
#define GX_SCALE 2
#define GX_GENERAL 3

// ---- text and fonts ----------------------------------------------------------------------------
struct GLYPHBITS {
    POINTL ptlOrigin; // top-left of the bits relative to the glyph's baseline origin
    SIZEL sizlBitmap;
    BYTE aj[1]; // one bit per pixel, rows padded to whole bytes
};
// Which member holds depends on the mode passed to FONTOBJ_cGetGlyphs.
union GLYPHDEF {
    GLYPHBITS* pgb;
    PATHOBJ* ppo;
};
// The glyph's top-left on the device is ptl plus its GLYPHBITS::ptlOrigin: origin (100, 200) with
// ptlOrigin (0, -9) puts the top row at y 191.
struct GLYPHPOS {
    HGLYPH hg;
    GLYPHDEF* pgdf;
    POINTL ptl; // the glyph's origin on the baseline, in device coordinates
};
#define SO_FLAG_DEFAULT_PLACEMENT 0x00000001
#define SO_HORIZONTAL 0x00000002
#define SO_VERTICAL 0x00000004
#define SO_REVERSED 0x00000008
#define SO_ZERO_BEARINGS 0x00000010
#define SO_CHAR_INC_EQUAL_BM_BASE 0x00000020
#define SO_MAXEXT_EQUAL_BM_SIDE 0x00000040
#define SO_DO_NOT_SUBSTITUTE_DEVICE_FONT 0x00000080
#define SO_GLYPHINDEX_TEXTOUT 0x00000100
#define SO_ESC_NOT_ORIENT 0x00000200

// When pgp is null the positions come in batches from STROBJ_bEnum after STROBJ_vEnumStart. A
// nonzero ulCharInc is one fixed advance, so glyph i of a horizontal run starts ulCharInc * i
// after the first.
struct STROBJ {
    ULONG cGlyphs;
    FLONG flAccel;
    ULONG ulCharInc;
    RECTL rclBkGround;
    GLYPHPOS* pgp;
    LPWSTR pwszOrg; // the call's Unicode text (glyph indices with SO_GLYPHINDEX_TEXTOUT)
};

// flFontType takes the GDI font-type values; FO_SIM_BOLD and FO_SIM_ITALIC mark emboldening or
// slant that is simulated rather than drawn by the font.
#define FO_TYPE_RASTER RASTER_FONTTYPE
#define FO_TYPE_DEVICE DEVICE_FONTTYPE
#define FO_TYPE_TRUETYPE TRUETYPE_FONTTYPE
#define FO_SIM_BOLD 0x00002000
#define FO_SIM_ITALIC 0x00004000
#define FO_EM_HEIGHT 0x00008000

struct FONTOBJ {
    ULONG iUniq;
    ULONG iFace;
    ULONG cxMax;
    FLONG flFontType;
    ULONG_PTR iTTUniq;
    ULONG_PTR iFile;
    SIZE sizLogResPpi;
    ULONG ulStyleSize;
    // pvConsumer is the driver's own per-font slot; pvProducer belongs to whatever produces the
    // font.
    PVOID pvConsumer;
    PVOID pvProducer;
};

struct PANOSE {
    BYTE bFamilyType;
    BYTE bSerifStyle;
    BYTE bWeight;
    BYTE bProportion;
    BYTE bContrast;
    BYTE bStrokeVariation;
    BYTE bArmStyle;
    BYTE bLetterform;
    BYTE bMidline;
    BYTE bXHeight;
};

#define FM_INFO_TECH_TRUETYPE 0x00000001
#define FM_INFO_ARB_XFORMS 0x00000010
#define FM_INFO_RETURNS_BITMAPS 0x00000400
#define FM_SEL_ITALIC 0x0001
#define FM_SEL_UNDERSCORE 0x0002
#define FM_SEL_STRIKEOUT 0x0010
#define FM_SEL_BOLD 0x0020

// Metrics of a realised font; the names are at the byte offsets dpwsz... from the record's start.
struct IFIMETRICS {
    // cjThis counts the whole record with its strings; a name is read at (BYTE*)pifi +
    // dpwszFamilyName, and likewise for the other offsets.
    ULONG cjThis;
    ULONG cjIfiExtra;
    PTRDIFF dpwszFamilyName;
    PTRDIFF dpwszStyleName;
    PTRDIFF dpwszFaceName;
    PTRDIFF dpwszUniqueName;
    PTRDIFF dpFontSim;
    LONG lEmbedId;
    LONG lItalicAngle;
    LONG lCharBias;
    PTRDIFF dpCharSets;
    BYTE jWinCharSet;
    BYTE jWinPitchAndFamily;
    USHORT usWinWeight;
    ULONG flInfo;
    USHORT fsSelection;
    USHORT fsType;
    // FWORD metrics are in font design units with fwdUnitsPerEm to the em: an ascender of 1854 in
    // a 2048-unit em at a 40-pixel em height is 1854 * 40 / 2048, about 36 pixels.
    FWORD fwdUnitsPerEm;
    FWORD fwdLowestPPEm;
    FWORD fwdWinAscender;
    FWORD fwdWinDescender;
    FWORD fwdMacAscender;
    FWORD fwdMacDescender;
    FWORD fwdMacLineGap;
    FWORD fwdTypoAscender;
    FWORD fwdTypoDescender;
    FWORD fwdTypoLineGap;
    FWORD fwdAveCharWidth;
    FWORD fwdMaxCharInc;
    FWORD fwdCapHeight;
    FWORD fwdXHeight;
    FWORD fwdSubscriptXSize;
    FWORD fwdSubscriptYSize;
    FWORD fwdSubscriptXOffset;
    FWORD fwdSubscriptYOffset;
    FWORD fwdSuperscriptXSize;
    FWORD fwdSuperscriptYSize;
    FWORD fwdSuperscriptXOffset;
    FWORD fwdSuperscriptYOffset;
    FWORD fwdUnderscoreSize;
    FWORD fwdUnderscorePosition;
    FWORD fwdStrikeoutSize;
    FWORD fwdStrikeoutPosition;
    BYTE chFirstChar;
    BYTE chLastChar;
    BYTE chDefaultChar;
    BYTE chBreakChar;
    WCHAR wcFirstChar;
    WCHAR wcLastChar;
    WCHAR wcDefaultChar;
    WCHAR wcBreakChar;
    POINTL ptlBaseline;
    POINTL ptlAspect;
    POINTL ptlCaret;
    RECTL rclFontBox;
    BYTE achVendId[4];
    ULONG cKerningPairs;
    ULONG ulPanoseCulture;
    PANOSE panose;
};

// ---- document calls ----------------------------------------------------------------------------
#define ED_ABORTDOC 0x00000001

// ---- driver entry points (what a rendering library exports and lists in its table) -------------
typedef BOOL (*PFN_DrvEnableDriver)(ULONG engineVersion, ULONG size, DRVENABLEDATA* data);
typedef void (*PFN_DrvDisableDriver)(void);
// Answers the driver's device record after filling gdiInfo and devInfo up to the sizes given; its
// HDEV arrives afterwards through DrvCompletePDEV.
typedef DHPDEV (*PFN_DrvEnablePDEV)(DEVMODEW* dm, LPWSTR logAddress, ULONG patternCount,
                                    HSURF* patterns, ULONG gdiInfoSize, ULONG* gdiInfo,
                                    ULONG devInfoSize, DEVINFO* devInfo, HDEV hdev,
                                    LPWSTR deviceName, HANDLE printer);
typedef void (*PFN_DrvCompletePDEV)(DHPDEV dhpdev, HDEV hdev);
// Lets a driver carry its state from the old device record to a new one made for a changed
// DEVMODEW.
typedef BOOL (*PFN_DrvResetPDEV)(DHPDEV oldPdev, DHPDEV newPdev);
typedef void (*PFN_DrvDisablePDEV)(DHPDEV dhpdev);
typedef HSURF (*PFN_DrvEnableSurface)(DHPDEV dhpdev);
typedef void (*PFN_DrvDisableSurface)(DHPDEV dhpdev);
typedef BOOL (*PFN_DrvBitBlt)(SURFOBJ* dst, SURFOBJ* src, SURFOBJ* mask, CLIPOBJ* clip,
                              XLATEOBJ* xlate, RECTL* dstRect, POINTL* srcPoint,
                              POINTL* maskPoint, BRUSHOBJ* brush, POINTL* brushOrigin, ROP4 rop4);
typedef BOOL (*PFN_DrvCopyBits)(SURFOBJ* dst, SURFOBJ* src, CLIPOBJ* clip, XLATEOBJ* xlate,
                                RECTL* dstRect, POINTL* srcPoint);
typedef BOOL (*PFN_DrvStretchBlt)(SURFOBJ* dst, SURFOBJ* src, SURFOBJ* mask, CLIPOBJ* clip,
                                  XLATEOBJ* xlate, COLORADJUSTMENT* adjustment,
                                  POINTL* halftoneOrigin, RECTL* dstRect, RECTL* srcRect,
                                  POINTL* maskPoint, ULONG mode);
typedef BOOL (*PFN_DrvTextOut)(SURFOBJ* dst, STROBJ* str, FONTOBJ* font, CLIPOBJ* clip,
                               RECTL* extra, RECTL* opaque, BRUSHOBJ* fore, BRUSHOBJ* back,
                               POINTL* brushOrigin, MIX mix);
typedef BOOL (*PFN_DrvStrokePath)(SURFOBJ* dst, PATHOBJ* path, CLIPOBJ* clip, XFORMOBJ* xform,
                                  BRUSHOBJ* brush, POINTL* brushOrigin, LINEATTRS* line,
                                  MIX mix);
typedef BOOL (*PFN_DrvFillPath)(SURFOBJ* dst, PATHOBJ* path, CLIPOBJ* clip, BRUSHOBJ* brush,
                                POINTL* brushOrigin, MIX mix, FLONG options);
typedef BOOL (*PFN_DrvStrokeAndFillPath)(SURFOBJ* dst, PATHOBJ* path, CLIPOBJ* clip,
                                         XFORMOBJ* xform, BRUSHOBJ* stroke, LINEATTRS* line,
                                         BRUSHOBJ* fill, POINTL* brushOrigin, MIX mixFill,
                                         FLONG options);
typedef BOOL (*PFN_DrvPaint)(SURFOBJ* dst, CLIPOBJ* clip, BRUSHOBJ* brush, POINTL* brushOrigin,
                             MIX mix);
typedef BOOL (*PFN_DrvLineTo)(SURFOBJ* dst, CLIPOBJ* clip, BRUSHOBJ* brush, LONG x1, LONG y1,
                              LONG x2, LONG y2, RECTL* bounds, MIX mix);
typedef BOOL (*PFN_DrvStartDoc)(SURFOBJ* surface, LPWSTR docName, DWORD jobId);
// flags carries ED_ABORTDOC when the job is cancelled rather than finished.
typedef BOOL (*PFN_DrvEndDoc)(SURFOBJ* surface, FLONG flags);
typedef BOOL (*PFN_DrvStartPage)(SURFOBJ* surface);
typedef BOOL (*PFN_DrvSendPage)(SURFOBJ* surface);
typedef ULONG (*PFN_DrvEscape)(SURFOBJ* surface, ULONG escape, ULONG sizeIn, PVOID in,
                               ULONG sizeOut, PVOID out);
typedef ULONG (*PFN_DrvDrawEscape)(SURFOBJ* surface, ULONG escape, CLIPOBJ* clip, RECTL* rect,
                                   ULONG sizeIn, PVOID in);
typedef ULONG (*PFN_DrvDitherColor)(DHPDEV dhpdev, ULONG mode, ULONG rgb, ULONG* dither);
typedef ULONG (*PFN_DrvGetGlyphMode)(DHPDEV dhpdev, FONTOBJ* font);
typedef ULONG (*PFN_DrvFontManagement)(SURFOBJ* surface, FONTOBJ* font, ULONG mode,
                                       ULONG sizeIn, PVOID in, ULONG sizeOut, PVOID out);
// Answers a query such as DRVQUERY_USERMODE into buffer; needed receives the bytes the answer
// takes.
typedef BOOL (*PFN_DrvQueryDriverInfo)(DWORD query, PVOID buffer, DWORD size, PDWORD needed);

// ---- engine services ---------------------------------------------------------------------------
// Surfaces: bitmaps of 1, 4, 8, 24 or 32 bits per pixel; width is the scan-line length in bytes
// (0: the natural, 4-byte aligned length); bits given by the caller stay the caller's.
PLATAPI HBITMAP EngCreateBitmap(SIZEL size, LONG width, ULONG format, FLONG flags, PVOID bits);
// Ties the surface to the engine device; hooks takes the HOOK_ bits of the calls the driver
// provides for it.
PLATAPI BOOL EngAssociateSurface(HSURF surface, HDEV hdev, FLONG hooks);
// Each successful lock needs one EngUnlockSurface for the SURFOBJ it answers.
PLATAPI SURFOBJ* EngLockSurface(HSURF surface);
PLATAPI void EngUnlockSurface(SURFOBJ* surface);
PLATAPI BOOL EngDeleteSurface(HSURF surface);
// count and colors serve PAL_INDEXED; red, green and blue are the bit masks of PAL_BITFIELDS.
PLATAPI HPALETTE EngCreatePalette(ULONG mode, ULONG count, ULONG* colors, FLONG red, FLONG green,
                                  FLONG blue);
PLATAPI BOOL EngDeletePalette(HPALETTE palette);

// Drawing on engine surfaces, with the same arguments as the driver hooks.
PLATAPI BOOL EngBitBlt(SURFOBJ* dst, SURFOBJ* src, SURFOBJ* mask, CLIPOBJ* clip, XLATEOBJ* xlate,
                       RECTL* dstRect, POINTL* srcPoint, POINTL* maskPoint, BRUSHOBJ* brush,
                       POINTL* brushOrigin, ROP4 rop4);
PLATAPI BOOL EngCopyBits(SURFOBJ* dst, SURFOBJ* src, CLIPOBJ* clip, XLATEOBJ* xlate,
                         RECTL* dstRect, POINTL* srcPoint);
PLATAPI BOOL EngStretchBlt(SURFOBJ* dst, SURFOBJ* src, SURFOBJ* mask, CLIPOBJ* clip,
                           XLATEOBJ* xlate, COLORADJUSTMENT* adjustment, POINTL* halftoneOrigin,
                           RECTL* dstRect, RECTL* srcRect, POINTL* maskPoint, ULONG mode);
PLATAPI BOOL EngStrokePath(SURFOBJ* dst, PATHOBJ* path, CLIPOBJ* clip, XFORMOBJ* xform,
                           BRUSHOBJ* brush, POINTL* brushOrigin, LINEATTRS* line, MIX mix);
PLATAPI BOOL EngFillPath(SURFOBJ* dst, PATHOBJ* path, CLIPOBJ* clip, BRUSHOBJ* brush,
                         POINTL* brushOrigin, MIX mix, FLONG options);
PLATAPI BOOL EngStrokeAndFillPath(SURFOBJ* dst, PATHOBJ* path, CLIPOBJ* clip, XFORMOBJ* xform,
                                  BRUSHOBJ* stroke, LINEATTRS* line, BRUSHOBJ* fill,
                                  POINTL* brushOrigin, MIX mixFill, FLONG options);
PLATAPI BOOL EngPaint(SURFOBJ* dst, CLIPOBJ* clip, BRUSHOBJ* brush, POINTL* brushOrigin, MIX mix);
PLATAPI BOOL EngLineTo(SURFOBJ* dst, CLIPOBJ* clip, BRUSHOBJ* brush, LONG x1, LONG y1, LONG x2,
                       LONG y2, RECTL* bounds, MIX mix);
PLATAPI BOOL EngTextOut(SURFOBJ* dst, STROBJ* str, FONTOBJ* font, CLIPOBJ* clip, RECTL* extra,
                        RECTL* opaque, BRUSHOBJ* fore, BRUSHOBJ* back, POINTL* brushOrigin,
                        MIX mix);

// The job: bytes the driver writes go to the document's spool job (or the device context's
// output file).
PLATAPI BOOL EngWritePrinter(HANDLE printer, LPVOID buffer, DWORD size, LPDWORD written);
PLATAPI LPWSTR EngGetDriverName(HDEV hdev); // the rendering library's path
PLATAPI LPWSTR EngGetPrinterDataFileName(HDEV hdev);
// The surface a printer device context's rendering library draws on (what its DrvEnableSurface
// returned), or nullptr for any other context; lets tests and tools look at what the driver holds.
PLATAPI HSURF TrvGetDeviceSurface(HDC dc);

// A clip object of the driver's own (it sets iDComplexity and rclBounds); engine services honour
// DC_TRIVIAL and DC_RECT clips given this way.
PLATAPI CLIPOBJ* EngCreateClip(void);
// Frees a clip made by EngCreateClip, not one handed to a driver call.
PLATAPI void EngDeleteClip(CLIPOBJ* clip);

// Object services.
PLATAPI IFIMETRICS* FONTOBJ_pifi(FONTOBJ* font);
// Answers how many glyphs are described at *out, in the form that mode selects.
PLATAPI ULONG FONTOBJ_cGetGlyphs(FONTOBJ* font, ULONG mode, ULONG count, HGLYPH* glyphs,
                                 PVOID* out);
// Resets the walk, so a path can be enumerated again from its first record.
PLATAPI void PATHOBJ_vEnumStart(PATHOBJ* path);
PLATAPI BOOL PATHOBJ_bEnum(PATHOBJ* path, PATHDATA* data); // TRUE while more records follow
PLATAPI void PATHOBJ_vGetBounds(PATHOBJ* path, RECTFX* bounds);
// Starts a rectangle walk in the given direction; CLIPOBJ_bEnum then hands the rectangles out in
// batches.
PLATAPI ULONG CLIPOBJ_cEnumStart(CLIPOBJ* clip, BOOL all, ULONG type, ULONG direction,
                                 ULONG limit);
PLATAPI BOOL CLIPOBJ_bEnum(CLIPOBJ* clip, ULONG size, ULONG* rects); // TRUE while more follow
PLATAPI void STROBJ_vEnumStart(STROBJ* str);
PLATAPI BOOL STROBJ_bEnum(STROBJ* str, ULONG* count, GLYPHPOS** glyphs);
PLATAPI ULONG XLATEOBJ_iXlate(XLATEOBJ* xlate, ULONG color);
PLATAPI PVOID BRUSHOBJ_pvGetRbrush(BRUSHOBJ* brush);
PLATAPI ULONG BRUSHOBJ_ulGetBrushColor(BRUSHOBJ* brush);
// Fills out with the matrix and answers one of the GX_ values.
PLATAPI ULONG XFORMOBJ_iGetXform(XFORMOBJ* xform, XFORML* out);
