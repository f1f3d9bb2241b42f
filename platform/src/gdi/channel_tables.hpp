// The byte pass of an unscaled HALFTONE copy adjusted channel by channel: every byte of a run of
// 24-bit pixels goes through the table of its channel (byte 0, 1, 2 of each pixel). The baseline
// pass looks up one byte at a time; where the processor has byte permutes over two 512-bit
// registers (AVX-512 VBMI), a wide pass looks up 64 bytes at a time with the same results.
#pragma once

#include <cstddef>

#include "plat/kernel.h"

namespace plat::gdi {

// The three tables of a pixel's bytes in memory order, 256 entries each.
struct ChannelTables {
    const BYTE* byte[3];
};

enum class ChannelPass { Baseline, Wide };

// True when this processor can run the wide pass.
PLATCXX bool WideChannelPassAvailable();

// Maps `pixels` pixels from `in` to `out` (the same run, or runs that do not overlap) with the
// widest pass the processor runs.
PLATCXX void MapChannelBytes(const BYTE* in, BYTE* out, size_t pixels, const ChannelTables& tables);

// The same with the pass named (Wide falls back to Baseline where the processor lacks it), for
// tests that hold the passes against each other.
PLATCXX void MapChannelBytesWith(ChannelPass pass, const BYTE* in, BYTE* out, size_t pixels,
                                 const ChannelTables& tables);

} // namespace plat::gdi
