// Handle tables of the window system's own objects (icons and cursors, menus): values from ranges
// of their own, never reused within a process, so that a stale handle is refused.
#pragma once

#include <map>
#include <memory>
#include <mutex>
#include <vector>

#include "plat/types.h"

namespace plat::win {

template <class T> class HandleTable {
public:
    explicit HandleTable(uintptr_t first) : next_(first) {}
    uintptr_t Add(std::shared_ptr<T> object) {
        std::lock_guard<std::mutex> g(lock_);
        uintptr_t h = next_;
        next_ += 4;
        objects_[h] = std::move(object);
        return h;
    }
    std::shared_ptr<T> Find(const void* handle) {
        std::lock_guard<std::mutex> g(lock_);
        auto it = objects_.find(reinterpret_cast<uintptr_t>(handle));
        return it == objects_.end() ? nullptr : it->second;
    }
    bool Remove(const void* handle) {
        std::shared_ptr<T> doomed; // released outside the lock
        std::lock_guard<std::mutex> g(lock_);
        auto it = objects_.find(reinterpret_cast<uintptr_t>(handle));
        if (it == objects_.end()) return false;
        doomed = std::move(it->second);
        objects_.erase(it);
        return true;
    }

private:
    std::mutex lock_;
    std::map<uintptr_t, std::shared_ptr<T>> objects_;
    uintptr_t next_;
};

// Icons and cursors: pixels top-down, four bytes each (blue, green, red, alpha), premultiplied.
struct IconObject {
    bool icon = true;
    POINT hotspot{0, 0};
    int width = 0;
    int height = 0;
    std::vector<BYTE> pixels;
    bool shared = false; // loaded as shared: DestroyIcon leaves it
};
std::shared_ptr<IconObject> IconOf(HICON icon);

} // namespace plat::win
