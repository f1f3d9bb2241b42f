#include "ras/pipeline/page_tiles_wide.h"

#include "ras/pipeline/wide_forms.h"

#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
#include "ras/pipeline/avx512_forms.h"

#include "ras/pipeline/page_tiles_lanes.h"

BOOL WidePageTiles(void) { return WideFormRuns(WIDE_AVX512_BW); }

AVX512_BW_FORM BOOL WideTurnPixelRows(const BYTE* const rows[16], BOOL backward, Bytes16* bytes) {
    // The three 16-byte blocks of a row in lanes 0 to 2; the masked load reads only the row's 48
    // bytes, lane 3 is 0 and never stored.
    constexpr __mmask64 kRowBytes = (1ull << 48) - 1;
    __m512i turned[16];
    __m512i all = _mm512_set1_epi8(-1);
    for (int i = 0; i < 16; ++i) {
        const int slot = backward ? 15 - i : i;
        turned[slot] = _mm512_maskz_loadu_epi8(kRowBytes, rows[i]);
        all = _mm512_and_si512(all, turned[slot]);
    }
    // White pixels turned are themselves.
    const BOOL white = (_mm512_cmpeq_epi8_mask(all, _mm512_set1_epi8(-1)) & kRowBytes) == kRowBytes;
    if (!white) TransposeLanes(turned);
    for (int q = 0; q < 16; ++q) {
        _mm_storeu_si128(reinterpret_cast<__m128i*>(&bytes[q]), _mm512_castsi512_si128(turned[q]));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(&bytes[16 + q]), _mm512_extracti32x4_epi32(turned[q], 1));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(&bytes[32 + q]), _mm512_extracti32x4_epi32(turned[q], 2));
    }
    return white;
}

#else

BOOL WidePageTiles(void) { return FALSE; }
BOOL WideTurnPixelRows(const BYTE* const*, BOOL, Bytes16*) { return FALSE; }

#endif
