// Events, semaphores, mutexes (recursion, ownership, abandonment), waits on several objects,
// critical sections and interlocked operations. Timeouts run on virtual time.
#include <gtest/gtest.h>

#include <thread>
#include <vector>

#include "plat/kernel.h"
#include "virtual_clock_fixture.hpp"

namespace {

// Short names for the wait results used throughout the table and checks below.
constexpr DWORD kObject0 = WAIT_OBJECT_0;
constexpr DWORD kTimeout = WAIT_TIMEOUT;
constexpr DWORD kAbandoned = WAIT_ABANDONED;

using Sync = WithVirtualClock;

// Each case makes two 100 ms waits in a row and then checks that SetEvent and ResetEvent work for
// both reset kinds.
TEST_F(Sync, EventsByResetKind) {
    struct Case {
        BOOL manual;
        BOOL initial;
        DWORD first, second; // two waits in a row
    } cases[] = {
        {TRUE, TRUE, kObject0, kObject0},  // a manual-reset event stays set
        {FALSE, TRUE, kObject0, kTimeout}, // an auto-reset event lets one wait through
        {TRUE, FALSE, kTimeout, kTimeout},
        {FALSE, FALSE, kTimeout, kTimeout},
    };
    for (const auto& c : cases) {
        HANDLE e = CreateEventW(nullptr, c.manual, c.initial, nullptr);
        ASSERT_NE(e, nullptr);
        EXPECT_EQ(WaitForSingleObject(e, 100), c.first) << c.manual << c.initial;
        EXPECT_EQ(WaitForSingleObject(e, 100), c.second) << c.manual << c.initial;
        EXPECT_TRUE(SetEvent(e));
        // After SetEvent a zero wait succeeds for either kind. For an auto-reset event that wait
        // takes the signal, and ResetEvent then leaves both kinds unset.
        EXPECT_EQ(WaitForSingleObject(e, 0), kObject0);
        EXPECT_TRUE(ResetEvent(e));
        EXPECT_EQ(WaitForSingleObject(e, 0), kTimeout);
        CloseHandle(e);
    }
    // A handle value never issued by CreateEventW is refused with ERROR_INVALID_HANDLE.
    EXPECT_FALSE(SetEvent(reinterpret_cast<HANDLE>(0x4444)));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_HANDLE));
}

// The second CreateEventW gets a new handle to the existing event, and its own manual and initial
// arguments are ignored.
TEST_F(Sync, NamedEventsAreSharedWithinTheProcess) {
    HANDLE a = CreateEventW(nullptr, TRUE, FALSE, u"TrvTestEvent");
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_SUCCESS));
    HANDLE b = CreateEventW(nullptr, FALSE, TRUE, u"TrvTestEvent");
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ALREADY_EXISTS));
    HANDLE c = OpenEventW(EVENT_ALL_ACCESS, FALSE, u"TrvTestEvent");
    ASSERT_TRUE(a && b && c);
    EXPECT_NE(a, b);
    EXPECT_EQ(WaitForSingleObject(b, 0), kTimeout); // the existing event's state, not the new one's
    SetEvent(c);
    EXPECT_EQ(WaitForSingleObject(a, 0), kObject0);
    EXPECT_EQ(WaitForSingleObject(b, 0), kObject0); // manual reset, as first created

    EXPECT_EQ(CreateMutexW(nullptr, FALSE, u"TrvTestEvent"),
              nullptr); // one namespace for all kinds
    // A name already taken by another kind of object fails with ERROR_INVALID_HANDLE.
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_HANDLE));
    CloseHandle(a);
    CloseHandle(b);
    CloseHandle(c);
    // The name goes with its last handle.
    EXPECT_EQ(OpenEventW(EVENT_ALL_ACCESS, FALSE, u"TrvTestEvent"), nullptr);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_FILE_NOT_FOUND));
}

TEST_F(Sync, SemaphoresCountDownAndUp) {
    // With initial 2 and maximum 3, two waits succeed and the third times out. Releasing 3 from a
    // count of 0 reaches the maximum, and one more would make 4.
    HANDLE s = CreateSemaphoreW(nullptr, 2, 3, nullptr);
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(WaitForSingleObject(s, 100), kObject0);
    EXPECT_EQ(WaitForSingleObject(s, 100), kObject0);
    EXPECT_EQ(WaitForSingleObject(s, 100), kTimeout);
    LONG previous = -1;
    EXPECT_TRUE(ReleaseSemaphore(s, 3, &previous));
    EXPECT_EQ(previous, 0);
    EXPECT_FALSE(ReleaseSemaphore(s, 1, &previous)); // past the maximum: refused, count kept
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_TOO_MANY_POSTS));
    EXPECT_FALSE(ReleaseSemaphore(s, 0, &previous));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(WaitForSingleObject(s, 0), kObject0);
    EXPECT_EQ(WaitForSingleObject(s, 0), kTimeout);
    CloseHandle(s);

    // The invalid pairs are an initial count above the maximum, a negative initial count and a
    // maximum of zero.
    for (auto [initial, maximum] : {std::pair{2, 1}, {-1, 1}, {0, 0}}) {
        EXPECT_EQ(CreateSemaphoreW(nullptr, initial, maximum, nullptr), nullptr);
        EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
    }
}

TEST_F(Sync, MutexBelongsToOneThreadRecursively) {
    // Created already owned, so the recursion count is 1, and the zero wait below makes it 2.
    HANDLE m = CreateMutexW(nullptr, TRUE, nullptr);
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(WaitForSingleObject(m, 0), kObject0); // the owner enters again
    DWORD otherResult = 0;
    // Each other-thread step runs on a short-lived std::thread that is joined at once, so
    // ownership is checked from a thread that is not the owner.
    std::thread([&] { otherResult = WaitForSingleObject(m, 100); }).join();
    EXPECT_EQ(otherResult, kTimeout);
    BOOL otherRelease = TRUE;
    DWORD otherError = 0;
    std::thread([&] {
        otherRelease = ReleaseMutex(m);
        otherError = GetLastError();
    }).join();
    EXPECT_FALSE(otherRelease);
    EXPECT_EQ(otherError, static_cast<DWORD>(ERROR_NOT_OWNER));

    EXPECT_TRUE(ReleaseMutex(m));
    std::thread([&] { otherResult = WaitForSingleObject(m, 100); }).join();
    EXPECT_EQ(otherResult, kTimeout); // still held once
    EXPECT_TRUE(ReleaseMutex(m));
    EXPECT_FALSE(ReleaseMutex(m));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_NOT_OWNER));
    // Another thread takes it now; it ends holding it, and the next owner hears of that.
    std::thread([&] { otherResult = WaitForSingleObject(m, 100); }).join();
    EXPECT_EQ(otherResult, kObject0);
    EXPECT_EQ(WaitForSingleObject(m, 100), kAbandoned);
    EXPECT_TRUE(ReleaseMutex(m)); // an abandoned mutex passes to the waiter as owned
    EXPECT_EQ(WaitForSingleObject(m, 0), kObject0); // the abandonment is reported once
    EXPECT_TRUE(ReleaseMutex(m));
    CloseHandle(m);
}

TEST_F(Sync, MutexAbandonedByACreatedThread) {
    HANDLE m = CreateMutexW(nullptr, FALSE, nullptr);
    // The captureless lambda converts to the thread start function. The thread's exit code is its
    // own wait result, which is why it is compared with WAIT_OBJECT_0.
    HANDLE t = CreateThread(
        nullptr, 0, [](LPVOID p) -> DWORD { return WaitForSingleObject(p, INFINITE); }, m, 0,
        nullptr);
    ASSERT_NE(t, nullptr);
    // The mutex is free again by the time the thread counts as ended.
    HANDLE both[] = {t, m};
    // Waiting for both the thread and the mutex at once returns kAbandoned, although the mutex is
    // the second entry.
    EXPECT_EQ(WaitForMultipleObjects(2, both, TRUE, INFINITE), kAbandoned);
    DWORD code = 1;
    EXPECT_TRUE(GetExitCodeThread(t, &code));
    EXPECT_EQ(code, kObject0);
    EXPECT_TRUE(ReleaseMutex(m));
    CloseHandle(t);
    CloseHandle(m);
}

TEST_F(Sync, WaitForAnyAndAll) {
    HANDLE events[3];
    for (auto& e : events)
        e = CreateEventW(nullptr, FALSE, FALSE, nullptr);
    EXPECT_EQ(WaitForMultipleObjects(3, events, FALSE, 100), kTimeout);
    SetEvent(events[2]);
    SetEvent(events[1]);
    // With events 1 and 2 set, a wait for any takes only the lowest, 1, and the next wait takes 2.
    EXPECT_EQ(WaitForMultipleObjects(3, events, FALSE, 100), kObject0 + 1); // the lowest index
    EXPECT_EQ(WaitForMultipleObjects(3, events, FALSE, 100), kObject0 + 2);

    // Waiting for all takes nothing until all are set.
    SetEvent(events[0]);
    SetEvent(events[1]);
    EXPECT_EQ(WaitForMultipleObjects(3, events, TRUE, 100), kTimeout);
    // This zero wait consumes events[0] again, which is why it is set once more below before the
    // wait for all.
    EXPECT_EQ(WaitForSingleObject(events[0], 0), kObject0); // still set after the failed wait
    SetEvent(events[0]);
    SetEvent(events[2]);
    EXPECT_EQ(WaitForMultipleObjects(3, events, TRUE, 100), kObject0);
    EXPECT_EQ(WaitForMultipleObjects(3, events, FALSE, 0), kTimeout); // all three were taken

    // A set from another thread completes a wait for all.
    SetEvent(events[0]);
    SetEvent(events[1]);
    // The main thread blocks with INFINITE until the setter sets the last event, so the wait for
    // all must be woken by a set from another thread.
    std::thread setter([&] { SetEvent(events[2]); });
    EXPECT_EQ(WaitForMultipleObjects(3, events, TRUE, INFINITE), kObject0);
    setter.join();

    // A count of zero, the same handle twice in a wait for all, and an unissued handle each give
    // WAIT_FAILED. The first two set ERROR_INVALID_PARAMETER and the last ERROR_INVALID_HANDLE.
    EXPECT_EQ(WaitForMultipleObjects(0, events, FALSE, 0), WAIT_FAILED);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
    HANDLE twice[] = {events[0], events[0]};
    EXPECT_EQ(WaitForMultipleObjects(2, twice, TRUE, 0), WAIT_FAILED);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
    HANDLE bogus[] = {events[0], reinterpret_cast<HANDLE>(0xFFF0)};
    EXPECT_EQ(WaitForMultipleObjects(2, bogus, FALSE, 0), WAIT_FAILED);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_HANDLE));
    for (auto e : events)
        CloseHandle(e);
}

// The owner enters twice, once with Enter and once with TryEnter, so two Leave calls are needed
// before another thread's TryEnter succeeds.
TEST(CriticalSections, RecursiveForTheOwnerExclusiveForOthers) {
    CRITICAL_SECTION cs;
    InitializeCriticalSection(&cs);
    EnterCriticalSection(&cs);
    EXPECT_TRUE(TryEnterCriticalSection(&cs));
    BOOL other = TRUE;
    std::thread([&] { other = TryEnterCriticalSection(&cs); }).join();
    EXPECT_FALSE(other);
    LeaveCriticalSection(&cs);
    LeaveCriticalSection(&cs);
    std::thread([&] {
        other = TryEnterCriticalSection(&cs);
        if (other) LeaveCriticalSection(&cs);
    }).join();
    EXPECT_TRUE(other);
    DeleteCriticalSection(&cs);
}

// Increment and decrement return the new value, while Exchange and CompareExchange return the old
// one. The arguments are the target, the new value and the comparand.
TEST(Interlocked, ReturnsWhatThePlatformDocuments) {
    LONG volatile v = 5;
    EXPECT_EQ(InterlockedIncrement(&v), 6);
    EXPECT_EQ(InterlockedDecrement(&v), 5);
    EXPECT_EQ(InterlockedExchange(&v, 9), 5);
    EXPECT_EQ(InterlockedCompareExchange(&v, 1, 7), 9); // no match: unchanged
    EXPECT_EQ(v, 9);
    EXPECT_EQ(InterlockedCompareExchange(&v, 1, 9), 9);
    EXPECT_EQ(v, 1);

    // Four threads each add 10000, so any lost update would leave the total below 40000.
    LONG volatile counter = 0;
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t)
        threads.emplace_back([&] {
            for (int i = 0; i < 10000; ++i)
                InterlockedIncrement(&counter);
        });
    for (auto& t : threads)
        t.join();
    EXPECT_EQ(counter, 40000);
}

} // namespace
