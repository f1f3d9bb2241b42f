/*
 * Sends a downloaded firmware file to a printer as one raw spooler document, after refusing pooled
 * printers and checking the file's signed offer again against the very bytes read for sending.
 * InstallFirmware drives the path: PrinterIsPooled, then ReadFirmwareFile and VerifyFirmwareOffer,
 * then a printer DC on which SendBlock wraps each piece in a pass-through escape, with
 * BuildSarnetFirmwareHeader's packet sent first for second-family codes. Each failure after the
 * pooling check is reported through TellUser before returning.
 */
#include "status/firmware/firmware_install.h"

#include <cstring>

#include "common/raw_document_names.h"
#include "plat/gdi.h"
#include "plat/kernel.h"
#include "plat/spooler.h"
#include "status/firmware/firmware_check.h"
#include "status/firmware/firmware_signature.h"
#include "status/model/message_localiser.h"
#include "status/model/resource_ids.h"
#include "status/model/status_model.h"

namespace {

// TRUE when the printer's port list names more than one port (printer pooling).
BOOL PrinterIsPooled(LPCWSTR printerName) {
    WCHAR name[MAX_PATH] = {};
    lstrcpynW(name, printerName, MAX_PATH);
    HANDLE printer = nullptr;
    if (!OpenPrinterW(name, &printer, nullptr)) return FALSE;
    DWORD needed = 0;
    // The first call, with no buffer, only reports in needed the size that PRINTER_INFO_2W and its
    // strings take.
    GetPrinterW(printer, 2, nullptr, 0, &needed);
    BOOL pooled = FALSE;
    if (needed) {
        BYTE* buffer = static_cast<BYTE*>(HeapAlloc(GetProcessHeap(), HEAP_ZERO_MEMORY, needed));
        if (buffer && GetPrinterW(printer, 2, buffer, needed, &needed)) {
            LPCWSTR ports = reinterpret_cast<PRINTER_INFO_2W*>(buffer)->pPortName;
            // Ports are separated by commas, so "USB001,USB002" sets pooled while "USB001" alone
            // does not.
            for (; ports && *ports; ++ports)
                if (*ports == u',') pooled = TRUE;
        }
        if (buffer) HeapFree(GetProcessHeap(), 0, buffer);
    }
    ClosePrinter(printer);
    return pooled;
}

// Tells the user why the firmware did not reach the printer.
void TellUser(HWND owner, UINT textId) {
    std::u16string text = LocalText(textId);
    // The same caption serves every message passed in, not only the pooling one.
    std::u16string caption = LocalText(IDS_POOLING_CAPTION);
    MessageBoxW(owner, text.c_str(), caption.c_str(), MB_OK | MB_ICONEXCLAMATION);
}

// One pass-through block: a 16-bit little-endian count, then the bytes.
BOOL SendBlock(HDC dc, const BYTE* bytes, DWORD count, BYTE* block) {
    // The count goes low byte first: 32768 gives 0x00 then 0x80, and the escape carries 32770
    // bytes; block must hold count + 2 bytes, which the caller's buffer of PASSTHROUGH_BLOCK_BYTES
    // + 2 does.
    block[0] = BYTE(count);
    block[1] = BYTE(count >> 8);
    std::memcpy(block + 2, bytes, count);
    return Escape(dc, PASSTHROUGH, int(count + 2), reinterpret_cast<LPCSTR>(block), nullptr) > 0;
}

} // namespace

void BuildSarnetFirmwareHeader(DWORD fileLength, BYTE header[SARNET_HEADER_SIZE]) {
    // The packet length counts the header itself, so a 70000-byte file is announced as 70064
    // bytes.
    BuildSarnetPacketHeader(header, fileLength + SARNET_HEADER_SIZE, JOB_FIRMWARE, 0, 0);
}

FirmwareInstallResult InstallFirmware(LPCWSTR printerName, SHORT statusModelCode, LPCWSTR firmwarePath,
                                      const FirmwareOffer* offer, HWND owner) {
    if (PrinterIsPooled(printerName)) {
        std::u16string text = LocalText(IDS_POOLING_REFUSED);
        std::u16string caption = LocalText(IDS_POOLING_CAPTION);
        MessageBoxW(owner, text.c_str(), caption.c_str(), MB_OK);
        return FirmwarePoolingRefused;
    }
    DWORD length = 0;
    BYTE* firmware = ReadFirmwareFile(firmwarePath, &length);
    if (!firmware) {
        TellUser(owner, IDS_FIRMWARE_NOT_SENT);
        return FirmwareNotRead;
    }
    // The bytes about to be sent are the ones checked: the file may have changed since the download.
    BYTE signature[FIRMWARE_SIGNATURE_BYTES];
    if (!ReadFirmwareSignature(firmwarePath, signature) ||
        !VerifyFirmwareOffer(statusModelCode, offer, firmware, length, signature, FIRMWARE_SIGNATURE_BYTES)) {
        HeapFree(GetProcessHeap(), 0, firmware);
        TellUser(owner, IDS_FIRMWARE_REFUSED);
        return FirmwareRefused;
    }

    FirmwareInstallResult result = FirmwareNotSent;
    BYTE* block = static_cast<BYTE*>(HeapAlloc(GetProcessHeap(), 0, PASSTHROUGH_BLOCK_BYTES + 2));
    // The DC is only made once the block buffer exists, so a failed allocation ends as
    // FirmwareNotSent with nothing spooled.
    HDC dc = block ? CreateDCW(u"WINSPOOL", printerName, nullptr, nullptr) : nullptr;
    // The "RAW" data type has the spooler pass the bytes on without rendering them.
    DOCINFOW doc = {sizeof(DOCINFOW), RAW_FIRMWARE_DOCUMENT, nullptr, u"RAW", 0};
    if (dc && StartDocW(dc, &doc) > 0) {
        BOOL sent = TRUE;
        if (IsSarnetCode(statusModelCode)) {
            BYTE header[SARNET_HEADER_SIZE];
            BuildSarnetFirmwareHeader(length, header);
            sent = SendBlock(dc, header, SARNET_HEADER_SIZE, block);
        }
        for (DWORD at = 0; sent && at < length;) {
            // Pieces are at most PASSTHROUGH_BLOCK_BYTES: a 70000-byte file goes as 32768, 32768
            // and 2464 bytes.
            DWORD count = length - at > PASSTHROUGH_BLOCK_BYTES ? PASSTHROUGH_BLOCK_BYTES : length - at;
            sent = SendBlock(dc, firmware + at, count, block);
            at += count;
        }
        // A refused block would leave the printer a cut image: the document is dropped instead.
        if (sent && EndDoc(dc) > 0)
            result = FirmwareSent;
        else if (!sent)
            AbortDoc(dc);
    }
    if (dc) DeleteDC(dc);
    if (block) HeapFree(GetProcessHeap(), 0, block);
    HeapFree(GetProcessHeap(), 0, firmware);
    // Every path that did not finish the document reaches this single message.
    if (result != FirmwareSent) TellUser(owner, IDS_FIRMWARE_NOT_SENT);
    return result;
}
