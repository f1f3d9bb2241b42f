// The second printer family's binary protocol as the host sees it: the 64-byte packet header that
// opens every packet sent to the printer (requests, answers to printer messages, jobs, tool and
// firmware packets), the commands and data items, the USB vendor requests, and the records the
// printer answers. The rendering library writes the header of its job packets with it; the
// language monitor reads the records from the printer, and the SDK library, the property sheets
// and the status program read the same records raw from the monitor, so every layout lives here
// once. Numbers are little-endian; texts are NUL-terminated ASCII in fixed fields (a field may
// arrive without its NUL: read it with SarnetFieldText).
#pragma once

#include <cstddef>

#include "plat/types.h"

// ---- packet header -----------------------------------------------------------------------------
#define SARNET_PACKET_TAG "5ARN3T00"
#define SARNET_PACKET_TAG_BYTES 8
#define SARNET_PACKET_VERSION 0x00060001u
#define SARNET_HEADER_SIZE 64

struct SarnetPacketHeader {
    char Tag[SARNET_PACKET_TAG_BYTES]; // "5ARN3T00", no terminator
    DWORD Length;                      // total bytes of the packet, header included
    DWORD Command;                     // SarnetCommand
    DWORD Argument;                    // data item, answer, register address or job flags
    DWORD Version;                     // SARNET_PACKET_VERSION
    ULONGLONG Time;                    // seconds since 1970 in the rendering library's job packets
    BYTE Reserved[32];
};
static_assert(sizeof(SarnetPacketHeader) == SARNET_HEADER_SIZE);
static_assert(offsetof(SarnetPacketHeader, Length) == 8 && offsetof(SarnetPacketHeader, Command) == 12 &&
              offsetof(SarnetPacketHeader, Argument) == 16 && offsetof(SarnetPacketHeader, Version) == 20 &&
              offsetof(SarnetPacketHeader, Time) == 24 && offsetof(SarnetPacketHeader, Reserved) == 32);

// Writes a header into 64 bytes: the tag, the packet's length, command, argument, the version and
// the time (0 for every packet but the job packets); zeros after them.
void BuildSarnetPacketHeader(BYTE* header, DWORD length, DWORD command, DWORD argument, ULONGLONG time);

// SarnetCommand.
#define JOB_GET 0
#define JOB_CLEAN 2
#define JOB_PRINT 3
#define JOB_RESPONSE 10
#define JOB_TEST_PRINT 12
#define JOB_GET_REGISTER 13
#define JOB_GET_ERROR_LOG 19
#define JOB_FIRMWARE 21
#define JOB_GET_LUMASEAL_PREVIEWS 25
#define JOB_RESET 39

// Arguments of JOB_RESPONSE: the user's answer to a printer message.
#define SARNET_RESPONSE_RETRY 0
#define SARNET_RESPONSE_CANCEL 1

// The register that holds the FPGA version, and the size of a register.
#define SARNET_REGISTER_FPGA 0x1001
#define SARNET_REGISTER_SIZE 4

// SarnetDataItem.
#define DAT_RW_PRINT 0
#define DAT_RW_TRANSFER 1
#define DAT_RO_TRANSFER 2
#define DAT_RO_IDENTITY 3
#define DAT_RO_USAGE 4
#define DAT_RO_MEDIA 5
#define DAT_RW_NETWORK 6
#define DAT_RO_NETWORK 7
#define DAT_RO_ERROR 8
#define DAT_RW_CLEAN 9
#define DAT_RO_CLEAN 10
#define DAT_RW_LAMINATE 11
#define DAT_RO_LAMINATE 12
#define DAT_RW_GUI 13
#define DAT_RW_SCREEN 15
#define DAT_RO_STATUS 16
#define DAT_PREVIEWS 1023
// The largest item, for buffers that hold any of them.
#define SARNET_ITEM_MAX_SIZE 272

// Size in bytes of a data item 0 to 16; 0 for a number that names no item (14, 17 and above, and
// the previews, whose block carries its own size).
DWORD SarnetItemSize(DWORD item);

// On the network a JOB_GET is answered with this head, which is not interpreted, then the item.
#define SARNET_REPLY_HEAD_SIZE 8

// USB vendor control-in requests: {code, value high byte, value low byte}.
#define VR_GET_DATA 0xAA
#define VR_GET_REGISTER 0xAB
#define VR_GET_ERROR_LOG 0xAC
#define VR_GET_PREVIEWS 0xAD
#define SARNET_VENDOR_REQUEST_BYTES 3

// ---- records -----------------------------------------------------------------------------------
#define SARNET_TEXT_FIELD 32

struct PrinterIdentity { // DAT_RO_IDENTITY
    char FirmwareVersion[SARNET_TEXT_FIELD];
    char SerialNumber[SARNET_TEXT_FIELD];
    char PcbSerial[SARNET_TEXT_FIELD];
    char PrintheadSerial[SARNET_TEXT_FIELD];
    char Reserved128[SARNET_TEXT_FIELD];
    char MagEncoderSerial[SARNET_TEXT_FIELD];
    char Model[SARNET_TEXT_FIELD];
    DWORD DealerCode;
    DWORD PartnerCode;
    DWORD CapabilityFlags;
    DWORD FirmwareSize;
    char Manufacturer[SARNET_TEXT_FIELD];
};
static_assert(sizeof(PrinterIdentity) == 272 && offsetof(PrinterIdentity, MagEncoderSerial) == 160 &&
              offsetof(PrinterIdentity, DealerCode) == 224 && offsetof(PrinterIdentity, Manufacturer) == 240);

// PrinterIdentity.CapabilityFlags.
#define SARNET_CAP_MAG_ENCODER 0x1
#define SARNET_CAP_CHIP_ENCODER 0x2
#define SARNET_CAP_CONTACTLESS_ENCODER 0x4
#define SARNET_CAP_DUPLEX 0x8
#define SARNET_CAP_AUTO_CALIBRATED 0x20
#define SARNET_CAP_600_DPI_HEAD 0x40
#define SARNET_CAP_FACTORY_MODE 0x100
#define SARNET_CAP_DEALER_MODE 0x200

struct PrinterUsage { // DAT_RO_USAGE
    DWORD TotalCardsPrinted;
    DWORD TotalPanelsPrinted;
    DWORD CardsOnPrinthead;
    DWORD PanelsOnPrinthead;
};
static_assert(sizeof(PrinterUsage) == 16);

struct PrinterMedia { // DAT_RO_MEDIA
    DWORD CardsLow;
    char DyeFilmType[SARNET_TEXT_FIELD];
    char DyeFilmSerial[SARNET_TEXT_FIELD];
    DWORD DyeFilmTotal;
    DWORD DyeFilmRemaining;
    char TransferFilmType[SARNET_TEXT_FIELD];
    char TransferFilmSerial[SARNET_TEXT_FIELD];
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
static_assert(sizeof(PrinterMedia) == 184 && offsetof(PrinterMedia, DyeFilmTotal) == 68 &&
              offsetof(PrinterMedia, TransferFilmType) == 76 && offsetof(PrinterMedia, YmcLength) == 148 &&
              offsetof(PrinterMedia, TransferFilmPartnerCode) == 180);

struct PrinterCleaning { // DAT_RO_CLEAN
    DWORD CleaningOverdue;
    DWORD CardsSinceClean;
    DWORD PanelsSinceClean;
    DWORD CleansSinceShipped;
};
static_assert(sizeof(PrinterCleaning) == 16);

struct PrinterError { // DAT_RO_ERROR; ErrorCode 0: no error
    DWORD ErrorCode;
    DWORD ErrorContext;
};
static_assert(sizeof(PrinterError) == 8);

struct SarnetPrintSettings { // DAT_RW_PRINT
    DWORD PrintheadPower;
    DWORD TraverseOffset;
    DWORD RedDutyCycle;
    DWORD GreenDutyCycle;
    DWORD BlueDutyCycle;
};
static_assert(sizeof(SarnetPrintSettings) == 20);

struct SarnetTransferSettings { // DAT_RW_TRANSFER
    DWORD TargetTemperature;
    DWORD StartOffset;
    DWORD CardSpeed1;
    DWORD TransferLength;
    DWORD DutyCycleIndex;
    DWORD CardSpeed2;
};
static_assert(sizeof(SarnetTransferSettings) == 24);

struct SarnetTemperature { // DAT_RO_TRANSFER and DAT_RO_LAMINATE
    DWORD ActualTemperature;
};
static_assert(sizeof(SarnetTemperature) == 4);

// Addresses are 32-bit values whose most significant byte is the first of the dotted text.
struct SarnetNetworkSettings { // DAT_RW_NETWORK
    DWORD Address;
    DWORD Gateway;
    DWORD SubnetMask;
    char HostName[SARNET_TEXT_FIELD];
    DWORD DynamicAddressing;
    DWORD SyslogServer;
};
static_assert(sizeof(SarnetNetworkSettings) == 52 && offsetof(SarnetNetworkSettings, DynamicAddressing) == 44);

struct SarnetNetworkState { // DAT_RO_NETWORK
    DWORD HardwareAddressHigh; // low three bytes: the first half of the hardware address
    DWORD HardwareAddressLow;  // low three bytes: the second half
    DWORD Address;
    DWORD Gateway;
    DWORD SubnetMask;
};
static_assert(sizeof(SarnetNetworkState) == 20);

struct SarnetCleanSettings { // DAT_RW_CLEAN
    DWORD CardsBetweenPrompts;
};
static_assert(sizeof(SarnetCleanSettings) == 4);

struct SarnetLaminateSettings { // DAT_RW_LAMINATE
    DWORD TargetTemperature;
    DWORD LaminateType;
    DWORD NotShown8; // the printer's own
    DWORD TakeUpSpeed;
    DWORD LaminateLength;
    DWORD StartOffset;
    DWORD CardSpeed;
};
static_assert(sizeof(SarnetLaminateSettings) == 28);

struct SarnetGuiSettings { // DAT_RW_GUI
    DWORD PrintPreview;
    DWORD SecureMode;
    DWORD Language; // the printer's menu language by number
    DWORD RunConfigWizard;
    DWORD NotShown16;
};
static_assert(sizeof(SarnetGuiSettings) == 20);

struct SarnetScreenCalibration { // DAT_RW_SCREEN
    WORD UpperLeftX, UpperLeftY;
    WORD UpperRightX, UpperRightY;
    WORD LowerLeftX, LowerLeftY;
    WORD LowerRightX, LowerRightY;
    DWORD ClockDivider;
};
static_assert(sizeof(SarnetScreenCalibration) == 20);

struct SarnetCommsStatus { // DAT_RO_STATUS
    DWORD CommsStatus;
};
static_assert(sizeof(SarnetCommsStatus) == 4);

// SarnetCommsStatus.CommsStatus.
#define SARNET_COMMS_USB 0x1
#define SARNET_COMMS_ETHERNET 0x2
#define SARNET_COMMS_BUSY 0x4

// The printer's error log: a ring of 127 entries of 32 bytes from offset 32, the newest at
// NewestIndex; the dates are BCD bytes.
#define SARNET_ERROR_LOG_SIZE 4096
#define SARNET_ERROR_LOG_ENTRIES 127
struct SarnetErrorLogEntry {
    DWORD ErrorCode;
    DWORD ErrorContext;
    BYTE Seconds, Minutes, Hours, Unused11;
    BYTE Day, Month, Year, Unused15; // Year: two digits
    BYTE Unused16[16];
};
static_assert(sizeof(SarnetErrorLogEntry) == 32);

struct SarnetErrorLog {
    DWORD EntryCount; // 127 at most
    DWORD NewestIndex;
    DWORD Unused8;
    DWORD Version;
    BYTE Unused16[16];
    SarnetErrorLogEntry Entries[SARNET_ERROR_LOG_ENTRIES];
};
static_assert(sizeof(SarnetErrorLog) == SARNET_ERROR_LOG_SIZE && offsetof(SarnetErrorLog, Entries) == 32);

// The watermark previews block ("LumasealPreviews"): its first word is its size in bytes. The
// property sheets read it as the slot previews (SlotPreviewBlob, SLOT_PREVIEW_BLOB_SIZE bytes). A
// block that claims more than SARNET_PREVIEWS_MAX_SIZE is not taken.
#define SLOT_PREVIEW_BLOB_SIZE 56492
#define SARNET_PREVIEWS_MAX_SIZE (1024 * 1024)

// Copies a fixed text field into text (of field + 1 bytes) and terminates it, whether or not the
// printer put a NUL into the field.
void SarnetFieldText(char* text, const char* field, size_t fieldSize);
