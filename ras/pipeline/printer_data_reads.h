// Printer data that the monitor keeps for the printer and the pipeline reads: film lengths, film
// maker and the printhead position. Every failure reads as 0 (or the documented default), so an
// unreachable printer never changes how a card is rendered.
#pragma once

#include "common/printer_data_codes.h"
#include "ras/render_pdev.h"

// The REG_DWORD value of the code's name on the printer of that name; 0 for a code without a name,
// a printer that does not open, a missing value or one of another type.
DWORD ReadPrinterDataDword(LPCWSTR printerName, int code);
// "RS_FilmManufacturer" of the record's printer for family 3, 0 for the other families.
DWORD ReadFilmManufacturer(RenderPdev* pdev);
