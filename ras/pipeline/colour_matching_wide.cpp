#include "ras/pipeline/colour_matching_wide.h"

#include "ras/pipeline/external_colour_table.h"
#include "ras/pipeline/wide_forms.h"
#include "ras/render_api.h"

#if defined(__x86_64__) && defined(__SSE2__) && (defined(__GNUC__) || defined(__clang__))
#include "ras/pipeline/avx512_forms.h"

// The float steps that stand for the one-pixel form's are written one operation at a time and the
// library is built without contraction into fused multiply-adds, so each rounds as the one-pixel
// form does.

namespace {

// Sixteen pixels (48 bytes), each pixel's three bytes at the bottom of its 32-bit lane: lane i
// takes the two 16-bit words that hold bytes 3i to 3i + 2, which start one byte in for an odd i.
AVX512_VL_FORM inline __m512i PixelDwords(const BYTE* pixels) {
    const __m512i bytes = _mm512_maskz_loadu_epi8(0xFFFFFFFFFFFFull, pixels);
    alignas(64) static constexpr uint16_t kWords[32] = {0,  1,  1,  2,  3,  4,  4,  5,  6,  7,  7,  8,  9,  10, 10, 11,
                                                        12, 13, 13, 14, 15, 16, 16, 17, 18, 19, 19, 20, 21, 22, 22, 23};
    return _mm512_srlv_epi32(_mm512_permutexvar_epi16(_mm512_load_si512(kWords), bytes),
                             _mm512_setr_epi32(0, 8, 0, 8, 0, 8, 0, 8, 0, 8, 0, 8, 0, 8, 0, 8));
}

// The three channels of sixteen pixels, one pixel per 32-bit lane.
struct PixelLanes {
    __m512i Red, Green, Blue;
};

AVX512_VL_FORM inline PixelLanes LanesOf(const BYTE* pixels) {
    const __m512i pixel = PixelDwords(pixels), byte = _mm512_set1_epi32(0xFF);
    return {_mm512_and_si512(pixel, byte), _mm512_and_si512(_mm512_srli_epi32(pixel, 8), byte), _mm512_and_si512(_mm512_srli_epi32(pixel, 16), byte)};
}

// The lanes' low bytes where keep has its bit, else the bytes of levels.
AVX512_VL_FORM inline void KeepMatched(__m512i lanes, unsigned keep, Bytes16* levels) {
    levels->V = _mm_mask_mov_epi8(levels->V, static_cast<__mmask16>(keep), _mm512_cvtepi32_epi8(lanes));
}

// Both matchings gather eight-byte entries for pixels 0, 1, 4, 5, 8, 9, 12, 13 (the low half of
// the result) and for 2, 3, 6, 7, 10, 11, 14, 15 (the high half): the entries of pixels 4k and
// 4k + 1, or 4k + 2 and 4k + 3, then share a 128-bit lane with those pixels' 32-bit lanes
// unpacked (unpacklo / unpackhi), and the 16-bit sums of the two halves packed into bytes come
// out in pixel order, each pixel's three dyes in its own 32-bit lane.
AVX512_VL_FORM inline __m512i PairOrder(__m512i lanes) {
    return _mm512_permutexvar_epi32(_mm512_setr_epi32(0, 1, 4, 5, 8, 9, 12, 13, 2, 3, 6, 7, 10, 11, 14, 15), lanes);
}

// floor(n / d) for the quotients of WholeRgbToHsv (saturation: n = 255 x spread, spread <= d <=
// 255; hue: n = 256 x num, |num| <= d <= 255): n and d are exact in float and the division rounds
// its quotient down, to a float between floor(n / d) (itself a float) and n / d.
AVX512_VL_FORM inline __m512i FloorQuotientLanes(__m512i n, __m512i d) {
    const __m512 quotient = _mm512_div_round_ps(_mm512_cvtepi32_ps(n), _mm512_cvtepi32_ps(d), _MM_FROUND_TO_NEG_INF | _MM_FROUND_NO_EXC);
    return _mm512_cvt_roundps_epi32(quotient, _MM_FROUND_TO_NEG_INF | _MM_FROUND_NO_EXC);
}

struct HsvLanes {
    __m512i Hue, Saturation, Value;
};

// WholeRgbToHsv of every lane. A grey (no spread) has red as its largest channel and green - blue
// = 0 over the divisor 1: hue 0.
AVX512_VL_FORM inline HsvLanes HsvOf(const PixelLanes& p) {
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
    hue = _mm512_mask_mov_epi32(hue, _mm512_cmpeq_epi32_mask(max, zero), _mm512_set1_epi32(255));
    return {hue, saturation, max};
}

// Saturation and value against their grids as MatchRgbHsv takes them, side by side in each
// pixel's lane (saturation in the low 16 bits, value in the high 16), so that one set of steps
// serves both: the grid step (the level / 16 rounded half up; 255, step 16, stands for 256), the
// weight 2 x |offset from the grid point| of the neighbour's difference in 32nds, and whether the
// neighbour lies a step up (else down; two steps down from 255, its neighbour 239 being on step
// 14; on the grid point either, weighted 0). Between 240 and 255 the neighbour is 15 away: those
// halves divide by 15.
struct LevelAxes {
    __m512i Step, Weight;
    __mmask32 Up, Fifteen;
};

AVX512_VL_FORM inline __m512i AxisStrides() { return _mm512_set1_epi32(HSV_HUE_STEPS | HSV_VALUE_STRIDE << 16); }

AVX512_VL_FORM inline LevelAxes LevelAxesOf(__m512i levels) {
    LevelAxes axes;
    axes.Step = _mm512_srli_epi16(_mm512_add_epi16(levels, _mm512_set1_epi16(8)), 4);
    const __m512i offset = _mm512_sub_epi16(levels, _mm512_min_epi16(_mm512_slli_epi16(axes.Step, 4), _mm512_set1_epi16(255)));
    axes.Weight = _mm512_slli_epi16(_mm512_abs_epi16(offset), 1);
    axes.Up = _mm512_cmpgt_epi16_mask(offset, _mm512_setzero_si512());
    axes.Fifteen = _kand_mask32(axes.Up, _mm512_cmpeq_epi16_mask(axes.Step, _mm512_set1_epi16(15)));
    return axes;
}

// The pixels (lanes) whose 16-bit halves are set in halves.
AVX512_VL_FORM inline __mmask16 LanesOfHalves(__mmask32 halves) {
    const __m512i set = _mm512_maskz_mov_epi16(halves, _mm512_set1_epi16(-1));
    return _mm512_test_epi32_mask(set, set);
}

// A pixel's place on the grid. Along the hue the base point and its neighbour are the two ends of
// the hue interval the hue lies in (step Hue / 32 and the next, the last followed by the first), so
// that the hue's part of the sum is lower x (32 - within) + upper x within; the base is the upper
// end from within 16 on. The dyes of the four points, each weighted and summed, give 32 times the
// one-pixel form's sum: (32 - within) and within for the interval's ends, Weight for the
// saturation and value neighbours, less their two weights on the base point.
struct HsvPlace {
    __m512i Within, LowerPoint, BasePoint, Neighbours;
    __mmask16 UpperBase;
    LevelAxes Axes;
};

AVX512_VL_FORM inline HsvPlace PlaceOf(const HsvLanes& hsv) {
    HsvPlace place;
    place.Within = _mm512_and_si512(hsv.Hue, _mm512_set1_epi32(31));
    place.UpperBase = _mm512_cmpge_epi32_mask(place.Within, _mm512_set1_epi32(16));
    place.Axes = LevelAxesOf(_mm512_or_si512(hsv.Saturation, _mm512_slli_epi32(hsv.Value, 16)));
    // Saturation step x its stride + value step x its stride.
    const __m512i levels = _mm512_madd_epi16(place.Axes.Step, AxisStrides());
    const __m512i lowerStep = _mm512_srli_epi32(hsv.Hue, 5);
    __m512i baseStep = _mm512_mask_add_epi32(lowerStep, place.UpperBase, lowerStep, _mm512_set1_epi32(1));
    baseStep = _mm512_mask_mov_epi32(baseStep, _mm512_cmpeq_epi32_mask(baseStep, _mm512_set1_epi32(HSV_HUE_STEPS)),
                                     _mm512_setzero_si512());
    place.LowerPoint = _mm512_add_epi32(levels, lowerStep);
    place.BasePoint = _mm512_add_epi32(levels, baseStep);
    // The base point's entry of WideHsvTable.Neighbours for the two directions.
    const __m512i directions = _mm512_maskz_mov_epi16(place.Axes.Up, _mm512_set1_epi32(HSV_RECORDS | 2 * HSV_RECORDS << 16));
    place.Neighbours = _mm512_add_epi32(place.BasePoint, _mm512_madd_epi16(directions, _mm512_set1_epi16(1)));
    return place;
}

// The weights of a pixel's four points as signed bytes (lower end, upper end, saturation
// neighbour, value neighbour): the neighbours' weights (the 16-bit halves of axisWeights) on them
// and taken off the base point, and with Hue the interval's (32 - within, within) on its ends.
template <bool Hue> AVX512_VL_FORM inline __m512i WeightBytes(const HsvPlace& place, __m512i axisWeights) {
    const __m512i byte = _mm512_set1_epi32(0xFF);
    const __m512i aside = _mm512_madd_epi16(axisWeights, _mm512_set1_epi16(1));
    const __m512i lowerEnd = Hue ? _mm512_sub_epi32(_mm512_set1_epi32(32), place.Within) : _mm512_setzero_si512();
    const __m512i upperEnd = Hue ? place.Within : _mm512_setzero_si512();
    const __m512i lower = _mm512_mask_sub_epi32(lowerEnd, _mm512_knot(place.UpperBase), lowerEnd, aside);
    const __m512i upper = _mm512_mask_sub_epi32(upperEnd, place.UpperBase, upperEnd, aside);
    // The two weights (bytes 0 and 2 of the lane) into bytes 2 and 3.
    const __m512i asideBytes = _mm512_shuffle_epi8(axisWeights, _mm512_set4_epi32(0x0E0C8080, 0x0A088080, 0x06048080, 0x02008080));
    return _mm512_or_si512(_mm512_or_si512(_mm512_and_si512(lower, byte), _mm512_slli_epi32(_mm512_and_si512(upper, byte), 8)), asideBytes);
}

// The levels of 16-bit sums of 32nds, rounded half up as the one-pixel form's float steps round
// them, where a neighbour 15 away adds correction / 480 to the level (its weight 2 x offset times
// its dye's difference to the base point's: the step x offset / 15 in place of x 2 offset / 32).
// Exact 480ths round in float as they stand: where 15 x sum + correction + 240 is a multiple of
// 480 the float step is whole in 16ths, and elsewhere it lies at least 1 / 480 from the next
// level, far beyond the float steps' rounding. With sum = 32 a + b, floor((15 sum + correction +
// 240) / 480) = a + floor((15 b + correction + 240) / 480); with one neighbour 15 away the latter
// numerator lies between -3330 and 4275, and 3360 (7 x 480) more makes it 30 to 7635, where y / 480
// = (y x 8739) >> 22 rounded down.
AVX512_VL_FORM inline __m512i LevelsIn480ths(__m512i sum, __m512i correction) {
    const __m512i b = _mm512_and_si512(sum, _mm512_set1_epi16(31));
    const __m512i y = _mm512_add_epi16(_mm512_sub_epi16(_mm512_slli_epi16(b, 4), b), _mm512_add_epi16(correction, _mm512_set1_epi16(240 + 3360)));
    const __m512i over480 = _mm512_srli_epi16(_mm512_mulhi_epu16(y, _mm512_set1_epi16(8739)), 6);
    return _mm512_add_epi16(_mm512_srai_epi16(sum, 5), _mm512_sub_epi16(over480, _mm512_set1_epi16(7)));
}

// One axis's weight and its lanes 15 away, for the float steps (the low or high halves of the axes).
struct LevelAxis {
    __m512i Weight;
    __mmask16 Fifteen;
};

template <int High> AVX512_VL_FORM inline LevelAxis AxisOf(const LevelAxes& axes) {
    const __mmask32 halves = High ? 0xAAAAAAAAu : 0x55555555u;
    return {High ? _mm512_srli_epi32(axes.Weight, 16) : _mm512_and_si512(axes.Weight, _mm512_set1_epi32(0xFFFF)),
            LanesOfHalves(_kand_mask32(axes.Fifteen, halves))};
}

// One dye (bits Shift to Shift + 7) of grid entries.
template <int Shift> AVX512_VL_FORM inline __m512i DyeOf(__m512i entries) {
    return _mm512_and_si512(_mm512_srli_epi32(entries, Shift), _mm512_set1_epi32(0xFF));
}

// One axis's step in the one-pixel form's float, from the neighbour's difference to the base: the
// difference x 2 |offset| / 32, or x offset / 15 in the lanes 15 away.
AVX512_VL_FORM inline __m512 LevelStepFloats(const LevelAxis& axis, __m512i difference) {
    const __m512i offset = _mm512_srli_epi32(axis.Weight, 1);
    const __m512 product = _mm512_cvtepi32_ps(_mm512_mullo_epi32(difference, _mm512_mask_mov_epi32(axis.Weight, axis.Fifteen, offset)));
    const __m512 step = _mm512_mul_ps(product, _mm512_set1_ps(1.0f / 32));
    return _mm512_mask_div_ps(step, axis.Fifteen, product, _mm512_set1_ps(15.0f));
}

// One dye's level in the one-pixel form's float steps, rounded in the order it takes them; for the
// lanes that divide by 15, where the float sum is not exact.
template <int Shift>
AVX512_VL_FORM inline __m512i FloatDyeLevels(const HsvPlace& place, __m512i lowerEnds,
                                             __m512i upperEnds, __m512i alongSaturation,
                                             __m512i alongValue) {
    const __m512i lower = DyeOf<Shift>(lowerEnds), upper = DyeOf<Shift>(upperEnds);
    const __m512i base = _mm512_mask_mov_epi32(lower, place.UpperBase, upper);
    const __m512i alongHue = _mm512_mask_mov_epi32(upper, place.UpperBase, lower);
    const __m512i hueOffset = _mm512_mask_sub_epi32(place.Within, place.UpperBase, _mm512_set1_epi32(32), place.Within);
    // The base point's dye and the hue's step are a whole number of 32nds: exact in float.
    const __m512i atHue = _mm512_add_epi32(_mm512_slli_epi32(base, 5), _mm512_mullo_epi32(_mm512_sub_epi32(alongHue, base), hueOffset));
    __m512 sum = _mm512_mul_ps(_mm512_cvtepi32_ps(atHue), _mm512_set1_ps(1.0f / 32));
    sum = _mm512_add_ps(sum, LevelStepFloats(AxisOf<0>(place.Axes), _mm512_sub_epi32(DyeOf<Shift>(alongSaturation), base)));
    sum = _mm512_add_ps(sum, LevelStepFloats(AxisOf<1>(place.Axes), _mm512_sub_epi32(DyeOf<Shift>(alongValue), base)));
    const __m512i level = _mm512_cvttps_epi32(_mm512_add_ps(sum, _mm512_set1_ps(0.5f)));
    return _mm512_min_epi32(_mm512_max_epi32(level, _mm512_setzero_si512()), _mm512_set1_epi32(255));
}

// A dye's levels scaled by its adjust percentage as MatchRgbHsv's Adjusted does.
AVX512_VL_FORM inline __m512i AdjustedLanes(__m512i level, SHORT percent) {
    if (percent == 100) return level;
    const __m512 scaled = _mm512_div_ps(_mm512_mul_ps(_mm512_cvtepi32_ps(level), _mm512_set1_ps(static_cast<float>(percent))),
                                        _mm512_set1_ps(100.0f));
    return _mm512_max_epi32(_mm512_cvttps_epi32(_mm512_min_ps(scaled, _mm512_set1_ps(255.0f))), _mm512_setzero_si512());
}

} // namespace

BOOL WideColourMatching(void) { return WideFormRuns(WIDE_AVX512_VL); }

namespace {

struct HsvWideLayout : WideHsvTable {
    explicit HsvWideLayout(const HsvMatchRecord* table) {
        auto dyes = [table](int i) {
            return table[i].Cyan | static_cast<uint64_t>(table[i].Magenta) << 8 | static_cast<uint64_t>(table[i].Yellow) << 16;
        };
        // The neighbour of point i along an axis (stride, step of i on it) a step up or down; two
        // down from the last step; i itself off the grid, where it is weighted 0.
        auto neighbour = [](int i, int stride, int step, bool up) {
            if (up) return step < HSV_LEVEL_STEPS - 1 ? i + stride : i;
            return step == HSV_LEVEL_STEPS - 1 ? i - 2 * stride : step > 0 ? i - stride : i;
        };
        for (int i = 0; i < HSV_RECORDS; ++i) {
            const int next = i % HSV_HUE_STEPS == HSV_HUE_STEPS - 1 ? i + 1 - HSV_HUE_STEPS : i + 1;
            Pairs[i] = dyes(i) | dyes(next) << 32;
            const int saturationStep = i / HSV_HUE_STEPS % HSV_LEVEL_STEPS, valueStep = i / HSV_VALUE_STRIDE;
            for (int direction = 0; direction < 4; ++direction)
                Neighbours[direction][i] = dyes(neighbour(i, HSV_HUE_STEPS, saturationStep, direction & 1)) |
                                           dyes(neighbour(i, HSV_VALUE_STRIDE, valueStep, direction & 2)) << 32;
        }
    }
};

} // namespace

const WideHsvTable* WideHsvGrid(int table) {
    // Built on first use, read-only afterwards, as the grids themselves.
    if (table == HSV_TABLE_GDQ) {
        static const HsvWideLayout gdq(HsvMatchTable(HSV_TABLE_GDQ));
        return &gdq;
    }
    static const HsvWideLayout other(HsvMatchTable(HSV_TABLE_OTHER));
    return &other;
}

namespace {

[[gnu::always_inline]] AVX512_VL_FORM inline void TableMatchRow(const BYTE* cells, BOOL rounded, const WideMatchRow& row) {
    const __m512i pixel = PixelDwords(row.Pixels);
    // GridCell of every pixel: its brick from the channels / 8 (bytes times byte weights summed
    // in pairs, then the pairs weighted and summed) and its place in the brick from bit 2 of each.
    const __m512i eighths = _mm512_and_si512(_mm512_srli_epi32(pixel, 3), _mm512_set1_epi32(0x001F1F1F));
    const __m512i odd = _mm512_and_si512(_mm512_srli_epi32(pixel, 2), _mm512_set1_epi32(0x00010101));
    const __m512i brick = _mm512_madd_epi16(_mm512_maddubs_epi16(eighths, _mm512_set1_epi32(0x00010120)), _mm512_set1_epi32(0x00080100));
    const __m512i within = _mm512_madd_epi16(_mm512_maddubs_epi16(odd, _mm512_set1_epi32(0x00010204)), _mm512_set1_epi32(0x00010001));
    const __m512i ordered = PairOrder(_mm512_add_epi32(brick, within));
    const __m512i evenCells = _mm512_i32gather_epi64(_mm512_castsi512_si256(ordered), cells, 8);
    const __m512i oddCells = _mm512_i32gather_epi64(_mm512_extracti64x4_epi64(ordered, 1), cells, 8);
    // InterpolateChannel's base + (diagonal - base) x remainder / 4 as (4 x base + (diagonal -
    // base) x remainder + bias) / 4 in whole numbers: 4 x base + (diagonal - base) x remainder is
    // base x (4 - remainder) + diagonal x remainder, multiplied pairwise from the cell's bytes put
    // in (base, diagonal) pairs per channel and the pixel's byte pairs (4 - remainder, remainder).
    // A step cut toward zero takes bias 3 where it is negative, else 0; a step rounded half away
    // from zero takes 1 where negative, else 2.
    const __m512i remainders = _mm512_and_si512(pixel, _mm512_set1_epi32(0x00030303));
    const __m512i rests = _mm512_sub_epi8(_mm512_set1_epi32(0x00040404), remainders);
    const __m512i byChannel = _mm512_set4_epi32(static_cast<int>(0x80800E0A), 0x0D090C08, static_cast<int>(0x80800602), 0x05010400);
    const __m512i towardDiagonal = _mm512_set1_epi64(0x000001FF01FF01FF); // (-1, 1) per channel: diagonal - base
    const __m512i bias = _mm512_set1_epi16(rounded ? 2 : 0), negativeBias = _mm512_set1_epi16(rounded ? -1 : 3);
    auto levels = [&](__m512i cellBytes, __m512i weights) AVX512_VL_FORM {
        const __m512i pairs = _mm512_shuffle_epi8(cellBytes, byChannel);
        const __m512i fourfold = _mm512_maddubs_epi16(pairs, weights);
        const __m512i negative = _mm512_srai_epi16(_mm512_maddubs_epi16(pairs, towardDiagonal), 15);
        return _mm512_srli_epi16(_mm512_add_epi16(_mm512_add_epi16(fourfold, bias), _mm512_and_si512(negative, negativeBias)), 2);
    };
    const __m512i matched = _mm512_packus_epi16(levels(evenCells, _mm512_unpacklo_epi8(rests, remainders)),
                                                levels(oddCells, _mm512_unpackhi_epi8(rests, remainders)));
    KeepMatched(matched, row.Keep, row.Cyan);
    KeepMatched(_mm512_srli_epi32(matched, 8), row.Keep, row.Magenta);
    KeepMatched(_mm512_srli_epi32(matched, 16), row.Keep, row.Yellow);
}

} // namespace

AVX512_VL_FORM void WideTableMatchRows(const BYTE* cells, BOOL rounded, const WideMatchRow* rows, int n) {
    // One call for the rows of a tile: the constants stay in registers from row to row.
    for (int i = 0; i < n; ++i) TableMatchRow(cells, rounded, rows[i]);
}

namespace {

// The built-in match of N rows (one or two), taken stage by stage: the grid points of both rows,
// then their entries, then the sums, so that the processor works on one row while it waits for the
// other's entries.
template <int N> [[gnu::always_inline]] AVX512_VL_FORM inline void HsvMatchRows(const WideHsvTable* grid, const WideMatchRow* rows) {
    HsvPlace place[N];
    for (int k = 0; k < N; ++k) place[k] = PlaceOf(HsvOf(LanesOf(rows[k].Pixels)));
    // In pair order the hue intervals' entries (their lower end's dyes, then their upper end's)
    // and the base points' neighbours' entries (the saturation neighbour's dyes, then the value
    // neighbour's).
    __m512i evenEnds[N], oddEnds[N], evenNeighbours[N], oddNeighbours[N];
    for (int k = 0; k < N; ++k) {
        const __m512i intervals = PairOrder(place[k].LowerPoint), neighbours = PairOrder(place[k].Neighbours);
        evenEnds[k] = _mm512_i32gather_epi64(_mm512_castsi512_si256(intervals), grid->Pairs, 8);
        oddEnds[k] = _mm512_i32gather_epi64(_mm512_extracti64x4_epi64(intervals, 1), grid->Pairs, 8);
        evenNeighbours[k] = _mm512_i32gather_epi64(_mm512_castsi512_si256(neighbours), grid->Neighbours, 8);
        oddNeighbours[k] = _mm512_i32gather_epi64(_mm512_extracti64x4_epi64(neighbours, 1), grid->Neighbours, 8);
    }
    // Per pixel eight bytes of dye pairs (cyan, magenta, yellow, none) times the byte pairs of
    // weights, summed pairwise in 16-bit lanes: the interval's ends, and the saturation and value
    // neighbours.
    const __m512i endsByDye = _mm512_set4_epi32(0x0F0B0E0A, 0x0D090C08, 0x07030602, 0x05010400);
    const __m512i evenEndWeights = _mm512_set4_epi32(0x05040504, 0x05040504, 0x01000100, 0x01000100);
    const __m512i evenAsideWeights = _mm512_set4_epi32(0x07060706, 0x07060706, 0x03020302, 0x03020302);
    const __m512i oddEndWeights = _mm512_set4_epi32(0x0D0C0D0C, 0x0D0C0D0C, 0x09080908, 0x09080908);
    const __m512i oddAsideWeights = _mm512_set4_epi32(0x0F0E0F0E, 0x0F0E0F0E, 0x0B0A0B0A, 0x0B0A0B0A);
    const __m512i half = _mm512_set1_epi16(16);
    for (int k = 0; k < N; ++k) {
        const __m512i evenPairs = _mm512_shuffle_epi8(evenEnds[k], endsByDye), oddPairs = _mm512_shuffle_epi8(oddEnds[k], endsByDye);
        const __m512i evenAside = _mm512_shuffle_epi8(evenNeighbours[k], endsByDye);
        const __m512i oddAside = _mm512_shuffle_epi8(oddNeighbours[k], endsByDye);
        auto sums = [&](__m512i weights, __m512i pairs, __m512i aside, __m512i endWeights, __m512i asideWeights) AVX512_VL_FORM {
            return _mm512_add_epi16(_mm512_maddubs_epi16(pairs, _mm512_shuffle_epi8(weights, endWeights)),
                                    _mm512_maddubs_epi16(aside, _mm512_shuffle_epi8(weights, asideWeights)));
        };
        const __m512i weights = WeightBytes<true>(place[k], place[k].Axes.Weight);
        __m512i even = sums(weights, evenPairs, evenAside, evenEndWeights, evenAsideWeights);
        __m512i odd = sums(weights, oddPairs, oddAside, oddEndWeights, oddAsideWeights);
        const __mmask32 fifteenHalves = place[k].Axes.Fifteen;
        if (fifteenHalves) {
            // The neighbours 15 away alone weighted: their corrections in 480ths.
            const __m512i fifteen = WeightBytes<false>(place[k], _mm512_maskz_mov_epi16(fifteenHalves, place[k].Axes.Weight));
            even = LevelsIn480ths(even, sums(fifteen, evenPairs, evenAside, evenEndWeights, evenAsideWeights));
            odd = LevelsIn480ths(odd, sums(fifteen, oddPairs, oddAside, oddEndWeights, oddAsideWeights));
        } else {
            // 32 x the sum, plus 16, over 32 rounds the sum half up.
            even = _mm512_srai_epi16(_mm512_add_epi16(even, half), 5);
            odd = _mm512_srai_epi16(_mm512_add_epi16(odd, half), 5);
        }
        // The pack clamps to 0..255 and puts each pixel's cyan, magenta and yellow back into its
        // own 32-bit lane.
        __m512i levels = _mm512_packus_epi16(even, odd);
        const __mmask16 bothFifteen = LanesOfHalves(_kand_mask32(_kand_mask32(fifteenHalves, _kshiftri_mask32(fifteenHalves, 1)), 0x55555555u));
        if (bothFifteen) {
            // Where both neighbours are 15 away the float steps' rounding decides: those lanes
            // take them.
            // The entries' low and high halves back in pixel order.
            const __m512i lowHalves = _mm512_setr_epi32(0, 2, 16, 18, 4, 6, 20, 22, 8, 10, 24, 26, 12, 14, 28, 30);
            const __m512i highHalves = _mm512_add_epi32(lowHalves, _mm512_set1_epi32(1));
            const __m512i lower = _mm512_permutex2var_epi32(evenEnds[k], lowHalves, oddEnds[k]);
            const __m512i upper = _mm512_permutex2var_epi32(evenEnds[k], highHalves, oddEnds[k]);
            const __m512i alongSaturation = _mm512_permutex2var_epi32(evenNeighbours[k], lowHalves, oddNeighbours[k]);
            const __m512i alongValue = _mm512_permutex2var_epi32(evenNeighbours[k], highHalves, oddNeighbours[k]);
            const __m512i floats = _mm512_or_si512(
                _mm512_or_si512(FloatDyeLevels<0>(place[k], lower, upper, alongSaturation, alongValue),
                                _mm512_slli_epi32(FloatDyeLevels<8>(place[k], lower, upper, alongSaturation, alongValue), 8)),
                _mm512_slli_epi32(FloatDyeLevels<16>(place[k], lower, upper, alongSaturation, alongValue), 16));
            levels = _mm512_mask_mov_epi32(levels, bothFifteen, floats);
        }
        const WideMatchRow& row = rows[k];
        KeepMatched(AdjustedLanes(_mm512_and_si512(levels, _mm512_set1_epi32(0xFF)), CyanAdjustPercent), row.Keep, row.Cyan);
        KeepMatched(AdjustedLanes(_mm512_and_si512(_mm512_srli_epi32(levels, 8), _mm512_set1_epi32(0xFF)), MagentaAdjustPercent), row.Keep, row.Magenta);
        KeepMatched(AdjustedLanes(_mm512_srli_epi32(levels, 16), YellowAdjustPercent), row.Keep, row.Yellow);
    }
}

} // namespace

AVX512_VL_FORM void WideHsvMatchRows(const WideHsvTable* grid, const WideMatchRow* rows, int n) {
    // The rows two by two (the constants stay in registers), the last one alone.
    int i = 0;
    for (; i + 2 <= n; i += 2) HsvMatchRows<2>(grid, rows + i);
    if (i < n) HsvMatchRows<1>(grid, rows + i);
}

#else

// Without the x86-64 vectors every matching takes the one-pixel forms; these are never called.
BOOL WideColourMatching(void) { return FALSE; }
void WideTableMatchRows(const BYTE*, BOOL, const WideMatchRow*, int) {}
const WideHsvTable* WideHsvGrid(int) { return nullptr; }
void WideHsvMatchRows(const WideHsvTable*, const WideMatchRow*, int) {}

#endif
