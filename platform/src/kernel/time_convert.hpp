// Conversions between the platform's time records and host time.
#pragma once

#include <ctime>

#include "plat/types.h"

namespace plat {

// 100-nanosecond intervals between 1601-01-01 and 1970-01-01.
constexpr ULONGLONG kUnixEpochAsFileTime = 116444736000000000ull;

inline ULONGLONG FileTimeFromUnix(const timespec& ts) {
    return kUnixEpochAsFileTime + static_cast<ULONGLONG>(ts.tv_sec) * 10000000ull +
           static_cast<ULONGLONG>(ts.tv_nsec) / 100;
}
inline FILETIME ToFileTime(ULONGLONG v) {
    return FILETIME{static_cast<DWORD>(v), static_cast<DWORD>(v >> 32)};
}
inline ULONGLONG FromFileTime(const FILETIME& ft) {
    return (static_cast<ULONGLONG>(ft.dwHighDateTime) << 32) | ft.dwLowDateTime;
}

// False for a time outside what SYSTEMTIME can hold (or a field out of range).
bool SystemTimeToTicks(const SYSTEMTIME& st, ULONGLONG& ticks);
bool TicksToSystemTime(ULONGLONG ticks, SYSTEMTIME& st);

} // namespace plat
