// Magnetic stripe data from the printer's side: reading back the bit streams of the second
// family's magnetic record, and building the 548-byte read record that the main range answers.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "bytes.h"

namespace trvsim {

// Sizes of the second family's magnetic record (380 bytes) and its per-track fields.
constexpr size_t kSarnetMagRecordSize = 380;
constexpr size_t kSarnetTrackDataSize = 112;
// Offsets of the three track groups (bit count, density, data) inside that record.
constexpr size_t kSarnetTrackOffsets[3] = {20, 140, 260};

struct DecodedTrack {
    std::string text;      // characters with their sentinels, as encoded
    std::string encoding;  // "iso7", "iso5", "jis2" or "bits" (when no character code fits)
    uint32_t bits = 0;
    uint32_t density = 0;
    bool checkOk = false;  // every parity bit and the check character agree
};

// Reads one track's bit stream (first bit in the most significant bit of data[0]). The record does
// not say which character code the writer chose, so the track's usual code is tried first (seven
// bits on track 1, five bits on tracks 2 and 3), then the other; JIS II when jis is set on track 1.
// A stream that fits neither is shown as its bits ("0" and "1").
DecodedTrack DecodeTrackBits(int track, const uint8_t* data, uint32_t bits, bool jis);

// What a track read from the second family's record breaks of the stripe's rules
// (common/mag_track_forms.h) in the character code it was read in: more characters than the
// stripe holds, characters after its end sentinel or closing mark, nothing but sentinels. Empty
// when it keeps them.
std::string DecodedTrackFault(int track, const DecodedTrack& decoded);

// The 548-byte record of a magnetic read: five zero header words, the three track lengths and
// the character codes of each track, all numbers big-endian.
constexpr size_t kMagStripeDataSize = 548;
Bytes BuildMagStripeData(const std::array<std::string, 3>& tracks);

}  // namespace trvsim
