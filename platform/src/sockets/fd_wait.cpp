#include "sockets/fd_wait.hpp"

#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <cerrno>
#include <condition_variable>
#include <mutex>

#include "kernel/layer_threads.hpp"
#include "plat/clock.hpp"

namespace plat::net {
namespace {

// The watcher only polls.
constexpr size_t kWatcherStackBytes = 256 * 1024;

short PollEvents(FdEvent event) { return event == FdEvent::Readable ? POLLIN : POLLOUT; }

// One real poll; true when the descriptor reported anything.
bool PollOnce(int fd, FdEvent event, int realMs) {
    pollfd p{fd, PollEvents(event), 0};
    for (;;) {
        int n = ::poll(&p, 1, realMs);
        if (n >= 0) return n > 0;
        if (errno != EINTR) return true; // let the caller's own call report the error
    }
}

} // namespace

bool WaitForFd(int fd, FdEvent event, DWORD timeoutMs) {
    if (PollOnce(fd, event, 0)) return true;
    if (timeoutMs == 0) return false;
    if (timeoutMs == INFINITE) return PollOnce(fd, event, -1);

    // A helper thread watches the descriptor in real time and reports through a condition that
    // the clock's timed wait reads; the clock decides when the time is up.
    struct Shared {
        std::mutex lock;
        std::condition_variable changed;
        bool ready = false;
    } shared;
    int stop = ::eventfd(0, EFD_CLOEXEC);
    if (stop < 0) return PollOnce(fd, event, static_cast<int>(timeoutMs));
    JoinableThread watcher;
    const bool watching = watcher.Start([&] {
        pollfd p[2] = {{fd, PollEvents(event), 0}, {stop, POLLIN, 0}};
        while (::poll(p, 2, -1) < 0 && errno == EINTR) {
        }
        bool ready = p[0].revents != 0;
        {
            std::lock_guard<std::mutex> g(shared.lock);
            shared.ready = ready;
        }
        shared.changed.notify_all();
    }, kWatcherStackBytes);
    if (!watching) {
        // No thread to watch beside the clock: the wait runs in real time instead.
        ::close(stop);
        return PollOnce(fd, event, timeoutMs > 0x7FFFFFFF ? -1 : static_cast<int>(timeoutMs));
    }
    bool ready;
    {
        auto clock = CurrentClock();
        std::unique_lock<std::mutex> lock(shared.lock);
        ready = clock->WaitFor(lock, shared.changed, timeoutMs, [&] { return shared.ready; });
    }
    uint64_t one = 1;
    (void)!::write(stop, &one, sizeof one);
    watcher.Join();
    ::close(stop);
    return ready || PollOnce(fd, event, 0);
}

} // namespace plat::net
