// How the driver handles a job's copies and page arrangement: one page per side, no border, pages
// in their order, the application's copies for the job and up to 999 copies made by the driver.
#include "plat/driverui.h"
#include "plat/kernel.h"

#define DRIVER_COPIES 999
#define FULL_SCALE_PERCENT 100
// A two-sided card turns about its long edge: the back is printed reversed.
#define CARD_DUPLEX_FLAGS 2

namespace {

// The copies of the job: the record's, where copies below 1 count as one copy as in a merge.
DWORD JobCopies(const DEVMODEW* record) {
    if (!record || record->dmCopies < 1) return 1;
    return static_cast<DWORD>(record->dmCopies);
}

} // namespace

DRVEXPORT BOOL DrvQueryJobAttributes(HANDLE printer, DEVMODEW* record, DWORD level,
                                     LPBYTE attributes) {
    if (level < 1 || level > 4) return TRUE;
    if (!attributes) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    // Levels 1 to 3 are leading parts of the level-4 record.
    auto* out1 = reinterpret_cast<ATTRIBUTE_INFO_1*>(attributes);
    out1->dwJobNumberOfPagesPerSide = 1;
    out1->dwDrvNumberOfPagesPerSide = 1;
    out1->dwNupBorderFlags = NO_BORDER_PRINT;
    out1->dwJobPageOrderFlags = NORMAL_PRINT;
    out1->dwDrvPageOrderFlags = NORMAL_PRINT;
    out1->dwJobNumberOfCopies = JobCopies(record);
    out1->dwDrvNumberOfCopies = DRIVER_COPIES;
    if (level >= 2) reinterpret_cast<ATTRIBUTE_INFO_2*>(attributes)->dwColorOptimization = 0;
    if (level >= 3) {
        auto* out3 = reinterpret_cast<ATTRIBUTE_INFO_3*>(attributes);
        out3->dmPrintQuality = record ? record->dmPrintQuality : 0;
        out3->dmYResolution = record ? record->dmYResolution : 0;
    }
    if (level == 4) {
        // The booklet flags are the caller's.
        auto* out4 = reinterpret_cast<ATTRIBUTE_INFO_4*>(attributes);
        out4->dwDuplexFlags = CARD_DUPLEX_FLAGS;
        out4->dwNupDirection = RIGHT_THEN_DOWN;
        out4->dwScalingPercentX = FULL_SCALE_PERCENT;
        out4->dwScalingPercentY = FULL_SCALE_PERCENT;
    }
    return TRUE;
}
