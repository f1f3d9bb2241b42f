// A plain reference of the page pipeline of one card side, written dot by dot as the documents
// describe it: resin extraction, separation with colour matching, halftoning of the resin, colour
// under resin, sharpening and packing for the printhead. The suites run the library's own passes
// and this reference on the same card and expect the same planes.
#pragma once

#include "ras/render_pdev.h"

namespace reference {

// Runs the side from the drawn card surface to its planes, on the record as the page start left
// it (object map, turned map, K image, work surface, page planes, line buffers, side planes).
void RenderSide(RenderPdev* pdev, SURFOBJ* card);

// Colour under the edges of resin for one colour plane of width x height bytes, dot by dot: the
// mask from a table of sums, then the fill from the lines above and below.
void UnderK(const BYTE* resin, BYTE* plane, int width, int height, int radius);

// The error diffusion of an 8-bit K surface in place, dot by dot.
void Diffuse(SURFOBJ* s);

} // namespace reference
