/*
 * Reads a port's job time-out from the registry (per port, else per monitor, else the default) and
 * waits on a port's descriptor until it is ready, an abort is signalled or a deadline on the
 * layer's clock passes. On the real clock the wait is poll's own time-out. Under any other clock,
 * a helper thread polls without limit while the caller sleeps in the clock's timed wait, and a
 * private eventfd wakes the helper so it can be joined. AbortSignal is an eventfd counter that
 * stays readable until Clear drains it.
 */
#include "ports/job_bounds.hpp"

#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <cerrno>
#include <condition_variable>
#include <mutex>
#include <thread>

#include "plat/clock.hpp"
#include "plat/registry.h"

namespace plat::ports {
namespace {

// The name completes the registry key under TRV_MONITOR_REGISTRY_ROOT; every kind but TCP and USB
// reads under "Local Port".
const char16_t* PortMonitorName(DWORD kind) {
    switch (kind) {
    case TRV_PORT_TCP: return u"Standard TCP/IP Port";
    case TRV_PORT_USB: return u"USB Monitor";
    default: return u"Local Port";
    }
}

// A REG_DWORD above 0 under the key; 0 when there is none.
DWORD ReadMilliseconds(const std::u16string& path) {
    HKEY key = nullptr;
    if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, path.c_str(), 0, KEY_QUERY_VALUE, &key) != ERROR_SUCCESS) return 0;
    DWORD value = 0, type = 0, size = sizeof value;
    LONG rc = RegQueryValueExW(key, u"JobTimeout", nullptr, &type, reinterpret_cast<LPBYTE>(&value), &size);
    RegCloseKey(key);
    // A value of another type or size, or a stored 0, reads as 0, so JobTimeoutOf falls through to
    // the next level.
    return rc == ERROR_SUCCESS && type == REG_DWORD && size == sizeof value ? value : 0;
}

// One poll of the descriptors for the real time given (-1: without limit); true when any reported.
bool PollOnce(pollfd* fds, int realMs) {
    // An interrupted poll is retried with the whole time-out again, so repeated signals can
    // stretch one slice.
    for (;;) {
        int n = ::poll(fds, 2, realMs);
        if (n >= 0) return n > 0;
        if (errno != EINTR) return true; // the caller's own call reports the error
    }
}

Waited Outcome(const pollfd* fds) {
    // The abort is checked first: when the port and the abort report together, the wait ends
    // Aborted.
    if (fds[1].revents) return Waited::Aborted;
    if (fds[0].revents) return Waited::Ready;
    return Waited::TimedOut;
}

} // namespace

DWORD JobTimeoutOf(const PortRecord& record) {
    std::u16string monitor = std::u16string(TRV_MONITOR_REGISTRY_ROOT) + PortMonitorName(record.kind);
    // The per-port value wins: 5000 under Ports\<name> is used even when the monitor's key holds
    // 60000.
    if (DWORD ms = ReadMilliseconds(monitor + u"\\Ports\\" + record.name)) return ms;
    if (DWORD ms = ReadMilliseconds(monitor)) return ms;
    return kDefaultJobTimeoutMs;
}

ULONGLONG DeadlineAfter(DWORD milliseconds) { return CurrentClock()->NowMs() + milliseconds; }

AbortSignal::AbortSignal() : fd_(::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK)) {}

AbortSignal::~AbortSignal() {
    if (fd_ >= 0) ::close(fd_);
}

void AbortSignal::Signal() {
    uint64_t one = 1;
    (void)!::write(fd_, &one, sizeof one);
}

void AbortSignal::Clear() {
    uint64_t count = 0;
    (void)!::read(fd_, &count, sizeof count);
}

bool AbortSignal::Signalled() const {
    pollfd p{fd_, POLLIN, 0};
    // A zero time-out only looks; the counter is left as it is, so the signal stays for the next
    // wait.
    return ::poll(&p, 1, 0) > 0 && (p.revents & POLLIN);
}

Waited WaitUntil(int fd, bool writable, int abortFd, ULONGLONG deadline) {
    const short event = writable ? POLLOUT : POLLIN;
    pollfd fds[2] = {{fd, event, 0}, {abortFd, POLLIN, 0}};
    // A descriptor that is already ready answers at once, even when the deadline has passed.
    if (PollOnce(fds, 0)) return Outcome(fds);
    auto clock = CurrentClock();
    ULONGLONG now = clock->NowMs();
    if (now >= deadline) return Waited::TimedOut;
    ULONGLONG left = deadline - now;

    // Real time: the poll itself waits.
    if (dynamic_cast<RealClock*>(clock.get())) {
        while (now < deadline) {
            // Slices of at most a minute keep poll's int time-out in range and re-read the clock:
            // 150000 ms left polls 60000, 60000, then 30000.
            int slice = static_cast<int>(std::min<ULONGLONG>(left, 60000));
            if (PollOnce(fds, slice)) return Outcome(fds);
            now = clock->NowMs();
            left = deadline > now ? deadline - now : 0;
        }
        return Waited::TimedOut;
    }

    // Another clock decides when the time is up: a helper thread watches the descriptors in real
    // time and reports through a condition that the clock's timed wait reads.
    struct Shared {
        std::mutex lock;
        std::condition_variable changed;
        bool done = false;
        Waited outcome = Waited::TimedOut;
    } shared;
    int stop = ::eventfd(0, EFD_CLOEXEC);
    // Without the stop descriptor the helper could not be woken, so the wait falls back to one
    // real-time poll of at most a minute.
    if (stop < 0) {
        PollOnce(fds, static_cast<int>(std::min<ULONGLONG>(left, 60000)));
        return Outcome(fds);
    }
    std::thread watcher([&] {
        pollfd watched[3] = {fds[0], fds[1], {stop, POLLIN, 0}};
        while (::poll(watched, 3, -1) < 0 && errno == EINTR) {
        }
        std::lock_guard<std::mutex> g(shared.lock);
        // Woken by stop alone, done stays false and the outcome is left to the recheck below.
        if (watched[0].revents || watched[1].revents) {
            shared.done = true;
            shared.outcome = watched[1].revents ? Waited::Aborted : Waited::Ready;
        }
        shared.changed.notify_all();
    });
    {
        std::unique_lock<std::mutex> lock(shared.lock);
        // The wait ends early when the helper sets done; the predicate guards against spurious
        // wake-ups.
        clock->WaitFor(lock, shared.changed, static_cast<DWORD>(std::min<ULONGLONG>(left, INFINITE - 1)),
                       [&] { return shared.done; });
    }
    // Stop is signalled whatever ended the wait, so the join never blocks on a helper still
    // polling.
    uint64_t one = 1;
    (void)!::write(stop, &one, sizeof one);
    watcher.join();
    ::close(stop);
    if (shared.done) return shared.outcome;
    // The clock's time ran out first; a last zero poll catches readiness that came at the
    // deadline.
    fds[0].revents = fds[1].revents = 0;
    if (PollOnce(fds, 0)) return Outcome(fds);
    return Waited::TimedOut;
}

} // namespace plat::ports
