// Sixteen rows of sixteen 24-bit page pixels turned in 512-bit vectors, for processors with
// AVX-512 (BW): each row's 48 bytes are one vector, and one pass of the byte transpose turns all
// three of its 16-byte blocks at once. Other processors take the sixteen-byte path of
// page_tiles.h; both give the same bytes.
#pragma once

#include "ras/pipeline/byte_vectors.h"

// TRUE when the processor runs the wide turning and wide forms are allowed (wide_forms.h).
BOOL WidePageTiles(void);

// TurnPixelRows's bytes (see page_tiles.h).
BOOL WideTurnPixelRows(const BYTE* const rows[16], BOOL backward, Bytes16* bytes);
