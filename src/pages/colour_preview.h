// The colour preview class TRVCOLPRV (ColorPreviewWndProc, declared with the page procedures):
// the messages that set its adjustment values. The value is the message's second parameter.
#pragma once

#define COLOUR_PREVIEW_CONTRAST 4506
#define COLOUR_PREVIEW_BRIGHTNESS 4507
#define COLOUR_PREVIEW_COLORFULNESS 4508
// Gamma steps: the gamma is 1.0 plus a tenth per step (10000 + 1000 x step).
#define COLOUR_PREVIEW_RED_GAMMA 4509
#define COLOUR_PREVIEW_GREEN_GAMMA 4510
#define COLOUR_PREVIEW_BLUE_GAMMA 4511
