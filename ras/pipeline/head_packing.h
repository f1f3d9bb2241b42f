// The printhead line formats of families 1 and 3. A colour line travels as six bit planes (bit 0
// of every dot's level first) and a resin line as one; each bit plane is a series of 32-bit
// little-endian words, one bit per head position, with the bit order of every byte reversed at the
// end. Family 1 has 672 nozzles in one row (head position k: word k / 32, bit k mod 32); family 3
// a head of 768 bit positions in two staggered halves, of which 672 are used.
#pragma once

#include "ras/render_pdev.h"

#define HEAD_POSITIONS 672
#define HEAD672_WORDS 21
#define INTERLEAVED_WORDS 24
#define COLOUR_BIT_PLANES 6

// Head positions before the card's first dot for the printer's head position (printer data minus
// the settings' offset), and how many card dots are placed.
struct HeadPlacement {
    int Start;
    int Dots;
};
HeadPlacement HeadPlacementFor(int headPosition, BOOL smallCard);
// Head position of card dot 0: family 1 leaves positions 0 to start empty, family 3 positions
// below start.
inline int FirstHeadPosition(int family, int start) { return family == PRINTER_FAMILY_OLDER ? start + 1 : start; }

// Bytes of one bit plane of a packed line: 84 (family 1) or 96 (family 3).
int HeadBitPlaneBytes(int family);

// Packs the levels of placement.Dots card dots (bit j of a level into bit plane j) into
// out (6 x HeadBitPlaneBytes bytes, cleared first).
void PackHeadColour(int family, const HeadPlacement& placement, const BYTE* levels, BYTE* out);
// Packs a 1-bit resin line (dot x at bit 0x80 >> (x mod 8) of byte x / 8) into one bit plane.
void PackHeadResin(int family, const HeadPlacement& placement, const BYTE* bits, BYTE* out);

// Packed line bytes of a side's colour planes and resin plane by family (Sarnet: one byte per
// dot); a K-only side of model 1, 22 or 41 gives its resin plane the colour plane's size.
DWORD PackedColourLineBytes(int family);
DWORD PackedResinLineBytes(int family);
// The most bytes plane index 0..3 of the current side takes: WorkHeight lines of its line size.
DWORD SidePlaneCapacity(const RenderPdev* pdev, int plane);

// The printhead position for the record's printer: "PrintheadPosition" (50 when missing or not a
// 4-byte value) minus PrivateSettings.PrintheadOffset.
int GetPrintheadPosition(RenderPdev* pdev);

// The printhead position is read once per side instead of once per packed line (the monitor does
// not move the head within a card): the side's packing begins by reading it into the device
// record, its lines use that value, and the side's end forgets it. Outside such a side every line
// reads it afresh.
void BeginSidePacking(RenderPdev* pdev);
void EndSidePacking(RenderPdev* pdev);
int PrintheadPositionForLine(RenderPdev* pdev);
