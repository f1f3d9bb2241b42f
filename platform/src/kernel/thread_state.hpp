// What the layer keeps per running thread: its id, the priority it was given, the mutexes it
// owns (abandoned when it ends) and, for threads made by CreateThread, their thread object.
#pragma once

#include <memory>
#include <vector>

#include "plat/types.h"

namespace plat {

class MutexObject;
class ThreadObject;

struct ThreadState {
    ThreadState();
    ~ThreadState(); // abandons the mutexes still owned
    void AbandonMutexes();

    DWORD id;
    int priority = 0;               // for threads without a thread object
    ThreadObject* object = nullptr; // kept alive by the running thread itself
    std::vector<std::weak_ptr<MutexObject>> owned;
};

ThreadState& CurrentThreadState();

} // namespace plat
