// The object map: an 8-bit surface beside the card surface on which every drawing call marks the
// kind of object that covered each pixel. The resin extraction reads it.
#pragma once

#include "ras/render_pdev.h"

// ObjectKind: bit values of a map pixel.
#define OBJECT_COLOUR_PICTURE 1
#define OBJECT_GREY_PICTURE 2
#define OBJECT_COLOUR_TEXT 4
#define OBJECT_BLACK_TEXT 8
#define OBJECT_COLOUR_VECTOR 16
#define OBJECT_BLACK_VECTOR 32

// The kind of a bitmap source: grey when it has 1, 4 or 8 bits per pixel and either no colour
// table or a table of greys only; colour otherwise.
BYTE PictureKind(const SURFOBJ* source, const XLATEOBJ* xlate);
// The kind of a vector by its brush: black only for a solid colour of 0.
BYTE VectorKind(const BRUSHOBJ* brush);
// The kind of text by its foreground brush.
BYTE TextKind(const BRUSHOBJ* foreground);

// A brush whose solid colour is the kind value: what every mark is drawn with.
BRUSHOBJ KindBrush(BYTE kind);

// Replaces the map's value by kind over the rectangle (within the clip).
void MarkRectangle(RenderPdev* pdev, CLIPOBJ* clip, const RECTL* rect, BYTE kind);
// ORs kind into the map where the mask bit is set, over the rectangle (within the clip).
void MarkThroughMask(RenderPdev* pdev, CLIPOBJ* clip, const RECTL* rect, SURFOBJ* mask,
                     POINTL* maskOrigin, BYTE kind);
