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
// command word of its own, so there the separator is refused in every form.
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
};

struct Verdict {
    Fault What = Fault::None;
    size_t At = 0;      // the offending character's index (Separator, OutsideSet)
    uint8_t Char = 0;   // and the character
    size_t Count = 0;   // the characters counted against the form's most (TooLong)
};

// Checks a track's data (the characters that go on the stripe, as the job or command carries
// them). textStream: the data travels in a text command job, where "," is the separator.
constexpr Verdict CheckTrackData(const uint8_t* data, size_t count, Form form, bool textStream) {
    Verdict v;
    for (size_t i = 0; i < count; ++i) {
        if (textStream && data[i] == kSeparator) return {Fault::Separator, i, data[i], 0};
        if (!IsFormCharacter(data[i], form)) return {Fault::OutsideSet, i, data[i], 0};
    }
    // JIS II data is counted between its marks.
    size_t counted = count;
    if (form == Form::Jis2) {
        if (counted > 0 && data[0] == kJisMark) --counted;
        if (counted > 0 && data[count - 1] == kJisMark) --counted;
    }
    if (counted > RuleOf(form).Most) {
        v.What = Fault::TooLong;
        v.Count = counted;
    }
    return v;
}

} // namespace mag_track
