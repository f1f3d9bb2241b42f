// Heaps: every block is recorded in the heap that gave it, so that HeapDestroy frees what is
// still allocated (the driver relies on that) and a foreign pointer is refused, not freed.
#pragma once

#include <mutex>
#include <unordered_map>

#include "handles.hpp"

namespace plat {

class Heap : public KernelObject {
  public:
    explicit Heap(SIZE_T maximumSize) : maximum_(maximumSize) {}
    ~Heap() override; // frees every block still allocated
    ObjectKind Kind() const override { return ObjectKind::Heap; }

    void* Alloc(SIZE_T bytes, bool zero);
    // nullptr when the block is not this heap's or memory runs out; the old block then stays.
    void* ReAlloc(void* block, SIZE_T bytes, bool zero, bool inPlaceOnly);
    bool Free(void* block);
    // (SIZE_T)-1 when the block is not this heap's.
    SIZE_T Size(const void* block);

  private:
    // Blocks are keyed by a disguised address: the record must not count as a reference to the
    // block, so that the leak checker still reports blocks a caller forgot to free.
    static uintptr_t Key(const void* p) { return reinterpret_cast<uintptr_t>(p) ^ kDisguise; }
    static constexpr uintptr_t kDisguise = 0xA5A5A5A5A5A5A5A5ull;

    std::mutex lock_;
    std::unordered_map<uintptr_t, SIZE_T> blocks_;
    SIZE_T maximum_; // 0: grows without limit
    SIZE_T total_ = 0;
};

// The process heap: never destroyed. Global and local memory come from it.
std::shared_ptr<Heap> ProcessHeap();
HANDLE ProcessHeapHandle();

} // namespace plat
