// A command line split into the program and its arguments the way the platform's C runtime does:
// the program is the first word (up to the closing quote when it starts with one, with no escapes);
// arguments are separated by blanks and tabs, double quotes group blanks into one argument,
// 2n backslashes before a quote give n backslashes and the quote toggles the grouping, 2n+1
// backslashes before a quote give n backslashes and a literal quote, other backslashes are kept,
// and "" inside a group gives a literal quote.
#pragma once

#include <string>
#include <vector>

namespace plat::sessions {

struct SplitCommandLine {
    std::u16string program;
    std::vector<std::u16string> arguments; // without the program
};

SplitCommandLine SplitCommand(std::u16string_view line);

} // namespace plat::sessions
