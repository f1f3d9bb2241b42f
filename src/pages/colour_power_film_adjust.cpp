// The colour adjustment of the settings record, edited by the platform's halftone colour-adjustment
// dialog with a sample picture of the bitmap library.
#include "src/pages/colour_power_film.h"

#include <cstring>

#include "common/language_loader.h"
#include "plat/gdi.h"
#include "plat/kernel.h"
#include "plat/resource.h"
#include "plat/htui.h"
#include "src/controls/bitmap_library.h"
#include "src/sheets/page_frame.h"

// The room a sample starts with: its header and a colour table of 256 entries.
#define SAMPLE_BLOCK_BYTES 1064

namespace {

bool g_halftoneUiTried = false;
PFNHTUICOLORADJUSTMENTW g_colorAdjustment = nullptr;
PFNHTUIDEVICECOLORADJUSTMENTW g_deviceColorAdjustment = nullptr;

template <class F> F Bind(HMODULE module, const char* name) {
    return reinterpret_cast<F>(reinterpret_cast<void*>(GetProcAddress(module, name)));
}

} // namespace

BOOL LoadHalftoneUi(void) {
    if (!g_halftoneUiTried) {
        g_halftoneUiTried = true;
        const ULONG_PTR cookie = EnterUiActivationContext();
        HMODULE library = LoadLibraryW(u"htui");
        LeaveUiActivationContext(cookie);
        if (library) {
            g_colorAdjustment = Bind<PFNHTUICOLORADJUSTMENTW>(library, "HTUI_ColorAdjustmentW");
            g_deviceColorAdjustment =
                Bind<PFNHTUIDEVICECOLORADJUSTMENTW>(library, "HTUI_DeviceColorAdjustmentW");
        }
    }
    return g_colorAdjustment && g_deviceColorAdjustment;
}

HGLOBAL LoadSampleDib(WORD bitmapId) {
    HMODULE library = BitmapLibrary;
    HRSRC found = library ? FindResourceW(library, MAKEINTRESOURCEW(bitmapId), RT_BITMAP) : nullptr;
    const BYTE* data = found ? static_cast<const BYTE*>(LockResource(LoadResource(library, found))) : nullptr;
    const DWORD available = found ? SizeofResource(library, found) : 0;
    if (!data || available < sizeof(BITMAPINFOHEADER)) return nullptr;

    HGLOBAL block = GlobalAlloc(GHND, SAMPLE_BLOCK_BYTES);
    if (!block) return nullptr;
    auto* header = static_cast<BITMAPINFOHEADER*>(GlobalLock(block));
    std::memcpy(header, data, sizeof *header);
    // Only palette pictures (up to 8 bits) carry a colour table of 2^bits entries when they name
    // no count; deeper pictures have none, whatever their bit count.
    DWORD colours = header->biClrUsed;
    if (colours == 0 && header->biBitCount <= 8) colours = 1u << header->biBitCount;
    if (header->biClrUsed == 0) header->biClrUsed = colours;
    if (header->biSizeImage == 0 && header->biWidth > 0)
        header->biSizeImage = ((header->biBitCount * static_cast<DWORD>(header->biWidth) + 31) / 32) * 4 *
                              static_cast<DWORD>(header->biHeight < 0 ? -header->biHeight : header->biHeight);
    const unsigned long long needed =
        sizeof *header + 4ull * colours + static_cast<unsigned long long>(header->biSizeImage);
    GlobalUnlock(block);
    // A picture whose colour table or bits reach beyond its resource is not a sample.
    if (needed > available || colours > 256) {
        GlobalFree(block);
        return nullptr;
    }
    HGLOBAL grown = GlobalReAlloc(block, static_cast<SIZE_T>(needed), GMEM_MOVEABLE | GMEM_ZEROINIT);
    if (!grown) {
        GlobalFree(block);
        return nullptr;
    }
    BYTE* bytes = static_cast<BYTE*>(GlobalLock(grown));
    std::memcpy(bytes + sizeof(BITMAPINFOHEADER), data + sizeof(BITMAPINFOHEADER),
                static_cast<size_t>(needed - sizeof(BITMAPINFOHEADER)));
    GlobalUnlock(grown);
    return grown;
}

void ShowColourAdjustmentDialog(HWND page, CardDevmode* working, WORD sampleBitmapId,
                                UINT sampleTitleId) {
    if (!working) return;
    BYTE before[CARD_DM_PRIVATE_SIZE];
    std::memcpy(before, &working->Private, sizeof before);
    if (!LoadHalftoneUi()) return;

    HGLOBAL sample = LoadSampleDib(sampleBitmapId);
    WCHAR title[CCHDEVICENAME + 1] = {};
    std::memcpy(title, working->Public.dmDeviceName, sizeof working->Public.dmDeviceName);
    WCHAR sampleTitle[LANGUAGE_CONTROL_TEXT_CHARS] = {};
    if (LPCWSTR text = LoadText(sampleTitleId)) lstrcpynW(sampleTitle, text, LANGUAGE_CONTROL_TEXT_CHARS);
    // The dialog edits the record's own colour adjustment in place.
    g_colorAdjustment(title, sample, sampleTitle, &working->Private.ColourAdjustment, FALSE, TRUE);
    if (sample) GlobalFree(sample);

    if (std::memcmp(before, &working->Private, sizeof before) != 0) EnableApply(page);
}
