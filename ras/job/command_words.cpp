/*
 * Formats the text job's command words into one shared buffer and hands the bytes to WriteJobData.
 * Fixed words and frame bytes skip the formatting. Every writer checks the aborted flag first, so
 * after a failed write nothing more is formatted or sent.
 */
#include "ras/job/command_words.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>

#include "ras/render_api.h"

namespace {

// One formatting buffer for the whole process: one job is written at a time.
char CommandText[COMMAND_BUFFER_BYTES];

BOOL WriteFormatted(RenderPdev* pdev, const char* format, ...) {
    if (pdev->Flags & PDEV_FLAG_ABORTED) return FALSE;
    va_list args;
    va_start(args, format);
    // vsnprintf returns the whole formatted length even when it cuts the text off.
    int length = vsnprintf(CommandText, sizeof CommandText, format, args);
    va_end(args);
    // A negative length means a formatting error: nothing is written.
    if (length < 0) return FALSE;
    // The length is clamped to 511 so only bytes really in the buffer go out: a 600-character word
    // writes its first 511.
    if (length >= static_cast<int>(sizeof CommandText)) length = sizeof CommandText - 1;
    return WriteJobData(pdev, CommandText, static_cast<DWORD>(length));
}

} // namespace

BOOL WriteCommand(RenderPdev* pdev, int, const char* format, DWORD value) {
    return WriteFormatted(pdev, format, value);
}

BOOL WriteCommand2(RenderPdev* pdev, int, const char* format, DWORD first, DWORD second) {
    return WriteFormatted(pdev, format, first, second);
}

BOOL WriteCommand4(RenderPdev* pdev, int, const char* format, DWORD a, DWORD b, DWORD c, DWORD d) {
    return WriteFormatted(pdev, format, a, b, c, d);
}

BOOL WriteCommandText(RenderPdev* pdev, int, const char* format, const char* text) {
    // A null text is formatted as an empty string, never passed to %s.
    return WriteFormatted(pdev, format, text ? text : "");
}

BOOL WriteWord(RenderPdev* pdev, const char* word) {
    if (pdev->Flags & PDEV_FLAG_ABORTED) return FALSE;
    return WriteJobData(pdev, word, static_cast<DWORD>(strlen(word)));
}

BOOL WriteFrameBytes(RenderPdev* pdev, const void* bytes, DWORD length) {
    if (pdev->Flags & PDEV_FLAG_ABORTED) return FALSE;
    return WriteJobData(pdev, bytes, length);
}
