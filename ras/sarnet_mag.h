// The magnetic record of the binary job: the text captured for stripe tracks 1 to 3 encoded as
// bit streams (ISO seven- and five-bit characters with parity and check character, JIS II eight-
// bit characters, binary text and hexadecimal text), one fixed field per track.
#pragma once

#include "ras/render_pdev.h"

// Each encoder takes the track's data text (after the slot digit and comma) and writes its bit
// stream into the track's 112 data bytes, first bit in the most significant bit of the first
// byte; the result is the number of bits (0 when the text is refused).
DWORD MagEncodeIso7(const CHAR* text, BYTE* data);
DWORD MagEncodeIso5(const CHAR* text, BYTE* data);
DWORD MagEncodeJis2(const CHAR* text, BYTE* data);
DWORD MagBitsFromBinaryText(const CHAR* text, BYTE* data);
DWORD MagBitsFromHexText(const CHAR* text, BYTE* data);

// Fills the record (zeroed first) from the record's capture slots and settings; TRUE when some
// track captured text, and only then is the record part of the job.
BOOL BuildSarnetMagRecord(const RenderPdev* pdev, SarnetMagRecord* record);
