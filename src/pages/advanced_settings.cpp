#include "src/pages/advanced_settings.h"

#include "src/pages/page_procs.h"

#include <cstring>

#include "common/devmode_defaults.h"
#include "plat/spooler.h"
#include "src/pages/colour_power_film.h"

namespace {

const WORD kColourCorrectionSarnet[] = {10733, 10737, 10738, 10739, 10740, 10736};
// None, gamma 1 and 2; the colour-managed lines add the driver's own colour management, the
// control panel's profile and the four intents.
const WORD kColourCorrectionMain[] = {10733, 10734, 10735, 10731, 10736,
                                      10737, 10738, 10739, 10740};
constexpr int kColourCorrectionBasic = 3;

const WORD kSpeedTexts[] = {10745, 10744};
const WORD kResinQualityTexts[] = {10748, 10749, 10750};

bool IsSarnet(const PrivateSettings& p) {
    return p.PrinterFamily == PRINTER_FAMILY_SARNET;
}

// The main-range lines whose printers take the outside colour tables.
bool IsColourManagedLine(const PrivateSettings& p) {
    if (p.PrinterFamily != PRINTER_FAMILY_MAIN) return false;
    const PrinterLineId line = PrinterLine(p.ModelNumber);
    return line == LINE_GC || line == LINE_GCX || line == LINE_GDQ;
}

// The printer's name from the record, always terminated.
void PrinterNameOf(const PrivateSettings& p, WCHAR* name, size_t chars) {
    std::memcpy(name, p.PrinterName, chars * sizeof(WCHAR));
    name[chars - 1] = 0;
}
constexpr size_t kNameChars = sizeof(PrivateSettings::PrinterName) / sizeof(WCHAR);

// A monitor flag as the printer holds it: 1 when non-zero, 0 when missing or unreadable (as the
// monitor reads it).
LONG StoredFlag(const PrivateSettings& p, int code) {
    WCHAR name[kNameChars];
    PrinterNameOf(p, name, kNameChars);
    DWORD value = 0;
    return ReadMonitorFlag(name, code, &value) && value != 0 ? 1 : 0;
}

} // namespace

int ColourCorrectionTexts(const PrivateSettings& settings, const WORD** texts) {
    if (IsSarnet(settings)) {
        *texts = kColourCorrectionSarnet;
        return 6;
    }
    *texts = kColourCorrectionMain;
    return IsColourManagedLine(settings) ? 9 : kColourCorrectionBasic;
}

int ControlPanelColourCorrection(const PrivateSettings& settings) {
    return IsSarnet(settings) ? 5 : 4;
}

int PrintSpeedTexts(const PrivateSettings& settings, const WORD** texts, BOOL* resinQuality) {
    const PrinterLineId line = PrinterLine(settings.ModelNumber);
    if (settings.PrinterFamily == PRINTER_FAMILY_MAIN && (line == LINE_GC || line == LINE_GCX)) {
        *texts = kSpeedTexts;
        *resinQuality = FALSE;
        return 2;
    }
    *texts = kResinQualityTexts;
    *resinQuality = TRUE;
    return 3;
}

int LoadAdvancedSettings(DriverUiContext* context) {
    PrivateSettings& p = context->Devmode.Private;
    AdvancedPageModel& m = context->AdvancedPage;
    m.ColourCorrection = p.ColourCorrection;
    m.PrintSpeed = p.PrintSpeed;
    m.Huetrue = p.Huetrue;
    m.Sharpness = p.Sharpness;
    WCHAR name[kNameChars];
    PrinterNameOf(p, name, kNameChars);
    m.MonitorFlagsLocked = MayWriteMonitorFlags(name) ? 0 : 1;
    // The monitor flags belong to the printer, not to the caller's record: the boxes show what
    // the printer holds, and so do the record's copies, which a settings file carries.
    m.DisableStatusPolling = m.PrinterStatusPolling = StoredFlag(p, MONITOR_FLAG_POLLING_DISABLE);
    m.DisableFirmwareCheck = m.PrinterFirmwareCheck = StoredFlag(p, MONITOR_FLAG_DISABLE_FW_CHECK);
    p.DisableStatusPolling = m.DisableStatusPolling;
    // The monitor writes "bPausing" itself on its first poll; until then the record's stands.
    DWORD pausing = 0;
    if (ReadMonitorFlag(name, MONITOR_FLAG_PAUSING, &pausing)) p.PauseSpooler = LONG(pausing);
    m.AppOrientation = p.AppOrientation;
    m.PreviewAdjusted = p.PreviewAdjusted;
    m.PreviewImage = p.PreviewImage;
    return 0;
}

namespace {

// A flag the user changed from what the printer held goes to the printer. One the printer does
// not take shows the printer's value again (as read now, or as read before when it cannot be read
// now), so that no later save tries it again; the reason goes into *error (the first one kept).
void StoreChangedFlag(LPCWSTR printerName, int code, LONG* shown, LONG* printerValue, DWORD* error) {
    const LONG wanted = *shown != 0 ? 1 : 0;
    if (wanted == *printerValue) return;
    if (SetMonitorFlag(printerName, code, DWORD(wanted))) {
        *printerValue = wanted;
        return;
    }
    const DWORD why = GetLastError();
    DWORD held = 0;
    if (ReadMonitorFlag(printerName, code, &held)) *printerValue = LONG(held);
    *shown = *printerValue;
    if (*error == ERROR_SUCCESS) *error = why != ERROR_SUCCESS ? why : DWORD(ERROR_WRITE_FAULT);
}

} // namespace

DWORD SaveAdvancedSettings(DriverUiContext* context) {
    PrivateSettings& p = context->Devmode.Private;
    AdvancedPageModel& m = context->AdvancedPage;
    p.ColourCorrection = m.ColourCorrection;
    p.PrintSpeed = m.PrintSpeed;
    p.Huetrue = m.Huetrue;
    p.Sharpness = m.Sharpness;
    p.AppOrientation = m.AppOrientation;
    p.PreviewAdjusted = m.PreviewAdjusted;
    p.PreviewImage = m.PreviewImage;

    DWORD error = ERROR_SUCCESS;
    if (!m.MonitorFlagsLocked) {
        WCHAR name[kNameChars];
        PrinterNameOf(p, name, kNameChars);
        StoreChangedFlag(name, MONITOR_FLAG_POLLING_DISABLE, &m.DisableStatusPolling, &m.PrinterStatusPolling,
                         &error);
        StoreChangedFlag(name, MONITOR_FLAG_DISABLE_FW_CHECK, &m.DisableFirmwareCheck, &m.PrinterFirmwareCheck,
                         &error);
    }
    p.DisableStatusPolling = m.DisableStatusPolling;
    return error;
}

DWORD StorePollingDisableNow(DriverUiContext* context, LONG disabled) {
    AdvancedPageModel& m = context->AdvancedPage;
    m.DisableStatusPolling = disabled != 0 ? 1 : 0;
    DWORD error = ERROR_SUCCESS;
    if (m.MonitorFlagsLocked) return error;
    WCHAR name[kNameChars];
    PrinterNameOf(context->Devmode.Private, name, kNameChars);
    StoreChangedFlag(name, MONITOR_FLAG_POLLING_DISABLE, &m.DisableStatusPolling, &m.PrinterStatusPolling, &error);
    return error;
}
