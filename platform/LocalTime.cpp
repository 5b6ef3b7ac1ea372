/*
 * Reads the time and sleeps through one replaceable pair of function pointers, and turns seconds
 * since 1970 into local calendar fields. LocalNow and SleepMs call whatever pair is installed,
 * while LocalDateTime bypasses it and converts the same way under a fake clock.
 */
#include "platform/LocalTime.h"

#include "platform/SysCalls.h"

#include <algorithm>
#include <cerrno>
#include <ctime>

namespace platform {
namespace {

TDateTime RealNow() {
    timespec ts{};
    Sys().ClockGettime(CLOCK_REALTIME, &ts);
    return LocalDateTime(ts.tv_sec, ts.tv_nsec);
}

void RealSleep(std::int32_t ms) {
    if (ms <= 0) return;
    // 1250 ms becomes 1 s and 250,000,000 ns, which keeps the nanoseconds below the one billion
    // that nanosleep accepts.
    timespec want{ms / 1000, static_cast<long>(ms % 1000) * 1'000'000L};
    // An interrupted sleep leaves the remaining time in want, so the next round waits only for the
    // rest.
    while (Sys().Nanosleep(&want, &want) != 0 && errno == EINTR) {
    }
}

TClockHooks Hooks{RealNow, RealSleep};

} // namespace

TDateTime LocalNow() {
    return Hooks.Now();
}

TDateTime LocalDateTime(std::int64_t seconds, std::int64_t nanoseconds) {
    // Times come from outside (a file system may hold any 64-bit time): they are taken
    // within the years 1 to 9999, whose fields fit the calendar's integers.
    constexpr std::int64_t Earliest = -62135596800; // 0001-01-01 00:00:00 UTC
    constexpr std::int64_t Latest = 253402300799;   // 9999-12-31 23:59:59 UTC
    const auto sec = static_cast<time_t>(std::clamp(seconds, Earliest, Latest));
    tm local{};
    TDateTime t;
    // On failure the caller gets the defaults of TDateTime, 1980-01-01 00:00.
    if (Sys().LocaltimeR(&sec, &local) == nullptr) return t;
    t.Year = local.tm_year + 1900;
    t.Month = local.tm_mon + 1;
    t.Day = local.tm_mday;
    t.Hours = local.tm_hour;
    t.Minutes = local.tm_min;
    t.Seconds = local.tm_sec;
    // Rounded down: 987,654,321 ns gives 98, and the clamp keeps the result within 0 to 99.
    t.Hundredths = static_cast<std::int32_t>(std::clamp<std::int64_t>(nanoseconds, 0, 999'999'999) /
                                             10'000'000);
    t.WeekDay = local.tm_wday;
    return t;
}
void SleepMs(std::int32_t ms) {
    Hooks.Sleep(ms);
}

void SetClockHooks(const TClockHooks& hooks) {
    Hooks.Now = hooks.Now ? hooks.Now : RealNow;
    Hooks.Sleep = hooks.Sleep ? hooks.Sleep : RealSleep;
}

void ResetClockHooks() {
    Hooks = {RealNow, RealSleep};
}

} // namespace platform
