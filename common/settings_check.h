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
