#include "platform/Clock.h"

#include <cerrno>
#include <ctime>

namespace platform {
namespace {

TDateTime RealNow() {
    timespec ts{};
    ::clock_gettime(CLOCK_REALTIME, &ts);
    tm local{};
    ::localtime_r(&ts.tv_sec, &local);
    TDateTime t;
    t.Year = local.tm_year + 1900;
    t.Month = local.tm_mon + 1;
    t.Day = local.tm_mday;
    t.Hours = local.tm_hour;
    t.Minutes = local.tm_min;
    t.Seconds = local.tm_sec;
    t.Hundredths = static_cast<std::int32_t>(ts.tv_nsec / 10'000'000);
    t.WeekDay = local.tm_wday;
    return t;
}

void RealSleep(std::int32_t ms) {
    if (ms <= 0) return;
    timespec want{ms / 1000, static_cast<long>(ms % 1000) * 1'000'000L};
    while (::nanosleep(&want, &want) != 0 && errno == EINTR) {
    }
}

TClockHooks Hooks{RealNow, RealSleep};

} // namespace

TDateTime LocalNow() {
    return Hooks.Now();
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
