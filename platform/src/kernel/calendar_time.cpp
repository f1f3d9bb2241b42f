// The C runtime's 64-bit calendar time (_time64, _ctime64) on the layer's clock, so that a text
// with the date follows a test's virtual clock like every other reading of the time.
#include <cstdio>

#include "plat/clock.hpp"
#include "time_convert.hpp"

using namespace plat;

namespace {

constexpr ULONGLONG kTicksPerSecond = 10000000ull;

// Local time minus universal time, in seconds, as the clock tells it now.
long long LocalOffsetSeconds(Clock& clock) {
    SYSTEMTIME local = clock.LocalTime();
    ULONGLONG localTicks = 0;
    if (!SystemTimeToTicks(local, localTicks)) return 0;
    long long difference = static_cast<long long>(localTicks) -
                           static_cast<long long>(clock.SystemFileTime());
    // Whole minutes: the two readings lie a moment apart.
    long long minutes = (difference + (difference >= 0 ? 1 : -1) * 30 * static_cast<long long>(kTicksPerSecond)) /
                        (60 * static_cast<long long>(kTicksPerSecond));
    return minutes * 60;
}

} // namespace

PLATAPI __time64_t _time64(__time64_t* time) {
    ULONGLONG now = CurrentClock()->SystemFileTime();
    __time64_t seconds = static_cast<__time64_t>((now - kUnixEpochAsFileTime) / kTicksPerSecond);
    if (time) *time = seconds;
    return seconds;
}

PLATAPI char* _ctime64(const __time64_t* time) {
    static const char* const kDays[] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
    static const char* const kMonths[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                          "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    thread_local char text[32];
    if (!time || *time < 0) return nullptr;
    long long local = *time + LocalOffsetSeconds(*CurrentClock());
    SYSTEMTIME st{};
    if (local < 0 ||
        !TicksToSystemTime(kUnixEpochAsFileTime + static_cast<ULONGLONG>(local) * kTicksPerSecond, st))
        return nullptr;
    std::snprintf(text, sizeof text, "%s %s %02u %02u:%02u:%02u %u\n", kDays[st.wDayOfWeek % 7],
                  kMonths[(st.wMonth + 11) % 12], st.wDay, st.wHour, st.wMinute, st.wSecond, st.wYear);
    return text;
}
