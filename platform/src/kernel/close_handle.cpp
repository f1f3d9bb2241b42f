// CloseHandle: drops a handle of the table; the object goes when its last holder lets go.
#include "handles.hpp"
#include "plat/kernel.h"

using namespace plat;

PLATAPI BOOL CloseHandle(HANDLE h) {
    // Closing the current thread's or process's pseudo handle does nothing and succeeds.
    auto v = reinterpret_cast<intptr_t>(h);
    if (v == -1 || v == -2) return TRUE;
    auto object = LookupHandle(h);
    // Heaps end with HeapDestroy and searches with FindClose, never here.
    if (!object || object->Kind() == ObjectKind::Heap || object->Kind() == ObjectKind::Find ||
        !RemoveHandle(h)) {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    return TRUE;
}
