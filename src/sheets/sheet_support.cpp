// Routines that the entry points of the property sheets share: the common property-sheet library
// bound by name, the look, the forms check, the screen's class, the page models' load routines in
// order and the page release callback.
#include <cstring>

#include "common/spooler_info.h"
#include "src/pages/page_procs.h"
#include "src/sheets/page_frame.h"
#include "src/sheets/property_sheets.h"
#include "plat/gdi.h"
#include "plat/registry.h"

// The block comes from the context's heap, so DestroyUiContext's heap destruction frees it.
#define SCRATCH_BLOCK_SIZE 128
#define DEVMODE_BROADCAST_TIMEOUT_MS 1000
#define CLASSIC_LOOK_CHAR u'1'

namespace {

// The pointer is set by the first successful bind and kept, with the library left loaded, so later
// calls skip the load.
PFNCOMMONPROPERTYSHEETUIW g_commonPropertySheetUI = nullptr;

} // namespace

LONG CallCommonPropertySheetUI(HWND window, PFNPROPSHEETUI provider, LPARAM parameter,
                               LPDWORD result) {
    if (!g_commonPropertySheetUI) {
        const ULONG_PTR cookie = EnterUiActivationContext();
        HMODULE library = LoadLibraryW(u"compstui.dll");
        LeaveUiActivationContext(cookie);
        // A failed load leaves the pointer null, so the next call tries again.
        if (!library) return -1;
        g_commonPropertySheetUI = reinterpret_cast<PFNCOMMONPROPERTYSHEETUIW>(
            reinterpret_cast<void*>(GetProcAddress(library, "CommonPropertySheetUIW")));
        if (!g_commonPropertySheetUI) {
            // The library is released when the entry point is missing, and the pointer stays null
            // for a retry.
            FreeLibrary(library);
            return -1;
        }
    }
    // The context is entered again because the one used for the load was already left.
    const ULONG_PTR cookie = EnterUiActivationContext();
    const LONG answer = g_commonPropertySheetUI(window, provider, parameter, result);
    LeaveUiActivationContext(cookie);
    return answer;
}

LONG IsModernUIEnabled(void) {
    HKEY key = nullptr;
    if (RegOpenKeyExW(HKEY_CURRENT_USER, u"SOFTWARE\\Velmor", 0, KEY_READ, &key) != ERROR_SUCCESS)
        return 1;
    WCHAR value[16] = {};
    // The size is one WCHAR short of the buffer so that the last element stays 0.
    DWORD type = 0, size = sizeof(value) - sizeof(WCHAR);
    const LONG status =
        RegQueryValueExW(key, u"UITYPE", nullptr, &type, reinterpret_cast<LPBYTE>(value), &size);
    RegCloseKey(key);
    // A value too long for the buffer still tells its first character.
    const BOOL read = status == ERROR_SUCCESS || status == ERROR_MORE_DATA;
    // "1" or "10" gives 0; a missing key, a missing value, a non-string type, an empty value or
    // "2" gives 1.
    const BOOL classic = read && (type == REG_SZ || type == REG_EXPAND_SZ) &&
                         size >= sizeof(WCHAR) && value[0] == CLASSIC_LOOK_CHAR;
    return classic ? 0 : 1;
}

LPVOID CheckFormsAndAllocScratch(DriverUiContext* context, int /*kind*/) {
    DWORD count = 0;
    // The forms are listed only to check that at least one exists, and the list is freed at once.
    FORM_INFO_1W* forms = EnumPrinterForms(context->Printer, &count);
    if (!forms) return nullptr;
    LocalFree(forms);
    if (count == 0) return nullptr;
    return HeapAlloc(context->Heap, HEAP_ZERO_MEMORY, SCRATCH_BLOCK_SIZE);
}

SHORT ScreenDpiClass(void) {
    HDC screen = GetDC(nullptr);
    if (!screen) return 0;
    const int x = GetDeviceCaps(screen, LOGPIXELSX), y = GetDeviceCaps(screen, LOGPIXELSY);
    ReleaseDC(nullptr, screen);
    // A mixed screen, such as 144 by 120, falls to 0, as does a screen whose device context cannot
    // be had.
    if (x == 144 && y == 144) return 2;
    if (x == 120 && y == 120) return 1;
    return 0;
}

int LoadAllPageModels(DriverUiContext* context) {
    // The loads stop at the first failure, so the models after it are left unfilled.
    if (LoadPrinterPageSettings(context, FALSE) != 0) return 1;
    if (LoadCardFrontSettings(context) != 0) return 1;
    if (LoadCardBackSettings(context) != 0) return 1;
    if (LoadAdvancedSettings(context) != 0) return 1;
    if (LoadEncodingSettings(context) != 0) return 1;
    if (LoadLaminatingSettings(context) != 0) return 1;
    return 0;
}

UINT CALLBACK DevicePageCallback(HWND /*window*/, UINT message, PROPSHEETPAGEW* page) {
    // Every message is answered with 1; only the release stores anything.
    if (message != PSPCB_RELEASE || !page) return 1;
    auto* context = reinterpret_cast<DriverUiContext*>(page->lParam);
    // Leaving when the validity check fails keeps a foreign or destroyed lParam from being written
    // out.
    if (!IsValidUiContext(context) || !context->Applied) return 1;
    // CARD_DM_BUFFER_SIZE bytes from Devmode cover DevmodeTail as well, which the static_assert on
    // the context ties to one buffer.
    SetPrinterDataW(context->Printer, const_cast<LPWSTR>(u"DevmodeData"), REG_BINARY,
                    reinterpret_cast<LPBYTE>(&context->Devmode), CARD_DM_BUFFER_SIZE);
    if (!context->NoDevmodeBroadcast) BroadcastDevmodeChange(&context->Devmode.Public);
    return 1;
}

void BroadcastDevmodeChange(const DEVMODEW* record) {
    DWORD_PTR ignored = 0;
    // The device name is passed by pointer as lParam, and the result of the send is not used.
    SendMessageTimeoutW(HWND_BROADCAST, WM_DEVMODECHANGE, 0,
                        reinterpret_cast<LPARAM>(record->dmDeviceName), SMTO_ABORTIFHUNG,
                        DEVMODE_BROADCAST_TIMEOUT_MS, &ignored);
}
