#include "gdi/channel_tables.hpp"

#include <cstdint>

#if defined(__x86_64__)
#include <immintrin.h>
#endif

namespace plat::gdi {
namespace {

void MapBaseline(const BYTE* in, BYTE* out, size_t pixels, const ChannelTables& t) {
    const BYTE *t0 = t.byte[0], *t1 = t.byte[1], *t2 = t.byte[2];
    for (; pixels > 0; --pixels, in += 3, out += 3) {
        const BYTE a = t0[in[0]], b = t1[in[1]], c = t2[in[2]];
        out[0] = a;
        out[1] = b;
        out[2] = c;
    }
}

#if defined(__x86_64__)

#define WIDE_CHANNEL_TARGET __attribute__((target("avx512f,avx512bw,avx512vbmi")))

// Bit i set where byte i of a 64-byte block is of the channel, for a block that starts `phase`
// bytes into a pixel. 64 = 3 x 21 + 1, so each block starts one byte further into its pixel.
constexpr uint64_t ChannelBits(int phase, int channel) {
    uint64_t bits = 0;
    for (int i = 0; i < 64; ++i)
        if ((phase + i) % 3 == channel) bits |= uint64_t(1) << i;
    return bits;
}

constexpr uint64_t kChannelBits[3][3] = {
    {ChannelBits(0, 0), ChannelBits(0, 1), ChannelBits(0, 2)},
    {ChannelBits(1, 0), ChannelBits(1, 1), ChannelBits(1, 2)},
    {ChannelBits(2, 0), ChannelBits(2, 1), ChannelBits(2, 2)},
};

// A table of 256 bytes in four registers: a two-register permute looks up 128 entries by the
// low seven bits of each byte, and the top bit picks the half.
struct WideTable {
    __m512i quarter[4];
};

WIDE_CHANNEL_TARGET __m512i LookUp(const WideTable& t, __m512i x, __mmask64 upperHalf) {
    const __m512i lower = _mm512_permutex2var_epi8(t.quarter[0], x, t.quarter[1]);
    const __m512i upper = _mm512_permutex2var_epi8(t.quarter[2], x, t.quarter[3]);
    return _mm512_mask_blend_epi8(upperHalf, lower, upper);
}

// Each channel's table looks up the whole block; the block's bytes take their own channel's.
WIDE_CHANNEL_TARGET __m512i MapBlock(const WideTable (&t)[3], __m512i x, const uint64_t (&channel)[3]) {
    const __mmask64 upperHalf = _mm512_movepi8_mask(x);
    __m512i out = LookUp(t[0], x, upperHalf);
    out = _mm512_mask_mov_epi8(out, channel[1], LookUp(t[1], x, upperHalf));
    return _mm512_mask_mov_epi8(out, channel[2], LookUp(t[2], x, upperHalf));
}

WIDE_CHANNEL_TARGET void MapWide(const BYTE* in, BYTE* out, size_t pixels, const ChannelTables& tables) {
    WideTable t[3];
    for (int c = 0; c < 3; ++c)
        for (int q = 0; q < 4; ++q) t[c].quarter[q] = _mm512_loadu_si512(tables.byte[c] + 64 * q);
    const size_t bytes = pixels * 3;
    size_t at = 0;
    int phase = 0;
    for (; at + 64 <= bytes; at += 64, phase = phase == 2 ? 0 : phase + 1)
        _mm512_storeu_si512(out + at, MapBlock(t, _mm512_loadu_si512(in + at), kChannelBits[phase]));
    if (at < bytes) { // the last bytes of the run, read and written under a mask
        const __mmask64 rest = (uint64_t(1) << (bytes - at)) - 1;
        const __m512i last = _mm512_maskz_loadu_epi8(rest, in + at);
        _mm512_mask_storeu_epi8(out + at, rest, MapBlock(t, last, kChannelBits[phase]));
    }
}

#endif

} // namespace

bool WideChannelPassAvailable() {
#if defined(__x86_64__)
    static const bool available = [] {
        __builtin_cpu_init();
        return __builtin_cpu_supports("avx512bw") && __builtin_cpu_supports("avx512vbmi");
    }();
    return available;
#else
    return false;
#endif
}

void MapChannelBytesWith(ChannelPass pass, const BYTE* in, BYTE* out, size_t pixels, const ChannelTables& tables) {
#if defined(__x86_64__)
    if (pass == ChannelPass::Wide && WideChannelPassAvailable()) return MapWide(in, out, pixels, tables);
#endif
    MapBaseline(in, out, pixels, tables);
}

void MapChannelBytes(const BYTE* in, BYTE* out, size_t pixels, const ChannelTables& tables) {
    MapChannelBytesWith(ChannelPass::Wide, in, out, pixels, tables);
}

} // namespace plat::gdi
