#include "ras/pipeline/head_packing.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

#include "common/printer_data_codes.h"
#include "ras/pipeline/byte_vectors.h"
#include "ras/pipeline/head_packing_wide.h"
#include "plat/kernel.h"
#include "plat/registry.h"
#include "plat/spooler.h"

namespace {

// A line is packed from its dots laid on the head's positions, one byte per position, in
// descending order: a 16-byte load at At(k) holds positions k + 15 down to k, so that the byte
// masks of the processor gather each output byte's bits with the lowest position on top, as the
// head's bit order wants it. Positions below 0 and from 672 on stay empty.
class HeadPositions {
  public:
    HeadPositions() { memset(bytes_, 0, sizeof bytes_); }
    BYTE* At(int k) { return bytes_ + (kTop - 15 - k); }
    // Levels of count dots from head position first on.
    void Place(int first, const BYTE* dots, int count) {
        int i = 0;
        for (; i + 16 <= count; i += 16) Store16(At(first + i), Reverse16(Load16(dots + i)));
        if (i < count) {
            BYTE last[16] = {};
            memcpy(last, dots + i, static_cast<size_t>(count - i));
            Store16(At(first + i), Reverse16(Load16(last)));
        }
    }

  private:
    // Positions -128 to 783: the interleaved head reads the 96 below 0 as its empty even bits,
    // and dots placed beyond the head land above 671, where nothing reads them.
    static constexpr int kTop = 783;
    alignas(16) BYTE bytes_[kTop + 1 + 128];
};

// Four output bytes of every bit plane from two 16-byte groups a and b of the head's levels in the
// head's order: a holds output bytes n + 1 (bytes 0 to 7) and n (8 to 15), b bytes n + 3 and
// n + 2; the planes take bits 0 to 5 of the levels.
inline void PutFour(uint32_t v, BYTE* out) { memcpy(out, &v, 4); }
inline uint32_t FourBytes(unsigned a, unsigned b) { return __builtin_bswap32(a << 16 | b); }

inline void PutGroup(Bytes16 a, Bytes16 b, BYTE* out, int planeBytes) {
    PutFour(FourBytes(BitOfEach16<0>(a), BitOfEach16<0>(b)), out);
    PutFour(FourBytes(BitOfEach16<1>(a), BitOfEach16<1>(b)), out + planeBytes);
    PutFour(FourBytes(BitOfEach16<2>(a), BitOfEach16<2>(b)), out + 2 * planeBytes);
    PutFour(FourBytes(BitOfEach16<3>(a), BitOfEach16<3>(b)), out + 3 * planeBytes);
    PutFour(FourBytes(BitOfEach16<4>(a), BitOfEach16<4>(b)), out + 4 * planeBytes);
    PutFour(FourBytes(BitOfEach16<5>(a), BitOfEach16<5>(b)), out + 5 * planeBytes);
}

// Lays the positions out as the head's six bit planes. The 672-dot head: position k at byte k / 8,
// mask 0x80 >> (k mod 8). The interleaved head (words of 32 bits, each byte's bit order reversed):
// positions below 288 on the even bits of words 6 to 23, the others on the odd bits of words 0 to
// 23, so that output byte n holds positions 4n - 96 to 4n - 93 on its masks 0x80, 0x20, 0x08,
// 0x02 and positions 4n + 288 to 4n + 291 on 0x40, 0x10, 0x04, 0x01.
void LayOut(int family, HeadPositions& positions, BYTE* out) {
    const int planeBytes = HeadBitPlaneBytes(family);
    for (int n = 0; n < planeBytes; n += 4) {
        Bytes16 a, b;
        if (family == PRINTER_FAMILY_OLDER) {
            a = Load16(positions.At(8 * n));
            b = Load16(positions.At(8 * n + 16));
        } else {
            const Bytes16 low = Load16(positions.At(4 * n - 96)), high = Load16(positions.At(4 * n + 288));
            a = InterleaveHigh16(high, low);
            b = InterleaveLow16(high, low);
        }
        if (IsZero16(Or16(a, b))) {
            for (int j = 0; j < COLOUR_BIT_PLANES; ++j) PutFour(0, out + j * planeBytes + n);
            continue;
        }
        PutGroup(a, b, out + n, planeBytes);
    }
}

// A 1-bit line (dot x at bit 0x80 >> (x mod 8) of byte x / 8) read as 64-bit words, the first dot
// on the top bit; dots below 0 and from the line's end on read 0. No dot past the head's last
// position is ever read, so the line is kept to HEAD_POSITIONS dots.
class BitLine {
  public:
    BitLine(const BYTE* bits, int count) : bytes_() {
        count_ = std::clamp(count, 0, HEAD_POSITIONS);
        memcpy(bytes_ + kFront, bits, static_cast<size_t>(count_ + 7) / 8);
        if (count_ % 8) bytes_[kFront + count_ / 8] &= static_cast<BYTE>(0xFF00u >> (count_ % 8));
    }
    // Dots d to d + 63.
    uint64_t From(int d) const {
        if (d <= -64 || d >= count_) return 0;
        const BYTE* p = bytes_ + kFront + (d >> 3); // d >> 3 rounds down below 0 too
        uint64_t word;
        memcpy(&word, p, 8);
        word = __builtin_bswap64(word);
        const int shift = d & 7;
        return shift ? word << shift | p[8] >> (8 - shift) : word;
    }

  private:
    static constexpr int kFront = 8;
    BYTE bytes_[kFront + HEAD_POSITIONS / 8 + 9];
    int count_;
};

// Bit i of x on bit 2i.
inline uint64_t SpreadBits(uint32_t x) {
    uint64_t v = x;
    v = (v | v << 16) & 0x0000FFFF0000FFFFull;
    v = (v | v << 8) & 0x00FF00FF00FF00FFull;
    v = (v | v << 4) & 0x0F0F0F0F0F0F0F0Full;
    v = (v | v << 2) & 0x3333333333333333ull;
    return (v | v << 1) & 0x5555555555555555ull;
}

// Eight bytes of a packed line, the top byte of word first.
inline void PutEight(uint64_t word, BYTE* out) {
    word = __builtin_bswap64(word);
    memcpy(out, &word, 8);
}

} // namespace

HeadPlacement HeadPlacementFor(int headPosition, BOOL smallCard) {
    const int low = smallCard ? 12 : 35, high = smallCard ? 88 : 65;
    return {high - std::min(std::max(headPosition, low), high), smallCard ? 596 : 642};
}

int HeadBitPlaneBytes(int family) {
    return family == PRINTER_FAMILY_OLDER ? HEAD672_WORDS * 4 : INTERLEAVED_WORDS * 4;
}

void PackHeadColour(int family, const HeadPlacement& placement, const BYTE* levels, BYTE* out) {
    const int first = FirstHeadPosition(family, placement.Start);
    if (WideHeadPacking()) {
        WidePackHeadColour(family, first, levels, placement.Dots, out);
        return;
    }
    HeadPositions positions;
    positions.Place(first, levels, placement.Dots);
    LayOut(family, positions, out);
}

// The resin plane is the bit line itself moved onto the head's positions, 64 of them a word.
void PackHeadResin(int family, const HeadPlacement& placement, const BYTE* bits, BYTE* out) {
    const BitLine line(bits, placement.Dots);
    const int first = FirstHeadPosition(family, placement.Start);
    if (family == PRINTER_FAMILY_OLDER) {
        // Position k on mask 0x80 >> (k mod 8) of byte k / 8; the last word has 32 positions.
        int k = 0;
        for (; k + 64 <= HEAD_POSITIONS; k += 64) PutEight(line.From(k - first), out + k / 8);
        static_assert(HEAD_POSITIONS % 64 == 32, "the 672-dot head ends on half a word");
        const uint32_t last = __builtin_bswap32(static_cast<uint32_t>(line.From(k - first) >> 32));
        memcpy(out + k / 8, &last, 4);
        return;
    }
    // Output bytes n to n + 7: positions 4n - 96 on (the bits 0x80, 0x20, 0x08, 0x02 of each byte,
    // the odd bits of the word) between positions 4n + 288 on (0x40, 0x10, 0x04, 0x01).
    for (int n = 0; n < INTERLEAVED_WORDS * 4; n += 8) {
        const auto low = static_cast<uint32_t>(line.From(4 * n - 96 - first) >> 32);
        const auto high = static_cast<uint32_t>(line.From(4 * n + 288 - first) >> 32);
        PutEight(SpreadBits(low) << 1 | SpreadBits(high), out + n);
    }
}

DWORD PackedColourLineBytes(int family) {
    switch (family) {
    case PRINTER_FAMILY_OLDER: return FAMILY1_COLOUR_LINE_BYTES;
    case PRINTER_FAMILY_SARNET: return SARNET_LINE_BYTES;
    default: return FAMILY3_COLOUR_LINE_BYTES;
    }
}

DWORD PackedResinLineBytes(int family) {
    switch (family) {
    case PRINTER_FAMILY_OLDER: return FAMILY1_RESIN_LINE_BYTES;
    case PRINTER_FAMILY_SARNET: return SARNET_LINE_BYTES;
    default: return FAMILY3_RESIN_LINE_BYTES;
    }
}

DWORD SidePlaneCapacity(const RenderPdev* pdev, int plane) {
    const PrivateSettings& ps = pdev->Devmode.Private;
    DWORD lineBytes = PackedColourLineBytes(ps.PrinterFamily);
    if (plane == PLANE_RESIN) {
        const BOOL wideResin = pdev->SideFormat == COLOUR_FORMAT_K &&
                               (ps.ModelNumber == 1 || ps.ModelNumber == 22 || ps.ModelNumber == 41);
        if (!wideResin) lineBytes = PackedResinLineBytes(ps.PrinterFamily);
    }
    return lineBytes * static_cast<DWORD>(std::max<int>(pdev->WorkHeight, 0));
}

int GetPrintheadPosition(RenderPdev* pdev) {
    DWORD type = 0, value = 0, needed = 0;
    DWORD status = GetPrinterDataW(pdev->PrinterHandle, const_cast<LPWSTR>(PrinterDataValueName(PDC_PRINTHEAD_POSITION)), &type,
                                   reinterpret_cast<LPBYTE>(&value), sizeof value, &needed);
    int position = status == ERROR_SUCCESS && needed == sizeof value ? static_cast<int>(value) : 50;
    return position - pdev->Devmode.Private.PrintheadOffset;
}

void BeginSidePacking(RenderPdev* pdev) {
    pdev->SideHeadPosition = GetPrintheadPosition(pdev);
    pdev->SideHeadPositionKnown = 1;
}

void EndSidePacking(RenderPdev* pdev) { pdev->SideHeadPositionKnown = 0; }

int PrintheadPositionForLine(RenderPdev* pdev) {
    return pdev->SideHeadPositionKnown ? pdev->SideHeadPosition : GetPrintheadPosition(pdev);
}
