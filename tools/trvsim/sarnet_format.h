// Layouts of the second printer family's binary protocol: the 64-byte packet header, its commands
// and data items, the print packet's job record and side blocks, plane and preview sizes.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace trvsim {

constexpr std::string_view kSarnetTag = "5ARN3T00";
constexpr size_t kSarnetHeaderSize = 64;
constexpr uint32_t kSarnetVersion = 0x00060001;

// Header fields (offsets).
constexpr size_t kHdrLength = 8, kHdrCommand = 12, kHdrArgument = 16, kHdrVersion = 20, kHdrTime = 24;

enum SarnetCommand : uint32_t {
    JOB_GET = 0,
    JOB_CLEAN = 2,
    JOB_PRINT = 3,
    JOB_RESPONSE = 10,
    JOB_TEST_PRINT = 12,
    JOB_GET_REGISTER = 13,
    JOB_GET_ERROR_LOG = 19,
    JOB_FIRMWARE = 21,
    JOB_GET_LUMASEAL_PREVIEWS = 25,
    JOB_RESET = 39,
};
std::string_view SarnetCommandName(uint32_t command);

enum SarnetDataItem : uint32_t {
    DAT_RW_PRINT = 0,
    DAT_RW_TRANSFER = 1,
    DAT_RO_TRANSFER = 2,
    DAT_RO_IDENTITY = 3,
    DAT_RO_USAGE = 4,
    DAT_RO_MEDIA = 5,
    DAT_RW_NETWORK = 6,
    DAT_RO_NETWORK = 7,
    DAT_RO_ERROR = 8,
    DAT_RW_CLEAN = 9,
    DAT_RO_CLEAN = 10,
    DAT_RW_LAMINATE = 11,
    DAT_RO_LAMINATE = 12,
    DAT_RW_GUI = 13,
    DAT_RW_SCREEN = 15,
    DAT_RO_STATUS = 16,
    DAT_PREVIEWS = 1023,
};
// Size in bytes of a data item; 0 for a number that names no item (14, 17 and up, previews).
size_t SarnetItemSize(uint32_t item);

constexpr uint32_t kFpgaRegister = 0x1001;
constexpr size_t kErrorLogSize = 4096;
constexpr size_t kPreviewsBlockSize = 56492;
constexpr size_t kJobGetReplyHeadSize = 8;

// USB vendor requests (first byte of the 3-byte request).
constexpr uint8_t VR_GET_DATA = 0xAA, VR_GET_REGISTER = 0xAB, VR_GET_ERROR_LOG = 0xAC, VR_GET_PREVIEWS = 0xAD;

// Print packet.
constexpr size_t kJobRecordSize = 572;
constexpr size_t kSideBlockOffsets[2] = {164, 368};
constexpr size_t kSideBlockSize = 204;
constexpr uint32_t kSideBlockMark = 64;
constexpr size_t kSarnetLineDots = 1036;
constexpr size_t kSarnetLines = 664;
constexpr size_t kSarnetPlaneSize = kSarnetLineDots * kSarnetLines;  // 687,904
constexpr size_t kPreviewWidth = 236, kPreviewHeight = 148;
constexpr size_t kPreviewSize = kPreviewWidth * kPreviewHeight * 2;  // 69,856

// Job flags.
constexpr uint32_t kFlagFirstPlanes = 0x0F;   // yellow, magenta, cyan, resin of the first side
constexpr uint32_t kFlagFirstWatermark = 0x10;
constexpr uint32_t kFlagPrint = 0x80;
constexpr uint32_t kFlagBackPlanes = 0xF00;   // the same for the back of a two-sided card
constexpr uint32_t kFlagBackWatermark = 0x1000;
constexpr uint32_t kFlagTwoSided = 0x8000;
constexpr uint32_t kFlagMagRecord = 0x10000;
constexpr uint32_t kFlagIso7810 = 0x40000;
constexpr uint32_t kKnownFlags = kFlagFirstPlanes | kFlagFirstWatermark | kFlagPrint | kFlagBackPlanes |
                                 kFlagBackWatermark | kFlagTwoSided | kFlagMagRecord | kFlagIso7810;

}  // namespace trvsim
