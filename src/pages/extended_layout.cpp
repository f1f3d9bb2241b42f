// The layout rule of the extended card preview, laid out as a table of every key at compile time.
#include "src/pages/extended_layout.h"

namespace {

// Bitmaps of the preview (the bitmap library).
constexpr WORD kBaseOneSide = 24306;
constexpr WORD kBaseTwoSides = 24304;
constexpr WORD kBaseLongCard = 24307;
constexpr WORD kChipSymbol = 24650;
constexpr WORD kSecondSection = 24676;
constexpr WORD kImageLandscape = 24660, kImagePortrait = 24662;
constexpr WORD kDetailLandscape = 24652, kDetailPortrait = 24654;
constexpr WORD kLongImageLandscape = 24668, kLongImagePortrait = 24670;
constexpr WORD kRotatedStep = 4; // the rotated picture follows its upright one at +4

// Group bits of the key: groups 0 to 2 are card types 0 to 2, and group 3 stands for every card
// type from 3 to 6.
constexpr DWORD kSizeBits[4] = {0x1, 0x2, 0x4, 0x8};
constexpr DWORD kFrontFormatBits[3] = {0x40, 0x80, 0x100}; // YMC, YMCK, K only
constexpr DWORD kBackFormatBits[3] = {0x200, 0x400, 0x800};

// One side's rotation and whether its format is K only; kOnly sets the grey flag of that side's
// overlays.
struct SideChoice {
    bool rotated;
    bool kOnly;
};

// Adds kRotatedStep for a rotated side: landscape rotated gives 24660 + 4 = 24664.
constexpr WORD Image(bool landscape, bool rotated) {
    return static_cast<WORD>((landscape ? kImageLandscape : kImagePortrait) +
                             (rotated ? kRotatedStep : 0));
}
constexpr WORD Detail(bool landscape, bool rotated) {
    return static_cast<WORD>((landscape ? kDetailLandscape : kDetailPortrait) +
                             (rotated ? kRotatedStep : 0));
}

// Lays out one row: overlay 0 is always the base picture at 0,0, and Count says how many overlays
// the preview uses; unused slots stay zero from row{}. Key is left for BuildTable to set.
constexpr ExtendedPreviewRow MakeRow(int sizeGroup, bool landscape, SideChoice front,
                                     SideChoice back) {
    ExtendedPreviewRow row{};
    const WORD fk = front.kOnly ? 1 : 0, bk = back.kOnly ? 1 : 0;
    auto put = [&row](int i, WORD id, WORD x, WORD y, WORD grey) {
        row.Overlays[i] = {id, x, y, grey};
    };
    switch (sizeGroup) {
    case 0: // standard card, one side
        row.Count = 4;
        put(0, kBaseOneSide, 0, 0, 0);
        put(1, Image(landscape, front.rotated), 80, 7, fk);
        put(2, Detail(landscape, front.rotated), (!landscape && !front.rotated) ? 188 : 184, 36,
            fk);
        put(3, kChipSymbol, 216, 8, 0);
        break;
    case 1:   // standard card, both sides
    case 2: { // extended colour card: the back is the card's second section
        row.Count = 6;
        put(0, kBaseTwoSides, 0, 0, 0);
        put(1, Image(landscape, front.rotated), 4, 7, fk);
        put(2, Detail(landscape, front.rotated), front.rotated ? 108 : 112, 36, fk);
        put(3, kChipSymbol, 140, 8, 0);
        const WORD backDetailX = (!landscape && back.rotated) ? 284 : 286;
        // Standard two-sided cards show the back's own image; the extended colour card instead
        // shows the second-section picture, at 238 in landscape, with its detail moved left to
        // 178.
        if (sizeGroup == 1) {
            put(4, Image(landscape, back.rotated), 178, 7, bk);
            put(5, Detail(landscape, back.rotated), backDetailX, 36, bk);
        } else {
            put(4, kSecondSection, landscape ? 238 : 178, 7, bk);
            put(5, Detail(landscape, back.rotated), landscape ? 178 : backDetailX, 36, bk);
        }
        break;
    }
    // Card types 3 to 6 use one long image; the back's rotation and K-only choice still pick and
    // grey the detail at 230.
    default: // extended monochrome cards
        row.Count = 4;
        put(0, kBaseLongCard, 0, 0, 0);
        put(1,
            static_cast<WORD>((landscape ? kLongImageLandscape : kLongImagePortrait) +
                              (front.rotated ? kRotatedStep : 0)),
            37, 7, fk);
        put(2, kChipSymbol, 171, 8, 0);
        put(3, Detail(landscape, back.rotated), 230, 36, bk);
        break;
    }
    return row;
}

// Nests 4 groups, 2 orientations, 3 front formats, 3 back formats and 2 rotations each:
// 4×2×3×3×2×2 = 288 rows, exactly EXTENDED_PREVIEW_ROWS. Every key holds one bit from each field,
// so no two rows share a key.
constexpr ExtendedPreviewTable BuildTable() {
    ExtendedPreviewTable table{};
    int n = 0;
    for (int size = 0; size < 4; ++size)
        for (int landscape = 1; landscape >= 0; --landscape)
            for (int ff = 0; ff < 3; ++ff)
                for (int bf = 0; bf < 3; ++bf)
                    for (int fr = 0; fr < 2; ++fr)
                        for (int br = 0; br < 2; ++br) {
                            ExtendedPreviewRow row =
                                MakeRow(size, landscape != 0, {fr != 0, ff == 2}, {br != 0, bf == 2});
                            // Must use the same bits as ExtendedPreviewKey, or
                            // FindExtendedPreviewRow never finds the row.
                            row.Key = kSizeBits[size] | (landscape ? 0x10u : 0x20u) |
                                      kFrontFormatBits[ff] | kBackFormatBits[bf] |
                                      (fr ? 0x2000u : 0x1000u) | (br ? 0x8000u : 0x4000u);
                            table.Rows[n++] = row;
                        }
    return table;
}

DWORD FormatBit(WORD radio, const DWORD (&bits)[3]) {
    switch (radio) {
    case COLOUR_FORMAT_RADIO_YMC: return bits[0];
    case COLOUR_FORMAT_RADIO_YMCK: return bits[1];
    case COLOUR_FORMAT_RADIO_K: return bits[2];
    default: return 0;
    }
}

} // namespace

// constexpr makes the compiler build every row.
constexpr ExtendedPreviewTable kTable = BuildTable();
const ExtendedPreviewTable ExtendedPreviewLayout = kTable;

DWORD ExtendedPreviewKey(SHORT cardSize, BOOL landscape, WORD frontFormatRadio,
                         WORD backFormatRadio, BOOL frontRotated, BOOL backRotated) {
    DWORD key = 0;
    // Example: card type 5, landscape, front YMCK upright, back K only rotated gives
    // 0x8|0x10|0x80|0x800|0x1000|0x8000 = 0x9898. A card type outside 0 to 6 adds no group bit.
    if (cardSize >= 0 && cardSize <= 2)
        key |= kSizeBits[cardSize];
    else if (cardSize >= 3 && cardSize <= 6)
        key |= kSizeBits[3];
    key |= landscape ? 0x10 : 0x20;
    key |= FormatBit(frontFormatRadio, kFrontFormatBits);
    key |= FormatBit(backFormatRadio, kBackFormatBits);
    key |= frontRotated ? 0x2000 : 0x1000;
    key |= backRotated ? 0x8000 : 0x4000;
    return key;
}

// Linear search; since keys are unique, the first match is the only one.
const ExtendedPreviewRow* FindExtendedPreviewRow(DWORD key) {
    for (const ExtendedPreviewRow& row : ExtendedPreviewLayout.Rows)
        if (row.Key == key) return &row;
    return nullptr;
}
