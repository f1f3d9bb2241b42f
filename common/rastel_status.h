// The main-range printer's status record as the language monitor keeps it and hands it, raw, to
// the SDK library and the property sheets ("ReadRastelStatus"); the settings record keeps a copy
// in PrivateSettings.LastStatus and the renderer reads its field 2 there. Little-endian, 296
// bytes, layout fixed: every offset is checked below.
#pragma once

#include <cstddef>

#include "plat/types.h"

#define RASTEL_STATUS_SIZE 296
#define RASTEL_TEXT_FIELD 20
#define RASTEL_MODEL_NAME_FIELD 32
#define RASTEL_FIRMWARE_CHARS 20

// RastelStatus.OptionFlags bits.
#define RASTEL_OPTION_SMART_MODE_MASK 0x03
#define RASTEL_OPTION_ERASE_SPEED 0x04
#define RASTEL_OPTION_EJECT_MODE 0x08
#define RASTEL_OPTION_HORIZONTAL_EJECT 0x10

// RastelStatus.Model bit: the card can be flipped.
#define RASTEL_MODEL_FLIPPER 0x2

// Field n of the reply fills the member named in its comment.
struct RastelStatus {
    DWORD Valid;                                  // 1 once a reply was parsed
    DWORD Model;                                  // field 0
    CHAR ModelName[RASTEL_MODEL_NAME_FIELD];      // field 1
    DWORD StaField2;                              // field 2: picks the closing job word
    CHAR PrinterSerial[RASTEL_TEXT_FIELD];        // field 3
    CHAR PrintheadSerial[RASTEL_TEXT_FIELD];      // field 4
    CHAR StaField5[RASTEL_TEXT_FIELD];            // field 5
    WCHAR FirmwareVersion[RASTEL_FIRMWARE_CHARS]; // field 6
    DWORD StaField34;                             // field 34
    DWORD Reserved148;                            // never written
    DWORD SmartOffset;                            // field 36
    DWORD OptionFlags;                            // fields 33, 37, 38, 39
    DWORD Density;                                // field 7
    DWORD HandFeed;                               // field 8
    DWORD TotalCardsPrinted;                      // field 9
    DWORD CardsOnPrinthead;                       // field 10
    DWORD StaField11;                             // field 11
    DWORD CleansSinceShipped;                     // field 12
    DWORD PanelsSinceClean;                       // field 13
    DWORD CardsSinceClean;                        // field 14
    DWORD CardsBetweenCleans;                     // field 15
    DWORD PrintheadPosition;                      // field 16
    DWORD StaField17;                             // field 17
    DWORD StaField18;                             // field 18
    DWORD ErrorCode;                              // field 19: 0 no error
    DWORD ErrorSubCode;                           // field 20
    CHAR StaField21[RASTEL_TEXT_FIELD];           // field 21
    DWORD FilmCapacity;                           // field 22
    DWORD FilmShotsUsed;                          // field 23
    CHAR FilmType[RASTEL_TEXT_FIELD];             // field 24
    DWORD ColourLength;                           // field 25
    DWORD ResinLength;                            // field 26
    DWORD OverlayLength;                          // field 27
    DWORD StaField28;                             // field 28
    DWORD StaField29;                             // field 29
    DWORD StaField30;                             // field 30
    DWORD FilmManufacturer;                       // field 31
    DWORD StaField32;                             // field 32
};

#define RASTEL_OFFSET(field, at) static_assert(offsetof(RastelStatus, field) == (at), #field)
static_assert(sizeof(RastelStatus) == RASTEL_STATUS_SIZE);
RASTEL_OFFSET(Valid, 0);
RASTEL_OFFSET(Model, 4);
RASTEL_OFFSET(ModelName, 8);
RASTEL_OFFSET(StaField2, 40);
RASTEL_OFFSET(PrinterSerial, 44);
RASTEL_OFFSET(PrintheadSerial, 64);
RASTEL_OFFSET(StaField5, 84);
RASTEL_OFFSET(FirmwareVersion, 104);
RASTEL_OFFSET(StaField34, 144);
RASTEL_OFFSET(Reserved148, 148);
RASTEL_OFFSET(SmartOffset, 152);
RASTEL_OFFSET(OptionFlags, 156);
RASTEL_OFFSET(Density, 160);
RASTEL_OFFSET(HandFeed, 164);
RASTEL_OFFSET(TotalCardsPrinted, 168);
RASTEL_OFFSET(CardsOnPrinthead, 172);
RASTEL_OFFSET(StaField11, 176);
RASTEL_OFFSET(CleansSinceShipped, 180);
RASTEL_OFFSET(PanelsSinceClean, 184);
RASTEL_OFFSET(CardsSinceClean, 188);
RASTEL_OFFSET(CardsBetweenCleans, 192);
RASTEL_OFFSET(PrintheadPosition, 196);
RASTEL_OFFSET(StaField17, 200);
RASTEL_OFFSET(StaField18, 204);
RASTEL_OFFSET(ErrorCode, 208);
RASTEL_OFFSET(ErrorSubCode, 212);
RASTEL_OFFSET(StaField21, 216);
RASTEL_OFFSET(FilmCapacity, 236);
RASTEL_OFFSET(FilmShotsUsed, 240);
RASTEL_OFFSET(FilmType, 244);
RASTEL_OFFSET(ColourLength, 264);
RASTEL_OFFSET(ResinLength, 268);
RASTEL_OFFSET(OverlayLength, 272);
RASTEL_OFFSET(StaField28, 276);
RASTEL_OFFSET(StaField29, 280);
RASTEL_OFFSET(StaField30, 284);
RASTEL_OFFSET(FilmManufacturer, 288);
RASTEL_OFFSET(StaField32, 292);
#undef RASTEL_OFFSET
