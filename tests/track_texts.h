// Track texts for the suites of every path that puts text on a magnetic stripe: a document's "~1"
// to "~3" text (the rendering library, both job forms), trvprint's --track options and the SDK's
// encode calls. Each is given as the user gives it, sentinels and all; a text the paths take must
// reach the stripe exactly so (the printer simulator reads it back), a text they refuse is
// refused with words of the message that name what is wrong.
#pragma once

#include <string>
#include <vector>

namespace track_texts {

struct TrackText {
    const char* name;
    int track;
    std::u16string text;
    // Words of the refusal on the text command job (families 1 and 3) and the SDK's commands,
    // and on the second family's binary job; nullptr where the text reaches the stripe as given.
    const char* textJob;
    const char* binaryJob;
    // Also run through trvprint's command line (a program run each, so only the rows whose text
    // the command line itself carries: characters beyond ASCII, text after an end sentinel, and
    // one that prints).
    bool commandLine = false;
};

inline std::u16string Repeated(char16_t c, size_t n) { return std::u16string(n, c); }

// The text in UTF-8, as a command line gives it (the table holds no surrogate pairs).
inline std::string Utf8(const std::u16string& text) {
    std::string out;
    for (char16_t c : text) {
        if (c < 0x80) {
            out += char(c);
        } else if (c < 0x800) {
            out += char(0xC0 | (c >> 6));
            out += char(0x80 | (c & 0x3F));
        } else {
            out += char(0xE0 | (c >> 12));
            out += char(0x80 | ((c >> 6) & 0x3F));
            out += char(0x80 | (c & 0x3F));
        }
    }
    return out;
}

inline std::vector<TrackText> Texts() {
    return {
        {"ISO track 1", 1, u"%KOWALSKI/LUKASZ?", nullptr, nullptr, true},
        {"ISO track 2", 2, u";0123456789?", nullptr, nullptr},
        // Every character is judged as given: a wide character is never its low byte.
        {"a letter beyond U+00FF whose low byte is a letter", 1, u"%KOWALSKI/\u0141UKASZ?", "U+0141", "U+0141", true},
        {"a letter beyond U+00FF whose low byte is a digit", 2, u";\u013123?", "U+0131", "U+0131", true},
        {"a sign beyond U+00FF whose low byte is a digit", 2, u";12\u2030?", "U+2030", "U+2030", true},
        {"an accented capital", 1, u"%CAF\u00C9?", "0xC9", "0xC9", true},
        {"small letters", 1, u"%abc?", "holds \"a\"", "holds \"a\""},
        {"a letter on track 2", 2, u";12A4?", "holds \"A\"", "holds \"A\""},
        // A reader of the stripe stops at the end sentinel: nothing may follow it.
        {"text after the end sentinel", 1, u"%AB?CD?", "after its end", "after its end", true},
        {"a second end sentinel on track 2", 2, u";12?34?", "after its end", "after its end", true},
        {"sentinels without data", 1, u"%?", "no data", "no data"},
        // "," ends a track's data in the text command job; the binary job records it.
        {"a comma", 1, u"%AB,CD?", "holds \",\"", nullptr},
        {"track 1 at its limit", 1, u"%" + Repeated(u'A', 77) + u"?", nullptr, nullptr},
        {"track 1 one beyond its limit", 1, u"%" + Repeated(u'A', 78) + u"?", "at most 79", "at most 79"},
        {"track 3 at its limit", 3, u";" + Repeated(u'5', 105) + u"?", nullptr, nullptr},
        // The binary job's encoder adds the end sentinel the text lacks, within the stripe's limit.
        {"track 1 at its limit without an end sentinel", 1, u"%" + Repeated(u'A', 78), nullptr, "80 characters"},
    };
}

} // namespace track_texts
