// The library's exports: the process entry, the driver-information query, and the enable call
// that hands the engine the table of 24 drawing and document functions.
#include "plat/kernel.h"
#include "ras/render_internal.h"

// Holds the handle the loader passes with DLL_PROCESS_ATTACH; it stays null until that call
// arrives.
HMODULE RenderModule = nullptr;

namespace {

// The engine's table takes untyped pointers, so each function pointer is cast to PVOID here.
template <class F> PVOID Fn(F f) { return reinterpret_cast<PVOID>(f); }

// The engine receives a pointer to this array, not a copy, so it must outlive the call.
// Namespace-scope storage keeps it alive for as long as the library stays loaded.
DRVFN DriverFunctions[] = {
    {INDEX_DrvEnablePDEV, Fn(&DrvEnablePDEV)},
    {INDEX_DrvResetPDEV, Fn(&DrvResetPDEV)},
    {INDEX_DrvCompletePDEV, Fn(&DrvCompletePDEV)},
    {INDEX_DrvDisablePDEV, Fn(&DrvDisablePDEV)},
    {INDEX_DrvEnableSurface, Fn(&DrvEnableSurface)},
    {INDEX_DrvDisableSurface, Fn(&DrvDisableSurface)},
    {INDEX_DrvBitBlt, Fn(&DrvBitBlt)},
    {INDEX_DrvStretchBlt, Fn(&DrvStretchBlt)},
    {INDEX_DrvCopyBits, Fn(&DrvCopyBits)},
    {INDEX_DrvTextOut, Fn(&DrvTextOut)},
    {INDEX_DrvSendPage, Fn(&DrvSendPage)},
    {INDEX_DrvStrokePath, Fn(&DrvStrokePath)},
    {INDEX_DrvFillPath, Fn(&DrvFillPath)},
    {INDEX_DrvStrokeAndFillPath, Fn(&DrvStrokeAndFillPath)},
    {INDEX_DrvDitherColor, Fn(&DrvDitherColor)},
    {INDEX_DrvStartPage, Fn(&DrvStartPage)},
    {INDEX_DrvStartDoc, Fn(&DrvStartDoc)},
    {INDEX_DrvPaint, Fn(&DrvPaint)},
    {INDEX_DrvLineTo, Fn(&DrvLineTo)},
    {INDEX_DrvEscape, Fn(&DrvEscape)},
    {INDEX_DrvDrawEscape, Fn(&DrvDrawEscape)},
    {INDEX_DrvEndDoc, Fn(&DrvEndDoc)},
    {INDEX_DrvGetGlyphMode, Fn(&DrvGetGlyphMode)},
    {INDEX_DrvFontManagement, Fn(&DrvFontManagement)},
};
// Ties the table to the 24 functions the header promises. The count handed over is computed from
// sizeof, so adding or dropping an entry without updating this assertion fails the build.
static_assert(sizeof(DriverFunctions) / sizeof(DriverFunctions[0]) == 24);

const ULONG kDriverVersion = DDI_DRIVER_VERSION_NT4;

} // namespace

// Only the attach call is recorded; every other reason is ignored. Returning TRUE never refuses
// the load.
DRVEXPORT BOOL DllEntryPoint(HMODULE module, DWORD reason, LPVOID) {
    if (reason == DLL_PROCESS_ATTACH) RenderModule = module;
    return TRUE;
}

DRVEXPORT BOOL DrvQueryDriverInfo(DWORD query, PVOID buffer, DWORD size, PDWORD needed) {
    if (query != DRVQUERY_USERMODE) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    // needed is filled before the buffer check so the caller can learn the size. With a null
    // buffer the call fails with ERROR_INSUFFICIENT_BUFFER and needed set to 4; a retry with a
    // 4-byte buffer gets 1 written into it.
    if (needed) *needed = sizeof(DWORD);
    if (!buffer || size < sizeof(DWORD)) {
        SetLastError(ERROR_INSUFFICIENT_BUFFER);
        return FALSE;
    }
    *static_cast<DWORD*>(buffer) = 1;
    return TRUE;
}

DRVEXPORT BOOL DrvEnableDriver(ULONG engineVersion, ULONG size, DRVENABLEDATA* data) {
    // Engine version and size are checked before data. An engine below the NT4 level is refused
    // with ERROR_BAD_DRIVER_LEVEL, even when data is null.
    if (engineVersion < kDriverVersion || size < sizeof(DRVENABLEDATA)) {
        SetLastError(ERROR_BAD_DRIVER_LEVEL);
        return FALSE;
    }
    if (!data) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    data->iDriverVersion = kDriverVersion;
    // 24, the same count the static assertion checks.
    data->c = sizeof(DriverFunctions) / sizeof(DriverFunctions[0]);
    data->pdrvfn = DriverFunctions;
    return TRUE;
}

// Enable allocated nothing, so there is nothing to release here.
DRVEXPORT void DrvDisableDriver(void) {}
