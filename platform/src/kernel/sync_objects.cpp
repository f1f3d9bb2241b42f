// Mutex ownership, the per-thread record and the in-process table of named objects.
#include "sync_objects.hpp"

#include <algorithm>
#include <map>
#include <sys/syscall.h>
#include <unistd.h>

#include "thread_state.hpp"

namespace plat {

// ---- threads -----------------------------------------------------------------------------------

ThreadState::ThreadState() : id(static_cast<DWORD>(syscall(SYS_gettid))) {}

ThreadState::~ThreadState() {
    AbandonMutexes();
}

void ThreadState::AbandonMutexes() {
    // Mutexes already destroyed are skipped. The list is emptied, so a second call, as from the
    // destructor after RunThread, abandons nothing.
    UpdateWaitState([&] {
        for (auto& weak : owned)
            if (auto m = weak.lock()) m->Abandon(id);
        owned.clear();
    });
}

ThreadState& CurrentThreadState() {
    // Built on a thread's first use and destroyed when it exits, so any thread abandons its
    // mutexes on exit, whether CreateThread made it or not.
    thread_local ThreadState state;
    return state;
}

DWORD CurrentThreadId() {
    return CurrentThreadState().id;
}

// ---- mutexes -----------------------------------------------------------------------------------

bool MutexObject::Acquire(DWORD threadId) {
    // A recursive acquire only counts. It never reports abandonment and is not recorded again.
    if (owner == threadId) {
        ++recursion;
        return false;
    }
    owner = threadId;
    recursion = 1;
    NoteMutexOwned(shared_from_this());
    // Only the first acquire after an abandonment reports it. Clearing the flag keeps the next
    // owner from seeing it too.
    bool wasAbandoned = abandoned;
    abandoned = false;
    return wasAbandoned;
}

void MutexObject::Abandon(DWORD threadId) {
    // A thread that no longer owns the mutex leaves it alone.
    if (owner != threadId) return;
    owner = 0;
    recursion = 0;
    abandoned = true;
}

void NoteMutexOwned(const std::shared_ptr<MutexObject>& mutex) {
    CurrentThreadState().owned.push_back(mutex);
}

void NoteMutexReleased(const MutexObject* mutex) {
    auto& owned = CurrentThreadState().owned;
    owned.erase(std::remove_if(owned.begin(), owned.end(),
                               [&](const std::weak_ptr<MutexObject>& w) {
                                   // Entries whose mutex is gone are dropped at the same time.
                                   auto m = w.lock();
                                   return !m || m.get() == mutex;
                               }),
                owned.end());
}

// ---- names -------------------------------------------------------------------------------------

std::shared_ptr<Waitable> CreateOrOpenNamed(const std::u16string& name, ObjectKind kind,
                                            const std::function<std::shared_ptr<Waitable>()>& make,
                                            bool& existed) {
    // Never freed, so the table can still be used while static objects are destroyed at exit.
    static auto* lock = new std::mutex;
    static auto* table = new std::map<std::u16string, std::weak_ptr<Waitable>>;
    std::lock_guard<std::mutex> g(*lock);
    existed = false;
    if (auto it = table->find(name); it != table->end()) {
        if (auto object = it->second.lock()) {
            if (object->Kind() != kind) {
                SetLastError(ERROR_INVALID_HANDLE);
                return nullptr;
            }
            existed = true;
            return object;
        }
        // The object of that name has been destroyed, so the name is free for a new object of any
        // kind.
        table->erase(it);
    }
    auto object = make();
    // The table holds weak pointers only, so a name lasts as long as some holder keeps its object.
    if (object) (*table)[name] = object;
    return object;
}

} // namespace plat
