// The raw sender of the Tools page. The bytes are built in one buffer and written through a
// printer device context as a raw document named RAW_DATA_DOCUMENT: the rendering library
// recognises that name and passes every pass-through block to the printer unchanged, so neither
// the spooler nor the renderer adds anything of its own.
#include "src/pages/tools_raw_sender.h"

#include <cstring>

#include "common/command_frame.h"
#include "common/language_loader.h"
#include "common/raw_document_names.h"
#include "common/sarnet_protocol.h"
#include "plat/gdi.h"
#include "plat/kernel.h"

#define PASSTHROUGH_ESCAPE 19
// SOH "REQ," before the command text and ",", FS, ETX after it, behind the preamble.
#define COMMAND_FRAME_EXTRA 72
// Room kept beyond the bytes to send, as the buffer of every mode has it.
#define RAW_SEND_SPARE_BYTES 64
#define FILE_GROUP_TEXT 25220
#define MESSAGE_CHARS 600

const ToolsSarnetCommand ToolsSarnetCommands[TOOLS_SARNET_COMMAND_COUNT] = {
    {10470, JOB_RESET},      // "Reset Printer Job"
    {61033, JOB_CLEAN},      // "Clean Now"
    {23244, JOB_TEST_PRINT}, // "Test print"
};

namespace {

// The request frame of a typed command: n + 72 bytes at bytes.
void BuildTypedCommand(BYTE* bytes, const BYTE* text, DWORD length) {
    std::memset(bytes, FRAME_ENQ, COMMAND_PREAMBLE_BYTES);
    BYTE* at = bytes + COMMAND_PREAMBLE_BYTES;
    static const BYTE kRequest[] = {FRAME_SOH, 'R', 'E', 'Q', ','};
    std::memcpy(at, kRequest, sizeof kRequest);
    at += sizeof kRequest;
    std::memcpy(at, text, length);
    at += length;
    *at++ = ',';
    *at++ = FRAME_FS;
    *at = FRAME_ETX;
}

void BuildSarnetCommand(BYTE* bytes, DWORD command) {
    BuildSarnetPacketHeader(bytes, SARNET_HEADER_SIZE, command, 0, 0);
}

// The last error, or the given reason when a failed call left none.
DWORD ReasonOr(DWORD fallback) {
    const DWORD error = GetLastError();
    return error != ERROR_SUCCESS ? error : fallback;
}

// Writes the bytes as one raw document through a device context on the printer. The blocks of
// the pass-through escape carry a 16-bit count, so no block holds more than 32768 bytes.
// ERROR_SUCCESS once the spooler has the document whole; else the reason, and a document begun
// is aborted, so that no part of a command or file reaches the printer.
DWORD SendThroughPrinterContext(LPCWSTR printerName, const BYTE* bytes, DWORD length) {
    HDC dc = CreateDCW(u"WINSPOOL", printerName, nullptr, nullptr);
    if (!dc) return ReasonOr(ERROR_INVALID_PRINTER_NAME);
    DOCINFOW doc = {sizeof(DOCINFOW), RAW_DATA_DOCUMENT, nullptr, u"RAW", 0};
    DWORD error = ERROR_SUCCESS;
    if (StartDocW(dc, &doc) <= 0) {
        error = ReasonOr(ERROR_WRITE_FAULT);
    } else {
        BYTE* block = static_cast<BYTE*>(LocalAlloc(LMEM_FIXED, RAW_SEND_BLOCK_BYTES + 2));
        if (!block) error = ERROR_NOT_ENOUGH_MEMORY;
        DWORD sent = 0;
        while (block && error == ERROR_SUCCESS) {
            const DWORD input = MakePassthroughBlock(bytes, length, sent, block);
            if (!input) break;
            if (ExtEscape(dc, PASSTHROUGH_ESCAPE, static_cast<int>(input), reinterpret_cast<LPCSTR>(block), 0,
                          nullptr) <= 0)
                error = ReasonOr(ERROR_WRITE_FAULT);
            sent += input - 2;
        }
        if (block) LocalFree(block);
        if (error != ERROR_SUCCESS) AbortDoc(dc);
        else if (EndDoc(dc) <= 0) error = ReasonOr(ERROR_WRITE_FAULT);
    }
    DeleteDC(dc);
    return error;
}

// A file that cannot be read whole is not sent in part, and the user hears why.
void ReportUnreadableFile(HWND page, LPCWSTR fileName, DWORD error) {
    WCHAR reason[MESSAGE_CHARS / 2] = {};
    if (!FormatMessageW(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_MAX_WIDTH_MASK, nullptr, error, 0, reason,
                        MESSAGE_CHARS / 2, nullptr))
        reason[0] = 0;
    WCHAR message[MESSAGE_CHARS] = {};
    lstrcpynW(message, fileName, MESSAGE_CHARS / 2 - 4);
    lstrcatW(message, u"\n\n");
    lstrcatW(message, reason);
    LPCWSTR title = LoadText(FILE_GROUP_TEXT);
    WCHAR caption[LANGUAGE_CONTROL_TEXT_CHARS] = {};
    if (title) lstrcpynW(caption, title, LANGUAGE_CONTROL_TEXT_CHARS);
    MessageBoxW(page, message, caption, MB_OK | MB_ICONWARNING);
}

} // namespace

DWORD MakePassthroughBlock(const BYTE* bytes, DWORD length, DWORD sent, BYTE* block) {
    if (sent >= length) return 0;
    const DWORD count = length - sent > RAW_SEND_BLOCK_BYTES ? RAW_SEND_BLOCK_BYTES : length - sent;
    block[0] = static_cast<BYTE>(count & 0xFF);
    block[1] = static_cast<BYTE>(count >> 8);
    std::memcpy(block + 2, bytes + sent, count);
    return count + 2;
}

int SendRawToPrinter(HWND page, const PrivateSettings* settings, int mode, LPCWSTR fileName,
                     const BYTE* data, DWORD lengthOrIndex) {
    SetLastError(ERROR_SUCCESS);
    if (!settings) return 1;
    WCHAR printerName[293];
    std::memcpy(printerName, settings->PrinterName, sizeof printerName);
    printerName[292] = 0;

    HANDLE file = INVALID_HANDLE_VALUE;
    DWORD length = 0, sizeHigh = 0;
    switch (mode) {
    case RAW_SEND_COMMAND:
        if (!data) return 1;
        length = lengthOrIndex + COMMAND_FRAME_EXTRA;
        break;
    case RAW_SEND_FILE:
        file = CreateFileW(fileName, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                           FILE_ATTRIBUTE_NORMAL, nullptr);
        if (file == INVALID_HANDLE_VALUE) return 0;
        length = GetFileSize(file, &sizeHigh);
        // A file too large for one buffer cannot be read whole.
        if (length == INVALID_FILE_SIZE || sizeHigh != 0 ||
            length > 0xFFFFFFFFu - RAW_SEND_SPARE_BYTES) {
            CloseHandle(file);
            ReportUnreadableFile(page, fileName, ERROR_NOT_ENOUGH_MEMORY);
            return 1;
        }
        break;
    case RAW_SEND_SARNET_COMMAND:
        // A list without a selection gives no command.
        if (lengthOrIndex >= TOOLS_SARNET_COMMAND_COUNT) return 1;
        length = SARNET_HEADER_SIZE;
        break;
    default: return 1;
    }

    HGLOBAL memory = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, SIZE_T(length) + RAW_SEND_SPARE_BYTES);
    BYTE* bytes = memory ? static_cast<BYTE*>(GlobalLock(memory)) : nullptr;
    DWORD error = bytes ? ERROR_SUCCESS : ERROR_NOT_ENOUGH_MEMORY;
    if (bytes) {
        if (mode == RAW_SEND_COMMAND) {
            BuildTypedCommand(bytes, data, lengthOrIndex);
        } else if (mode == RAW_SEND_SARNET_COMMAND) {
            BuildSarnetCommand(bytes, ToolsSarnetCommands[lengthOrIndex].Command);
        } else if (length > 0) {
            DWORD read = 0;
            if (!ReadFile(file, bytes, length, &read, nullptr)) error = GetLastError();
            else if (read != length) error = ERROR_READ_FAULT;
        }
    }
    DWORD sendError = ERROR_SUCCESS;
    if (error == ERROR_SUCCESS) sendError = SendThroughPrinterContext(printerName, bytes, length);
    else if (mode == RAW_SEND_FILE) ReportUnreadableFile(page, fileName, error);

    if (file != INVALID_HANDLE_VALUE) CloseHandle(file);
    if (memory) {
        if (bytes) GlobalUnlock(memory);
        GlobalFree(memory);
    }
    SetLastError(sendError);
    return 1;
}
