// The simulator's clock: printing time, slow answers and error-log times go through it, so that
// tests run on virtual time (ManualClock) and never wait for real.
#pragma once

#include <atomic>
#include <cstdint>

namespace trvsim {

class SimClock {
public:
    virtual ~SimClock() = default;
    virtual uint64_t NowMs() = 0;          // monotonic milliseconds
    virtual uint64_t WallSeconds() = 0;    // seconds since 1 January 1970
    virtual void SleepMs(uint32_t ms) = 0;
    // Virtual time moves only when something sleeps on it: whoever waits for a moment sleeps.
    virtual bool Virtual() const { return false; }
};

class SystemClock : public SimClock {
public:
    uint64_t NowMs() override;
    uint64_t WallSeconds() override;
    void SleepMs(uint32_t ms) override;
};

// Virtual time: it moves only when a test advances it or something sleeps on it.
class ManualClock : public SimClock {
public:
    explicit ManualClock(uint64_t wallStart = 1700000000) : wallStart_(wallStart) {}
    uint64_t NowMs() override { return now_.load(); }
    uint64_t WallSeconds() override { return wallStart_ + now_.load() / 1000; }
    void SleepMs(uint32_t ms) override { now_ += ms; }
    void Advance(uint64_t ms) { now_ += ms; }
    bool Virtual() const override { return true; }

private:
    std::atomic<uint64_t> now_{0};
    uint64_t wallStart_;
};

}  // namespace trvsim
