#include "ras/card_files.h"

#include "common/card_output.h"
#include "plat/kernel.h"

namespace {

// An export of the split's library, when that library is loaded in the process.
template <class Fn> Fn SplitExport(const char* name) {
    HMODULE split = GetModuleHandleW(CARD_SPLIT_MODULE);
    return split ? reinterpret_cast<Fn>(reinterpret_cast<void*>(GetProcAddress(split, name))) : nullptr;
}

} // namespace

// Only the job split hands the library a card file, and only while it does so: a handle from
// anyone else (an application's guess, a file of an earlier document) would take job bytes where
// they do not belong.
BOOL IsOfferedCardFile(WORD handle) {
    auto offered = SplitExport<PFN_CardOutputOffered>(CARD_OUTPUT_CHECK_EXPORT);
    return offered && offered(handle);
}

void ReportFailedCard(const RenderPdev* pdev) {
    if (!pdev->CardOutputHandle) return;
    const DWORD reason = GetLastError();
    if (auto failed = SplitExport<PFN_CardOutputFailed>(CARD_OUTPUT_FAILED_EXPORT)) failed(static_cast<WORD>(pdev->CardOutputHandle));
    SetLastError(reason);
}
