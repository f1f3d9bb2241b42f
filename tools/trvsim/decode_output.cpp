#include "decode_output.h"

#include <algorithm>
#include <filesystem>
#include <fstream>

#include "common/card_area_geometry.h"
#include "head_unpack.h"
#include "json_writer.h"
#include "sarnet_format.h"

namespace trvsim {

namespace {

uint8_t Scale6(uint8_t level) { return uint8_t(std::min<int>(level, 63) * 255 / 63); }

std::string PanelName(char tag) {
    switch (tag) {
    case 'B': return "yellow";
    case 'G': return "magenta";
    case 'R': return "cyan";
    default: return "resin";
    }
}

// Work lines of a main-range plane unpacked to one level per card dot.
std::vector<uint8_t> UnpackPlane(int family, const DecodedSide& side, const DecodedPlane& plane, int headPosition) {
    HeadGeometry g = MakeHeadGeometry(family, side.lineDots, headPosition);
    int bitPlanes = plane.tag == 'K' ? 1 : 6;
    size_t lineBytes = size_t(bitPlanes) * g.bytesPerBitPlane;
    std::vector<uint8_t> levels(plane.lines * size_t(side.lineDots));
    for (size_t l = 0; l < plane.lines; ++l)
        UnpackHeadLine(g, plane.bytes.data() + l * lineBytes, bitPlanes, levels.data() + l * size_t(side.lineDots));
    return levels;
}

// An area word's corners on the card picture (top row first): y counts up from the card's bottom
// edge, the picture's last row.
void FillArea(Picture& pic, const CardRect& r, uint8_t value) {
    const card_area::Span rows = card_area::RowsBetween(r.y1, r.y2, pic.height);
    const int left = std::min(r.x1, r.x2), right = std::max(r.x1, r.x2);
    for (int64_t y = std::max<int64_t>(0, rows.Begin); y < std::min<int64_t>(pic.height, rows.End); ++y)
        for (int x = std::max(0, left); x < std::min(pic.width, right); ++x) *pic.At(x, int(y)) = value;
}

// The overcoat panel of a main-range side: areas where overcoat is laid, holes left bare, and a
// hatch where the watermark overcoat goes.
Picture OvercoatPicture(const DecodedSide& side, int width, int height) {
    Picture pic(width, height, 1, 255);
    bool watermark = false;
    for (const JobWord& w : side.words) {
        if ((w.name == "USF" || w.name == "NNN") && w.value == "ON") watermark = true;
        if (w.name == "PCT")
            if (auto r = ParseRect(w.value)) FillArea(pic, *r, 200);
    }
    if (watermark)
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x)
                if (*pic.At(x, y) == 200 && (x + y) % 12 == 0) *pic.At(x, y) = 120;
    for (const JobWord& w : side.words)
        if (w.name == "NCT")
            if (auto r = ParseRect(w.value)) FillArea(pic, *r, 255);
    return pic;
}

SidePictures MainPictures(int family, const DecodedSide& side, int headPosition) {
    SidePictures out;
    const int dots = side.lineDots;
    size_t lines = 0;
    for (const DecodedPlane& p : side.planes) lines = std::max(lines, p.lines);
    if (lines == 0) {
        const JobWord* wid = FindWord(side.words, "WID");
        auto n = wid ? ParseUnsigned(wid->value) : std::nullopt;
        lines = n && *n > 0 && *n <= 4096 ? size_t(*n) : 1016;
    }
    // The card is shown landscape as it was drawn: a head line runs across the card's short side,
    // so line l is column l and the line's last dot is the top row. A family-1 printer takes the
    // card's lines the other way round, from its far end (which is why the driver turns every
    // family-1 side half round): its view is turned half round.
    const int width = int(lines), height = dots;
    const bool turned = family == 1;
    auto at = [&](Picture& pic, size_t line, int dot) {
        return turned ? pic.At(width - 1 - int(line), dot) : pic.At(int(line), dots - 1 - dot);
    };
    std::map<char, std::vector<uint8_t>> levels;
    for (const DecodedPlane& plane : side.planes) {
        if (plane.lines == 0) continue;
        auto work = UnpackPlane(family, side, plane, headPosition);
        Picture pic(width, height, 1, 255);
        for (size_t l = 0; l < plane.lines; ++l)
            for (int d = 0; d < dots; ++d) {
                uint8_t v = work[l * size_t(dots) + size_t(d)];
                *at(pic, l, d) = plane.tag == 'K' ? (v ? 0 : 255) : uint8_t(255 - Scale6(v));
            }
        out.panels[plane.tag] = std::move(pic);
        levels[plane.tag] = std::move(work);
    }
    Picture comp(width, height, 3, 255);
    for (size_t l = 0; l < lines; ++l)
        for (int d = 0; d < dots; ++d) {
            auto level = [&](char tag) -> int {
                auto it = levels.find(tag);
                if (it == levels.end() || l * size_t(dots) + size_t(d) >= it->second.size()) return 0;
                uint8_t v = it->second[l * size_t(dots) + size_t(d)];
                return tag == 'K' ? (v ? 255 : 0) : Scale6(v);
            };
            int k = level('K');
            uint8_t* px = at(comp, l, d);
            px[0] = uint8_t(255 - std::min(level('R') + k, 255));
            px[1] = uint8_t(255 - std::min(level('G') + k, 255));
            px[2] = uint8_t(255 - std::min(level('B') + k, 255));
        }
    out.composite = std::move(comp);
    const JobWord* ovr = FindWord(side.words, "OVR");
    if (ovr && ovr->value == "ON") out.overcoat = OvercoatPicture(side, width, height);
    return out;
}

SidePictures SarnetPictures(const DecodedSide& side) {
    SidePictures out;
    const int width = int(kSarnetLineDots), height = int(kSarnetLines);
    // The card is shown as it was drawn. The printer lays a side's last line along the card's top
    // edge (the driver writes a landscape page's rows bottom row first, line 0 being its bottom
    // row), and turns the card over for its back so that the back's lines run the other way: a
    // back comes turned half round, which is why the driver turns the back's page half round.
    // Read as the lines come, every front would be upside down.
    const bool back = side.name == "back";
    auto at = [&](int row, int column) {
        return back ? size_t(row) * kSarnetLineDots + size_t(width - 1 - column)
                    : size_t(height - 1 - row) * kSarnetLineDots + size_t(column);
    };
    std::map<char, const DecodedPlane*> byTag;
    for (const DecodedPlane& plane : side.planes) {
        Picture pic(width, height, 1, 255);
        for (int r = 0; r < height; ++r)
            for (int c = 0; c < width; ++c)
                if (at(r, c) < plane.bytes.size()) *pic.At(c, r) = uint8_t(255 - plane.bytes[at(r, c)]);
        out.panels[plane.tag] = std::move(pic);
        byTag[plane.tag] = &plane;
    }
    Picture comp(width, height, 3, 255);
    for (int r = 0; r < height; ++r)
        for (int c = 0; c < width; ++c) {
            const size_t src = at(r, c);
            auto v = [&](char tag) -> int {
                auto it = byTag.find(tag);
                return it != byTag.end() && src < it->second->bytes.size() ? it->second->bytes[src] : 0;
            };
            int k = v('K');
            uint8_t* px = comp.At(c, r);
            px[0] = uint8_t(255 - std::min(v('R') + k, 255));
            px[1] = uint8_t(255 - std::min(v('G') + k, 255));
            px[2] = uint8_t(255 - std::min(v('B') + k, 255));
        }
    out.composite = std::move(comp);
    if (side.preview.size() == kPreviewSize) {
        Picture pre(int(kPreviewWidth), int(kPreviewHeight), 3, 0);
        for (size_t row = 0; row < kPreviewHeight; ++row)
            for (size_t col = 0; col < kPreviewWidth; ++col) {
                uint16_t v = ReadLe16(&side.preview[(row * kPreviewWidth + col) * 2]);
                // Rows are stored bottom row first: the preview is made of the lines as they come,
                // whose first is the card's bottom row, so the first row stored is the card's top.
                uint8_t* px = pre.At(int(col), int(row));
                px[0] = uint8_t(((v >> 11) & 0x1F) << 3);
                px[1] = uint8_t(((v >> 5) & 0x3F) << 2);
                px[2] = uint8_t((v & 0x1F) << 3);
            }
        out.preview = std::move(pre);
    }
    return out;
}

void WriteViolations(JsonWriter& j, const char* key, const std::vector<Violation>& list) {
    j.Key(key).BeginArray();
    for (const Violation& v : list) j.BeginObject().Field("offset", uint64_t(v.offset)).Field("message", v.message).EndObject();
    j.EndArray();
}

}  // namespace

SidePictures BuildSidePictures(int family, const DecodedSide& side, int headPosition) {
    if (family == 4) return SarnetPictures(side);
    return MainPictures(family == 3 ? 3 : 1, side, headPosition);
}

std::string SummaryJson(const DecodeResult& r) {
    JsonWriter j;
    j.BeginObject();
    j.Key("family");
    if (r.family) j.Number(r.family);
    else j.Null();
    j.Key("cards").BeginArray();
    for (const DecodedCard& card : r.cards) {
        j.BeginObject().Field("offset", uint64_t(card.offset)).Field("kind", card.kind);
        if (r.family == 4) {
            j.Field("flags", card.flags).Field("copies", card.copies).Field("version", card.version)
                .Field("language", card.language).Field("back_alone", card.backAlone);
            if (card.flags & kFlagMagRecord)
                j.Key("magnetic").BeginObject().Field("coercivity", card.coercivity).Field("start_position", card.startPosition)
                    .Field("verify", card.verify).Field("jis", card.jis).EndObject();
        }
        j.Key("sides").BeginArray();
        for (const DecodedSide& side : card.sides) {
            j.BeginObject().Field("side", side.name).Field("offset", uint64_t(side.offset));
            j.Key("words").BeginArray();
            for (const JobWord& w : side.words)
                j.BeginObject().Field("word", w.text).Field("name", w.name).Field("value", w.value)
                    .Field("offset", uint64_t(w.offset)).EndObject();
            j.EndArray();
            j.Key("planes").BeginObject();
            for (const DecodedPlane& p : side.planes)
                j.Key(std::string(1, p.tag)).BeginObject().Field("bytes", uint64_t(p.bytes.size()))
                    .Field("lines", uint64_t(p.lines)).Field("offset", uint64_t(p.offset)).EndObject();
            j.EndObject();
            j.Key("tracks").BeginObject();
            for (const auto& [n, t] : side.tracks) j.Field(std::to_string(n), t.text);
            j.EndObject();
            if (r.family == 4) {
                j.Key("track_codes").BeginObject();
                for (const auto& [n, t] : side.tracks)
                    j.Key(std::to_string(n)).BeginObject().Field("encoding", t.encoding).Field("bits", t.bits)
                        .Field("density", t.density).Field("check_ok", t.checkOk).EndObject();
                j.EndObject();
                j.Field("watermark", side.watermark).Field("watermark_slot", side.watermarkSlot)
                    .Field("watermark_rotation", side.watermarkRotation)
                    .Field("colour_power", int64_t(side.colourPower)).Field("resin_power", int64_t(side.resinPower))
                    .Field("overcoat_power", int64_t(side.overcoatPower));
            }
            j.Field("stray_bits", uint64_t(side.strayBits));
            j.Key("images").BeginArray();
            for (const std::string& name : side.images) j.String(name);
            j.EndArray();
            j.EndObject();
        }
        j.EndArray().EndObject();
    }
    j.EndArray();
    j.Key("raw").BeginArray();
    for (const RawDocument& raw : r.raw) {
        j.BeginObject().Field("offset", uint64_t(raw.offset)).Field("length", uint64_t(raw.length))
            .Field("kind", raw.kind).Field("text", raw.text);
        if (raw.kind == "firmware" || raw.kind == "packet") j.Field("command", raw.command).Field("argument", raw.argument);
        j.EndObject();
    }
    j.EndArray();
    WriteViolations(j, "violations", r.violations);
    WriteViolations(j, "warnings", r.warnings);
    j.EndObject();
    return j.Text() + "\n";
}

bool WriteDecodeOutput(const std::string& dir, DecodeResult& result, int headPosition) {
    std::error_code ec;
    std::filesystem::create_directories(dir, ec);
    if (ec) return false;
    bool ok = true;
    for (size_t c = 0; c < result.cards.size(); ++c) {
        for (DecodedSide& side : result.cards[c].sides) {
            if (side.noPlanes) continue;
            SidePictures pics = BuildSidePictures(result.family, side, headPosition);
            std::string stem = "card" + std::to_string(c + 1) + "-" + side.name + "-";
            auto write = [&](const std::string& name, const Picture& pic) {
                if (pic.width == 0) return;
                if (WritePng(dir + "/" + stem + name + ".png", pic)) side.images.push_back(stem + name + ".png");
                else ok = false;
            };
            for (const auto& [tag, pic] : pics.panels) write(PanelName(tag), pic);
            write("overcoat", pics.overcoat);
            write("composite", pics.composite);
            write("preview", pics.preview);
        }
    }
    std::ofstream summary(dir + "/summary.json", std::ios::binary | std::ios::trunc);
    summary << SummaryJson(result);
    return ok && bool(summary);
}

bool WriteJobBytes(const std::string& dir, ByteView job) {
    std::ofstream out(dir + "/job.prn", std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(job.data()), std::streamsize(job.size()));
    return bool(out);
}

}  // namespace trvsim
