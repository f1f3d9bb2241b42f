// Decoding of job files: the walk over the file's units and the main range's text command frames.
#include "job_decoder.h"

#include <algorithm>
#include <string_view>

#include "frame_scan.h"
#include "head_unpack.h"
#include "header_rules.h"
#include "sarnet_format.h"

namespace trvsim {

namespace {

using detail::DecodeContext;

std::string Num(uint64_t v) { return std::to_string(v); }

// One side frame of a main-range job, before it is placed on its card.
struct MainSide {
    DecodedSide side;
    bool frontHeader = false;  // the front header carries the version word; a back header does not
    bool duplex = false;       // "DPXON": the back frame follows
    bool backOnly = false;     // "BSO": the card prints only its back
    bool endsAfterHeader = false;  // 0x1C and 0x03 right after the words: no size list, no planes
    uint64_t textEnd = 0;      // offset of the 0x1C that ends the words
    int family = 0;
};

// Finds 0x1C, the tag letter and ":" at or after from; npos when there is none.
size_t FindPlaneEnd(ByteView data, size_t from, char tag) {
    for (size_t i = from; i + 2 < data.size(); ++i)
        if (data[i] == FS && data[i + 1] == uint8_t(tag) && data[i + 2] == ':') return i;
    return std::string_view::npos;
}

// Walks the planes that follow the 0x1C of a side with a size list; answers the end of the frame.
size_t ReadPlanes(DecodeContext& ctx, size_t q, const std::vector<std::pair<char, uint64_t>>& sizes,
                  const std::vector<uint64_t>& sizeOffsets, DecodedSide& side) {
    ByteView data = ctx.data;
    for (size_t i = 0; i < sizes.size(); ++i) {
        auto [tag, announced] = sizes[i];
        DecodedPlane plane;
        plane.tag = tag;
        plane.offset = q;
        plane.announced = announced;
        size_t avail = data.size() - q;
        if (announced > avail) {
            // The size list may be wrong rather than the file short: look for the plane's end first.
            size_t end = FindPlaneEnd(data, q, tag);
            if (end == std::string_view::npos) {
                ctx.Violate(q, "plane " + std::string(1, tag) + " truncated: " + Num(announced) +
                                   " bytes announced, " + Num(avail) + " present");
                plane.bytes.assign(data.begin() + q, data.end());
                side.planes.push_back(std::move(plane));
                return data.size();
            }
            ctx.Violate(sizeOffsets[i], "size list announces " + Num(announced) + " bytes for plane " +
                                            std::string(1, tag) + ", the plane holds " + Num(end - q));
            plane.bytes.assign(data.begin() + q, data.begin() + end);
            side.planes.push_back(std::move(plane));
            q = end + 3;
            continue;
        }
        size_t at = q + announced;
        if (at + 2 < data.size() && data[at] == FS && data[at + 1] == uint8_t(tag) && data[at + 2] == ':') {
            plane.bytes.assign(data.begin() + q, data.begin() + at);
            side.planes.push_back(std::move(plane));
            q = at + 3;
            continue;
        }
        size_t end = FindPlaneEnd(data, q, tag);
        if (end != std::string_view::npos) {
            ctx.Violate(sizeOffsets[i], "size list announces " + Num(announced) + " bytes for plane " +
                                            std::string(1, tag) + ", the plane holds " + Num(end - q));
            plane.bytes.assign(data.begin() + q, data.begin() + end);
            side.planes.push_back(std::move(plane));
            q = end + 3;
            continue;
        }
        plane.bytes.assign(data.begin() + q, data.begin() + at);
        side.planes.push_back(std::move(plane));
        if (at + 2 < data.size() && data[at] == FS && data[at + 2] == ':') {
            ctx.Violate(at + 1, "tag \"" + std::string(1, char(data[at + 1])) + ":\" where \"" +
                                    std::string(1, tag) + ":\" was expected");
            q = at + 3;
        } else if (at + 3 > data.size()) {
            ctx.Violate(at, "file ends before the 0x1C and \"" + std::string(1, tag) + ":\" after plane " +
                                std::string(1, tag));
            return data.size();
        } else {
            ctx.Violate(at, "plane " + std::string(1, tag) + " is not followed by 0x1C and \"" +
                                std::string(1, tag) + ":\"");
            q = at;
        }
    }
    if (q >= data.size()) {
        ctx.Violate(data.size(), "file ends without the closing byte 0x03");
        return data.size();
    }
    if (data[q] != ETX) {
        ctx.Violate(q, "closing byte 0x03 missing after the planes");
        return q;
    }
    return q + 1;
}

// Decodes the main-range frame at pos. Job sides go to sides, everything else to the raw list.
size_t DecodeMainFrame(DecodeContext& ctx, size_t pos, std::vector<MainSide>& sides) {
    ByteView data = ctx.data;
    size_t p = pos;
    while (p < data.size() && data[p] == ENQ) ++p;
    size_t enqCount = p - pos;
    if (p == data.size()) {
        ctx.Violate(pos, "file ends inside a preamble of " + Num(enqCount) + " bytes 0x05");
        ctx.result.raw.push_back({pos, enqCount, "unrecognised", "", 0, 0});
        return data.size();
    }
    if (data[p] != SOH) {
        ctx.Violate(p, Num(enqCount) + " bytes 0x05 are not followed by the start byte 0x01");
        ctx.result.raw.push_back({pos, enqCount, "unrecognised", "", 0, 0});
        return p;
    }
    size_t limit = std::min(data.size(), p + 1 + kMaxHeaderText);
    size_t fs = p + 1;
    while (fs < limit && data[fs] != FS) ++fs;
    std::string_view text(reinterpret_cast<const char*>(data.data() + p + 1), fs - p - 1);
    if (fs == limit) {
        ctx.Violate(p, "frame text has no end byte 0x1C");
        ctx.result.raw.push_back({pos, limit - pos, "unrecognised", PrintableText(data.subspan(p + 1, fs - p - 1)), 0, 0});
        return limit;
    }
    std::vector<JobWord> words = SplitJobWords(text, p + 1);
    MainFrameKind kind = ClassifyMainFrame(words);
    if (kind != MainFrameKind::JobSide) {
        RawDocument raw;
        raw.offset = pos;
        raw.kind = kind == MainFrameKind::Request ? "request" : kind == MainFrameKind::Query ? "query" : "command";
        raw.text = PrintableText(data.subspan(p + 1, fs - p - 1));
        size_t end = fs + 1;
        if (end < data.size() && data[end] == ETX) {
            ++end;
        } else {
            ctx.Violate(end, "command frame not closed by 0x03");
        }
        raw.length = end - pos;
        ctx.result.raw.push_back(std::move(raw));
        return end;
    }

    MainSide ms;
    ms.side.offset = pos;
    if (enqCount != 64) ctx.Violate(pos, "job preamble holds " + Num(enqCount) + " bytes 0x05, 64 expected");
    if (text.empty() || text[0] != ',') ctx.Violate(p + 1, "job text does not begin with \",\" after 0x01");
    ms.family = HeaderFamily(words);
    ms.frontHeader = FindWord(words, "VER") != nullptr;
    const JobWord* dpx = FindWord(words, "DPX");
    ms.duplex = dpx && dpx->value == "ON";
    ms.backOnly = FindWord(words, "BSO") != nullptr;
    // An encode-only or laminate-only side ends its words with the closing word; a print side
    // carries the print group (DPX, WID, ICC and the rest) behind it.
    auto closing = std::find_if(words.begin(), words.end(), IsClosingWord);
    ms.side.printHeader = closing != words.end() && closing + 1 != words.end();
    ms.textEnd = fs;
    if (ms.backOnly) ms.side.name = "back";
    for (auto& [track, textOfTrack] : TracksFromWords(words)) {
        DecodedTrack t;
        t.text = textOfTrack;
        t.encoding = "text";
        ms.side.tracks[track] = t;
    }

    auto sizeWords = TrailingPlaneSizes(words);
    for (size_t i = 0; i < words.size(); ++i) {
        bool isSize = words[i].name.size() == 3 && words[i].name.rfind("SZ", 0) == 0;
        bool trailing = !sizeWords.empty() && i >= sizeWords.front().second;
        if (isSize && !trailing) ctx.Violate(words[i].offset, "plane size " + words[i].text + " stands before other header words");
    }
    std::vector<std::pair<char, uint64_t>> sizes;
    std::vector<uint64_t> sizeOffsets;
    std::string_view order = "BGRK";
    size_t lastRank = 0;
    for (auto& [tag, index] : sizeWords) {
        const JobWord& w = words[index];
        auto n = ParseUnsigned(w.value);
        if (!n) {
            ctx.Violate(w.offset, "plane size \"" + w.text + "\" is not a decimal number");
            continue;
        }
        size_t rank = order.find(tag) + 1;
        if (rank <= lastRank) ctx.Violate(w.offset, "plane size " + w.text + " out of the order yellow, magenta, cyan, resin");
        lastRank = rank;
        sizes.emplace_back(tag, *n);
        sizeOffsets.push_back(w.offset);
    }
    CheckHeaderWords(ctx, words, sizeWords.empty() ? words.size() : sizeWords.front().second, fs);
    ms.side.words = std::move(words);

    size_t end;
    if (sizeWords.empty()) {
        if (fs + 1 < data.size() && data[fs + 1] == ETX) {
            // A print side ends here too when it has no ink and its card carries a track; whether
            // the card does is known once the sides are on their cards.
            ms.side.noPlanes = true;
            ms.endsAfterHeader = true;
            if (!ms.side.printHeader && !text.empty() && text.back() == ',')
                ctx.Violate(fs - 1, "comma after the closing word of a side without planes");
            end = fs + 2;
        } else if (fs + 1 >= data.size()) {
            ctx.Violate(fs + 1, "file ends without the closing byte 0x03");
            ms.side.noPlanes = true;
            end = data.size();
        } else {
            ctx.Violate(fs, "plane size list missing before 0x1C");
            end = fs + 1;
        }
    } else {
        if (text.back() == ',') ctx.Violate(fs - 1, "comma after the last plane size");
        end = ReadPlanes(ctx, fs + 1, sizes, sizeOffsets, ms.side);
    }
    sides.push_back(std::move(ms));
    return end;
}

// Checks the planes of a main-range side against the head line sizes and the header's geometry.
void CheckMainGeometry(DecodeContext& ctx, int family, DecodedSide& side) {
    size_t bitPlane = BytesPerBitPlane(family);
    const JobWord* wid = FindWord(side.words, "WID");
    const JobWord* hgt = FindWord(side.words, "HGT");
    auto widValue = wid ? ParseUnsigned(wid->value) : std::nullopt;
    auto hgtValue = hgt ? ParseUnsigned(hgt->value) : std::nullopt;
    side.lineDots = hgtValue && *hgtValue == 596 ? 596 : 642;
    for (DecodedPlane& plane : side.planes) {
        size_t lineBytes = plane.tag == 'K' ? bitPlane : 6 * bitPlane;
        if (lineBytes == 0) continue;
        plane.lines = plane.bytes.size() / lineBytes;
        if (plane.bytes.size() % lineBytes != 0)
            ctx.Violate(plane.offset, "plane " + std::string(1, plane.tag) + " holds " + Num(plane.bytes.size()) +
                                          " bytes, not a whole number of " + Num(lineBytes) + "-byte head lines");
        else if (widValue && plane.lines != 0 && plane.lines != *widValue)
            ctx.Violate(plane.offset, "plane " + std::string(1, plane.tag) + " holds " + Num(plane.lines) +
                                          " head lines, the header's WID announces " + Num(*widValue));
    }
    // Ink on head positions outside the card is counted; the printhead offset setting may move
    // the card on the head, so this is a warning and not a fault of the format.
    HeadGeometry g = MakeHeadGeometry(family, side.lineDots, ctx.options.headPosition);
    std::vector<uint8_t> dots(size_t(side.lineDots));
    for (const DecodedPlane& plane : side.planes) {
        int bitPlanes = plane.tag == 'K' ? 1 : 6;
        size_t lineBytes = size_t(bitPlanes) * bitPlane;
        for (size_t l = 0; l < plane.lines; ++l)
            side.strayBits += UnpackHeadLine(g, plane.bytes.data() + l * lineBytes, bitPlanes, dots.data());
    }
    if (side.strayBits)
        ctx.Warn(side.offset, Num(side.strayBits) + " ink bits lie on head positions outside the card (head position " +
                                  Num(uint64_t(ctx.options.headPosition)) + ")");
}

std::string MainCardKind(const DecodedCard& card) {
    for (const DecodedSide& s : card.sides)
        if (!s.noPlanes || s.printHeader) return "print";
    for (const DecodedSide& s : card.sides)
        if (!s.tracks.empty()) return "encode-only";
    return FindWord(card.sides.front().words, "LAM") ? "laminate-only" : "encode-only";
}

// A print side without ink sends no size list and no plane only when its card carries a magnetic
// track (the front header holds the card's tracks); otherwise it sends its resin plane, even empty.
void CheckSideWithoutPlanes(DecodeContext& ctx, const MainSide& ms, const DecodedSide& cardFront) {
    if (ms.endsAfterHeader && ms.side.printHeader && cardFront.tracks.empty())
        ctx.Violate(ms.textEnd, "print side without a plane size list on a card without a magnetic track");
}

// Whether a side only encodes or laminates: its words end with the closing word.
bool NotPrinted(const MainSide& ms) { return ms.endsAfterHeader && !ms.side.printHeader; }

// Places the side frames on cards: a front header starts a card; a back header belongs to the card
// whose front announced it. A card that is not printed (encode only, laminate only) announces no
// back, since its words end before "DPX": a not-printed back frame right after its not-printed
// front is that card's back.
void BuildMainCards(DecodeContext& ctx, std::vector<MainSide>& sides) {
    bool expectBack = false;
    bool mayTakeBack = false; // the last card is a not-printed front alone so far
    for (MainSide& ms : sides) {
        int family = ctx.options.family ? ctx.options.family : ms.family;
        if (ctx.result.family == 0) ctx.result.family = family;
        else if (ctx.result.family != family && !ctx.options.family)
            ctx.Violate(ms.side.offset, "closing word of family " + Num(uint64_t(family)) + " in a job of family " +
                                            Num(uint64_t(ctx.result.family)));
        CheckMainGeometry(ctx, ctx.result.family, ms.side);
        if (ms.frontHeader) {
            if (expectBack)
                ctx.Violate(ctx.result.cards.back().offset, "two-sided card (DPXON) without its back side frame");
            CheckSideWithoutPlanes(ctx, ms, ms.side);
            expectBack = ms.duplex && !ms.backOnly;
            mayTakeBack = !expectBack && !ms.backOnly && NotPrinted(ms);
            DecodedCard card;
            card.offset = ms.side.offset;
            card.sides.push_back(std::move(ms.side));
            ctx.result.cards.push_back(std::move(card));
        } else if (mayTakeBack && NotPrinted(ms)) {
            ms.side.name = "back";
            ctx.result.cards.back().sides.push_back(std::move(ms.side));
            mayTakeBack = false;
        } else if (expectBack) {
            CheckSideWithoutPlanes(ctx, ms, ctx.result.cards.back().sides.front());
            CheckBackAgainstFront(ctx, ctx.result.cards.back().sides.front(), ms.side);
            ms.side.name = "back";
            ctx.result.cards.back().sides.push_back(std::move(ms.side));
            expectBack = false;
            mayTakeBack = false;
        } else {
            // A family-1 card printed on its back only is a back header alone, one-sided (DPXOFF);
            // any other lone back header lost its front.
            const JobWord* dpx = FindWord(ms.side.words, "DPX");
            if (!(ms.family == 1 && dpx && dpx->value == "OFF"))
                ctx.Violate(ms.side.offset, "back side frame without a two-sided front (DPXON)");
            ms.side.name = "back";
            DecodedCard card;
            card.offset = ms.side.offset;
            card.sides.push_back(std::move(ms.side));
            ctx.result.cards.push_back(std::move(card));
            mayTakeBack = false;
        }
    }
    if (expectBack) ctx.Violate(ctx.data.size(), "two-sided card (DPXON) without its back side frame");
    for (DecodedCard& card : ctx.result.cards)
        if (card.kind.empty()) card.kind = MainCardKind(card);
}

bool TagAtPos(ByteView data, size_t pos) {
    return data.size() - pos >= kSarnetTag.size() &&
           std::equal(kSarnetTag.begin(), kSarnetTag.end(), data.begin() + pos);
}

}  // namespace

DecodeResult DecodeJob(ByteView data, const DecodeOptions& options) {
    DecodeResult result;
    DecodeContext ctx{data, options, result};
    std::vector<MainSide> mainSides;
    bool sawSarnet = false;
    size_t pos = 0;
    while (pos < data.size()) {
        size_t next;
        if (data[pos] == ENQ || data[pos] == SOH) {
            next = DecodeMainFrame(ctx, pos, mainSides);
        } else if (TagAtPos(data, pos)) {
            sawSarnet = true;
            next = detail::DecodeSarnetPacket(ctx, pos);
        } else {
            next = pos + 1;
            while (next < data.size() && !(data[next] == ENQ || data[next] == SOH || TagAtPos(data, next))) ++next;
            ctx.Violate(pos, Num(next - pos) + " unrecognised bytes");
            result.raw.push_back({pos, next - pos, "unrecognised", "", 0, 0});
        }
        pos = std::max(next, pos + 1);
    }
    if (!mainSides.empty()) {
        if (sawSarnet) ctx.Violate(mainSides.front().side.offset, "text command frames and binary packets in one job");
        size_t sarnetCards = result.cards.size();
        std::vector<DecodedCard> sarnet(std::make_move_iterator(result.cards.begin()),
                                        std::make_move_iterator(result.cards.end()));
        result.cards.clear();
        int sarnetFamily = result.family;
        result.family = 0;
        BuildMainCards(ctx, mainSides);
        if (sarnetCards) {
            for (DecodedCard& c : sarnet) result.cards.push_back(std::move(c));
            if (!result.family) result.family = sarnetFamily;
        }
    }
    if (data.empty()) ctx.Violate(0, "the file is empty");
    return result;
}

}  // namespace trvsim
