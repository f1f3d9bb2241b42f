/*
 * Real-time SimClock: NowMs reads the steady clock so intervals ignore wall-clock changes,
 * WallSeconds reads the system clock for log times, and SleepMs blocks the calling thread.
 */
#include "sim_clock.h"

#include <chrono>
#include <thread>

namespace trvsim {

uint64_t SystemClock::NowMs() {
    return uint64_t(std::chrono::duration_cast<std::chrono::milliseconds>(
                        std::chrono::steady_clock::now().time_since_epoch()).count());
}

uint64_t SystemClock::WallSeconds() {
    return uint64_t(std::chrono::duration_cast<std::chrono::seconds>(
                        std::chrono::system_clock::now().time_since_epoch()).count());
}

void SystemClock::SleepMs(uint32_t ms) { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); }

}  // namespace trvsim
