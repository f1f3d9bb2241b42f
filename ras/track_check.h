// The stripe text a card carries, checked before the card's job is written: a track whose data the
// job cannot carry, or whose characters or length its stripe cannot record, fails the card with a
// message that names the track, instead of reaching the printer cut or changed.
#pragma once

#include "ras/render_pdev.h"

// TRUE when every track the card captured (slots 1 to 3) can be recorded as given. Otherwise the
// user at the console gets a message naming the track and what is wrong with it, and FALSE comes
// back with ERROR_INVALID_DATA.
BOOL CheckCardTracks(RenderPdev* pdev);
