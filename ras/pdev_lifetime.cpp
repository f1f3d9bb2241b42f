// Device records: creation at enable (defaults of the printer's model merged with the caller's
// settings, geometry, GDIINFO and DEVINFO), completion, the hand-over of a running document at a
// settings reset, and destruction with the record's heap.
#include <cstring>

#include "common/card_forms.h"
#include "common/devmode_defaults.h"
#include "common/devmode_merge.h"
#include "common/name_fields.h"
#include "common/spooler_info.h"
#include "plat/kernel.h"
#include "ras/card_geometry.h"
#include "ras/device_caps.h"
#include "ras/render_api.h"
#include "ras/render_internal.h"

namespace {

const SIZE_T kHeapInitialSize = 8192;

void ResetOutputBuffer(RenderPdev* pdev) {
    pdev->OutputCount = 0;
    pdev->OutputPointer = pdev->OutputBuffer;
    pdev->OutputCapacity = JOB_OUTPUT_BUFFER_SIZE;
}

// Fills the settings record with the model's defaults for the printer's driver name (the device
// name when the printer's information cannot be had), then takes the caller's settings.
void BuildSettings(RenderPdev* pdev, const DEVMODEW* caller, LPCWSTR deviceName) {
    PRINTER_INFO_2W* info = GetPrinterInfo2(pdev->PrinterHandle);
    LPCWSTR driverName = info && info->pDriverName ? info->pDriverName : deviceName;
    InitDefaultDevmode(&pdev->Devmode, driverName);
    if (info) LocalFree(info);
    if (!caller) return;
    CopyName32(pdev->Devmode.Public.dmDeviceName, caller->dmDeviceName);
    // A caller's record of a shape the driver does not know leaves the defaults in place.
    MergeDevmode(&pdev->Devmode, caller);
}

// Without an application's own orientation the front side's setting decides it.
void ApplySettingsOrientation(CardDevmode* dm) {
    if (dm->Private.AppOrientation != 0) return;
    if (dm->Private.FrontOrientation == DMORIENT_PORTRAIT) {
        dm->Public.dmOrientation = DMORIENT_PORTRAIT;
        dm->Public.dmPaperWidth = 648;
        dm->Public.dmPaperLength = 1016;
    } else {
        dm->Public.dmOrientation = DMORIENT_LANDSCAPE;
        dm->Public.dmPaperWidth = 1016;
        dm->Public.dmPaperLength = 648;
    }
}

void SetGeometry(RenderPdev* pdev) {
    const PrivateSettings& ps = pdev->Devmode.Private;
    CardGeometryInput in = {ps.PrinterFamily, ps.ModelNumber, ps.ImageType, ps.ImageLength,
                            pdev->Devmode.Public.dmPaperSize, ps.ResolutionX, ps.ResolutionY};
    const CardGeometry g = ComputeCardGeometry(in);
    pdev->PrintableLength = g.PrintableLength;
    pdev->PrintableWidth = g.PrintableWidth;
    pdev->PhysicalLength = g.PhysicalLength;
    pdev->PhysicalWidth = g.PhysicalWidth;
    pdev->OffsetLength = g.OffsetLength;
    pdev->OffsetWidth = g.OffsetWidth;
}

void DestroyRecord(HANDLE heap, RenderPdev* pdev) {
    if (pdev) {
        if (pdev->Palette) EngDeletePalette(pdev->Palette);
        if (pdev->PrinterRecord) LocalFree(pdev->PrinterRecord);
        pdev->Signature = pdev->TailSignature = 0;
    }
    HeapDestroy(heap);
}

} // namespace

DHPDEV DrvEnablePDEV(DEVMODEW* dm, LPWSTR logAddress, ULONG patternCount, HSURF* patterns,
                     ULONG gdiInfoSize, ULONG* gdiInfo, ULONG devInfoSize, DEVINFO* devInfo,
                     HDEV hdev, LPWSTR deviceName, HANDLE printer) {
    HANDLE heap = HeapCreate(0, kHeapInitialSize, 0);
    if (!heap) return nullptr;
    auto* pdev = static_cast<RenderPdev*>(HeapAlloc(heap, HEAP_ZERO_MEMORY, sizeof(RenderPdev)));
    if (!pdev) {
        HeapDestroy(heap);
        return nullptr;
    }
    pdev->PrinterHandle = printer;
    pdev->Heap = heap;
    pdev->ModuleHandle = GetModuleHandleW(u"TRVU");
    if (!pdev->ModuleHandle) {
        DestroyRecord(heap, nullptr);
        return nullptr;
    }
    ResetOutputBuffer(pdev);
    pdev->HalftoneState =
        static_cast<HalftoneState*>(HeapAlloc(heap, HEAP_ZERO_MEMORY, sizeof(HalftoneState)));
    if (!pdev->HalftoneState) {
        DestroyRecord(heap, nullptr);
        return nullptr;
    }
    pdev->Flags = 0;
    pdev->Signature = RENDER_PDEV_SIGNATURE;
    pdev->TailSignature = RENDER_PDEV_SIGNATURE;
    pdev->MagCaptureLineY = -1;
    pdev->PrinterRecord = NewPrinterData();
    if (!pdev->PrinterRecord) {
        DestroyRecord(heap, pdev);
        return nullptr;
    }

    BuildSettings(pdev, dm, deviceName);
    ApplySettingsOrientation(&pdev->Devmode);
    // The match may move the record's paper onto a spooler form; whether that form could carry a
    // card changes nothing here.
    PaperFormMatch form;
    if (MatchPaperForm(printer, &pdev->Devmode.Public, &form) == PAPER_FORM_MATCHED &&
        form.Form.Size.cx <= 85600)
        CheckCardForm(&form.Form);
    pdev->Copies = static_cast<DWORD>(static_cast<WORD>(pdev->Devmode.Public.dmCopies));
    pdev->PageCount = 0;
    SetGeometry(pdev);
    FillGdiInfo(pdev, gdiInfoSize, gdiInfo);
    pdev->RemotePrinter = IsRemotePrinter(printer) ? 1 : 0;
    if (!FillDevInfo(pdev, devInfoSize, devInfo)) {
        DestroyRecord(heap, pdev);
        return nullptr;
    }
    for (ULONG i = 0; patterns && i < patternCount; ++i) patterns[i] = nullptr;
    return pdev;
}

void DrvCompletePDEV(DHPDEV dhpdev, HDEV hdev) {
    RenderPdev* pdev = CheckedPdev(dhpdev);
    if (!pdev) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return;
    }
    pdev->EngineDevice = hdev;
}

BOOL DrvResetPDEV(DHPDEV oldPdev, DHPDEV newPdev) {
    RenderPdev* from = CheckedPdev(oldPdev);
    RenderPdev* to = CheckedPdev(newPdev);
    if (!from || !to) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    if (from->Flags & PDEV_FLAG_DOC_OPEN) {
        to->Flags |= PDEV_FLAG_DOC_OPEN | PDEV_FLAG_CARRIED_OVER;
        to->PageCount = from->PageCount;
        // The front's planes (global memory) move, so that a front waiting for its back goes on.
        for (int i = FRONT_PLANES; i < FRONT_PLANES + PLANES_PER_SIDE; ++i) {
            if (to->Planes[i].Data) GlobalFree(to->Planes[i].Data);
            to->Planes[i] = from->Planes[i];
            std::memset(&from->Planes[i], 0, sizeof(PlaneBuffer));
        }
        std::memcpy(to->MagTracks, from->MagTracks, sizeof(to->MagTracks));
    }
    FlushJobBuffer(from);
    return TRUE;
}

void DrvDisablePDEV(DHPDEV dhpdev) {
    RenderPdev* pdev = CheckedPdev(dhpdev);
    if (!pdev) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return;
    }
    // Whatever is still buffered is dropped, not written.
    ResetOutputBuffer(pdev);
    ReleasePageResources(pdev);
    FreeSidePlanes(pdev, TRUE);
    FreeSidePlanes(pdev, FALSE);
    DestroyRecord(pdev->Heap, pdev);
}
