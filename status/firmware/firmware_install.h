// Installing downloaded firmware: the file goes to the printer unchanged as a raw document that
// the rendering library passes through, in pass-through blocks, with the second family's packet
// header in front. Nothing here runs the file.
#pragma once

#include "common/sarnet_protocol.h"
#include "plat/types.h"
#include "plat/user.h"
#include "status/firmware/firmware_list.h"

#define PASSTHROUGH_BLOCK_BYTES 32768

enum FirmwareInstallResult {
    FirmwareSent,           // the whole file went out in one document
    FirmwarePoolingRefused, // the printer prints to several ports: the user was told, nothing sent
    FirmwareNotRead,        // the file could not be read whole: nothing sent, the user was told
    FirmwareRefused,        // the file's signature does not hold: nothing sent, the user was told
    FirmwareNotSent,        // the document could not be made, or a block or its end was refused:
                            // the document was dropped where it could be, the user was told
};

// The second family's 64-byte packet header of a firmware image of fileLength bytes.
void BuildSarnetFirmwareHeader(DWORD fileLength, BYTE header[SARNET_HEADER_SIZE]);

// Checks the file's signature of the offer once more and sends the file to the printer; the
// messages to the user (pooling, not sent) are owned by owner.
FirmwareInstallResult InstallFirmware(LPCWSTR printerName, SHORT statusModelCode, LPCWSTR firmwarePath,
                                      const FirmwareOffer* offer, HWND owner);
