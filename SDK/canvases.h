// The four canvases of the process: a colour and a resin canvas per card side, each a memory
// device context with its bitmap of 1016 x 642 dots.
#pragma once

#include "TrvApi.h"

#define CANVAS_SLOTS 4

// The canvas of a slot (0 to 3); null when it does not exist.
HDC CanvasOf(BYTE slot);
// Deletes the canvas of a slot; nothing when it does not exist.
void DeleteCanvas(BYTE slot);
