// The stripe text a card carries, checked before the card's job is written: a track whose data the
// job cannot carry, or whose characters or length its stripe cannot record, fails the card with a
// message that names the track, instead of reaching the printer cut, changed or left out. The one
// place that decides this for documents of both job forms (trvprint's tracks are document text);
// the rules of what a stripe records are common/mag_track_forms.h, which the SDK's encode calls
// and the printer simulator share.
#pragma once

#include "ras/render_pdev.h"

// TRUE when the card (its front, or the side printed alone; both sides when bothSides) can go to
// the printer as its document gives it: every track it captured (slots 1 to 3) recorded exactly
// as given, in a header that carries it, and an encode-only card with a track to encode.
// Otherwise the user at the console gets a message naming the track and what is wrong with it and
// FALSE comes back with ERROR_INVALID_DATA; an encode-only card without a track gets the
// no-magnetic-data message and ERROR_NO_DATA.
BOOL CheckCardTracks(RenderPdev* pdev, BOOL front, BOOL bothSides);
