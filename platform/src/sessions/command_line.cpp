/*
 * Splits a UTF-16 command line in one left-to-right pass: a first loop collects the program name,
 * then each round skips blanks and builds one argument, resolving backslash runs before the quote
 * toggle sees a quote.
 */
#include "sessions/command_line.hpp"

namespace plat::sessions {
namespace {

bool Blank(char16_t c) { return c == u' ' || c == u'\t'; }

} // namespace

SplitCommandLine SplitCommand(std::u16string_view line) {
    SplitCommandLine out;
    size_t i = 0, n = line.size();
    // The program name: quotes only group, backslashes are plain characters.
    bool quoted = false;
    // Here a quote only toggles grouping and is dropped: "my app".exe -v gives program my app.exe.
    for (; i < n; ++i) {
        char16_t c = line[i];
        if (c == u'"') {
            quoted = !quoted;
            continue;
        }
        if (!quoted && Blank(c)) break;
        out.program.push_back(c);
    }
    for (;;) {
        while (i < n && Blank(line[i])) ++i;
        if (i >= n) break;
        std::u16string arg;
        bool inQuotes = false;
        while (i < n) {
            char16_t c = line[i];
            if (!inQuotes && Blank(c)) break;
            if (c == u'\\') {
                size_t slashes = 0;
                while (i < n && line[i] == u'\\') {
                    ++slashes;
                    ++i;
                }
                // The run is consumed, so i now points past it; three slashes and a quote give 3/2
                // = 1 backslash and, the count being odd, a literal quote.
                if (i < n && line[i] == u'"') {
                    arg.append(slashes / 2, u'\\');
                    if (slashes % 2) {
                        arg.push_back(u'"');
                        ++i;
                    }
                    // An even run leaves the quote to the code below.
                } else {
                    arg.append(slashes, u'\\');
                }
                continue;
            }
            if (c == u'"') {
                if (inQuotes && i + 1 < n && line[i + 1] == u'"') {
                    arg.push_back(u'"');
                    i += 2;
                    continue;
                }
                inQuotes = !inQuotes;
                ++i;
                continue;
            }
            arg.push_back(c);
            ++i;
        }
        // An argument written as "" alone is kept as an empty argument.
        out.arguments.push_back(std::move(arg));
    }
    return out;
}

} // namespace plat::sessions
