/*
 * Loads a compressed colour table file from the driver directory into the process-wide
 * ExternalTable and looks colours up in it. LoadExternalColourTable or RequireExternalColourTable
 * choose the file name, LoadTableOnce skips the work when that file is already loaded, and
 * LoadTableFile inflates the file into a growing memory block with InflateFileToMemory. It then
 * hands the bytes to ParseExternalColourTable, which spreads each grid record's variants into the
 * Cyan, Magenta and Yellow arrays. ExternalVariantCells builds a per-variant cell layout from
 * those arrays on demand, and it is rebuilt after each parse because the parse clears
 * CellsVariant.
 */
#include "ras/pipeline/external_colour_table.h"

#include <zlib.h>

#include <cmath>
#include <cstdio>
#include <cstring>

#include "common/devmode_defaults.h"
#include "plat/kernel.h"
#include "ras/pipeline/printer_data_reads.h"
#include "ras/console_message.h"
#include "ras/render_api.h"

// Process-wide: every load overwrites it, and Loaded and File decide whether the next request
// rereads the file.
ExternalColourTable ExternalTable;

namespace {

DWORD Le32(const BYTE* p) {
    return DWORD(p[0]) | DWORD(p[1]) << 8 | DWORD(p[2]) << 16 | DWORD(p[3]) << 24;
}

// Flat offset of variant 0 at grid point (r, g, b); variant v sits at that offset plus v.
size_t GridIndex(int r, int g, int b) {
    return ((static_cast<size_t>(r) * EXTERNAL_GRID_POINTS + g) * EXTERNAL_GRID_POINTS + b) *
           EXTERNAL_VARIANTS;
}

// Appends out bytes to the block, growing it by whole chunks whenever the data would reach its
// size. The block at least doubles each time, so that a table of megabytes is not copied over
// and over on its way in, but never beyond the chunk that holds the largest table.
BOOL AppendToBlock(HGLOBAL* block, SIZE_T* used, const BYTE* out, SIZE_T count) {
    SIZE_T capacity = GlobalSize(*block);
    // The test is >=, so the block always keeps at least one byte beyond the data. A block of
    // exactly used + count bytes is also grown.
    if (*used + count >= capacity) {
        const SIZE_T limit = (EXTERNAL_TABLE_MAX_BYTES / INFLATE_CHUNK + 1) * INFLATE_CHUNK;
        // From one chunk the block grows to two chunks, then four, then eight. It is then capped
        // at the limit, and the loop below adds whole chunks until the data fits.
        SIZE_T grown = capacity + (capacity > INFLATE_CHUNK ? capacity : INFLATE_CHUNK);
        if (grown > limit) grown = limit;
        while (*used + count >= grown) grown += INFLATE_CHUNK;
        // GMEM_ZEROINIT zeroes the added bytes. On failure the old block stays in *block, so the
        // caller can still free it.
        HGLOBAL bigger = GlobalReAlloc(*block, grown, GMEM_MOVEABLE | GMEM_ZEROINIT);
        if (!bigger) return FALSE;
        *block = bigger;
    }
    BYTE* p = static_cast<BYTE*>(GlobalLock(*block));
    if (!p) return FALSE;
    memcpy(p + *used, out, count);
    GlobalUnlock(*block);
    *used += count;
    return TRUE;
}

} // namespace

const char* ExternalTableFileName(const CardDevmode* settings, BOOL film4) {
    const PrivateSettings& ps = settings->Private;
    if (ps.PrinterFamily == PRINTER_FAMILY_SARNET && (ps.ModelNumber == 53 || ps.ModelNumber == 54))
        return COLOUR_TABLE_FILE_SARNET;
    if (PrinterLine(ps.ModelNumber) == LINE_GDQ) return film4 ? COLOUR_TABLE_FILE_GDQ_FILM4 : COLOUR_TABLE_FILE_GDQ;
    return film4 ? COLOUR_TABLE_FILE_GC_FILM4 : COLOUR_TABLE_FILE_GC;
}

// Returns Z_OK only when the stream reaches its end. A file that ends first gives Z_DATA_ERROR,
// and bytes after the stream's end in the last read are ignored. *block must already be allocated;
// it may be replaced by a larger one.
int InflateFileToMemory(HANDLE file, HGLOBAL* block, SIZE_T* size) {
    *size = 0;
    z_stream stream = {};
    if (inflateInit(&stream) != Z_OK) return Z_MEM_ERROR;
    BYTE input[INFLATE_CHUNK];
    BYTE window[INFLATE_CHUNK];
    int status = Z_OK;
    while (status != Z_STREAM_END) {
        DWORD got = 0;
        if (!ReadFile(file, input, sizeof input, &got, nullptr)) {
            inflateEnd(&stream);
            return Z_ERRNO;
        }
        // End of file: the outer loop stops and the status check below decides.
        if (got == 0) break;
        stream.next_in = input;
        stream.avail_in = got;
        // Inflates the input into the window until one call leaves room in it. A full window means
        // more output may be waiting.
        do {
            stream.next_out = window;
            stream.avail_out = sizeof window;
            status = inflate(&stream, Z_NO_FLUSH);
            // No dictionary is ever supplied, so a stream that asks for one is treated as bad
            // data.
            if (status == Z_NEED_DICT) status = Z_DATA_ERROR;
            if (status == Z_DATA_ERROR || status == Z_MEM_ERROR || status == Z_STREAM_ERROR) {
                inflateEnd(&stream);
                return status == Z_MEM_ERROR ? Z_MEM_ERROR : Z_DATA_ERROR;
            }
            const SIZE_T produced = sizeof window - stream.avail_out;
            // A stream that inflates beyond the largest table is not a table: refused before
            // it can take the memory.
            if (*size + produced > EXTERNAL_TABLE_MAX_BYTES) {
                inflateEnd(&stream);
                return Z_DATA_ERROR;
            }
            if (!AppendToBlock(block, size, window, produced)) {
                inflateEnd(&stream);
                return Z_MEM_ERROR;
            }
        } while (stream.avail_out == 0 && status != Z_STREAM_END);
    }
    inflateEnd(&stream);
    return status == Z_STREAM_END ? Z_OK : Z_DATA_ERROR;
}

const BYTE* ExternalVariantCells(int variant) {
    // CellsVariant holds variant + 1, so 0 means that no variant has been laid out. The cells are
    // rebuilt only when another variant is asked for.
    if (ExternalTable.CellsVariant != variant + 1) {
        auto put = [variant](size_t point, BYTE* to) {
            point = point * EXTERNAL_VARIANTS + static_cast<size_t>(variant);
            to[0] = ExternalTable.Cyan[point];
            to[1] = ExternalTable.Magenta[point];
            to[2] = ExternalTable.Yellow[point];
            to[3] = 0;
        };
        for (int r = 0; r < EXTERNAL_GRID_CELLS; ++r)
            for (int g = 0; g < EXTERNAL_GRID_CELLS; ++g)
                for (int b = 0; b < EXTERNAL_GRID_CELLS; ++b) {
                    const BYTE colour[3] = {static_cast<BYTE>(r * EXTERNAL_GRID_STEP), static_cast<BYTE>(g * EXTERNAL_GRID_STEP),
                                            static_cast<BYTE>(b * EXTERNAL_GRID_STEP)};
                    // Each cell holds the grid point's cyan, magenta and yellow plus a zero byte,
                    // followed at EXTERNAL_CELL_DIAGONAL by the same for the point
                    // DIAGONAL_GRID_STEP further on in the flat grid.
                    BYTE* cell = ExternalTable.Cells + GridCell(colour) * EXTERNAL_CELL_BYTES;
                    const size_t base = (static_cast<size_t>(r) * EXTERNAL_GRID_POINTS + g) * EXTERNAL_GRID_POINTS + b;
                    put(base, cell);
                    put(base + DIAGONAL_GRID_STEP, cell + EXTERNAL_CELL_DIAGONAL);
                }
        ExternalTable.CellsVariant = variant + 1;
    }
    return ExternalTable.Cells;
}

// The first record is a header whose first four bytes hold the grid step. After it come n³ grid
// records in red, green, blue order, and with film4 the extra records of variant 4.
BOOL ParseExternalColourTable(const BYTE* data, SIZE_T size, BOOL film4) {
    if (size < EXTERNAL_RECORD_BYTES) return FALSE;
    // Finer grids would not fit the 65 points per axis; other steps are not tables of these
    // printers.
    if (Le32(data) != EXTERNAL_GRID_STEP) return FALSE;
    const int n = EXTERNAL_GRID_POINTS;
    const SIZE_T gridRecords = static_cast<SIZE_T>(n) * n * n;
    const SIZE_T variant4Records = film4 ? static_cast<SIZE_T>(n) * n * EXTERNAL_VARIANT4_RECORDS_PER_ROW : 0;
    // The size is checked before anything is written, so a refused table leaves ExternalTable as
    // it was.
    if (size < (1 + gridRecords + variant4Records) * EXTERNAL_RECORD_BYTES) return FALSE;

    const BYTE* p = data + EXTERNAL_RECORD_BYTES;
    for (int r = 0; r < n; ++r)
        for (int g = 0; g < n; ++g)
            for (int b = 0; b < n; ++b, p += EXTERNAL_RECORD_BYTES) {
                const size_t at = GridIndex(r, g, b);
                // A record holds four variants of cyan, then of magenta, then of yellow, one byte
                // each.
                for (int v = 0; v < 4; ++v) {
                    ExternalTable.Cyan[at + v] = p[v];
                    ExternalTable.Magenta[at + v] = p[4 + v];
                    ExternalTable.Yellow[at + v] = p[8 + v];
                }
            }
    if (film4) {
        // Per red and green row: records of four consecutive blue points; the last record of a
        // row supplies its first point only.
        for (int r = 0; r < n; ++r)
            for (int g = 0; g < n; ++g)
                for (int first = 0; first < n; first += 4, p += EXTERNAL_RECORD_BYTES)
                    for (int k = 0; k < 4 && first + k < n; ++k) {
                        // + 4 selects variant 4, which only these extra records fill.
                        const size_t at = GridIndex(r, g, first + k) + 4;
                        ExternalTable.Cyan[at] = p[k];
                        ExternalTable.Magenta[at] = p[4 + k];
                        ExternalTable.Yellow[at] = p[8 + k];
                    }
    }
    // The parsed values replace the old ones, so any earlier cell layout is stale.
    ExternalTable.CellsVariant = 0;
    return TRUE;
}

// rgbCmy holds red, green and blue in bytes 0-2; the match is written to bytes 3-5 in place.
BOOL LookupExternalColour(BYTE* rgbCmy, int variant) {
    if (variant < 0 || variant >= EXTERNAL_VARIANTS) return FALSE;
    ExternalTableColour(rgbCmy, variant, FALSE, rgbCmy + 3);
    return TRUE;
}

BOOL LookupExternalColourRounded(BYTE* rgbCmy, int variant) {
    if (variant < 0 || variant >= EXTERNAL_VARIANTS) return FALSE;
    ExternalTableColour(rgbCmy, variant, TRUE, rgbCmy + 3);
    return TRUE;
}

namespace {

// Reads the named table file of the driver directory into the process-wide table. FALSE with
// ERROR_FILE_NOT_FOUND when the file does not open, ERROR_INVALID_DATA when it is not a table,
// ERROR_NOT_ENOUGH_MEMORY when it cannot be inflated for want of memory.
BOOL LoadTableFile(const char* name, BOOL film4) {
    char directory[MAX_PATH + 1] = {};
    // This failure returns without setting the error itself, so the last error is the one
    // GetSystemDirectoryA left.
    if (!GetSystemDirectoryA(directory, MAX_PATH)) return FALSE;
    // A path that does not fit is not opened cut short.
    char path[259 + 1];
    // 259 caps the path with its terminator; a result of 259 or more means it was cut short.
    int length = snprintf(path, 259, "%s\\spool\\drivers\\x64\\3\\%s", directory, name);
    if (length < 0 || length >= 259) {
        SetLastError(ERROR_INVALID_NAME);
        return FALSE;
    }
    HANDLE file = CreateFileA(path, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        SetLastError(ERROR_FILE_NOT_FOUND);
        return FALSE;
    }
    HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, INFLATE_CHUNK);
    if (!block) {
        CloseHandle(file);
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return FALSE;
    }
    SIZE_T size = 0;
    int status = InflateFileToMemory(file, &block, &size);
    CloseHandle(file);
    BOOL ok = FALSE;
    if (status == Z_OK) {
        // An unlocked block yields ok FALSE, and that reports ERROR_INVALID_DATA unless the
        // inflate ran out of memory.
        const BYTE* data = static_cast<const BYTE*>(GlobalLock(block));
        ok = data && ParseExternalColourTable(data, size, film4);
        if (data) GlobalUnlock(block);
    }
    GlobalFree(block);
    if (!ok) {
        SetLastError(status == Z_MEM_ERROR ? ERROR_NOT_ENOUGH_MEMORY : ERROR_INVALID_DATA);
        return FALSE;
    }
    // The name is recorded only after a successful parse, so LoadTableOnce can match it next time.
    snprintf(ExternalTable.File, sizeof ExternalTable.File, "%s", name);
    ExternalTable.Loaded = TRUE;
    return TRUE;
}

// The table of the file, loaded unless the table in memory came from it during this document.
BOOL LoadTableOnce(const char* name, BOOL film4) {
    if (ExternalTable.Loaded && strcmp(ExternalTable.File, name) == 0) return TRUE;
    // Cleared first, so a failed load leaves no table marked as loaded, even when the old one was
    // untouched.
    ExternalTable.Loaded = FALSE;
    return LoadTableFile(name, film4);
}

} // namespace

BOOL LoadExternalColourTable(RenderPdev* pdev, CardDevmode* settings) {
    // SARNET printers use one file whatever the film, so film4 is never set for them.
    const BOOL film4 = settings->Private.PrinterFamily != PRINTER_FAMILY_SARNET && ReadFilmManufacturer(pdev) == 4;
    return LoadTableOnce(ExternalTableFileName(settings, film4), film4);
}

BOOL RequireExternalColourTable(RenderPdev* pdev, BOOL film4) {
    film4 = film4 && pdev->Devmode.Private.PrinterFamily != PRINTER_FAMILY_SARNET;
    const char* name = ExternalTableFileName(&pdev->Devmode, film4);
    if (LoadTableOnce(name, film4)) return TRUE;
    const DWORD error = GetLastError();
    char line[128];
    snprintf(line, sizeof line, "TRVU: colour table %s %s: the document is not printed\n", name,
             error == ERROR_FILE_NOT_FOUND ? "is missing" : "cannot be read");
    OutputDebugStringA(line);
    ShowConsoleMessage(u"COLOUR MATCH TABLE", u"External Colour match table not loaded. Aborting");
    // The debug output and the console message may change the last error; restoring it lets the
    // caller read the load's own error.
    SetLastError(error);
    return FALSE;
}

// The next load request rereads the file even when its name is unchanged.
void ForgetExternalColourTable(void) { ExternalTable.Loaded = FALSE; }
