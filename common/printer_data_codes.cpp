/*
 * Maps a printer-data code to its value name by searching a fixed table in order. Codes without a
 * row give nullptr.
 */
#include "common/printer_data_codes.h"

namespace {

struct CodeName {
    int Code;
    LPCWSTR Name;
};

const CodeName CodeNames[] = {
    {PDC_PRINTHEAD_POSITION, u"PrintheadPosition"},
    {PDC_MODEL, u"RS_Model"},
    {PDC_CLEAN_REQUIRED, u"RS_CleanRequired"},
    {PDC_COLOUR_LENGTH, u"RS_ColourLength"},
    {PDC_RESIN_LENGTH, u"RS_ResinLength"},
    {PDC_OVERLAY_LENGTH, u"RS_OverlayLength"},
    {PDC_FW_VERSION, u"RS_FWVersion"},
    {PDC_DEBUG, u"bDebug"},
    {PDC_PAUSING, u"bPausing"},
    {PDC_POLLING_DISABLE, u"bPollingDisable"},
    {PDC_COUNT05, u"iCount05"},
    {PDC_DENSITY, u"RS_Density"},
    {PDC_DISABLE_FW_CHECK, u"DisableFWCheck"},
    {PDC_FILM_MANUFACTURER, u"RS_FilmManufacturer"},
};

} // namespace

LPCWSTR PrinterDataValueName(int code) {
    // Codes 12 and 13 have no row, so they fall through to nullptr like any number outside the
    // table.
    for (const CodeName& row : CodeNames)
        if (row.Code == code) return row.Name;
    return nullptr;
}
