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

std::int32_t TClock::Elapsed(std::int32_t start) const {
    const std::int32_t now = Now();
    return now >= start ? now - start : MsPerDay - start + now;
}
