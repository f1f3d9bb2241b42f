/*
 * Turns the text of a main-range frame into JobWord records and reads values back out of them.
 * SplitJobWords cuts the text at commas and tracks whether it is inside a magnetic group, so that
 * the piece after a "MAGn" word and its option words is kept as track data. Every other piece is
 * named by the first prefix in kWordNames that matches it, and the numbers of four-number words
 * are joined. FindWord, ParseRect and TracksFromWords then read from that word list.
 */
#include "job_words.h"

#include <algorithm>
#include <array>

namespace trvsim {

namespace {

// Command names of the job header, longest first where one is the start of another.
constexpr std::array<std::string_view, 66> kWordNames = {
    "LAM_DEG", "LAM_SPD", "LAM_DLY", "LAM_LEN", "LAM_STA", "LAM_END", "LAM_FLM", "ERAON", "MGVON",
    "CR79", "JIS2", "LAM", "AS2", "XCO", "YCO", "NOC", "BBB", "BSO", "VER", "LAN", "TDT", "RSP", "REA",
    "EAS", "EAE", "EAW", "FT", "COE", "MAG", "MPC", "BPI", "HFD", "REJ", "ESS", "KEE", "KGE", "SLW",
    "XLI", "DPX", "BAC", "PAG", "IMF", "WID", "HGT", "OVR", "NNN", "USF", "LST", "CKI", "LSM", "TRO",
    "PCT", "PAT", "LPA", "NCT", "ICC", "CPW", "KPW", "OPW", "DDD", "SOI", "EOI", "SZB", "SZG", "SZR",
    "SZK"};

bool IsAllDigits(std::string_view s) {
    return !s.empty() && std::all_of(s.begin(), s.end(), [](char c) { return c >= '0' && c <= '9'; });
}

bool IsFourNumberWord(std::string_view name) { return name == "PCT" || name == "NCT" || name == "REA"; }

}  // namespace

// A word passes if it equals one of the fixed option words, or if it is "MPC" or "BPI" followed by
// digits ("MPC7"), or "GEM", "CHPDWN" or "CHIP" followed by digits or nothing ("GEM" and "GEM3"
// pass, "GEMX" does not); an empty word never passes.
bool IsTrackOptionWord(std::string_view w) {
    auto numberAfter = [&](std::string_view prefix, bool mayBeEmpty) {
        if (w.substr(0, prefix.size()) != prefix) return false;
        std::string_view rest = w.substr(prefix.size());
        return (mayBeEmpty && rest.empty()) || IsAllDigits(rest);
    };
    for (std::string_view exact : {"COEH", "COEL", "JIS2", "EJT", "PAROFF", "PARODD", "PAREVEN", "LRCOFF",
                                   "LRCODD", "LRCEVEN"})
        if (w == exact) return true;
    return numberAfter("MPC", false) || numberAfter("BPI", false) || numberAfter("GEM", true) ||
           numberAfter("CHPDWN", true) || numberAfter("CHIP", true);
}

std::optional<uint64_t> ParseUnsigned(std::string_view text) {
    // Nineteen digits at most keep the value below 2^64, so the loop cannot overflow; empty or
    // signed text fails IsAllDigits.
    if (!IsAllDigits(text) || text.size() > 19) return std::nullopt;
    uint64_t v = 0;
    for (char c : text) v = v * 10 + uint64_t(c - '0');
    return v;
}

std::vector<JobWord> SplitJobWords(std::string_view text, uint64_t textOffset) {
    struct Piece {
        std::string_view text;
        uint64_t offset;
        bool trackData;
    };
    // A track's group: its "MAGn" word, its option words, then one piece of data.
    enum class Group { None, Options } group = Group::None;
    std::vector<Piece> pieces;
    size_t start = 0;
    // Runs one step past the end so that the last piece, which has no closing comma, is handled
    // like the others.
    for (size_t i = 0; i <= text.size(); ++i) {
        if (i != text.size() && text[i] != ',') continue;
        const std::string_view piece = text.substr(start, i - start);
        const uint64_t offset = textOffset + start;
        start = i + 1;
        // Inside a group, the first piece that is no option word is the track's data, taken as it
        // stands even when empty; for example, "MAG1,MPC7,,NOC1" gives an empty track 1 followed
        // by the word NOC1.
        if (group == Group::Options && !IsTrackOptionWord(piece)) {
            // The end of the text without a closing comma is no piece of data.
            if (i < text.size() || !piece.empty()) pieces.push_back({piece, offset, true});
            group = Group::None;
            continue;
        }
        // Empty pieces outside a group are dropped; option words inside a group reach this point
        // and become ordinary named words.
        if (piece.empty()) continue;
        pieces.push_back({piece, offset, false});
        if (piece == "MAG1" || piece == "MAG2" || piece == "MAG3") group = Group::Options;
    }
    std::vector<JobWord> words;
    for (size_t i = 0; i < pieces.size(); ++i) {
        JobWord w;
        if (pieces[i].trackData) {
            w.text = std::string(pieces[i].text);
            w.value = w.text;
            w.offset = pieces[i].offset;
            w.trackData = true;
            words.push_back(std::move(w));
            continue;
        }
        w.text = std::string(pieces[i].text);
        w.offset = pieces[i].offset;
        w.name = w.text;
        // The first name in table order that starts the piece wins, so "LAM_DEG45" becomes LAM_DEG
        // with value "45" before the shorter LAM is tried; a piece that no name starts keeps its
        // whole text as its name and an empty value.
        for (std::string_view name : kWordNames) {
            if (pieces[i].text.substr(0, name.size()) == name) {
                w.name = std::string(name);
                w.value = w.text.substr(name.size());
                break;
            }
        }
        // Digits already in the word count as the first number, so "PCT0" followed by "0", "1025"
        // and "641" gives "0,0,1025,641"; gathering stops at a non-digit piece or at track data,
        // which can leave fewer than four numbers.
        if (IsFourNumberWord(w.name) && IsAllDigits(w.value)) {
            for (int k = 0; k < 3 && i + 1 < pieces.size() && !pieces[i + 1].trackData && IsAllDigits(pieces[i + 1].text);
                 ++k) {
                ++i;
                w.value += ',';
                w.value += pieces[i].text;
                w.text += ',';
                w.text += pieces[i].text;
            }
        }
        words.push_back(std::move(w));
    }
    return words;
}

const JobWord* FindWord(const std::vector<JobWord>& words, std::string_view name) {
    for (const JobWord& w : words)
        if (w.name == name) return &w;
    return nullptr;
}

std::optional<CardRect> ParseRect(std::string_view value) {
    int v[4];
    size_t pos = 0;
    for (int k = 0; k < 4; ++k) {
        size_t end = value.find(',', pos);
        std::string_view part = value.substr(pos, end == std::string_view::npos ? std::string_view::npos : end - pos);
        auto n = ParseUnsigned(part);
        // Each field must be an unsigned number no greater than 100000, which keeps it within int.
        if (!n || *n > 100000) return std::nullopt;
        v[k] = int(*n);
        // A field with no comma after it must be the fourth; "1,2,3" fails here at k = 2.
        if (end == std::string_view::npos) {
            if (k != 3) return std::nullopt;
        } else {
            pos = end + 1;
        }
    }
    return CardRect{v[0], v[1], v[2], v[3]};
}

std::map<int, std::string> TracksFromWords(const std::vector<JobWord>& words) {
    std::map<int, std::string> tracks;
    for (size_t i = 0; i < words.size(); ++i) {
        // Only a word named MAG with a single digit from 1 to 3 opens a group; "MAG" alone or
        // "MAG4" is passed over.
        if (words[i].trackData || words[i].name != "MAG" || words[i].value.size() != 1) continue;
        int track = words[i].value[0] - '0';
        if (track < 1 || track > 3) continue;
        size_t j = i + 1;
        while (j < words.size() && !words[j].trackData && IsTrackOptionWord(words[j].text)) ++j;
        // A later group for the same track replaces the earlier group's text.
        if (j < words.size() && words[j].trackData) tracks[track] = words[j].text;
    }
    return tracks;
}

}  // namespace trvsim
