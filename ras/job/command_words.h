// The words of the text command job: each is formatted into the one process-wide text buffer and
// written to the job, unless the record was aborted by a failed write.
#pragma once

#include "common/command_frame.h"
#include "ras/render_pdev.h"

#define COMMAND_BUFFER_BYTES 512

// Formats one word with printf conversions ("%u", "%i", "%d", "%s", "%X", "%06X") and writes it.
// The length hint is not used; a word longer than the buffer is cut at its end. FALSE when the
// record is aborted or the write fails.
BOOL WriteCommand(RenderPdev* pdev, int lengthHint, const char* format, DWORD value);
BOOL WriteCommand2(RenderPdev* pdev, int lengthHint, const char* format, DWORD first, DWORD second);
BOOL WriteCommand4(RenderPdev* pdev, int lengthHint, const char* format, DWORD a, DWORD b, DWORD c,
                   DWORD d);
BOOL WriteCommandText(RenderPdev* pdev, int lengthHint, const char* format, const char* text);
// A fixed word as it stands.
BOOL WriteWord(RenderPdev* pdev, const char* word);
// Raw bytes of the frame (preamble, control bytes).
BOOL WriteFrameBytes(RenderPdev* pdev, const void* bytes, DWORD length);

// "ON" or "OFF".
inline const char* OnOff(long value) { return value ? "ON" : "OFF"; }
