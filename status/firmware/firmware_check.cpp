/*
 * Carries out the daily firmware check. CheckFirmware maps the status model code to a firmware
 * group, downloads that group's versions list from the configured https endpoint into the user's
 * firmware folder, and compares the offered version with the one the printer reports through the
 * spooler. When the offer is newer, the named file and its signature are downloaded and kept only
 * if the signature verifies for that offer. The printer's version comes from "RS_FWVersion" for
 * most groups, or from the leading bytes of "ReadIdentity" for FirmwareGroupSarnet. Each failure
 * ends the check with 0.
 */
#include "status/firmware/firmware_check.h"

#include <cstring>

#include "plat/kernel.h"
#include "plat/registry.h"
#include "plat/spooler.h"
#include "status/firmware/firmware_download.h"
#include "status/firmware/firmware_list.h"
#include "status/firmware/firmware_settings.h"
#include "status/firmware/firmware_signature.h"
#include "status/model/status_model.h"

namespace {

// Opens the printer with default access; NULL when it cannot be opened.
HANDLE OpenNamedPrinter(LPCWSTR printerName) {
    // OpenPrinterW takes a non-const name, hence the writable copy. Longer names are cut to
    // MAX_PATH - 1 characters.
    WCHAR name[MAX_PATH] = {};
    lstrcpynW(name, printerName, MAX_PATH);
    HANDLE printer = nullptr;
    if (!OpenPrinterW(name, &printer, nullptr)) return nullptr;
    return printer;
}

// The versions list file's text: at most VERSIONS_LIST_MAX_BYTES bytes, else FALSE.
BOOL ReadListFile(LPCWSTR path, CHAR text[VERSIONS_LIST_MAX_BYTES + 1], DWORD* length) {
    // The text is zeroed first so that it stays NUL-terminated after the copy; the buffer is one
    // byte longer than the longest list.
    std::memset(text, 0, VERSIONS_LIST_MAX_BYTES + 1);
    HANDLE file = CreateFileW(path, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) return FALSE;
    // One byte more than a list may hold tells a list that is too long.
    DWORD read = 0;
    BYTE probe[VERSIONS_LIST_MAX_BYTES + 1];
    BOOL ok = ReadFile(file, probe, sizeof probe, &read, nullptr);
    CloseHandle(file);
    // A single read decides the result: an empty file is refused, a list of exactly
    // VERSIONS_LIST_MAX_BYTES bytes passes, and one byte more is refused.
    if (!ok || read == 0 || read > VERSIONS_LIST_MAX_BYTES) return FALSE;
    std::memcpy(text, probe, read);
    *length = read;
    return TRUE;
}

} // namespace

BOOL GetFirmwareVersion(LPCWSTR printerName, CHAR version[FIRMWARE_VERSION_BYTES]) {
    // The buffer is zeroed first so that a failed read leaves an empty string.
    std::memset(version, 0, FIRMWARE_VERSION_BYTES);
    HANDLE printer = OpenNamedPrinter(printerName);
    if (!printer) return FALSE;
    DWORD type = 0, needed = 0;
    CHAR name[] = "RS_FWVersion";
    DWORD rc = GetPrinterDataA(printer, name, &type, reinterpret_cast<LPBYTE>(version), FIRMWARE_VERSION_BYTES, &needed);
    ClosePrinter(printer);
    // The terminator is forced, so a value that fills all 50 bytes is cut to 49 characters.
    version[FIRMWARE_VERSION_BYTES - 1] = 0;
    // Any type other than REG_SZ counts as failure, even when bytes were read.
    return rc == ERROR_SUCCESS && type == REG_SZ;
}

BOOL GetPrinterIdentity(LPCWSTR printerName, BYTE identity[PRINTER_IDENTITY_BYTES]) {
    std::memset(identity, 0, PRINTER_IDENTITY_BYTES);
    HANDLE printer = OpenNamedPrinter(printerName);
    if (!printer) return FALSE;
    DWORD type = 0, needed = 0;
    CHAR name[] = "ReadIdentity";
    DWORD rc = GetPrinterDataA(printer, name, &type, identity, PRINTER_IDENTITY_BYTES, &needed);
    ClosePrinter(printer);
    // Unlike the version, the value's type is not checked here; only the call's result decides.
    return rc == ERROR_SUCCESS;
}

namespace {

// The file and its signature from address into localPath and localPath + ".sig", kept only when
// the signature holds for the offer the list made of the file's bytes.
BOOL DownloadSignedFile(LPCWSTR address, LPCWSTR localPath, SHORT statusModelCode, const FirmwareOffer* offer) {
    WCHAR signatureAddress[ENDPOINT_CHARS + 64], signaturePath[MAX_PATH];
    // The signature's address and path are the originals plus FIRMWARE_SIGNATURE_SUFFIX. Names
    // that would not fit with their terminator are refused before anything is copied.
    if (lstrlenW(address) + lstrlenW(FIRMWARE_SIGNATURE_SUFFIX) >= ENDPOINT_CHARS + 64 ||
        lstrlenW(localPath) + lstrlenW(FIRMWARE_SIGNATURE_SUFFIX) >= MAX_PATH)
        return FALSE;
    lstrcpyW(signatureAddress, address);
    lstrcatW(signatureAddress, FIRMWARE_SIGNATURE_SUFFIX);
    lstrcpyW(signaturePath, localPath);
    lstrcatW(signaturePath, FIRMWARE_SIGNATURE_SUFFIX);
    BOOL kept = FALSE;
    // The signature is fetched only after the file has arrived, and each download is capped at its
    // own maximum size.
    if (DownloadFile(address, localPath, FIRMWARE_FILE_MAX_BYTES) &&
        DownloadFile(signatureAddress, signaturePath, FIRMWARE_SIGNATURE_BYTES)) {
        DWORD length = 0;
        BYTE* bytes = ReadFirmwareFile(localPath, &length);
        BYTE signature[FIRMWARE_SIGNATURE_BYTES];
        // Every step must succeed: the file read whole, its signature read, and
        // VerifyFirmwareOffer accepting the bytes for this model code and offer.
        kept = bytes && ReadFirmwareSignature(localPath, signature) &&
               VerifyFirmwareOffer(statusModelCode, offer, bytes, length, signature, FIRMWARE_SIGNATURE_BYTES);
        if (bytes) HeapFree(GetProcessHeap(), 0, bytes);
    }
    // On any failure both local files are deleted, partial ones included, so that no unverified
    // file stays in the folder.
    if (!kept) {
        DeleteFileW(localPath);
        DeleteFileW(signaturePath);
    }
    return kept;
}

} // namespace

BYTE* ReadFirmwareFile(LPCWSTR path, DWORD* length) {
    HANDLE file = CreateFileW(path, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) return nullptr;
    DWORD high = 0;
    DWORD size = GetFileSize(file, &high);
    BYTE* data = nullptr;
    // A file of 4 GiB or more (a non-zero high part) is refused like an empty or oversized one. A
    // short read frees the block.
    if (size != INVALID_FILE_SIZE && high == 0 && size > 0 && size <= FIRMWARE_FILE_MAX_BYTES) {
        data = static_cast<BYTE*>(HeapAlloc(GetProcessHeap(), 0, size));
        DWORD read = 0;
        if (data && (!ReadFile(file, data, size, &read, nullptr) || read != size)) {
            HeapFree(GetProcessHeap(), 0, data);
            data = nullptr;
        }
    }
    CloseHandle(file);
    // *length is written only on success, so it must not be read after a NULL result.
    if (data) *length = size;
    return data;
}

int CheckFirmware(LPCWSTR printerName, SHORT statusModelCode, WCHAR firmwarePath[MAX_PATH], FirmwareOffer* offered) {
    // Both outputs are cleared first, so every 0 result leaves an empty path and a zeroed offer.
    firmwarePath[0] = 0;
    *offered = FirmwareOffer{};
    const FirmwareGroup group = FirmwareGroupOfCode(statusModelCode);
    // Printers of no group have no firmware to offer: nothing is fetched for them.
    if (group == FirmwareGroupNone) return 0;
    // Without the key that firmware is checked against, nothing could ever be offered.
    BYTE key[FIRMWARE_PUBLIC_KEY_BYTES];
    if (!GetFirmwarePublicKey(key)) return 0;
    const bool sarnet = group == FirmwareGroupSarnet;
    const bool customer = statusModelCode == STATUS_CODE_CUSTOMER_EDITION;

    WCHAR endpoint[ENDPOINT_CHARS];
    GetVersionEndpoint(customer ? TRUE : FALSE, endpoint);
    if (!IsSecureAddress(endpoint)) return 0;

    // The user's own folder holds the list and the files; the longest local name must fit.
    WCHAR folder[MAX_PATH];
    // The 32 characters are room after the folder. For example, a 250-character folder gives 250 +
    // 32 = 282, which is at least 260, so the check stops.
    if (!GetFirmwareFolder(folder) || lstrlenW(folder) + 32 >= MAX_PATH) return 0;
    WCHAR listPath[MAX_PATH];
    lstrcpyW(listPath, folder);
    lstrcatW(listPath, u"versions.txt");
    // A list left by an earlier run is deleted first, so only a fresh download is read.
    DeleteFileW(listPath);

    WCHAR address[ENDPOINT_CHARS + 64], listName[32] = {};
    LPCSTR listFile = VersionsListName(statusModelCode);
    for (int i = 0; listFile[i]; ++i) listName[i] = WCHAR(listFile[i]);
    if (!JoinAddress(endpoint, listName, address, ENDPOINT_CHARS + 64)) return 0;
    if (!DownloadFile(address, listPath, VERSIONS_LIST_DOWNLOAD_MAX_BYTES)) return 0;

    CHAR list[VERSIONS_LIST_MAX_BYTES + 1];
    DWORD length = 0;
    if (!ReadListFile(listPath, list, &length)) return 0;

    FirmwareOffer offer{};
    DWORD installed = 0;
    // For this group the installed version is parsed from the first PRINTER_IDENTITY_VERSION_BYTES
    // bytes of the identity record, copied into a terminated buffer.
    if (sarnet) {
        if (!ParseSarnetList(list, length, &offer)) return 0;
        BYTE identity[PRINTER_IDENTITY_BYTES];
        if (!GetPrinterIdentity(printerName, identity)) return 0;
        CHAR version[PRINTER_IDENTITY_VERSION_BYTES + 1] = {};
        std::memcpy(version, identity, PRINTER_IDENTITY_VERSION_BYTES);
        if (!ParseIdentityVersion(version, &installed)) return 0;
    } else {
        // The customer edition has its own list; other models read the main list for their group.
        BOOL parsed = customer ? ParseCustomerList(list, length, &offer) : ParseMainRangeList(list, length, group, &offer);
        if (!parsed) return 0;
        CHAR version[FIRMWARE_VERSION_BYTES];
        if (!GetFirmwareVersion(printerName, version) || !ParseReportedVersion(version, &installed)) return 0;
    }
    // Only a strictly newer version goes on; for example, an offer of 120 against an installed 120
    // ends the check.
    if (offer.Version <= installed) return 0;

    WCHAR fileName[VERSIONS_FIELD_MAX_CHARS + 1] = {};
    // Each character is widened through BYTE so that bytes above 127 do not become negative
    // values.
    for (int i = 0; offer.FileName[i]; ++i) fileName[i] = WCHAR(BYTE(offer.FileName[i]));
    if (!JoinAddress(endpoint, fileName, address, ENDPOINT_CHARS + 64)) return 0;
    WCHAR localPath[MAX_PATH];
    lstrcpyW(localPath, folder);
    // The local name comes from the group, not from the file name in the list.
    lstrcatW(localPath, FirmwareLocalName(group));
    if (!DownloadSignedFile(address, localPath, statusModelCode, &offer)) return 0;
    // The path and offer are handed out only after the signature has held.
    lstrcpynW(firmwarePath, localPath, MAX_PATH);
    *offered = offer;
    return 1;
}
