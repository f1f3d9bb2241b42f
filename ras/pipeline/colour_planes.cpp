#include "ras/pipeline/colour_planes.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

#include "plat/kernel.h"
#include "ras/pipeline/byte_runs.h"
#include "ras/pipeline/byte_vectors.h"

namespace {

// The mask of one resin line: 255 at resin positions (in) with a flag within the window
// [x - radius, x + radius] (cut at the line's ends), else 0. flags stands padded: radius zero
// bytes before position 0 and radius + 1 after position width - 1; first and second are work
// lines of the padded size. The windows are built by doubling (OR over 2, 4, 8, ... positions),
// so that every step is a plain pass over the line.
void MaskLine(const BYTE* in, const BYTE* flags, BYTE* first, BYTE* second, int width, int radius,
              BYTE* __restrict out) {
    const int size = width + 2 * radius + 1, span = 2 * radius + 1;
    int covered = 1;
    const BYTE* from = flags;
    BYTE* to = first;
    while (2 * covered <= span) {
        // from[i] holds the OR of covered flags from i on, for i < size - covered + 1.
        const BYTE* __restrict source = from;
        BYTE* __restrict target = to;
        const int count = size - 2 * covered + 1;
        for (int i = 0; i < count; ++i) target[i] = source[i] | source[i + covered];
        covered *= 2;
        from = to;
        to = to == first ? second : first;
    }
    // Two windows of covered positions cover the span: [x - radius, ...] and [..., x + radius].
    const BYTE* __restrict windows = from;
    const int other = span - covered;
    for (int x = 0; x < width; ++x) {
        const BYTE edge = windows[x] | windows[x + other];
        out[x] = in[x] ? edge : 0;
    }
}

// The last index below end whose byte is not 0, or -1.
int LastSetByte(const BYTE* bytes, int end) {
    int i = end;
    for (; i >= 8; i -= 8) {
        uint64_t word;
        memcpy(&word, bytes + i - 8, 8);
        if (word) break;
    }
    while (i > 0 && !bytes[i - 1]) --i;
    return i - 1;
}

// True when any of the line's bytes is not 0: a pass without a branch, which the compiler works
// many bytes at a time (most lines of the resin and the mask are empty).
inline bool AnySet(const BYTE* __restrict line, int width) {
    BYTE any = 0;
    for (int x = 0; x < width; ++x) any |= line[x];
    return any != 0;
}

// The first and last positions of a line that are not 0; FALSE when there are none.
inline BOOL SetStretch(const BYTE* line, int width, int* first, int* last) {
    if (!AnySet(line, width)) return FALSE;
    *first = NextSetByte(line, 0, width);
    *last = LastSetByte(line, width);
    return TRUE;
}

// The mask's lines, bottom line first: for each line y, line(y) is where its mask goes (written
// only between the line's first and last resin position, where the mask may be set), then
// done(y, stretch) follows with that stretch (empty for a line without resin, whose mask is all
// 0 and not written).
template <class Line, class Done>
__attribute__((always_inline)) inline void MaskLines(const BYTE* resin, int width, int height, int radius, Line line,
                                                     Done done) {
    // Count the resin positions per column over the lines of the window (most lines have none and
    // change no count); a column of the window has a position without resin where its count is
    // below the window's lines. Along a resin line, a mask position is resin with such a column
    // within the window.
    const size_t padded = static_cast<size_t>(width) + 2 * static_cast<size_t>(radius) + 1;
    HANDLE heap = GetProcessHeap();
    void* block = HeapAlloc(heap, HEAP_ZERO_MEMORY, sizeof(uint16_t) * static_cast<size_t>(width) + 3 * padded + static_cast<size_t>(height));
    auto in = [&](int y) { return resin + static_cast<size_t>(y) * width; };
    if (!block) {
        // Without the counts every resin position is treated as an edge: colour goes under all
        // resin, which can show no seam.
        for (int y = height - 1; y >= 0; --y) {
            const BYTE* __restrict from = in(y);
            BYTE* __restrict out = line(y);
            for (int x = 0; x < width; ++x) out[x] = from[x] ? 255 : 0;
            done(y, MaskStretch{0, width - 1});
        }
        return;
    }
    // Counts of at most the side's lines.
    uint16_t* __restrict column = static_cast<uint16_t*>(block);
    BYTE* flags = reinterpret_cast<BYTE*>(column + width);
    BYTE* first = flags + padded;
    BYTE* second = first + padded;
    BYTE* withResin = second + padded;
    for (int y = 0; y < height; ++y) withResin[y] = AnySet(in(y), width) ? 1 : 0;
    auto addLine = [&](int y, int sign) {
        if (!withResin[y]) return;
        const BYTE* __restrict from = in(y);
        for (int x = 0; x < width; ++x) column[x] = static_cast<uint16_t>(column[x] + sign * (from[x] != 0));
    };
    for (int y = height - 1; y >= std::max(height - radius, 0); --y) addLine(y, 1);
    for (int y = height - 1; y >= 0; --y) {
        if (y - radius >= 0) addLine(y - radius, 1);
        if (y + radius + 1 < height) addLine(y + radius + 1, -1);
        const BYTE* __restrict from = in(y);
        // A line without resin has no edge to fill under.
        int x0, x1;
        if (!withResin[y] || !SetStretch(from, width, &x0, &x1)) {
            done(y, MaskStretch{0, -1});
            continue;
        }
        // Only the columns within the window of the line's resin count for its mask.
        const int lines = std::min(y + radius, height - 1) - std::max(y - radius, 0) + 1;
        const int left = std::max(x0 - radius, 0), right = std::min(x1 + radius, width - 1);
        BYTE* __restrict counted = flags + radius;
        for (int x = left; x <= right; ++x) counted[x] = column[x] < lines ? 255 : 0;
        MaskLine(from + x0, flags + x0, first, second, x1 - x0 + 1, radius, line(y) + x0);
        done(y, MaskStretch{x0, x1});
    }
    HeapFree(heap, 0, block);
}

// AverageNeighbours at the masked positions from..to of one line, in bytes and without a branch,
// so that the compiler works many positions at once.
inline void FillBetween(BYTE* __restrict row, const BYTE* __restrict above, const BYTE* __restrict below,
                        const BYTE* __restrict m, int from, int to) {
    for (int x = from; x <= to; ++x) {
        const BYTE a = above[x], b = below[x], current = row[x], masked = m[x];
        const BYTE mean = static_cast<BYTE>((a & b) + ((a ^ b) >> 1));
        const BYTE fromAbove = b ? mean : a;
        const BYTE filled = a ? fromAbove : b;
        row[x] = (masked != 0) & ((a | b) != 0) ? filled : current;
    }
}

// The masked positions from..to of an edge line take the non-zero values of its one neighbour.
inline void FillFrom(BYTE* __restrict row, const BYTE* __restrict next, const BYTE* __restrict m, int from, int to) {
    for (int x = from; x <= to; ++x) {
        const BYTE value = next[x], current = row[x];
        row[x] = (m[x] != 0) & (value != 0) ? value : current;
    }
}

// Line y of the planes filled under its mask line m (height at least 2) between from and to: the
// lines above it as they were, the lines below it filled. Each position reads only the lines
// above and below it, so the direction along a line does not change the result.
__attribute__((always_inline)) inline void FillLine(BYTE* const* planes, int count, const BYTE* m, size_t w, int y,
                                                    int height, int from, int to) {
    // The planes' lines are read upwards, which the processor does not fetch ahead by itself: the
    // stretch of the line that the next line reads from above is asked for now.
    if (y >= 2)
        for (int i = 0; i < count; ++i) {
            const BYTE* ahead = planes[i] + (y - 2) * w;
            for (int x = from; x < to + 64; x += 64) __builtin_prefetch(ahead + std::min(x, to));
        }
    for (int i = 0; i < count; ++i) {
        BYTE* row = planes[i] + y * w;
        if (y == height - 1)
            FillFrom(row, row - w, m, from, to);
        else if (y == 0)
            FillFrom(row, row + w, m, from, to);
        else
            FillBetween(row, row - w, row + w, m, from, to);
    }
}

} // namespace

WIDE_VECTOR_PASS void BuildUnderKMask(const BYTE* resin, BYTE* mask, int width, int height, int radius,
                                      MaskStretch* stretches) {
    if (width <= 0 || height <= 0) return;
    const size_t w = static_cast<size_t>(width);
    auto line = [&](int y) { return mask + y * w; };
    MaskLines(resin, width, height, std::max(radius, 0), line, [&](int y, MaskStretch s) {
        // The mask is 0 where the line has no resin.
        BYTE* out = line(y);
        if (s.First > s.Last) {
            memset(out, 0, w);
        } else {
            memset(out, 0, static_cast<size_t>(s.First));
            memset(out + s.Last + 1, 0, static_cast<size_t>(width - 1 - s.Last));
        }
        if (stretches) stretches[y] = s;
    });
}

WIDE_VECTOR_PASS void FillUnderKPlanes(BYTE* const* planes, int count, const BYTE* mask, int width, int height,
                                       const MaskStretch* stretches) {
    if (height < 2) return;
    const size_t w = static_cast<size_t>(width);
    // Only the stretch of a line that holds its masked positions is worked on.
    for (int y = height - 1; y >= 0; --y) {
        const BYTE* m = mask + y * w;
        int from, to;
        if (stretches) {
            from = stretches[y].First;
            to = stretches[y].Last;
            if (from > to) continue;
        } else if (!SetStretch(m, width, &from, &to)) {
            continue;
        }
        FillLine(planes, count, m, w, y, height, from, to);
    }
}

WIDE_VECTOR_PASS BOOL ColourUnderResin(const BYTE* resin, BYTE* const* planes, int count, int width, int height,
                                       int radius) {
    if (width <= 0 || height < 2) return TRUE;
    const size_t w = static_cast<size_t>(width);
    HANDLE heap = GetProcessHeap();
    BYTE* mask = static_cast<BYTE*>(HeapAlloc(heap, 0, w));
    if (!mask) return FALSE;
    MaskLines(resin, width, height, std::max(radius, 0), [&](int) { return mask; }, [&](int y, MaskStretch s) {
        if (s.First <= s.Last) FillLine(planes, count, mask, w, y, height, s.First, s.Last);
    });
    HeapFree(heap, 0, mask);
    return TRUE;
}

void FillUnderK(BYTE* plane, const BYTE* mask, int width, int height) { FillUnderKPlanes(&plane, 1, mask, width, height); }
