// Undoes the printhead line packing of the main printer range: each packed line holds 32-bit
// little-endian words whose bytes have their bit order reversed; a head position is one bit of
// one word. Family 1 has a 672-nozzle head in one row, family 3 a head of 768 bit positions in two
// staggered halves (672 used).
#pragma once

#include <cstddef>
#include <cstdint>

namespace trvsim {

constexpr int kHeadPositions = 672;

struct HeadGeometry {
    int family = 1;          // 1 or 3
    int dots = 642;          // card dots per line (596 on the smaller card)
    int start = 15;          // head positions before the card's first dot
    int firstPosition = 16;  // head position of card dot 0
    size_t bytesPerBitPlane = 84;
};

// Bytes of one bit plane of a packed line: 84 (family 1) or 96 (family 3); 0 for other families.
size_t BytesPerBitPlane(int family);

// The head geometry from the printhead position the printer reports (50 when unknown) and the
// number of card dots per line.
HeadGeometry MakeHeadGeometry(int family, int dots, int headPosition);

// The byte index inside one bit plane and the bit mask that hold head position k.
void HeadPositionBit(int family, int position, size_t* byteIndex, uint8_t* mask);

// Unpacks one packed line of bitPlanes bit planes (6 for a colour line, 1 for resin) into one
// level per card dot (dotsOut holds geometry.dots bytes). Returns how many set bits lie outside
// the head positions of the card's dots.
size_t UnpackHeadLine(const HeadGeometry& geometry, const uint8_t* packed, int bitPlanes, uint8_t* dotsOut);

}  // namespace trvsim
