// TrvApi: the card-printer SDK library. An application that holds a printer device context of the
// Trelvo driver opens one session per process on it; through the session it reads the printer's
// state and messages, sends printer commands, changes the settings of its device context, draws
// cards on canvases and prints them, and encodes and reads magnetic stripes.
//
// What an application needs: the machine root of its printers ($TRV_ROOT), the root's spooler
// service running (the library reaches the printer only through the printer's language monitor
// in the service; without it the state cannot be read and every command fails with -2), and the
// printer's device context: CreateDCW(u"WINSPOOL", printerName, nullptr, nullptr).
//
// One thread: the library takes no locks; an application makes its calls from one thread at a
// time (commands of two threads overwrite each other's stored command, and one is lost).
//
// This is a C++ header: the exports have C linkage, but the layer's headers it builds on (base
// types, GDI) are C++, so a C program cannot include it.
//
// Two families of exports: the older family returns a signed 32-bit SdkResult, the ID_ family one
// signed byte (an older result passed through keeps its low byte, so -2 stays -2); ID_PrinterStatus,
// ID_PrinterType, ID_PrinterModel and ID_ConnectionType return signed 32-bit values. Every export
// that takes a session first compares it with the open session: a wrong one gives SDK_FAILED (older
// family) or SDK_BAD_SESSION (ID_ family; ID_PrinterType and ID_ConnectionType SDK_FAILED) before
// any other argument is looked at. The ID_ family gives SDK_BAD_ARGUMENT for a refused argument;
// the comment of each call names what it checks, in that order.
//
// Commands (every call that sends the printer something) are done once the language monitor has
// sent them to the printer, and fail otherwise: SDK_NO_PRINTER when the printer is gone (deleted,
// or a USB printer off its port), SDK_FAILED when no monitor takes commands (no spooler service,
// or a printer of the second family), SDK_TIMEOUT when the monitor still holds the command after
// the command wait time (a network printer that went away: the command goes out when the printer
// answers again). A command waits for the one before it and then for its own, each at most the
// command wait time: 30 s, or the milliseconds of "CommandWaitTime" (REG_DWORD) under HKLM
// "Software\Velmor\SDK". Other waits are given with their calls.
//
// Build an application with:  c++ app.cpp $(pkg-config --cflags --libs trvapi)
#pragma once

#include "common/card_rect.h"
#include "common/mag_stripe_data.h"
#include "common/rastel_status.h"
#include "plat/gdi.h"

#ifndef TRVAPI
#define TRVAPI extern "C" __attribute__((visibility("default")))
#endif

// ---- results ---------------------------------------------------------------------------------
enum SdkResult : LONG {
    SDK_OK = 0,
    SDK_BUSY = -1,                 // the printer is still busy (status waits)
    SDK_FAILED = -2,               // a printer-data call, escape or framing failed; older family:
                                   // also a bad session or argument
    SDK_TIMEOUT = -3,              // a wait ran out, or the printer reports an error
    SDK_NOT_SUPPORTED = -4,        // not this driver's device context; older family: another
                                   // printer type
    SDK_NO_PRINTER = -5,           // the printer cannot be opened
    SDK_JOBS_QUEUED = -8,          // the printer has jobs queued when a session is opened
    SDK_ALREADY_OPEN = -9,         // a session is already open; the canvas already exists
    SDK_BAD_ARGUMENT = -11,        // ID_ family: a null pointer or a value out of range
    SDK_BAD_SESSION = -12,         // ID_ family: not the open session
    SDK_BUFFER_TOO_SMALL = -13,    // ID_ family: the needed size is returned
    SDK_UNSUPPORTED_PRINTER = -14, // ID_ family: not offered for this printer type
};

// ---- printer and session values --------------------------------------------------------------
// Printer types (GetPrinterType, ID_PrinterType).
#define OEM_RASTEL 2   // the main range
#define OEM_SARNET 3   // the second family
#define OEM_UNKNOWN 255

// Session modes: a normal session, or a quiet one in which the printer shows no messages.
#define SESSION_NORMAL 0
#define SESSION_QUIET 1

// GetConnectionType, ID_ConnectionType.
#define CONNECTION_USB 1
#define CONNECTION_PARALLEL 2
#define CONNECTION_NETWORK 3
#define CONNECTION_FILE 4

// ID_PrinterStatus and GetPrinterStatus.
#define PRINTER_READY 0
#define PRINTER_BUSY 1
#define PRINTER_IN_ERROR 2
#define PRINTER_OFFLINE 3

// Directions of the ID_ setting and option exports.
#define SDK_READ 0
#define SDK_WRITE 1

// Opaque: one per process, from the open call to the close call.
struct CApiSession;

// ---- records ---------------------------------------------------------------------------------
// Natural alignment, little-endian, as the fields are declared.
struct ApiVersion {
    DWORD Major;
    DWORD Minor;
    DWORD Build;
    DWORD Revision;
};

struct PrintSettings {
    BYTE Duplex; // 0 front only, 1 both sides, 2 back only
    BYTE Copies;
    LONG PaperSize; // one of the printer's paper ids
};

struct CardSettings {
    BYTE ColourFormat; // 0 YMC, 1 YMCK, 2 K
    LONG Overcoat;     // non-zero: on
    BYTE Orientation;  // 0 portrait, 1 landscape
    LONG Rotate180;    // non-zero: on
};

struct LumasealSettings {
    BYTE WatermarkType; // 0 off, 1 to 12: the watermark type plus one
    DWORD TileMask;     // 24 bits, one per tile
    BYTE Rotation;      // 0 to 3
    LONG CustomKeyDisable;
    LONG WithLaminate;
};

struct LumapatchSettings {
    BYTE PatchPosition; // 0 off, 1 to 24
    LONG ColourHole;
};

struct PowerLevels {
    BYTE ColourPower; // each 0 to 100
    BYTE ResinPower;
    BYTE OvercoatPower;
};

struct RewritableSettings {
    LONG EraseBeforePrint;
    Rect EraseArea;
    BYTE EraseStartPower; // each 0 to 100
    BYTE EraseEndPower;
    BYTE WritePower;
};

struct GuiControlSettings {
    LONG UserSheetEnabled;    // the document property sheet may be changed
    LONG PrinterSheetEnabled; // the printer's property sheet may be changed
};

// ID_IPSettings: values as the printer reports them.
struct IpSettings {
    LONG DynamicAddressing;
    DWORD Address;
    DWORD SubnetMask;
    DWORD Gateway;
    DWORD HardwareAddressUpper; // bits 24 to 47 of the hardware address
    DWORD HardwareAddressLower; // bits 0 to 23
};

// ---- canvases --------------------------------------------------------------------------------
// Slots: a colour and a resin canvas per card side. Whatever is drawn on a resin canvas prints
// in pure black.
#define CANVAS_FRONT_COLOUR 0
#define CANVAS_BACK_COLOUR 1
#define CANVAS_FRONT_RESIN 2
#define CANVAS_BACK_RESIN 3
#define CANVAS_WIDTH 1016
#define CANVAS_HEIGHT 642
// The second family's card (printer type 3): its canvases cover it whole.
#define CANVAS_SARNET_WIDTH 1036
#define CANVAS_SARNET_HEIGHT 664

// TextItem style flags.
#define TEXT_BOLD 1
#define TEXT_ITALIC 2
#define TEXT_UNDERLINE 4
#define TEXT_STRIKEOUT 8

// ShapeItem shapes, and the fill colour that means no fill.
#define SHAPE_RECTANGLE 0
#define SHAPE_ELLIPSE 1
#define SHAPE_ROUNDED_RECTANGLE 2
#define SHAPE_PIE 3
#define SHAPE_CHORD 4
#define SHAPE_NO_FILL 5

// Coordinates in canvas dots; colours 0x00BBGGRR.
struct TextItemW {
    LPCWSTR Text;
    LONG X;
    LONG Y;
    LONG Angle; // tenths of a degree, counter-clockwise
    LPCWSTR Face; // an installed font's face name, at most 31 characters
    LONG Size;    // points
    COLORREF Colour;
    DWORD Style; // TEXT_ flags
};
struct TextItemA {
    LPCSTR Text;
    LONG X;
    LONG Y;
    LONG Angle;
    LPCSTR Face;
    LONG Size;
    COLORREF Colour;
    DWORD Style;
};

struct ShapeItem {
    LONG Shape; // SHAPE_ value
    COLORREF PenColour;
    LONG PenWidth;
    COLORREF FillColour; // SHAPE_NO_FILL: outline only
    LONG Left;
    LONG Top;
    LONG Right;
    LONG Bottom;
    // Rounded rectangle: the corner ellipse's width and height; pie and chord: the start point
    // x, y and the end point x, y of the arc.
    LONG Detail[4];
};

struct LineItem {
    COLORREF Colour;
    LONG Width;
    LONG X1;
    LONG Y1;
    LONG X2;
    LONG Y2;
};

// Width 0: the image's natural size at its resolution; width w and height 0: w percent of that;
// both given: the image's pixels taken at its resolution.
struct ImageItemW {
    LPCWSTR Path;
    LONG X;
    LONG Y;
    LONG Width;
    LONG Height;
};
struct ImageItemA {
    LPCSTR Path;
    LONG X;
    LONG Y;
    LONG Width;
    LONG Height;
};

// ---- magnetic stripes ------------------------------------------------------------------------
// The characters a track takes, by the characters it records: ISO seven-bit (track 1, or a track
// with bits-per-character code 4, "MPC7") " " to "_" (0x20 to 0x5F), at most 79; ISO five-bit
// (tracks 2 and 3, or code 3, "MPC5") "0" to "?" (0x30 to 0x3F), at most 107; binary text (code
// 1, "MPC1") "0" and "1"; JIS II 0x20 to 0x7F, at most 70 between the 0x7F marks of its start and
// end (the library adds the marks that are missing); "," nowhere, as it would end the track's
// data in the command; nothing after the end sentinel "?" or the mark that closes JIS II data (a
// reader of the stripe stops there); something besides sentinels and marks. Each character is
// judged as the caller gives it (a wide one before its conversion). A track beyond these is
// refused (SDK_BAD_ARGUMENT, SDK_FAILED for EncodeMagStripe) and nothing is sent.
//
// One encode request is one printer command of at most 260 bytes: 78 bytes of frame and header
// words (84 with verify), and for each track given 6 bytes, its option words ("MPC1," to
// "LRCEVEN,") and its characters. Three ISO tracks without options leave 164 characters for their
// data: a full card (79, 40 and 107 characters) is refused, and is encoded while it prints (the
// "~1" to "~3" text of a document) instead.
#define MAG_ISO 0
#define MAG_JIS2 1
#define MAG_TRACK_MAX_CHARACTERS 107

// One track of an encode request; a track with a null text or a length of 0 is not encoded.
// Codes: bits per character 0 to 4, density 0 to 2, parity 0 to 3, LRC 0 to 3 (0: the printer's
// default). JIS II uses track 1's entry.
struct MagTrackRequestA {
    LONG Length; // characters
    LPCSTR Text;
    BYTE BitsPerCharacter;
    BYTE Density;
    BYTE Parity;
    BYTE Lrc;
};
struct MagTrackRequestW {
    LONG Length;
    LPCWSTR Text;
    BYTE BitsPerCharacter;
    BYTE Density;
    BYTE Parity;
    BYTE Lrc;
};
struct MagEncodeRequestA {
    BYTE Mode;       // MAG_ISO or MAG_JIS2
    BYTE Coercivity; // 0 the mode's default, 1 high, 2 low
    BYTE Verify;     // 1: verify after writing
    MagTrackRequestA Track[3];
};
struct MagEncodeRequestW {
    BYTE Mode;
    BYTE Coercivity;
    BYTE Verify;
    MagTrackRequestW Track[3];
};

// ---- older family ----------------------------------------------------------------------------
// SDK_FAILED for a null context or out pointer or a mode above 1; SDK_ALREADY_OPEN while a
// session is open; SDK_NOT_SUPPORTED for a context of another driver; SDK_NO_PRINTER when the
// printer cannot be opened with all access; SDK_JOBS_QUEUED when jobs wait in its queue.
TRVAPI LONG EnableStatusReporting(HDC printerDc, CApiSession** session, DWORD mode);
TRVAPI LONG DisableStatusReporting(CApiSession* session);
// Commands below: SDK_FAILED for a value out of range, else the command's result (see above).
// Mode 0 the chip station, 1 the second station; position 0 (the station's default) to 99.
TRVAPI LONG FeedCardA(CApiSession* session, DWORD mode, DWORD position);
TRVAPI LONG FeedCardW(CApiSession* session, DWORD mode, DWORD position);
TRVAPI LONG EjectCardA(CApiSession* session);
TRVAPI LONG EjectCardW(CApiSession* session);
// Waits for the printer to take up a command and finish it (up to 30 s): SDK_OK, SDK_BUSY or
// SDK_TIMEOUT.
TRVAPI LONG WaitForPrinter(CApiSession* session);
// PRINTER_READY, _BUSY, _IN_ERROR, _OFFLINE; PRINTER_IN_ERROR also when the state cannot be read.
TRVAPI LONG GetPrinterStatus(CApiSession* session);
// A fresh status record of a main-range printer (up to about 62 s): SDK_OK; SDK_BUSY; SDK_FAILED
// for a null record or no valid record; SDK_NOT_SUPPORTED for other printer types.
TRVAPI LONG GetPrinterInfo(CApiSession* session, RastelStatus* status);
TRVAPI LONG GetRastelInfo(CApiSession* session, RastelStatus* status);
TRVAPI LONG GetPrinterType(CApiSession* session);
TRVAPI LONG GetLastPrinterMessage(CApiSession* session, LPSTR buffer, LPDWORD bytes);
TRVAPI LONG GetLastRastelMessage(CApiSession* session, LPWSTR buffer, LPDWORD bytes);
// A command text of the printer's; at most 192 characters, without the bytes 0x01, 0x03, 0x05
// and 0x1C.
TRVAPI LONG GeneralCommand(CApiSession* session, LPCSTR command);
TRVAPI LONG EncodeMagStripe(CApiSession* session, LONG track, LONG length, const BYTE* data,
                            LONG jis2, LONG verify, LONG coercivity, LONG bitsPerCharacter,
                            LONG density, LONG parity, LONG lrc);
// Asks the printer to read the stripe, waits while it works (up to about 92 s) and reads the record
// it returned: SDK_OK, SDK_FAILED, or the wait's SDK_TIMEOUT.
TRVAPI LONG ReadMagStripe(CApiSession* session, MagStripeData* data, LONG kind);
TRVAPI LONG RequestMagData(CApiSession* session);
// Waits 1 s, then reads the record.
TRVAPI LONG ReadMagData(CApiSession* session, MagStripeData* data);
// Turns a read record into text in place: the numbers into host order, each track's codes into
// characters ending after the end sentinel "?" with a zero byte.
TRVAPI LONG DecodeMagData(MagStripeData* data);
TRVAPI LONG SetEjectMode(CApiSession* session, LONG mode);
TRVAPI LONG PrintTestCard(CApiSession* session);
TRVAPI LONG CleanPrinter(CApiSession* session);
TRVAPI LONG RestartPrinter(CApiSession* session);
TRVAPI LONG FlipCard(CApiSession* session);
TRVAPI LONG SetSmartMode(CApiSession* session, LONG mode);
TRVAPI LONG SetSmartLocation(CApiSession* session, LONG position);
TRVAPI LONG EraseCard(CApiSession* session, LONG left, LONG top, LONG right, LONG bottom);
TRVAPI LONG SetEraseSpeed(CApiSession* session, LONG speed);
TRVAPI LONG GetAPIVersion(CApiSession* session, ApiVersion* version);
// The answer to a printer error: 0 go on or retry, 1 cancel the card. The result of the command;
// a sent answer then waits for the printer to be ready (up to 30 s).
TRVAPI LONG ErrorResponse(CApiSession* session, LONG answer);
TRVAPI LONG GetConnectionType(CApiSession* session);

// ---- ID_ family: session ---------------------------------------------------------------------
TRVAPI signed char ID_OpenSession(HDC printerDc, CApiSession** session, BYTE mode);
TRVAPI signed char ID_CloseSession(CApiSession* session);

// ---- ID_ family: settings of the session's device context --------------------------------------
// Direction SDK_READ or SDK_WRITE; SDK_BAD_ARGUMENT for a null record, a selector out of range,
// another direction, then (writing) a value out of range; SDK_FAILED when the device context
// refuses a setting. ID_PrintSpeed and ID_Rewritable give SDK_UNSUPPORTED_PRINTER for the second
// family before anything else.
// Duplex 0 to 2; the paper one of the printer's.
TRVAPI signed char ID_PrintSettings(CApiSession* session, BYTE direction, PrintSettings* settings);
// Side 0 or 1; colour format 0 to 2, orientation 0 or 1.
TRVAPI signed char ID_CardSettings(CApiSession* session, BYTE direction, BYTE side,
                                   CardSettings* settings);
// Side 0 or 1, kind 0 overcoat area or 1 hole, slot 1 or 2; x at most 1015 and y at most 641
// (compared unsigned).
TRVAPI signed char ID_AreaHole(CApiSession* session, BYTE direction, BYTE side, BYTE kind, BYTE slot,
                               Rect* area);
// Side 0 or 1, slot 1 to 10; x at most 1015 and y at most 641 (compared unsigned).
TRVAPI signed char ID_ResinArea(CApiSession* session, BYTE direction, BYTE side, BYTE slot, Rect* area);
// Side 0 or 1; type 0 to 12, mask at most 0xFFFFFF, rotation 0 to 3.
TRVAPI signed char ID_Lumaseal(CApiSession* session, BYTE direction, BYTE side,
                               LumasealSettings* settings);
// Position 0 to 24.
TRVAPI signed char ID_Lumapatch(CApiSession* session, BYTE direction, LumapatchSettings* settings);
// 0 to 8.
TRVAPI signed char ID_ColourCorrection(CApiSession* session, BYTE direction, BYTE* correction);
// -2 to 2.
TRVAPI signed char ID_Sharpness(CApiSession* session, BYTE direction, signed char* sharpness);
// 0 or 1.
TRVAPI signed char ID_PrintSpeed(CApiSession* session, BYTE direction, BYTE* speed);
// Each at most 100.
TRVAPI signed char ID_PowerLevel(CApiSession* session, BYTE direction, PowerLevels* levels);
// Each power at most 100; the area's x at most 1015 and y at most 641 (compared unsigned).
TRVAPI signed char ID_Rewritable(CApiSession* session, BYTE direction, RewritableSettings* settings);
TRVAPI signed char ID_GUIControl(CApiSession* session, BYTE direction, GuiControlSettings* settings);

// ---- ID_ family: options kept by the printer -------------------------------------------------
// Checks in order: the session; SDK_UNSUPPORTED_PRINTER for the second family (all but
// ID_EjectMode); SDK_BAD_ARGUMENT for a null value or another direction, then (writing) a value
// out of range. Reading needs a main-range printer and a fresh status (up to about 62 s),
// SDK_FAILED otherwise; writing sends one command.
// Writing: 1 on, anything else off.
TRVAPI signed char ID_HandFeed(CApiSession* session, BYTE direction, BYTE* value);
// 0 to 99.
TRVAPI signed char ID_SmartOffset(CApiSession* session, BYTE direction, BYTE* value);
// The rest 0 or 1.
TRVAPI signed char ID_SmartMode(CApiSession* session, BYTE direction, BYTE* value);
TRVAPI signed char ID_EraseSpeed(CApiSession* session, BYTE direction, BYTE* value);
TRVAPI signed char ID_EjectMode(CApiSession* session, BYTE direction, BYTE* value);
TRVAPI signed char ID_HorzEject(CApiSession* session, BYTE direction, BYTE* value);
// Mode 0 sets a new password (first the current one, then the new one), mode 1 gives the password
// (the first text). SDK_BAD_ARGUMENT for a null text (either), a mode above 1, a "," in a password
// sent, a ":" in the current one (mode 0), a character without an ANSI form (W), or a command
// longer than 192 characters.
TRVAPI signed char ID_PasswordA(CApiSession* session, BYTE mode, LPCSTR first, LPCSTR second);
TRVAPI signed char ID_PasswordW(CApiSession* session, BYTE mode, LPCWSTR first, LPCWSTR second);
// SDK_BAD_ARGUMENT for a null record or another direction. Writing sends four commands; the first
// that fails stops it.
TRVAPI signed char ID_IPSettings(CApiSession* session, BYTE direction, IpSettings* settings);

// ---- ID_ family: canvases and card printing --------------------------------------------------
// A canvas takes the shape of its side's page when it is made: CANVAS_WIDTH x CANVAS_HEIGHT, or
// CANVAS_HEIGHT x CANVAS_WIDTH when the side prints portrait (ID_CardSettings orientation 0); on a
// printer of the second family its card, CANVAS_SARNET_WIDTH x CANVAS_SARNET_HEIGHT (or turned),
// so that a canvas covers the whole card.
// Set the side's orientation first. SDK_BAD_ARGUMENT for a null out pointer or a slot above 3;
// SDK_ALREADY_OPEN when the slot's canvas exists; SDK_FAILED when it cannot be made.
TRVAPI signed char ID_CanvasInit(CApiSession* session, HDC* canvas, BYTE slot);
// SDK_BAD_ARGUMENT for a slot above 3.
TRVAPI signed char ID_CanvasDelete(CApiSession* session, BYTE slot);
// The drawing calls take slots 1 to 3 as given and any other slot as slot 0, and draw nothing
// (SDK_OK) on a slot without a canvas. Coordinates and sizes may be anything: what falls on the
// canvas is drawn. SDK_BAD_ARGUMENT for a null item, text or face, a face longer than 31
// characters, or a face no installed font has.
TRVAPI signed char ID_DrawTextW(CApiSession* session, BYTE slot, const TextItemW* item);
TRVAPI signed char ID_DrawTextA(CApiSession* session, BYTE slot, const TextItemA* item);
// SDK_BAD_ARGUMENT for a null item or a shape above SHAPE_CHORD.
TRVAPI signed char ID_DrawShape(CApiSession* session, BYTE slot, const ShapeItem* item);
// SDK_BAD_ARGUMENT for a null item.
TRVAPI signed char ID_DrawLine(CApiSession* session, BYTE slot, const LineItem* item);
// SDK_BAD_ARGUMENT for a null item or path, a path that is missing, a folder or an empty file, and
// a file that is not a BMP, PNG or JPEG picture read whole (damaged, cut short, of no size, or of
// more than 64 million pixels): nothing is drawn then, and the last error says why
// (ERROR_BAD_FORMAT, ERROR_FILE_TOO_LARGE, or the file system's error). A corner off the canvas
// (compared unsigned) moves to its last column or row.
TRVAPI signed char ID_DrawImageW(CApiSession* session, BYTE slot, const ImageItemW* item);
TRVAPI signed char ID_DrawImageA(CApiSession* session, BYTE slot, const ImageItemA* item);
// Prints the canvases as one card (a job named "ID SDK"), each canvas whole onto its side's page,
// and deletes them. SDK_BAD_ARGUMENT when no canvas exists, or a canvas has not the shape of its
// side's page (the side's orientation changed after it was made): nothing is printed then.
// SDK_FAILED when the settings cannot be read, the job cannot be started, or a side's orientation,
// a page or the document's end fails (the rendering library could not make the page, for one):
// the document is aborted, nothing is printed, every canvas stays for another try, and the last
// error says why.
TRVAPI signed char ID_PrintCard(CApiSession* session);

// ---- ID_ family: magnetic stripes ------------------------------------------------------------
// SDK_BAD_ARGUMENT for a null request, a mode above 1, a coercivity above 2, a verify above 1, a
// track given with a length above 107, a code above its range or a character outside its set,
// no track at all (W: also a text without an ANSI form), or a command above 260 bytes.
TRVAPI signed char ID_EncodeMagA(CApiSession* session, const MagEncodeRequestA* request);
TRVAPI signed char ID_EncodeMagW(CApiSession* session, const MagEncodeRequestW* request);
// Kind MAG_ISO or MAG_JIS2 (SDK_BAD_ARGUMENT for a null record or another kind); as ReadMagStripe,
// and the record comes back decoded.
TRVAPI signed char ID_ReadMag(CApiSession* session, MagStripeData* data, BYTE kind);

// ---- ID_ family: printer commands and state --------------------------------------------------
// The main range's commands: SDK_BAD_ARGUMENT for a value out of range (as the older calls take
// them), then SDK_FAILED for a printer of another type, else the command's result.
TRVAPI signed char ID_FeedCard(CApiSession* session, BYTE mode, BYTE position);
TRVAPI signed char ID_EjectCard(CApiSession* session);
TRVAPI signed char ID_WaitForPrinter(CApiSession* session);
// The printer's current message; size in characters (A: bytes) in and out.
// SDK_UNSUPPORTED_PRINTER for other than main-range printers; SDK_BAD_ARGUMENT for a null size;
// SDK_BUFFER_TOO_SMALL with the size needed, also for a null buffer.
TRVAPI signed char ID_LastMessageA(CApiSession* session, LPSTR buffer, LPDWORD size);
TRVAPI signed char ID_LastMessageW(CApiSession* session, LPWSTR buffer, LPDWORD size);
// SDK_BAD_ARGUMENT for a null text, one longer than 192 characters or with the bytes 0x01, 0x03,
// 0x05 or 0x1C (W: a character without an ANSI form).
TRVAPI signed char ID_GeneralCommandA(CApiSession* session, LPCSTR command);
TRVAPI signed char ID_GeneralCommandW(CApiSession* session, LPCWSTR command);
TRVAPI LONG ID_PrinterStatus(CApiSession* session);
TRVAPI signed char ID_PrinterInfo(CApiSession* session, RastelStatus* status);
TRVAPI signed char ID_PrintTestCard(CApiSession* session);
TRVAPI signed char ID_CleanPrinter(CApiSession* session);
TRVAPI signed char ID_RestartPrinter(CApiSession* session);
TRVAPI signed char ID_FlipCard(CApiSession* session);
// All four coordinates 0: the whole card.
TRVAPI signed char ID_EraseCard(CApiSession* session, DWORD mode, DWORD left, DWORD top, DWORD right,
                                DWORD bottom);
TRVAPI signed char ID_SDKVersion(CApiSession* session, ApiVersion* version);
TRVAPI signed char ID_ErrorResponse(CApiSession* session, BYTE answer);
TRVAPI LONG ID_PrinterType(CApiSession* session);
TRVAPI LONG ID_PrinterModel(CApiSession* session);
TRVAPI LONG ID_ConnectionType(CApiSession* session);
