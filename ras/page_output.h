// The output of a card: its header (the text header of each side, or one binary header for the
// card), then unless the card only encodes or laminates, each side's plane sizes and planes; the
// side planes are freed once written.
#pragma once

#include "ras/render_pdev.h"

// bothSides: the front's planes waited for the back, and the card goes out front then back;
// otherwise the one side given by front. FALSE, with the reason in the last error, when a side
// could not be framed and was not sent.
BOOL WriteCard(RenderPdev* pdev, BOOL front, BOOL bothSides);
