// One numbering of the per-printer values that the monitors keep and the user-interface and
// rendering libraries read: each code names one printer-data value. Every value is a REG_DWORD
// except "RS_FWVersion", the printer's firmware text (REG_SZ).
#pragma once

#include "plat/types.h"

enum PrinterDataCode {
    PDC_PRINTHEAD_POSITION = 0, // "PrintheadPosition"
    PDC_MODEL = 1,              // "RS_Model": model and capability bits
    PDC_CLEAN_REQUIRED = 2,     // "RS_CleanRequired": 1 when cleaning is due
    PDC_COLOUR_LENGTH = 3,      // "RS_ColourLength": 0 = no colour panels
    PDC_RESIN_LENGTH = 4,       // "RS_ResinLength"
    PDC_OVERLAY_LENGTH = 5,     // "RS_OverlayLength": 0 = no overcoat panel
    PDC_FW_VERSION = 6,         // "RS_FWVersion": text
    PDC_DEBUG = 7,              // "bDebug": the monitors' debug switch
    PDC_PAUSING = 8,            // "bPausing": kept for the user
    PDC_POLLING_DISABLE = 9,    // "bPollingDisable": not 0 stops the polls
    PDC_COUNT05 = 10,           // "iCount05"
    PDC_DENSITY = 11,           // "RS_Density"
    PDC_DISABLE_FW_CHECK = 14,  // "DisableFWCheck": not 0 stops the daily firmware check
    PDC_FILM_MANUFACTURER = 15, // "RS_FilmManufacturer"
};

// The value name of a code; nullptr for a number that names no value (12, 13, above 15).
LPCWSTR PrinterDataValueName(int code);
