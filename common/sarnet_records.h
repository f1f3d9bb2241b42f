// The second family's packet header and the printer records its monitor reads and hands, raw, to
// the property sheets, the SDK library and the status program ("ReadIdentity", "ReadUsage",
// "ReadMedia", "ReadClean"). Little-endian, layouts fixed: every offset is checked below.
#pragma once

#include <cstddef>

#include "plat/types.h"

// ---- packet header ---------------------------------------------------------------------------------
#define SARNET_PACKET_TAG "5ARN3T00"
#define SARNET_PACKET_TAG_BYTES 8
#define SARNET_PACKET_HEADER_BYTES 64
#define SARNET_PACKET_VERSION 0x00060001u
// Commands of the header that the property sheets send.
#define SARNET_COMMAND_CLEAN 2
#define SARNET_COMMAND_TEST_PRINT 12
#define SARNET_COMMAND_RESET_JOB 39

// The 64-byte header of every packet that is sent; zeros after the version word unless the packet
// says otherwise.
struct SarnetPacketHeader {
    CHAR Tag[SARNET_PACKET_TAG_BYTES];
    DWORD Length;
    DWORD Command;
    DWORD Argument;
    DWORD Version;
    BYTE Rest[40];
};
static_assert(sizeof(SarnetPacketHeader) == SARNET_PACKET_HEADER_BYTES);
static_assert(offsetof(SarnetPacketHeader, Length) == 8 && offsetof(SarnetPacketHeader, Version) == 20);

// ---- printer records -------------------------------------------------------------------------------
#define SARNET_TEXT_FIELD 32
// PrinterIdentity.CapabilityFlags bits.
#define SARNET_CAPABILITY_MAG_ENCODER 0x1u
#define SARNET_CAPABILITY_DUPLEX 0x8u

struct PrinterIdentity { // 272 bytes
    CHAR FirmwareVersion[SARNET_TEXT_FIELD];
    CHAR SerialNumber[SARNET_TEXT_FIELD];
    CHAR PcbSerial[SARNET_TEXT_FIELD];
    CHAR PrintheadSerial[SARNET_TEXT_FIELD];
    CHAR Reserved128[SARNET_TEXT_FIELD];
    CHAR MagEncoderSerial[SARNET_TEXT_FIELD];
    CHAR Model[SARNET_TEXT_FIELD];
    DWORD DealerCode;
    DWORD PartnerCode;
    DWORD CapabilityFlags;
    DWORD FirmwareSize;
    CHAR Manufacturer[SARNET_TEXT_FIELD];
};

struct PrinterUsage { // 16 bytes
    DWORD TotalCardsPrinted;
    DWORD TotalPanelsPrinted;
    DWORD CardsOnPrinthead;
    DWORD PanelsOnPrinthead;
};

struct PrinterMedia { // 184 bytes
    DWORD CardsLow;
    CHAR DyeFilmType[SARNET_TEXT_FIELD];
    CHAR DyeFilmSerial[SARNET_TEXT_FIELD];
    DWORD DyeFilmTotal;
    DWORD DyeFilmRemaining;
    CHAR TransferFilmType[SARNET_TEXT_FIELD];
    CHAR TransferFilmSerial[SARNET_TEXT_FIELD];
    DWORD TransferFilmTotal;
    DWORD TransferFilmRemaining;
    DWORD YmcLength;
    DWORD Black1Length;
    DWORD Black2Length;
    DWORD OvercoatLength;
    DWORD UvLength;
    DWORD DyeFilmDealerCode;
    DWORD DyeFilmPartnerCode;
    DWORD TransferFilmDealerCode;
    DWORD TransferFilmPartnerCode;
};

struct PrinterCleaning { // 16 bytes
    DWORD CleaningOverdue;
    DWORD CardsSinceClean;
    DWORD PanelsSinceClean;
    DWORD CleansSinceShipped;
};

static_assert(sizeof(PrinterIdentity) == 272 && offsetof(PrinterIdentity, Model) == 192 &&
              offsetof(PrinterIdentity, CapabilityFlags) == 232 &&
              offsetof(PrinterIdentity, Manufacturer) == 240);
static_assert(sizeof(PrinterUsage) == 16);
static_assert(sizeof(PrinterMedia) == 184 && offsetof(PrinterMedia, DyeFilmTotal) == 68 &&
              offsetof(PrinterMedia, TransferFilmType) == 76 &&
              offsetof(PrinterMedia, YmcLength) == 148 && offsetof(PrinterMedia, OvercoatLength) == 160 &&
              offsetof(PrinterMedia, TransferFilmPartnerCode) == 180);
static_assert(sizeof(PrinterCleaning) == 16);
