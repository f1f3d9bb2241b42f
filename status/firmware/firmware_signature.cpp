/*
 * Builds the offer statement that a firmware file's signature covers and checks an Ed25519
 * signature of it with OpenSSL under the key from the settings; ReadFirmwareSignature loads the
 * detached signature that VerifyFirmwareOffer then takes. The statement hashes the bytes it is
 * given, so a caller that passes the bytes it is about to use checks those, not whatever is on
 * disk.
 */
#include "status/firmware/firmware_signature.h"

#include <openssl/evp.h>
#include <openssl/sha.h>

#include <cstdio>
#include <cstring>

#include "plat/kernel.h"
#include "status/firmware/firmware_settings.h"

BOOL BuildOfferStatement(SHORT statusModelCode, const FirmwareOffer* offer, const BYTE* bytes, DWORD length,
                         CHAR statement[FIRMWARE_OFFER_STATEMENT_BYTES], DWORD* statementLength) {
    LPCSTR group = FirmwareGroupName(FirmwareGroupOfCode(statusModelCode));
    if (!offer || !bytes || !group) return FALSE;
    BYTE digest[SHA256_DIGEST_LENGTH];
    if (!EVP_Digest(bytes, length, digest, nullptr, EVP_sha256(), nullptr)) return FALSE;
    CHAR hex[2 * SHA256_DIGEST_LENGTH + 1];
    // Lower-case digits, as the statement's sha256 line requires.
    for (int i = 0; i < SHA256_DIGEST_LENGTH; ++i) {
        hex[2 * i] = "0123456789abcdef"[digest[i] >> 4];
        hex[2 * i + 1] = "0123456789abcdef"[digest[i] & 15];
    }
    hex[2 * SHA256_DIGEST_LENGTH] = 0;
    const int written = std::snprintf(statement, FIRMWARE_OFFER_STATEMENT_BYTES,
                                      "Trelvo firmware offer 1\nlist=%s\ngroup=%s\nversion=%u\nfile=%s\nsha256=%s\n",
                                      VersionsListName(statusModelCode), group, offer->Version, offer->FileName, hex);
    // snprintf returns the length it would have written, so a value at or over the buffer size
    // means the statement was cut, and it is refused instead of being checked in part.
    if (written <= 0 || written >= FIRMWARE_OFFER_STATEMENT_BYTES) return FALSE;
    *statementLength = DWORD(written);
    return TRUE;
}

BOOL VerifyFirmwareOffer(SHORT statusModelCode, const FirmwareOffer* offer, const BYTE* bytes, DWORD length,
                         const BYTE* signature, DWORD signatureLength) {
    BYTE key[FIRMWARE_PUBLIC_KEY_BYTES];
    CHAR statement[FIRMWARE_OFFER_STATEMENT_BYTES];
    DWORD statementLength = 0;
    if (!signature || signatureLength != FIRMWARE_SIGNATURE_BYTES || !GetFirmwarePublicKey(key) ||
        !BuildOfferStatement(statusModelCode, offer, bytes, length, statement, &statementLength))
        return FALSE;
    EVP_PKEY* publicKey = EVP_PKEY_new_raw_public_key(EVP_PKEY_ED25519, nullptr, key, sizeof key);
    EVP_MD_CTX* context = EVP_MD_CTX_new();
    // Ed25519 takes no separate digest: the init gets a null one and the whole statement goes to
    // the one-shot EVP_DigestVerify.
    BOOL valid = publicKey && context && EVP_DigestVerifyInit(context, nullptr, nullptr, nullptr, publicKey) == 1 &&
                 EVP_DigestVerify(context, signature, signatureLength, reinterpret_cast<const BYTE*>(statement),
                                  statementLength) == 1;
    // Both free calls accept null, so they also cover a failed creation above.
    EVP_MD_CTX_free(context);
    EVP_PKEY_free(publicKey);
    return valid;
}

BOOL ReadFirmwareSignature(LPCWSTR firmwarePath, BYTE signature[FIRMWARE_SIGNATURE_BYTES]) {
    WCHAR path[MAX_PATH];
    if (lstrlenW(firmwarePath) + lstrlenW(FIRMWARE_SIGNATURE_SUFFIX) >= MAX_PATH) return FALSE;
    lstrcpyW(path, firmwarePath);
    lstrcatW(path, FIRMWARE_SIGNATURE_SUFFIX);
    HANDLE file = CreateFileW(path, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) return FALSE;
    // One byte more than a signature holds tells a file that is too long.
    BYTE probe[FIRMWARE_SIGNATURE_BYTES + 1];
    DWORD read = 0;
    // Asking for 65 bytes makes a longer file read 65 and fail; a shorter one fails as well.
    BOOL ok = ReadFile(file, probe, sizeof probe, &read, nullptr) && read == FIRMWARE_SIGNATURE_BYTES;
    CloseHandle(file);
    if (ok) std::memcpy(signature, probe, FIRMWARE_SIGNATURE_BYTES);
    return ok;
}
