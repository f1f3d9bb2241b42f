// The second printer family's packet header, item sizes and record texts.
#include "common/sarnet_protocol.h"

#include <cstring>

namespace {

void PutLe32(BYTE* at, DWORD value) {
    for (int i = 0; i < 4; ++i) at[i] = static_cast<BYTE>(value >> (8 * i));
}

} // namespace

void BuildSarnetPacketHeader(BYTE* header, DWORD length, DWORD command, DWORD argument, ULONGLONG time) {
    // Zeroing first leaves the 32 reserved bytes zero. The tag is copied without a terminator.
    std::memset(header, 0, SARNET_HEADER_SIZE);
    std::memcpy(header, SARNET_PACKET_TAG, SARNET_PACKET_TAG_BYTES);
    // Each word is written byte by byte, least significant first, so the header is little-endian
    // whatever the host's byte order.
    PutLe32(header + offsetof(SarnetPacketHeader, Length), length);
    PutLe32(header + offsetof(SarnetPacketHeader, Command), command);
    PutLe32(header + offsetof(SarnetPacketHeader, Argument), argument);
    PutLe32(header + offsetof(SarnetPacketHeader, Version), SARNET_PACKET_VERSION);
    // The 64-bit time is stored as two halves: the low half at offset 24, the high half at 28.
    PutLe32(header + offsetof(SarnetPacketHeader, Time), static_cast<DWORD>(time));
    PutLe32(header + offsetof(SarnetPacketHeader, Time) + 4, static_cast<DWORD>(time >> 32));
}

DWORD SarnetItemSize(DWORD item) {
    static const WORD sizes[] = {20, 24, 4, 272, 16, 184, 52, 20, 8, 4, 16, 28, 4, 20, 0, 20, 4};
    // Item 14 has size 0 in the table. Any number from 17 up, DAT_PREVIEWS included, falls outside
    // the table and gives 0.
    return item < sizeof sizes / sizeof sizes[0] ? sizes[item] : 0;
}

void SarnetFieldText(char* text, const char* field, size_t fieldSize) {
    size_t n = 0;
    while (n < fieldSize && field[n]) ++n;
    std::memcpy(text, field, n);
    text[n] = 0;
}
