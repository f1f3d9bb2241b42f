// Resin is printed as dots only: grey resin data becomes 0 and 255 by error diffusion, or by an
// 8x8 ordered pattern for line art.
#pragma once

#include "ras/pipeline/page_mapping.h"

// One 8x8 pattern per darkness level (255 - luminance) >> 5: byte by column, bit 0x80 >> n by row.
extern const BYTE OrderedPattern[8][8];

// Luminance of a page pixel for the ordered pattern.
inline int PatternLuminance(const BYTE* rgb) { return (5 * rgb[0] + 9 * rgb[1] + 2 * rgb[2]) >> 4; }

// Error diffusion in place over width x height dots of 8 bits (rows stride bytes apart): the
// result holds only 0 and 255. The threshold sequence restarts for every call, so the same input
// always gives the same dots. FALSE (nothing changed) when its two error rows cannot be allocated.
// greyArea (right and bottom exclusive; null: the whole image), where the caller knows that all
// dots outside it are 0 or 255, spares the diffusion looking for grey dots elsewhere.
BOOL DiffuseKBits(BYTE* bits, LONG stride, int width, int height, const RECTL* greyArea = nullptr);
BOOL DiffuseK(SURFOBJ* surface, const RECTL* greyArea = nullptr);

// Ordered dither of the page into the K surface, through the page mapping: the second family sets
// 255 where the pattern bit is set and 0 elsewhere; families 1 and 3 keep 255 and 0 and turn every
// other grey level into 0 (resin) where the bit is set and 255 (white) where it is not.
void OrderedDitherK(const PageMapping& mapping, const SURFOBJ* card, SURFOBJ* kSurface);
void OrderedDitherKLevels(const PageMapping& mapping, const SURFOBJ* card, SURFOBJ* kSurface);
