// The colour matching of a page's pixels, sixteen at a time, through the built-in grids or the
// outside table, with the page's recent matches kept.
#pragma once

#include <cstdint>

#include "ras/pipeline/byte_vectors.h"
#include "ras/pipeline/colour_matching_wide.h"
#include "ras/pipeline/hsv_match.h"
#include "ras/pipeline/separation.h"

// Neighbouring pixels of a page are mostly alike: the last match is kept. The outside table is
// read through its variant laid out by cell. The built-in matching, whose arithmetic costs
// most, also keeps its recent matches by colour, so that a colour met again a line further on is
// not matched afresh. Where the processor has the wide vectors, sixteen pixels of different colours
// are matched together instead (colour_matching_wide.h).
class MatchMemo {
  public:
    explicit MatchMemo(const ColourMatchChoice& match);
    ~MatchMemo();
    MatchMemo(const MatchMemo&) = delete;
    MatchMemo& operator=(const MatchMemo&) = delete;

    // The matched cyan, magenta and yellow of one colour; FALSE when the choice has no usable
    // match.
    BOOL Match(const ColourMatchChoice& match, const BYTE* rgb, BYTE* cmy);
    // The matched colour of every one of count pixels (3 bytes each) that is not K only (bit i of
    // kOnly); the others keep their levels.
    void MatchSixteen(const ColourMatchChoice& match, const BYTE* pixels, int count, unsigned kOnly, Bytes16* cyan,
                      Bytes16* magenta, Bytes16* yellow);
    // MatchSixteen of n rows (at most TILE_SIZE), count pixels in every row but the last, which
    // has lastCount; row i with the K-only pixels of kOnly[i] and its cyan, magenta and yellow in
    // levels[i][0] to levels[i][2]. The wide form takes the rows in one call.
    void MatchRows(const ColourMatchChoice& match, const BYTE* const rows[], int n, int count, int lastCount,
                   const unsigned kOnly[], Bytes16 (*levels)[4]);

  private:
    BOOL RecentHsvMatch(const BYTE* rgb, BYTE* out);
    BOOL MatchesOneColour(const ColourMatchChoice& match, const BYTE* pixels, int count, unsigned kOnly, Bytes16* cyan,
                          Bytes16* magenta, Bytes16* yellow);
    // TRUE where the rows go to the wide forms: the processor has them and the choice has a grid
    // or table laid out for them.
    BOOL MatchesWide() const { return wide_ && (cells_ || hsvGrid_); }
    void MatchWide(const WideMatchRow* rows, int n) const;

    BOOL wide_;
    const BYTE* cells_ = nullptr;
    BOOL rounded_ = FALSE;
    BOOL valid_ = FALSE;
    BOOL matched_ = FALSE;
    BYTE rgb_[3] = {};
    BYTE cmy_[3] = {};
    // Entries of colour (bits 0-23, bit 24 set when in use) and match (cyan bits 24-31, magenta
    // 16-23, yellow 8-15), one place per colour by a hash of it.
    static constexpr int kRecentBits = 12;
    uint64_t* recent_ = nullptr;
    const HsvMatchRecord* hsvTable_ = nullptr;
    const WideHsvTable* hsvGrid_ = nullptr; // the wide form's grid
};
