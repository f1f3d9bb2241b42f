/*
 * Checks detached Ed25519 signatures of firmware: VerifyFirmwareBytes checks a buffer against the
 * settings' public key, and ReadFirmwareSignature loads the signature file beside a firmware file
 * for that check.
 */
#include "status/firmware_signature.h"

#include <openssl/evp.h>

#include <cstring>

#include "plat/kernel.h"
#include "status/firmware_settings.h"

BOOL VerifyFirmwareBytes(const BYTE* bytes, DWORD length, const BYTE* signature, DWORD signatureLength) {
    BYTE key[FIRMWARE_PUBLIC_KEY_BYTES];
    // A missing key, or a signature of any length other than 64 bytes, fails before any OpenSSL
    // object is made.
    if (!bytes || !signature || signatureLength != FIRMWARE_SIGNATURE_BYTES || !GetFirmwarePublicKey(key))
        return FALSE;
    EVP_PKEY* publicKey = EVP_PKEY_new_raw_public_key(EVP_PKEY_ED25519, nullptr, key, sizeof key);
    EVP_MD_CTX* context = EVP_MD_CTX_new();
    // Ed25519 takes no separate digest, so the init passes none and the one-shot verify covers the
    // whole buffer; the && chain stops at the first step that fails.
    BOOL valid = publicKey && context && EVP_DigestVerifyInit(context, nullptr, nullptr, nullptr, publicKey) == 1 &&
                 EVP_DigestVerify(context, signature, signatureLength, bytes, length) == 1;
    EVP_MD_CTX_free(context);
    EVP_PKEY_free(publicKey);
    return valid;
}

BOOL ReadFirmwareSignature(LPCWSTR firmwarePath, BYTE signature[FIRMWARE_SIGNATURE_BYTES]) {
    WCHAR path[MAX_PATH];
    // The path plus ".sig" and its terminator must fit MAX_PATH, so a firmware path of 256
    // characters or more is refused.
    if (lstrlenW(firmwarePath) + lstrlenW(FIRMWARE_SIGNATURE_SUFFIX) >= MAX_PATH) return FALSE;
    lstrcpyW(path, firmwarePath);
    lstrcatW(path, FIRMWARE_SIGNATURE_SUFFIX);
    HANDLE file = CreateFileW(path, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) return FALSE;
    // One byte more than a signature holds tells a file that is too long.
    BYTE probe[FIRMWARE_SIGNATURE_BYTES + 1];
    DWORD read = 0;
    // A shorter file fails too, and signature is written only when the read succeeds.
    BOOL ok = ReadFile(file, probe, sizeof probe, &read, nullptr) && read == FIRMWARE_SIGNATURE_BYTES;
    CloseHandle(file);
    if (ok) std::memcpy(signature, probe, FIRMWARE_SIGNATURE_BYTES);
    return ok;
}
