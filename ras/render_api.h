// What the document and page frame calls in the page pipeline and the job writers: colour
// separation and resin extraction, colour matching, halftoning and sharpening, printhead plane
// packing, the text command job, the binary job and the job output writer. Every function takes
// the checked device record; BOOL results carry the reason in the thread's last-error value.
#pragma once

#include "ras/render_pdev.h"

// ---- colour separation and resin extraction -----------------------------------------------------
// The colour format of a side (COLOUR_FORMAT_*); back selects the back side's setting.
SHORT GetSideColourFormat(RenderPdev* pdev, BOOL back);
// Page end, step one: the object-map steps of the side (resin from black objects and grey
// pictures) and the colour-matching choice for the page.
BOOL ExtractResin(RenderPdev* pdev, SURFOBJ* card);
// Page end, step two: the separation loop that fills the cyan, magenta and yellow page planes (and
// the resin page plane with the K-only pixels), or the K surface of a K-only side, from the card
// surface. Nothing is separated for a card that only encodes or laminates.
BOOL SeparateColours(RenderPdev* pdev, SURFOBJ* card);

// ---- colour matching ----------------------------------------------------------------------------
// Loads the outside colour table of the settings and the printer's film once per document;
// FALSE when it cannot be had.
BOOL LoadExternalColourTable(RenderPdev* pdev, CardDevmode* settings);
// The outside colour table that the record's matching reads (film4: the printer holds film type
// 4), loaded unless it already is. FALSE when it cannot be had, after telling the user at the
// console: ERROR_FILE_NOT_FOUND for a missing file, ERROR_INVALID_DATA for a damaged one.
BOOL RequireExternalColourTable(RenderPdev* pdev, BOOL film4);
// True when the settings' colour matching reads the outside table (film4 as above).
BOOL MatchingReadsExternalTable(const CardDevmode* settings, BOOL film4);
// Clears the table's loaded flag at the end of a document, so that the next document loads it
// again (and may choose another file when the film changed).
void ForgetExternalColourTable(void);
// The cyan, magenta and yellow adjust percentages of the built-in matching (process-wide, 100 at
// start); the document start (which defines them) replaces them from the user's registry values.
extern SHORT CyanAdjustPercent;
extern SHORT MagentaAdjustPercent;
extern SHORT YellowAdjustPercent;

// ---- halftoning and sharpening ------------------------------------------------------------------
// Page end, step three: the resin data of the side become dots, in the resin page plane of a YMCK
// side, or packed as the resin plane of a K-only side (whose K surface is the record's KImage,
// which the separation fills). Nothing for encode-only or laminate-only jobs. A work buffer that
// cannot be allocated leaves its step out and sets AllocFailed to 2.
void BuildKPlane(RenderPdev* pdev, SURFOBJ* card);
// YMCK sides: colour under the edges of resin, sharpening, and packing of every line.
void ColourUnderK(RenderPdev* pdev);
// YMC sides: sharpening and packing of every line's yellow, magenta and cyan.
void PackColourSide(RenderPdev* pdev);

// ---- printhead plane packing --------------------------------------------------------------------
// Packs one line of a colour plane (plane PLANE_YELLOW..PLANE_CYAN; stride 1 for a page plane,
// 4 for the work bitmap) and appends it to the current side's plane.
void PackColourLine(RenderPdev* pdev, const BYTE* source, int plane, int stride);
// The lines of a side in 512-bit vectors (sharpening_wide.h). PrepareWideSideLines works out
// the side's steps (after BeginSidePacking), FALSE when the side, its buffers or the processor do
// not allow them; it tells whether the colour lines (colour: sharpened with kernel {4, 1, 2} when
// sharpen, or not at all) and the resin lines take them. AppendWideColourLine sharpens a colour
// line from the plane's lines and appends it as SharpenLine and PackColourLine would;
// AppendWideResinLine appends a resin line as PackKLine would: a line of the resin page plane
// (none 0) or of a K-only side's K surface (none 255; PrepareWideKLines works out that side's
// steps); for families 1 and 3 none is the value of a dot without resin, the second family's
// lines travel as they are.
struct WideSideLines;
BOOL PrepareWideSideLines(RenderPdev* pdev, BOOL colour, BOOL sharpen, int limit, WideSideLines* lines);
void AppendWideColourLine(RenderPdev* pdev, WideSideLines* lines, const BYTE* above, const BYTE* line,
                          const BYTE* below, int plane);
BOOL PrepareWideKLines(RenderPdev* pdev, const SURFOBJ* k, WideSideLines* lines);
void AppendWideResinLine(RenderPdev* pdev, WideSideLines* lines, const BYTE* resin, BYTE none);
// Packs one resin line and appends it (source null for K-only sides: line of the K surface).
void PackKLine(RenderPdev* pdev, const BYTE* source, SURFOBJ* kSurface, int line);
// Appends bytes to plane index 0..3 of the current side (FrontSide chooses the set).
void AppendPlaneLine(RenderPdev* pdev, const BYTE* bytes, DWORD length, int plane, BOOL hasInk);

// ---- text command job ---------------------------------------------------------------------------
// The header of one side (front TRUE, back FALSE), flushed at its end. FALSE, with nothing
// written and ERROR_MOD_NOT_FOUND, when no language library can be loaded: the side then cannot
// be sent.
BOOL WriteJobHeader(RenderPdev* pdev, BOOL front);
// The plane size list of a side and its closing 0x1C.
BOOL WritePlaneSizes(RenderPdev* pdev, BOOL front);
// The planes of a side and the final 0x03 (for the binary job: the planes and the preview).
BOOL WriteSidePlanes(RenderPdev* pdev, BOOL front);

// ---- binary job ---------------------------------------------------------------------------------
// The packet header, the job record and the magnetic record of a card; BackFollows tells whether
// both sides follow. SarnetEncodeOnly is left set whenever no side data belongs to the packet
// (magnetic-only card, or no packet at all: no language library, or an encode-only or
// laminate-only card without magnetic data, which has nothing to send); the side writer then
// writes nothing. FALSE when no packet was begun: ERROR_MOD_NOT_FOUND without a language library,
// ERROR_NO_DATA for a card with nothing to send.
BOOL WriteSarnetJobHeader(RenderPdev* pdev, BOOL front);

// ---- job output ---------------------------------------------------------------------------------
// Appends bytes to the job (buffered, large blocks straight to the spooler, or to the per-card
// file when one is set); FALSE and the abort flag after a failed write.
BOOL WriteJobData(RenderPdev* pdev, const void* bytes, DWORD length);
// Hands the buffered bytes to the spooler; an empty buffer or an aborted record succeeds.
BOOL FlushJobBuffer(RenderPdev* pdev);
