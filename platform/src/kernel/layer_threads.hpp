// Threads of the layer's own machinery (the spooler service's connections and workers, a
// descriptor's watcher, a child process's watcher) whose start may fail: the process has no room
// for another stack, or may run no more threads. The caller hears of it and goes on, where
// std::thread would throw and end the process. The caller also chooses the stack, so that a
// server's many short threads do not each reserve the process's default (8 MiB).
#pragma once

#include <pthread.h>

#include <cstddef>
#include <functional>

namespace plat {

class JoinableThread {
public:
    JoinableThread() = default;
    ~JoinableThread() { Join(); }
    JoinableThread(const JoinableThread&) = delete;
    JoinableThread& operator=(const JoinableThread&) = delete;

    // Runs body on a new thread with a stack of stackBytes (0: the process's default); false when
    // the thread cannot be started, with errno set. A thread already started is joined first.
    bool Start(std::function<void()> body, size_t stackBytes = 0);
    bool Joinable() const { return started_; }
    void Join();

private:
    pthread_t thread_{};
    bool started_ = false;
};

// Runs body on a detached thread with a stack of stackBytes (0: the default); false (errno set)
// when it cannot be started.
bool StartDetachedThread(std::function<void()> body, size_t stackBytes = 0);

} // namespace plat
