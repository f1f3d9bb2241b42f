// Finds where the units of a byte stream begin and end: main-range frames (0x05 preamble, 0x01,
// text, 0x1C, planes, 0x03) and second-family packets (64-byte header with the total length).
// The simulator cuts its connections' streams with it; the decoder walks files with its own checks.
#pragma once

#include <optional>
#include <utility>
#include <vector>

#include "bytes.h"
#include "job_words.h"

namespace trvsim {

// Longest header text looked at before a frame without its 0x1C is given up.
constexpr size_t kMaxHeaderText = 64 * 1024;
// Largest packet or plane accepted from a peer (a print packet of a two-sided card is about 5.6 MB).
constexpr uint64_t kMaxUnitBytes = 64ull * 1024 * 1024;

enum class UnitKind { MainFrame, SarnetPacket, Garbage, Incomplete };

struct Unit {
    UnitKind kind = UnitKind::Incomplete;
    size_t begin = 0;
    size_t end = 0;  // one past the unit's last byte
};

// True when a unit may begin at pos: 0x05, 0x01 or the packet tag.
bool IsUnitStart(ByteView data, size_t pos);

// The unit that begins at pos. atEnd tells that no more bytes will come: a unit that is cut short
// is then returned as far as it goes instead of Incomplete.
Unit ScanUnit(ByteView data, size_t pos, bool atEnd);

// What a main-range frame carries, from its words.
enum class MainFrameKind { Request, Query, JobSide, Command };
MainFrameKind ClassifyMainFrame(const std::vector<JobWord>& words);

// The plane size words ("SZB", "SZG", "SZR", "SZK") at the end of a job side's words, in order,
// as (tag letter, index into words).
std::vector<std::pair<char, size_t>> TrailingPlaneSizes(const std::vector<JobWord>& words);

// True when the word is a closing word of a job header ("KEE", "KGE2", "KEE1", "KEE4").
bool IsClosingWord(const JobWord& word);

// The family a header's first closing word names: 1 for "KEE", 3 for the others; 0 without one.
int HeaderFamily(const std::vector<JobWord>& words);

// The printable form of a frame's text for logs and listings (control bytes as <XX>).
std::string PrintableText(ByteView text);

}  // namespace trvsim
