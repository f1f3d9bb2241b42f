/*
 * Matches RGB pixels to cyan, magenta and yellow levels, up to sixteen pixels to a row. A
 * MatchMemo is built for one matching choice and remembers the last colour it matched. For the HSV
 * match without wide vectors, it also keeps a hashed table of recent matches. MatchRows and
 * MatchSixteen send a row that is all one colour through a single Match. Other rows go to the wide
 * row forms, as a batch where possible, or to Match pixel by pixel. K-only and unmatched pixels
 * keep the levels they came in with.
 */
#include "ras/pipeline/colour_matching.h"

#include <cstring>

#include "ras/pipeline/colour_matching_wide.h"
#include "ras/pipeline/external_colour_table.h"
#include "ras/pipeline/page_tiles.h"
#include "plat/kernel.h"

namespace {

// The matched cyan, magenta and yellow of a colour; FALSE when the choice has no usable match.
// cells: the outside table's variant by cell.
inline BOOL MatchColour(const ColourMatchChoice& match, const BYTE* cells, const BYTE* rgb, BYTE* cmy) {
    // The HSV result is packed with cyan in bits 24-31, magenta in 16-23 and yellow in 8-15; the
    // low byte is not read here.
    switch (match.Kind) {
    case MATCH_HSV: {
        const DWORD packed = MatchRgbHsv(rgb, HsvMatchTable(match.HsvTable));
        cmy[0] = static_cast<BYTE>(packed >> 24);
        cmy[1] = static_cast<BYTE>(packed >> 16);
        cmy[2] = static_cast<BYTE>(packed >> 8);
        return TRUE;
    }
    case MATCH_EXTERNAL:
    case MATCH_EXTERNAL_ROUNDED:
        // A variant outside the range reports no match; the constructor leaves cells_ null for
        // that same range.
        if (match.Variant < 0 || match.Variant >= EXTERNAL_VARIANTS) return FALSE;
        CellTableColour(cells, rgb, match.Kind == MATCH_EXTERNAL_ROUNDED, cmy);
        return TRUE;
    default:
        return FALSE;
    }
}

// True when the sixteen pixels (48 bytes) are all of one colour: every byte equals the byte three
// on.
inline bool SameColour16(const BYTE* pixels) {
    // Three overlapping 16-byte compares check bytes 0-44 against bytes 3-47, so each pixel equals
    // the next one.
    const Bytes16 same = And16(And16(Equal16(Load16(pixels), Load16(pixels + 3)), Equal16(Load16(pixels + 16), Load16(pixels + 19))),
                               Equal16(Load16(pixels + 29), Load16(pixels + 32)));
    return TopBits16(same) == 0xFFFFu;
}

} // namespace

MatchMemo::MatchMemo(const ColourMatchChoice& match) : wide_(WideColourMatching()) {
    const BOOL external = match.Kind == MATCH_EXTERNAL || match.Kind == MATCH_EXTERNAL_ROUNDED;
    // cells_ stays null for other kinds, and MatchWide takes null cells_ to mean the HSV grid.
    if (external && match.Variant >= 0 && match.Variant < EXTERNAL_VARIANTS) cells_ = ExternalVariantCells(match.Variant);
    rounded_ = match.Kind == MATCH_EXTERNAL_ROUNDED;
    if (match.Kind == MATCH_HSV) {
        hsvTable_ = HsvMatchTable(match.HsvTable);
        // The wide form matches sixteen pixels in less time than it takes to look them up one by
        // one. Without the room the matches are only kept one at a time.
        if (wide_)
            hsvGrid_ = WideHsvGrid(match.HsvTable);
        else
            recent_ = static_cast<uint64_t*>(HeapAlloc(GetProcessHeap(), HEAP_ZERO_MEMORY, sizeof(uint64_t) << kRecentBits));
    }
}

MatchMemo::~MatchMemo() {
    if (recent_) HeapFree(GetProcessHeap(), 0, recent_);
}

BOOL MatchMemo::Match(const ColourMatchChoice& match, const BYTE* rgb, BYTE* cmy) {
    // Only a change of colour is matched afresh. A failed match is remembered too, so a repeat of
    // that colour returns FALSE without trying again.
    if (!valid_ || memcmp(rgb_, rgb, 3) != 0) {
        memcpy(rgb_, rgb, 3);
        matched_ = recent_ ? RecentHsvMatch(rgb, cmy_) : MatchColour(match, cells_, rgb, cmy_);
        valid_ = TRUE;
    }
    if (matched_) memcpy(cmy, cmy_, 3);
    return matched_;
}

BOOL MatchMemo::RecentHsvMatch(const BYTE* rgb, BYTE* out) {
    // Bit 24 marks the entry as in use: black (0,0,0) packs to 0x01000000, which differs from a
    // zeroed entry.
    const uint32_t colour = rgb[0] | rgb[1] << 8 | rgb[2] << 16 | 1u << 24;
    // The top kRecentBits bits of the product pick the slot; a colour landing on another colour's
    // slot overwrites it.
    uint64_t& entry = recent_[(colour * 2654435761u) >> (32 - kRecentBits)];
    if (static_cast<uint32_t>(entry) != colour) entry = colour | static_cast<uint64_t>(MatchRgbHsv(rgb, hsvTable_)) << 32;
    const uint32_t packed = static_cast<uint32_t>(entry >> 32);
    out[0] = static_cast<BYTE>(packed >> 24);
    out[1] = static_cast<BYTE>(packed >> 16);
    out[2] = static_cast<BYTE>(packed >> 8);
    return TRUE;
}

BOOL MatchMemo::MatchesOneColour(const ColourMatchChoice& match, const BYTE* pixels, int count, unsigned kOnly, Bytes16* cyan,
                                 Bytes16* magenta, Bytes16* yellow) {
    // A short row, or one with K-only pixels, is not taken here.
    if (count != TILE_SIZE || kOnly || !SameColour16(pixels)) return FALSE;
    // Sixteen pixels of one colour (white, a filled shape, a flat part of a picture).
    BYTE cmy[3];
    // When the match fails, the levels stay as they came in, yet TRUE still reports the row as
    // handled.
    if (Match(match, pixels, cmy)) {
        *cyan = Splat16(cmy[0]);
        *magenta = Splat16(cmy[1]);
        *yellow = Splat16(cmy[2]);
    }
    return TRUE;
}

void MatchMemo::MatchWide(const WideMatchRow* rows, int n) const {
    if (cells_)
        WideTableMatchRows(cells_, rounded_, rows, n);
    else
        WideHsvMatchRows(hsvGrid_, rows, n);
}

void MatchMemo::MatchSixteen(const ColourMatchChoice& match, const BYTE* pixels, int count, unsigned kOnly, Bytes16* cyan,
                             Bytes16* magenta, Bytes16* yellow) {
    if (MatchesOneColour(match, pixels, count, kOnly, cyan, magenta, yellow)) return;
    if (MatchesWide()) {
        // Keep clears the K-only pixels and those past count: count 5 with kOnly 0b00010 gives
        // 0b11101.
        const WideMatchRow row = {pixels, ~kOnly & ((1u << count) - 1), cyan, magenta, yellow};
        MatchWide(&row, 1);
        return;
    }
    // The current levels are spilled first, so skipped pixels keep them.
    BYTE c[TILE_SIZE], m[TILE_SIZE], y[TILE_SIZE];
    Store16(c, *cyan);
    Store16(m, *magenta);
    Store16(y, *yellow);
    for (int i = 0; i < count; ++i) {
        BYTE cmy[3];
        if (kOnly & (1u << i) || !Match(match, pixels + 3 * i, cmy)) continue;
        c[i] = cmy[0];
        m[i] = cmy[1];
        y[i] = cmy[2];
    }
    *cyan = Load16(c);
    *magenta = Load16(m);
    *yellow = Load16(y);
}

void MatchMemo::MatchRows(const ColourMatchChoice& match, const BYTE* const rows[], int n, int count, int lastCount,
                          const unsigned kOnly[], Bytes16 (*levels)[4]) {
    WideMatchRow wide[TILE_SIZE];
    int w = 0;
    for (int i = 0; i < n; ++i) {
        // Only the last row may be shorter.
        const int pixels = i == n - 1 ? lastCount : count;
        if (!MatchesWide())
            MatchSixteen(match, rows[i], pixels, kOnly[i], &levels[i][0], &levels[i][1], &levels[i][2]);
        else if (!MatchesOneColour(match, rows[i], pixels, kOnly[i], &levels[i][0], &levels[i][1], &levels[i][2]))
            wide[w++] = {rows[i], ~kOnly[i] & ((1u << pixels) - 1), &levels[i][0], &levels[i][1], &levels[i][2]};
    }
    // Rows that are not one colour reach the wide form in a single call; wide holds TILE_SIZE
    // rows, the most n may be.
    if (w) MatchWide(wide, w);
}
