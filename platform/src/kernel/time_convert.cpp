// SYSTEMTIME <-> FILETIME on the proleptic Gregorian calendar from 1601.
#include "time_convert.hpp"

#include "plat/kernel.h"

namespace plat {
namespace {

constexpr ULONGLONG kTicksPerMs = 10000;
// 86400 seconds of 1000 ms of 10000 ticks make 864000000000 ticks per day.
constexpr ULONGLONG kTicksPerDay = 86400ull * 1000 * kTicksPerMs;

// Days from 1970-01-01 of a civil date (Howard Hinnant's algorithm).
long long DaysFromCivil(long long y, unsigned m, unsigned d) {
    // Counts years from March, so February is the last month and its leap day falls at the end of
    // the year.
    y -= m <= 2;
    // Rounds toward minus infinity, so dates before year 0 land in the right 400-year era of
    // 146097 days.
    long long era = (y >= 0 ? y : y - 399) / 400;
    unsigned yoe = static_cast<unsigned>(y - era * 400);
    // Gives the day of the March-based year. For January (m = 1), (153 * 10 + 2) / 5 = 306.
    unsigned doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + static_cast<long long>(doe) - 719468;
}

void CivilFromDays(long long z, long long& y, unsigned& m, unsigned& d) {
    // Moves day 0 from 1970-01-01 to 0000-03-01, the start of an era.
    z += 719468;
    long long era = (z >= 0 ? z : z - 146096) / 146097;
    unsigned doe = static_cast<unsigned>(z - era * 146097);
    unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    y = static_cast<long long>(yoe) + era * 400;
    unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    unsigned mp = (5 * doy + 2) / 153;
    d = doy - (153 * mp + 2) / 5 + 1;
    m = mp < 10 ? mp + 3 : mp - 9;
    y += m <= 2;
}

bool IsLeap(unsigned y) {
    return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0;
}

unsigned DaysInMonth(unsigned y, unsigned m) {
    static const unsigned days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    return m == 2 && IsLeap(y) ? 29 : days[m - 1];
}

// The number of days from 1970 back to 1601, which is negative. Subtracting it makes day 0 fall on
// 1601-01-01.
const long long kDaysTo1601 = DaysFromCivil(1601, 1, 1);

} // namespace

bool SystemTimeToTicks(const SYSTEMTIME& st, ULONGLONG& ticks) {
    // Any field out of range fails, as does a day past the month's end, such as 30 February.
    if (st.wYear < 1601 || st.wYear > 30827 || st.wMonth < 1 || st.wMonth > 12 || st.wDay < 1 ||
        st.wDay > DaysInMonth(st.wYear, st.wMonth) || st.wHour > 23 || st.wMinute > 59 ||
        st.wSecond > 59 || st.wMilliseconds > 999)
        return false;
    auto days = static_cast<ULONGLONG>(DaysFromCivil(st.wYear, st.wMonth, st.wDay) - kDaysTo1601);
    ULONGLONG ms = ((st.wHour * 60ull + st.wMinute) * 60 + st.wSecond) * 1000 + st.wMilliseconds;
    // One day past the start, 1601-01-02 00:00, gives 864000000000 ticks.
    ticks = days * kTicksPerDay + ms * kTicksPerMs;
    return true;
}

bool TicksToSystemTime(ULONGLONG ticks, SYSTEMTIME& st) {
    // Larger tick counts are rejected before the conversion to a signed day count.
    if (ticks > 0x7FFFFFFFFFFFFFFFull) return false;
    long long days = static_cast<long long>(ticks / kTicksPerDay);
    ULONGLONG ms = (ticks % kTicksPerDay) / kTicksPerMs;
    long long y;
    unsigned m, d;
    CivilFromDays(days + kDaysTo1601, y, m, d);
    st.wYear = static_cast<WORD>(y);
    st.wMonth = static_cast<WORD>(m);
    st.wDay = static_cast<WORD>(d);
    // wDayOfWeek counts from Sunday as 0, so day 0, a Monday, gives 1.
    st.wDayOfWeek = static_cast<WORD>((days + 1) % 7); // 1601-01-01 was a Monday
    st.wHour = static_cast<WORD>(ms / 3600000);
    st.wMinute = static_cast<WORD>(ms / 60000 % 60);
    st.wSecond = static_cast<WORD>(ms / 1000 % 60);
    st.wMilliseconds = static_cast<WORD>(ms % 1000);
    return true;
}

} // namespace plat

using namespace plat;

// Null pointers and invalid fields all fail with ERROR_INVALID_PARAMETER.
PLATAPI BOOL SystemTimeToFileTime(const SYSTEMTIME* st, FILETIME* ft) {
    ULONGLONG ticks;
    if (!st || !ft || !SystemTimeToTicks(*st, ticks)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    *ft = ToFileTime(ticks);
    return TRUE;
}

PLATAPI BOOL FileTimeToSystemTime(const FILETIME* ft, LPSYSTEMTIME st) {
    if (!ft || !st || !TicksToSystemTime(FromFileTime(*ft), *st)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    return TRUE;
}
