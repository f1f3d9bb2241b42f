#include "ras/pipeline/sharpening_wide.h"

#include <cstring>

#include "ras/pipeline/wide_forms.h"

BOOL PrepareWideLineSteps(int first, int width, int dots, int end, WideLineSteps* steps) {
    if (!WideFormRuns(WIDE_AVX512_VBMI) || first < 0 || width < 1 || first + width > 64 * WIDE_LINE_STEPS) return FALSE;
    steps->First = first;
    steps->Count = (first + width + 63) / 64;
    for (int k = 0; k < steps->Count; ++k) {
        uint64_t onLine = 0, written = 0, ends = 0;
        for (int lane = 0; lane < 64; ++lane) {
            const int position = 64 * k + lane, dot = position - first;
            const uint64_t bit = 1ull << lane;
            if (dot >= 0 && dot < width) onLine |= bit;
            if (dot >= 0 && dot < dots && position < end) written |= bit;
            if (dot == 0 || dot == width - 1) ends |= bit;
        }
        steps->OnLine[k] = onLine;
        steps->Written[k] = written;
        steps->Ends[k] = ends;
    }
    return TRUE;
}

void ClearWideHeadLine(WideHeadLine* head) { memset(head->Bytes, 0, sizeof head->Bytes); }

#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
#include "ras/pipeline/avx512_forms.h"

namespace {

// Byte orders that move a line one position: lane i takes lane i - 1 of the pair (previous,
// current), or lane i + 1 of the pair (current, next).
struct NeighbourOrders {
    alignas(64) BYTE Left[64];
    alignas(64) BYTE Right[64];
    constexpr NeighbourOrders() : Left(), Right() {
        for (int i = 0; i < 64; ++i) {
            Left[i] = static_cast<BYTE>(63 + i);
            Right[i] = static_cast<BYTE>(i + 1);
        }
    }
};
constexpr NeighbourOrders kNeighbours;

// Kernel {4, 1, 2} in bytes, as SharpenLineInBytes works it (sharpening.cpp): 2 v - m with
// m = (a + b + 1) / 2, negatives 0, held to top.
AVX512_VBMI_FORM inline __m512i Sharpened(__m512i v, __m512i a, __m512i b, __m512i top) {
    const __m512i m = _mm512_avg_epu8(a, b);
    return _mm512_min_epu8(_mm512_adds_epu8(_mm512_subs_epu8(v, _mm512_subs_epu8(m, v)), _mm512_subs_epu8(v, m)), top);
}

// The same where v, a and b are at most 127, as the horizontal pass finds them after a vertical
// pass held below a limit of at most 128: 2 v is then a byte, and the saturating subtraction of m
// gives 0 for the negatives.
AVX512_VBMI_FORM inline __m512i SharpenedBelow128(__m512i v, __m512i a, __m512i b, __m512i top) {
    return _mm512_min_epu8(_mm512_subs_epu8(_mm512_add_epi8(v, v), _mm512_avg_epu8(a, b)), top);
}

// The 64 dots of a line under step k's lanes; lanes off the line read 0 and touch no memory.
AVX512_VBMI_FORM inline __m512i DotsAt(const WideLineSteps& steps, int k, const BYTE* line) {
    const intptr_t dot = 64 * k - steps.First;
    const uintptr_t at = reinterpret_cast<uintptr_t>(line) + static_cast<uintptr_t>(dot);
    return _mm512_maskz_loadu_epi8(steps.OnLine[k], reinterpret_cast<const void*>(at));
}

// Step k's dots after the vertical pass (as they are without above); 0 past the last step.
AVX512_VBMI_FORM inline __m512i Column(const WideLineSteps& steps, int k, const BYTE* above,
                                       const BYTE* line, const BYTE* below, __m512i top) {
    if (k >= steps.Count) return _mm512_setzero_si512();
    const __m512i v = DotsAt(steps, k, line);
    return above ? Sharpened(v, DotsAt(steps, k, above), DotsAt(steps, k, below), top) : v;
}

// WideSharpenLine's steps; Below128: the horizontal pass may take SharpenedBelow128.
template <bool Below128>
AVX512_VBMI_FORM __attribute__((always_inline)) inline BOOL SharpenSteps(const WideLineSteps& steps, const BYTE* above,
                                                                       const BYTE* line, const BYTE* below, BOOL sharpen,
                                                                       __m512i top, BYTE* out) {
    const __m512i left = _mm512_load_si512(kNeighbours.Left), right = _mm512_load_si512(kNeighbours.Right);
    __m512i previous = _mm512_setzero_si512(), current = Column(steps, 0, above, line, below, top);
    __m512i ink = _mm512_setzero_si512();
    for (int k = 0; k < steps.Count; ++k) {
        const __m512i next = Column(steps, k + 1, above, line, below, top);
        __m512i dots = current;
        if (sharpen) {
            const __m512i a = _mm512_permutex2var_epi8(previous, left, current);
            const __m512i b = _mm512_permutex2var_epi8(current, right, next);
            dots = Below128 ? SharpenedBelow128(current, a, b, top) : Sharpened(current, a, b, top);
            // The horizontal pass leaves the line's first and last dot as the vertical pass left them.
            if (steps.Ends[k]) dots = _mm512_mask_blend_epi8(steps.Ends[k], dots, current);
        }
        // Lanes off the line read 0 and stay 0 through both passes.
        ink = _mm512_or_si512(ink, dots);
        if (~steps.Written[k] == 0)
            _mm512_storeu_si512(out + 64 * k, dots);
        else
            _mm512_mask_storeu_epi8(out + 64 * k, steps.Written[k], dots);
        previous = current;
        current = next;
    }
    return _mm512_test_epi8_mask(ink, ink) != 0;
}

} // namespace

AVX512_VBMI_FORM BOOL WideSharpenLine(const WideLineSteps& steps, const BYTE* above,
                                      const BYTE* line, const BYTE* below, BOOL sharpen, int limit,
                                      BYTE* out) {
    const __m512i top = _mm512_set1_epi8(static_cast<char>(limit - 1));
    // The vertical pass only for inner lines; it holds their dots below the limit.
    if (!sharpen || !below) above = nullptr;
    if (above && limit <= 128) return SharpenSteps<true>(steps, above, line, below, sharpen, top, out);
    return SharpenSteps<false>(steps, above, line, below, sharpen, top, out);
}

AVX512_VBMI_FORM BOOL WideResinLine(const WideLineSteps& steps, const BYTE* resin, BYTE none,
                                    BYTE* out) {
    const __m512i one = _mm512_set1_epi8(1), without = _mm512_set1_epi8(static_cast<char>(none));
    uint64_t ink = 0;
    for (int k = 0; k < steps.Count; ++k) {
        const uint64_t marked = _mm512_mask_cmpneq_epi8_mask(steps.OnLine[k], DotsAt(steps, k, resin), without);
        ink |= marked;
        _mm512_mask_storeu_epi8(out + 64 * k, steps.Written[k], _mm512_maskz_mov_epi8(marked, one));
    }
    return ink != 0;
}

#else

BOOL WideResinLine(const WideLineSteps&, const BYTE*, BYTE, BYTE*) { return FALSE; }
BOOL WideSharpenLine(const WideLineSteps&, const BYTE*, const BYTE*, const BYTE*, BOOL, int, BYTE*) { return FALSE; }

#endif
