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

// "DisableFWCheck" of the printer: 1 when non-zero, 0 when missing or unreadable.
LONG ReadFirmwareCheckDisabled(const PrivateSettings& p) {
    // Any user may read the flag: a standard user's page shows it as it is.
    HANDLE printer = OpenSettingsPrinter(&p, PRINTER_ACCESS_USE);
    if (!printer) return 0;
    DWORD type = 0, value = 0, needed = 0;
    const DWORD result = GetPrinterDataW(printer, const_cast<LPWSTR>(u"DisableFWCheck"), &type,
                                         reinterpret_cast<LPBYTE>(&value), sizeof(value), &needed);
    ClosePrinter(printer);
    return result == ERROR_SUCCESS && value != 0 ? 1 : 0;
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
    m.DisableStatusPolling = p.DisableStatusPolling;
    m.DisableFirmwareCheck = ReadFirmwareCheckDisabled(p);
    m.AppOrientation = p.AppOrientation;
    m.PreviewAdjusted = p.PreviewAdjusted;
    m.PreviewImage = p.PreviewImage;
    return 0;
}

int SaveAdvancedSettings(DriverUiContext* context) {
    PrivateSettings& p = context->Devmode.Private;
    const AdvancedPageModel& m = context->AdvancedPage;
    p.ColourCorrection = m.ColourCorrection;
    p.PrintSpeed = m.PrintSpeed;
    p.Huetrue = m.Huetrue;
    p.Sharpness = m.Sharpness;
    p.DisableStatusPolling = m.DisableStatusPolling;
    p.AppOrientation = m.AppOrientation;
    p.PreviewAdjusted = m.PreviewAdjusted;
    p.PreviewImage = m.PreviewImage;

    WCHAR name[kNameChars];
    PrinterNameOf(p, name, kNameChars);
    SetMonitorFlag(name, MONITOR_FLAG_POLLING_DISABLE, m.DisableStatusPolling != 0 ? 1 : 0);
    SetMonitorFlag(name, MONITOR_FLAG_DISABLE_FW_CHECK, m.DisableFirmwareCheck != 0 ? 1 : 0);
    return 0;
}
