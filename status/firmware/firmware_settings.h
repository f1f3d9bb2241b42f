// The settings of the firmware check (HKEY_LOCAL_MACHINE "Software\Velmor\Firmware", written by
// administrators): the base addresses of the two content endpoints and the public key that every
// firmware file's signature is checked against; and the user's private folder for the files.
#pragma once

#include "plat/types.h"

#define FIRMWARE_SETTINGS_KEY u"Software\\Velmor\\Firmware"
// REG_SZ base addresses, "https://" only.
#define VERSION_ENDPOINT_A_VALUE u"VersionEndpointA"
#define VERSION_ENDPOINT_B_VALUE u"VersionEndpointB"
#define VERSION_ENDPOINT_A_DEFAULT u"https://firmware-a.velmor.example/trelvo/"
#define VERSION_ENDPOINT_B_DEFAULT u"https://firmware-b.velmor.example/trelvo/"
// REG_SZ: the Ed25519 public key as 64 hexadecimal digits. No default: without it no firmware
// is offered or sent.
#define FIRMWARE_PUBLIC_KEY_VALUE u"FirmwarePublicKey"
#define FIRMWARE_PUBLIC_KEY_BYTES 32
#define ENDPOINT_CHARS 512

// The base address of endpoint A (endpointB FALSE) or B: the setting, else the default.
void GetVersionEndpoint(BOOL endpointB, WCHAR address[ENDPOINT_CHARS]);
// TRUE for an address that starts with "https://" (letter case aside).
BOOL IsSecureAddress(LPCWSTR address);
// The public key of the setting; FALSE when it is missing or not 64 hexadecimal digits.
BOOL GetFirmwarePublicKey(BYTE key[FIRMWARE_PUBLIC_KEY_BYTES]);
// "<the user's local application data>\Velmor\Status\" (with the final "\"), made when missing:
// the user's own folder, so that no other user can place or change a file there.
BOOL GetFirmwareFolder(WCHAR folder[MAX_PATH]);
