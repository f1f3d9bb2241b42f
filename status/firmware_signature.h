// The signatures of firmware files: each file comes with a detached Ed25519 signature over its
// bytes (the file's address followed by ".sig"), checked against the public key of the settings
// when the file is downloaded and again right before it is sent to the printer.
#pragma once

#include "plat/types.h"

#define FIRMWARE_SIGNATURE_BYTES 64
#define FIRMWARE_SIGNATURE_SUFFIX u".sig"

// TRUE when signature is a valid Ed25519 signature of the bytes under the settings' public key;
// FALSE without a key, for a signature of another length, or when it does not match.
BOOL VerifyFirmwareBytes(const BYTE* bytes, DWORD length, const BYTE* signature, DWORD signatureLength);
// The signature file next to a firmware file (its path followed by ".sig") read whole; FALSE
// unless it holds exactly FIRMWARE_SIGNATURE_BYTES bytes.
BOOL ReadFirmwareSignature(LPCWSTR firmwarePath, BYTE signature[FIRMWARE_SIGNATURE_BYTES]);
