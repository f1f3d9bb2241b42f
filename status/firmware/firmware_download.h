// Downloads of the firmware check: one HTTPS GET of an address into a local file, and the
// addresses of the lists and files under an endpoint's base address.
#pragma once

#include "plat/types.h"

// Time-outs of a download (milliseconds).
#define DOWNLOAD_CONNECT_TIMEOUT 20000
#define DOWNLOAD_RECEIVE_TIMEOUT 30000

// The base address followed by a name, with exactly one "/" between them; the name's characters
// other than letters, digits, "-", ".", "_" and "~" are percent-escaped, so that a name can only
// ever name an object under the base. FALSE when the result does not fit.
BOOL JoinAddress(LPCWSTR base, LPCWSTR name, WCHAR* address, DWORD chars);

// HTTPS GET of the address into the local file: 1 when the server answered 200 with data of at
// most maxBytes and the whole body was written, else 0. An address that is not https:// is
// refused. The local file is deleted first and created anew (never opened where it stands); a
// download that fails leaves no file behind.
int DownloadFile(LPCWSTR address, LPCWSTR localPath, DWORD maxBytes);
