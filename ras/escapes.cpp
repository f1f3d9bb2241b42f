// The escapes of a device context: the standard printer escapes the driver accepts and its own
// (identification, the whole settings record, the printer's name, one setting at a time, raw data
// for the job, the file of the current card's job).
#include <cstring>

#include "common/devmode_merge.h"
#include "common/settings_check.h"
#include "common/spooler_info.h"
#include "plat/kernel.h"
#include "ras/card_files.h"
#include "ras/escapes.h"
#include "ras/gui_disable.h"
#include "ras/render_api.h"
#include "ras/render_internal.h"
#include "ras/setting_codes.h"

namespace {

const ULONG kSupported[] = {
    ESCAPE_QUERYESCSUPPORT, ESCAPE_SETCOPYCOUNT,      ESCAPE_PASSTHROUGH,     ESCAPE_GETTECHNOLOGY,
    ESCAPE_GETDEVICEUNITS,  DriverEscape::Identify,   DriverEscape::GetDevmode,
    DriverEscape::SetDevmode, DriverEscape::GetDevmodeSize, DriverEscape::GetPrinterName,
    DriverEscape::GetSetting, DriverEscape::SetSetting, DriverEscape::SetCardOutput,
    DriverEscape::RawData,
};

const ULONG kRefused = static_cast<ULONG>(-1);
const ULONG kMaxCopies = 0x7FFF;

ULONG Invalid(ULONG result) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return result;
}

ULONG QuerySupport(ULONG sizeIn, const void* in) {
    if (!in || sizeIn < sizeof(WORD)) return 0;
    WORD asked;
    std::memcpy(&asked, in, sizeof(asked));
    if (asked == ESCAPE_SETCOPYCOUNT) return kMaxCopies;
    return IsSupportedEscape(asked) ? 1 : 0;
}

// The job prints the copies of the settings record (dmCopies: the application's record, the SDK's
// copies setting), and this escape does not change them: a count that reached it by mistake (a
// -1 reads as 32767) would otherwise print and encode that many cards. It answers the copies the
// job prints, so that a caller that asked for more makes the others itself, as the escape's
// callers do when fewer copies are set than they asked.
ULONG SetCopyCount(RenderPdev* pdev, ULONG sizeIn, const void* in, ULONG sizeOut, void* out) {
    if (!in || sizeIn < sizeof(DWORD)) return kRefused;
    const SHORT recordCopies = pdev->Devmode.Public.dmCopies;
    const DWORD copies = recordCopies < 1 ? 1 : static_cast<DWORD>(recordCopies);
    pdev->Copies = copies;
    if (out && sizeOut >= sizeof(DWORD)) std::memcpy(out, &copies, sizeof(copies));
    return 1;
}

ULONG PassThrough(RenderPdev* pdev, ULONG sizeIn, const BYTE* in) {
    if (!in || sizeIn < sizeof(WORD)) return Invalid(kRefused);
    WORD count;
    std::memcpy(&count, in, sizeof(count));
    if (sizeIn < static_cast<ULONG>(count) + sizeof(WORD)) return Invalid(kRefused);
    // After a failed write the bytes are dropped and reported as written.
    if (pdev->Flags & PDEV_FLAG_ABORTED) return count;
    return WriteJobData(pdev, in + sizeof(WORD), count) ? count : kRefused;
}

ULONG GetTechnology(ULONG sizeOut, void* out) {
    static const char kTechnology[4] = "PCL";
    if (!out || sizeOut < sizeof(kTechnology)) return Invalid(0);
    std::memcpy(out, kTechnology, sizeof(kTechnology));
    return 1;
}

ULONG GetDevmode(RenderPdev* pdev, ULONG sizeOut, void* out) {
    if (!out || sizeOut < CARD_DM_RECORD_SIZE) return Invalid(0);
    std::memcpy(out, &pdev->Devmode, CARD_DM_RECORD_SIZE);
    return 1;
}

// A record of this driver's shape and the printer's family replaces the device context's settings
// whole; one made for another family gives only its public fields. Either way the context keeps
// its printer's device name, model and family. A record that is not one of this driver's (its
// sizes or its private signature differ) would misplace every private field: it is refused.
ULONG SetDevmode(RenderPdev* pdev, ULONG sizeIn, const void* in) {
    if (!in || sizeIn < CARD_DM_RECORD_SIZE) return Invalid(0);
    CardDevmode incoming;
    std::memcpy(&incoming, in, CARD_DM_RECORD_SIZE);
    if (!IsDriverShapedRecord(&incoming.Public)) return Invalid(0);
    return TakeCallerRecord(&pdev->Devmode, &incoming.Public, "escape") ? 1 : Invalid(0);
}

ULONG GetPrinterName(RenderPdev* pdev, ULONG sizeOut, void* out) {
    PRINTER_INFO_2W* info = GetPrinterInfo2(pdev->PrinterHandle);
    if (!info) return 0;
    ULONG result = 0;
    if (info->pPrinterName) {
        const ULONG bytes = static_cast<ULONG>(lstrlenW(info->pPrinterName) + 1) * sizeof(WCHAR);
        if (!out || sizeOut < bytes) {
            SetLastError(ERROR_MORE_DATA);
            result = bytes;
        } else {
            std::memcpy(out, info->pPrinterName, bytes);
        }
    }
    LocalFree(info);
    return result;
}

// The printer's lock goes to the printer the settings name, as the property sheets store it; a
// record that names none (an application's own) locks the device context's printer, the one whose
// lock a get reads. A lock that is not written fails the escape with the reason.
ULONG SetPrinterGuiDisable(RenderPdev* pdev, BOOL disable) {
    WCHAR name[sizeof(pdev->Devmode.Private.PrinterName) / sizeof(WCHAR)];
    std::memcpy(name, pdev->Devmode.Private.PrinterName, sizeof(name));
    name[sizeof(name) / sizeof(WCHAR) - 1] = 0;
    if (name[0]) return WritePrinterGuiDisable(name, disable) ? SETTING_DONE : 0;
    PRINTER_INFO_2W* info = GetPrinterInfo2(pdev->PrinterHandle);
    if (!info) return 0;
    BOOL written = FALSE;
    if (info->pPrinterName && info->pPrinterName[0])
        written = WritePrinterGuiDisable(info->pPrinterName, disable);
    else
        SetLastError(ERROR_INVALID_PRINTER_NAME);
    LocalFree(info);
    return written ? SETTING_DONE : 0;
}

// A request must hold every word its code uses, and a get must have room for its answer.
ULONG SettingEscape(RenderPdev* pdev, bool set, ULONG sizeIn, const void* in, ULONG sizeOut,
                    void* out) {
    if (!in || sizeIn < sizeof(LONG)) return kRefused;
    LONG words[8] = {};
    std::memcpy(words, in, sizeof(LONG));
    const int needed = SettingRequestWords(words[0], set);
    if (needed == 0 || sizeIn < static_cast<ULONG>(needed) * sizeof(LONG)) return kRefused;
    std::memcpy(words, in, static_cast<size_t>(needed) * sizeof(LONG));
    if (!set) {
        const int bytes = SettingAnswerBytes(words[0]);
        if (!out || sizeOut < static_cast<ULONG>(bytes)) return kRefused;
        BYTE answer[16] = {};
        int result;
        if (words[0] == DriverSettingCode::GuiDisableUser) {
            const LONG v = ReadGuiDisable();
            std::memcpy(answer, &v, sizeof(v));
            result = SETTING_DONE;
        } else if (words[0] == DriverSettingCode::GuiDisablePrinter) {
            const LONG v = ReadPrinterGuiDisable(pdev->PrinterHandle);
            std::memcpy(answer, &v, sizeof(v));
            result = SETTING_DONE;
        } else {
            result = GetRecordSetting(&pdev->Devmode, words, answer);
        }
        if (result == SETTING_DONE) std::memcpy(out, answer, static_cast<size_t>(bytes));
        return static_cast<ULONG>(result);
    }
    if (words[0] == DriverSettingCode::GuiDisableUser) {
        WriteGuiDisable(words[1] != 0);
        return SETTING_DONE;
    }
    if (words[0] == DriverSettingCode::GuiDisablePrinter) return SetPrinterGuiDisable(pdev, words[1] != 0);
    const int result = SetRecordSetting(&pdev->Devmode, words);
    // The code's own rule passes values its field cannot carry to the printer (a negative power):
    // the record is checked as a whole after it.
    if (result == SETTING_DONE) CheckCardSettings(&pdev->Devmode, "escape");
    return static_cast<ULONG>(result);
}

ULONG SetCardOutput(RenderPdev* pdev, ULONG sizeIn, const void* in) {
    if (!in || sizeIn < sizeof(WORD)) return Invalid(0);
    WORD handle;
    std::memcpy(&handle, in, sizeof(handle));
    if (handle && !IsOfferedCardFile(handle)) {
        SetLastError(ERROR_INVALID_HANDLE);
        return 0;
    }
    pdev->CardOutputHandle = handle;
    return 1;
}

} // namespace

BOOL IsSupportedEscape(ULONG escape) {
    for (ULONG e : kSupported)
        if (e == escape) return TRUE;
    return FALSE;
}

ULONG DrvEscape(SURFOBJ* surface, ULONG escape, ULONG sizeIn, PVOID in, ULONG sizeOut, PVOID out) {
    if (!IsSupportedEscape(escape)) return 0;
    if (escape == ESCAPE_QUERYESCSUPPORT) return QuerySupport(sizeIn, in);
    if (escape == ESCAPE_GETTECHNOLOGY) return GetTechnology(sizeOut, out);
    RenderPdev* pdev = PdevOfSurface(surface);
    if (!pdev) return Invalid(0);
    switch (escape) {
    case ESCAPE_SETCOPYCOUNT: return SetCopyCount(pdev, sizeIn, in, sizeOut, out);
    case ESCAPE_PASSTHROUGH:
    case DriverEscape::RawData: return PassThrough(pdev, sizeIn, static_cast<const BYTE*>(in));
    case ESCAPE_GETDEVICEUNITS:
    case DriverEscape::Identify: return 0;
    case DriverEscape::GetDevmode: return GetDevmode(pdev, sizeOut, out);
    case DriverEscape::SetDevmode: return SetDevmode(pdev, sizeIn, in);
    case DriverEscape::GetDevmodeSize: return CARD_DM_RECORD_SIZE;
    case DriverEscape::GetPrinterName: return GetPrinterName(pdev, sizeOut, out);
    case DriverEscape::GetSetting: return SettingEscape(pdev, false, sizeIn, in, sizeOut, out);
    case DriverEscape::SetSetting: return SettingEscape(pdev, true, sizeIn, in, sizeOut, out);
    case DriverEscape::SetCardOutput: return SetCardOutput(pdev, sizeIn, in);
    default: return 0;
    }
}

ULONG DrvDrawEscape(SURFOBJ*, ULONG escape, CLIPOBJ*, RECTL*, ULONG sizeIn, PVOID in) {
    if (escape != ESCAPE_QUERYESCSUPPORT || !in || sizeIn < sizeof(WORD)) return FALSE;
    WORD asked;
    std::memcpy(&asked, in, sizeof(asked));
    return asked == ESCAPE_QUERYESCSUPPORT ? TRUE : FALSE;
}
