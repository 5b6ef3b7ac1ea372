/*
 * Tells the local time and sleeps through two replaceable hooks, at first the real-time clock and
 * nanosleep; LocalDateTime is a plain conversion that no hook alters.
 */
#include "platform/Clock.h"

#include <cerrno>
#include <ctime>

namespace platform {
namespace {

TDateTime RealNow() {
    timespec ts{};
    ::clock_gettime(CLOCK_REALTIME, &ts);
    return LocalDateTime(ts.tv_sec, ts.tv_nsec);
}

void RealSleep(std::int32_t ms) {
    if (ms <= 0) return;
    timespec want{ms / 1000, static_cast<long>(ms % 1000) * 1'000'000L};
    // A signal ends the sleep early with the time left written back to want, so the loop sleeps
    // only the rest.
    while (::nanosleep(&want, &want) != 0 && errno == EINTR) {
    }
}

TClockHooks Hooks{RealNow, RealSleep};

} // namespace

TDateTime LocalNow() {
    return Hooks.Now();
}

TDateTime LocalDateTime(std::int64_t seconds, std::int64_t nanoseconds) {
    const auto sec = static_cast<time_t>(seconds);
    tm local{};
    ::localtime_r(&sec, &local);
    TDateTime t;
    t.Year = local.tm_year + 1900;
    t.Month = local.tm_mon + 1;
    t.Day = local.tm_mday;
    t.Hours = local.tm_hour;
    t.Minutes = local.tm_min;
    t.Seconds = local.tm_sec;
    // Cut, not rounded: 999,999,999 ns gives 99, not 100.
    t.Hundredths = static_cast<std::int32_t>(nanoseconds / 10'000'000);
    t.WeekDay = local.tm_wday;
    return t;
}
void SleepMs(std::int32_t ms) {
    Hooks.Sleep(ms);
}

void SetClockHooks(const TClockHooks& hooks) {
    // A null hook brings back the real one, each on its own.
    Hooks.Now = hooks.Now ? hooks.Now : RealNow;
    Hooks.Sleep = hooks.Sleep ? hooks.Sleep : RealSleep;
}

void ResetClockHooks() {
    Hooks = {RealNow, RealSleep};
}

} // namespace platform
