// Sixteen bytes worked on at once: SSE2 where the processor has it, plain loops elsewhere. Only
// the few operations the page pipeline's line passes need.
#pragma once

#include <cstdint>
#include <cstring>

#include "plat/types.h"

// Line passes written for the compiler's vectoriser are built twice on x86-64: for the baseline
// processor and for processors with 32-byte vectors (AVX2); the loader picks the build that the
// processor runs.
#if defined(__x86_64__) && defined(__ELF__) && (defined(__GNUC__) || defined(__clang__))
#define WIDE_VECTOR_PASS __attribute__((target_clones("avx2", "default")))
#else
#define WIDE_VECTOR_PASS
#endif

#if defined(__SSE2__)
#include <emmintrin.h>

struct Bytes16 {
    __m128i V;
};

inline Bytes16 Load16(const BYTE* p) { return {_mm_loadu_si128(reinterpret_cast<const __m128i*>(p))}; }
inline void Store16(BYTE* p, Bytes16 a) { _mm_storeu_si128(reinterpret_cast<__m128i*>(p), a.V); }
inline Bytes16 Zero16() { return {_mm_setzero_si128()}; }
inline Bytes16 Or16(Bytes16 a, Bytes16 b) { return {_mm_or_si128(a.V, b.V)}; }
inline bool IsZero16(Bytes16 a) { return _mm_movemask_epi8(_mm_cmpeq_epi8(a.V, _mm_setzero_si128())) == 0xFFFF; }
// Bit i set where byte i equals value.
inline unsigned ByteIs16(Bytes16 a, BYTE value) {
    return static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(a.V, _mm_set1_epi8(static_cast<char>(value)))));
}
inline Bytes16 And16(Bytes16 a, Bytes16 b) { return {_mm_and_si128(a.V, b.V)}; }
// a without the bits of b.
inline Bytes16 AndNot16(Bytes16 a, Bytes16 b) { return {_mm_andnot_si128(b.V, a.V)}; }
inline Bytes16 Splat16(BYTE value) { return {_mm_set1_epi8(static_cast<char>(value))}; }
// 255 - every byte.
inline Bytes16 Invert16(Bytes16 a) { return {_mm_xor_si128(a.V, _mm_set1_epi8(-1))}; }
// Every byte shifted right by N.
template <int N>
inline Bytes16 ShiftRight16(Bytes16 a) {
    return {_mm_and_si128(_mm_srli_epi16(a.V, N), _mm_set1_epi8(static_cast<char>(0xFF >> N)))};
}
// 255 where the bytes are equal, else 0.
inline Bytes16 Equal16(Bytes16 a, Bytes16 b) { return {_mm_cmpeq_epi8(a.V, b.V)}; }
// Bit i set where byte i has its top bit set.
inline unsigned TopBits16(Bytes16 a) { return static_cast<unsigned>(_mm_movemask_epi8(a.V)); }
// (a x A + b x B + c x C) >> 8 of every byte; A + B + C at most 257.
template <int A, int B, int C>
inline Bytes16 WeightedSum16(Bytes16 a, Bytes16 b, Bytes16 c) {
    const __m128i zero = _mm_setzero_si128();
    auto half = [](__m128i x, __m128i y, __m128i z) {
        const __m128i sum = _mm_add_epi16(_mm_add_epi16(_mm_mullo_epi16(x, _mm_set1_epi16(A)), _mm_mullo_epi16(y, _mm_set1_epi16(B))),
                                          _mm_mullo_epi16(z, _mm_set1_epi16(C)));
        return _mm_srli_epi16(sum, 8);
    };
    const __m128i low = half(_mm_unpacklo_epi8(a.V, zero), _mm_unpacklo_epi8(b.V, zero), _mm_unpacklo_epi8(c.V, zero));
    const __m128i high = half(_mm_unpackhi_epi8(a.V, zero), _mm_unpackhi_epi8(b.V, zero), _mm_unpackhi_epi8(c.V, zero));
    return {_mm_packus_epi16(low, high)};
}
// Sixteen pixels of three bytes each (48 bytes) split into their first, second and third bytes.
inline void Deinterleave3x16(const BYTE* p, Bytes16* first, Bytes16* second, Bytes16* third) {
    const __m128i t00 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
    const __m128i t01 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 16));
    const __m128i t02 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 32));
    // Each round interleaves bytes from the three registers' halves; four rounds sort them.
    const __m128i t10 = _mm_unpacklo_epi8(t00, _mm_unpackhi_epi64(t01, t01));
    const __m128i t11 = _mm_unpacklo_epi8(_mm_unpackhi_epi64(t00, t00), t02);
    const __m128i t12 = _mm_unpacklo_epi8(t01, _mm_unpackhi_epi64(t02, t02));
    const __m128i t20 = _mm_unpacklo_epi8(t10, _mm_unpackhi_epi64(t11, t11));
    const __m128i t21 = _mm_unpacklo_epi8(_mm_unpackhi_epi64(t10, t10), t12);
    const __m128i t22 = _mm_unpacklo_epi8(t11, _mm_unpackhi_epi64(t12, t12));
    const __m128i t30 = _mm_unpacklo_epi8(t20, _mm_unpackhi_epi64(t21, t21));
    const __m128i t31 = _mm_unpacklo_epi8(_mm_unpackhi_epi64(t20, t20), t22);
    const __m128i t32 = _mm_unpacklo_epi8(t21, _mm_unpackhi_epi64(t22, t22));
    first->V = _mm_unpacklo_epi8(t30, _mm_unpackhi_epi64(t31, t31));
    second->V = _mm_unpacklo_epi8(_mm_unpackhi_epi64(t30, t30), t32);
    third->V = _mm_unpacklo_epi8(t31, _mm_unpackhi_epi64(t32, t32));
}
// The reverse of Deinterleave3x16: sixteen pixels of three bytes each stored at p (48 bytes). Each
// round undoes one round of the split, taking the even and the odd bytes of its registers apart.
inline void Interleave3x16(Bytes16 first, Bytes16 second, Bytes16 third, BYTE* p) {
    const __m128i even = _mm_set1_epi16(0x00FF);
    __m128i t0 = first.V, t1 = second.V, t2 = third.V;
    for (int round = 0; round < 4; ++round) {
        const __m128i u0 = _mm_packus_epi16(_mm_and_si128(t0, even), _mm_and_si128(t1, even));
        const __m128i u1 = _mm_packus_epi16(_mm_and_si128(t2, even), _mm_srli_epi16(t0, 8));
        const __m128i u2 = _mm_packus_epi16(_mm_srli_epi16(t1, 8), _mm_srli_epi16(t2, 8));
        t0 = u0, t1 = u1, t2 = u2;
    }
    _mm_storeu_si128(reinterpret_cast<__m128i*>(p), t0);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(p + 16), t1);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(p + 32), t2);
}
// Rows become columns: byte j of row i goes to byte i of row j.
inline void Transpose16x16(Bytes16 rows[16]) {
    __m128i a[16], b[16], c[16];
    for (int k = 0; k < 8; ++k) { // columns 0-7 (a[k]) and 8-15 (a[k + 8]) of rows 2k, 2k + 1
        a[k] = _mm_unpacklo_epi8(rows[2 * k].V, rows[2 * k + 1].V);
        a[k + 8] = _mm_unpackhi_epi8(rows[2 * k].V, rows[2 * k + 1].V);
    }
    for (int h = 0; h < 2; ++h) // b[8h + 4q + k]: columns 8h + 4q to 8h + 4q + 3 of rows 4k to 4k + 3
        for (int k = 0; k < 4; ++k) {
            b[8 * h + k] = _mm_unpacklo_epi16(a[8 * h + 2 * k], a[8 * h + 2 * k + 1]);
            b[8 * h + k + 4] = _mm_unpackhi_epi16(a[8 * h + 2 * k], a[8 * h + 2 * k + 1]);
        }
    for (int h = 0; h < 4; ++h) // c[4h + 2k + p]: columns 4h + 2p and 4h + 2p + 1 of rows 8k to 8k + 7
        for (int k = 0; k < 2; ++k) {
            c[4 * h + 2 * k] = _mm_unpacklo_epi32(b[4 * h + 2 * k], b[4 * h + 2 * k + 1]);
            c[4 * h + 2 * k + 1] = _mm_unpackhi_epi32(b[4 * h + 2 * k], b[4 * h + 2 * k + 1]);
        }
    for (int h = 0; h < 4; ++h)
        for (int p = 0; p < 2; ++p) {
            rows[4 * h + 2 * p].V = _mm_unpacklo_epi64(c[4 * h + p], c[4 * h + 2 + p]);
            rows[4 * h + 2 * p + 1].V = _mm_unpackhi_epi64(c[4 * h + p], c[4 * h + 2 + p]);
        }
}
// Unsigned bytes: (a + b + 1) / 2, and sums, differences and minimums held to 0..255.
inline Bytes16 AverageUp16(Bytes16 a, Bytes16 b) { return {_mm_avg_epu8(a.V, b.V)}; }
inline Bytes16 AddSat16(Bytes16 a, Bytes16 b) { return {_mm_adds_epu8(a.V, b.V)}; }
inline Bytes16 SubSat16(Bytes16 a, Bytes16 b) { return {_mm_subs_epu8(a.V, b.V)}; }
inline Bytes16 Min16(Bytes16 a, Bytes16 b) { return {_mm_min_epu8(a.V, b.V)}; }
// Bytes 0 to 7 (low) or 8 to 15 (high) of a and b, taken in turn: a0, b0, a1, b1, ...
inline Bytes16 InterleaveLow16(Bytes16 a, Bytes16 b) { return {_mm_unpacklo_epi8(a.V, b.V)}; }
inline Bytes16 InterleaveHigh16(Bytes16 a, Bytes16 b) { return {_mm_unpackhi_epi8(a.V, b.V)}; }
// The bytes in the opposite order.
inline Bytes16 Reverse16(Bytes16 a) {
    __m128i v = _mm_shuffle_epi32(a.V, _MM_SHUFFLE(0, 1, 2, 3));
    v = _mm_shufflehi_epi16(_mm_shufflelo_epi16(v, _MM_SHUFFLE(2, 3, 0, 1)), _MM_SHUFFLE(2, 3, 0, 1));
    return {_mm_or_si128(_mm_slli_epi16(v, 8), _mm_srli_epi16(v, 8))};
}
// Bit J of every byte, byte i's in bit i of the result.
template <int J>
inline unsigned BitOfEach16(Bytes16 a) {
    // Within a 16-bit lane the shift carries the low byte's bits into the high byte's low bits
    // only; each byte's top bit is its own bit J.
    return static_cast<unsigned>(_mm_movemask_epi8(_mm_slli_epi16(a.V, 7 - J)));
}

#else

struct Bytes16 {
    BYTE B[16];
};

inline Bytes16 Load16(const BYTE* p) {
    Bytes16 a;
    memcpy(a.B, p, 16);
    return a;
}
inline void Store16(BYTE* p, Bytes16 a) { memcpy(p, a.B, 16); }
inline Bytes16 Zero16() { return Bytes16{}; }
inline Bytes16 Or16(Bytes16 a, Bytes16 b) {
    for (int i = 0; i < 16; ++i) a.B[i] |= b.B[i];
    return a;
}
inline bool IsZero16(Bytes16 a) {
    for (BYTE b : a.B)
        if (b) return false;
    return true;
}
inline unsigned ByteIs16(Bytes16 a, BYTE value) {
    unsigned bits = 0;
    for (int i = 0; i < 16; ++i) bits |= (a.B[i] == value ? 1u : 0u) << i;
    return bits;
}
template <class F>
inline Bytes16 EachByte16(Bytes16 a, Bytes16 b, F f) {
    for (int i = 0; i < 16; ++i) a.B[i] = static_cast<BYTE>(f(a.B[i], b.B[i]));
    return a;
}
inline Bytes16 And16(Bytes16 a, Bytes16 b) { return EachByte16(a, b, [](BYTE x, BYTE y) { return x & y; }); }
inline Bytes16 AndNot16(Bytes16 a, Bytes16 b) { return EachByte16(a, b, [](BYTE x, BYTE y) { return x & ~y; }); }
inline Bytes16 AverageUp16(Bytes16 a, Bytes16 b) { return EachByte16(a, b, [](BYTE x, BYTE y) { return (x + y + 1) / 2; }); }
inline Bytes16 AddSat16(Bytes16 a, Bytes16 b) {
    return EachByte16(a, b, [](BYTE x, BYTE y) { return x + y > 255 ? 255 : x + y; });
}
inline Bytes16 SubSat16(Bytes16 a, Bytes16 b) { return EachByte16(a, b, [](BYTE x, BYTE y) { return x > y ? x - y : 0; }); }
inline Bytes16 Min16(Bytes16 a, Bytes16 b) { return EachByte16(a, b, [](BYTE x, BYTE y) { return x < y ? x : y; }); }
inline Bytes16 Splat16(BYTE value) {
    Bytes16 a;
    memset(a.B, value, 16);
    return a;
}
inline Bytes16 Invert16(Bytes16 a) { return EachByte16(a, a, [](BYTE x, BYTE) { return 255 - x; }); }
template <int N>
inline Bytes16 ShiftRight16(Bytes16 a) { return EachByte16(a, a, [](BYTE x, BYTE) { return x >> N; }); }
inline Bytes16 Equal16(Bytes16 a, Bytes16 b) { return EachByte16(a, b, [](BYTE x, BYTE y) { return x == y ? 255 : 0; }); }
inline unsigned TopBits16(Bytes16 a) {
    unsigned bits = 0;
    for (int i = 0; i < 16; ++i) bits |= static_cast<unsigned>(a.B[i] >> 7) << i;
    return bits;
}
template <int A, int B, int C>
inline Bytes16 WeightedSum16(Bytes16 a, Bytes16 b, Bytes16 c) {
    for (int i = 0; i < 16; ++i) a.B[i] = static_cast<BYTE>((A * a.B[i] + B * b.B[i] + C * c.B[i]) >> 8);
    return a;
}
inline void Deinterleave3x16(const BYTE* p, Bytes16* first, Bytes16* second, Bytes16* third) {
    for (int i = 0; i < 16; ++i) first->B[i] = p[3 * i], second->B[i] = p[3 * i + 1], third->B[i] = p[3 * i + 2];
}
inline void Interleave3x16(Bytes16 first, Bytes16 second, Bytes16 third, BYTE* p) {
    for (int i = 0; i < 16; ++i) p[3 * i] = first.B[i], p[3 * i + 1] = second.B[i], p[3 * i + 2] = third.B[i];
}
inline void Transpose16x16(Bytes16 rows[16]) {
    for (int i = 0; i < 16; ++i)
        for (int j = i + 1; j < 16; ++j) {
            const BYTE t = rows[i].B[j];
            rows[i].B[j] = rows[j].B[i];
            rows[j].B[i] = t;
        }
}
inline Bytes16 InterleaveLow16(Bytes16 a, Bytes16 b) {
    Bytes16 r;
    for (int i = 0; i < 8; ++i) r.B[2 * i] = a.B[i], r.B[2 * i + 1] = b.B[i];
    return r;
}
inline Bytes16 InterleaveHigh16(Bytes16 a, Bytes16 b) {
    Bytes16 r;
    for (int i = 0; i < 8; ++i) r.B[2 * i] = a.B[8 + i], r.B[2 * i + 1] = b.B[8 + i];
    return r;
}
inline Bytes16 Reverse16(Bytes16 a) {
    Bytes16 r;
    for (int i = 0; i < 16; ++i) r.B[i] = a.B[15 - i];
    return r;
}
template <int J>
inline unsigned BitOfEach16(Bytes16 a) {
    unsigned bits = 0;
    for (int i = 0; i < 16; ++i) bits |= ((a.B[i] >> J) & 1u) << i;
    return bits;
}

#endif
