// The watermark designs installed in a second-family printer (models 53 and 54): the previews
// block that the language monitor answers to "LumasealPreviews" and the preview bitmaps made
// from it.
#pragma once

#include "common/card_devmode.h"
#include "common/sarnet_protocol.h" // SLOT_PREVIEW_BLOB_SIZE, the block the monitor answers
#include "plat/gdi.h"

#define SLOT_PREVIEW_SLOTS 10
#define SLOT_MASK_WIDTH 259
#define SLOT_MASK_HEIGHT 166
#define SLOT_RECORD_HEADER 256
#define SLOT_MASK_BYTES 5375 // 259 x 166 bits, one row after the other

// Where slot n (1 to 10) keeps its record in the block; 0 for an empty slot and for a record
// that would not lie wholly inside the block (the block comes from the printer).
DWORD SlotRecordOffset(const BYTE* blob, int slot);
// TRUE when the slot mask of the record at offset marks pixel (x, y) of the watermark (bit 0;
// most significant bit first, rows from the top).
BOOL SlotMaskMarks(const BYTE* blob, DWORD recordOffset, int x, int y);

// Replaces previews[i] by a 259 x 166 picture of slot i + 1 for every slot with a record: the
// default picture stretched over it and the slot's mask (white, watermark pixels silver) ANDed
// into (20, 20, 219 x 126). Previews replaced here are new bitmaps of the caller; slots without
// a record keep what they held.
void RenderWatermarkSlotPreviews(const BYTE* blob, HBITMAP defaultPicture,
                                 HBITMAP previews[SLOT_PREVIEW_SLOTS]);

// Reads "LumasealPreviews" from the printer that PrivateSettings.PrinterName names (the stored
// value deleted first so that the request reaches the monitor; up to five tries 200 ms apart,
// then 500 ms before the previews are made) and renders the previews. A printer that cannot be
// opened changes nothing; an answer that never comes leaves every slot as it was.
void QueryInstalledWatermarks(const PrivateSettings* settings, HBITMAP defaultPicture,
                              HBITMAP previews[SLOT_PREVIEW_SLOTS]);
