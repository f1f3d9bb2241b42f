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
    int monitorCalls = 0;           // above 0 while the thread runs a language monitor's code
    ThreadObject* object = nullptr; // kept alive by the running thread itself
    std::vector<std::weak_ptr<MutexObject>> owned;
};

ThreadState& CurrentThreadState();

// A call of the spooler service into a language monitor. While it runs, the thread counts as the
// monitor's own, and so does every thread that CreateThread makes from there (a monitor's status
// thread): the monitor's printer-data reads see stored values only and never come back into the
// monitor through the spooler.
class MonitorCallScope {
  public:
    MonitorCallScope() { ++CurrentThreadState().monitorCalls; }
    ~MonitorCallScope() { --CurrentThreadState().monitorCalls; }
    MonitorCallScope(const MonitorCallScope&) = delete;
    MonitorCallScope& operator=(const MonitorCallScope&) = delete;
};
inline bool InsideMonitorCall() { return CurrentThreadState().monitorCalls > 0; }

} // namespace plat
