/*
 * Matches a settings record's paper against the printer's spooler forms, and adds the driver's
 * card form once per printer. MatchPaperForm tries the record's width and length first, then its
 * paper-size number, then its form name. A match rewrites the record's paper fields and can fill a
 * PaperFormMatch that holds its own copy of the name. Records and the table use tenths of a
 * millimetre, while spooler forms use thousandths.
 */
#include "common/card_forms.h"

#include <cstdlib>
#include <cstring>

#include "common/card_devmode.h"
#include "common/name_fields.h"
#include "common/spooler_info.h"
#include "plat/kernel.h"
#include "plat/registry.h"

// AddCardFormOnce multiplies these by 100, so the spooler gets 85600 by 54000 thousandths.
const CardFormEntry CardFormTable[CARD_FORM_COUNT] = {
    {u"CR80 Card 85.6mm x 54mm", 856, 540},
};

namespace {

// Forms are in thousandths of a millimetre, records in tenths: sizes match within one millimetre.
const LONG kFormTolerance = 1000;

void FillFormOut(PaperFormMatch* out, const FORM_INFO_1W& form) {
    if (!out) return;
    out->Form = form;
    CopyName32(out->Name, form.pName);
    // The name is repointed at out's own copy because MatchPaperForm frees the enumerated list,
    // into which form.pName points, before it returns.
    out->Form.pName = form.pName ? out->Name : nullptr;
}

bool EqualsNoCase(LPCWSTR a, LPCWSTR b) {
    if (!a || !b) return false;
    // Only ASCII a to z are folded, and a null on either side never matches. The final compare
    // holds only when both strings end together, so "cr80" does not match "CR80 Card".
    auto fold = [](WCHAR c) -> WCHAR { return (c >= u'a' && c <= u'z') ? WCHAR(c - 32) : c; };
    while (*a && fold(*a) == fold(*b)) {
        ++a;
        ++b;
    }
    return fold(*a) == fold(*b);
}

// A record that only names a paper size gets the card's paper in tenths of a millimetre.
void ApplyPaperSizeOnly(DEVMODEW* record) {
    if (record->dmPaperSize == 269) return;
    // The family is read only from records of the driver's private size, because the private part
    // is found through dmSize.
    if (record->dmDriverExtra != CARD_DM_PRIVATE_SIZE) return;
    if (PrivatePartOf(record)->PrinterFamily == PRINTER_FAMILY_SARNET) {
        record->dmPaperWidth = 562;
        record->dmPaperLength = 877;
    } else {
        record->dmPaperWidth = 544;
        record->dmPaperLength = 860;
    }
}

bool HasPositiveSize(const DEVMODEW* record) {
    return (record->dmFields & DM_PAPERLENGTH) && (record->dmFields & DM_PAPERWIDTH) &&
           record->dmPaperLength > 0 && record->dmPaperWidth > 0;
}

} // namespace

int MatchPaperForm(HANDLE printer, DEVMODEW* record, PaperFormMatch* formOut) {
    DWORD count = 0;
    FORM_INFO_1W* forms = EnumPrinterForms(printer, &count);
    if (!forms || count == 0) {
        // Without a form list only the paper-size rule applies, which needs no form.
        if (!HasPositiveSize(record) && (record->dmFields & DM_PAPERSIZE))
            ApplyPaperSizeOnly(record);
        if (forms) LocalFree(forms);
        return PAPER_FORM_NO_MATCH;
    }

    int result = PAPER_FORM_NO_MATCH;
    DWORD found = count;
    if (HasPositiveSize(record)) {
        // Multiplying by 100 turns 856 by 540 into 85600 by 54000. A form matches when each side
        // is within 1000 of these, and the first such form in the list wins.
        const LONG width = record->dmPaperWidth * 100;
        const LONG length = record->dmPaperLength * 100;
        for (DWORD i = 0; i < count; ++i) {
            if (std::labs(forms[i].Size.cx - width) <= kFormTolerance &&
                std::labs(forms[i].Size.cy - length) <= kFormTolerance) {
                found = i;
                break;
            }
        }
        // When no form fits, the record is left as it is and formOut describes an unnamed form
        // that is imageable over its whole area.
        if (found == count) {
            if (formOut) {
                std::memset(formOut, 0, sizeof(*formOut));
                formOut->Form.Size = {width, length};
                formOut->Form.ImageableArea = {0, 0, width, length};
            }
            result = PAPER_FORM_USER_SIZE;
        }
    } else if (record->dmFields & DM_PAPERSIZE) {
        // This branch never selects a form, so the result stays PAPER_FORM_NO_MATCH.
        ApplyPaperSizeOnly(record);
    } else if (record->dmFields & DM_FORMNAME) {
        WCHAR wanted[CCHFORMNAME + 1] = {};
        // The extra zeroed character of wanted ends the name even when dmFormName fills all of its
        // characters.
        std::memcpy(wanted, record->dmFormName, sizeof(record->dmFormName));
        for (DWORD i = 0; i < count; ++i) {
            if (EqualsNoCase(forms[i].pName, wanted)) {
                found = i;
                break;
            }
        }
    }

    if (found < count) {
        const FORM_INFO_1W& form = forms[found];
        FillFormOut(formOut, form);
        // Dividing by 100 truncates, so 85650 gives 856. dmPaperSize becomes the form's one-based
        // position in this enumeration.
        record->dmPaperWidth = static_cast<SHORT>(form.Size.cx / 100);
        record->dmPaperLength = static_cast<SHORT>(form.Size.cy / 100);
        record->dmFields |= DM_FORMNAME;
        record->dmPaperSize = static_cast<SHORT>(found + 1);
        CopyName32(record->dmFormName, form.pName);
        result = PAPER_FORM_MATCHED;
    }
    LocalFree(forms);
    return result;
}

BOOL CheckCardForm(const FORM_INFO_1W* form) {
    if (!form) return FALSE;
    // Heights over 54000 thousandths are refused; the card form, at exactly 54000, passes. Names
    // that start "Reserv" are refused as well.
    if (form->Size.cy > 54000) return FALSE;
    CHAR name[CCHFORMNAME];
    WideToAnsi32(name, form->pName);
    return std::strncmp(name, "Reserv", 6) == 0 ? FALSE : TRUE;
}

BOOL AddCardFormOnce(HANDLE printer) {
    DWORD type = 0, forms = 0, needed = 0;
    WCHAR formsValue[] = u"Forms";
    if (GetPrinterDataW(printer, formsValue, &type, reinterpret_cast<LPBYTE>(&forms),
                        sizeof(forms), &needed) == ERROR_SUCCESS &&
        type == REG_DWORD && forms > 0)
        return TRUE;
    if (CARD_FORM_COUNT == 0) return TRUE;

    const CardFormEntry& entry = CardFormTable[0];
    WCHAR name[CCHFORMNAME];
    CopyName32(name, entry.Name);
    FORM_INFO_1W form = {};
    form.Flags = FORM_PRINTER;
    form.pName = name;
    form.Size = {entry.Width * 100, entry.Length * 100};
    form.ImageableArea = {0, 0, form.Size.cx, form.Size.cy};
    BOOL added = AddFormW(printer, 1, reinterpret_cast<LPBYTE>(&form));
    // Forms are shared by the printers of the machine: one added for another printer is there.
    if (!added) {
        const DWORD error = GetLastError();
        added = error == ERROR_FILE_EXISTS || error == ERROR_ALREADY_EXISTS;
    }
    // "Forms" is written only once the form exists, so a failed add is tried again at the next
    // initialisation, although TRUE is answered either way.
    if (added) {
        DWORD two = 2;
        SetPrinterDataW(printer, formsValue, REG_DWORD, reinterpret_cast<LPBYTE>(&two),
                        sizeof(two));
    }
    return TRUE;
}
