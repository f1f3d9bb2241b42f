// "Erase now" of the rewritable-card dialog: the erase area handed to the language monitor as
// printer data, then the request that makes the monitor queue the erase command.
#pragma once

#include "common/card_devmode.h"

// Size of the stored "EraseArea" value: the text and zeros up to this size.
#define ERASE_AREA_VALUE_SIZE 50

// Writes "x:y:right:top" of the area (x, y, x + width, y + height, each unsigned) into a zeroed
// buffer of ERASE_AREA_VALUE_SIZE bytes.
void FormatEraseAreaText(const Rect& area, char (&buffer)[ERASE_AREA_VALUE_SIZE]);

// Stores the settings' erase area as "EraseArea" on the printer that PrivateSettings.PrinterName
// names and asks it for "SendEraseCommand". 1 when the monitor accepted the request, 0 when the
// printer cannot be opened or a call fails, with the reason in the last error.
int SendEraseNow(const PrivateSettings* settings);
