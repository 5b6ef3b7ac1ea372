#include "time/Calendar.h"

#include <algorithm>
#include <chrono>
#include <limits>

namespace {

namespace chr = std::chrono;

// The Gregorian calendar repeats every 400 years, which are 146097 days. Dates are moved
// into the years 2000 to 2399, where the standard calendar computes them, and the cycles
// are counted apart; that keeps any 32-bit year within reach.
constexpr std::int64_t CycleYears = 400;
constexpr std::int64_t CycleDays = 146097;
constexpr std::int64_t BaseYear = 2000;

constexpr std::int64_t FloorDiv(std::int64_t a, std::int64_t b) {
    return a / b - (a % b != 0 && a < 0);
}
constexpr std::int64_t FloorMod(std::int64_t a, std::int64_t b) {
    return a - FloorDiv(a, b) * b;
}

// Days from 1 January 1970 to the first day of Month (1 to 12) of Year.
constexpr std::int64_t DaysToMonth(std::int64_t year, unsigned month) {
    const std::int64_t cycles = FloorDiv(year - BaseYear, CycleYears);
    const int inCycle = static_cast<int>(year - cycles * CycleYears);
    const chr::sys_days first{chr::year(inCycle) / chr::month(month) / chr::day(1)};
    return cycles * CycleDays + first.time_since_epoch().count();
}

// 1 January 1980 is day 1.
constexpr std::int64_t DayZero = DaysToMonth(1980, 1) - 1;

std::int32_t ClampToInt32(std::int64_t v) {
    return static_cast<std::int32_t>(std::clamp<std::int64_t>(
        v, std::numeric_limits<std::int32_t>::min(), std::numeric_limits<std::int32_t>::max()));
}

} // namespace

bool IsLeapYear(std::int32_t year) {
    return year % 100 == 0 ? year % 400 == 0 : year % 4 == 0;
}

std::int32_t DayNumber(std::int32_t year, std::int32_t month, std::int32_t day) {
    const std::int64_t months = std::int64_t(month) - 1;
    const std::int64_t y = year + FloorDiv(months, 12);
    const auto m = static_cast<unsigned>(FloorMod(months, 12) + 1);
    return ClampToInt32(DaysToMonth(y, m) + (std::int64_t(day) - 1) - DayZero);
}

void DateOfDayNumber(std::int32_t n, std::int32_t& year, std::int32_t& month, std::int32_t& day) {
    const std::int64_t sinceEpoch = DayZero + n;
    const std::int64_t fromBase = sinceEpoch - DaysToMonth(BaseYear, 1);
    const std::int64_t cycles = FloorDiv(fromBase, CycleDays);
    const chr::year_month_day date{chr::sys_days{chr::days{sinceEpoch - cycles * CycleDays}}};
    year = static_cast<std::int32_t>(int(date.year()) + cycles * CycleYears);
    month = static_cast<std::int32_t>(unsigned(date.month()));
    day = static_cast<std::int32_t>(unsigned(date.day()));
}

std::int32_t DayOfWeek(std::int32_t year, std::int32_t month, std::int32_t day) {
    // Day 1 is a Tuesday (2).
    return static_cast<std::int32_t>(FloorMod(std::int64_t(DayNumber(year, month, day)) + 1, 7));
}

void AddDays(std::int32_t& year, std::int32_t& month, std::int32_t& day, std::int16_t delta) {
    DateOfDayNumber(ClampToInt32(std::int64_t(DayNumber(year, month, day)) + delta), year, month,
                    day);
}
