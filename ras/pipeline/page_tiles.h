// The page worked on in tiles of up to 16 page rows by 16 page columns: the levels of a tile are
// made a page row at a time and land on their work positions sixteen bytes at a time, turned in
// the processor's registers when the page's rows run down the work columns.
#pragma once

#include "ras/pipeline/byte_vectors.h"
#include "ras/pipeline/page_mapping.h"

#define TILE_SIZE 16

// A byte plane in work geometry.
struct WorkPlane {
    BYTE* Scan0;
    ptrdiff_t Stride;
    BYTE* Line(int y) const { return Scan0 + static_cast<ptrdiff_t>(y) * Stride; }
};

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

// Visits the page pixels that land inside limitWidth x limitHeight of the work geometry:
// levels(r, c0, count, out) gives the Channels levels (out[0] to out[Channels - 1]) of the count
// (1 to 16) pixels of page row r from column c0 on, byte i of each for column c0 + i; the levels
// land in planes[0] to planes[Channels - 1] at the pixels' work positions.
template <int Channels, class Levels>
void ForEachPageTile(const PageMapping& m, int limitWidth, int limitHeight, const WorkPlane* planes, Levels levels) {
    Bytes16 tile[Channels][TILE_SIZE];
    for (int r = 0; r < m.Rows;) {
        const PageRowSpan span = MapPageRow(m, r, limitWidth, limitHeight);
        if (span.First >= span.Last) {
            ++r;
            continue;
        }
        // The tile's rows: those that follow with the same columns.
        int rows = 1;
        while (rows < TILE_SIZE && r + rows < m.Rows) {
            const PageRowSpan next = MapPageRow(m, r + rows, limitWidth, limitHeight);
            if (next.First != span.First || next.Last != span.Last) break;
            ++rows;
        }
        // How the work position moves from one page row to the next.
        const PageRowSpan below = MapPageRow(m, r + 1, limitWidth, limitHeight);
        const int rowStepX = below.X0 - span.X0, rowStepY = below.Y0 - span.Y0;
        for (int c0 = span.First; c0 < span.Last; c0 += TILE_SIZE) {
            const int columns = span.Last - c0 < TILE_SIZE ? span.Last - c0 : TILE_SIZE;
            for (int i = 0; i < TILE_SIZE; ++i) {
                Bytes16 out[Channels];
                if (i < rows) {
                    levels(r + i, c0, columns, out);
                } else {
                    for (Bytes16& o : out) o = Zero16();
                }
                for (int ch = 0; ch < Channels; ++ch) tile[ch][i] = out[ch];
            }
            if (span.DY == 0) {
                // The page row runs along a work line.
                const int x = span.X0 + span.DX * c0;
                for (int i = 0; i < rows; ++i)
                    for (int ch = 0; ch < Channels; ++ch)
                        StoreRun(planes[ch].Line(span.Y0 + rowStepY * i), x, span.DX, tile[ch][i], columns);
            } else {
                // The page row runs down a work column: the tile is turned.
                for (int ch = 0; ch < Channels; ++ch) {
                    Transpose16x16(tile[ch]);
                    for (int j = 0; j < columns; ++j)
                        StoreRun(planes[ch].Line(span.Y0 + span.DY * (c0 + j)), span.X0, rowStepX, tile[ch][j], rows);
                }
            }
        }
        r += rows;
    }
}
