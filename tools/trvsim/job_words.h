// The comma-separated words of a main-range frame's text: splitting, naming and the values that
// the decoder reads back (geometry, overcoat areas, holes, tracks).
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace trvsim {

struct JobWord {
    std::string text;   // the word as sent, without its comma
    std::string name;   // the command part ("NOC", "LAM_DEG", "PCT"), or the whole text when unknown;
                        // empty for a track's data
    std::string value;  // the rest ("1", "ON", "0,0,1025,641"); a track's data whole
    uint64_t offset = 0;  // byte offset of the word in the job file
    bool trackData = false;  // the data of the track whose "MAGn" word stands before it
};

// Splits the text between the frame's start and its 0x1C into words. Words that take four numbers
// ("PCT", "NCT", "REA") gather the three numbers that follow them. textOffset is the file offset
// of text[0]. Empty pieces (the comma right after the start byte) are not words, but for a track's
// data: the piece after a "MAG1", "MAG2" or "MAG3" word and its option words is that track's data
// (trackData), even when empty, and is never read as a header word, whatever it spells.
std::vector<JobWord> SplitJobWords(std::string_view text, uint64_t textOffset);

// The first word of that name, if any.
const JobWord* FindWord(const std::vector<JobWord>& words, std::string_view name);

// A decimal number without sign, or nothing.
std::optional<uint64_t> ParseUnsigned(std::string_view text);

// The two corners of a "PCT", "NCT" or "REA" word: x, y, x + width, y + height in card dots, y
// counted up from the card's bottom edge (common/card_area_geometry.h).
struct CardRect {
    int x1 = 0, y1 = 0, x2 = 0, y2 = 0;
};
std::optional<CardRect> ParseRect(std::string_view value);

// Words that may stand between "MAGn" and the track data: the encoding options of the main range
// and the station words that the data start rule passes over.
bool IsTrackOptionWord(std::string_view word);

// Track texts of the "MAG" groups of a header: track number to the data as sent (sentinels and
// all; empty for a track sent without data). Option words inside a group ("MPC", "BPI", "COE",
// "JIS2" and the like) are passed over.
std::map<int, std::string> TracksFromWords(const std::vector<JobWord>& words);

}  // namespace trvsim
