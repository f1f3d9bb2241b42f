// What the data of a magnetic-stripe track may hold: the characters of the form the track records
// them in, and how many of them a stripe holds. One table for every path that puts data on a
// stripe: the "~1" to "~3" text of a document (both job formats), the SDK's encode commands, and
// the printer simulator, which reads the tracks of a job by the same rules.
//
// - ISO seven-bit characters (track 1's alphabet): " " to "_" (0x20 to 0x5F), at most 79.
// - ISO five-bit characters (tracks 2 and 3): "0" to "?" (0x30 to 0x3F), at most 107.
// - JIS II: 0x20 to 0x7F, at most 70 between the 0x7F marks that frame the data.
// - Binary text (one bit a character): "0" and "1", at most 896 (the 112 bytes of a track).
// - Hexadecimal text (four bits a character): "0" to "9", "A" to "F", "a" to "f", at most 112.
// The counts take the sentinels of the ISO forms as characters (the stripe records them too).
//
// In a text command job a "," ends a track's data: the rest of the text would be read as a
// command word of its own, so there the separator is refused in every form. Whatever the path, a
// track is refused when a reader of the stripe would stop before its end (characters after the
// end sentinel "?" of the ISO forms, or after the mark that closes JIS II data) and when it holds
// nothing to record but its sentinels or marks: the stripe gets the text as given, or nothing.
//
// Header only, and free of the platform's types: the printer simulator includes it.
#pragma once

#include <cstddef>
#include <cstdint>

namespace mag_track {

enum class Form { IsoAlphanumeric, IsoNumeric, Jis2, Binary, Hex };

struct FormRule {
    uint8_t First; // the range of the form's characters (hexadecimal text: see IsFormCharacter)
    uint8_t Last;
    size_t Most;   // the most characters a stripe holds in this form
    const char* Name;
};

constexpr FormRule RuleOf(Form form) {
    switch (form) {
    case Form::IsoAlphanumeric: return {0x20, 0x5F, 79, "ISO seven-bit"};
    case Form::IsoNumeric: return {0x30, 0x3F, 107, "ISO five-bit"};
    case Form::Jis2: return {0x20, 0x7F, 70, "JIS II"};
    case Form::Binary: return {'0', '1', 896, "binary"};
    case Form::Hex: return {'0', 'f', 112, "hexadecimal"};
    }
    return {0, 0, 0, ""};
}

constexpr uint8_t kJisMark = 0x7F;
constexpr uint8_t kSeparator = ',';

// The form a track records in when nothing names another: seven-bit characters on track 1,
// five-bit characters on tracks 2 and 3, JIS II in JIS mode.
constexpr Form DefaultFormOf(int track, bool jis2) {
    if (jis2) return Form::Jis2;
    return track == 1 ? Form::IsoAlphanumeric : Form::IsoNumeric;
}

// The form a bits-per-character word of a track names ("MPC1," "MPC4," "MPC5," "MPC7,"); false
// for another number.
constexpr bool FormOfBitsWord(unsigned bitsPerCharacter, Form* form) {
    switch (bitsPerCharacter) {
    case 1: *form = Form::Binary; return true;
    case 4: *form = Form::Hex; return true;
    case 5: *form = Form::IsoNumeric; return true;
    case 7: *form = Form::IsoAlphanumeric; return true;
    default: return false;
    }
}

constexpr bool IsFormCharacter(uint8_t c, Form form) {
    if (form == Form::Hex) return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'F') || (c >= 'a' && c <= 'f');
    const FormRule rule = RuleOf(form);
    return c >= rule.First && c <= rule.Last;
}

enum class Fault {
    None,
    Separator,  // a "," in the data of a text command job
    OutsideSet, // a character the form cannot record
    TooLong,    // more characters than a stripe holds
    AfterEnd,   // characters after the end sentinel or the closing JIS II mark: a reader stops there
    Empty,      // nothing to record but sentinels or marks
};

struct Verdict {
    Fault What = Fault::None;
    size_t At = 0;      // the offending character's index (Separator, OutsideSet, AfterEnd)
    uint32_t Char = 0;  // and the character, as given (a wide character is never narrowed first)
    size_t Count = 0;   // the characters counted against the form's most (TooLong)
};

constexpr uint8_t kEndSentinel = '?';

// A character as given, whatever the width of the text that holds it.
template <class Char> constexpr uint32_t CodeOf(Char c) {
    if constexpr (sizeof(Char) == 1) return static_cast<uint8_t>(c);
    else if constexpr (sizeof(Char) == 2) return static_cast<uint16_t>(c);
    else return static_cast<uint32_t>(c);
}

constexpr bool IsIsoForm(Form form) { return form == Form::IsoAlphanumeric || form == Form::IsoNumeric; }

// Checks a track's data (the characters that go on the stripe, as the job or command carries
// them, before any narrowing to bytes). textStream: the data travels in a text command job, where
// "," is the separator. addedSentinels: the sentinels the writer of the track adds itself beyond
// the data (an encoder that appends the end sentinel), which the stripe records within its most.
template <class Char>
constexpr Verdict CheckTrackData(const Char* data, size_t count, Form form, bool textStream, size_t addedSentinels = 0) {
    Verdict v;
    for (size_t i = 0; i < count; ++i) {
        const uint32_t c = CodeOf(data[i]);
        if (textStream && c == kSeparator) return {Fault::Separator, i, c, 0};
        if (c > 0xFF || !IsFormCharacter(static_cast<uint8_t>(c), form)) return {Fault::OutsideSet, i, c, 0};
    }
    // The ISO forms end at their end sentinel, JIS II at the mark that closes the data (the first
    // after an opening one): a reader of the stripe stops there, so nothing may follow it.
    size_t first = 0, last = count; // the data between sentinels or marks
    if (IsIsoForm(form)) {
        if (count > 0 && (CodeOf(data[0]) == '%' || CodeOf(data[0]) == ';')) first = 1;
        for (size_t i = 0; i < count; ++i)
            if (CodeOf(data[i]) == kEndSentinel) {
                if (i + 1 < count) return {Fault::AfterEnd, i + 1, CodeOf(data[i + 1]), 0};
                last = i;
            }
    } else if (form == Form::Jis2) {
        if (count > 0 && CodeOf(data[0]) == kJisMark) first = 1;
        for (size_t i = first; i < count; ++i)
            if (CodeOf(data[i]) == kJisMark) {
                if (i + 1 < count) return {Fault::AfterEnd, i + 1, CodeOf(data[i + 1]), 0};
                last = i;
            }
    }
    if (last <= first) return {Fault::Empty, 0, 0, 0};
    // JIS II data is counted between its marks; the other forms count their sentinels too.
    const size_t counted = (form == Form::Jis2 ? last - first : count) + addedSentinels;
    if (counted > RuleOf(form).Most) {
        v.What = Fault::TooLong;
        v.Count = counted;
    }
    return v;
}

} // namespace mag_track
