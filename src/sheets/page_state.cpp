// The process-wide state of the property-sheet pages. The library serves one open sheet at a time,
// so the pages share these values through static storage.
#include "src/pages/card_side_page_model.h"
#include "src/pages/printer_page_model.h"
#include "src/sheets/page_frame.h"

WORD LastHintTextId = 0;
WORD LastCursorId = 0;
BOOL KOnlyFilmFitted = FALSE;
BOOL NoOvercoatFilmFitted = FALSE;
LONG SidesPrintedChoice = 0;
SHORT ShowImperialUnits = 0;
HWND PageResultWindow = nullptr;

SHORT CurrentCardSide = 0;
WORD EditedFrontFormat = 0;
WORD EditedBackFormat = 0;
SHORT CardSizeChoice = 0;
