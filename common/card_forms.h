// The card form that the driver adds to the spooler, and the match of a settings record's paper
// against the spooler's forms. The user-interface and rendering libraries carry the same code.
#pragma once

#include "plat/spooler.h"

struct CardFormEntry {
    const WCHAR* Name;
    LONG Width;  // tenths of a millimetre
    LONG Length; // tenths of a millimetre
};

#define CARD_FORM_COUNT 1
extern const CardFormEntry CardFormTable[CARD_FORM_COUNT];

// The result of a paper match: a spooler form record whose name, when there is one, lives in Name.
struct PaperFormMatch {
    FORM_INFO_1W Form;
    WCHAR Name[CCHFORMNAME];
};

#define PAPER_FORM_MATCHED 0   // a spooler form matched; the record now names it
#define PAPER_FORM_USER_SIZE 1 // the record's width and length match no form; Form describes them
#define PAPER_FORM_NO_MATCH 2  // no match was possible

// Compares the record's paper with the printer's forms and adjusts the record's paper fields to
// the form found. formOut may be absent.
int MatchPaperForm(HANDLE printer, DEVMODEW* record, PaperFormMatch* formOut);

// Whether a form can carry a card. Callers refuse forms wider than 85,600 thousandths of a
// millimetre before asking.
BOOL CheckCardForm(const FORM_INFO_1W* form);

// On a printer's first initialisation: adds the card form and notes it in printer data "Forms".
BOOL AddCardFormOnce(HANDLE printer);
