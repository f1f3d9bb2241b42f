// HeapCreate and friends on top of malloc, with each heap's blocks recorded.
#include "heap.hpp"

#include <cstdlib>
#include <cstring>
#if defined(__GLIBC__)
#include <malloc.h>
#endif

#include "plat/kernel.h"

namespace plat {
namespace {

// A print path takes the same few large blocks for every page (surfaces, planes) and gives them
// back at its end. Left to its own thresholds, the C library hands such blocks back to the system
// and maps fresh ones for the next page, which the system then clears page by page as they are
// first touched; kept in the heap, a freed large block serves the next page as it is.
[[maybe_unused]] const bool kLargeBlocksStayInTheHeap = [] {
#if defined(__GLIBC__)
    mallopt(M_MMAP_THRESHOLD, 64 << 20);
    mallopt(M_TRIM_THRESHOLD, 128 << 20);
#endif
    return true;
}();

// Larger requests fail as the platform's do instead of reaching malloc (which the address
// sanitizer would turn into an abort).
constexpr SIZE_T kLargestBlock = SIZE_T{1} << 40;

struct ProcessHeapRecord {
    std::shared_ptr<Heap> heap = std::make_shared<Heap>(0);
    HANDLE handle = AddHandle(heap);
};

ProcessHeapRecord& ProcessHeapRef() {
    static auto* record = new ProcessHeapRecord; // lives until the process ends
    return *record;
}

} // namespace

Heap::~Heap() {
    for (auto& [key, size] : blocks_)
        std::free(reinterpret_cast<void*>(key ^ kDisguise));
}

void* Heap::Alloc(SIZE_T bytes, bool zero) {
    if (bytes > kLargestBlock) return nullptr;
    std::lock_guard<std::mutex> g(lock_);
    if (maximum_ && total_ + bytes > maximum_) return nullptr;
    void* p = zero ? std::calloc(1, bytes ? bytes : 1) : std::malloc(bytes ? bytes : 1);
    if (!p) return nullptr;
    blocks_.emplace(Key(p), bytes);
    total_ += bytes;
    return p;
}

void* Heap::ReAlloc(void* block, SIZE_T bytes, bool zero, bool inPlaceOnly) {
    if (bytes > kLargestBlock) return nullptr;
    std::lock_guard<std::mutex> g(lock_);
    auto it = blocks_.find(Key(block));
    if (it == blocks_.end()) return nullptr;
    SIZE_T old = it->second;
    if (maximum_ && total_ - old + bytes > maximum_) return nullptr;
    if (bytes <= old) { // shrinking always stays in place
        it->second = bytes;
        total_ -= old - bytes;
        return block;
    }
    if (inPlaceOnly) return nullptr;
    void* p = std::malloc(bytes);
    if (!p) return nullptr;
    std::memcpy(p, block, old);
    if (zero) std::memset(static_cast<char*>(p) + old, 0, bytes - old);
    std::free(block);
    blocks_.erase(it);
    blocks_.emplace(Key(p), bytes);
    total_ += bytes - old;
    return p;
}

bool Heap::Free(void* block) {
    std::lock_guard<std::mutex> g(lock_);
    auto it = blocks_.find(Key(block));
    if (it == blocks_.end()) return false;
    total_ -= it->second;
    blocks_.erase(it);
    std::free(block);
    return true;
}

SIZE_T Heap::Size(const void* block) {
    std::lock_guard<std::mutex> g(lock_);
    auto it = blocks_.find(Key(block));
    return it == blocks_.end() ? static_cast<SIZE_T>(-1) : it->second;
}

std::shared_ptr<Heap> ProcessHeap() {
    return ProcessHeapRef().heap;
}
HANDLE ProcessHeapHandle() {
    return ProcessHeapRef().handle;
}

} // namespace plat

using namespace plat;

namespace {
std::shared_ptr<Heap> HeapOf(HANDLE h) {
    auto heap = LookupHandleAs<Heap>(h, ObjectKind::Heap);
    if (!heap) SetLastError(ERROR_INVALID_HANDLE);
    return heap;
}
} // namespace

PLATAPI HANDLE GetProcessHeap(void) {
    return ProcessHeapHandle();
}

PLATAPI HANDLE HeapCreate(DWORD options, SIZE_T initialSize, SIZE_T maximumSize) {
    if (maximumSize && initialSize > maximumSize) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    HANDLE h = AddHandle(std::make_shared<Heap>(maximumSize));
    if (!h) SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return h;
}

PLATAPI BOOL HeapDestroy(HANDLE heap) {
    if (heap == ProcessHeapHandle() || !HeapOf(heap)) {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    RemoveHandle(heap); // the last reference frees the blocks
    return TRUE;
}

PLATAPI LPVOID HeapAlloc(HANDLE heap, DWORD flags, SIZE_T bytes) {
    auto h = HeapOf(heap);
    if (!h) return nullptr;
    void* p = h->Alloc(bytes, (flags & HEAP_ZERO_MEMORY) != 0);
    if (!p) SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return p;
}

PLATAPI LPVOID HeapReAlloc(HANDLE heap, DWORD flags, LPVOID mem, SIZE_T bytes) {
    auto h = HeapOf(heap);
    if (!h) return nullptr;
    if (!mem) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    if (h->Size(mem) == static_cast<SIZE_T>(-1)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    void* p = h->ReAlloc(mem, bytes, (flags & HEAP_ZERO_MEMORY) != 0,
                         (flags & HEAP_REALLOC_IN_PLACE_ONLY) != 0);
    if (!p) SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return p;
}

PLATAPI BOOL HeapFree(HANDLE heap, DWORD flags, LPVOID mem) {
    auto h = HeapOf(heap);
    if (!h) return FALSE;
    if (!mem) return TRUE;
    if (!h->Free(mem)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    return TRUE;
}

PLATAPI SIZE_T HeapSize(HANDLE heap, DWORD flags, LPCVOID mem) {
    auto h = HeapOf(heap);
    if (!h) return static_cast<SIZE_T>(-1);
    SIZE_T size = h->Size(mem);
    if (size == static_cast<SIZE_T>(-1)) SetLastError(ERROR_INVALID_PARAMETER);
    return size;
}
