#include "ras/pipeline/head_packing_wide.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

#include "ras/pipeline/head_packing.h"
#include "ras/pipeline/wide_forms.h"

#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
#include "ras/pipeline/avx512_forms.h"

namespace {

// Byte orders of 64 positions before the byte tests: a test's mask gives position 8q + 7 - b of
// the vector at bit b of byte q, so each group of eight is put in reverse, the lowest head
// position on bit 7 as the head wants it.
struct ByteOrders {
    // The 672-dot head: byte i takes position i ^ 7 (within its 16-byte lane, as the shuffle reads).
    alignas(64) BYTE Reversed[64];
    // The interleaved head: output byte q takes positions 4q to 4q + 3 of the low half (from byte
    // 0 of the first table) on its masks 0x80, 0x20, 0x08, 0x02 and of the high half (from byte 64,
    // the second table) on 0x40, 0x10, 0x04, 0x01.
    alignas(64) BYTE Interleaved[64];
    constexpr ByteOrders() : Reversed(), Interleaved() {
        for (int i = 0; i < 64; ++i) {
            Reversed[i] = static_cast<BYTE>((i ^ 7) & 15);
            const int q = i / 8, bit = i % 8, r = (7 - bit) / 2;
            Interleaved[i] = static_cast<BYTE>((bit % 2 ? 0 : 64) + 4 * q + r);
        }
    }
};
constexpr ByteOrders kOrders;

// Bits 0 to n - 1.
inline uint64_t LowBits(int n) { return n >= 64 ? ~0ull : (1ull << n) - 1; }

// Head positions p to p + n - 1 (n at most 64) of a line whose levels sit on positions first to
// end - 1; all other positions read 0. The masked load touches only the levels' own bytes.
AVX512_VBMI_FORM inline __m512i PositionsAt(const BYTE* levels, int first, int end, int p, int n) {
    const int from = std::clamp(first - p, 0, n), to = std::clamp(end - p, from, n);
    const uintptr_t at = reinterpret_cast<uintptr_t>(levels) + static_cast<uintptr_t>(static_cast<intptr_t>(p - first));
    return _mm512_maskz_loadu_epi8(LowBits(to) & ~LowBits(from), reinterpret_cast<const void*>(at));
}

// Bit j of the 64 bytes as the first Bytes (at most eight) bytes of bit plane j, for each of the
// first Planes planes.
template <int Bytes, int Planes>
AVX512_VBMI_FORM inline void PutPlanes(__m512i ordered, BYTE* out, int planeBytes) {
    for (int j = 0; j < Planes; ++j) {
        const uint64_t bits = _mm512_test_epi8_mask(ordered, _mm512_set1_epi8(static_cast<char>(1 << j)));
        memcpy(out + j * planeBytes, &bits, Bytes);
    }
}

// The packing's steps from the head's positions as at(p, n) reads them: positions p to p + n - 1
// (n is 64, or 32 for the interleaved head's halves and the 672-dot head's last step), into the
// first Planes bit planes.
template <int Planes, class Positions>
AVX512_VBMI_FORM inline void PackSteps(int family, const Positions& at, BYTE* out) {
    const int planeBytes = HeadBitPlaneBytes(family);
    if (family == PRINTER_FAMILY_OLDER) {
        // Output byte n holds positions 8n to 8n + 7; the last step has 32 positions.
        const __m512i reversed = _mm512_load_si512(kOrders.Reversed);
        int p = 0;
        for (; p + 64 <= HEAD_POSITIONS; p += 64) PutPlanes<8, Planes>(_mm512_shuffle_epi8(at(p, 64), reversed), out + p / 8, planeBytes);
        static_assert(HEAD_POSITIONS % 64 == 32, "the 672-dot head ends on half a step");
        PutPlanes<4, Planes>(_mm512_shuffle_epi8(at(p, 32), reversed), out + p / 8, planeBytes);
        return;
    }
    // Output byte n holds positions 4n - 96 to 4n - 93 and 4n + 288 to 4n + 291.
    const __m512i interleaved = _mm512_load_si512(kOrders.Interleaved);
    for (int n = 0; n < planeBytes; n += 8)
        PutPlanes<8, Planes>(_mm512_permutex2var_epi8(at(4 * n - 96, 32), interleaved, at(4 * n + 288, 32)), out + n, planeBytes);
}

// A line's levels on positions first to end - 1, read by masked loads.
struct LevelsFrom {
    const BYTE* Levels;
    int First, End;
    AVX512_VBMI_FORM __m512i operator()(int p, int n) const {
        return PositionsAt(Levels, First, End, p, n);
    }
};

// A line laid on the head's positions (WideHeadLine), read by aligned loads.
struct LaidOnHead {
    const BYTE* Positions;
    AVX512_VBMI_FORM __m512i operator()(int p, int n) const {
        return n == 64 ? _mm512_load_si512(Positions + p)
                       : _mm512_castsi256_si512(_mm256_load_si256(reinterpret_cast<const __m256i*>(Positions + p)));
    }
};

} // namespace

AVX512_VBMI_FORM void WidePackHeadColour(int family, int first, const BYTE* levels, int count,
                                         BYTE* out) {
    PackSteps<COLOUR_BIT_PLANES>(family, LevelsFrom{levels, first, std::min(first + std::max(count, 0), HEAD_POSITIONS)}, out);
}

AVX512_VBMI_FORM void WidePackHeadLine(int family, const BYTE* positions, BYTE* out) {
    PackSteps<COLOUR_BIT_PLANES>(family, LaidOnHead{positions}, out);
}

AVX512_VBMI_FORM void WidePackHeadResinLine(int family, const BYTE* positions, BYTE* out) {
    PackSteps<1>(family, LaidOnHead{positions}, out);
}

BOOL WideHeadPacking(void) { return WideFormRuns(WIDE_AVX512_VBMI); }

#else

BOOL WideHeadPacking(void) { return FALSE; }
void WidePackHeadColour(int, int, const BYTE*, int, BYTE*) {}
void WidePackHeadLine(int, const BYTE*, BYTE*) {}
void WidePackHeadResinLine(int, const BYTE*, BYTE*) {}

#endif
