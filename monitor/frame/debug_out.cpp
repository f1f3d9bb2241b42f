// The monitors' debug writer: one monitor-wide switch, taken by each poll from "bDebug".
#include <cstdarg>
#include <cstdio>

#include "monitor/frame/monitor_frame.h"

namespace {

// Formatted lines are cut at wsprintf's 1024 characters; the writer passes on at most 255.
constexpr int kDebugChars = 255;
constexpr int kLineChars = 1024;

void WriteNarrow(const char* text) {
    WCHAR wide[kDebugChars + 1];
    int length = lstrlenA(text);
    // Only the first 255 bytes are converted: a 600-character line shows just its start, and a
    // failed conversion (n of 0) writes an empty string.
    int n = MultiByteToWideChar(CP_ACP, 0, text, length < kDebugChars ? length : kDebugChars, wide,
                                kDebugChars);
    wide[n > 0 ? n : 0] = 0;
    OutputDebugStringW(wide);
}

void WriteFormatted(const char* prefix, const char* format, va_list args) {
    char rest[kLineChars];
    wvsprintfA(rest, format, args);
    char line[kLineChars];
    // The prefix and the formatted text together are cut to 1023 characters plus the terminator,
    // before WriteNarrow cuts further.
    std::snprintf(line, sizeof line, "%s%s", prefix, rest);
    WriteNarrow(line);
}

} // namespace

// The switch is read and written atomically, so a value set during one port's poll is seen by
// debug writers on every thread.
DWORD DebugSwitch() { return static_cast<DWORD>(__atomic_load_n(&g_Monitor.DebugSwitch, __ATOMIC_SEQ_CST)); }

void SetDebugSwitch(DWORD value) {
    __atomic_store_n(&g_Monitor.DebugSwitch, static_cast<LONG>(value), __ATOMIC_SEQ_CST);
}

void LmDebugOut(const char* text) {
    if (DebugSwitch() == 0 || !text) return;
    WriteNarrow(text);
}

void LmDebugF(const char* format, ...) {
    if (DebugSwitch() == 0) return;
    va_list args;
    va_start(args, format);
    WriteFormatted("", format, args);
    va_end(args);
}

void LmDebugP(const char* format, ...) {
    if (DebugSwitch() == 0) return;
    va_list args;
    va_start(args, format);
    // Before a plug-in is set, lines carry the "LM - " prefix.
    WriteFormatted(g_Monitor.PlugIn ? g_Monitor.PlugIn->DebugPrefix : "LM - ", format, args);
    va_end(args);
}
