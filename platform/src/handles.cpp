#include "handles.hpp"

#include <mutex>
#include <vector>

namespace plat {
namespace {

// Handles are multiples of 4 from 4 to 0xFFFC; slot i holds handle 4 * (i + 1).
constexpr size_t kSlots = 0xFFFC / 4;

struct Table {
    std::mutex lock;
    std::vector<std::shared_ptr<KernelObject>> slots;
    size_t next = 0; // where the search for a free slot starts, so values are not reused at once
};

Table& GetTable() {
    static Table* table = new Table; // never destroyed: handles may be closed during exit
    return *table;
}

size_t SlotOf(HANDLE h) { return reinterpret_cast<uintptr_t>(h) / 4 - 1; }

} // namespace

bool IsHandleValue(HANDLE h) {
    auto v = reinterpret_cast<uintptr_t>(h);
    return v >= 4 && v <= 0xFFFC && v % 4 == 0;
}

HANDLE AddHandle(std::shared_ptr<KernelObject> object) {
    if (!object) return nullptr;
    Table& t = GetTable();
    std::lock_guard<std::mutex> guard(t.lock);
    if (t.slots.size() < kSlots && t.next >= t.slots.size()) {
        t.slots.push_back(std::move(object));
        t.next = t.slots.size();
        return reinterpret_cast<HANDLE>(static_cast<uintptr_t>(t.slots.size() * 4));
    }
    for (size_t n = 0; n < t.slots.size(); ++n) {
        size_t i = (t.next + n) % t.slots.size();
        if (!t.slots[i]) {
            t.slots[i] = std::move(object);
            t.next = i + 1;
            return reinterpret_cast<HANDLE>(static_cast<uintptr_t>((i + 1) * 4));
        }
    }
    if (t.slots.size() < kSlots) {
        t.slots.push_back(std::move(object));
        t.next = t.slots.size();
        return reinterpret_cast<HANDLE>(static_cast<uintptr_t>(t.slots.size() * 4));
    }
    return nullptr;
}

std::shared_ptr<KernelObject> LookupHandle(HANDLE h) {
    if (!IsHandleValue(h)) return nullptr;
    Table& t = GetTable();
    std::lock_guard<std::mutex> guard(t.lock);
    size_t i = SlotOf(h);
    return i < t.slots.size() ? t.slots[i] : nullptr;
}

bool RemoveHandle(HANDLE h) {
    if (!IsHandleValue(h)) return false;
    std::shared_ptr<KernelObject> doomed; // released outside the lock
    Table& t = GetTable();
    std::lock_guard<std::mutex> guard(t.lock);
    size_t i = SlotOf(h);
    if (i >= t.slots.size() || !t.slots[i]) return false;
    doomed = std::move(t.slots[i]);
    return true;
}

} // namespace plat
