// Downloads of the firmware check: the two content endpoints (settings) and one HTTP GET of an
// address into a local file.
#pragma once

#include "plat/types.h"

// The settings: HKEY_LOCAL_MACHINE "Software\Velmor\Firmware", REG_SZ values "VersionEndpointA"
// and "VersionEndpointB", base addresses ending with "/". Only administrators write them.
#define FIRMWARE_SETTINGS_KEY u"Software\\Velmor\\Firmware"
#define VERSION_ENDPOINT_A_DEFAULT u"https://firmware-a.velmor.example/trelvo/"
#define VERSION_ENDPOINT_B_DEFAULT u"https://firmware-b.velmor.example/trelvo/"
#define ENDPOINT_CHARS 512

// Time-outs of a download (milliseconds).
#define DOWNLOAD_CONNECT_TIMEOUT 20000
#define DOWNLOAD_RECEIVE_TIMEOUT 30000

// The base address of endpoint A (which FALSE) or B (TRUE): the setting, else the default.
void GetVersionEndpoint(BOOL endpointB, WCHAR address[ENDPOINT_CHARS]);
// The base address followed by a name, with one "/" between them.
BOOL JoinAddress(LPCWSTR base, LPCWSTR name, WCHAR* address, DWORD chars);

// HTTP(S) GET of the address into the local file: 1 when the server answered 200 with data of at
// most maxBytes and the whole body was written, else 0. The local file is deleted first and
// created anew (never opened where it stands); a download that fails leaves no file behind.
int DownloadFile(LPCWSTR address, LPCWSTR localPath, DWORD maxBytes);
