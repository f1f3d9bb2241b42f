// The frames in which main-range printer commands and requests travel, shared by the rendering
// library (the job stream opens with the same preamble), the monitor, the SDK library and the
// property sheets:
//   command frame:  64 x ENQ, SOH, the command text, ",", FS, ETX
//   status request: SOH, ",REQ,", the request word, ",", FS, ETX (no preamble)
//   printer query:  8 x ENQ, SOH, "QPR" and the number (",QPR" on a network port), ",", FS, ETX
#pragma once

#include "plat/types.h"

#define FRAME_ENQ 0x05
#define FRAME_SOH 0x01
#define FRAME_FS 0x1C
#define FRAME_ETX 0x03
#define COMMAND_PREAMBLE_BYTES 64
#define QUERY_PREAMBLE_BYTES 8
// The largest command frame the monitor's command buffer takes.
#define COMMAND_FRAME_MAX_BYTES 260

// Each builder writes its frame into out followed by a NUL when there is room for it, and
// answers the frame's byte count without the NUL; 0 when the frame does not fit into size bytes.
DWORD BuildCommandFrame(const char* text, BYTE* out, DWORD size);
DWORD BuildStatusRequest(const char* word, BYTE* out, DWORD size);
DWORD BuildQueryRequest(DWORD number, BOOL network, BYTE* out, DWORD size);

// The length of the command frame that bytes hold, 0 when they hold none: the preamble, SOH, a
// text without any of the frame's control bytes (SOH, ETX, ENQ, FS), FS and ETX, at most
// COMMAND_FRAME_MAX_BYTES in all; NUL bytes after the frame are not part of it.
DWORD CommandFrameLength(const BYTE* bytes, DWORD count);
