// Sixteen bytes worked on at once: SSE2 where the processor has it, plain loops elsewhere. Only
// the few operations the page pipeline's line passes need.
#pragma once

#include <cstdint>
#include <cstring>

#include "plat/types.h"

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
