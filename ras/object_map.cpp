/*
 * Marks the object map for each drawing call. The kind functions turn a call's source bitmap,
 * brush or text foreground into one bit value. The mark functions then blit that value into the
 * map as a brush's solid colour: MarkRectangle overwrites the pixels over a rectangle, and
 * MarkThroughMask ORs the value in where the mask is set. Both do nothing when the device has no
 * map surface or no rectangle is given.
 */
#include "ras/object_map.h"

#include <utility>

namespace {

// Fill the rectangle with the brush; through a mask, the brush ORed in where the mask bit is set
// and the destination kept elsewhere.
const ROP4 kPatCopy = 0xF0F0;
const ROP4 kPatOrThroughMask = 0xAAFA;

// A colour-table entry counts as grey when its three low bytes are equal, as in 0x00808080. The
// top byte is not looked at.
bool IsGreyEntry(ULONG colour) {
    const BYTE r = colour & 0xFF, g = (colour >> 8) & 0xFF, b = (colour >> 16) & 0xFF;
    return r == g && g == b;
}

// Swaps the coordinates so that left is at most right and top at most bottom. For example,
// (10,20)-(5,8) becomes (5,8)-(10,20).
RECTL Ordered(const RECTL& r) {
    RECTL o = r;
    if (o.left > o.right) std::swap(o.left, o.right);
    if (o.top > o.bottom) std::swap(o.top, o.bottom);
    return o;
}

} // namespace

BYTE PictureKind(const SURFOBJ* source, const XLATEOBJ* xlate) {
    if (!source) return OBJECT_COLOUR_PICTURE;
    const ULONG format = source->iBitmapFormat;
    if (format != BMF_1BPP && format != BMF_4BPP && format != BMF_8BPP) return OBJECT_COLOUR_PICTURE;
    // An indexed source with no usable table (no XO_TABLE flag or no entries) is grey. With a
    // table, one non-grey entry makes the whole picture colour, even if no pixel uses that entry.
    if (!xlate || !(xlate->flXlate & XO_TABLE) || !xlate->pulXlate) return OBJECT_GREY_PICTURE;
    for (ULONG i = 0; i < xlate->cEntries; ++i)
        if (!IsGreyEntry(xlate->pulXlate[i])) return OBJECT_COLOUR_PICTURE;
    return OBJECT_GREY_PICTURE;
}

BYTE VectorKind(const BRUSHOBJ* brush) {
    return brush && brush->iSolidColor == 0 ? OBJECT_BLACK_VECTOR : OBJECT_COLOUR_VECTOR;
}

BYTE TextKind(const BRUSHOBJ* foreground) {
    return foreground && foreground->iSolidColor == 0 ? OBJECT_BLACK_TEXT : OBJECT_COLOUR_TEXT;
}

BRUSHOBJ KindBrush(BYTE kind) {
    // Zero-initialised, so the kind value is the only field set.
    BRUSHOBJ brush = {};
    brush.iSolidColor = kind;
    return brush;
}

void MarkRectangle(RenderPdev* pdev, CLIPOBJ* clip, const RECTL* rect, BYTE kind) {
    if (!pdev->ObjectMap || !rect) return;
    BRUSHOBJ brush = KindBrush(kind);
    POINTL origin = {0, 0};
    // Works on a copy, so the caller's rectangle is left as given.
    RECTL r = Ordered(*rect);
    EngBitBlt(pdev->ObjectMap, nullptr, nullptr, clip, nullptr, &r, nullptr, nullptr, &brush,
              &origin, kPatCopy);
}

void MarkThroughMask(RenderPdev* pdev, CLIPOBJ* clip, const RECTL* rect, SURFOBJ* mask,
                     POINTL* maskOrigin, BYTE kind) {
    if (!pdev->ObjectMap || !rect) return;
    BRUSHOBJ brush = KindBrush(kind);
    POINTL origin = {0, 0};
    // Without a mask origin, the mask is read from its top-left corner.
    POINTL maskAt = maskOrigin ? *maskOrigin : POINTL{0, 0};
    RECTL r = Ordered(*rect);
    EngBitBlt(pdev->ObjectMap, nullptr, mask, clip, nullptr, &r, nullptr, &maskAt, &brush, &origin,
              kPatOrThroughMask);
}
