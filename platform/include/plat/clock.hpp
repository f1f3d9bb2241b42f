// The layer's one clock. Sleep, GetTickCount(64), GetLocalTime, GetSystemTime(AsFileTime) and
// every timed wait of the layer (WaitForSingleObject, WaitForMultipleObjects, and the waits of
// later services) read or wait through the clock installed here, so that a test can replace real
// time with a VirtualClock and a 10-second wait costs nothing.
//
// Rule of virtual time: time moves only when a thread sleeps, when a timed wait times out, or
// when the test calls Advance. A sleep or a timed wait first gives the other (real) threads a
// short real grace (a few milliseconds, VirtualClock::SetGrace) to do their work: a timed wait
// that is satisfied within the grace returns at once as satisfied, without moving time. When the
// grace passes, virtual time jumps to the sleep's or the wait's deadline at once and the wait
// reports its timeout. So a thread that waits 2 seconds for an event that another thread sets a
// moment later wakes by the set; a 10-second sleep costs the grace and moves time 10 seconds.
// Waits without a timeout (INFINITE) wait in real time for as long as it takes.
#pragma once

#include <chrono>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>

#include "kernel.h"

namespace plat {

class PLATCXX Clock {
  public:
    virtual ~Clock() = default;
    // Milliseconds since an arbitrary start; never goes back (GetTickCount64).
    virtual ULONGLONG NowMs() = 0;
    // Coordinated universal time in 100-ns intervals since 1601-01-01 (GetSystemTimeAsFileTime).
    virtual ULONGLONG SystemFileTime() = 0;
    // The local wall time (GetLocalTime).
    virtual SYSTEMTIME LocalTime() = 0;
    virtual void Sleep(DWORD milliseconds) = 0;
    // The timed-wait primitive. With lock held on entry (and on return), waits on cv until
    // ready() (called under lock) holds or timeoutMs passes; INFINITE waits without limit, 0
    // only looks. Returns ready()'s last answer. Whoever changes what ready() reads must do so
    // under the same lock and then notify cv.
    virtual bool WaitFor(std::unique_lock<std::mutex>& lock, std::condition_variable& cv,
                         DWORD timeoutMs, const std::function<bool()>& ready) = 0;
};

// Real time: the steady clock for ticks and waits, the system's clock and time zone for dates.
class PLATCXX RealClock : public Clock {
  public:
    ULONGLONG NowMs() override;
    ULONGLONG SystemFileTime() override;
    SYSTEMTIME LocalTime() override;
    void Sleep(DWORD milliseconds) override;
    bool WaitFor(std::unique_lock<std::mutex>& lock, std::condition_variable& cv, DWORD timeoutMs,
                 const std::function<bool()>& ready) override;
};

// Virtual time for tests (see the rule above). It starts at tick 1,000,000 and at local time
// 2025-01-06 09:00:00.000 (a Monday), with local time equal to universal time.
class PLATCXX VirtualClock : public Clock {
  public:
    VirtualClock();
    ULONGLONG NowMs() override;
    ULONGLONG SystemFileTime() override;
    SYSTEMTIME LocalTime() override;
    void Sleep(DWORD milliseconds) override;
    bool WaitFor(std::unique_lock<std::mutex>& lock, std::condition_variable& cv, DWORD timeoutMs,
                 const std::function<bool()>& ready) override;

    // Moves time forward by ms, as if the test had slept.
    void Advance(ULONGLONG ms);
    // Sets the local wall time from now on; it then runs with virtual time.
    void SetLocalTime(const SYSTEMTIME& local);
    // Local time minus universal time, in minutes (0 by default).
    void SetUtcOffsetMinutes(int minutes);
    // The real time other threads get before a sleep or a timed wait moves virtual time.
    void SetGrace(std::chrono::milliseconds grace);

  private:
    std::chrono::milliseconds Grace();
    void MoveTo(ULONGLONG deadline);

    std::mutex lock_;
    ULONGLONG now_ = 1000000;
    ULONGLONG baseTick_ = 1000000; // the tick at which baseLocal_ held
    ULONGLONG baseLocal_ = 0;      // local wall time in 100-ns intervals since 1601
    long long utcOffsetMinutes_ = 0;
    std::chrono::milliseconds grace_{5};
};

// Installs a clock for the whole process; ResetClock returns to real time.
PLATCXX void SetClock(std::shared_ptr<Clock> clock);
PLATCXX void ResetClock();
// The clock in force. Callers keep the returned pointer for the length of one wait, so a clock
// replaced meanwhile stays alive until they are done with it.
PLATCXX std::shared_ptr<Clock> CurrentClock();

} // namespace plat
