/*
 * Builds the byte frames of commands, status requests and queries into a caller's buffer, and
 * checks whether bytes hold a command frame. Each builder appends through Put and PutByte, which
 * refuse to write rather than overflow, so any step that does not fit makes the builder answer 0.
 */
#include "common/command_frame.h"

#include <cstdio>
#include <cstring>

namespace {

// Appends bytes at *at when they fit; FALSE otherwise.
BOOL Put(BYTE* out, DWORD size, DWORD* at, const void* bytes, DWORD count) {
    // Testing *at > size - count keeps *at + count from wrapping. With size 10, at 8 and count 3,
    // the test 8 > 7 refuses.
    if (count > size || *at > size - count) return FALSE;
    std::memcpy(out + *at, bytes, count);
    *at += count;
    return TRUE;
}

BOOL PutByte(BYTE* out, DWORD size, DWORD* at, BYTE byte, DWORD count = 1) {
    if (count > size || *at > size - count) return FALSE;
    std::memset(out + *at, byte, count);
    *at += count;
    return TRUE;
}

BOOL PutText(BYTE* out, DWORD size, DWORD* at, const char* text) {
    return Put(out, size, at, text, static_cast<DWORD>(std::strlen(text)));
}

// Closes a frame with FS and ETX and a NUL when there is room; the count, or 0.
DWORD Close(BYTE* out, DWORD size, DWORD at) {
    if (!PutByte(out, size, &at, FRAME_FS) || !PutByte(out, size, &at, FRAME_ETX)) return 0;
    // The NUL is written only into a spare byte and is not counted.
    if (at < size) out[at] = 0;
    return at;
}

BOOL IsFrameControl(BYTE byte) {
    return byte == FRAME_SOH || byte == FRAME_ETX || byte == FRAME_ENQ || byte == FRAME_FS;
}

} // namespace

DWORD BuildCommandFrame(const char* text, BYTE* out, DWORD size) {
    DWORD at = 0;
    if (!text || !out || !PutByte(out, size, &at, FRAME_ENQ, COMMAND_PREAMBLE_BYTES) ||
        !PutByte(out, size, &at, FRAME_SOH) || !PutText(out, size, &at, text) ||
        !PutText(out, size, &at, ","))
        return 0;
    // A command frame is the text length plus 68 bytes.
    return Close(out, size, at);
}

DWORD BuildStatusRequest(const char* word, BYTE* out, DWORD size) {
    DWORD at = 0;
    if (!word || !out || !PutByte(out, size, &at, FRAME_SOH) || !PutText(out, size, &at, ",REQ,") ||
        !PutText(out, size, &at, word) || !PutText(out, size, &at, ","))
        return 0;
    return Close(out, size, at);
}

DWORD BuildQueryRequest(DWORD number, BOOL network, BYTE* out, DWORD size) {
    char text[24];
    // The longest text is ",QPR", ten digits and ",", and with the NUL it fits into 24. Number 5
    // on a network port gives ",QPR5,", which makes a 17-byte frame.
    std::snprintf(text, sizeof text, "%sQPR%u,", network ? "," : "", number);
    DWORD at = 0;
    if (!out || !PutByte(out, size, &at, FRAME_ENQ, QUERY_PREAMBLE_BYTES) ||
        !PutByte(out, size, &at, FRAME_SOH) || !PutText(out, size, &at, text))
        return 0;
    return Close(out, size, at);
}

DWORD CommandFrameLength(const BYTE* bytes, DWORD count) {
    if (!bytes) return 0;
    while (count > 0 && bytes[count - 1] == 0) --count;
    if (count < COMMAND_PREAMBLE_BYTES + 3 || count > COMMAND_FRAME_MAX_BYTES) return 0;
    for (DWORD i = 0; i < COMMAND_PREAMBLE_BYTES; ++i)
        if (bytes[i] != FRAME_ENQ) return 0;
    if (bytes[COMMAND_PREAMBLE_BYTES] != FRAME_SOH || bytes[count - 2] != FRAME_FS ||
        bytes[count - 1] != FRAME_ETX)
        return 0;
    for (DWORD i = COMMAND_PREAMBLE_BYTES + 1; i < count - 2; ++i)
        if (IsFrameControl(bytes[i]) || bytes[i] == 0) return 0;
    return count;
}
