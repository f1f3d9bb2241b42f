/*
 * Copies the magnetic encoding choices between the devmode's private settings record and the
 * encoding page model held in the UI context, field by field; the load fills the model and the
 * save writes it back, each returning 0.
 */
#include "src/pages/encoding_settings.h"

#include "src/pages/page_procs.h"

int LoadEncodingSettings(DriverUiContext* context) {
    const PrivateSettings& p = context->Devmode.Private;
    EncodingPageModel& m = context->EncodingPage;
    m.EncodeOnly = p.EncodeOnly;
    m.Verify = p.MagVerify;
    m.Concatenate = p.MagConcatenate;
    m.Jis = p.MagJis;
    // Any nonzero stored value selects the auto-insert radio; saving writes back exactly 1 or 0.
    m.EncodingSettingsButton = p.MagAutoInsert != 0 ? ENCODING_AUTO_INSERT : ENCODING_BY_APPLICATION;
    m.Coercivity = p.MagCoercivity;
    for (int track = 0; track < 3; ++track) {
        m.BitsPerChar[track] = p.MagBitsPerChar[track];
        m.BitsPerInch[track] = p.MagBitsPerInch[track];
    }
    // StartPosition is copied only for the SARNET family; otherwise the model keeps its previous
    // value.
    if (p.PrinterFamily == PRINTER_FAMILY_SARNET) m.StartPosition = p.MagStartPosition;
    return 0;
}

int SaveEncodingSettings(DriverUiContext* context) {
    PrivateSettings& p = context->Devmode.Private;
    const EncodingPageModel& m = context->EncodingPage;
    p.EncodeOnly = m.EncodeOnly;
    p.MagVerify = m.Verify;
    p.MagConcatenate = m.Concatenate;
    p.MagJis = m.Jis;
    p.MagAutoInsert = m.EncodingSettingsButton == ENCODING_AUTO_INSERT ? 1 : 0;
    p.MagCoercivity = m.Coercivity;
    for (int track = 0; track < 3; ++track) {
        p.MagBitsPerChar[track] = m.BitsPerChar[track];
        p.MagBitsPerInch[track] = m.BitsPerInch[track];
    }
    if (p.PrinterFamily == PRINTER_FAMILY_SARNET) p.MagStartPosition = m.StartPosition;
    return 0;
}
