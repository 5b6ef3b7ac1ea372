#include "time/DateTime.h"

#include "platform/LocalTime.h"
#include "text/NumberText.h"
#include "time/Calendar.h"
#include "time/Clock.h"

#include <algorithm>
#include <limits>

namespace {

// Whole days from the start of firstYear to the given date, the day of the month added
// unchanged (so the first of January of firstYear is day 1). A date before firstYear
// counts only its days within its own year; a month outside 1..12 counts as January.
std::uint32_t DaysSince(std::uint16_t firstYear, std::uint16_t year, std::uint8_t month,
                        std::uint8_t day) {
    if (month < 1 || month > 12) month = 1;
    const std::int32_t from = std::min(year, firstYear);
    return static_cast<std::uint32_t>(DayNumber(year, month, day) - DayNumber(from, 1, 1) + 1);
}

std::uint8_t Byte(std::int32_t v) {
    return static_cast<std::uint8_t>(v);
}

// Two's-complement view of a 32-bit pattern (defined for every value since C++20).
std::int32_t Signed(std::uint32_t v) {
    return static_cast<std::int32_t>(v);
}

} // namespace

void Today(std::uint16_t& year, std::uint8_t& month, std::uint8_t& day) {
    const platform::TDateTime now = platform::LocalNow();
    year = static_cast<std::uint16_t>(now.Year);
    month = Byte(now.Month);
    day = Byte(now.Day);
}

void TimeNow(std::uint8_t& hour, std::uint8_t& minute) {
    const std::int32_t seconds = SecondsOfDay();
    hour = Byte(seconds / 3600);
    minute = Byte(seconds / 60 % 60);
}

std::int32_t SecondsOfDay() {
    return Clock.Now() / 1000;
}

std::int32_t SecondsBetween(std::int32_t start, std::int32_t stop) {
    return AcrossMidnight(start, stop, 86400);
}

bool AtSecond(std::int32_t start, std::int32_t stop) {
    return SecondsBetween(start, stop) <= 0;
}

ShortStr<255> DateText(std::uint16_t year, std::uint8_t month, std::uint8_t day) {
    if (month < 1 || month > 12) month = 1;
    const ShortStr<2>& suffix = (day / 10) % 10 == 1 ? DaySuffix[0] : DaySuffix[day % 10];
    return NumStr(day, 0) + suffix + " " + MonthName[month - 1] + " " + NumStr(year, 0);
}

ShortStr<255> HoursMinutes(std::int32_t seconds) {
    return NumStr(seconds / 3600, 2) + ":" + NumStr(seconds % 3600 / 60, 2);
}

std::int32_t DayIndex(std::uint8_t day, std::uint8_t month, std::uint16_t year) {
    if (year < 80)
        year = static_cast<std::uint16_t>(year + 2000);
    else if (year < 100)
        year = static_cast<std::uint16_t>(year + 1900);
    const std::uint32_t years = static_cast<std::uint16_t>(year - 1980);
    return Signed(years * 372 + month * 31u + day);
}

std::int32_t MinuteIndex(std::uint8_t hour, std::uint8_t minute, std::uint8_t day,
                         std::uint8_t month, std::uint16_t year) {
    const std::uint32_t years = static_cast<std::uint16_t>(year - 1980);
    return Signed(years * 535680u + month * 44640u + day * 1440u + hour * 60u + minute);
}

std::int32_t SecondsSince1970() {
    std::uint16_t year;
    std::uint8_t month, day;
    Today(year, month, day);
    const std::uint32_t days = DaysSince(1970, year, month, day);
    return Signed(days * 86400u + static_cast<std::uint32_t>(SecondsOfDay()));
}

std::int32_t TenthsSince1992() {
    std::uint16_t year;
    std::uint8_t month, day;
    Today(year, month, day);
    const std::uint32_t days = DaysSince(1992, year, month, day);
    return Signed(days * 864000u + static_cast<std::uint32_t>(Clock.Now() / 100));
}

void Delay(std::int32_t n) {
    // n * 10 ms may not fit a 32-bit millisecond count: sleep in pieces that do.
    for (std::int64_t ms = std::int64_t(n) * 10; ms > 0;) {
        const std::int64_t piece =
            std::min<std::int64_t>(ms, std::numeric_limits<std::int32_t>::max());
        Clock.Sleep(static_cast<std::int32_t>(piece));
        ms -= piece;
    }
}
