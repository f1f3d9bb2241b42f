/*
 * Cuts a byte stream into units: ScanUnit dispatches on the first byte, sending 0x05 or 0x01 to
 * ScanMainFrame, reading a packet's total length from its header after the tag, and otherwise
 * skipping garbage up to the next possible unit start. A job-side frame is extended past its
 * planes by summing its trailing plane size words. atEnd decides whether a unit cut short is
 * Incomplete, so the caller waits for more bytes, or returned as far as it goes. The word helpers
 * classify a header by its first word and its closing word.
 */
#include "frame_scan.h"

#include <algorithm>
#include <cstdio>

#include "sarnet_format.h"

namespace trvsim {

namespace {

// Compares only the bytes left before the end of data (pos must not exceed data.size()); a
// matching prefix cut short by the end sets partial instead of matching.
bool TagAt(ByteView data, size_t pos, bool* partial) {
    *partial = false;
    size_t n = std::min(kSarnetTag.size(), data.size() - pos);
    for (size_t i = 0; i < n; ++i)
        if (data[pos + i] != uint8_t(kSarnetTag[i])) return false;
    if (n < kSarnetTag.size()) {
        *partial = true;
        return false;
    }
    return true;
}

Unit ScanMainFrame(ByteView data, size_t pos, bool atEnd) {
    size_t p = pos;
    while (p < data.size() && data[p] == ENQ) ++p;
    // Only 0x05 bytes so far: the frame's 0x01 may still arrive.
    if (p == data.size()) return {atEnd ? UnitKind::Garbage : UnitKind::Incomplete, pos, data.size()};
    if (data[p] != SOH) return {UnitKind::Garbage, pos, p};
    size_t limit = std::min(data.size(), p + 1 + kMaxHeaderText);
    size_t fs = p + 1;
    while (fs < limit && data[fs] != FS) ++fs;
    if (fs == limit) {
        // The buffer ended before the header-text limit, so the 0x1C may still come; a frame that
        // reaches the limit without one is cut there.
        if (!atEnd && limit == data.size()) return {UnitKind::Incomplete, pos, data.size()};
        return {UnitKind::MainFrame, pos, limit};
    }
    std::string_view text(reinterpret_cast<const char*>(data.data() + p + 1), fs - p - 1);
    std::vector<JobWord> words = SplitJobWords(text, p + 1);
    auto sizes = TrailingPlaneSizes(words);
    uint64_t end = fs + 1;
    // Each plane adds its size plus 3 bytes. Example: a lone SZK100 gives end = fs + 1 + 103 + 1 =
    // fs + 105.
    if (ClassifyMainFrame(words) == MainFrameKind::JobSide && !sizes.empty()) {
        for (auto& [tag, index] : sizes) {
            auto n = ParseUnsigned(words[index].value);
            // A size that does not parse or exceeds the limit ends the frame right after 0x1C, so
            // one bad word cannot swallow the stream.
            if (!n || *n > kMaxUnitBytes) return {UnitKind::MainFrame, pos, fs + 1};
            end += *n + 3;
        }
        end += 1;  // the closing 0x03
        if (end > data.size()) return {atEnd ? UnitKind::MainFrame : UnitKind::Incomplete, pos, data.size()};
        return {UnitKind::MainFrame, pos, size_t(end)};
    }
    if (end == data.size()) return {atEnd ? UnitKind::MainFrame : UnitKind::Incomplete, pos, data.size()};
    // Frames without planes may carry a trailing 0x03; it is taken into the frame only when
    // present.
    if (data[end] == ETX) ++end;
    return {UnitKind::MainFrame, pos, size_t(end)};
}

}  // namespace

bool IsUnitStart(ByteView data, size_t pos) {
    if (pos >= data.size()) return false;
    if (data[pos] == ENQ || data[pos] == SOH) return true;
    bool partial;
    // A tag cut short by the end of data counts as a start, so garbage scanning stops before it
    // rather than swallowing it.
    return TagAt(data, pos, &partial) || partial;
}

Unit ScanUnit(ByteView data, size_t pos, bool atEnd) {
    if (pos >= data.size()) return {UnitKind::Incomplete, pos, pos};
    if (data[pos] == ENQ || data[pos] == SOH) return ScanMainFrame(data, pos, atEnd);
    bool partial;
    if (TagAt(data, pos, &partial)) {
        if (data.size() - pos < kSarnetHeaderSize)
            return {atEnd ? UnitKind::SarnetPacket : UnitKind::Incomplete, pos, data.size()};
        uint64_t length = ReadLe32(&data[pos + kHdrLength]);
        // An impossible length consumes just the header, and scanning resumes after it.
        if (length < kSarnetHeaderSize || length > kMaxUnitBytes)
            return {UnitKind::SarnetPacket, pos, pos + kSarnetHeaderSize};
        if (data.size() - pos < length)
            return {atEnd ? UnitKind::SarnetPacket : UnitKind::Incomplete, pos, data.size()};
        return {UnitKind::SarnetPacket, pos, size_t(pos + length)};
    }
    if (partial && !atEnd) return {UnitKind::Incomplete, pos, data.size()};
    size_t q = pos + 1;
    while (q < data.size() && !IsUnitStart(data, q)) ++q;
    return {UnitKind::Garbage, pos, q};
}

bool IsClosingWord(const JobWord& word) {
    if (word.trackData) return false;  // a track's data, whatever it spells
    return word.text == "KEE" || word.text == "KGE2" || word.text == "KEE1" || word.text == "KEE4";
}

int HeaderFamily(const std::vector<JobWord>& words) {
    auto closing = std::find_if(words.begin(), words.end(), IsClosingWord);
    if (closing == words.end()) return 0;
    // Only the first closing word counts; any other than "KEE" means family 3.
    return closing->text == "KEE" ? 1 : 3;
}

MainFrameKind ClassifyMainFrame(const std::vector<JobWord>& words) {
    if (words.empty()) return MainFrameKind::Command;
    if (words[0].text == "REQ") return MainFrameKind::Request;
    if (words[0].text.rfind("QPR", 0) == 0) return MainFrameKind::Query;
    // Every job header opens with the copies word and carries a closing word; the encode commands
    // of applications open with the copies word too but have no closing word.
    if (words[0].name == "NOC" && std::any_of(words.begin(), words.end(), IsClosingWord))
        return MainFrameKind::JobSide;
    return MainFrameKind::Command;
}

std::vector<std::pair<char, size_t>> TrailingPlaneSizes(const std::vector<JobWord>& words) {
    auto isSize = [](const JobWord& w) {
        return w.name == "SZB" || w.name == "SZG" || w.name == "SZR" || w.name == "SZK";
    };
    size_t first = words.size();
    while (first > 0 && isSize(words[first - 1])) --first;
    std::vector<std::pair<char, size_t>> sizes;
    // name[2] is the tag letter of "SZB", "SZG", "SZR" or "SZK".
    for (size_t i = first; i < words.size(); ++i) sizes.emplace_back(words[i].name[2], i);
    return sizes;
}

std::string PrintableText(ByteView text) {
    std::string out;
    for (uint8_t c : text) {
        if (c >= 0x20 && c < 0x7F) {
            out += char(c);
        } else {
            char buf[8];
            std::snprintf(buf, sizeof buf, "<%02X>", c);
            out += buf;
        }
    }
    return out;
}

}  // namespace trvsim
