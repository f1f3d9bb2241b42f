// What the printer can do, as applications and the spooler ask it: papers with their names and
// sizes, paper sources, resolutions, extents and the record's shape. The answers follow the model
// of the settings record built for the query: the defaults of the printer's driver with the
// caller's record merged in.
#include <cstring>

#include "common/devmode_defaults.h"
#include "common/devmode_merge.h"
#include "common/language_loader.h"
#include "common/spooler_info.h"
#include "plat/driverui.h"
#include "plat/kernel.h"
#include "src/card_papers.h"
#include "src/dll_main.h"

// Smallest and largest paper, packed as {x in the low word, y in the high word}: 1 x 1 and the
// longest tape, 544 x 3048 tenths of a millimetre.
#define MINIMUM_EXTENT 0x00010001u
#define MAXIMUM_EXTENT 0x0BE80220u
#define CARD_RESOLUTION 300
#define LARGEST_COPY_COUNT 32767
#define ORIENTATION_ROTATION 270

namespace {

// The record the answers are read from. Nothing, with the reason in the last error, when it
// cannot be had.
CardDevmode* BuildWorkRecord(HANDLE printer, LPWSTR deviceName, const DEVMODEW* callerRecord) {
    auto* work = static_cast<CardDevmode*>(LocalAlloc(LPTR, CARD_DM_BUFFER_SIZE));
    if (!work) {
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return nullptr;
    }
    PRINTER_INFO_2W* info = GetPrinterInfo2(printer);
    InitDefaultDevmode(work, info ? info->pDriverName : deviceName);
    if (info) LocalFree(info);
    // A caller's record of a shape the driver does not know leaves the printer's defaults.
    MergeDevmode(work, callerRecord);
    return work;
}

// Writes one name into a slot of slotChars characters: at most slotChars - 1 characters and a
// zero, the rest of the slot zero. A text the library lacks gives an empty name.
void WriteNameSlot(WCHAR* slot, DWORD slotChars, UINT textId) {
    std::memset(slot, 0, slotChars * sizeof(WCHAR));
    if (LPCWSTR text = LoadText(textId)) lstrcpynW(slot, text, static_cast<int>(slotChars));
}

DWORD AnswerPapers(CardDevmode* work, WORD capability, LPVOID output) {
    if (work->Public.dmDriverExtra != CARD_DM_PRIVATE_SIZE) return 0;
    DWORD count = 0;
    const CardPaper* papers = CardPapersOfModel(work->Private.ModelNumber, &count);
    if (capability == DC_PAPERNAMES || capability == DC_MEDIAREADY) {
        if (!ReloadLanguageLibrary(UiModuleFileName, work)) return 0;
        auto* names = static_cast<WCHAR*>(output);
        for (DWORD i = 0; names && i < count; ++i)
            WriteNameSlot(names + i * CCHPAPERNAME, CCHPAPERNAME, papers[i].NameText);
        return count;
    }
    if (!output) return count;
    if (capability == DC_PAPERS) {
        auto* ids = static_cast<WORD*>(output);
        for (DWORD i = 0; i < count; ++i) ids[i] = papers[i].Id;
    } else {
        auto* sizes = static_cast<POINT*>(output);
        for (DWORD i = 0; i < count; ++i) sizes[i] = {papers[i].Width, papers[i].Length};
    }
    return count;
}

DWORD AnswerSources(CardDevmode* work, WORD capability, LPVOID output) {
    DWORD count = 0;
    const CardPaperSource* sources = CardSourcesOfFamily(work->Private.PrinterFamily, &count);
    if (capability == DC_BINNAMES) {
        if (!ReloadLanguageLibrary(UiModuleFileName, work)) return 0;
        auto* names = static_cast<WCHAR*>(output);
        for (DWORD i = 0; names && i < count; ++i)
            WriteNameSlot(names + i * CCHBINNAME, CCHBINNAME, sources[i].NameText);
        return count;
    }
    auto* bins = static_cast<WORD*>(output);
    for (DWORD i = 0; bins && i < count; ++i) bins[i] = sources[i].Bin;
    return count;
}

DWORD Answer(CardDevmode* work, WORD capability, LPVOID output) {
    switch (capability) {
    case DC_FIELDS: return work->Public.dmFields;
    case DC_PAPERS:
    case DC_PAPERSIZE:
    case DC_PAPERNAMES:
    case DC_MEDIAREADY: return AnswerPapers(work, capability, output);
    case DC_MINEXTENT: return MINIMUM_EXTENT;
    case DC_MAXEXTENT: return MAXIMUM_EXTENT;
    case DC_BINS:
    case DC_BINNAMES: return AnswerSources(work, capability, output);
    case DC_DUPLEX: return 1;
    case DC_SIZE: return work->Public.dmSize;
    case DC_EXTRA: return work->Public.dmDriverExtra;
    case DC_VERSION: return work->Public.dmSpecVersion;
    case DC_DRIVER: return work->Public.dmDriverVersion;
    case DC_ENUMRESOLUTIONS:
        if (output) {
            LONG* pair = static_cast<LONG*>(output);
            pair[0] = CARD_RESOLUTION;
            pair[1] = CARD_RESOLUTION;
        }
        return 1;
    case DC_FILEDEPENDENCIES:
    case DC_DATATYPE_PRODUCED:
        // No further files and no data type of its own: an empty list.
        if (output) *static_cast<WCHAR*>(output) = 0;
        return 0;
    case DC_TRUETYPE: return 1;
    case DC_ORIENTATION: return ORIENTATION_ROTATION;
    case DC_COPIES: return LARGEST_COPY_COUNT;
    case DC_BINADJUST: return 0;
    case DC_EMF_COMPLIANT: return 1;
    case DC_COLLATE: return 1;
    case DC_STAPLE: return 0;
    case DC_COLORDEVICE: return 1;
    default: return GDI_ERROR;
    }
}

} // namespace

DRVEXPORT DWORD DrvDeviceCapabilities(HANDLE printer, LPWSTR deviceName, WORD capability,
                                      LPVOID output, DEVMODEW* callerRecord) {
    CardDevmode* work = BuildWorkRecord(printer, deviceName, callerRecord);
    if (!work) return GDI_ERROR;
    const DWORD answer = Answer(work, capability, output);
    LocalFree(work);
    return answer;
}
