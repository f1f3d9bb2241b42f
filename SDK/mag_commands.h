// The magnetic encode commands of both export families, built as bytes before anything is sent.
#pragma once

#include "TrvApi.h"

// The arguments of a one-track encode (EncodeMagStripe). Codes below 0 add no word.
struct TrackEncode {
    LONG Track; // 2 or 3 select that track, anything else track 1
    LONG Length;
    const BYTE* Data;
    LONG Jis2;
    LONG Verify;
    LONG Coercivity;
    LONG BitsPerCharacter;
    LONG Density;
    LONG Parity;
    LONG Lrc;
};

// The command of a one-track encode without its frame (words, JIS II marks, data) into out; its
// byte count, or 0 when a code is above its range or the data is missing, does not fit, or cannot
// be recorded as given (common/mag_track_forms.h: a character outside the set of the form the
// track's words name, more than a stripe holds, characters after the end sentinel or the closing
// JIS II mark, nothing but sentinels or marks, or the word separator ",", which would end the
// track's data and make the rest a command word of its own).
DWORD BuildTrackCommand(DWORD oemId, const TrackEncode& encode, BYTE* out, DWORD size);

// The whole command frame of an ID_ encode request into out (COMMAND_FRAME_MAX_BYTES); its byte
// count, or 0 with the reason (SDK_BAD_ARGUMENT) in *refused. A track's text is checked as above;
// a request without a track is refused too (the printer would encode a card with nothing).
DWORD BuildEncodeFrame(DWORD oemId, const MagEncodeRequestA& request, BYTE* out, DWORD size, LONG* refused);

