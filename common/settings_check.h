// The one check of a settings record's values, run on every path by which a record reaches the
// renderer and the property sheets: a caller's record merged into the driver's, the printer's
// stored default, the rendering library's settings escapes, a restored settings file.
#pragma once

#include "common/card_devmode.h"

// Brings every value of the record that no page of the property sheets can make to the nearest
// one that a page can make (a list index to its list, a number to its range, a flag to 0 or 1),
// turns each card area the right way round and holds it on the printer family's card, and ends
// the record's texts inside their fields. The private part is looked at only when it carries the
// signature. Each change is written to the debug output as one line naming the path (a short
// word such as "merge") and the field. Returns the number of values changed; 0 for a null record.
int CheckCardSettings(CardDevmode* record, const char* path);

// A card area of the record's card, turned the right way round and held on the card; an area
// that lies off the card is empty (no width or no height) at the edge it lies beyond. The one
// clip of every path: the settings escapes store areas through it and CheckCardSettings holds
// the record's areas by it, so that an area is never clipped twice by two rules.
Rect CardAreaOnCard(const Rect& area, const CardDevmode* record);

// The printer a record reaches: what no caller's record changes.
struct CardPrinterIdentity {
    WCHAR DeviceName[CCHDEVICENAME];
    SHORT ModelNumber;
    SHORT PrinterFamily;
};
CardPrinterIdentity PrinterIdentityOf(const CardDevmode* record);

// The one check of a record that reaches a device context or a property sheet after a caller's
// values went into it (a merge, a stored default, the settings escapes): the printer's device
// name, model and family are put back, then the record is checked (CheckCardSettings). Returns
// the number of values changed.
int CheckPrinterRecord(CardDevmode* record, const CardPrinterIdentity& printer, const char* path);
