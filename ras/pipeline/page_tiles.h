// The page worked on in tiles of up to 16 page rows by 16 page columns: the levels of a tile are
// made a page row at a time and land on their work positions sixteen bytes at a time, turned in
// the processor's registers when the page's rows run down the work columns.
#pragma once

#include <type_traits>

#include "ras/pipeline/byte_vectors.h"
#include "ras/pipeline/page_mapping.h"
#include "ras/pipeline/page_tiles_wide.h"

#define TILE_SIZE 16

// A byte plane in work geometry.
struct WorkPlane {
    BYTE* Scan0;
    ptrdiff_t Stride;
    BYTE* Line(int y) const { return Scan0 + static_cast<ptrdiff_t>(y) * Stride; }
};

// Where the page rows run down work columns, a tile reads its sixteen rows far apart in memory,
// and a band of tiles more rows side by side than the processor's own prefetching follows: the
// read of a row's pixels asks for the same row's pixels a few tiles further on.
inline void PrefetchRowAhead(const BYTE* pixels, int bytesPerPixel) {
    __builtin_prefetch(pixels + static_cast<ptrdiff_t>(bytesPerPixel) * 8 * TILE_SIZE);
}

// Puts count bytes of v at line[x] onward (step 1) or at line[x] backward (step -1, byte 0 at
// line[x]).
inline void StoreRun(BYTE* line, int x, int step, Bytes16 v, int count) {
    if (step < 0) {
        v = Reverse16(v);
        line += x - count + 1;
        if (count == TILE_SIZE) {
            Store16(line, v);
        } else {
            BYTE bytes[TILE_SIZE];
            Store16(bytes, v);
            memcpy(line, bytes + TILE_SIZE - count, static_cast<size_t>(count));
        }
        return;
    }
    if (count == TILE_SIZE) {
        Store16(line + x, v);
    } else {
        BYTE bytes[TILE_SIZE];
        Store16(bytes, v);
        memcpy(line + x, bytes, static_cast<size_t>(count));
    }
}

// Where the lines of a turned tile land (see ForEachPageTile): line j (column c0 + j, j < Count)
// of plane ch at First[ch] + j x LineStep, which receives bytes Skip to Skip + Rows - 1 of the
// tile's sixteen. With ClearPlanes (the planes hold zeros where nothing was put yet) a channel
// whose lines hold only zeros is left out.
struct TurnedTileLines {
    BYTE* First[4];
    ptrdiff_t LineStep;
    int Skip, Rows, Count;
    BOOL ClearPlanes;
};

// Where the page rows run along work lines, a run of up to RUN_PIXELS page columns of one page
// row: column c0 + j lands at First[ch] + Step x j of plane ch (Step 1 or -1). With ClearPlanes
// (the planes hold zeros where nothing was put yet) zero levels are left out.
#define RUN_PIXELS 64
struct LineRun {
    BYTE* First[4];
    int Step;
    BOOL ClearPlanes;
};

// Stores the lines tile[ch][j] of a turned tile.
template <int Channels>
void StoreTurnedTile(const Bytes16 (*tile)[TILE_SIZE], const TurnedTileLines& lines) {
    BOOL empty[Channels];
    for (int ch = 0; ch < Channels; ++ch) {
        Bytes16 any = tile[ch][0];
        for (int j = 1; j < lines.Count; ++j) any = Or16(any, tile[ch][j]);
        empty[ch] = lines.ClearPlanes && IsZero16(any);
    }
    for (int j = 0; j < lines.Count; ++j)
        for (int ch = 0; ch < Channels; ++ch) {
            if (empty[ch]) continue;
            BYTE* line = lines.First[ch] + j * lines.LineStep;
            // The line that the next column of tiles writes, sixteen lines on, is asked for
            // ahead: the planes are larger than the processor's caches.
            __builtin_prefetch(line + TILE_SIZE * lines.LineStep, 1);
            if (lines.Rows == TILE_SIZE) {
                Store16(line, tile[ch][j]);
            } else {
                BYTE bytes[TILE_SIZE];
                Store16(bytes, tile[ch][j]);
                memcpy(line, bytes + lines.Skip, static_cast<size_t>(lines.Rows));
            }
        }
}

// The levels of a tile of page rows turned in registers by a per-row levels(r, c0, count, out)
// (see ForEachPageTile): page row i of the tile (i < tileRows) goes to byte i of each work line
// tile[ch][j] (column c0 + j), or to byte 15 - i when backward; the other bytes are 0.
template <int Channels, class Levels>
void TurnRowLevels(Levels& levels, int r, int tileRows, int c0, int count, BOOL backward, Bytes16 (*tile)[TILE_SIZE]) {
    for (int i = 0; i < TILE_SIZE; ++i) {
        const int slot = backward ? TILE_SIZE - 1 - i : i;
        if (i < tileRows) {
            Bytes16 out[Channels];
            levels(r + i, c0, count, out);
            for (int ch = 0; ch < Channels; ++ch) tile[ch][slot] = out[ch];
        } else {
            for (int ch = 0; ch < Channels; ++ch) tile[ch][slot] = Zero16();
        }
    }
    // A tile of zeros turned is itself.
    for (int ch = 0; ch < Channels; ++ch) {
        Bytes16 any = tile[ch][0];
        for (int i = 1; i < TILE_SIZE; ++i) any = Or16(any, tile[ch][i]);
        if (!IsZero16(any)) Transpose16x16(tile[ch]);
    }
}

// Visits the page pixels of rows 0 to rows - 1 and columns 0 to columns - 1 (at most the mapping's)
// that land inside limitWidth x limitHeight of the work geometry:
// levels(r, c0, count, out) gives the Channels levels of the count (1 to 16) pixels of page row r
// from column c0 on (out[ch] for channel ch, byte i of each for column c0 + i); the levels land in
// planes[0] to planes[Channels - 1] at the pixels' work positions. The planes share one stride.
// With clearPlanes (the planes hold zeros where nothing was put yet) zero levels are left out.
// Where the page rows run down work columns, turned(r, tileRows, c0, count, backward, tile) gives
// the levels of a tile of rows already turned, as TurnRowLevels does (bytes of rows past tileRows
// and lines past count are not stored); a turned(r, tileRows, c0, count, backward, lines) that
// takes the tile's TurnedTileLines stores them itself, as StoreTurnedTile does. Where the page
// rows run along work lines, a turned that also takes turned(r, c0, count, run) (count up to
// RUN_PIXELS) separates and stores the runs of each row itself, in place of levels.
template <int Channels, class Levels, class TurnedLevels>
void ForEachPageTile(const PageMapping& m, int rows, int columns, int limitWidth, int limitHeight, const WorkPlane* planes,
                     BOOL clearPlanes, Levels levels, TurnedLevels turned) {
    constexpr bool kStoresRuns = std::is_invocable_v<TurnedLevels&, int, int, int, const LineRun&>;
    // Where the page rows run down work columns, four tiles of rows are worked on side by side,
    // so that each work line receives 64 bytes, a whole cache line, at once.
    constexpr int kBandRows = 4 * TILE_SIZE;
    Bytes16 tile[Channels][TILE_SIZE];
    // A row's span, cut at the columns visited.
    auto spanOf = [&](int r) {
        PageRowSpan s = MapPageRow(m, r, limitWidth, limitHeight);
        if (s.Last > columns) s.Last = columns > s.First ? columns : s.First;
        return s;
    };
    for (int r = 0; r < rows;) {
        const PageRowSpan span = spanOf(r);
        if (span.First >= span.Last) {
            ++r;
            continue;
        }
        // The band's rows: those that follow with the same columns.
        int band = 1;
        while (band < kBandRows && r + band < rows) {
            const PageRowSpan next = spanOf(r + band);
            if (next.First != span.First || next.Last != span.Last) break;
            ++band;
        }
        // How the work position moves from one page row to the next.
        const PageRowSpan below = MapPageRow(m, r + 1, limitWidth, limitHeight);
        const int rowStepX = below.X0 - span.X0, rowStepY = below.Y0 - span.Y0;
        if constexpr (kStoresRuns) {
            if (span.DY == 0) {
                // The page rows run along work lines, a run of a row at a time.
                for (int i = 0; i < band; ++i) {
                    LineRun run = {};
                    run.Step = span.DX;
                    run.ClearPlanes = clearPlanes;
                    for (int c0 = span.First; c0 < span.Last; c0 += RUN_PIXELS) {
                        for (int ch = 0; ch < Channels; ++ch) run.First[ch] = planes[ch].Line(span.Y0 + rowStepY * i) + span.X0 + span.DX * c0;
                        turned(r + i, c0, span.Last - c0 < RUN_PIXELS ? span.Last - c0 : RUN_PIXELS, run);
                    }
                }
                r += band;
                continue;
            }
        }
        if (span.DY == 0) {
            // The page rows run along work lines.
            for (int i = 0; i < band; ++i)
                for (int c0 = span.First; c0 < span.Last; c0 += TILE_SIZE) {
                    const int count = span.Last - c0 < TILE_SIZE ? span.Last - c0 : TILE_SIZE;
                    Bytes16 out[Channels];
                    levels(r + i, c0, count, out);
                    for (int ch = 0; ch < Channels; ++ch)
                        if (!clearPlanes || !IsZero16(out[ch]))
                            StoreRun(planes[ch].Line(span.Y0 + rowStepY * i), span.X0 + span.DX * c0, span.DX, out[ch], count);
                }
            r += band;
            continue;
        }
        // Turned in registers: page row i of a tile goes to byte i of each work line, or to byte
        // 15 - i where the rows run toward the line's start, so that the lines need no reversing.
        const BOOL backward = rowStepX < 0;
        for (int c0 = span.First; c0 < span.Last; c0 += TILE_SIZE) {
            const int count = span.Last - c0 < TILE_SIZE ? span.Last - c0 : TILE_SIZE;
            for (int top = 0; top < band; top += TILE_SIZE) {
                const int tileRows = band - top < TILE_SIZE ? band - top : TILE_SIZE;
                // The work column of the tile's first page row, and of the run's first byte.
                const int x = span.X0 + rowStepX * top;
                TurnedTileLines lines = {};
                for (int ch = 0; ch < Channels; ++ch)
                    lines.First[ch] = planes[ch].Line(span.Y0 + span.DY * c0) + (backward ? x - tileRows + 1 : x);
                lines.LineStep = span.DY * planes[0].Stride;
                lines.Skip = backward ? TILE_SIZE - tileRows : 0;
                lines.Rows = tileRows;
                lines.Count = count;
                lines.ClearPlanes = clearPlanes;
                if constexpr (std::is_invocable_v<TurnedLevels&, int, int, int, int, BOOL, const TurnedTileLines&>) {
                    turned(r + top, tileRows, c0, count, backward, lines);
                } else {
                    turned(r + top, tileRows, c0, count, backward, tile);
                    StoreTurnedTile<Channels>(tile, lines);
                }
            }
        }
        r += band;
    }
}

// The same with the tiles turned from the per-row levels.
template <int Channels, class Levels>
void ForEachPageTile(const PageMapping& m, int rows, int columns, int limitWidth, int limitHeight, const WorkPlane* planes,
                     BOOL clearPlanes, Levels levels) {
    ForEachPageTile<Channels>(m, rows, columns, limitWidth, limitHeight, planes, clearPlanes, levels,
                              [&levels](int r, int tileRows, int c0, int count, BOOL backward, Bytes16(*tile)[TILE_SIZE]) {
                                  TurnRowLevels<Channels>(levels, r, tileRows, c0, count, backward, tile);
                              });
}

// Sixteen page rows of sixteen 24-bit pixels turned in registers: byte b of pixel j of the rows
// lands in bytes[3 x j + b], row i in byte i (15 - i when backward); rows[i] points at the 48
// bytes of row i. Returns TRUE where every byte is 255 (white pixels), and then leaves out the
// turning, which would change nothing. Processors with AVX-512 turn the three blocks at once.
inline BOOL TurnPixelRows(const BYTE* const rows[TILE_SIZE], BOOL backward, Bytes16* bytes) {
    if (WidePageTiles()) return WideTurnPixelRows(rows, backward, bytes);
    Bytes16 all = Splat16(255);
    for (int i = 0; i < TILE_SIZE; ++i) {
        const int slot = backward ? TILE_SIZE - 1 - i : i;
        for (int b = 0; b < 3; ++b) {
            bytes[TILE_SIZE * b + slot] = Load16(rows[i] + TILE_SIZE * b);
            all = And16(all, bytes[TILE_SIZE * b + slot]);
        }
    }
    if (ByteIs16(all, 255) == 0xFFFFu) return TRUE;
    for (int b = 0; b < 3; ++b) Transpose16x16(bytes + TILE_SIZE * b);
    return FALSE;
}
