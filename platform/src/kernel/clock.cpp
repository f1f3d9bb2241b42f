// The replaceable clock and the time functions of the surface that read it.
#include "plat/clock.hpp"

#include <algorithm>
#include <atomic>
#include <ctime>
#include <thread>

#include "time_convert.hpp"

namespace plat {
namespace {

// Holds the clock in force; CurrentClock hands out a shared_ptr copy, so a clock that SetClock
// replaces stays alive for threads still using it.
struct ClockSlot {
    std::mutex lock;
    std::shared_ptr<Clock> clock = std::make_shared<RealClock>();
};

ClockSlot& Slot() {
    static auto* slot = new ClockSlot; // lives until the process ends: threads may still wait
    return *slot;
}

} // namespace

// ---- real time ---------------------------------------------------------------------------------

ULONGLONG RealClock::NowMs() {
    // Monotonic time, so GetTickCount never steps back when the wall clock is set; its starting
    // point is unspecified, so only differences between readings mean anything.
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return static_cast<ULONGLONG>(ts.tv_sec) * 1000 + static_cast<ULONGLONG>(ts.tv_nsec) / 1000000;
}

ULONGLONG RealClock::SystemFileTime() {
    timespec ts{};
    clock_gettime(CLOCK_REALTIME, &ts);
    return FileTimeFromUnix(ts);
}

SYSTEMTIME RealClock::LocalTime() {
    timespec ts{};
    clock_gettime(CLOCK_REALTIME, &ts);
    tm local{};
    // localtime_r applies the host's time zone and daylight rule for that moment.
    localtime_r(&ts.tv_sec, &local);
    SYSTEMTIME st{};
    st.wYear = static_cast<WORD>(local.tm_year + 1900);
    st.wMonth = static_cast<WORD>(local.tm_mon + 1);
    st.wDayOfWeek = static_cast<WORD>(local.tm_wday);
    st.wDay = static_cast<WORD>(local.tm_mday);
    st.wHour = static_cast<WORD>(local.tm_hour);
    st.wMinute = static_cast<WORD>(local.tm_min);
    st.wSecond = static_cast<WORD>(std::min(local.tm_sec, 59)); // a leap second reads as :59
    st.wMilliseconds = static_cast<WORD>(ts.tv_nsec / 1000000);
    return st;
}

// 0 gives up the rest of the time slice; INFINITE never returns.
void RealClock::Sleep(DWORD milliseconds) {
    if (milliseconds == 0) {
        std::this_thread::yield();
        return;
    }
    if (milliseconds == INFINITE) {
        for (;;)
            std::this_thread::sleep_for(std::chrono::hours(24));
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
}

// INFINITE waits on the predicate without a deadline; otherwise wait_for returns the predicate's
// value when the time-out ends.
bool RealClock::WaitFor(std::unique_lock<std::mutex>& lock, std::condition_variable& cv,
                        DWORD timeoutMs, const std::function<bool()>& ready) {
    if (timeoutMs == INFINITE) {
        cv.wait(lock, ready);
        return true;
    }
    return cv.wait_for(lock, std::chrono::milliseconds(timeoutMs), ready);
}

// ---- virtual time ------------------------------------------------------------------------------

VirtualClock::VirtualClock() {
    SYSTEMTIME start{2025, 1, 1, 6, 9, 0, 0, 0};
    SystemTimeToTicks(start, baseLocal_);
}

// now_ moves only through Advance, MoveTo, Sleep and WaitFor, never on its own.
ULONGLONG VirtualClock::NowMs() {
    std::lock_guard<std::mutex> g(lock_);
    return now_;
}

ULONGLONG VirtualClock::SystemFileTime() {
    std::lock_guard<std::mutex> g(lock_);
    // Milliseconds times 10000 gives 100-ns ticks; baseLocal_ is local time, so the offset comes
    // off. Example: an offset of 60 minutes subtracts 60 * 600000000 = 36000000000 ticks, which is
    // one hour.
    return baseLocal_ + (now_ - baseTick_) * 10000 - utcOffsetMinutes_ * 600000000LL;
}

SYSTEMTIME VirtualClock::LocalTime() {
    ULONGLONG local;
    {
        std::lock_guard<std::mutex> g(lock_);
        local = baseLocal_ + (now_ - baseTick_) * 10000;
    }
    SYSTEMTIME st{};
    TicksToSystemTime(local, st);
    return st;
}

std::chrono::milliseconds VirtualClock::Grace() {
    std::lock_guard<std::mutex> g(lock_);
    return grace_;
}

// Never moves backwards: a deadline that another sleeper has already passed leaves now_ as it is.
void VirtualClock::MoveTo(ULONGLONG deadline) {
    std::lock_guard<std::mutex> g(lock_);
    now_ = std::max(now_, deadline);
}

void VirtualClock::Sleep(DWORD milliseconds) {
    if (milliseconds == 0) {
        std::this_thread::yield();
        return;
    }
    if (milliseconds == INFINITE) {
        for (;;)
            std::this_thread::sleep_for(std::chrono::hours(24));
    }
    ULONGLONG deadline = NowMs() + milliseconds;
    // Spends at most the grace period in real time, then jumps virtual time to the deadline.
    // Example: Sleep(5000) with a 10 ms grace returns after about 10 ms of real time, with NowMs
    // at least 5000 later.
    std::this_thread::sleep_for(std::min(Grace(), std::chrono::milliseconds(milliseconds)));
    MoveTo(deadline);
}

bool VirtualClock::WaitFor(std::unique_lock<std::mutex>& lock, std::condition_variable& cv,
                           DWORD timeoutMs, const std::function<bool()>& ready) {
    if (ready()) return true;
    if (timeoutMs == 0) return false;
    if (timeoutMs == INFINITE) {
        cv.wait(lock, ready);
        return true;
    }
    // The deadline is fixed before the real wait, so time that another thread advances meanwhile
    // does not extend it; if the predicate is still false after the grace period, virtual time
    // jumps to the deadline and the predicate gets one last check.
    ULONGLONG deadline = NowMs() + timeoutMs;
    if (cv.wait_for(lock, std::min(Grace(), std::chrono::milliseconds(timeoutMs)), ready))
        return true;
    MoveTo(deadline);
    return ready();
}

void VirtualClock::Advance(ULONGLONG ms) {
    std::lock_guard<std::mutex> g(lock_);
    now_ += ms;
}

// Rebases local time at the current tick, so later readings count on from the new time; a time
// that cannot be converted is ignored.
void VirtualClock::SetLocalTime(const SYSTEMTIME& local) {
    ULONGLONG ticks;
    if (!SystemTimeToTicks(local, ticks)) return;
    std::lock_guard<std::mutex> g(lock_);
    baseLocal_ = ticks;
    baseTick_ = now_;
}

void VirtualClock::SetUtcOffsetMinutes(int minutes) {
    std::lock_guard<std::mutex> g(lock_);
    utcOffsetMinutes_ = minutes;
}

void VirtualClock::SetGrace(std::chrono::milliseconds grace) {
    std::lock_guard<std::mutex> g(lock_);
    grace_ = grace;
}

// ---- the clock in force ------------------------------------------------------------------------

void SetClock(std::shared_ptr<Clock> clock) {
    // A null clock restores real time, which ResetClock relies on.
    if (!clock) clock = std::make_shared<RealClock>();
    ClockSlot& s = Slot();
    std::lock_guard<std::mutex> g(s.lock);
    s.clock = std::move(clock);
}

void ResetClock() {
    SetClock(nullptr);
}

std::shared_ptr<Clock> CurrentClock() {
    ClockSlot& s = Slot();
    std::lock_guard<std::mutex> g(s.lock);
    return s.clock;
}

} // namespace plat

using namespace plat;

PLATAPI void Sleep(DWORD milliseconds) {
    CurrentClock()->Sleep(milliseconds);
}
PLATAPI DWORD GetTickCount(void) {
    // Truncated to 32 bits, so it wraps every 2^32 ms.
    return static_cast<DWORD>(CurrentClock()->NowMs());
}
PLATAPI ULONGLONG GetTickCount64(void) {
    return CurrentClock()->NowMs();
}

PLATAPI void GetLocalTime(LPSYSTEMTIME time) {
    if (time) *time = CurrentClock()->LocalTime();
}

PLATAPI void GetSystemTime(LPSYSTEMTIME time) {
    // Universal time, converted from the clock's file time, whereas GetLocalTime takes the clock's
    // local reading directly.
    if (time) TicksToSystemTime(CurrentClock()->SystemFileTime(), *time);
}

PLATAPI void GetSystemTimeAsFileTime(FILETIME* time) {
    if (time) *time = ToFileTime(CurrentClock()->SystemFileTime());
}
