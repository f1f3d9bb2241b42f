// The packing of a colour line into the head's six bit planes in 512-bit vectors, for processors
// with AVX-512 (BW and VBMI): sixty-four head positions are read straight from the levels and
// give eight bytes of every bit plane, one byte test per plane. Other processors take the
// sixteen-byte path of head_packing.cpp; both give the same bytes.
#pragma once

#include "plat/types.h"

// TRUE when the processor runs the wide packing and wide forms are allowed (wide_forms.h).
BOOL WideHeadPacking(void);

// PackHeadColour's bytes for count levels from head position first on (both families' layouts).
void WidePackHeadColour(int family, int first, const BYTE* levels, int count, BYTE* out);
// The same bytes from a line laid on the head's positions (WideHeadLine::Positions of
// sharpening_wide.h: positions -96 to 703 readable, 0 where the head prints no dot).
void WidePackHeadLine(int family, const BYTE* positions, BYTE* out);
// PackHeadResin's bytes from a resin line laid on the head's positions (1 where resin).
void WidePackHeadResinLine(int family, const BYTE* positions, BYTE* out);
