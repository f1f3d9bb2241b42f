// GlobalAlloc / LocalAlloc. Fixed memory is a block of the process heap and its handle is the
// pointer; moveable memory is a handle of the table that GlobalLock turns into the pointer.
#include <cstring>

#include "heap.hpp"
#include "plat/kernel.h"

using namespace plat;

namespace {

// The table object behind a moveable handle. Its mutex guards data, size and locks against
// concurrent GlobalReAlloc, GlobalLock, GlobalUnlock and GlobalSize calls.
class MoveableMemory : public KernelObject {
  public:
    ~MoveableMemory() override {
        // Runs when the last reference goes. A call still holding the object after RemoveHandle
        // keeps the block alive until it returns.
        if (data) ProcessHeap()->Free(data);
    }
    ObjectKind Kind() const override { return ObjectKind::Other; }
    std::mutex lock;
    void* data = nullptr;
    SIZE_T size = 0;
    // Raised by GlobalLock and lowered by GlobalUnlock.
    DWORD locks = 0;
};

std::shared_ptr<MoveableMemory> MoveableOf(HGLOBAL mem) {
    // The cast, not Kind(), tells moveable memory apart, since ObjectKind::Other does not single
    // out this type.
    return std::dynamic_pointer_cast<MoveableMemory>(LookupHandle(mem));
}

bool IsFixedBlock(HGLOBAL mem) {
    // A fixed handle is the block pointer itself and counts only if the process heap recorded it;
    // the size -1 marks an unknown pointer.
    return mem && ProcessHeap()->Size(mem) != static_cast<SIZE_T>(-1);
}

HGLOBAL Allocate(UINT flags, SIZE_T bytes) {
    bool zero = (flags & GMEM_ZEROINIT) != 0;
    if (!(flags & GMEM_MOVEABLE)) {
        void* p = ProcessHeap()->Alloc(bytes, zero);
        if (!p) SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return p;
    }
    auto m = std::make_shared<MoveableMemory>();
    m->data = ProcessHeap()->Alloc(bytes, zero);
    m->size = bytes;
    // A handle is added only if the block was allocated. If it was not, the object is dropped here
    // and its destructor frees any block.
    HANDLE h = m->data ? AddHandle(m) : nullptr;
    if (!h) SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return h;
}

// Gives null on success and mem itself on failure. A null handle returns null without setting an
// error.
HGLOBAL Release(HGLOBAL mem) {
    if (!mem) return nullptr;
    // The moveable lookup comes first, because a moveable handle is not a heap block and Free
    // would refuse it.
    if (MoveableOf(mem)) {
        RemoveHandle(mem);
        return nullptr;
    }
    if (ProcessHeap()->Free(mem)) return nullptr;
    SetLastError(ERROR_INVALID_HANDLE);
    return mem;
}

} // namespace

PLATAPI HGLOBAL GlobalAlloc(UINT flags, SIZE_T bytes) {
    return Allocate(flags, bytes);
}
PLATAPI HLOCAL LocalAlloc(UINT flags, SIZE_T bytes) {
    return Allocate(flags, bytes);
}
PLATAPI HGLOBAL GlobalFree(HGLOBAL mem) {
    return Release(mem);
}
PLATAPI HLOCAL LocalFree(HLOCAL mem) {
    return Release(mem);
}

PLATAPI HGLOBAL GlobalReAlloc(HGLOBAL mem, SIZE_T bytes, UINT flags) {
    bool zero = (flags & GMEM_ZEROINIT) != 0;
    if (auto m = MoveableOf(mem)) {
        std::lock_guard<std::mutex> g(m->lock);
        void* p = ProcessHeap()->ReAlloc(m->data, bytes, zero, false);
        if (!p) {
            SetLastError(ERROR_NOT_ENOUGH_MEMORY);
            return nullptr;
        }
        m->data = p;
        m->size = bytes;
        // The handle stays the same even when the block moves; only GlobalLock gives out the new
        // address.
        return mem;
    }
    if (!IsFixedBlock(mem)) {
        SetLastError(ERROR_INVALID_HANDLE);
        return nullptr;
    }
    // A fixed block may move, so the pointer returned replaces mem.
    void* p = ProcessHeap()->ReAlloc(mem, bytes, zero, false);
    if (!p) SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return p;
}

PLATAPI LPVOID GlobalLock(HGLOBAL mem) {
    if (auto m = MoveableOf(mem)) {
        std::lock_guard<std::mutex> g(m->lock);
        ++m->locks;
        return m->data;
    }
    // A fixed block is its own address, and no lock count is kept for it.
    if (IsFixedBlock(mem)) return mem;
    SetLastError(ERROR_INVALID_HANDLE);
    return nullptr;
}

// TRUE while the memory stays locked; FALSE with NO_ERROR once it is unlocked.
PLATAPI BOOL GlobalUnlock(HGLOBAL mem) {
    if (auto m = MoveableOf(mem)) {
        std::lock_guard<std::mutex> g(m->lock);
        if (m->locks == 0) {
            SetLastError(ERROR_NOT_LOCKED);
            return FALSE;
        }
        if (--m->locks > 0) return TRUE;
        SetLastError(NO_ERROR);
        return FALSE;
    }
    // Fixed blocks have no count, so unlocking one always reports them unlocked.
    if (IsFixedBlock(mem)) {
        SetLastError(NO_ERROR);
        return FALSE;
    }
    SetLastError(ERROR_INVALID_HANDLE);
    return FALSE;
}

PLATAPI SIZE_T GlobalSize(HGLOBAL mem) {
    if (auto m = MoveableOf(mem)) {
        std::lock_guard<std::mutex> g(m->lock);
        return m->size;
    }
    if (IsFixedBlock(mem)) return ProcessHeap()->Size(mem);
    SetLastError(ERROR_INVALID_HANDLE);
    return 0;
}
