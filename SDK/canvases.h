// The four canvases of the process: a colour and a resin canvas per card side, each a memory
// device context with its bitmap of the printer's card: 1016 x 642 dots (the second family's
// 1036 x 664), or turned when its side prints portrait.
#pragma once

#include "TrvApi.h"

#define CANVAS_SLOTS 4

// The canvas of a slot (0 to 3); null when it does not exist.
HDC CanvasOf(BYTE slot);
// Deletes the canvas of a slot; nothing when it does not exist.
void DeleteCanvas(BYTE slot);
// Whether the canvas of a slot is portrait (taller than wide); false when it does not exist.
bool CanvasIsPortrait(BYTE slot);
// The size of a canvas, and of the page it is copied onto, in either orientation: the card of the
// printer the settings record is made for, so that a canvas covers the whole card.
void CanvasSize(const DEVMODEW* record, bool portrait, int* width, int* height);
// The size of the canvas of a slot; 0 x 0 when it does not exist.
void CanvasExtent(BYTE slot, int* width, int* height);
// The card side of a slot: 0 the front (slots 0 and 2), 1 the back (slots 1 and 3).
inline BYTE SideOfSlot(BYTE slot) { return slot == CANVAS_BACK_COLOUR || slot == CANVAS_BACK_RESIN ? 1 : 0; }

// The session device context's settings record in a LocalAlloc buffer; null when it cannot be read.
DEVMODEW* CopyOfSettings(HDC dc);
// Whether a side's page prints portrait: the side's card orientation is portrait and the record
// says which orientation it holds (DM_ORIENTATION). False when the side's settings cannot be read.
bool SidePrintsPortrait(CApiSession* session, const DEVMODEW* record, BYTE side, bool* portrait);
