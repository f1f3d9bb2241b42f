// What the Tools page sends to the printer: a typed command in a request frame, a printer file
// unchanged, or one of the second family's fixed commands as a bare packet header. Each goes as
// one raw document that the rendering library passes to the printer unchanged.
#pragma once

#include "common/card_devmode.h"
#include "plat/user.h"

// Send modes.
#define RAW_SEND_COMMAND 1        // data holds the typed command text, length its bytes
#define RAW_SEND_FILE 2           // fileName names the file to send
#define RAW_SEND_SARNET_COMMAND 4 // length holds the index into ToolsSarnetCommands

// Bytes of one pass-through escape's data; longer sends are split into blocks of this size.
#define RAW_SEND_BLOCK_BYTES 32768

// The second family's fixed commands of the Tools page, in the order of its list.
struct ToolsSarnetCommand {
    UINT TextId;
    DWORD Command;
};
#define TOOLS_SARNET_COMMAND_COUNT 3
extern const ToolsSarnetCommand ToolsSarnetCommands[TOOLS_SARNET_COMMAND_COUNT];

// The pass-through escape's input for the bytes from sent on: a 16-bit little-endian count and up to
// RAW_SEND_BLOCK_BYTES bytes, written into block (RAW_SEND_BLOCK_BYTES + 2 bytes). Returns the
// input's size, 0 when nothing is left.
DWORD MakePassthroughBlock(const BYTE* bytes, DWORD length, DWORD sent, BYTE* block);

// Sends one raw document to the printer named by settings->PrinterName. 1, or 0 when the file of
// RAW_SEND_FILE cannot be opened. A file that cannot be read whole sends nothing: the user is told
// so (a message box owned by the page) and the answer is 1. A command index outside the list sends
// nothing. With the answer 1 the last error tells whether the spooler has the document whole
// (ERROR_SUCCESS; what happens at the printer is the spooler's to tell) or why not: the device
// context, the document or a block failed, and nothing of it reaches the printer, for the
// caller to tell the user.
int SendRawToPrinter(HWND page, const PrivateSettings* settings, int mode, LPCWSTR fileName,
                     const BYTE* data, DWORD lengthOrIndex);
