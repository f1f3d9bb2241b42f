// Critical sections: a recursive lock owned by the layer between Initialize and Delete.
#include <mutex>

#include "plat/kernel.h"

namespace {
// The CRITICAL_SECTION keeps only an opaque pointer; the mutex it names is allocated by
// InitializeCriticalSection.
std::recursive_mutex* Impl(LPCRITICAL_SECTION cs) {
    return static_cast<std::recursive_mutex*>(cs->impl);
}
} // namespace

PLATAPI void InitializeCriticalSection(LPCRITICAL_SECTION cs) {
    if (!cs) return;
    *cs = CRITICAL_SECTION{};
    cs->impl = new std::recursive_mutex;
}

PLATAPI BOOL InitializeCriticalSectionAndSpinCount(LPCRITICAL_SECTION cs, DWORD spin) {
    InitializeCriticalSection(cs);
    // The spin count plays no part here; the call fails only for a null section.
    return cs ? TRUE : FALSE;
}

PLATAPI void EnterCriticalSection(LPCRITICAL_SECTION cs) {
    Impl(cs)->lock();
}
PLATAPI BOOL TryEnterCriticalSection(LPCRITICAL_SECTION cs) {
    return Impl(cs)->try_lock() ? TRUE : FALSE;
}
PLATAPI void LeaveCriticalSection(LPCRITICAL_SECTION cs) {
    Impl(cs)->unlock();
}

PLATAPI void DeleteCriticalSection(LPCRITICAL_SECTION cs) {
    if (!cs) return;
    delete Impl(cs);
    // Nulling the pointer makes a second Delete on the same section delete a null pointer, which
    // does nothing.
    cs->impl = nullptr;
}
