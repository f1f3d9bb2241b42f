// Events and semaphores.
#include "sync_objects.hpp"

using namespace plat;

namespace {

// Adds a handle for a new or opened object and sets the last error the way Create* report
// whether the name existed.
HANDLE HandleFor(std::shared_ptr<Waitable> object, bool existed) {
    // A null object is passed through without touching the last error, so an error that make or
    // CreateOrOpenNamed set is what the caller sees.
    if (!object) return nullptr;
    HANDLE h = AddHandle(std::move(object));
    if (!h) {
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return nullptr;
    }
    SetLastError(existed ? ERROR_ALREADY_EXISTS : ERROR_SUCCESS);
    return h;
}

HANDLE CreateMaybeNamed(LPCWSTR name, ObjectKind kind,
                        const std::function<std::shared_ptr<Waitable>()>& make) {
    bool existed = false;
    // Unnamed and empty-named objects are always new and never report ERROR_ALREADY_EXISTS.
    if (!name || !*name) return HandleFor(make(), false);
    auto object = CreateOrOpenNamed(name, kind, make, existed);
    return HandleFor(std::move(object), existed);
}

} // namespace

PLATAPI HANDLE CreateEventW(LPSECURITY_ATTRIBUTES sa, BOOL manualReset, BOOL initialState,
                            LPCWSTR name) {
    return CreateMaybeNamed(name, ObjectKind::Event, [&]() -> std::shared_ptr<Waitable> {
        return std::make_shared<EventObject>(manualReset != FALSE, initialState != FALSE);
    });
}

PLATAPI HANDLE OpenEventW(DWORD access, BOOL inherit, LPCWSTR name) {
    if (!name || !*name) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    bool existed = false;
    auto object = CreateOrOpenNamed(
        name, ObjectKind::Event,
        [] {
            SetLastError(ERROR_FILE_NOT_FOUND);
            return std::shared_ptr<Waitable>();
        },
        existed);
    // Opening never reports ERROR_ALREADY_EXISTS; a found object gives ERROR_SUCCESS.
    return HandleFor(std::move(object), false);
}

namespace {
template <class F> BOOL ChangeEvent(HANDLE h, F change) {
    auto e = LookupHandleAs<EventObject>(h, ObjectKind::Event);
    if (!e) {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    UpdateWaitState([&] { change(*e); });
    return TRUE;
}
} // namespace

PLATAPI BOOL SetEvent(HANDLE event) {
    return ChangeEvent(event, [](EventObject& e) { e.signaled = true; });
}

PLATAPI BOOL ResetEvent(HANDLE event) {
    return ChangeEvent(event, [](EventObject& e) { e.signaled = false; });
}

PLATAPI HANDLE CreateSemaphoreW(LPSECURITY_ATTRIBUTES sa, LONG initial, LONG maximum,
                                LPCWSTR name) {
    // For example, a maximum of 0, a negative initial count, or initial 6 with maximum 5 is
    // refused before any name lookup.
    if (maximum <= 0 || initial < 0 || initial > maximum) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    return CreateMaybeNamed(name, ObjectKind::Semaphore, [&]() -> std::shared_ptr<Waitable> {
        return std::make_shared<SemaphoreObject>(initial, maximum);
    });
}

PLATAPI BOOL ReleaseSemaphore(HANDLE semaphore, LONG count, LPLONG previous) {
    auto s = LookupHandleAs<SemaphoreObject>(semaphore, ObjectKind::Semaphore);
    if (!s) {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    if (count <= 0) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    bool tooMany = false;
    UpdateWaitState([&] {
        // The check is written as a difference so count plus the current count cannot overflow.
        // With maximum 5 and count 3, releasing 3 fails, since 3 > 2.
        if (count > s->maximum - s->count) {
            tooMany = true; // the count stays as it was
            return;
        }
        // *previous is written only for a release that succeeds.
        if (previous) *previous = s->count;
        s->count += count;
    });
    if (tooMany) {
        SetLastError(ERROR_TOO_MANY_POSTS);
        return FALSE;
    }
    return TRUE;
}
