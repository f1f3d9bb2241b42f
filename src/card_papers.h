// The papers and paper sources that the driver reports for each printer model: paper ids, the
// language-library texts that name them and their sizes. The device capabilities list them and
// the job check accepts a job whose paper is one of them.
#pragma once

#include "plat/devmode.h"

struct CardPaper {
    WORD Id;
    UINT NameText; // text id in the language library
    LONG Width;    // tenths of a millimetre
    LONG Length;   // tenths of a millimetre
};

struct CardPaperSource {
    WORD Bin;
    UINT NameText;
};

// The papers of a model; none for the unassigned numbers 2 to 6.
const CardPaper* CardPapersOfModel(SHORT modelNumber, DWORD* count);
// The paper sources of a printer family: the hopper, and hand feed except for the second family.
const CardPaperSource* CardSourcesOfFamily(SHORT printerFamily, DWORD* count);

// Whether the record names a card paper of the driver, one that it lists for any of its models:
// by paper id when it names a paper size, or by a width and length within one millimetre of such
// a paper's size when it names those.
BOOL IsDriverCardPaper(const DEVMODEW* record);
