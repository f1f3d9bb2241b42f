/*
 * Lists the card papers the driver offers for each printer model, and the paper sources for each
 * printer family. Each list is a static array, returned with its element count written to the
 * caller. A switch picks the model's table. Every table is also gathered in kAllPaperLists, so
 * IsDriverCardPaper can test a settings record against the papers of all models at once. Sizes are
 * in tenths of a millimetre. An entry of zero width is listed by id but never matches a record.
 */
#include "src/card_papers.h"

#include <cstdlib>

#include "common/card_devmode.h"
#include "plat/driverui.h"

namespace {

// Names: texts of the language library.
#define TEXT_EDGE_TO_EDGE 10330
#define TEXT_CR80_WHITE_BORDER 10320
#define TEXT_CR80_CARD 10300
#define TEXT_CR79_CARD 10310
#define TEXT_EXTENDED_CARD 10354
#define TEXT_TAPE_4 10350
#define TEXT_TAPE_6 10351
#define TEXT_TAPE_8 10352
#define TEXT_TAPE_12 10353
#define TEXT_STANDARD_CARD 10553
#define TEXT_STANDARD_CARD_DUPLEX 10554
#define TEXT_EXTENDED_COLOUR 10555
#define TEXT_EXTENDED_MONO 10556
#define TEXT_EXTENDED_MONO_109 10557
#define TEXT_EXTENDED_MONO_128 10558
#define TEXT_EXTENDED_MONO_140 10559
#define TEXT_HOPPER 10220
#define TEXT_HAND_FEED 10230

// A CR80 card standing on its short edge.
#define CARD_WIDTH 544
#define CARD_LENGTH 860

const CardPaper kOlderSingleSided[] = {
    {257, TEXT_EDGE_TO_EDGE, CARD_WIDTH, CARD_LENGTH},
    {258, TEXT_CR80_WHITE_BORDER, CARD_WIDTH, CARD_LENGTH},
};

const CardPaper kOlderWithTape[] = {
    {261, TEXT_CR80_CARD, CARD_WIDTH, CARD_LENGTH},
    {256, TEXT_EXTENDED_CARD, 0, 0},
    {262, TEXT_TAPE_4, CARD_WIDTH, 1016},
    {263, TEXT_TAPE_6, CARD_WIDTH, 1524},
    {264, TEXT_TAPE_8, CARD_WIDTH, 2032},
    {265, TEXT_TAPE_12, CARD_WIDTH, 3048},
};

const CardPaper kExtendedCards[] = {
    {266, TEXT_STANDARD_CARD, CARD_WIDTH, CARD_LENGTH},
    {267, TEXT_STANDARD_CARD_DUPLEX, CARD_WIDTH, CARD_LENGTH},
    {268, TEXT_EXTENDED_COLOUR, CARD_WIDTH, CARD_LENGTH},
    {256, TEXT_EXTENDED_MONO, 0, 0},
    {271, TEXT_EXTENDED_MONO_109, CARD_WIDTH, 1090},
    {272, TEXT_EXTENDED_MONO_128, CARD_WIDTH, 1280},
    {273, TEXT_EXTENDED_MONO_140, CARD_WIDTH, 1400},
};

const CardPaper kSecondFamily[] = {
    {261, TEXT_CR80_CARD, 562, 877},
};

const CardPaper kMainRange[] = {
    {261, TEXT_CR80_CARD, CARD_WIDTH, CARD_LENGTH},
    {260, TEXT_CR79_CARD, CARD_WIDTH, CARD_LENGTH},
    {258, TEXT_CR80_WHITE_BORDER, CARD_WIDTH, CARD_LENGTH},
};

const CardPaperSource kHopperOnly[] = {
    {DMBIN_AUTO, TEXT_HOPPER},
};

const CardPaperSource kHopperAndHandFeed[] = {
    {DMBIN_AUTO, TEXT_HOPPER},
    {DMBIN_MANUAL, TEXT_HAND_FEED},
};

// Sizes within one millimetre count as the same paper.
#define PAPER_SIZE_TOLERANCE 10

struct PaperList {
    const CardPaper* Papers;
    DWORD Count;
};
// The count comes from the array's own size, so adding an entry to a table needs no other change.
#define PAPER_LIST(papers) {papers, sizeof(papers) / sizeof(papers[0])}
const PaperList kAllPaperLists[] = {
    PAPER_LIST(kOlderSingleSided), PAPER_LIST(kOlderWithTape), PAPER_LIST(kExtendedCards),
    PAPER_LIST(kSecondFamily),     PAPER_LIST(kMainRange),
};

// N is deduced from the array type, so the count written always matches the table passed.
template <size_t N> const CardPaper* List(const CardPaper (&papers)[N], DWORD* count) {
    *count = N;
    return papers;
}

} // namespace

const CardPaper* CardPapersOfModel(SHORT modelNumber, DWORD* count) {
    switch (modelNumber) {
    case 0: return List(kOlderSingleSided, count);
    case 1: return List(kOlderWithTape, count);
    case 22:
    case 41: return List(kExtendedCards, count);
    case 53:
    case 54: return List(kSecondFamily, count);
    case 2:
    case 3:
    case 4:
    case 5:
    // These model numbers get no table: a null pointer and a count of 0.
    case 6: *count = 0; return nullptr;
    // Any model number not named above, negative ones included, gets the main range.
    default: return List(kMainRange, count);
    }
}

const CardPaperSource* CardSourcesOfFamily(SHORT printerFamily, DWORD* count) {
    // Only this family lacks hand feed; every other family value gets both sources.
    if (printerFamily == PRINTER_FAMILY_SARNET) {
        *count = sizeof(kHopperOnly) / sizeof(kHopperOnly[0]);
        return kHopperOnly;
    }
    *count = sizeof(kHopperAndHandFeed) / sizeof(kHopperAndHandFeed[0]);
    return kHopperAndHandFeed;
}

BOOL IsDriverCardPaper(const DEVMODEW* record) {
    if (!record) return FALSE;
    const bool bySize = (record->dmFields & DM_PAPERLENGTH) && (record->dmFields & DM_PAPERWIDTH) &&
                        record->dmPaperWidth > 0 && record->dmPaperLength > 0;
    // A record that gives neither a usable size nor a paper id is no card paper. When both are
    // given, the size decides and dmPaperSize is not looked at.
    if (!bySize && !(record->dmFields & DM_PAPERSIZE)) return FALSE;
    for (const PaperList& list : kAllPaperLists) {
        for (DWORD i = 0; i < list.Count; ++i) {
            const CardPaper& paper = list.Papers[i];
            // Width and length must each be within 10: a record of 550 by 855 differs by 6 and 5
            // from 544 by 860 and matches. Entries of width 0, such as id 256 in two tables, never
            // match by either test.
            if (bySize ? paper.Width > 0 &&
                             std::labs(record->dmPaperWidth - paper.Width) <= PAPER_SIZE_TOLERANCE &&
                             std::labs(record->dmPaperLength - paper.Length) <= PAPER_SIZE_TOLERANCE
                       : paper.Width > 0 && record->dmPaperSize == paper.Id)
                return TRUE;
        }
    }
    return FALSE;
}
