#include "head_unpack.h"

#include <algorithm>
#include <bit>
#include <vector>

namespace trvsim {

size_t BytesPerBitPlane(int family) {
    if (family == 1) return 84;
    if (family == 3) return 96;
    return 0;
}

HeadGeometry MakeHeadGeometry(int family, int dots, int headPosition) {
    HeadGeometry g;
    g.family = family;
    g.dots = dots;
    // The smaller card (596 dots across) runs with a wider range of head positions.
    int low = dots == 596 ? 12 : 35;
    int high = dots == 596 ? 88 : 65;
    g.start = high - std::clamp(headPosition, low, high);
    // The single-row head leaves one more position empty before the card than the staggered head.
    g.firstPosition = family == 1 ? g.start + 1 : g.start;
    g.bytesPerBitPlane = BytesPerBitPlane(family);
    return g;
}

void HeadPositionBit(int family, int position, size_t* byteIndex, uint8_t* mask) {
    int word, bit;
    if (family == 1) {
        word = position / 32;
        bit = position % 32;
    } else if (position < 288) {
        word = 6 + position / 16;
        bit = 2 * (position % 16);
    } else {
        word = (position - 288) / 16;
        bit = 2 * ((position - 288) % 16) + 1;
    }
    // Little-endian word: bit b lives in byte b / 8; the byte's bit order is reversed on the wire.
    *byteIndex = size_t(word) * 4 + size_t(bit / 8);
    *mask = uint8_t(0x80 >> (bit % 8));
}

size_t UnpackHeadLine(const HeadGeometry& g, const uint8_t* packed, int bitPlanes, uint8_t* dotsOut) {
    const size_t planeBytes = g.bytesPerBitPlane;
    // Which bits of a bit plane belong to the card's dots; every other set bit is stray ink.
    std::vector<uint8_t> used(planeBytes, 0);
    for (int i = 0; i < g.dots; ++i) {
        dotsOut[i] = 0;
        int position = g.firstPosition + i;
        if (position < 0 || position >= kHeadPositions) continue;
        size_t index;
        uint8_t mask;
        HeadPositionBit(g.family, position, &index, &mask);
        used[index] |= mask;
        for (int plane = 0; plane < bitPlanes; ++plane)
            if (packed[size_t(plane) * planeBytes + index] & mask) dotsOut[i] |= uint8_t(1 << plane);
    }
    size_t stray = 0;
    for (int plane = 0; plane < bitPlanes; ++plane)
        for (size_t b = 0; b < planeBytes; ++b)
            stray += size_t(std::popcount(unsigned(packed[size_t(plane) * planeBytes + b] & ~used[b])));
    return stray;
}

}  // namespace trvsim
