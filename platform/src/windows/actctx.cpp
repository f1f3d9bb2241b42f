// Activation contexts and the common controls' initialisation. The layer has one set of controls,
// so contexts are accepted as no-op successes and the controls are always registered.
#include <atomic>

#include "windows/window.hpp"

namespace {
std::atomic<uintptr_t> g_nextContext{0x5D000000};
thread_local HANDLE t_current = nullptr;
} // namespace

using namespace plat;
using namespace plat::win;

// Contexts are not recorded. Only the description's cbSize is checked, and each call returns the
// next value of a shared counter in steps of 4.
PLATAPI HANDLE CreateActCtxW(PCACTCTXW context) {
    if (!context || context->cbSize < offsetof(ACTCTXW, lpAssemblyDirectory)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return INVALID_HANDLE_VALUE;
    }
    return reinterpret_cast<HANDLE>(g_nextContext.fetch_add(4));
}

// The cookie holds the context that was current on this thread. Nested activations therefore
// unwind when DeactivateActCtx gets the cookies back in reverse order.
PLATAPI BOOL ActivateActCtx(HANDLE context, ULONG_PTR* cookie) {
    if (!cookie) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    *cookie = reinterpret_cast<ULONG_PTR>(t_current);
    t_current = context;
    return TRUE;
}

// The flags are ignored; the cookie alone restores the earlier context.
PLATAPI BOOL DeactivateActCtx(DWORD flags, ULONG_PTR cookie) {
    t_current = reinterpret_cast<HANDLE>(cookie);
    return TRUE;
}

// There is nothing to free, as contexts hold no state.
PLATAPI void ReleaseActCtx(HANDLE context) {}

PLATAPI BOOL GetCurrentActCtx(HANDLE* context) {
    if (!context) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    *context = t_current;
    return TRUE;
}

PLATAPI BOOL InitCommonControlsEx(const INITCOMMONCONTROLSEX* init) {
    if (!init || init->dwSize != sizeof(INITCOMMONCONTROLSEX)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    RegisterSystemClasses();
    return TRUE;
}

PLATAPI void InitCommonControls(void) { RegisterSystemClasses(); }
