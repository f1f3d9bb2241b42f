// Threads: exit codes, suspension, stack size, priority, ids and waiting on a thread.
#include <gtest/gtest.h>

#include <pthread.h>
#include <unistd.h>

#include "plat/kernel.h"
#include "virtual_clock_fixture.hpp"

namespace {

using Threads = WithVirtualClock;

// Shared is the state the test thread and Worker hand to each other. Both events are manual-reset
// and start unsignalled, so once set they stay set: a later zero-timeout wait on ran still
// succeeds. Shared must outlive the thread, which is why every test waits for the thread to end
// before the scope closes.
struct Shared {
    HANDLE go = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    HANDLE ran = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    DWORD idSeen = 0;
    size_t stackSeen = 0;
    ~Shared() {
        CloseHandle(go);
        CloseHandle(ran);
    }
};

// Worker records its id and the stack size it really got, sets ran, then blocks on go and returns
// 7 as its exit code. Tests that only need one run set go before creating the thread so it never
// blocks.
DWORD Worker(LPVOID p) {
    auto* s = static_cast<Shared*>(p);
    s->idSeen = GetCurrentThreadId();
    pthread_attr_t attr;
    // stackSeen stays 0 if the attribute query fails, and the stack checks below then fail.
    if (pthread_getattr_np(pthread_self(), &attr) == 0) {
        pthread_attr_getstacksize(&attr, &s->stackSeen);
        pthread_attr_destroy(&attr);
    }
    SetEvent(s->ran);
    WaitForSingleObject(s->go, INFINITE);
    return 7;
}

TEST_F(Threads, ExitCodeIdAndWaitingOnTheThread) {
    Shared s;
    DWORD id = 0;
    HANDLE t = CreateThread(nullptr, 0, Worker, &s, 0, &id);
    ASSERT_NE(t, nullptr);
    // The test expects handle values below 0x10000, not pointer-sized addresses.
    EXPECT_LT(reinterpret_cast<uintptr_t>(t), 0x10000u);
    // Waiting on ran first makes sure idSeen has been written before it is compared.
    ASSERT_EQ(WaitForSingleObject(s.ran, INFINITE), static_cast<DWORD>(WAIT_OBJECT_0));
    EXPECT_EQ(s.idSeen, id);
    EXPECT_NE(id, GetCurrentThreadId());
    DWORD code = 0;
    EXPECT_TRUE(GetExitCodeThread(t, &code));
    EXPECT_EQ(code, static_cast<DWORD>(STILL_ACTIVE));
    // The worker is still parked on go, so a bounded wait has to time out.
    EXPECT_EQ(WaitForSingleObject(t, 1000), static_cast<DWORD>(WAIT_TIMEOUT));
    SetEvent(s.go);
    EXPECT_EQ(WaitForSingleObject(t, INFINITE), static_cast<DWORD>(WAIT_OBJECT_0));
    EXPECT_TRUE(GetExitCodeThread(t, &code));
    EXPECT_EQ(code, 7u);
    EXPECT_EQ(WaitForSingleObject(t, 0), static_cast<DWORD>(WAIT_OBJECT_0)); // stays signalled
    EXPECT_TRUE(CloseHandle(t));
}

// ResumeThread answers the suspend count from before the call: 1 right after CREATE_SUSPENDED, 0
// once the thread runs, and -1 with ERROR_INVALID_HANDLE after the handle is closed.
TEST_F(Threads, SuspendedThreadRunsOnResume) {
    Shared s;
    SetEvent(s.go);
    HANDLE t = CreateThread(nullptr, 0, Worker, &s, CREATE_SUSPENDED, nullptr);
    ASSERT_NE(t, nullptr);
    // While suspended the worker has not run, so ran stays unsignalled for the whole second.
    EXPECT_EQ(WaitForSingleObject(s.ran, 1000), static_cast<DWORD>(WAIT_TIMEOUT));
    EXPECT_EQ(ResumeThread(t), 1u);
    EXPECT_EQ(WaitForSingleObject(t, INFINITE), static_cast<DWORD>(WAIT_OBJECT_0));
    EXPECT_EQ(WaitForSingleObject(s.ran, 0), static_cast<DWORD>(WAIT_OBJECT_0));
    EXPECT_EQ(ResumeThread(t), 0u);
    CloseHandle(t);
    EXPECT_EQ(ResumeThread(t), static_cast<DWORD>(-1));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_HANDLE));
}

// Each size must be met but exceeded by less than 64 KiB. For example, a 256 KiB request (262144
// bytes) passes for 262144 to 327679 bytes.
TEST_F(Threads, StackSizeIsHonoured) {
    for (SIZE_T requested : {SIZE_T{256 * 1024}, SIZE_T{16 * 1024 * 1024}}) {
        Shared s;
        SetEvent(s.go);
        HANDLE t = CreateThread(nullptr, requested, Worker, &s, 0, nullptr);
        ASSERT_NE(t, nullptr);
        // The join guarantees stackSeen is written before it is read.
        WaitForSingleObject(t, INFINITE);
        EXPECT_GE(s.stackSeen, requested);
        EXPECT_LT(s.stackSeen, requested + 64 * 1024);
        CloseHandle(t);
    }
}

TEST_F(Threads, PriorityIsRemembered) {
    Shared s;
    HANDLE t = CreateThread(nullptr, 0, Worker, &s, CREATE_SUSPENDED, nullptr);
    EXPECT_EQ(GetThreadPriority(t), THREAD_PRIORITY_NORMAL);
    EXPECT_TRUE(SetThreadPriority(t, THREAD_PRIORITY_BELOW_NORMAL));
    EXPECT_EQ(GetThreadPriority(t), THREAD_PRIORITY_BELOW_NORMAL);
    EXPECT_TRUE(SetThreadPriority(t, THREAD_PRIORITY_IDLE));
    EXPECT_EQ(GetThreadPriority(t), THREAD_PRIORITY_IDLE);
    // An out-of-range level is refused with ERROR_INVALID_PARAMETER and leaves the stored IDLE
    // level unchanged.
    EXPECT_FALSE(SetThreadPriority(t, 5));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
    EXPECT_EQ(GetThreadPriority(t), THREAD_PRIORITY_IDLE);
    // Resuming and releasing go lets the thread end before s is destroyed.
    ResumeThread(t);
    SetEvent(s.go);
    WaitForSingleObject(t, INFINITE);
    CloseHandle(t);

    // The calling thread through its pseudo handle.
    EXPECT_TRUE(SetThreadPriority(GetCurrentThread(), THREAD_PRIORITY_ABOVE_NORMAL));
    EXPECT_EQ(GetThreadPriority(GetCurrentThread()), THREAD_PRIORITY_ABOVE_NORMAL);
    // This restores NORMAL so the calling thread leaves the test at its default level.
    EXPECT_TRUE(SetThreadPriority(GetCurrentThread(), THREAD_PRIORITY_NORMAL));
    // A value that no call has returned as a handle yields THREAD_PRIORITY_ERROR_RETURN.
    EXPECT_EQ(GetThreadPriority(reinterpret_cast<HANDLE>(0x7770)), THREAD_PRIORITY_ERROR_RETURN);
}

TEST(Process, IdentityAndVersion) {
    EXPECT_EQ(GetCurrentProcessId(), static_cast<DWORD>(getpid()));
    EXPECT_EQ(GetCurrentThreadId(), GetCurrentThreadId());
    EXPECT_TRUE(CloseHandle(GetCurrentProcess())); // pseudo handles close without effect
    EXPECT_TRUE(CloseHandle(GetCurrentThread()));
    // Version 6.2 of a 64-bit desktop platform: above every version-5 value callers look for.
    DWORD version = GetVersion();
    // The low byte holds 6 and the next byte holds 2; build 9200 sits in the high word. The packed
    // value is 0x23F00206, which compares above the constant below.
    EXPECT_EQ(LOBYTE(LOWORD(version)), 6);
    EXPECT_EQ(HIBYTE(LOWORD(version)), 2);
    EXPECT_EQ(HIWORD(version), 9200);
    EXPECT_GT(version, 0x17700005u);
}

} // namespace
