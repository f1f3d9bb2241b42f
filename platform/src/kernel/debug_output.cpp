/*
 * Collects debug output in a process-wide list of lines that other code can read back or clear.
 * OutputDebugStringW and OutputDebugStringA convert their text to UTF-8. Append then splits the
 * text into lines, optionally echoes them to stderr, and stores them under the sink's mutex. The
 * list keeps at most kDebugLineLimit lines and drops the oldest first.
 */
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <mutex>

#include "codepages.hpp"
#include "plat/debug.hpp"
#include "text.hpp"

namespace plat {
namespace {

struct Sink {
    std::mutex lock;
    std::deque<std::string> lines;
};

Sink& TheSink() {
    static auto* sink = new Sink; // lives until the process ends: threads may still report
    return *sink;
}

// "a\r\nb\n" yields the lines "a" and "b": the carriage return is stripped, and the final newline
// opens no empty line. Empty text still records one empty line.
void Append(const std::string& text) {
    std::vector<std::string> lines;
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string::npos) end = text.size();
        std::string line = text.substr(start, end - start);
        if (!line.empty() && line.back() == '\r') line.pop_back();
        lines.push_back(std::move(line));
        start = end + 1;
    }
    if (text.empty()) lines.emplace_back();
    // The variable is read on every call, so echoing to stderr can be turned on or off while the
    // process runs.
    const char* env = std::getenv("TRV_DEBUG");
    bool echo = env && *env;
    Sink& s = TheSink();
    std::lock_guard<std::mutex> g(s.lock);
    for (auto& line : lines) {
        if (echo) std::fprintf(stderr, "%s\n", line.c_str());
        s.lines.push_back(std::move(line));
        if (s.lines.size() > kDebugLineLimit) s.lines.pop_front();
    }
}

} // namespace

std::vector<std::string> DebugLines() {
    Sink& s = TheSink();
    std::lock_guard<std::mutex> g(s.lock);
    return {s.lines.begin(), s.lines.end()};
}

void ClearDebugLines() {
    Sink& s = TheSink();
    std::lock_guard<std::mutex> g(s.lock);
    s.lines.clear();
}

} // namespace plat

PLATAPI void OutputDebugStringW(LPCWSTR text) {
    if (text) plat::Append(plat::Utf16ToUtf8(text));
}

PLATAPI void OutputDebugStringA(LPCSTR text) {
    if (text) plat::Append(plat::Utf16ToUtf8(plat::AnsiToWide(text)));
}
