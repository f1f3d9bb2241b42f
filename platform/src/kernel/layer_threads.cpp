/*
 * Starts pthreads that run a std::function and report failure as false with errno set, instead of
 * throwing. Create moves the body to the heap and hands it to Run on the new thread, or deletes it
 * itself when the thread cannot start. JoinableThread records whether a thread is running, so
 * Start and the destructor join it first.
 */
#include "kernel/layer_threads.hpp"

#include <limits.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <memory>

namespace plat {
namespace {

void* Run(void* arg) {
    // Takes ownership of the heap copy Create made, so the body is freed once it returns.
    std::unique_ptr<std::function<void()>> body(static_cast<std::function<void()>*>(arg));
    (*body)();
    return nullptr;
}

// Starts the thread; errno set and false when it cannot.
bool Create(pthread_t* thread, std::function<void()> body, size_t stackBytes, bool detached) {
    pthread_attr_t attr;
    // pthread calls return their error code rather than setting errno, so it is copied over here.
    if (int error = pthread_attr_init(&attr); error != 0) {
        errno = error;
        return false;
    }
    if (stackBytes) {
        const size_t page = static_cast<size_t>(sysconf(_SC_PAGESIZE));
        const size_t size = std::max<size_t>(stackBytes, PTHREAD_STACK_MIN);
        // Rounds up to whole pages: with 4096-byte pages, 10000 bytes becomes 12288.
        pthread_attr_setstacksize(&attr, (size + page - 1) / page * page);
    }
    if (detached) pthread_attr_setdetachstate(&attr, PTHREAD_CREATE_DETACHED);
    auto* arg = new std::function<void()>(std::move(body));
    const int error = pthread_create(thread, &attr, Run, arg);
    pthread_attr_destroy(&attr);
    if (error != 0) {
        // Run never ran, so the body is still owned here.
        delete arg;
        errno = error;
        return false;
    }
    return true;
}

} // namespace

bool JoinableThread::Start(std::function<void()> body, size_t stackBytes) {
    // Joining first keeps a running thread's handle from being overwritten and lost.
    Join();
    started_ = Create(&thread_, std::move(body), stackBytes, false);
    return started_;
}

void JoinableThread::Join() {
    if (!started_) return;
    pthread_join(thread_, nullptr);
    started_ = false;
}

bool StartDetachedThread(std::function<void()> body, size_t stackBytes) {
    pthread_t thread;
    return Create(&thread, std::move(body), stackBytes, true);
}

} // namespace plat
