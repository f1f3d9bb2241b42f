// The handle table: kernel objects (files, events, threads, heaps, printers, keys, ...) are
// reached through small integer handles below 0x10000, as on the original platform.
#pragma once

#include <memory>

#include "plat/types.h"

namespace plat {

enum class ObjectKind {
    File,
    Find,
    Event,
    Semaphore,
    Mutex,
    Thread,
    Process,
    Heap,
    Printer,
    RegistryKey,
    Module,
    Socket,
    Token,
    Other,
};

class KernelObject {
public:
    virtual ~KernelObject() = default;
    virtual ObjectKind Kind() const = 0;
};

// Adds an object and returns its handle, or nullptr when the table is full
// (ERROR_TOO_MANY_OPEN_FILES / ERROR_NOT_ENOUGH_MEMORY is the caller's to set).
HANDLE AddHandle(std::shared_ptr<KernelObject> object);
// The object behind a handle, or nullptr for an unknown handle.
std::shared_ptr<KernelObject> LookupHandle(HANDLE h);
// Removes the handle; the object lives on while another holder keeps it. False when unknown.
bool RemoveHandle(HANDLE h);

template <class T> std::shared_ptr<T> LookupHandleAs(HANDLE h, ObjectKind kind) {
    auto object = LookupHandle(h);
    if (!object || object->Kind() != kind) return nullptr;
    return std::static_pointer_cast<T>(object);
}

// True when the value lies in the handle range (small integer, multiple of 4).
bool IsHandleValue(HANDLE h);

} // namespace plat
