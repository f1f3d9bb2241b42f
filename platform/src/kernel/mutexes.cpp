// Mutexes. A named one is shared by name within the process through the name table and across
// processes through its lock file: CreateMutexW of a name another process holds reports
// ERROR_ALREADY_EXISTS and OpenMutexW finds it. Ownership and waits are per process.
#include "sync_objects.hpp"
#include "thread_state.hpp"

using namespace plat;

namespace {

HANDLE AddMutexHandle(std::shared_ptr<Waitable> object, DWORD lastError) {
    if (!object) return nullptr;
    HANDLE h = AddHandle(std::move(object));
    if (!h) {
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return nullptr;
    }
    SetLastError(lastError);
    return h;
}

} // namespace

PLATAPI HANDLE CreateMutexW(LPSECURITY_ATTRIBUTES sa, BOOL initialOwner, LPCWSTR name) {
    auto make = [&](bool existedElsewhere) {
        auto m = std::make_shared<MutexObject>();
        // A name another process holds is opened, not created, so its caller does not own it.
        if (initialOwner && !existedElsewhere) {
            std::lock_guard<std::mutex> g(SyncLock());
            m->Acquire(CurrentThreadId());
        }
        return m;
    };
    if (!name || !*name) return AddMutexHandle(make(false), ERROR_SUCCESS);
    bool existedElsewhere = false;
    bool existed = false;
    auto object = CreateOrOpenNamed(
        name, ObjectKind::Mutex,
        [&]() -> std::shared_ptr<Waitable> {
            auto lock = NameLock::Acquire(NameLock::FileFor("mutex", name), true, existedElsewhere);
            auto m = make(existedElsewhere);
            m->nameLock = std::move(lock);
            return m;
        },
        existed);
    return AddMutexHandle(std::move(object),
                          existed || existedElsewhere ? ERROR_ALREADY_EXISTS : ERROR_SUCCESS);
}

PLATAPI HANDLE OpenMutexW(DWORD access, BOOL inherit, LPCWSTR name) {
    if (!name || !*name) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    bool existed = false;
    auto object = CreateOrOpenNamed(
        name, ObjectKind::Mutex,
        [&]() -> std::shared_ptr<Waitable> {
            bool held = false;
            auto lock = NameLock::Acquire(NameLock::FileFor("mutex", name), false, held);
            if (!lock) {
                SetLastError(ERROR_FILE_NOT_FOUND);
                return nullptr;
            }
            auto m = std::make_shared<MutexObject>();
            m->nameLock = std::move(lock);
            return m;
        },
        existed);
    return AddMutexHandle(std::move(object), ERROR_SUCCESS);
}

PLATAPI BOOL ReleaseMutex(HANDLE mutex) {
    auto m = LookupHandleAs<MutexObject>(mutex, ObjectKind::Mutex);
    if (!m) {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    DWORD self = CurrentThreadId();
    bool owned = false;
    UpdateWaitState([&] {
        if (m->owner != self) return;
        owned = true;
        if (--m->recursion == 0) {
            m->owner = 0;
            NoteMutexReleased(m.get());
        }
    });
    if (!owned) {
        SetLastError(ERROR_NOT_OWNER);
        return FALSE;
    }
    return TRUE;
}
