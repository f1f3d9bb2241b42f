// The replaceable clock: virtual sleeps and waits, wall time, and the time conversions.
#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>

#include "plat/kernel.h"
#include "virtual_clock_fixture.hpp"

namespace {

using VirtualTime = WithVirtualClock;

// Each timed call moves virtual time forward by exactly its timeout. Sleep(10000) takes it to
// start+10000, and the 2000 ms wait on an event nobody sets times out and takes it to start+12000.
TEST_F(VirtualTime, SleepAndTimedWaitMoveTimeToTheirDeadline) {
    ULONGLONG start = GetTickCount64();
    Sleep(10000);
    EXPECT_EQ(GetTickCount64(), start + 10000);
    // Manual-reset and created unsignalled, with no other thread to set it, so both waits below
    // can only time out.
    HANDLE event = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    EXPECT_EQ(WaitForSingleObject(event, 2000), static_cast<DWORD>(WAIT_TIMEOUT));
    EXPECT_EQ(GetTickCount64(), start + 12000);
    // GetTickCount is the same count cut to 32 bits, so the expected value is cut the same way
    // before comparing.
    EXPECT_EQ(GetTickCount(), static_cast<DWORD>(start + 12000));
    EXPECT_EQ(WaitForSingleObject(event, 0),
              static_cast<DWORD>(WAIT_TIMEOUT)); // a look costs nothing
    EXPECT_EQ(GetTickCount64(), start + 12000);
    // Advance moves virtual time directly, without a sleep or a wait, so the count grows by
    // exactly 500.
    clock->Advance(500);
    EXPECT_EQ(GetTickCount64(), start + 12500);
    CloseHandle(event);
}

TEST_F(VirtualTime, SetFromAnotherThreadWakesATimedWait) {
    // A generous grace keeps the test independent of how busy the machine is: the set arrives
    // long before it runs out, and the wait must end by the set, not by its timeout.
    clock->SetGrace(std::chrono::seconds(30));
    // Auto-reset event: a set that lands before the wait begins stays pending, and the wait then
    // consumes it. Either way the wait returns WAIT_OBJECT_0.
    HANDLE event = CreateEventW(nullptr, FALSE, FALSE, nullptr);
    ULONGLONG start = GetTickCount64();
    std::atomic<bool> waiting{false};
    // The setter spins until the main thread flags that it is about to wait, so the set comes
    // close to the wait rather than at thread start.
    std::thread setter([&] {
        while (!waiting)
            std::this_thread::yield();
        SetEvent(event);
    });
    waiting = true;
    EXPECT_EQ(WaitForSingleObject(event, 2000), static_cast<DWORD>(WAIT_OBJECT_0));
    // Joined before CloseHandle so the setter never touches a closed handle.
    setter.join();
    EXPECT_EQ(GetTickCount64(), start); // woken by the set: virtual time did not move
    CloseHandle(event);
}

// These fields pin the local instant at which the fixture starts the virtual wall clock: a Monday,
// 09:00.
TEST_F(VirtualTime, WallTimeRunsWithVirtualTime) {
    SYSTEMTIME st;
    GetLocalTime(&st);
    EXPECT_EQ(st.wYear, 2025);
    EXPECT_EQ(st.wMonth, 1);
    EXPECT_EQ(st.wDay, 6);
    EXPECT_EQ(st.wDayOfWeek, 1); // Monday
    EXPECT_EQ(st.wHour, 9);

    // SYSTEMTIME fields in order: year, month, day of week, day, hour, minute, second,
    // milliseconds. Local time becomes 23:59:00 on the last day of the year.
    SYSTEMTIME newYearsEve{2024, 12, 2, 31, 23, 59, 0, 0};
    clock->SetLocalTime(newYearsEve);
    // With an offset of +60 minutes, local time is universal time plus one hour.
    clock->SetUtcOffsetMinutes(60);
    // 90 s after 23:59:00 crosses midnight into the next year: local 00:00:30, as checked below.
    Sleep(90 * 1000);
    GetLocalTime(&st);
    EXPECT_EQ(st.wYear, 2025);
    EXPECT_EQ(st.wMonth, 1);
    EXPECT_EQ(st.wDay, 1);
    EXPECT_EQ(st.wHour, 0);
    EXPECT_EQ(st.wMinute, 0);
    EXPECT_EQ(st.wSecond, 30);
    GetSystemTime(&st); // universal time is an hour behind
    EXPECT_EQ(st.wYear, 2024);
    EXPECT_EQ(st.wHour, 23);
    EXPECT_EQ(st.wMinute, 0);
    FILETIME ft;
    // The file time is universal time, so converting it back gives 23:00:30, matching
    // GetSystemTime rather than the local 00:00:30.
    GetSystemTimeAsFileTime(&ft);
    SYSTEMTIME fromFt;
    ASSERT_TRUE(FileTimeToSystemTime(&ft, &fromFt));
    EXPECT_EQ(fromFt.wHour, 23);
    EXPECT_EQ(fromFt.wSecond, 30);
}

// The C runtime's calendar time follows the clock: seconds of universal time, text of local time.
TEST_F(VirtualTime, CalendarTimeAndItsTextFollowTheClock) {
    clock->SetUtcOffsetMinutes(60); // local 2025-01-06 09:00 is 08:00 universal time
    __time64_t now = 0;
    // _time64 both returns the seconds of universal time and stores them through its argument.
    EXPECT_EQ(_time64(&now), 1736150400);
    EXPECT_EQ(now, 1736150400);
    // _ctime64 formats in local time, so the offset is added back and the same count reads as
    // 09:00.
    EXPECT_STREQ(_ctime64(&now), "Mon Jan 06 09:00:00 2025\n");
    // 30 days, 1 hour and 61 seconds later: 09:00:00 becomes 10:01:01. Thirty days is four weeks
    // and two days, so the Monday becomes a Wednesday.
    __time64_t later = now + 30 * 86400 + 3600 + 61;
    EXPECT_STREQ(_ctime64(&later), "Wed Feb 05 10:01:01 2025\n");
    // A time before the epoch gets no text, only nullptr.
    __time64_t before = -1;
    EXPECT_EQ(_ctime64(&before), nullptr);
}

// System error texts: one line on request, CR LF otherwise; no text for an unknown number.
TEST(SystemMessages, TextsOfErrorNumbers) {
    char line[256];
    // FORMAT_MESSAGE_MAX_WIDTH_MASK asks for the text on one line. The returned count excludes the
    // terminator, so it equals the string's length.
    DWORD n = FormatMessageA(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS |
                                 FORMAT_MESSAGE_MAX_WIDTH_MASK,
                             nullptr, WSAECONNRESET, 0, line, sizeof line, nullptr);
    ASSERT_GT(n, 0u);
    EXPECT_EQ(std::string(line).size(), n);
    EXPECT_EQ(std::string(line).find_first_of("\r\n"), std::string::npos);
    // Without the mask, the text ends in CR LF and n counts those two characters.
    n = FormatMessageA(FORMAT_MESSAGE_FROM_SYSTEM, nullptr, WSAETIMEDOUT, 0, line, sizeof line, nullptr);
    ASSERT_GT(n, 2u);
    EXPECT_EQ(std::string(line).substr(n - 2), "\r\n");
    // A 4-character buffer cannot hold the text, so the call returns 0 with
    // ERROR_INSUFFICIENT_BUFFER instead of cutting the text short.
    EXPECT_EQ(FormatMessageA(FORMAT_MESSAGE_FROM_SYSTEM, nullptr, WSAETIMEDOUT, 0, line, 4, nullptr), 0u);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INSUFFICIENT_BUFFER));
    EXPECT_EQ(FormatMessageA(FORMAT_MESSAGE_FROM_SYSTEM, nullptr, 0x12345678, 0, line, sizeof line, nullptr), 0u);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_MR_MID_NOT_FOUND));
    LPWSTR allocated = nullptr;
    // With FORMAT_MESSAGE_ALLOCATE_BUFFER the call allocates the block itself and stores its
    // pointer through the buffer argument, hence the cast of &allocated. The block is
    // zero-terminated at n and freed with LocalFree.
    n = FormatMessageW(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_ALLOCATE_BUFFER, nullptr, ERROR_ACCESS_DENIED,
                       0, reinterpret_cast<LPWSTR>(&allocated), 0, nullptr);
    ASSERT_GT(n, 0u);
    ASSERT_NE(allocated, nullptr);
    EXPECT_EQ(allocated[n], 0);
    LocalFree(allocated);
}

TEST(TimeConversion, KnownInstants) {
    // Each instant pairs a SYSTEMTIME with its file time in 100 ns units. The last case counts
    // from the third: 8825 days plus 45015 s (12×3600 + 30×60 + 15), times 10^7, plus 250 ms as
    // 2500000 units.
    struct Case {
        SYSTEMTIME st;
        ULONGLONG fileTime;
    } cases[] = {
        {{1601, 1, 1, 1, 0, 0, 0, 0}, 0ull},
        {{1970, 1, 4, 1, 0, 0, 0, 0}, 116444736000000000ull},
        {{2000, 1, 6, 1, 0, 0, 0, 0}, 125911584000000000ull},
        {{2024, 2, 4, 29, 12, 30, 15, 250},
         125911584000000000ull + (8825ull * 86400 + 45015) * 10000000 + 2500000},
    };
    for (const auto& c : cases) {
        FILETIME ft{};
        ASSERT_TRUE(SystemTimeToFileTime(&c.st, &ft));
        // The two 32-bit halves joined into one 64-bit count.
        EXPECT_EQ((ULONGLONG{ft.dwHighDateTime} << 32) | ft.dwLowDateTime, c.fileTime);
        SYSTEMTIME back{};
        ASSERT_TRUE(FileTimeToSystemTime(&ft, &back));
        // Every field must survive the round trip, day of week included, so the day-of-week values
        // in the cases must be the true ones.
        EXPECT_EQ(std::make_tuple(back.wYear, back.wMonth, back.wDayOfWeek, back.wDay, back.wHour,
                                  back.wMinute, back.wSecond, back.wMilliseconds),
                  std::make_tuple(c.st.wYear, c.st.wMonth, c.st.wDayOfWeek, c.st.wDay, c.st.wHour,
                                  c.st.wMinute, c.st.wSecond, c.st.wMilliseconds));
    }
    // A 29th of February in a non-leap year, month 13 and hour 24 are all refused with
    // ERROR_INVALID_PARAMETER.
    SYSTEMTIME invalid[] = {
        {2023, 2, 0, 29, 0, 0, 0, 0}, {2024, 13, 0, 1, 0, 0, 0, 0}, {2024, 1, 0, 1, 24, 0, 0, 0}};
    for (const auto& st : invalid) {
        FILETIME ft;
        EXPECT_FALSE(SystemTimeToFileTime(&st, &ft));
        EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
    }
    // A high half of 0x80000000 sets the top bit of the 64-bit count, and the conversion refuses
    // it.
    FILETIME tooLate{0, 0x80000000u};
    SYSTEMTIME st;
    EXPECT_FALSE(FileTimeToSystemTime(&tooLate, &st));
}

} // namespace
