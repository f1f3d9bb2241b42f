#include "ras/pipeline/resin_diffusion_lanes.h"

#include <cstddef>
#include <cstring>
#include <utility>

#include "ras/pipeline/byte_vectors.h"
#include "ras/pipeline/wide_forms.h"

namespace {

// Steps worked between loading the band's dots and storing them: one turn of 16 x 16 bytes.
constexpr int kBlock = 16;

// The errors of N rows, one row per lane.
template <int N>
struct Lanes {
    typedef int16_t Words __attribute__((vector_size(2 * N)));
};

// Step t reaches column t - kDiffusionSkew x i of row i.
int ColumnAt(int step, int row) { return step - kDiffusionSkew * row; }

// True when the block from step t0 on lies inside every row of a whole band.
bool InsideRows(const DiffusionBand& b, int t0) {
    return b.Count == kDiffusionBandRows && ColumnAt(t0, kDiffusionBandRows - 1) >= 0 && t0 + kBlock - 1 <= b.Last;
}

// Where row i's dots of the block from step t0 on start, for a block inside the rows.
BYTE* ChunkInside(const DiffusionBand& b, int t0, int row) {
    return b.Rows + (static_cast<ptrdiff_t>(row) * b.Stride + ColumnAt(t0, row));
}

// The columns from..to of row i's 16 from x0 that lie in the row; FALSE when none does.
BOOL ChunkPart(const DiffusionBand& b, int row, int x0, int* from, int* to) {
    *from = x0 > 0 ? x0 : 0;
    *to = x0 + 15 < b.Last ? x0 + 15 : b.Last;
    return row < b.Count && *from <= *to;
}

// Row i's 16 dots from column x0; those outside the row 0.
Bytes16 RowChunk(const DiffusionBand& b, int row, int x0) {
    BYTE bytes[16] = {};
    int from, to;
    if (ChunkPart(b, row, x0, &from, &to))
        memcpy(bytes + (from - x0), b.Rows + static_cast<ptrdiff_t>(row) * b.Stride + from, static_cast<size_t>(to - from + 1));
    return Load16(bytes);
}

void PutRowChunk(const DiffusionBand& b, int row, int x0, Bytes16 chunk) {
    BYTE bytes[16];
    Store16(bytes, chunk);
    int from, to;
    if (ChunkPart(b, row, x0, &from, &to))
        memcpy(b.Rows + static_cast<ptrdiff_t>(row) * b.Stride + from, bytes + (from - x0), static_cast<size_t>(to - from + 1));
}

// The dots of the block from step t0 on, step by step: dots[k][i] is row i's dot at step t0 + k.
void LoadBlock(const DiffusionBand& b, int t0, BYTE (*dots)[kDiffusionBandRows]) {
    const bool inside = InsideRows(b, t0);
    for (int first = 0; first < kDiffusionBandRows; first += 16) {
        Bytes16 rows[16];
        if (inside)
            for (int j = 0; j < 16; ++j) rows[j] = Load16(ChunkInside(b, t0, first + j));
        else
            for (int j = 0; j < 16; ++j) rows[j] = RowChunk(b, first + j, ColumnAt(t0, first + j));
        Transpose16x16(rows);
        for (int k = 0; k < kBlock; ++k) Store16(dots[k] + first, rows[k]);
    }
}

// The prints of the block (marks[k][i]: -1 where row i's dot of step t0 + k prints, else 0) as
// 255 and 0 into the rows.
void StoreBlock(const DiffusionBand& b, int t0, const int16_t (*marks)[kDiffusionBandRows]) {
    typedef int16_t Marks16 __attribute__((vector_size(32)));
    typedef uint8_t Dots16 __attribute__((vector_size(16)));
    const bool inside = InsideRows(b, t0);
    for (int first = 0; first < kDiffusionBandRows; first += 16) {
        Bytes16 rows[16];
        for (int k = 0; k < kBlock; ++k) {
            Marks16 m;
            memcpy(&m, marks[k] + first, sizeof m);
            const Dots16 dots = __builtin_convertvector(m, Dots16);
            memcpy(&rows[k], &dots, sizeof dots);
        }
        Transpose16x16(rows);
        if (inside)
            for (int j = 0; j < 16; ++j) Store16(ChunkInside(b, t0, first + j), rows[j]);
        else
            for (int j = 0; j < 16; ++j) PutRowChunk(b, first + j, ColumnAt(t0, first + j), rows[j]);
    }
}

template <int N, size_t... I>
void SetLaneNumbers(typename Lanes<N>::Words& numbers, std::index_sequence<I...>) {
    numbers = typename Lanes<N>::Words{static_cast<int16_t>(I)...};
}

// N dots from p as words (p readable for 16 bytes).
template <int N, size_t... I>
[[gnu::always_inline]] inline void Widen(const BYTE* p, typename Lanes<N>::Words& out, std::index_sequence<I...>) {
    typedef uint8_t Dots16 __attribute__((vector_size(16)));
    typedef uint8_t Pairs __attribute__((vector_size(2 * N)));
    Dots16 dots;
    memcpy(&dots, p, sizeof dots);
    const Dots16 zero = {};
    // Each dot followed by a zero byte: the shuffle that the processors have for widening.
    const Pairs pairs = __builtin_shufflevector(dots, zero, (static_cast<int>(I) / 2 + (I % 2 ? 16 : 0))...);
    memcpy(&out, &pairs, sizeof out);
}

// out: in moved one lane on (one row down); its first lane takes the last lane of before.
template <int N, size_t... I>
[[gnu::always_inline]] inline void ToNextRow(const typename Lanes<N>::Words& before, const typename Lanes<N>::Words& in,
                                             typename Lanes<N>::Words& out, std::index_sequence<I...>) {
    if constexpr (N == 8) {
        // Two shifts of whole registers, which the baseline processor has, for the shuffle of two.
        const typename Lanes<N>::Words zero = {};
        out = __builtin_shufflevector(in, zero, (I == 0 ? N : static_cast<int>(I) - 1)...) |
              __builtin_shufflevector(before, zero, (I == 0 ? N - 1 : N)...);
    } else {
        out = __builtin_shufflevector(before, in, (I == 0 ? N - 1 : N + static_cast<int>(I) - 1)...);
    }
}

// The band in registers of N lanes. At step t, lane i works on column t - 3i of row i with
//   c1, c2, c3: the lanes' errors of steps t - 1, t - 2, t - 3 (row i's left neighbour and its
//               own errors before that; row i - 1's upper right, upper and upper left errors of
//               the dot are lane i - 1's c2, c3 and the errors of step t - 4);
//   above:      the row above's share of the dot (3 x upper right + 5 x above + upper left),
//               worked out during the step before, off the path from one step to the next.
// Lanes outside their row's columns work on whatever they hold: nothing inside a row reads them.
// At columns 0 and Last a lane takes its row's edge error, which the dots next to it read.
template <int N>
[[gnu::always_inline]] inline void DiffuseBandWith(const DiffusionBand& b) {
    using Words = typename Lanes<N>::Words;
    constexpr int kRegisters = kDiffusionBandRows / N;
    constexpr auto lanes = std::make_index_sequence<N>();
    Words laneNumbers;
    SetLaneNumbers<N>(laneNumbers, lanes);
    auto setLane = [&](Words* errors, int lane, int16_t value) __attribute__((always_inline)) {
        for (int r = 0; r < kRegisters; ++r) {
            const Words chosen = laneNumbers == static_cast<int16_t>(lane - N * r);
            errors[r] = (errors[r] & ~chosen) | (chosen & value);
        }
    };
    const int lastRow = b.Count - 1;
    const int steps = b.Last + kDiffusionSkew * lastRow + 1;
    Words c1[kRegisters] = {}, c2[kRegisters] = {}, c3[kRegisters] = {}, above[kRegisters] = {};
    // The block's dots (read 16 bytes at a time, hence the room after them), prints and errors.
    alignas(64) BYTE dots[kBlock + 1][kDiffusionBandRows];
    alignas(64) int16_t marks[kBlock][kDiffusionBandRows], errors[kBlock][kDiffusionBandRows];
    for (int t0 = 0; t0 < steps; t0 += kBlock) {
        LoadBlock(b, t0, dots);
        for (int k = 0; k < kBlock; ++k) {
            const int t = t0 + k;
            Words sums[kRegisters], next[kRegisters], c[kRegisters];
            for (int r = 0; r < kRegisters; ++r) sums[r] = 3 * c1[r] + 5 * c2[r] + c3[r];
            const Words none = {};
            for (int r = 0; r < kRegisters; ++r) ToNextRow<N>(r ? sums[r - 1] : none, sums[r], next[r], lanes);
            next[0][0] += b.FromAbove[t + 1];
            for (int r = 0; r < kRegisters; ++r) {
                Words in;
                Widen<N>(dots[k] + N * r, in, std::make_index_sequence<2 * N>());
                // The sum of the weighted errors, divided toward zero as the integer division does.
                const Words v = (7 * c1[r] + above[r]) / 16 + in;
                const Words prints = v > 127;
                c[r] = v - (prints & 255);
                memcpy(marks[k] + N * r, &prints, sizeof prints);
            }
            if (t <= kDiffusionSkew * lastRow && t % kDiffusionSkew == 0)
                setLane(c, t / kDiffusionSkew, b.LeftErrors[t / kDiffusionSkew]);
            const int pastLast = t - b.Last;
            if (pastLast >= 0 && pastLast <= kDiffusionSkew * lastRow && pastLast % kDiffusionSkew == 0)
                setLane(c, pastLast / kDiffusionSkew, b.RightErrors[pastLast / kDiffusionSkew]);
            memcpy(errors[k], c, sizeof c);
            for (int r = 0; r < kRegisters; ++r) {
                c3[r] = c2[r];
                c2[r] = c1[r];
                c1[r] = c[r];
                above[r] = next[r];
            }
        }
        StoreBlock(b, t0, marks);
        for (int k = 0; k < kBlock; ++k) {
            const int x = ColumnAt(t0 + k, lastRow);
            if (x >= 0 && x <= b.Last) b.Errors[x] = errors[k][lastRow];
        }
    }
}

void DiffuseBandBaseline(const DiffusionBand& b) { DiffuseBandWith<8>(b); }

#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
#define WIDE_DIFFUSION 1
[[gnu::target("avx2")]] void DiffuseBandWide(const DiffusionBand& b) { DiffuseBandWith<16>(b); }
#endif

} // namespace

int DiffusionAboveLength(int last) { return last + kDiffusionSkew * (kDiffusionBandRows - 1) + kBlock + 1; }

void DiffuseBandInLanes(const DiffusionBand& band) {
#ifdef WIDE_DIFFUSION
    if (WideFormRuns(WIDE_AVX2)) {
        DiffuseBandWide(band);
        return;
    }
#endif
    DiffuseBandBaseline(band);
}
