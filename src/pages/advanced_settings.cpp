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
    const PrivateSettings& p = context->Devmode.Private;
    AdvancedPageModel& m = context->AdvancedPage;
    m.ColourCorrection = p.ColourCorrection;
    m.PrintSpeed = p.PrintSpeed;
    m.Huetrue = p.Huetrue;
    m.Sharpness = p.Sharpness;
    WCHAR name[kNameChars];
    PrinterNameOf(p, name, kNameChars);
    m.MonitorFlagsLocked = MayWriteMonitorFlags(name) ? 0 : 1;
    // A user who may not change the polling flag sees the printer's own.
    m.DisableStatusPolling =
        m.MonitorFlagsLocked ? StoredFlag(p, MONITOR_FLAG_POLLING_DISABLE) : p.DisableStatusPolling;
    m.DisableFirmwareCheck = StoredFlag(p, MONITOR_FLAG_DISABLE_FW_CHECK);
    m.AppOrientation = p.AppOrientation;
    m.PreviewAdjusted = p.PreviewAdjusted;
    m.PreviewImage = p.PreviewImage;
    return 0;
}

int SaveAdvancedSettings(DriverUiContext* context) {
    PrivateSettings& p = context->Devmode.Private;
    AdvancedPageModel& m = context->AdvancedPage;
    p.ColourCorrection = m.ColourCorrection;
    p.PrintSpeed = m.PrintSpeed;
    p.Huetrue = m.Huetrue;
    p.Sharpness = m.Sharpness;
    p.DisableStatusPolling = m.DisableStatusPolling;
    p.AppOrientation = m.AppOrientation;
    p.PreviewAdjusted = m.PreviewAdjusted;
    p.PreviewImage = m.PreviewImage;

    if (m.MonitorFlagsLocked) return 0;
    WCHAR name[kNameChars];
    PrinterNameOf(p, name, kNameChars);
    int stored = 0;
    // A flag the printer did not take: the model and the record show what it holds.
    if (!SetMonitorFlag(name, MONITOR_FLAG_POLLING_DISABLE, m.DisableStatusPolling != 0 ? 1 : 0)) {
        m.DisableStatusPolling = p.DisableStatusPolling = StoredFlag(p, MONITOR_FLAG_POLLING_DISABLE);
        stored = 1;
    }
    if (!SetMonitorFlag(name, MONITOR_FLAG_DISABLE_FW_CHECK, m.DisableFirmwareCheck != 0 ? 1 : 0)) {
        m.DisableFirmwareCheck = StoredFlag(p, MONITOR_FLAG_DISABLE_FW_CHECK);
        stored = 1;
    }
    return stored;
}

LONG StoredPollingDisable(const PrivateSettings& settings) {
    return StoredFlag(settings, MONITOR_FLAG_POLLING_DISABLE);
}
