// The job decoder: splits a job file into cards and sides, checks every rule of the frame and
// packet formats (reporting each violation with its byte offset), and keeps what each side carries
// (header words, planes, magnetic tracks) for the pictures and the summary.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "bytes.h"
#include "job_words.h"
#include "mag_tracks.h"

namespace trvsim {

struct Violation {
    uint64_t offset = 0;
    std::string message;
};

struct DecodeOptions {
    int headPosition = 50;  // the printhead position the printer reports (status field 16)
    int family = 0;         // 1 or 3 to override the family found in a main-range job
};

struct DecodedPlane {
    char tag = 'K';         // 'B' yellow, 'G' magenta, 'R' cyan, 'K' resin
    uint64_t offset = 0;    // first byte of the plane in the file
    uint64_t announced = 0; // size from the size list (main range) or the packet layout
    Bytes bytes;
    size_t lines = 0;       // whole head lines (main range) or dot lines (second family)
};

struct DecodedSide {
    std::string name = "front";  // "front" or "back"
    uint64_t offset = 0;
    std::vector<JobWord> words;  // main range
    std::vector<DecodedPlane> planes;
    std::map<int, DecodedTrack> tracks;
    // No planes: an encode-only, laminate-only or magnetic-only side, or (main range) a print side
    // without ink on a card that carries a magnetic track.
    bool noPlanes = false;
    bool printHeader = false;    // main range: the header carries the print group behind its closing word
    int lineDots = 0;            // card dots per line (642 or 596; 1036 for the second family)
    size_t strayBits = 0;        // ink bits on head positions outside the card
    // Second family: the side block of the job record and the side's preview picture.
    bool watermark = false;
    uint32_t watermarkSlot = 0, watermarkRotation = 0;
    int32_t colourPower = 0, resinPower = 0, overcoatPower = 0;
    Bytes preview;
    std::vector<std::string> images;  // file names written for this side
};

struct DecodedCard {
    uint64_t offset = 0;
    std::string kind;  // "print", "encode-only", "laminate-only", "magnetic-only"
    std::vector<DecodedSide> sides;
    // Second family: the packet's job flags and job record.
    uint32_t flags = 0;
    uint32_t copies = 0;
    std::string version, language;
    uint32_t coercivity = 0, startPosition = 0, verify = 0, jis = 0;
    bool backAlone = false;
};

// A document that is not a card: a request, a typed or application command, a firmware image or
// a tool packet, or bytes the decoder does not recognise.
struct RawDocument {
    uint64_t offset = 0;
    uint64_t length = 0;
    std::string kind;  // "request", "query", "command", "firmware", "packet", "unrecognised"
    std::string text;  // the frame's text, or the packet command's name
    uint32_t command = 0, argument = 0;  // second-family packets
};

struct DecodeResult {
    int family = 0;  // 1, 3 or 4; 0 when the file holds no card
    std::vector<DecodedCard> cards;
    std::vector<RawDocument> raw;
    std::vector<Violation> violations;
    std::vector<Violation> warnings;  // oddities that a valid job may show (ink outside the card)
};

DecodeResult DecodeJob(ByteView data, const DecodeOptions& options = {});

namespace detail {
struct DecodeContext {
    ByteView data;
    const DecodeOptions& options;
    DecodeResult& result;
    void Violate(uint64_t offset, std::string message) { result.violations.push_back({offset, std::move(message)}); }
    void Warn(uint64_t offset, std::string message) { result.warnings.push_back({offset, std::move(message)}); }
};
// Each decodes the unit at pos and answers where the next one begins (always past pos).
size_t DecodeSarnetPacket(DecodeContext& ctx, size_t pos);
}  // namespace detail

}  // namespace trvsim
