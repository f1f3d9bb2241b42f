#include "ras/pipeline/head_packing.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "common/printer_data_codes.h"
#include "plat/kernel.h"
#include "plat/registry.h"
#include "plat/spooler.h"

namespace {

struct InterleavedMapBuilder {
    HeadBit Map[HEAD_POSITIONS];
    constexpr InterleavedMapBuilder() : Map() {
        for (int k = 0; k < HEAD_POSITIONS; ++k) {
            if (k < 288)
                Map[k] = {static_cast<BYTE>(6 + k / 16), static_cast<BYTE>(2 * (k % 16))};
            else
                Map[k] = {static_cast<BYTE>((k - 288) / 16), static_cast<BYTE>(2 * ((k - 288) % 16) + 1)};
        }
    }
};
constexpr InterleavedMapBuilder kInterleaved;

// A bit plane is first gathered as a stream of head positions, position k in bit k mod 64 of
// word k / 64, then laid out in the head's format.
constexpr int kStreamWords = (HEAD_POSITIONS + 16 + 63) / 64; // with room for the last dots' spill
typedef uint64_t HeadStream[kStreamWords];

// Bit j of eight consecutive levels, the first dot in bit 0.
inline unsigned GatherBit(uint64_t levels, int j) {
    return static_cast<unsigned>((((levels >> j) & 0x0101010101010101ull) * 0x0102040810204080ull) >> 56);
}

// Bits 0 to 5 of sixteen consecutive levels, one 16-bit mask per bit, the first dot in bit 0;
// false when every level is 0.
inline bool GatherSixteen(const BYTE* levels, unsigned bits[COLOUR_BIT_PLANES]) {
#if defined(__SSE2__)
    const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(levels));
    if (_mm_movemask_epi8(_mm_cmpeq_epi8(v, _mm_setzero_si128())) == 0xFFFF) return false;
    // Each byte's bit j moved to its top bit, where the byte mask picks it up.
    bits[0] = static_cast<unsigned>(_mm_movemask_epi8(_mm_slli_epi16(v, 7)));
    bits[1] = static_cast<unsigned>(_mm_movemask_epi8(_mm_slli_epi16(v, 6)));
    bits[2] = static_cast<unsigned>(_mm_movemask_epi8(_mm_slli_epi16(v, 5)));
    bits[3] = static_cast<unsigned>(_mm_movemask_epi8(_mm_slli_epi16(v, 4)));
    bits[4] = static_cast<unsigned>(_mm_movemask_epi8(_mm_slli_epi16(v, 3)));
    bits[5] = static_cast<unsigned>(_mm_movemask_epi8(_mm_slli_epi16(v, 2)));
#else
    uint64_t low, high;
    memcpy(&low, levels, 8);
    memcpy(&high, levels + 8, 8);
    if (!(low | high)) return false;
    for (int j = 0; j < COLOUR_BIT_PLANES; ++j) bits[j] = GatherBit(low, j) | GatherBit(high, j) << 8;
#endif
    return true;
}

// Puts count (up to 16) positions from head position k on; positions beyond the head are
// dropped.
inline void PutBits(uint64_t* stream, int k, unsigned bits, int count) {
    if (k >= HEAD_POSITIONS) return;
    const int shift = k & 63;
    stream[k >> 6] |= static_cast<uint64_t>(bits) << shift;
    if (shift > 64 - count) stream[(k >> 6) + 1] |= static_cast<uint64_t>(bits) >> (64 - shift);
}

struct ByteTables {
    BYTE Reverse[256];    // bit order reversed
    uint16_t Spread[256]; // each nibble's four bits on bits 7, 5, 3, 1 of its own byte
    constexpr ByteTables() : Reverse(), Spread() {
        for (int v = 0; v < 256; ++v) {
            int reversed = 0, spread = 0;
            for (int t = 0; t < 8; ++t) {
                if (v & (1 << t)) {
                    reversed |= 0x80 >> t;
                    spread |= (0x80 >> (2 * (t & 3))) << (t < 4 ? 0 : 8);
                }
            }
            Reverse[v] = static_cast<BYTE>(reversed);
            Spread[v] = static_cast<uint16_t>(spread);
        }
    }
};
constexpr ByteTables kBytes;

// Lays a stream out as one bit plane of the head's line: words stored little-endian with each
// byte's bits reversed. The 672-dot head: position k at byte k / 8, mask 0x80 >> (k mod 8). The
// interleaved head: positions below 288 on the even bits of words 6 to 23 (byte 24 + k / 4, mask
// 0x80 >> 2 (k mod 4)), the others on the odd bits of words 0 to 23.
void LayOut(int family, const HeadStream stream, BYTE* out) {
    auto streamByte = [stream](int n) { return static_cast<unsigned>(stream[n >> 3] >> (8 * (n & 7))) & 0xFF; };
    if (family == PRINTER_FAMILY_OLDER) {
        for (int n = 0; n < HEAD672_WORDS * 4; ++n) out[n] = kBytes.Reverse[streamByte(n)];
        return;
    }
    for (int n = 0; n < 36; ++n) { // positions 0 to 287
        const uint16_t even = kBytes.Spread[streamByte(n)];
        out[24 + 2 * n] = static_cast<BYTE>(even);
        out[25 + 2 * n] = static_cast<BYTE>(even >> 8);
    }
    memset(out, 0, 24);
    for (int n = 36; n < HEAD_POSITIONS / 8; ++n) { // positions 288 to 671
        const uint16_t odd = static_cast<uint16_t>(kBytes.Spread[streamByte(n)] >> 1);
        out[2 * (n - 36)] |= static_cast<BYTE>(odd);
        out[2 * (n - 36) + 1] |= static_cast<BYTE>(odd >> 8);
    }
}

// Head position of card dot 0: family 1 leaves positions 0 to start empty, family 3 positions
// below start.
inline int FirstHeadPosition(int family, int start) { return family == PRINTER_FAMILY_OLDER ? start + 1 : start; }

// Drops what lies beyond the head's last position.
inline void CutAtHeadEnd(HeadStream stream) {
    stream[HEAD_POSITIONS >> 6] &= (1ull << (HEAD_POSITIONS & 63)) - 1;
    for (int w = (HEAD_POSITIONS >> 6) + 1; w < kStreamWords; ++w) stream[w] = 0;
}

} // namespace

const HeadBit (&InterleavedHeadMap)[HEAD_POSITIONS] = kInterleaved.Map;

HeadPlacement HeadPlacementFor(int headPosition, BOOL smallCard) {
    const int low = smallCard ? 12 : 35, high = smallCard ? 88 : 65;
    return {high - std::min(std::max(headPosition, low), high), smallCard ? 596 : 642};
}

int HeadBitPlaneBytes(int family) {
    return family == PRINTER_FAMILY_OLDER ? HEAD672_WORDS * 4 : INTERLEAVED_WORDS * 4;
}

void PackHeadColour(int family, const HeadPlacement& placement, const BYTE* levels, BYTE* out) {
    HeadStream planes[COLOUR_BIT_PLANES] = {};
    const int first = FirstHeadPosition(family, placement.Start);
    for (int i = 0; i < placement.Dots; i += 16) {
        const BYTE* sixteen = levels + i;
        BYTE last[16] = {};
        if (placement.Dots - i < 16) {
            memcpy(last, sixteen, static_cast<size_t>(placement.Dots - i));
            sixteen = last;
        }
        unsigned bits[COLOUR_BIT_PLANES];
        if (!GatherSixteen(sixteen, bits)) continue;
        for (int j = 0; j < COLOUR_BIT_PLANES; ++j)
            if (bits[j]) PutBits(planes[j], first + i, bits[j], 16);
    }
    const int planeBytes = HeadBitPlaneBytes(family);
    for (int j = 0; j < COLOUR_BIT_PLANES; ++j) {
        CutAtHeadEnd(planes[j]);
        LayOut(family, planes[j], out + j * planeBytes);
    }
}

void PackHeadResin(int family, const HeadPlacement& placement, const BYTE* bits, BYTE* out) {
    HeadStream plane = {};
    const int first = FirstHeadPosition(family, placement.Start);
    for (int i = 0; i < placement.Dots; i += 8) {
        unsigned eight = kBytes.Reverse[bits[i / 8]];
        if (placement.Dots - i < 8) eight &= (1u << (placement.Dots - i)) - 1;
        if (eight) PutBits(plane, first + i, eight, 8);
    }
    CutAtHeadEnd(plane);
    LayOut(family, plane, out);
}

DWORD PackedColourLineBytes(int family) {
    switch (family) {
    case PRINTER_FAMILY_OLDER: return FAMILY1_COLOUR_LINE_BYTES;
    case PRINTER_FAMILY_SARNET: return SARNET_LINE_BYTES;
    default: return FAMILY3_COLOUR_LINE_BYTES;
    }
}

DWORD PackedResinLineBytes(int family) {
    switch (family) {
    case PRINTER_FAMILY_OLDER: return FAMILY1_RESIN_LINE_BYTES;
    case PRINTER_FAMILY_SARNET: return SARNET_LINE_BYTES;
    default: return FAMILY3_RESIN_LINE_BYTES;
    }
}

DWORD SidePlaneCapacity(const RenderPdev* pdev, int plane) {
    const PrivateSettings& ps = pdev->Devmode.Private;
    DWORD lineBytes = PackedColourLineBytes(ps.PrinterFamily);
    if (plane == PLANE_RESIN) {
        const BOOL wideResin = pdev->SideFormat == COLOUR_FORMAT_K &&
                               (ps.ModelNumber == 1 || ps.ModelNumber == 22 || ps.ModelNumber == 41);
        if (!wideResin) lineBytes = PackedResinLineBytes(ps.PrinterFamily);
    }
    return lineBytes * static_cast<DWORD>(std::max<int>(pdev->WorkHeight, 0));
}

int GetPrintheadPosition(RenderPdev* pdev) {
    DWORD type = 0, value = 0, needed = 0;
    DWORD status = GetPrinterDataW(pdev->PrinterHandle, const_cast<LPWSTR>(PrinterDataValueName(PDC_PRINTHEAD_POSITION)), &type,
                                   reinterpret_cast<LPBYTE>(&value), sizeof value, &needed);
    int position = status == ERROR_SUCCESS && needed == sizeof value ? static_cast<int>(value) : 50;
    return position - pdev->Devmode.Private.PrintheadOffset;
}

void BeginSidePacking(RenderPdev* pdev) {
    pdev->SideHeadPosition = GetPrintheadPosition(pdev);
    pdev->SideHeadPositionKnown = 1;
}

void EndSidePacking(RenderPdev* pdev) { pdev->SideHeadPositionKnown = 0; }

int PrintheadPositionForLine(RenderPdev* pdev) {
    return pdev->SideHeadPositionKnown ? pdev->SideHeadPosition : GetPrintheadPosition(pdev);
}
