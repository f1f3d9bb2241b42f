// The signatures of firmware offers. Each firmware file comes with a detached Ed25519 signature
// (64 bytes at the file's address followed by ".sig") under the public key of the settings. It is
// a signature of the offer statement, not of the file alone: the statement binds the list that
// offers the file, the printers' firmware group, the version, the file name and the file's bytes
// (their SHA-256), so that a validly signed file cannot be offered under another group, list,
// version or name. The statement, line by line, each line ending with "\n":
//   Trelvo firmware offer 1
//   list=<versions.txt | ostrel.versions.txt | versions-sarnet.txt>
//   group=<Ambra | Rastel | Kestro | Sarnet>
//   version=<the offered version in decimal, major x 100 + minor, no leading zeros>
//   file=<the file name as the list gives it>
//   sha256=<the file's SHA-256 in 64 lower-case hexadecimal digits>
// It is checked when the file is downloaded and again right before the file is sent.
#pragma once

#include "plat/types.h"
#include "status/firmware/firmware_list.h"

#define FIRMWARE_SIGNATURE_BYTES 64
#define FIRMWARE_SIGNATURE_SUFFIX u".sig"
#define FIRMWARE_OFFER_STATEMENT_BYTES 256

// The offer statement of the file's bytes as the list of the printer's code offered them; FALSE
// for a code of no firmware group or a statement that does not fit.
BOOL BuildOfferStatement(SHORT statusModelCode, const FirmwareOffer* offer, const BYTE* bytes, DWORD length,
                         CHAR statement[FIRMWARE_OFFER_STATEMENT_BYTES], DWORD* statementLength);
// TRUE when signature is a valid Ed25519 signature of that statement under the settings' public
// key; FALSE without a key, for a signature of another length, or when it does not match.
BOOL VerifyFirmwareOffer(SHORT statusModelCode, const FirmwareOffer* offer, const BYTE* bytes, DWORD length,
                         const BYTE* signature, DWORD signatureLength);
// The signature file next to a firmware file (its path followed by ".sig") read whole; FALSE
// unless it holds exactly FIRMWARE_SIGNATURE_BYTES bytes.
BOOL ReadFirmwareSignature(LPCWSTR firmwarePath, BYTE signature[FIRMWARE_SIGNATURE_BYTES]);
