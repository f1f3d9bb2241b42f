// Decoding of the second family's packets: the print and magnetic-only packets with their job
// record, magnetic record, planes and previews, and the other packets listed as raw documents.
#include <algorithm>
#include <bit>
#include <cstdio>

#include "job_decoder.h"
#include "sarnet_format.h"

namespace trvsim::detail {

namespace {

std::string Num(uint64_t v) { return std::to_string(v); }
// Formats the value as 0x followed by uppercase hexadecimal, the form the violation messages use.
std::string Hex(uint32_t v) {
    char buf[16];
    std::snprintf(buf, sizeof buf, "0x%X", v);
    return buf;
}

// Reinterprets the little-endian word as signed, so power fields can be negative.
int32_t ReadI32(const uint8_t* p) { return static_cast<int32_t>(ReadLe32(p)); }

// Reads the fixed-size parts one after the other, reporting the first that the packet cuts short.
struct PacketReader {
    DecodeContext& ctx;
    size_t pos;
    size_t end;  // one past the packet's last byte present in the file
    // Set at the first short read; every later Take then returns null without another violation,
    // so a truncated packet is reported once.
    bool cut = false;

    const uint8_t* Take(size_t size, const std::string& what) {
        if (cut) return nullptr;
        // Compared as a difference so pos + size cannot overflow; with 10 bytes left and 64
        // wanted, the violation reads "10 of 64 bytes" at end.
        if (end - pos < size) {
            ctx.Violate(end, "packet ends inside " + what + ": " + Num(end - pos) + " of " + Num(size) + " bytes");
            cut = true;
            return nullptr;
        }
        const uint8_t* p = ctx.data.data() + pos;
        pos += size;
        return p;
    }
};

// The block's mark is checked even when side is null, so a one-sided card's unused back block is
// still validated; the watermark and power fields are read at fixed offsets.
void ReadSideBlock(DecodeContext& ctx, const uint8_t* record, size_t recordOffset, int block, DecodedSide* side) {
    const uint8_t* b = record + kSideBlockOffsets[block];
    if (ReadLe32(b) != kSideBlockMark)
        ctx.Violate(recordOffset + kSideBlockOffsets[block],
                    "side block " + Num(uint64_t(block + 1)) + " mark is " + Num(ReadLe32(b)) + ", 64 expected");
    if (!side) return;
    side->watermarkSlot = ReadLe32(b + 24);
    side->watermarkRotation = ReadLe32(b + 76);
    side->colourPower = ReadI32(b + 80);
    side->resinPower = ReadI32(b + 92);
    side->overcoatPower = ReadI32(b + 96);
}

// Card-wide settings go to the card, and the decoded tracks go to the given side, keyed 1 to 3.
void ReadMagRecord(DecodeContext& ctx, const uint8_t* rec, size_t recOffset, DecodedCard& card, DecodedSide& side) {
    card.coercivity = ReadLe32(rec);
    card.startPosition = ReadLe32(rec + 4);
    card.verify = ReadLe32(rec + 12);
    card.jis = ReadLe32(rec + 16);
    for (int t = 0; t < 3; ++t) {
        const uint8_t* group = rec + kSarnetTrackOffsets[t];
        uint32_t bits = ReadLe32(group);
        // Zero bits means an absent track, which is skipped and left out of side.tracks.
        if (bits == 0) {
            // A track without text keeps its fields zero; a density without bits is a track whose
            // text encoded nothing.
            if (ReadLe32(group + 4) != 0)
                ctx.Violate(recOffset + kSarnetTrackOffsets[t], "track " + Num(uint64_t(t + 1)) +
                                                                    " carries no data: its density is set, its bits are 0");
            continue;
        }
        if (bits > kSarnetTrackDataSize * 8)
            ctx.Violate(recOffset + kSarnetTrackOffsets[t], "track " + Num(uint64_t(t + 1)) + " announces " + Num(bits) +
                                                                " bits, its field holds 896");
        DecodedTrack track = DecodeTrackBits(t + 1, group + 8, bits, card.jis != 0);
        // The density is stored before DecodedTrackFault judges the track; an empty fault string
        // raises no violation.
        track.density = ReadLe32(group + 4);
        if (const std::string fault = DecodedTrackFault(t + 1, track); !fault.empty())
            ctx.Violate(recOffset + kSarnetTrackOffsets[t], fault);
        side.tracks[t + 1] = track;
    }
}

// Bit i of planeBits selects the i-th tag in B, G, R, K order: bits 0b1001 read a B plane and then
// a K plane, each a fixed-size block.
void ReadSidePlanes(PacketReader& in, uint32_t planeBits, DecodedSide& side) {
    static const char tags[4] = {'B', 'G', 'R', 'K'};
    side.lineDots = int(kSarnetLineDots);
    for (int i = 0; i < 4; ++i) {
        if (!(planeBits & (1u << i))) continue;
        size_t offset = in.pos;
        const uint8_t* p = in.Take(kSarnetPlaneSize, "the " + side.name + " plane " + std::string(1, tags[i]));
        DecodedPlane plane;
        plane.tag = tags[i];
        plane.offset = offset;
        plane.announced = kSarnetPlaneSize;
        if (p) {
            plane.bytes.assign(p, p + kSarnetPlaneSize);
        } else {
            // A cut plane keeps whatever bytes remain and the reader moves to the end, so its line
            // count comes out smaller; the preview read after it then fails silently.
            plane.bytes.assign(in.ctx.data.begin() + offset, in.ctx.data.begin() + in.end);
            in.pos = in.end;
        }
        plane.lines = plane.bytes.size() / kSarnetLineDots;
        side.planes.push_back(std::move(plane));
    }
    if (const uint8_t* p = in.Take(kPreviewSize, "the " + side.name + " preview")) side.preview.assign(p, p + kPreviewSize);
}

// The header's length is checked against the size the flags imply, but decoding goes on whatever
// the violations, reading as much as the file holds.
void DecodePrintJob(DecodeContext& ctx, size_t pos, size_t end, uint32_t length, uint32_t flags) {
    DecodedCard card;
    card.offset = pos;
    card.flags = flags;
    const bool print = flags & kFlagPrint;
    const bool mag = flags & kFlagMagRecord;
    const bool twoSided = flags & kFlagTwoSided;
    if (flags & ~kKnownFlags) ctx.Violate(pos + kHdrArgument, "job flags hold unknown bits " + Hex(flags & ~kKnownFlags));

    uint64_t expected = kSarnetHeaderSize + kJobRecordSize;
    if (print) {
        card.kind = "print";
        if (!(flags & kFlagFirstPlanes))
            ctx.Violate(pos + kHdrArgument, "job flags announce no plane of the first side (0x8 marks an empty resin plane)");
        if (twoSided && !(flags & kFlagBackPlanes))
            ctx.Violate(pos + kHdrArgument, "job flags announce no plane of the back side (0x800 marks an empty resin plane)");
        if (!twoSided && (flags & (kFlagBackPlanes | kFlagBackWatermark)))
            ctx.Violate(pos + kHdrArgument, "job flags announce back-side data on a one-sided card");
        if ((flags & kFlagIso7810) && (mag || twoSided))
            ctx.Violate(pos + kHdrArgument, "ISO 7810 flag on a card that is two-sided or carries magnetic data");
        // Each plane bit adds one plane: a one-sided card with the magnetic flag and four
        // first-side plane bits expects header, job record, magnetic record, four planes and one
        // preview.
        expected += (mag ? kSarnetMagRecordSize : 0) +
                    uint64_t(std::popcount(flags & kFlagFirstPlanes)) * kSarnetPlaneSize + kPreviewSize;
        if (twoSided) expected += uint64_t(std::popcount(flags & kFlagBackPlanes)) * kSarnetPlaneSize + kPreviewSize;
    } else if (mag) {
        card.kind = "magnetic-only";
        expected += kSarnetMagRecordSize;
        if (flags != kFlagMagRecord) ctx.Violate(pos + kHdrArgument, "magnetic-only job carries further flags " + Hex(flags));
    } else {
        card.kind = "empty";
        ctx.Violate(pos + kHdrArgument, "job flags announce neither planes nor a magnetic record");
    }
    if (length != expected)
        ctx.Violate(pos + kHdrLength, "packet length " + Num(length) + ", the job flags announce " + Num(expected));

    // Reading starts behind the header and stops at end, which DecodeSarnetPacket has already
    // clamped to the file.
    PacketReader in{ctx, pos + kSarnetHeaderSize, end};
    DecodedSide first, back;
    back.name = "back";
    size_t recordOffset = in.pos;
    // If the job record is cut short, no side block is read and the sides keep their defaults.
    if (const uint8_t* rec = in.Take(kJobRecordSize, "the job record")) {
        card.copies = ReadLe32(rec);
        card.version = FixedText(rec + 4, 16);
        card.language = FixedText(rec + 20, 4);
        card.backAlone = ReadLe32(rec + 24) != 0;
        if (card.backAlone && twoSided) ctx.Violate(recordOffset + 24, "a two-sided card marked as printing its back alone");
        // A back printed alone is decoded as the first side, named back.
        if (card.backAlone) first.name = "back";
        ReadSideBlock(ctx, rec, recordOffset, 0, &first);
        ReadSideBlock(ctx, rec, recordOffset, 1, twoSided ? &back : nullptr);
    }
    first.offset = pos;
    first.watermark = flags & kFlagFirstWatermark;
    back.watermark = flags & kFlagBackWatermark;
    // The magnetic record precedes the planes, and its tracks always attach to the first side.
    if (mag) {
        size_t magOffset = in.pos;
        if (const uint8_t* rec = in.Take(kSarnetMagRecordSize, "the magnetic record")) ReadMagRecord(ctx, rec, magOffset, card, first);
    }
    if (print) {
        ReadSidePlanes(in, flags & kFlagFirstPlanes, first);
        if (twoSided) {
            back.offset = in.pos;
            // The back-side plane bits sit eight bits higher, so shifting them down reuses the
            // same tag order.
            ReadSidePlanes(in, (flags & kFlagBackPlanes) >> 8, back);
        }
    } else {
        // Without printing, the side is marked noPlanes, so HandleJob counts no printed side for
        // it.
        first.noPlanes = true;
    }
    card.sides.push_back(std::move(first));
    if (twoSided && print) card.sides.push_back(std::move(back));
    ctx.result.cards.push_back(std::move(card));
}

}  // namespace

// Decodes the packet at pos and returns where the next one begins; family 4 is set only when no
// family was found earlier.
size_t DecodeSarnetPacket(DecodeContext& ctx, size_t pos) {
    ByteView data = ctx.data;
    if (ctx.result.family == 0) ctx.result.family = 4;
    // A header cut short ends decoding: the remainder is kept as an unrecognised raw document and
    // the data's end is returned.
    if (data.size() - pos < kSarnetHeaderSize) {
        ctx.Violate(pos, "packet header cut short: " + Num(data.size() - pos) + " of 64 bytes");
        ctx.result.raw.push_back({pos, data.size() - pos, "unrecognised", "", 0, 0});
        return data.size();
    }
    const uint8_t* h = data.data() + pos;
    uint32_t length = ReadLe32(h + kHdrLength);
    uint32_t command = ReadLe32(h + kHdrCommand);
    uint32_t argument = ReadLe32(h + kHdrArgument);
    if (ReadLe32(h + kHdrVersion) != kSarnetVersion)
        ctx.Violate(pos + kHdrVersion, "header version " + Hex(ReadLe32(h + kHdrVersion)) + ", 0x60001 expected");
    // Only one violation is raised, at the first nonzero reserved byte, however many follow.
    for (size_t i = 32; i < kSarnetHeaderSize; ++i)
        if (h[i] != 0) {
            ctx.Violate(pos + i, "reserved header bytes are not zero");
            break;
        }
    // Only the header is consumed, so decoding resumes right after it.
    if (length < kSarnetHeaderSize) {
        ctx.Violate(pos + kHdrLength, "packet length " + Num(length) + " is shorter than its header");
        ctx.result.raw.push_back({pos, kSarnetHeaderSize, "packet", std::string(SarnetCommandName(command)), command, argument});
        return pos + kSarnetHeaderSize;
    }
    size_t avail = data.size() - pos;
    if (length > avail) ctx.Violate(data.size(), "packet announces " + Num(length) + " bytes, the file holds " + Num(avail));
    // A length beyond the file is clamped; the print-job check still compares against the
    // announced length.
    size_t end = pos + std::min<size_t>(length, avail);
    if (command == JOB_PRINT) {
        DecodePrintJob(ctx, pos, end, length, argument);
        return end;
    }
    if (ReadLe64(h + kHdrTime) != 0) ctx.Violate(pos + kHdrTime, "time field set in a packet that is not a card job");
    RawDocument raw;
    raw.offset = pos;
    raw.length = end - pos;
    // HandleJob replays every raw document except unrecognised ones as a request, so packets and
    // firmware found in a job act like requests.
    raw.kind = command == JOB_FIRMWARE ? "firmware" : "packet";
    raw.text = SarnetCommandName(command);
    // An unnamed command is labelled by its number instead.
    if (raw.text.empty()) raw.text = "command " + Num(command);
    raw.command = command;
    raw.argument = argument;
    ctx.result.raw.push_back(std::move(raw));
    return end;
}

}  // namespace trvsim::detail
