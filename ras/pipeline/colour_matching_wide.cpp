#include "ras/pipeline/colour_matching_wide.h"

#include "ras/pipeline/external_colour_table.h"
#include "ras/pipeline/wide_forms.h"
#include "ras/render_api.h"

#if defined(__x86_64__) && defined(__SSE2__) && (defined(__GNUC__) || defined(__clang__))
#include <immintrin.h>

// GCC 12's AVX-512 intrinsics start their "undefined" vectors from themselves, which its own
// uninitialised-value check reports at every use.
#pragma GCC diagnostic ignored "-Wuninitialized"
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"

// The functions below are built for AVX-512 only; the library stays baseline x86-64 and calls them
// after the processor check. The float steps are written one operation at a time and the library is
// built without contraction into fused multiply-adds, so each rounds as the one-pixel form does.
#define WIDE_MATCH __attribute__((target("avx512f,avx512bw,avx512vl")))

namespace {

// The three channels of sixteen pixels, one pixel per 32-bit lane.
struct PixelLanes {
    __m512i Red, Green, Blue;
};

WIDE_MATCH inline PixelLanes LanesOf(const BYTE* pixels) {
    Bytes16 red, green, blue;
    Deinterleave3x16(pixels, &red, &green, &blue);
    return {_mm512_cvtepu8_epi32(red.V), _mm512_cvtepu8_epi32(green.V), _mm512_cvtepu8_epi32(blue.V)};
}

// The lanes' low bytes where keep has its bit, else the bytes of levels.
WIDE_MATCH inline void KeepMatched(__m512i lanes, unsigned keep, Bytes16* levels) {
    levels->V = _mm_mask_mov_epi8(levels->V, static_cast<__mmask16>(keep), _mm512_cvtepi32_epi8(lanes));
}

// One channel (bits Shift to Shift + 7 of the packed grid entries) between the base point and its
// diagonal neighbour: the step (difference x remainder) / 4 as InterpolateChannel takes it, its
// size cut (bias 0) or rounded half away from zero (bias 2) and the sign put back.
template <int Shift>
WIDE_MATCH inline __m512i InterpolateLanes(__m512i at, __m512i to, __m512i input, __m512i bias) {
    const __m512i byte = _mm512_set1_epi32(0xFF), zero = _mm512_setzero_si512();
    const __m512i from = _mm512_and_si512(_mm512_srli_epi32(at, Shift), byte);
    const __m512i toward = _mm512_and_si512(_mm512_srli_epi32(to, Shift), byte);
    const __m512i scaled = _mm512_mullo_epi32(_mm512_sub_epi32(toward, from), _mm512_and_si512(input, _mm512_set1_epi32(3)));
    const __m512i size = _mm512_srli_epi32(_mm512_add_epi32(_mm512_abs_epi32(scaled), bias), 2);
    const __m512i step = _mm512_mask_sub_epi32(size, _mm512_cmplt_epi32_mask(scaled, zero), zero, size);
    return _mm512_add_epi32(from, step);
}

// floor(n / d) for |n| < 65536 and 1 <= d <= 255 through a float division: unless whole, n / d
// lies at least 1 / d away from a whole number, and the quotients here (at most 256 in size)
// carry a rounding error below 1 / 65536.
WIDE_MATCH inline __m512i FloorQuotientLanes(__m512i n, __m512i d) {
    const __m512 quotient = _mm512_div_ps(_mm512_cvtepi32_ps(n), _mm512_cvtepi32_ps(d));
    return _mm512_cvt_roundps_epi32(quotient, _MM_FROUND_TO_NEG_INF | _MM_FROUND_NO_EXC);
}

struct HsvLanes {
    __m512i Hue, Saturation, Value;
};

// WholeRgbToHsv of every lane.
WIDE_MATCH inline HsvLanes HsvOf(const PixelLanes& p) {
    const __m512i zero = _mm512_setzero_si512(), one = _mm512_set1_epi32(1);
    const __m512i max = _mm512_max_epi32(p.Red, _mm512_max_epi32(p.Green, p.Blue));
    const __m512i min = _mm512_min_epi32(p.Red, _mm512_min_epi32(p.Green, p.Blue));
    const __m512i d = _mm512_sub_epi32(max, min);
    // Black (max 0) has no spread either: its saturation comes out 0 over the divisor 1.
    const __m512i saturation = FloorQuotientLanes(_mm512_mullo_epi32(d, _mm512_set1_epi32(255)), _mm512_max_epi32(max, one));
    // The sextant of the largest channel, red before green before blue.
    const __mmask16 redMax = _mm512_cmpeq_epi32_mask(p.Red, max);
    const __mmask16 greenMax = _mm512_kandn(redMax, _mm512_cmpeq_epi32_mask(p.Green, max));
    __m512i numerator = _mm512_sub_epi32(p.Red, p.Green), first = _mm512_set1_epi32(1024);
    numerator = _mm512_mask_mov_epi32(numerator, greenMax, _mm512_sub_epi32(p.Blue, p.Red));
    first = _mm512_mask_mov_epi32(first, greenMax, _mm512_set1_epi32(512));
    numerator = _mm512_mask_mov_epi32(numerator, redMax, _mm512_sub_epi32(p.Green, p.Blue));
    first = _mm512_mask_mov_epi32(first, redMax, zero);
    __m512i hue = _mm512_add_epi32(first, FloorQuotientLanes(_mm512_slli_epi32(numerator, 8), _mm512_max_epi32(d, one)));
    hue = _mm512_mask_add_epi32(hue, _mm512_cmplt_epi32_mask(hue, zero), hue, _mm512_set1_epi32(1536));
    hue = _mm512_mask_mov_epi32(hue, _mm512_cmpeq_epi32_mask(d, zero), zero);
    hue = _mm512_mask_mov_epi32(hue, _mm512_cmpeq_epi32_mask(max, zero), _mm512_set1_epi32(255));
    return {hue, saturation, max};
}

// The neighbour grid point along an axis: the grid point itself for an input on it, up above it,
// a step down below it.
WIDE_MATCH inline __m512i NeighbourLanes(__m512i input, __m512i grid, __m512i up, int step) {
    __m512i neighbour = _mm512_sub_epi32(grid, _mm512_set1_epi32(step));
    neighbour = _mm512_mask_mov_epi32(neighbour, _mm512_cmpgt_epi32_mask(input, grid), up);
    return _mm512_mask_mov_epi32(neighbour, _mm512_cmpeq_epi32_mask(input, grid), grid);
}

// The grid point of a saturation or value (multiples of 16 half up, 255 for 256), and its
// neighbour.
WIDE_MATCH inline void LevelGridLanes(__m512i level, __m512i* grid, __m512i* neighbour) {
    const __m512i top = _mm512_set1_epi32(255);
    *grid = _mm512_min_epi32(_mm512_slli_epi32(_mm512_srli_epi32(_mm512_add_epi32(level, _mm512_set1_epi32(8)), 4), 4), top);
    *neighbour = NeighbourLanes(level, *grid, _mm512_min_epi32(_mm512_add_epi32(*grid, _mm512_set1_epi32(16)), top), 16);
}

// The grid's step of a saturation or value: level / 16 up to 240, 16 above.
WIDE_MATCH inline __m512i LevelStepLanes(__m512i level) {
    return _mm512_mask_mov_epi32(_mm512_srli_epi32(level, 4), _mm512_cmpgt_epi32_mask(level, _mm512_set1_epi32(240)),
                                 _mm512_set1_epi32(16));
}

// The grid's step of a hue: hue / 32, hue 1536 wrapping to the first step.
WIDE_MATCH inline __m512i HueStepLanes(__m512i hue) {
    const __m512i step = _mm512_srli_epi32(hue, 5);
    return _mm512_mask_mov_epi32(step, _mm512_cmpeq_epi32_mask(step, _mm512_set1_epi32(HSV_HUE_STEPS)), _mm512_setzero_si512());
}

// The index of the grid point at the steps.
WIDE_MATCH inline __m512i PointLanes(__m512i hueStep, __m512i saturationStep, __m512i valueStep) {
    return _mm512_add_epi32(_mm512_add_epi32(_mm512_mullo_epi32(valueStep, _mm512_set1_epi32(HSV_VALUE_STRIDE)),
                                             _mm512_mullo_epi32(saturationStep, _mm512_set1_epi32(HSV_HUE_STEPS))),
                            hueStep);
}

// One axis of the interpolation as MatchRgbHsv's Axis: the input's offset from its grid point, the
// reciprocal of the distance (+-16 or +-32; 0 on the grid point), and the lanes that divide by 15.
struct AxisLanes {
    __m512 Offset, Factor;
    __mmask16 Divide15;
};

WIDE_MATCH inline AxisLanes AxisOf(__m512i input, __m512i grid, __m512i neighbour) {
    const __m512i distance = _mm512_sub_epi32(neighbour, grid);
    AxisLanes axis;
    axis.Offset = _mm512_cvtepi32_ps(_mm512_sub_epi32(input, grid));
    axis.Divide15 = _mm512_cmpeq_epi32_mask(distance, _mm512_set1_epi32(15));
    const struct {
        int Distance;
        float Factor;
    } factors[] = {{16, 0.0625f}, {-16, -0.0625f}, {32, 0.03125f}, {-32, -0.03125f}};
    axis.Factor = _mm512_setzero_ps();
    for (const auto& f : factors)
        axis.Factor = _mm512_mask_mov_ps(axis.Factor, _mm512_cmpeq_epi32_mask(distance, _mm512_set1_epi32(f.Distance)),
                                         _mm512_set1_ps(f.Factor));
    return axis;
}

WIDE_MATCH inline __m512 AxisStep(const AxisLanes& axis, __m512 atGrid, __m512 atNeighbour) {
    const __m512 product = _mm512_mul_ps(_mm512_sub_ps(atNeighbour, atGrid), axis.Offset);
    return _mm512_mask_blend_ps(axis.Divide15, _mm512_mul_ps(product, axis.Factor), _mm512_div_ps(product, _mm512_set1_ps(15.0f)));
}

// Byte Shift / 8 of the gathered records as floats.
template <int Shift>
WIDE_MATCH inline __m512 DyeLanes(__m512i records) {
    return _mm512_cvtepi32_ps(_mm512_and_si512(_mm512_srli_epi32(records, Shift), _mm512_set1_epi32(0xFF)));
}

struct HsvNeighbours {
    __m512i Base, AlongHue, AlongSaturation, AlongValue;
    AxisLanes Hue, Saturation, Value;
};

// One dye: the base point's amount and the three axes' steps, rounded to a level and scaled by
// the percentage as MatchRgbHsv does.
template <int Shift>
WIDE_MATCH inline __m512i DyeLevelLanes(const HsvNeighbours& n, SHORT percent) {
    const __m512 at = DyeLanes<Shift>(n.Base);
    __m512 sum = _mm512_add_ps(at, AxisStep(n.Hue, at, DyeLanes<Shift>(n.AlongHue)));
    sum = _mm512_add_ps(sum, AxisStep(n.Saturation, at, DyeLanes<Shift>(n.AlongSaturation)));
    sum = _mm512_add_ps(sum, AxisStep(n.Value, at, DyeLanes<Shift>(n.AlongValue)));
    const __m512i zero = _mm512_setzero_si512();
    const __m512i level = _mm512_min_epi32(_mm512_max_epi32(_mm512_cvttps_epi32(_mm512_add_ps(sum, _mm512_set1_ps(0.5f))), zero),
                                           _mm512_set1_epi32(255));
    if (percent == 100) return level;
    const __m512 scaled = _mm512_div_ps(_mm512_mul_ps(_mm512_cvtepi32_ps(level), _mm512_set1_ps(static_cast<float>(percent))),
                                        _mm512_set1_ps(100.0f));
    return _mm512_max_epi32(_mm512_cvttps_epi32(_mm512_min_ps(scaled, _mm512_set1_ps(255.0f))), zero);
}

} // namespace

BOOL WideColourMatching(void) { return WideFormRuns(WIDE_AVX512_VL); }

namespace {

struct HsvDyePairs {
    uint64_t Of[HSV_RECORDS];
    explicit HsvDyePairs(const HsvMatchRecord* table) {
        auto dyes = [table](int i) {
            return table[i].Cyan | static_cast<uint64_t>(table[i].Magenta) << 8 | static_cast<uint64_t>(table[i].Yellow) << 16;
        };
        for (int i = 0; i < HSV_RECORDS; ++i) {
            const int next = i % HSV_HUE_STEPS == HSV_HUE_STEPS - 1 ? i + 1 - HSV_HUE_STEPS : i + 1;
            Of[i] = dyes(i) | dyes(next) << 32;
        }
    }
};

} // namespace

const uint64_t* WideHsvGrid(int table) {
    // Built on first use, read-only afterwards, as the grids themselves.
    if (table == HSV_TABLE_GDQ) {
        static const HsvDyePairs gdq(HsvMatchTable(HSV_TABLE_GDQ));
        return gdq.Of;
    }
    static const HsvDyePairs other(HsvMatchTable(HSV_TABLE_OTHER));
    return other.Of;
}

WIDE_MATCH void WideTableMatch16(const uint64_t* cells, const BYTE* pixels, BOOL rounded, unsigned keep, Bytes16* cyan,
                                 Bytes16* magenta, Bytes16* yellow) {
    const PixelLanes p = LanesOf(pixels);
    const __m512i cell = _mm512_or_si512(_mm512_or_si512(_mm512_slli_epi32(_mm512_srli_epi32(p.Red, 2), 12),
                                                         _mm512_slli_epi32(_mm512_srli_epi32(p.Green, 2), 6)),
                                         _mm512_srli_epi32(p.Blue, 2));
    // The cells of pixels 0-7 and 8-15, then their base points (low halves) and diagonal
    // neighbours (high halves) in pixel order.
    const __m512i first = _mm512_i32gather_epi64(_mm512_castsi512_si256(cell), cells, 8);
    const __m512i second = _mm512_i32gather_epi64(_mm512_extracti64x4_epi64(cell, 1), cells, 8);
    const __m512i lowHalves = _mm512_setr_epi32(0, 2, 4, 6, 8, 10, 12, 14, 16, 18, 20, 22, 24, 26, 28, 30);
    const __m512i at = _mm512_permutex2var_epi32(first, lowHalves, second);
    const __m512i to = _mm512_permutex2var_epi32(first, _mm512_add_epi32(lowHalves, _mm512_set1_epi32(1)), second);
    const __m512i bias = _mm512_set1_epi32(rounded ? 2 : 0);
    KeepMatched(InterpolateLanes<0>(at, to, p.Red, bias), keep, cyan);
    KeepMatched(InterpolateLanes<8>(at, to, p.Green, bias), keep, magenta);
    KeepMatched(InterpolateLanes<16>(at, to, p.Blue, bias), keep, yellow);
}

WIDE_MATCH void WideHsvMatch16(const uint64_t* grid, const BYTE* pixels, unsigned keep, Bytes16* cyan,
                               Bytes16* magenta, Bytes16* yellow) {
    const HsvLanes hsv = HsvOf(LanesOf(pixels));
    // The grid points as MatchRgbHsv finds them, and their neighbours.
    const __m512i hg = _mm512_slli_epi32(_mm512_srli_epi32(_mm512_add_epi32(hsv.Hue, _mm512_set1_epi32(16)), 5), 5);
    const __m512i hn = NeighbourLanes(hsv.Hue, hg, _mm512_add_epi32(hg, _mm512_set1_epi32(32)), 32);
    __m512i sg, sn, vg, vn;
    LevelGridLanes(hsv.Saturation, &sg, &sn);
    LevelGridLanes(hsv.Value, &vg, &vn);
    const __m512i hgStep = HueStepLanes(hg), sgStep = LevelStepLanes(sg), vgStep = LevelStepLanes(vg);
    // The base point and its neighbour along the hue share the entry of the lower of the two.
    HsvNeighbours n;
    const __mmask16 below = _mm512_cmplt_epi32_mask(hn, hg);
    const __m512i pair = PointLanes(_mm512_mask_mov_epi32(hgStep, below, HueStepLanes(hn)), sgStep, vgStep);
    const __m512i first = _mm512_i32gather_epi64(_mm512_castsi512_si256(pair), grid, 8);
    const __m512i second = _mm512_i32gather_epi64(_mm512_extracti64x4_epi64(pair, 1), grid, 8);
    const __m512i lowHalves = _mm512_setr_epi32(0, 2, 4, 6, 8, 10, 12, 14, 16, 18, 20, 22, 24, 26, 28, 30);
    const __m512i lower = _mm512_permutex2var_epi32(first, lowHalves, second);
    const __m512i upper = _mm512_permutex2var_epi32(first, _mm512_add_epi32(lowHalves, _mm512_set1_epi32(1)), second);
    n.Base = _mm512_mask_mov_epi32(lower, below, upper);
    n.AlongHue = _mm512_mask_mov_epi32(upper, below, lower);
    n.AlongHue = _mm512_mask_mov_epi32(n.AlongHue, _mm512_cmpeq_epi32_mask(hn, hg), n.Base);
    // The other neighbours' dyes: the low halves of their entries.
    n.AlongSaturation = _mm512_i32gather_epi32(PointLanes(hgStep, LevelStepLanes(sn), vgStep), grid, 8);
    n.AlongValue = _mm512_i32gather_epi32(PointLanes(hgStep, sgStep, LevelStepLanes(vn)), grid, 8);
    n.Hue = AxisOf(hsv.Hue, hg, hn);
    n.Saturation = AxisOf(hsv.Saturation, sg, sn);
    n.Value = AxisOf(hsv.Value, vg, vn);
    KeepMatched(DyeLevelLanes<0>(n, CyanAdjustPercent), keep, cyan);
    KeepMatched(DyeLevelLanes<8>(n, MagentaAdjustPercent), keep, magenta);
    KeepMatched(DyeLevelLanes<16>(n, YellowAdjustPercent), keep, yellow);
}

#else

// Without the x86-64 vectors every matching takes the one-pixel forms; these are never called.
BOOL WideColourMatching(void) { return FALSE; }
void WideTableMatch16(const uint64_t*, const BYTE*, BOOL, unsigned, Bytes16*, Bytes16*, Bytes16*) {}
const uint64_t* WideHsvGrid(int) { return nullptr; }
void WideHsvMatch16(const uint64_t*, const BYTE*, unsigned, Bytes16*, Bytes16*, Bytes16*) {}

#endif
