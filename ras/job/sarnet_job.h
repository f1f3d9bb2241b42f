// The second family's binary job: one print packet per card (64-byte packet header, 572-byte job
// record, the magnetic record when a track captured text, then per side its planes of one byte per
// dot and a 16-bit preview picture), or a magnetic-only packet.
#pragma once

#include "ras/render_pdev.h"

#define SARNET_JOB_RECORD_BYTES 572
#define SARNET_MAG_RECORD_BYTES 380
#define SARNET_PLANE_BYTES (SARNET_LINE_BYTES * 664) // 687,904
#define SARNET_PREVIEW_BYTES (SARNET_PREVIEW_WIDTH * SARNET_PREVIEW_HEIGHT * 2) // 69,856

// SarnetJobFlags.
#define SJF_FIRST_PLANE(i) (0x1u << (i))
#define SJF_FIRST_WATERMARK 0x10u
#define SJF_PRINT 0x80u
#define SJF_BACK_PLANE(i) (0x100u << (i))
#define SJF_BACK_WATERMARK 0x1000u
#define SJF_TWO_SIDED 0x8000u
#define SJF_MAG_RECORD 0x10000u
#define SJF_ISO7810 0x40000u

// The family-4 side data: each plane with ink (687,904 bytes each, no separator), or one empty
// resin plane when none has ink, then the side's preview. Nothing when the card's packet carries
// no planes.
BOOL WriteSarnetSidePlanes(RenderPdev* pdev, BOOL front);

// Red, green and blue (0x00RRGGBB) of a dot's yellow, magenta, cyan and resin bytes.
DWORD YmckToRgb(BYTE yellow, BYTE magenta, BYTE cyan, BYTE resin);
// Builds the side's preview into RenderPdev.SarnetPreview (rows bottom first).
void BuildSarnetPreview(RenderPdev* pdev, BOOL front);
