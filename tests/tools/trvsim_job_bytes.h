// Job bytes built by hand from the format rules, for the simulator's tests: the text command
// frame, the printhead line packing, the binary print packet and the magnetic bit codes. They are
// written from the format descriptions, not from the simulator's code.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace trvsim_test {

using Bytes = std::vector<uint8_t>;

inline void Put(Bytes& out, const std::string& s) { out.insert(out.end(), s.begin(), s.end()); }
inline void PutLe32(Bytes& out, uint32_t v) {
    for (int i = 0; i < 4; ++i) out.push_back(uint8_t(v >> (8 * i)));
}
inline void SetLe32(Bytes& out, size_t at, uint32_t v) {
    for (int i = 0; i < 4; ++i) out[at + size_t(i)] = uint8_t(v >> (8 * i));
}

// One side frame: 64 x 0x05, 0x01, ",", the comma-terminated words, the size list (sizes joined by
// ",", none after the last), 0x1C, each plane with 0x1C and its tag, 0x03. With no planes the frame
// ends right after the words with 0x1C and 0x03: an encode-only or laminate-only side's words end
// with the closing word and no comma, a print side without ink on a card with a magnetic track
// ends with its whole header, last comma included.
inline Bytes SideFrame(const std::string& words, const std::vector<std::pair<char, Bytes>>& planes) {
    Bytes out(64, 0x05);
    out.push_back(0x01);
    Put(out, ",");
    Put(out, words);
    std::string sizes;
    for (const auto& [tag, bytes] : planes) {
        if (!sizes.empty()) sizes += ",";
        sizes += "SZ" + std::string(1, tag) + std::to_string(bytes.size());
    }
    Put(out, sizes);
    out.push_back(0x1C);
    for (const auto& [tag, bytes] : planes) {
        out.insert(out.end(), bytes.begin(), bytes.end());
        out.push_back(0x1C);
        out.push_back(uint8_t(tag));
        out.push_back(':');
    }
    out.push_back(0x03);
    return out;
}

// Head position k of a bit plane, as word and bit: family 1 word k/32 bit k%32; family 3 below 288
// word 6 + k/16 bit 2(k%16), from 288 on word (k-288)/16 bit 2((k-288)%16)+1.
inline void WordBit(int family, int k, int* word, int* bit) {
    if (family == 1) {
        *word = k / 32;
        *bit = k % 32;
    } else if (k < 288) {
        *word = 6 + k / 16;
        *bit = 2 * (k % 16);
    } else {
        *word = (k - 288) / 16;
        *bit = 2 * ((k - 288) % 16) + 1;
    }
}

// One packed head line: levels[i] for card dot i (bit j of the level to bit plane j), dot i at head
// position s + 1 + i (family 1) or s + i (family 3); words little-endian, then every byte's bits
// reversed.
inline Bytes PackLine(int family, int bitPlanes, const std::vector<std::pair<int, int>>& dotLevels, int s = 15) {
    const int words = family == 1 ? 21 : 24;
    std::vector<uint32_t> w(size_t(words * bitPlanes), 0);
    for (auto [dot, level] : dotLevels) {
        int k = family == 1 ? s + 1 + dot : s + dot;
        if (k >= 672) continue;
        int word, bit;
        WordBit(family, k, &word, &bit);
        for (int j = 0; j < bitPlanes; ++j)
            if (level & (1 << j)) w[size_t(j * words + word)] |= 1u << bit;
    }
    Bytes out;
    for (uint32_t v : w) PutLe32(out, v);
    for (uint8_t& b : out) {
        uint8_t r = 0;
        for (int i = 0; i < 8; ++i)
            if (b & (1 << i)) r |= uint8_t(0x80 >> i);
        b = r;
    }
    return out;
}

// A plane of `lines` packed lines where only the listed lines carry the listed dots.
inline Bytes PackPlane(int family, int bitPlanes, int lines, int inkLine, const std::vector<std::pair<int, int>>& dots) {
    Bytes empty = PackLine(family, bitPlanes, {});
    Bytes ink = PackLine(family, bitPlanes, dots);
    Bytes out;
    for (int l = 0; l < lines; ++l) {
        const Bytes& line = l == inkLine ? ink : empty;
        out.insert(out.end(), line.begin(), line.end());
    }
    return out;
}

// A one-sided family-1 resin card of four head lines with one dot of ink: the header words in the
// order of the word table, the size list, the plane.
inline Bytes SmallFamily1Card() {
    return SideFrame("NOC1,VER2.0.22.0,LANENG,TDT1,KEE,AS2,SLWOFF,DPXOFF,PAG1,IMFK,XCO0,YCO0,WID4,HGT642,"
                     "OVROFF,ICC0,",
                     {{'K', PackPlane(1, 1, 4, 0, {{3, 1}})}});
}

// Magnetic codes of the second family's record: five-bit codes (v = c - 0x30 in bits 7..4 from v's
// bit 0, odd parity in bit 3), seven-bit codes (v = c - 0x20 in bits 7..1 from v's bit 0, odd parity
// in bit 1), an end sentinel "?" appended when missing, and the check: XOR of the codes with its own
// parity; packed k bits a code, first bit in bit 7 of the first byte.
inline void PackBits(Bytes& data, uint32_t& bitCount, uint8_t code, int k) {
    for (int b = 0; b < k; ++b) {
        if (code & (0x80 >> b)) data[bitCount / 8] |= uint8_t(0x80 >> (bitCount % 8));
        ++bitCount;
    }
}
inline uint8_t IsoCode(char c, int k) {
    int v = k == 5 ? c - 0x30 : c - 0x20;
    int dataBits = k - 1;
    uint8_t code = 0;
    int ones = 0;
    for (int b = 0; b < dataBits; ++b)
        if (v & (1 << b)) {
            code |= uint8_t(0x80 >> b);
            ++ones;
        }
    if (ones % 2 == 0) code |= uint8_t(0x80 >> dataBits);
    return code;
}
inline uint32_t IsoBits(const std::string& text, int k, Bytes& data) {
    data.assign(112, 0);
    uint32_t bits = 0;
    uint8_t lrc = 0;
    std::string t = text;
    if (t.empty() || t.back() != '?') t += '?';
    for (char c : t) {
        uint8_t code = IsoCode(c, k);
        lrc ^= code;
        PackBits(data, bits, code, k);
    }
    int dataBits = k - 1;
    uint8_t parityMask = uint8_t(0x80 >> dataBits);
    lrc &= uint8_t(~parityMask);
    int ones = 0;
    for (int b = 0; b < dataBits; ++b)
        if (lrc & (0x80 >> b)) ++ones;
    if (ones % 2 == 0) lrc |= parityMask;
    PackBits(data, bits, lrc, k);
    return bits;
}

// The 64-byte packet header: tag, length, command, argument, version 0x00060001, time, zeros.
inline Bytes SarnetHeader(uint32_t length, uint32_t command, uint32_t argument, uint64_t time = 0) {
    Bytes h;
    Put(h, "5ARN3T00");
    PutLe32(h, length);
    PutLe32(h, command);
    PutLe32(h, argument);
    PutLe32(h, 0x00060001);
    PutLe32(h, uint32_t(time));
    PutLe32(h, uint32_t(time >> 32));
    h.resize(64, 0);
    return h;
}

// The 572-byte job record: copies, version text, language, back alone, two side blocks with their
// mark 64 and powers.
inline Bytes SarnetJobRecord(uint32_t copies, bool backAlone, int32_t colour = 50, int32_t resin = 50, int32_t overcoat = 50) {
    Bytes r(572, 0);
    SetLe32(r, 0, copies);
    std::string ver = "2.0.22.0", lan = "ENG";
    std::copy(ver.begin(), ver.end(), r.begin() + 4);
    std::copy(lan.begin(), lan.end(), r.begin() + 20);
    SetLe32(r, 24, backAlone ? 1 : 0);
    for (size_t block : {size_t(164), size_t(368)}) {
        SetLe32(r, block, 64);
        SetLe32(r, block + 80, uint32_t(colour));
        SetLe32(r, block + 84, uint32_t(colour));
        SetLe32(r, block + 88, uint32_t(colour));
        SetLe32(r, block + 92, uint32_t(resin));
        SetLe32(r, block + 96, uint32_t(overcoat));
    }
    return r;
}

}  // namespace trvsim_test
