#include "ras/pipeline/head_packing.h"

#include <algorithm>
#include <cstring>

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

// Head position k of a bit plane as a byte and mask of the packed line: words are stored
// little-endian and every byte's bit order is reversed, so bit b of a word lands in byte
// 4 x word + b / 8 under mask 0x80 >> (b mod 8).
inline void HeadPositionByte(int family, int k, int* byte, BYTE* mask) {
    int word, bit;
    if (family == PRINTER_FAMILY_OLDER) {
        word = k / 32;
        bit = k % 32;
    } else {
        word = InterleavedHeadMap[k].Word;
        bit = InterleavedHeadMap[k].Bit;
    }
    *byte = 4 * word + bit / 8;
    *mask = static_cast<BYTE>(0x80 >> (bit % 8));
}

// Head position of card dot i: family 1 leaves positions 0 to start empty, family 3 positions
// below start.
inline int HeadPositionOfDot(int family, int start, int i) {
    return family == PRINTER_FAMILY_OLDER ? start + 1 + i : start + i;
}

template <class DotBits>
void Pack(int family, const HeadPlacement& placement, int bitPlanes, BYTE* out, DotBits dotBits) {
    const int planeBytes = HeadBitPlaneBytes(family);
    memset(out, 0, static_cast<size_t>(planeBytes) * bitPlanes);
    for (int i = 0; i < placement.Dots; ++i) {
        int k = HeadPositionOfDot(family, placement.Start, i);
        if (k < 0) continue;
        if (k >= HEAD_POSITIONS) break;
        int bits = dotBits(i);
        if (!bits) continue;
        int byte;
        BYTE mask;
        HeadPositionByte(family, k, &byte, &mask);
        for (int j = 0; j < bitPlanes; ++j)
            if (bits & (1 << j)) out[j * planeBytes + byte] |= mask;
    }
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
    Pack(family, placement, COLOUR_BIT_PLANES, out, [&](int i) { return levels[i] & 0x3F; });
}

void PackHeadResin(int family, const HeadPlacement& placement, const BYTE* bits, BYTE* out) {
    Pack(family, placement, 1, out, [&](int i) { return (bits[i / 8] >> (7 - i % 8)) & 1; });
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
