// The byte transpose of sixteen 512-bit rows within each of their four 128-bit lanes: four 16 x 16
// tiles of bytes turned at once. Only for the passes built for AVX-512 (BW), which include this
// after the processor check's headers; the library itself stays baseline x86-64.
#pragma once

#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
#include "ras/pipeline/avx512_forms.h"

// Rows become columns within each 128-bit lane: byte j of lane k of row i goes to byte i of lane
// k of row j; the steps of Transpose16x16, four lanes at once.
AVX512_BW_FORM inline void TransposeLanes(__m512i rows[16]) {
    __m512i a[16], b[16], c[16];
    for (int k = 0; k < 8; ++k) {
        a[k] = _mm512_unpacklo_epi8(rows[2 * k], rows[2 * k + 1]);
        a[k + 8] = _mm512_unpackhi_epi8(rows[2 * k], rows[2 * k + 1]);
    }
    for (int h = 0; h < 2; ++h)
        for (int k = 0; k < 4; ++k) {
            b[8 * h + k] = _mm512_unpacklo_epi16(a[8 * h + 2 * k], a[8 * h + 2 * k + 1]);
            b[8 * h + k + 4] = _mm512_unpackhi_epi16(a[8 * h + 2 * k], a[8 * h + 2 * k + 1]);
        }
    for (int h = 0; h < 4; ++h)
        for (int k = 0; k < 2; ++k) {
            c[4 * h + 2 * k] = _mm512_unpacklo_epi32(b[4 * h + 2 * k], b[4 * h + 2 * k + 1]);
            c[4 * h + 2 * k + 1] = _mm512_unpackhi_epi32(b[4 * h + 2 * k], b[4 * h + 2 * k + 1]);
        }
    for (int h = 0; h < 4; ++h)
        for (int p = 0; p < 2; ++p) {
            rows[4 * h + 2 * p] = _mm512_unpacklo_epi64(c[4 * h + p], c[4 * h + 2 + p]);
            rows[4 * h + 2 * p + 1] = _mm512_unpackhi_epi64(c[4 * h + p], c[4 * h + 2 + p]);
        }
}

#endif
