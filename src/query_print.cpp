// Whether a queued job suits the printer: the job's paper is matched against the printer's forms
// and judged by whether a card fits it. A refusal names its reason in the spooler's error string.
#include "common/card_forms.h"
#include "common/devmode_defaults.h"
#include "common/devmode_merge.h"
#include "plat/driverui.h"
#include "plat/kernel.h"
#include "src/card_papers.h"
#include "src/dll_main.h"
#include "src/query_message.h"

// Texts of the library's own string table.
#define MESSAGE_RECORD_UNREADABLE 207
#define MESSAGE_MANUAL_FEED_NOT_CARD 208
#define MESSAGE_PAPER_NOT_CARD 209
#define MESSAGE_NO_MEMORY 215
#define MESSAGE_SIZE_NOT_CARD 217
#define JOB_PASSES 0

// The widest form that carries a card, in thousandths of a millimetre.
#define CARD_FORM_WIDEST 85600

namespace {

BOOL CardFits(const PaperFormMatch& match) {
    return match.Form.Size.cx <= CARD_FORM_WIDEST && CheckCardForm(&match.Form);
}

// JOB_PASSES, or the text of the reason the job does not suit the printer. The record may be
// changed by the match.
UINT CheckJobForm(HANDLE printer, CardDevmode* record) {
    // A job on one of the driver's own card papers is a card job whatever the spooler's forms
    // are: these papers are not spooler forms, and their sizes stand on the card's short edge.
    if (IsDriverCardPaper(&record->Public)) return JOB_PASSES;
    PaperFormMatch match = {};
    switch (MatchPaperForm(printer, &record->Public, &match)) {
    case PAPER_FORM_MATCHED: {
        const SHORT source = record->Public.dmDefaultSource;
        const bool fedByHand =
            source != DMBIN_FORMSOURCE && (source == DMBIN_MANUAL || source == DMBIN_ENVMANUAL);
        return fedByHand && !CardFits(match) ? MESSAGE_MANUAL_FEED_NOT_CARD : JOB_PASSES;
    }
    case PAPER_FORM_USER_SIZE: return CardFits(match) ? JOB_PASSES : MESSAGE_SIZE_NOT_CARD;
    default: return MESSAGE_PAPER_NOT_CARD;
    }
}

BOOL Refuse(PDEVQUERYPRINT_INFO info, UINT textId) {
    FormatQueryMessage(UiModule, info->pszErrorStr, info->cchErrorStr, &info->cchNeeded, u"%!",
                       textId);
    return FALSE;
}

} // namespace

DRVEXPORT BOOL DevQueryPrintEx(PDEVQUERYPRINT_INFO info) {
    if (!info) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    if (!info->pDevMode) return TRUE;
    auto* record = static_cast<CardDevmode*>(LocalAlloc(LPTR, CARD_DM_BUFFER_SIZE));
    if (!record) return Refuse(info, MESSAGE_NO_MEMORY);
    InitDefaultDevmode(record, nullptr);
    UINT verdict = MESSAGE_RECORD_UNREADABLE;
    if (MergeDevmode(record, info->pDevMode)) verdict = CheckJobForm(info->hPrinter, record);
    LocalFree(record);
    return verdict == JOB_PASSES ? TRUE : Refuse(info, verdict);
}
