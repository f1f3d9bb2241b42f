// Printer data that the monitor keeps for the printer and the pipeline reads: film lengths, film
// maker and the printhead position. Every failure reads as 0 (or the documented default), so an
// unreachable printer never changes how a card is rendered.
#pragma once

#include "ras/render_pdev.h"

// PrinterDataCode numbers of the values read here.
#define PDC_PRINTHEAD_POSITION 0
#define PDC_MODEL 1
#define PDC_COLOUR_LENGTH 3
#define PDC_RESIN_LENGTH 4
#define PDC_DEBUG 7
#define PDC_PAUSING 8
#define PDC_POLLING_DISABLE 9
#define PDC_COUNT05 10
#define PDC_DENSITY 11
#define PDC_FILM_MANUFACTURER 15

// The REG_DWORD value of the code's name on the printer of that name; 0 for a code without a name,
// a printer that does not open, a missing value or one of another type.
DWORD ReadPrinterDataDword(LPCWSTR printerName, int code);
// "RS_FilmManufacturer" of the record's printer for family 3, 0 for the other families.
DWORD ReadFilmManufacturer(RenderPdev* pdev);
