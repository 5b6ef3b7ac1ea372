/*
 * Turns the platform's local time into milliseconds since midnight and measures spans between two
 * such readings.
 */
#include "time/Clock.h"

#include "platform/LocalTime.h"

namespace {
constexpr std::int32_t MsPerDay = 24 * 60 * 60 * 1000;
}

const TClock Clock;

void TClock::Sleep(std::int32_t ms) const {
    platform::SleepMs(ms);
}

std::int32_t TClock::Now() const {
    const platform::TDateTime t = platform::LocalNow();
    return ((t.Hours * 60 + t.Minutes) * 60 + t.Seconds) * 1000 + t.Hundredths * 10;
}

// A span of a day or more comes out short by its whole days.
std::int32_t TClock::Elapsed(std::int32_t start) const {
    return AcrossMidnight(start, Now(), MsPerDay);
}

std::int32_t AcrossMidnight(std::int32_t start, std::int32_t stop, std::int32_t dayLength) {
    // From 86399000 to 1000 the difference is -86398000; adding a day of 86400000 gives 2000.
    std::uint32_t d = static_cast<std::uint32_t>(stop) - static_cast<std::uint32_t>(start);
    // The two's-complement view of a 32-bit pattern is defined for every value since C++20.
    if (static_cast<std::int32_t>(d) < 0) d += static_cast<std::uint32_t>(dayLength);
    return static_cast<std::int32_t>(d);
}
