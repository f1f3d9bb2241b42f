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

// The levels of sixteen pixels before matching, in the lanes of Bytes16 levels[4]: cyan, magenta
// and yellow (255 - red, green, blue; 0 where the pixel is K only or prints no ink) in lanes 0 to
// 2, 255 in lane 3 where it is K only; *kOnly gets bit i set where pixel i is K only.
AVX512_VBMI_FORM inline __m512i SeparateLanes(const SeparationRules& rules, const BYTE* pixels,
                                              unsigned area, unsigned* kOnly) {
    const __m512i rgb = _mm512_permutexvar_epi8(_mm512_load_si512(kChannelIndex.B), _mm512_maskz_loadu_epi8(kRowBytes, pixels));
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

// Lane Ch of the turned lines stored as StoreTurnedTile stores channel Ch (page_tiles.h); held:
// bit i set where byte i of any of the lines is not 0.
template <int Ch>
AVX512_VBMI_FORM inline void StoreTurnedLanes(const __m512i turned[16],
                                              const TurnedTileLines& lines, uint64_t held) {
    if (lines.ClearPlanes && !(held >> (16 * Ch) & 0xFFFFu)) return;
    BYTE* line = lines.First[Ch];
    for (int j = 0; j < lines.Count; ++j, line += lines.LineStep) {
        // The line that the next column of tiles writes, sixteen lines on, is asked for ahead.
        __builtin_prefetch(line + TILE_SIZE * lines.LineStep, 1);
        const __m128i v = Ch == 0 ? _mm512_castsi512_si128(turned[j]) : _mm512_extracti32x4_epi32(turned[j], Ch);
        if (lines.Rows == TILE_SIZE) {
            _mm_storeu_si128(reinterpret_cast<__m128i*>(line), v);
        } else {
            alignas(16) BYTE bytes[TILE_SIZE];
            _mm_store_si128(reinterpret_cast<__m128i*>(bytes), v);
            memcpy(line, bytes + lines.Skip, static_cast<size_t>(lines.Rows));
        }
    }
}

} // namespace

BOOL WideSeparation(void) { return WideFormRuns(WIDE_AVX512_VBMI); }

AVX512_VBMI_FORM void WideSeparateTile(const SeparationRules& rules, const BYTE* const rows[16],
                                       const unsigned area[16], int tileRows, int count,
                                       BOOL backward, int channels, const TurnedTileLines& lines) {
    alignas(64) Bytes16 levels[16][4];
    // All rows first, then their matching: the rows' pixels (sixteen rows far apart) are asked
    // for together rather than one at a time between the matches.
    unsigned kOnly[16];
    for (int i = 0; i < tileRows; ++i) _mm512_store_si512(levels[i], SeparateLanes(rules, rows[i], area[i], &kOnly[i]));
    // The matched colour of the pixels that are not K only, in place of their cyan, magenta and
    // yellow.
    if (rules.Match)
        for (int i = 0; i < tileRows; ++i)
            rules.Memo->MatchSixteen(*rules.Match, rows[i], count, kOnly[i], &levels[i][0], &levels[i][1], &levels[i][2]);
    // Page row i in slot i, or 15 - i where the rows run backward; rows past the tile's are 0.
    __m512i turned[16];
    __m512i any = _mm512_setzero_si512();
    for (int i = 0; i < 16; ++i) {
        const int slot = backward ? 15 - i : i;
        turned[slot] = i < tileRows ? WorkLevelLanes(rules, _mm512_load_si512(levels[i])) : _mm512_setzero_si512();
        any = _mm512_or_si512(any, turned[slot]);
    }
    // A tile of zeros turned is itself.
    if (_mm512_test_epi8_mask(any, any)) TransposeLanes(turned);
    __m512i held = _mm512_setzero_si512();
    for (int j = 0; j < lines.Count; ++j) held = _mm512_or_si512(held, turned[j]);
    const uint64_t heldBytes = _mm512_test_epi8_mask(held, held);
    StoreTurnedLanes<0>(turned, lines, heldBytes);
    if (channels > 1) StoreTurnedLanes<1>(turned, lines, heldBytes);
    if (channels > 2) StoreTurnedLanes<2>(turned, lines, heldBytes);
    if (channels > 3) StoreTurnedLanes<3>(turned, lines, heldBytes);
}

#else

BOOL WideSeparation(void) { return FALSE; }
void WideSeparateTile(const SeparationRules&, const BYTE* const*, const unsigned*, int, int, BOOL, int, const TurnedTileLines&) {}

#endif
