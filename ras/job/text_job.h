// Pieces of the text command job that the header and the plane writers share.
#pragma once

#include "ras/render_pdev.h"

#define JOB_DRIVER_VERSION "2.0.22.0"
// Language word and firmware text travel in 20-byte buffers: at most 19 bytes of text.
#define JOB_SHORT_TEXT_BYTES 20

// Bit i set when plane i (0 yellow .. 3 resin) of the side exists, carries ink and holds bytes.
int SidePlaneMask(const RenderPdev* pdev, BOOL front);
// The side's planes of RenderPdev.Planes (front or back set).
inline const PlaneBuffer* SidePlanes(const RenderPdev* pdev, BOOL front) {
    return pdev->Planes + (front ? FRONT_PLANES : BACK_PLANES);
}
inline PlaneBuffer* SidePlanes(RenderPdev* pdev, BOOL front) {
    return pdev->Planes + (front ? FRONT_PLANES : BACK_PLANES);
}
// True when some stripe track (slots 1 to 3) captured text.
BOOL AnyTrackCaptured(const RenderPdev* pdev);
// A laminate-only card of the older printers' laminating model: its header leaves out the
// magnetic words.
BOOL IsLaminateOnlyJob(const RenderPdev* pdev);
// Whether the header of the text job's side carries the card's magnetic words: the front header,
// or a back printed alone whose header is a whole one (family 3), but not a laminate-only card.
BOOL HeaderCarriesTracks(const RenderPdev* pdev, BOOL front);

// The no-magnetic-data message of the loaded language library, to the user at the console,
// without waiting.
void ShowNoMagneticData();

// The bits per character that a track's "MPC" word of the header announces when the driver adds
// the inline options (auto-insert): 5 or 1 on track 1, 7 or 1 on tracks 2 and 3; 0 for none (the
// printer's own for the track).
DWORD HeaderBitsPerCharacter(const PrivateSettings& ps, int track);

// The "LST" number of a watermark type for the models that number their watermarks their own way.
DWORD MapLumasealType(const CardDevmode* settings, int type);
// The firmware version the monitor keeps for the record's printer ("RS_FWVersion", text only),
// converted to the ANSI code page and cut to at most 19 bytes; FALSE when there is none, or when
// it is no text a job word may carry (IsJobWordText).
BOOL GetFirmwareVersion(RenderPdev* pdev, char (&text)[JOB_SHORT_TEXT_BYTES]);
// Text from outside the job (the printer, the store, a library) that may stand inside a job word:
// printable ASCII characters only, without the word separator ",".
BOOL IsJobWordText(const char* text);
// Wide text converted to the ANSI code page, cut at a character boundary to at most 19 bytes.
void ToShortAnsi(LPCWSTR text, char (&out)[JOB_SHORT_TEXT_BYTES]);
// Frees the language library when loaded and loads it again for the record; FALSE when none loads.
BOOL ReloadJobLanguage(RenderPdev* pdev);
// The laminating words of the older printers' laminating model.
BOOL WriteLaminationCommands(RenderPdev* pdev);
// Seconds since 1 January 1970 by the layer's clock.
ULONGLONG JobTime(void);
// One plane of a side: its bytes, 0x1C and its tag ("B:", "G:", "R:", "K:").
BOOL WritePlane(RenderPdev* pdev, const BYTE* bytes, int type, DWORD length);
