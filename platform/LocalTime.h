#pragma once
// The local date and time of day, and sleeping. Both go through hooks that a test may
// replace, so that time can be set (for instance just before midnight) and sleeps can
// advance a fake clock instead of waiting.

#include <cstdint>

namespace platform {

struct TDateTime {
    std::int32_t Year = 1980; // e.g. 2026
    std::int32_t Month = 1;   // 1..12
    std::int32_t Day = 1;     // 1..31
    std::int32_t Hours = 0;
    std::int32_t Minutes = 0;
    std::int32_t Seconds = 0;
    std::int32_t Hundredths = 0;
    std::int32_t WeekDay = 2; // 0 = Sunday
};

struct TClockHooks {
    TDateTime (*Now)();
    void (*Sleep)(std::int32_t ms);
};

TDateTime LocalNow();
// A point in time (seconds and nanoseconds since 1970) as local date and time; times
// outside the years 1 to 9999 are taken at the nearer end of that range.
TDateTime LocalDateTime(std::int64_t seconds, std::int64_t nanoseconds);
void SleepMs(std::int32_t ms);

// Installs hooks; null members fall back to the real clock. ResetClockHooks restores it.
void SetClockHooks(const TClockHooks& hooks);
void ResetClockHooks();

} // namespace platform
