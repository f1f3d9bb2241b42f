// How long a test waits, in real time, for something that must happen: a job printed, an answer
// from a printer, a service ready. Only a broken product gets there, however loaded the machine;
// the bound stays below the suite's time-out per test (600 s), so that the failure is reported
// where it happens instead of as a killed test.
#pragma once

constexpr unsigned kGuardWaitMs = 300000;

#include <chrono>
#include <thread>

// Waits until done() holds, looking again every few milliseconds: for what a product does on its
// own threads or processes and tells nobody of (a queue, a store, a file). False at the guard.
template <class Condition> bool WaitUntil(Condition done) {
    const auto guard = std::chrono::steady_clock::now() + std::chrono::milliseconds(kGuardWaitMs);
    while (!done()) {
        if (std::chrono::steady_clock::now() >= guard) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return true;
}
