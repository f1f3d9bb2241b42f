// The rendering library's record per device context (RenderPdev) and the records it holds: the
// output planes of a card side, the magnetic capture slots, the halftone state and the magnetic
// record of the binary job. The record lives in a private heap from DrvEnablePDEV to
// DrvDisablePDEV and is checked by its two signatures before every use.
#pragma once

#include <cstddef>

#include "common/card_devmode.h"
#include "common/printer_data.h"
#include "plat/winddi.h"

// "TRVD" with T in the most significant byte; stored little-endian.
#define RENDER_PDEV_SIGNATURE 0x54525644u

// RenderPdev.Flags.
#define PDEV_FLAG_DOC_OPEN 0x00000004u     // a document is open
#define PDEV_FLAG_ABORTED 0x00000008u      // a job write failed: nothing more is drawn or written
#define PDEV_FLAG_PAGE_OPEN 0x00008000u    // a page is open
#define PDEV_FLAG_CARRIED_OVER 0x00100000u // the document came over from another record at a reset

#define JOB_OUTPUT_BUFFER_SIZE 4096

// Plane types of a card side; the job stream calls them B, G, R and K.
#define PLANE_YELLOW 0
#define PLANE_MAGENTA 1
#define PLANE_CYAN 2
#define PLANE_RESIN 3
#define PLANES_PER_SIDE 4
// Index of a side's first entry in RenderPdev.Planes.
#define FRONT_PLANES 0
#define BACK_PLANES 4

// One output plane of a card side. Data is global memory, so that a front waiting for its back
// can pass to a new device record at a reset.
struct PlaneBuffer {
    BYTE* Data;
    DWORD Length;  // bytes appended so far
    DWORD Type;    // PLANE_YELLOW .. PLANE_RESIN
    DWORD HasData; // a line with ink was appended
    SIZE_T BlockSize; // bytes of Data's block, asked of the heap at the first append (0 until then)
};

// Capture slots: 0 front header text, 1 to 3 stripe tracks, 4 back header text.
#define MAG_SLOT_COUNT 5
#define MAG_TEXT_CHARS 752
#define MAG_TEXT_MAX 750

// Slot encodings (BitsPerChar).
#define MAG_BITS_SEVEN 0
#define MAG_BITS_FIVE 1
#define MAG_BITS_BINARY 2
#define MAG_BITS_HEX 3

struct MagTrackRecord {
    DWORD HasStart;  // the text holds a start sentinel, or none is to be added
    DWORD HasEnd;    // the text holds an end sentinel, or none is to be added
    DWORD Complete;  // the text was closed (options and sentinels done)
    DWORD Truncated; // the text was cut at the slot's maximum
    CHAR Text[MAG_TEXT_CHARS]; // "n," and the captured characters, zero-terminated
    DWORD DataLength;
    SHORT StartSentinel;
    DWORD AddStartSentinel;
    DWORD AddEndSentinel;
    SHORT FirstChar;
    SHORT LastChar;
    DWORD MaxLength;
    SHORT BitsPerChar;
    SHORT BitsPerInch;
    SHORT Coercivity; // 0 high, 1 low
    DWORD Dropped;      // characters of a track's text that the slot did not take (not in Text)
    WCHAR FirstDropped; // the first of them
    DWORD AfterEnd;     // characters of the same text after the track's end sentinel (not in Text)
    WCHAR FirstAfterEnd; // the first of them
    DWORD GivenTwice;   // the track was given again on the same card
};

// The halftone state reported with the colour adjustment (48 bytes).
#define HALFTONE_TABLE_BYTES 1024
#define HALFTONE_KIND_MONO 1
#define HALFTONE_KIND_COLOUR 2
struct HalftoneState {
    BYTE Reset;        // 0
    BYTE BitsPerPixel; // 8 colour, 2 monochrome
    BYTE Kind;         // HALFTONE_KIND_*
    BYTE ColourFlag;   // 1 colour, 0xFF monochrome
    DWORD Zero;
    BYTE* Table; // 1024 bytes from the device heap, colour kind only
    BYTE Marker; // 0xFF
    COLORADJUSTMENT Adjustment;
};
static_assert(sizeof(HalftoneState) == 48);

// The magnetic record of the binary job (380 bytes, little-endian).
#define SARNET_TRACK_BYTES 112
#pragma pack(push, 4)
struct SarnetMagTrack {
    DWORD Bits;
    DWORD Density;
    BYTE Data[SARNET_TRACK_BYTES];
};
struct SarnetMagRecord {
    DWORD Coercivity;
    DWORD StartPosition;
    DWORD Reserved;
    DWORD Verify;
    DWORD Jis;
    SarnetMagTrack Tracks[3];
};
#pragma pack(pop)
static_assert(sizeof(SarnetMagRecord) == 380);
static_assert(offsetof(SarnetMagRecord, Tracks) == 20);
static_assert(offsetof(SarnetMagRecord, Tracks[1]) == 140);
static_assert(offsetof(SarnetMagRecord, Tracks[2]) == 260);

// The preview picture of a side of the binary job.
#define SARNET_PREVIEW_WIDTH 236
#define SARNET_PREVIEW_HEIGHT 148

#define RESIN_AREA_MAX 10
#define PAGE_PLANE_COUNT 5 // yellow, magenta, cyan, resin, under-K mask

struct RenderPdev {
    DWORD Signature;
    CardDevmode Devmode;
    PrinterData* PrinterRecord; // global memory, freed at disable
    HMODULE ModuleHandle;
    HANDLE Heap;
    HANDLE PrinterHandle;
    DWORD Copies;
    HDEV EngineDevice;
    HSURF Surface; // the card surface
    HPALETTE Palette;
    DWORD RemotePrinter;
    DWORD RawDocument;
    HSURF WorkBitmap;
    SURFOBJ* WorkSurface;
    DWORD FrontSide;
    DWORD BackFollows;
    PlaneBuffer Planes[2 * PLANES_PER_SIDE]; // 0..3 front Y, M, C, K; 4..7 back
    WORD SarnetPreview[SARNET_PREVIEW_HEIGHT * SARNET_PREVIEW_WIDTH];
    SHORT LineWidth;
    BYTE* LineBuffers[3];
    DWORD PackedLineBytes;
    BYTE* PackedLines[3];
    DWORD PackedKLineBytes;
    BYTE* PackedKLine;
    HSURF ObjectMapBitmap;
    SURFOBJ* ObjectMap;
    HSURF RotatedMapBitmap;
    SURFOBJ* RotatedMap;
    HSURF KImageBitmap;
    SURFOBJ* KImage;
    RECTL ResinAreaRects[RESIN_AREA_MAX];
    SHORT ResinAreaRectCount;
    HSURF KLineBitsBitmap;
    SURFOBJ* KLineBits;
    DWORD TextToResin;
    DWORD PolygonsToResin;
    DWORD MonoBitmapsToResin;
    DWORD ResinRulesActive;
    DWORD PicturesYmcOnly;
    DWORD MonoBitmapK;
    RECTL KGreyArea; // where the resin extraction put K dots other than 0 and 255; all 0: not known
    DWORD SarnetEncodeOnly;
    MagTrackRecord MagTracks[MAG_SLOT_COUNT];
    LONG MagCaptureLineY; // -1 for none
    BYTE* PagePlanes[PAGE_PLANE_COUNT];
    LONG UnderKRadius;
    ULONGLONG CardOutputHandle; // non-zero: job bytes go to this file instead of the spooler
    LONG SideHeadPosition;        // the printhead position the side being packed began with
    DWORD SideHeadPositionKnown;  // set while a side is packed
    SHORT WorkWidth;
    SHORT WorkHeight;
    SHORT BlackPrintedWith;
    SHORT ResinHalftone;
    SHORT LandscapeRequested;
    DWORD Rotate180;
    SHORT SideFormat; // COLOUR_FORMAT_*
    SHORT AllocFailed;
    SHORT PrintableLength;
    SHORT PrintableWidth;
    SHORT PhysicalLength;
    SHORT PhysicalWidth;
    SHORT OffsetLength;
    SHORT OffsetWidth;
    DWORD Flags;
    DWORD PageCount;
    struct HalftoneState* HalftoneState;
    DWORD OutputCapacity;
    BYTE* OutputPointer;
    DWORD OutputCount;
    BYTE OutputBuffer[JOB_OUTPUT_BUFFER_SIZE];
    DWORD TailSignature;
};

// The record of a device record handle when both signatures hold, else nullptr.
inline RenderPdev* CheckedPdev(void* record) {
    auto* pdev = static_cast<RenderPdev*>(record);
    if (!pdev || pdev->Signature != RENDER_PDEV_SIGNATURE ||
        pdev->TailSignature != RENDER_PDEV_SIGNATURE)
        return nullptr;
    return pdev;
}
// The device record of a surface's device, checked.
inline RenderPdev* PdevOfSurface(SURFOBJ* surface) {
    return surface ? CheckedPdev(surface->dhpdev) : nullptr;
}

// Packed line sizes of a side's planes by printer family.
#define FAMILY1_COLOUR_LINE_BYTES 504
#define FAMILY1_RESIN_LINE_BYTES 84
#define FAMILY3_COLOUR_LINE_BYTES 576
#define FAMILY3_RESIN_LINE_BYTES 96
#define SARNET_LINE_BYTES 1036
