#include "ras/pipeline/separation_wide.h"

#include <cstring>

#include "ras/pipeline/colour_matching.h"
#include "ras/pipeline/wide_forms.h"

#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
#include "ras/pipeline/avx512_forms.h"

#include "ras/pipeline/page_tiles_lanes.h"

namespace {

// The 48 bytes of a row of sixteen pixels.
constexpr __mmask64 kRowBytes = (1ull << 48) - 1;

// Byte j of lane b takes byte 3 j + b of a row of pixels: red, green and blue side by side in
// lanes 0 to 2, and red again in lane 3.
struct LaneIndex {
    alignas(64) BYTE B[64];
};
constexpr LaneIndex ChannelIndex() {
    LaneIndex index = {};
    for (int i = 0; i < 64; ++i) index.B[i] = static_cast<BYTE>(3 * (i % 16) + (i < 48 ? i / 16 : 0));
    return index;
}
constexpr LaneIndex kChannelIndex = ChannelIndex();
// Byte i takes byte 63 - i.
constexpr LaneIndex ReverseIndex() {
    LaneIndex index = {};
    for (int i = 0; i < 64; ++i) index.B[i] = static_cast<BYTE>(63 - i);
    return index;
}
constexpr LaneIndex kReverseIndex = ReverseIndex();

// The levels of sixteen pixels before matching, in the lanes of Bytes16 levels[4]: cyan, magenta
// and yellow (255 - red, green, blue; 0 where the pixel is K only or prints no ink) in lanes 0 to
// 2, 255 in lane 3 where it is K only; *kOnly gets bit i set where pixel i is K only.
// *split gets the row's red, green, blue and red lanes.
AVX512_VBMI_FORM inline __m512i SeparateLanes(const SeparationRules& rules, const BYTE* pixels,
                                              unsigned area, unsigned* kOnly, __m512i* split) {
    const __m512i rgb = _mm512_permutexvar_epi8(_mm512_load_si512(kChannelIndex.B), _mm512_maskz_loadu_epi8(kRowBytes, pixels));
    *split = rgb;
    const __m512i cmy = _mm512_maskz_xor_epi64(0x3F, rgb, _mm512_set1_epi8(-1));
    *kOnly = 0;
    if (!rules.ResinTests) return cmy;
    if (!area) {
        // Pure black is K only: the OR of the three channels, in every lane (lane 3 holds red).
        const __m512i any = _mm512_ternarylogic_epi64(rgb, _mm512_shuffle_i64x2(rgb, rgb, _MM_SHUFFLE(1, 0, 2, 1)),
                                                      _mm512_shuffle_i64x2(rgb, rgb, _MM_SHUFFLE(2, 1, 0, 2)), 0xFE);
        const __mmask64 black = _mm512_testn_epi8_mask(any, any);
        *kOnly = static_cast<unsigned>(black & 0xFFFFu);
        return _mm512_mask_mov_epi8(cmy, black, _mm512_maskz_mov_epi8(~kRowBytes, _mm512_set1_epi8(-1)));
    }
    // In a K area every pixel without a full channel is K only and every other one prints no ink
    // (or its match).
    const uint64_t some = _mm512_test_epi8_mask(rgb, rgb);
    const uint64_t full = _mm512_cmpeq_epi8_mask(rgb, _mm512_set1_epi8(-1));
    const unsigned black = ~static_cast<unsigned>(some | some >> 16 | some >> 32) & 0xFFFFu;
    const unsigned anyFull = static_cast<unsigned>(full | full >> 16 | full >> 32) & 0xFFFFu;
    *kOnly = (black & ~area) | (area & ~anyFull);
    const uint64_t clear = black | area;
    const __m512i kept = _mm512_maskz_mov_epi8(kRowBytes & ~(clear | clear << 16 | clear << 32), cmy);
    return _mm512_mask_mov_epi8(kept, static_cast<uint64_t>(*kOnly) << 48, _mm512_set1_epi8(-1));
}

// The levels as the family prints them: six bits for families 1 and 3 (a K-only 255 gives 63).
AVX512_VBMI_FORM inline __m512i WorkLevelLanes(const SeparationRules& rules, __m512i levels) {
    return rules.SixBit ? _mm512_and_si512(_mm512_srli_epi16(levels, 2), _mm512_set1_epi8(0x3F)) : levels;
}

// The levels of n rows of sixteen pixels before the family's work levels (rows[i], area[i] as
// WideSeparateTile takes them, count pixels on the page in every row but the last, which has
// lastCount): all rows separated first, then their matching, so that the rows' pixels are asked
// for together rather than one at a time between the matches. TRUE where the rows are more than
// one, outside K areas and all of the same sixteen pixels of one colour (white, a filled shape):
// their levels are then row 0's, matched once, and each lane holds one level where count is 16.
AVX512_VBMI_FORM inline BOOL SeparateRows(const SeparationRules& rules, const BYTE* const rows[16], const unsigned area[16],
                                          int n, int count, int lastCount, Bytes16 (*levels)[4]) {
    unsigned kOnly[16];
    __m512i rgb, first = _mm512_setzero_si512(), differ = _mm512_setzero_si512();
    unsigned areas = 0;
    for (int i = 0; i < n; ++i) {
        _mm512_store_si512(levels[i], SeparateLanes(rules, rows[i], area[i], &kOnly[i], &rgb));
        // Byte 0 of each lane of row 0 in every byte of its lane.
        if (i == 0) first = _mm512_shuffle_epi8(rgb, _mm512_setzero_si512());
        differ = _mm512_or_si512(differ, _mm512_xor_si512(rgb, first));
        areas |= area[i];
    }
    const BOOL oneColour = n > 1 && !areas && !_mm512_test_epi8_mask(differ, differ);
    // The matched colour of the pixels that are not K only, in place of their cyan, magenta and
    // yellow.
    if (oneColour) {
        if (rules.Match) rules.Memo->MatchRows(*rules.Match, rows, 1, count, count, kOnly, levels);
        for (int i = 1; i < n; ++i) _mm512_store_si512(levels[i], _mm512_load_si512(levels[0]));
    } else if (rules.Match) {
        rules.Memo->MatchRows(*rules.Match, rows, n, count, lastCount, kOnly, levels);
    }
    return oneColour;
}

// Four sixteen-byte lanes read one by one into a vector: the matching writes its lanes sixteen
// bytes at a time, and one wider read of them would wait for those stores to reach the cache.
AVX512_VBMI_FORM inline __m512i LoadLanes(const Bytes16& a, const Bytes16& b, const Bytes16& c, const Bytes16& d) {
    __m512i v = _mm512_castsi128_si512(_mm_load_si128(&a.V));
    v = _mm512_inserti32x4(v, _mm_load_si128(&b.V), 1);
    v = _mm512_inserti32x4(v, _mm_load_si128(&c.V), 2);
    return _mm512_inserti32x4(v, _mm_load_si128(&d.V), 3);
}

// Lane ch of the turned lines stored as StoreTurnedTile stores channel ch (page_tiles.h); held:
// bit i set where byte i of any of the lines is not 0. Where the tile has fewer rows, a line's bytes
// Skip to Skip + Rows - 1 are put at its address.
AVX512_VBMI_FORM inline void StoreTurnedLanes(const __m512i turned[16], int ch, const TurnedTileLines& lines,
                                              uint64_t held) {
    if (lines.ClearPlanes && !(held >> (16 * ch) & 0xFFFFu)) return;
    // The line's place, step and lane in registers: the compiler cannot tell the plane stores from
    // the record and the tile.
    BYTE* line = lines.First[ch];
    const ptrdiff_t step = lines.LineStep, ahead = TILE_SIZE * lines.LineStep;
    const int count = lines.Count;
    const __m128i* lane = reinterpret_cast<const __m128i*>(turned) + ch;
    if (lines.Rows == TILE_SIZE) {
        for (int j = 0; j < count; ++j, line += step, lane += 4) {
            // The line that the next column of tiles writes, sixteen lines on, is asked for ahead.
            __builtin_prefetch(line + ahead, 1);
            _mm_storeu_si128(reinterpret_cast<__m128i*>(line), _mm_load_si128(lane));
        }
        return;
    }
    const __mmask16 rows = static_cast<__mmask16>(((1u << lines.Rows) - 1) << lines.Skip);
    line -= lines.Skip;
    for (int j = 0; j < count; ++j, line += step, lane += 4) {
        __builtin_prefetch(line + ahead, 1);
        _mm_mask_storeu_epi8(line, rows, _mm_load_si128(lane));
    }
}

} // namespace

BOOL WideSeparation(void) { return WideFormRuns(WIDE_AVX512_VBMI); }

AVX512_VBMI_FORM void WideSeparateTile(const SeparationRules& rules, const BYTE* const rows[16],
                                       const unsigned area[16], int tileRows, int count,
                                       BOOL backward, int channels, const TurnedTileLines& lines) {
    alignas(64) Bytes16 levels[16][4];
    const BOOL oneColour = SeparateRows(rules, rows, area, tileRows, count, count, levels);
    // Page row i in slot i, or 15 - i where the rows run backward; rows past the tile's are 0.
    __m512i turned[16];
    __m512i any = _mm512_setzero_si512();
    for (int i = 0; i < 16; ++i) {
        const int slot = backward ? 15 - i : i;
        turned[slot] = i < tileRows ? WorkLevelLanes(rules, _mm512_load_si512(levels[i])) : _mm512_setzero_si512();
        any = _mm512_or_si512(any, turned[slot]);
    }
    // A tile of zeros turned is itself, and so is a whole tile of one level per lane.
    if (_mm512_test_epi8_mask(any, any) && !(oneColour && tileRows == TILE_SIZE && count == TILE_SIZE)) TransposeLanes(turned);
    __m512i held = _mm512_setzero_si512();
    for (int j = 0; j < lines.Count; ++j) held = _mm512_or_si512(held, turned[j]);
    const uint64_t heldBytes = _mm512_test_epi8_mask(held, held);
    for (int ch = 0; ch < channels; ++ch) StoreTurnedLanes(turned, ch, lines, heldBytes);
}

AVX512_VBMI_FORM void WideSeparateRun(const SeparationRules& rules, const BYTE* const groups[4], const unsigned area[4],
                                      int count, int channels, const LineRun& run) {
    const int n = (count + 15) / 16;
    alignas(64) Bytes16 levels[4][4];
    SeparateRows(rules, groups, area, n, 16, count - 16 * (n - 1), levels);
    // Each channel's levels of the four groups side by side (groups past the run's are 0).
    for (int g = n; g < 4; ++g)
        for (int ch = 0; ch < 4; ++ch) levels[g][ch] = Zero16();
    __m512i channel[4];
    for (int ch = 0; ch < 4; ++ch) channel[ch] = LoadLanes(levels[0][ch], levels[1][ch], levels[2][ch], levels[3][ch]);
    // Where the columns run toward the line's start the run is reversed and ends at First.
    const uint64_t onPage = count == RUN_PIXELS ? ~0ull : (1ull << count) - 1;
    const uint64_t stored = run.Step < 0 ? onPage << (RUN_PIXELS - count) : onPage;
    for (int ch = 0; ch < channels; ++ch) {
        __m512i v = WorkLevelLanes(rules, channel[ch]);
        if (run.Step < 0) v = _mm512_permutexvar_epi8(_mm512_load_si512(kReverseIndex.B), v);
        if (run.ClearPlanes && !(_mm512_test_epi8_mask(v, v) & stored)) continue;
        BYTE* at = run.Step < 0 ? run.First[ch] - (RUN_PIXELS - 1) : run.First[ch];
        if (count == RUN_PIXELS)
            _mm512_storeu_si512(at, v);
        else
            _mm512_mask_storeu_epi8(at, stored, v);
    }
}

#else

BOOL WideSeparation(void) { return FALSE; }
void WideSeparateTile(const SeparationRules&, const BYTE* const*, const unsigned*, int, int, BOOL, int, const TurnedTileLines&) {}
void WideSeparateRun(const SeparationRules&, const BYTE* const*, const unsigned*, int, int, const LineRun&) {}

#endif
