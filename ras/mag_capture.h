// Magnetic-stripe capture: black TrueType text that begins with "~" and a slot digit 0 to 4 is
// taken out of the page and collected in the device record's five capture slots (1 to 3 the
// stripe tracks, 0 and 4 free command text for the front and back header), in one drawing call
// or, with concatenation on, over several calls on one line.
#pragma once

#include "ras/render_pdev.h"

// The process-wide state of a capture spread over several calls.
struct MagCaptureState {
    int CaptureState; // 0 idle, 1 a "~" was seen, 2 collecting
    int CaptureActive;
    int CaptureDone;
    int CommaSeen;
    int CaptureSlot; // 0 to 4, or -1
};
extern MagCaptureState MagCapture;

#define MAG_CAPTURE_IDLE 0
#define MAG_CAPTURE_TILDE 1
#define MAG_CAPTURE_COLLECTING 2

// The per-page reset of the five slots from the settings (and of the capture state).
void InitMagTracks(RenderPdev* pdev);
// Offers one text call: chars are the call's characters, lineY the baseline of its first glyph
// (-1 when unknown). 1 when the call belongs to a capture and must not be drawn.
int CaptureMagChars(RenderPdev* pdev, const WCHAR* chars, ULONG count, LONG lineY);
// Closes a slot's text: option words (family 4), sentinels, Complete.
void ParseMagOptions(RenderPdev* pdev, int slot);
// Index in the slot's text where its data begins, or 0.
int FindDataStart(const MagTrackRecord* track);
// JIS mode of a track slot (1 to 3): the JIS setting, or a track whose text names it.
BOOL IsJisTrack(const RenderPdev* pdev, int slot);
// Closes a capture that is still collecting when its page ends.
void CloseOpenCapture(RenderPdev* pdev);

// The text hook's side: 1 when the call's text is captured.
int CaptureMagText(RenderPdev* pdev, SURFOBJ* surface, STROBJ* str, FONTOBJ* font,
                   BRUSHOBJ* foreground);
