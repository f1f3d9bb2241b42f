// The daily firmware check: the versions list of the printer's firmware group, the version the
// printer reports, and the download of a newer firmware file.
#pragma once

#include "plat/types.h"
#include "status/firmware/firmware_list.h"

#define FIRMWARE_VERSION_BYTES 50
#define PRINTER_IDENTITY_BYTES 272
#define PRINTER_IDENTITY_VERSION_BYTES 32
// Largest versions list and firmware file a download takes.
#define VERSIONS_LIST_DOWNLOAD_MAX_BYTES 65536u
#define FIRMWARE_FILE_MAX_BYTES (64u << 20)

// "RS_FWVersion" of the printer (REG_SZ, read as ANSI); TRUE when read.
BOOL GetFirmwareVersion(LPCWSTR printerName, CHAR version[FIRMWARE_VERSION_BYTES]);
// The record answered for "ReadIdentity"; TRUE when read.
BOOL GetPrinterIdentity(LPCWSTR printerName, BYTE identity[PRINTER_IDENTITY_BYTES]);

// A downloaded firmware file read whole into a block of the process heap (HeapFree), its length in
// *length; NULL when it cannot be read whole or is empty or larger than FIRMWARE_FILE_MAX_BYTES.
BYTE* ReadFirmwareFile(LPCWSTR path, DWORD* length);

// 1 when the group's list offers a newer version than the printer reports and its file was
// downloaded, with a signature of that offer that holds (firmware_signature.h), into the user's
// firmware folder (its path in firmwarePath, the signature beside it, the offer in *offered), else
// 0. Nothing is fetched without the settings' public key or from an endpoint that is not https://.
int CheckFirmware(LPCWSTR printerName, SHORT statusModelCode, WCHAR firmwarePath[MAX_PATH], FirmwareOffer* offered);
