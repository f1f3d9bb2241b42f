// The colour-table files of the printer lines that match colours through them: their names and
// the form of their records. The rendering library reads them, the table generator writes them
// and the administration tool installs them beside the driver.
//
// A file is a zlib stream. Inflated it is a series of 12-byte records: first the grid step s
// (little-endian 32-bit, bytes 4-11 unused), then one record per grid point of the N x N x N grid
// (N = 256 / s + 1), red index outermost and blue innermost, holding cyan of intents 0 to 3,
// magenta of intents 0 to 3 and yellow of intents 0 to 3. The film-4 files add a fifth intent:
// per red and green index, records of four consecutive blue points (cyan of the four, magenta
// of the four, yellow of the four); the record starting at the last blue point holds that point
// only.
#pragma once

#define COLOUR_TABLE_GRID_STEP 4
#define COLOUR_TABLE_GRID_POINTS 65 // 256 / 4 + 1 per axis
#define COLOUR_TABLE_INTENTS 4       // perceptual, saturation, relative and absolute colorimetric
#define COLOUR_TABLE_VARIANTS 5      // the four intents and the film-4 variant
#define COLOUR_TABLE_RECORD_BYTES 12
// Records of four blue points per red and green index in the film-4 variant: 17.
#define COLOUR_TABLE_VARIANT4_RECORDS_PER_ROW ((COLOUR_TABLE_GRID_POINTS + 3) / 4)
// The largest well-formed table: the grid step record, the grid records and the film-4 variant.
#define COLOUR_TABLE_MAX_BYTES                                                                   \
    ((1 + COLOUR_TABLE_GRID_POINTS * COLOUR_TABLE_GRID_POINTS * COLOUR_TABLE_GRID_POINTS +       \
      COLOUR_TABLE_GRID_POINTS * COLOUR_TABLE_GRID_POINTS * COLOUR_TABLE_VARIANT4_RECORDS_PER_ROW) * \
     COLOUR_TABLE_RECORD_BYTES)

// The files, plain files in the driver directory despite their ending.
#define COLOUR_TABLE_FILE_GC "TRVIRX.dll"        // lines GC and GCX
#define COLOUR_TABLE_FILE_GC_FILM4 "TRVIRY.dll"  // lines GC and GCX, film type 4
#define COLOUR_TABLE_FILE_GDQ "TRVIEX.dll"       // line GDQ
#define COLOUR_TABLE_FILE_GDQ_FILM4 "TRVIEY.dll" // line GDQ, film type 4
#define COLOUR_TABLE_FILE_SARNET "TRVIOX.dll"    // the second family
#define COLOUR_TABLE_FILE_COUNT 5

inline constexpr const char* ColourTableFiles[COLOUR_TABLE_FILE_COUNT] = {
    COLOUR_TABLE_FILE_GC, COLOUR_TABLE_FILE_GC_FILM4, COLOUR_TABLE_FILE_GDQ, COLOUR_TABLE_FILE_GDQ_FILM4,
    COLOUR_TABLE_FILE_SARNET};
