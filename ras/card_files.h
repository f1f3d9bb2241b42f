// The per-card job files of the document split (common/card_output.h): the rendering library takes
// a card's file only while the split hands it over, and tells the split when a card did not reach
// its file whole.
#pragma once

#include "ras/render_pdev.h"

// Whether handle is the card file that the split is handing over at this moment.
BOOL IsOfferedCardFile(WORD handle);
// The card of the record's current card file did not get its job whole: the split is told, so
// that it does not release that card's job. Nothing when the record writes into its own job.
void ReportFailedCard(const RenderPdev* pdev);
