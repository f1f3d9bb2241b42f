// What the decoder shows: one picture per panel, a composite preview per side, the overcoat
// areas and holes, and summary.json.
#pragma once

#include <map>
#include <string>

#include "job_decoder.h"
#include "png_writer.h"

namespace trvsim {

struct SidePictures {
    std::map<char, Picture> panels;  // by tag: 'B' yellow, 'G' magenta, 'R' cyan, 'K' resin
    Picture composite;               // the side as it would print
    Picture overcoat;                // main range, when the header lays overcoat: areas, holes, watermark
    Picture preview;                 // second family: the preview picture the job carries
};

// Builds the pictures of one side; family 1 or 3 unpacks the printhead lines with the given head
// position.
SidePictures BuildSidePictures(int family, const DecodedSide& side, int headPosition);

// The summary as JSON: family, cards with their sides (words, planes, tracks, pictures), raw
// documents, violations and warnings.
std::string SummaryJson(const DecodeResult& result);

// Writes the pictures and summary.json into dir (created when missing); fills each side's image
// names. False when something cannot be written.
bool WriteDecodeOutput(const std::string& dir, DecodeResult& result, int headPosition);
// The job's bytes as they arrived, as dir/job.prn, so that what reached the printer can be
// compared whole (a firmware image, a raw document).
bool WriteJobBytes(const std::string& dir, ByteView job);

}  // namespace trvsim
